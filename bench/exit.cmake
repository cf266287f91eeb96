# The end of the real program: start to the shown main window, and its close to the end of
# the process (bench/exit_bench.cpp). Needs a display and the built program.
find_path(XCB_INCLUDE_DIR xcb/xcb.h)
find_library(XCB_LIBRARY xcb)
if(XCB_INCLUDE_DIR AND XCB_LIBRARY AND TARGET quarn)
    quarn_bench(exit_bench OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_bench.cpp
        LIBS Qt6::Core ${XCB_LIBRARY})
    target_include_directories(exit_bench PRIVATE ${XCB_INCLUDE_DIR})
    target_compile_definitions(exit_bench PRIVATE QUARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(exit_bench quarn quarn-regsvr)
endif()
