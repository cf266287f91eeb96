# The editor control with a program of a million lines: setting the text, the first
# screen, key presses and jumps. Runs on the offscreen platform (no display needed).
quarn_bench(editor_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp
    LIBS quarn_editor benchmark::benchmark)
