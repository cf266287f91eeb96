# The selection link at full size: caret moves in a generated G-code program of a million
# lines whose view is the real control (linked in), each until the highlight copy of the
# caret line's move is rendered. Needs a display (run it under xvfb-run).
if(TARGET vektra_component)
    quarn_bench(link_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_bench.cpp
        LIBS quarn_document vektra_component benchmark::benchmark Qt6::Widgets)
    target_compile_definitions(link_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
