keltro_benchmark(phys_inv ${CMAKE_CURRENT_SOURCE_DIR}/phys_inv.cpp LIBS logic)
add_dependencies(phys_inv template_database)
