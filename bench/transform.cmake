# The NC text transformations (scaling, blanks, empty lines, renumbering) on a whole program,
# as the dialogs' buttons run them; also the runner of the independent check
# (tools/devcheck/transform_check.py).
quarn_bench(transform_bench OWN_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/transform_bench/transform_bench.cpp
    LIBS quarn_editortools)
