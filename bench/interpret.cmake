# The readers' benchmark program: one read of a file with the settings of a dialect, or the
# element list as a dump; also writes the large test programs (--generate).
quarn_bench(interpret_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/interpret_bench.cpp
    LIBS quarn_interpret)
target_compile_definitions(interpret_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
