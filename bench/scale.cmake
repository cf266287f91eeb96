# One large program opened the way the command line opens it, into a document window with
# the real view control (linked in, no registry): memory after each stage of the open, the
# time until drawn and idle, and the sizes the parts report. Needs a display (xvfb-run).
if(TARGET vektra_component)
    quarn_bench(scale_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/scale_bench.cpp
        LIBS quarn_document vektra_component benchmark::benchmark Qt6::Widgets)
    target_compile_definitions(scale_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
