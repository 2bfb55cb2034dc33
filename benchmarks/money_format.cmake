keltro_benchmark(money_format ${CMAKE_CURRENT_SOURCE_DIR}/money_format.cpp LIBS logic)
