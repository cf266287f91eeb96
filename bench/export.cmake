# The exports' runner: reads a program with the real reader of its dialect and writes it
# with the real writer of a format, printing what each step took.
quarn_bench(export_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/export_bench.cpp
    LIBS quarn_export)
target_compile_definitions(export_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
