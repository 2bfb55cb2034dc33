keltro_benchmark(hotel_day ${CMAKE_CURRENT_SOURCE_DIR}/hotel_day.cpp LIBS reports)
add_dependencies(hotel_day template_database)
