keltro_benchmark(vorder_close ${CMAKE_CURRENT_SOURCE_DIR}/vorder_close.cpp LIBS logic)
add_dependencies(vorder_close template_database)
