keltro_benchmark(end_of_day ${CMAKE_CURRENT_SOURCE_DIR}/end_of_day.cpp LIBS reports)
add_dependencies(end_of_day template_database)
