# sb_add_test_objects(): the small sources every test program, fuzz target or sanitized program
# compiles in, each compiled once as an object library (compiled into each of a hundred programs,
# they cost minutes of a two-core build). Called once from the top folder, before the others.
function(sb_add_test_objects)
    if(SB_SANITIZE)
        add_library(SbLsanSuppressions OBJECT ${PROJECT_SOURCE_DIR}/Tools/TestSupport/SbLsanSuppressions.cpp)
    endif()
    if(SB_BUILD_TESTS OR SB_BUILD_FUZZ)
        add_library(SbTestEnvironment OBJECT ${PROJECT_SOURCE_DIR}/Tools/TestSupport/SbTestEnvironment.cpp)
        target_include_directories(SbTestEnvironment PRIVATE ${PROJECT_SOURCE_DIR}/Tools)
    endif()
    if(SB_BUILD_TESTS)
        add_library(SbTestEnvironmentCheck OBJECT ${PROJECT_SOURCE_DIR}/Tools/TestSupport/SbTestEnvironmentCheck.cpp)
        target_include_directories(SbTestEnvironmentCheck PRIVATE ${PROJECT_SOURCE_DIR}/Tools)
        target_link_libraries(SbTestEnvironmentCheck PRIVATE GTest::gtest)
    endif()
endfunction()

# sb_leak_check_support(<program>): in a sanitized build, the program's leak check leaves the graphics
# drivers' own never-freed allocations alone (see Tools/TestSupport/SbLsanSuppressions.cpp). Every
# test program and fuzz target has it; a program that tests run and that draws adds it too.
function(sb_leak_check_support target)
    if(SB_SANITIZE)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:SbLsanSuppressions>)
    endif()
endfunction()

# sb_test_environment(<program> [GTEST]): the program runs with HOME, the XDG folders and the runtime
# folder in a scratch folder of its own (Tools/TestSupport/SbTestEnvironment.h), whether ctest or a
# developer starts it; with GTEST a test that leaves them changed or removed fails. Every test program
# and fuzz target has it.
function(sb_test_environment target)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:SbTestEnvironment>)
    if(ARGN STREQUAL "GTEST")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:SbTestEnvironmentCheck>)
    endif()
endfunction()

# The precompiled header of the test programs: GoogleTest and the standard headers most tests
# include. SbTestPch compiles it once and every test program reuses it, since their compile flags
# are the same (GCC checks that when it loads it, and falls back to the plain headers if not).
# SbTestPch itself is never built whole: the test programs need only its precompiled header.
set(SB_TEST_PCH_HEADERS
    <gtest/gtest.h>
    <algorithm>
    <cstring>
    <filesystem>
    <functional>
    <memory>
    <string>
    <thread>
    <vector>)
