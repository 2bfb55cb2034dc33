keltro_benchmark(template_script ${CMAKE_CURRENT_SOURCE_DIR}/template_script.cpp LIBS devices)
