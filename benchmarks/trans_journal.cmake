keltro_benchmark(trans_journal ${CMAKE_CURRENT_SOURCE_DIR}/trans_journal.cpp LIBS reports)
add_dependencies(trans_journal template_database)
