keltro_benchmark(layout_pdf ${CMAKE_CURRENT_SOURCE_DIR}/layout_pdf.cpp LIBS reports)
