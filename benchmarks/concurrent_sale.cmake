keltro_benchmark(concurrent_sale ${CMAKE_CURRENT_SOURCE_DIR}/concurrent_sale.cpp LIBS logic)
add_dependencies(concurrent_sale template_database)
