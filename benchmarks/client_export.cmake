keltro_benchmark(client_export ${CMAKE_CURRENT_SOURCE_DIR}/client_export.cpp LIBS hotel)
add_dependencies(client_export template_database)
