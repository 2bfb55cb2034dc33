keltro_benchmark(notes_search ${CMAKE_CURRENT_SOURCE_DIR}/notes_search.cpp LIBS reports)
add_dependencies(notes_search template_database)
