keltro_benchmark(layout_export ${CMAKE_CURRENT_SOURCE_DIR}/layout_export.cpp LIBS reports)
