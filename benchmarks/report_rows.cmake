keltro_benchmark(report_rows ${CMAKE_CURRENT_SOURCE_DIR}/report_rows.cpp LIBS reports)
