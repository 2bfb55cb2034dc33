keltro_benchmark(charge_daily ${CMAKE_CURRENT_SOURCE_DIR}/charge_daily.cpp LIBS hotel)
add_dependencies(charge_daily template_database)
