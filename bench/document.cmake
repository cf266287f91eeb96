# A generated G-code program of a million lines opened into a document window whose view
# is the real control (linked in, no registry): from doOpen to the first finished frame,
# then key presses in that document. Needs a display (run it under xvfb-run).
if(TARGET vektra_component)
    quarn_bench(document_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_bench.cpp
        LIBS quarn_document vektra_component benchmark::benchmark Qt6::Widgets)
    target_compile_definitions(document_bench PRIVATE QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
