keltro_benchmark(calc_prices ${CMAKE_CURRENT_SOURCE_DIR}/calc_prices.cpp LIBS logic)
add_dependencies(calc_prices template_database)
