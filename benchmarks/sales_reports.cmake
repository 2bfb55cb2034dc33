keltro_benchmark(sales_reports ${CMAKE_CURRENT_SOURCE_DIR}/sales_reports.cpp LIBS reports)
add_dependencies(sales_reports template_database)
