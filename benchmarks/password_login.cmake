keltro_benchmark(password_login ${CMAKE_CURRENT_SOURCE_DIR}/password_login.cpp LIBS data)
