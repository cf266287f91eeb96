# Benchmarks of the Heidenhain, ISEL, HPGL and DXF readers on large generated texts.
quarn_bench(readers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/readers_bench.cpp LIBS quarn_interpret)