function(sb_add_test_pch)
    if(NOT SB_BUILD_TESTS)
        return()
    endif()
    add_executable(SbTestPch EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/Tools/TestSupport/SbTestPch.cpp)
    target_link_libraries(SbTestPch PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
    target_precompile_headers(SbTestPch PRIVATE ${SB_TEST_PCH_HEADERS})
    sb_test_pch_flags(SbTestPch)
    sb_test_compile_flags(SbTestPch)
endfunction()

# What every user of the shared precompiled header must define as its maker did. SDL's compile flags
# define _REENTRANT (an old thread-safety switch that glibc no longer reads), so every test program
# defines it, with SDL or without.
function(sb_test_pch_flags target)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# The test programs' own sources, most of the build: in a sanitized build, AddressSanitizer checks
# them as it checks the product, while UndefinedBehaviorSanitizer checks the product's libraries
# only (its checks are a third of a test source's compile time, and what they would catch in a
# test's own code is rarely a fault of the product). Their debugging information is the functions
# and line tables (backtraces, breakpoints by line) without the local variables, a quarter of their
# compile time; the product's code keeps the build type's full information.
function(sb_test_compile_flags target)
    if(SB_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
    if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
        target_compile_options(${target} PRIVATE -g1)
    endif()
endfunction()

# sb_product_pch(<target>): a precompiled header of the standard headers most of the game library's
# sources read, for its libraries with many sources: the standard headers are most of what such a
# source compiles (six sevenths of the lines of a typical screen's source). Every source of the
# target sees them; none of the game's own headers is in it, so a source still names what it uses.
set(SB_PRODUCT_PCH_HEADERS
    <algorithm>
    <array>
    <atomic>
    <cstdint>
    <cstdio>
    <cstdlib>
    <cstring>
    <deque>
    <functional>
    <list>
    <map>
    <memory>
    <mutex>
    <ostream>
    <string>
    <unordered_map>
    <vector>)
function(sb_product_pch target)
    target_precompile_headers(${target} PRIVATE ${SB_PRODUCT_PCH_HEADERS})
endfunction()

set(SB_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SbGTestSuites.cmake)

# sb_add_gtest(<deliverable> SOURCES ... LIBS ... [PCH header...])
# One test executable per deliverable, every test suite registered with ctest as "<deliverable>.<Suite>".
# Every one links the test support library (Tools/TestSupport), defined later in the tree: the
# target name is resolved when the build is generated. A program whose sources share heavy headers
# of their own names them in PCH (full paths) and gets a precompiled header of its own holding
# them too; the others reuse SbTestPch's.
function(sb_add_gtest name)
    if(NOT SB_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    set(target ${name}_tests)
    add_executable(${target} ${ARG_SOURCES})
    sb_test_compile_flags(${target})
    if(ARG_PCH)
        target_precompile_headers(${target} PRIVATE ${SB_TEST_PCH_HEADERS} ${ARG_PCH})
    else()
        target_precompile_headers(${target} REUSE_FROM SbTestPch)
        sb_test_pch_flags(${target})
    endif()
    sb_leak_check_support(${target})
    sb_test_environment(${target} GTEST)
    # ctest starts the program once for every test: linked at a fixed address, it starts without
    # the dynamic loader's millions of relative relocations (about 0.4 s of a sanitized test
    # program's start-up, halved).
    target_link_options(${target} PRIVATE -no-pie)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} SbTestSupport GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    # One ctest test for each suite, "<deliverable>.<Suite>", its tests run in one process (see
    # SbGTestSuites.cmake), listed when the program links; ctest reads the list through a file
    # that stands in for it until then.
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS ${suites}
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D PREFIX=${name}.
                -D WORKDIR=${CMAKE_BINARY_DIR}/bin -D OUT=${suites} -P ${SB_GTEST_SUITES_SCRIPT}
        VERBATIM)
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    file(WRITE ${include}
         "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# sb_unity_groups(<target> GROUP <name> <source>... [GROUP <name> <source>...]...)
# Compiles each named group of the target's sources as one unit (a unity build, CMake's GROUP
# mode), so that the inline and template code they share is compiled once per group instead of
# once per source. Sources are named relative to the calling folder. The groups are fixed lists:
# a source not named in any group compiles alone, and adding one never moves another, so a new
# test source never meets the file-local names of unrelated files. The sources of a group must
# compile together: no two may share a file-local name, and none may leave a macro or a using
# directive to the next (Tools/README.md, "Unity groups"). SB_UNITY_TESTS=OFF compiles every
# source alone (quicker to rebuild after editing one test).
option(SB_UNITY_TESTS "Compile the test programs' unity groups (sb_unity_groups)" ON)
function(sb_unity_groups target)
    if(NOT TARGET ${target} OR NOT SB_UNITY_TESTS)
        return()
    endif()
    get_target_property(target_sources ${target} SOURCES)
    set(known)
    foreach(source IN LISTS target_sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND known ${source})
    endforeach()
    set(group "")
    set(grouped)
    foreach(arg IN LISTS ARGN)
        if(arg STREQUAL "GROUP")
            set(group "<next>")
        elseif(group STREQUAL "<next>")
            set(group ${arg})
        elseif(group STREQUAL "")
            message(FATAL_ERROR "sb_unity_groups(${target}): ${arg} comes before the first GROUP")
        else()
            get_filename_component(source ${arg} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            if(NOT source IN_LIST known)
                message(FATAL_ERROR "sb_unity_groups(${target}): group ${group} names ${arg}, "
                                    "which is not one of the target's sources (renamed or removed?)")
            endif()
            if(source IN_LIST grouped)
                message(FATAL_ERROR "sb_unity_groups(${target}): ${arg} is named in two groups")
            endif()
            list(APPEND grouped ${source})
            set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${group})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes a source included into a unit for a header, and warns of every test whose fixture
    # sits in the anonymous namespace as if that header were read by several units; it is not.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# sb_add_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program. Tools/bench.sh builds and runs
# the benchmarks in release mode (SB_BUILD_BENCH); the test build compiles and links them too, without
# running them, so that a benchmark that no longer builds fails the tests.
function(sb_add_bench name)
    if(NOT SB_BUILD_BENCH AND NOT SB_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# sb_add_fuzz(<name> SOURCES ... LIBS ... [MAKES_SEEDS] [SEEDS <folder>...] [DICT <file>] [OPTIONS <option>...])
# A fuzz target. With SB_BUILD_FUZZ and clang it is a libFuzzer program (Tools/fuzz.sh runs one);
# in the test build it is linked with our own driver (Tools/TestSupport/SbFuzzDriver.cpp) and the
# test "<name>.Seeds" feeds it its seeds: those its seed-maker mode writes into the build tree
# (MAKES_SEEDS: with SB_FUZZ_SEEDS=FOLDER the target writes its seeds there) and the files of the
# SEEDS folders (relative to the calling folder). DICT names a libFuzzer dictionary, OPTIONS
# libFuzzer options Tools/fuzz.sh gives the target before the caller's own. Every target
# links the test support library (TestSupport/FuzzScratch.h: scratch folder, seed-maker mode).
function(sb_add_fuzz name)
    cmake_parse_arguments(ARG "MAKES_SEEDS" "DICT" "SOURCES;LIBS;SEEDS;OPTIONS" ${ARGN})
    set(seeds)
    foreach(folder IN LISTS ARG_SEEDS)
        list(APPEND seeds ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    endforeach()
    if(SB_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        sb_leak_check_support(${name})
        sb_test_environment(${name})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} SbTestSupport)
        # What Tools/fuzz-seeds.sh and Tools/fuzz.sh need to know of the target, one "key value" a line.
        set(info "")
        if(ARG_MAKES_SEEDS)
            string(APPEND info "makes-seeds 1\n")
        endif()
        foreach(folder IN LISTS seeds)
            string(APPEND info "seeds ${folder}\n")
        endforeach()
        if(ARG_DICT)
            string(APPEND info "dict ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT}\n")
        endif()
        foreach(option IN LISTS ARG_OPTIONS)
            string(APPEND info "option ${option}\n")
        endforeach()
        file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets/${name} "${info}")
        return()
    endif()
    if(SB_BUILD_FUZZ)
        message(WARNING "SB_BUILD_FUZZ needs clang (CXX=clang++); ${name} is built for the tests only")
    endif()
    if(NOT SB_BUILD_TESTS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    sb_leak_check_support(${name})
    sb_test_environment(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} SbTestSupport SbFuzzDriver)
    set(args)
    if(ARG_MAKES_SEEDS)
        list(APPEND args --make-seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    endif()
    add_test(NAME ${name}.Seeds COMMAND ${name} ${args} ${seeds} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name}.Seeds PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()

find_package(Threads REQUIRED)

# sb_add_xvfb_gtest(<deliverable> SOURCES ... LIBS ... [ENVIRONMENT var=value...]): tests of the
# desktop back end that need an X display: one program "<deliverable>_xvfb", run whole under
# "xvfb-run -a" as the ctest test "<deliverable>.Xvfb". Such tests take the resource lock "xvfb",
# since two xvfb-run -a started at once can choose the same display.
function(sb_add_xvfb_gtest name)
    if(NOT SB_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    set(target ${name}_xvfb)
    add_executable(${target} ${ARG_SOURCES})
    target_precompile_headers(${target} REUSE_FROM SbTestPch)
    sb_test_pch_flags(${target})
    sb_test_compile_flags(${target})
    sb_leak_check_support(${target})
    sb_test_environment(${target} GTEST)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} SbTestSupport GTest::gtest GTest::gtest_main Threads::Threads)
    find_program(SB_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${name}.Xvfb
             COMMAND ${SB_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:${target}>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name}.Xvfb PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 240
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;NO_AT_BRIDGE=1;GDK_BACKEND=x11;${ARG_ENVIRONMENT}")
endfunction()
