# Benchmarks of the core's shared helpers.
quarn_bench(strings_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/strings_bench.cpp LIBS quarn_core)
quarn_bench(settings_file_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_file_bench.cpp LIBS quarn_platform)
