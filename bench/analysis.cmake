# The analysis windows' program: renders and prints a report with the real browser, prints
# the window's layout, and runs the news viewer's and the about box's rules, offscreen.
quarn_bench(analysis_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_bench/analysis_bench.cpp
    LIBS quarn_report quarn_core Qt6::Widgets Qt6::PrintSupport)
target_compile_definitions(analysis_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The analysis command on a million-line program's document with the real view control,
# from the command to the report on screen. Needs a display (run it under xvfb-run).
if(TARGET vektra_component)
    quarn_bench(analysis_window_bench OWN_MAIN
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_window_bench.cpp
        LIBS quarn_report vektra_component benchmark::benchmark Qt6::Widgets)
    target_compile_definitions(analysis_window_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
