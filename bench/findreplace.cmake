# Find, replace all and mark all of the editor control on a whole program, as the search
# dialogs run them; also the independent check's runner (tools/devcheck/findreplace_check.py).
quarn_bench(findreplace_bench OWN_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/findreplace_bench/findreplace_bench.cpp
    LIBS quarn_editor)
