keltro_benchmark(stock_sale ${CMAKE_CURRENT_SOURCE_DIR}/stock_sale.cpp LIBS logic)
add_dependencies(stock_sale template_database)
