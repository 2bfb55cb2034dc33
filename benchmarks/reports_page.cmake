keltro_benchmark(reports_page ${CMAKE_CURRENT_SOURCE_DIR}/reports_page.cpp LIBS reports)
add_dependencies(reports_page template_database)
