keltro_benchmark(store_sync ${CMAKE_CURRENT_SOURCE_DIR}/store_sync.cpp LIBS logic)
add_dependencies(store_sync template_database)
