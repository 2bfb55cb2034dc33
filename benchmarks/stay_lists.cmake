keltro_benchmark(stay_lists ${CMAKE_CURRENT_SOURCE_DIR}/stay_lists.cpp LIBS hotel)
add_dependencies(stay_lists template_database)
