keltro_benchmark(order_add ${CMAKE_CURRENT_SOURCE_DIR}/order_add.cpp LIBS pos)
add_dependencies(order_add template_database)
