keltro_benchmark(xzout_template ${CMAKE_CURRENT_SOURCE_DIR}/xzout_template.cpp LIBS reports)
add_dependencies(xzout_template template_database)
