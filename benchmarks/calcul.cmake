keltro_benchmark(calcul ${CMAKE_CURRENT_SOURCE_DIR}/calcul.cpp LIBS foundation)
