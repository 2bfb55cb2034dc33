keltro_benchmark(order_list ${CMAKE_CURRENT_SOURCE_DIR}/order_list.cpp LIBS pos)
add_dependencies(order_list template_database)
