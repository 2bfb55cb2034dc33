keltro_benchmark(order_screen_add ${CMAKE_CURRENT_SOURCE_DIR}/order_screen_add.cpp LIBS pos)
add_dependencies(order_screen_add template_database)
