keltro_benchmark(stay_open ${CMAKE_CURRENT_SOURCE_DIR}/stay_open.cpp LIBS hotel)
add_dependencies(stay_open template_database)
