keltro_benchmark(xzout_reports ${CMAKE_CURRENT_SOURCE_DIR}/xzout_reports.cpp LIBS reports)
add_dependencies(xzout_reports template_database)
