keltro_benchmark(startup ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp LIBS data)
add_executable(bare_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_window.cpp)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
add_dependencies(startup bare_window tuvo)
target_compile_definitions(startup PRIVATE KELTRO_PROGRAM_DIR="${KELTRO_PROGRAM_DIR}"
                           KELTRO_BENCHMARK_DIR="${CMAKE_BINARY_DIR}/benchmarks")
