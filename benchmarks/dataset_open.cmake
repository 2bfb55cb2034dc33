keltro_benchmark(dataset_open ${CMAKE_CURRENT_SOURCE_DIR}/dataset_open.cpp LIBS data)
