# Build helpers shared by every folder: one static library per top folder, one test program per library.

# keltro_library(<name> LIBS <libs...>)
# A static library of every source below the current folder; headers are included as "folder/File.h".
function(keltro_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()

# keltro_test(<name> DIR <folder below tests/> LIBS <libs...>)
# One GoogleTest program per library; each test case becomes its own CTest test so that they run in parallel.
function(keltro_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.h)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} keltro_testmain GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM keltro_testmain)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELTRO_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;KELTRO_PROGRAM_DIR=${KELTRO_PROGRAM_DIR}")
endfunction()
