keltro_benchmark(order_numbers ${CMAKE_CURRENT_SOURCE_DIR}/order_numbers.cpp LIBS logic)
add_dependencies(order_numbers template_database)
