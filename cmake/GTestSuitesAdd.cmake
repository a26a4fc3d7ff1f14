# Run by CTest through the include file of orv_add_test_suites (cmake/GTestSuites.cmake):
# lists the program's tests and writes one add_test per suite into ORV_SUITES_OUTPUT.
# CTest reads this without the project's policies; IN_LIST needs the new behaviour.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)
# Appends to `script` (in the caller) one CTest entry running `filter` (empty: every test) of
# the program, allowed `count` tests' time, at CTest cost `cost`.
macro(orv_suites_entry name count cost filter)
    math(EXPR timeout "${ORV_SUITES_TIMEOUT_PER_TEST} * ${count}")
    if(timeout GREATER 3600)
        set(timeout 3600)
    endif()
    string(APPEND script
        "add_test([==[${name}]==]${command} [==[${ORV_SUITES_EXECUTABLE}]==]${filter})\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ORV_SUITES_WORKING_DIR}]==] TIMEOUT ${timeout} COST ${cost}\n"
        "    FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endmacro()

function(orv_write_test_suites)
    execute_process(
        COMMAND ${ORV_SUITES_EXECUTOR} "${ORV_SUITES_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${ORV_SUITES_WORKING_DIR}"
        TIMEOUT ${ORV_SUITES_DISCOVERY_TIMEOUT}
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${ORV_SUITES_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
    endif()

    # GoogleTest lists "<suite>." (a typed or parameterised suite with a "# TypeParam = ..."
    # comment) and below it "  <test>" lines. Suite and test names are C identifiers joined by
    # '/', so they need no quoting in a filter.
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
            if(NOT suite IN_LIST suites)
                list(APPEND suites "${suite}")
                set(count_${suite} 0)
            endif()
        elseif(line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$" AND suite)
            math(EXPR count_${suite} "${count_${suite}} + 1")
        endif()
    endforeach()
    list(LENGTH suites n)
    if(n EQUAL 0)
        message(FATAL_ERROR "${ORV_SUITES_EXECUTABLE} lists no test:\n${output}")
    endif()

    # A test that skips fails its entry: in a suite a skip would pass unseen, and nothing skips
    # here on purpose. The entry's time limit grows with its tests, each allowed what a single
    # test was.
    # CTest starts the costliest tests first when it runs them in parallel. A clean build has no
    # times of an earlier run, so the cost is what the program declares: the suites of a
    # program allowed longer per test (the playthroughs) come first, then the larger suites,
    # then the programs of short suites run whole (by their number of tests). Started last,
    # the longest entry would run alone at the end of the run.
    set(command "")
    foreach(word IN LISTS ORV_SUITES_EXECUTOR)
        string(APPEND command " [==[${word}]==]")
    endforeach()
    set(script "")
    if(ORV_SUITES_PER_SUITE)
        foreach(suite IN LISTS suites)
            math(EXPR cost "${ORV_SUITES_TIMEOUT_PER_TEST} * 100 + ${count_${suite}}")
            orv_suites_entry("${suite}" "${count_${suite}}" "${cost}" " [==[--gtest_filter=${suite}.*]==]")
        endforeach()
    else()
        set(total 0)
        foreach(suite IN LISTS suites)
            math(EXPR total "${total} + ${count_${suite}}")
        endforeach()
        orv_suites_entry("${ORV_SUITES_NAME}" "${total}" "${total}" "")
    endif()
    file(WRITE "${ORV_SUITES_OUTPUT}" "${script}")
endfunction()
orv_write_test_suites()
cmake_policy(POP)
