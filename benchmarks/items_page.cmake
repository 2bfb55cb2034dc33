keltro_benchmark(items_page ${CMAKE_CURRENT_SOURCE_DIR}/items_page.cpp LIBS pos)
add_dependencies(items_page template_database)
