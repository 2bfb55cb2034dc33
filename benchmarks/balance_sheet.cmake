keltro_benchmark(balance_sheet ${CMAKE_CURRENT_SOURCE_DIR}/balance_sheet.cpp LIBS reports)
add_dependencies(balance_sheet template_database)
