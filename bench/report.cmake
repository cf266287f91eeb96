# The analysis report's program: reads a file with a dialect's reader, runs the runtime,
# fits a picture and writes the report, printing the times per tool and what each step took.
quarn_bench(report_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_bench/report_bench.cpp
    LIBS quarn_report quarn_interpret quarn_core)
target_compile_definitions(report_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The picture of a million-line program's view with the real view control (linked in, no
# registry). Needs a display (run it under xvfb-run).
if(TARGET vektra_component)
    quarn_bench(shot_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/shot_bench.cpp
        LIBS quarn_report vektra_component benchmark::benchmark Qt6::Widgets)
    target_compile_definitions(shot_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
