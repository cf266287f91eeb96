# The view control's picking and stock-removal benchmarks: picking needs a display (run
# it under xvfb-run), the stock removal runs without one.
quarn_bench(view2_bench OWN_MAIN
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/view2_bench.cpp
    LIBS vkt_core benchmark::benchmark)
