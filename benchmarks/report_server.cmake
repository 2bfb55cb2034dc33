keltro_benchmark(report_server ${CMAKE_CURRENT_SOURCE_DIR}/report_server.cpp LIBS reports)
add_dependencies(report_server template_database)
