keltro_benchmark(tasks_tree ${CMAKE_CURRENT_SOURCE_DIR}/tasks_tree.cpp LIBS reports)
add_dependencies(tasks_tree template_database)
