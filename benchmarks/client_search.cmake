keltro_benchmark(client_search ${CMAKE_CURRENT_SOURCE_DIR}/client_search.cpp LIBS hotel)
add_dependencies(client_search template_database)
