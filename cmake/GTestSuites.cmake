# orv_add_test_suites(<target> [PER_SUITE] [TIMEOUT_PER_TEST <seconds>] [DISCOVERY_TIMEOUT <seconds>])
#
# One CTest test for the whole program, named after it; with PER_SUITE, one per GoogleTest
# suite of the program (--gtest_filter=<suite>.*), for programs whose suites are long enough to
# be worth running side by side. Either way the tests of an entry run one after another in one
# process, as GoogleTest runs them by default, under the same sanitizers and environment. What
# is saved is the start and the exit of a sanitized program for every single test, and for a
# program of short suites for every suite too (a quarter to over half a second of processor
# time each, more than many of the engine's suites take to run). The suites are listed when
# CTest runs (as gtest_discover_tests' PRE_TEST mode does), so a new suite needs no new
# configuration. Tests run through the target's CROSSCOMPILING_EMULATOR, which sets their
# environment.
set(ORV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)

function(orv_add_test_suites target)
    cmake_parse_arguments(A "PER_SUITE" "TIMEOUT_PER_TEST;DISCOVERY_TIMEOUT" "" ${ARGN})
    if(NOT A_TIMEOUT_PER_TEST)
        set(A_TIMEOUT_PER_TEST 300)
    endif()
    if(NOT A_DISCOVERY_TIMEOUT)
        set(A_DISCOVERY_TIMEOUT 60)
    endif()
    get_property(executor TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    string(CONCAT content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${base}_tests.cmake\" OR\n"
        "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
        "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    set(ORV_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
        "    set(ORV_SUITES_EXECUTOR [==[${executor}]==])\n"
        "    set(ORV_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "    set(ORV_SUITES_OUTPUT [==[${base}_tests.cmake]==])\n"
        "    set(ORV_SUITES_TIMEOUT_PER_TEST ${A_TIMEOUT_PER_TEST})\n"
        "    set(ORV_SUITES_DISCOVERY_TIMEOUT ${A_DISCOVERY_TIMEOUT})\n"
        "    set(ORV_SUITES_PER_SUITE ${A_PER_SUITE})\n"
        "    set(ORV_SUITES_NAME [==[${target}]==])\n"
        "    include([==[${ORV_GTEST_SUITES_SCRIPT}]==])\n"
        "  endif()\n"
        "  include(\"${base}_tests.cmake\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
