keltro_benchmark(bill_render ${CMAKE_CURRENT_SOURCE_DIR}/bill_render.cpp LIBS devices)
add_dependencies(bill_render template_database)
