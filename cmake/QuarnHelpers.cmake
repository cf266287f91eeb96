# Build helpers shared by every folder.

# Warnings apply to our own targets only, never to Qt or system headers.
function(quarn_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

if(QUARN_FUZZ)
    # Every library gets coverage feedback and the sanitizers, so the fuzzers see into
    # the readers; only the fuzz programs themselves link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(QUARN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# quarn_library(NAME [DIR dir] [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE regex...] [QT])
# One static library per source folder; every .cpp and .h of the folder (not of its
# subfolders) belongs to it. AUTOMOC runs when the folder uses Qt. DEPS are the libraries
# its headers include, handed on to whoever links it; PRIVATE_DEPS only its sources use,
# so a folder above it does not reach them through it.
function(quarn_library name)
    cmake_parse_arguments(ARG "QT" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    set(cpps ${sources})
    list(FILTER cpps INCLUDE REGEX "\\.cpp$")
    if(NOT cpps)
        # A folder of headers only is an interface target: its users link what it needs.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    quarn_warnings(${name})
endfunction()

# quarn_link_closure(OUT target...)
# The quarn_* targets the given targets link, directly or through others, themselves included.
function(quarn_link_closure out)
    set(seen)
    set(todo ${ARGN})
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t} OR NOT t MATCHES "^quarn_")
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
        if(deps)
            list(APPEND todo ${deps})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# quarn_test(NAME LABEL unit|gui|gl SOURCES ... LIBS ... [FILTER gtest-filter])
# One GoogleTest program; its cases are listed when CTest runs it (a gui or gl program
# needs a display even to list its cases). Each case runs in its own sealed folders,
# made by the shared test main, which also puts back the globals of every layer the
# program links before each case. FILTER leaves cases out of CTest's list (cases that
# only the program's own tests run).
function(quarn_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;FILTER" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quarn_test_support ${ARG_LIBS})
    quarn_link_closure(linked ${ARG_LIBS})
    foreach(layer IN LISTS QUARN_TEST_RESET_LAYERS)
        if(quarn_${layer} IN_LIST linked AND TARGET quarn_test_reset_${layer})
            target_link_libraries(${name} PRIVATE quarn_test_reset_${layer})
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC ON
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    quarn_warnings(${name})
    # One variable only: the discovered tests take a single ENVIRONMENT entry. The test
    # main derives the rest from the label (software GL for gl tests, the sealed folders).
    set(env "QUARN_TEST_LABEL=${ARG_LABEL}")
    set(filter_arg)
    if(ARG_FILTER)
        set(filter_arg TEST_FILTER ${ARG_FILTER})
    endif()
    gtest_discover_tests(${name} ${filter_arg}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# quarn_test_unprivileged(PROGRAM LABEL unit|gui|gl CASES Suite.case ...)
# Cases about file permissions, which root passes by. Each case runs once more as its own
# CTest test "<case>:unprivileged" (labels: the program's and unprivileged) through
# tests/support/run_unprivileged.sh, which drops to an unprivileged user when CTest runs as
# root. That test passes only when the one case ran and passed: a skip fails it.
function(quarn_test_unprivileged program)
    cmake_parse_arguments(ARG "" "LABEL" "CASES" ${ARGN})
    foreach(c IN LISTS ARG_CASES)
        add_test(NAME ${c}:unprivileged
            COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/run_unprivileged.sh
                    $<TARGET_FILE:${program}> --gtest_filter=${c})
        set_tests_properties(${c}:unprivileged PROPERTIES
            LABELS "${ARG_LABEL};unprivileged"
            ENVIRONMENT "QUARN_TEST_LABEL=${ARG_LABEL}"
            PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
            TIMEOUT 120)
    endforeach()
endfunction()

# quarn_test_folder(LIBS ...)
# Every <name>_test.cpp of the calling folder becomes its own test program. The label
# comes from the name: <name>_gl_test.cpp runs as gl, <name>_gui_test.cpp as gui,
# everything else as unit. Files named <name>_support.cpp (and .h) are built once into
# the folder's support library, quarn_test_support_<folder> (tests/platform/editor gives
# quarn_test_support_platform_editor), which every program of the folder links and
# another folder may link by that name.
function(quarn_test_folder)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/*_support.h)
    set(support_lib)
    set(support_cpps ${support})
    list(FILTER support_cpps INCLUDE REGEX "\\.cpp$")
    if(support_cpps)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        string(REPLACE "/" "_" folder "${folder}")
        set(support_lib quarn_test_support_${folder})
        add_library(${support_lib} STATIC ${support})
        target_include_directories(${support_lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${support_lib} PUBLIC quarn_test_support ${ARG_LIBS})
        set_target_properties(${support_lib} PROPERTIES AUTOMOC ON)
        quarn_warnings(${support_lib})
    endif()
    foreach(t IN LISTS tests)
        get_filename_component(name ${t} NAME_WE)
        set(label unit)
        if(name MATCHES "_gl_test$")
            set(label gl)
        elseif(name MATCHES "_gui_test$")
            set(label gui)
        endif()
        set(timeout_arg)
        if(ARG_TIMEOUT)
            set(timeout_arg TIMEOUT ${ARG_TIMEOUT})
        endif()
        quarn_test(${name} LABEL ${label} ${timeout_arg} SOURCES ${t} LIBS ${support_lib} ${ARG_LIBS})
    endforeach()
endfunction()
