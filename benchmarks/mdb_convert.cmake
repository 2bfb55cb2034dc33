# The old file is made with the test fixtures.
find_package(GTest REQUIRED)
keltro_benchmark(mdb_convert ${CMAKE_CURRENT_SOURCE_DIR}/mdb_convert.cpp LIBS data GTest::gtest)
target_sources(mdb_convert PRIVATE ${PROJECT_SOURCE_DIR}/tests/data/OldDatabaseFixtures.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/JetWriter.cpp)
add_dependencies(mdb_convert template_database)
