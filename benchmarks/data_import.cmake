keltro_benchmark(data_import ${CMAKE_CURRENT_SOURCE_DIR}/data_import.cpp LIBS logic)
add_dependencies(data_import template_database)
