keltro_benchmark(schema_upgrade ${CMAKE_CURRENT_SOURCE_DIR}/schema_upgrade.cpp LIBS data)
add_dependencies(schema_upgrade template_database)
