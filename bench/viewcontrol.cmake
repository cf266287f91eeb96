# The view control's render benchmark: needs a display (run it under xvfb-run).
quarn_bench(vkt_render_bench OWN_MAIN
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vkt_render_bench.cpp
    LIBS vkt_core benchmark::benchmark)
