# Run after a test program links (cmake -P): lists its tests and writes the ctest file that
# registers one ctest test for each of its suites, "<PREFIX><Suite>", which runs the suite's tests
# in one process. ctest starts a program once for each test it has; a sanitized program takes a
# few tenths of a second to start, more than most of its tests take to run.
#
# PROGRAM: the test program; PREFIX: the deliverable's name and a dot; WORKDIR: where its tests
# run; OUT: the ctest file written.
execute_process(
    COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# GoogleTest names each suite on a line of its own ("Suite." or "Suite.  # TypeParam = ..."), its
# tests indented beneath it. Other lines (a program's log) are left alone, and a suite counts
# only when a test follows it.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  [A-Za-z_]")
        list(APPEND suites "${suite}")
        set(suite "")
    else()
        set(suite "")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(script "")
foreach(suite IN LISTS suites)
    if(suite MATCHES "^DISABLED_")
        continue()
    endif()
    string(APPEND script "add_test([==[${PREFIX}${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND script "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
                         "ENVIRONMENT ASAN_OPTIONS=detect_leaks=1)\n")
endforeach()
file(WRITE "${OUT}" "${script}")
