keltro_benchmark(workstations ${CMAKE_CURRENT_SOURCE_DIR}/workstations.cpp LIBS devices ${FBCLIENT_LIBRARY})
add_dependencies(workstations template_database)
