# Shared build settings and the two helpers every folder uses.

find_program(ORV_CCACHE ccache)
if(ORV_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${ORV_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ORV_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Warnings of clang that gcc, which builds the project with -Werror, does not have: the
    # class-descriptor macro declares its accessor virtual without `override` in classes
    # whose other members say it; fields kept for the record's shape are not read yet.
    add_compile_options(-Wno-inconsistent-missing-override -Wno-unused-private-field)
endif()
if(ORV_SANITIZE OR ORV_FUZZ)
    # g++ leaves float-to-integer overflow out of "undefined"; clang has it there.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
endif()

if(ORV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (scripts/sanitized.sh sets it up)")
    endif()
    # Libraries get the fuzzer's coverage instrumentation without its main; each target
    # links the fuzzer itself (fuzz/CMakeLists.txt). In the test configuration the test
    # programs run through the same libraries: the sanitizers' runtime answers the coverage
    # callbacks where no fuzzer is linked.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Disk and link time of the test configuration. Linked statically, every test program carried
# its own sanitized copy of every library it uses (30 programs of 140 to 200 MB each, 4.8 GB in
# all), and each change relinked them all. Shared objects hold each library once and a test
# program only its own files. Nothing is lost with them: registrations are explicit calls
# (one ordered list at start-up), never static initialisers the linker could drop or reorder;
# the sanitizers' runtime is linked into each program (clang) or is a shared library (g++), and
# the libraries take it from there. The optimised configuration,
# which ./run.sh starts, stays static.
if(ORV_SHARED_LIBS)
    set(ORV_LIBRARY_KIND SHARED)
else()
    set(ORV_LIBRARY_KIND STATIC)
endif()
# The sanitized configurations (tests, fuzz targets) link with lld (Debian's `lld`, installed by
# scripts/setup.sh): their links took a third to three quarters of the default linker's processor
# time (README, CI time). The optimised configuration, which ./run.sh starts and
# scripts/bench.sh measures, keeps the default linker.
if(ORV_SANITIZE OR ORV_FUZZ)
    set(ORV_LLD_DEFAULT ON)
else()
    set(ORV_LLD_DEFAULT OFF)
endif()
option(ORV_LLD "Link with lld (default in the sanitized configurations)" ${ORV_LLD_DEFAULT})
if(ORV_LLD)
    find_program(ORV_LLD_PROGRAM ld.lld)
    if(NOT ORV_LLD_PROGRAM)
        message(FATAL_ERROR "ORV_LLD is on but ld.lld was not found: install Debian's lld "
                            "(scripts/setup.sh does) or configure with -DORV_LLD=OFF")
    endif()
    add_link_options(-fuse-ld=lld)
endif()
# Debug sections compressed in objects, libraries and programs: the tests keep file and line in
# the sanitizers' reports (their symboliser reads compressed sections) at a fraction of the size.
if(ORV_COMPRESS_DEBUG)
    add_compile_options(-gz=zlib)
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Libraries from Debian's packages.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_library(ORV_SQUISH_LIBRARY squish REQUIRED)
add_library(Squish::Squish UNKNOWN IMPORTED)
set_target_properties(Squish::Squish PROPERTIES IMPORTED_LOCATION ${ORV_SQUISH_LIBRARY})
if(ORV_TESTS OR ORV_PLAYTHROUGH_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    include(${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)
endif()

# orv_library(<name> [DEPS <public deps>...] [PRIVATE_DEPS <private deps>...])
# A static library made of every .cpp file in the calling folder. Includes are
# written from the project root ("engine/core/text/String.h").
function(orv_library name)
    cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(srcs)
        add_library(${name} ${ORV_LIBRARY_KIND} ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
        # A library's files are compiled a few at a time in one unit: most of a file's compile
        # is the parsing of the headers it shares with its neighbours. The files of one library
        # then share a translation unit, so their file-local helpers must have distinct names
        # (sources added later with target_sources join the batches too).
        if(ORV_UNITY)
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORV_UNITY_BATCH_SIZE})
        endif()
    else()
        # Headers only so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PRIVATE_DEPS})
    endif()
endfunction()

# Mesa's software GL driver, preloaded into every test program (see orv_tests).
find_file(ORV_SWRAST_DRI_DRIVER swrast_dri.so
          PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)

# orv_test_compile_options(<target>): how the tests' own code is compiled (orv_tests, and the
# precompiled header they share, which must be compiled exactly as they are).
function(orv_test_compile_options target)
    # The tests' own code is compiled without optimisation: it is thin glue around the
    # libraries (which keep the configuration's level), and at -O1 the test files, heavy with
    # the test framework's templates, took most of the whole build's time.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${target} PRIVATE -O0)
    endif()
    # Nor are the tests' own files instrumented by the sanitizers: AddressSanitizer's checks on
    # every load and store, and the redzones round every local, made a test unit's compile
    # about a sixth longer, and the undefined-behaviour checks (on every pointer use, member
    # call and sum) two fifths of what was left (README, the test build's cuts), for glue code
    # whose memory and pointers are mostly the test framework's and the libraries'. The
    # libraries under test keep both sanitizers whole, and each test program still links both
    # runtimes (the link options), so every library runs checked and reports with file and line
    # as before.
    if(ORV_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=address,undefined,float-cast-overflow)
        # Nor with the fuzzer's coverage: no fuzz target runs a test's code.
        if(ORV_FUZZ)
            target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
        endif()
    endif()
endfunction()

# The headers nearly every test file includes (the test framework and the standard library's
# most used parts), compiled once into a precompiled header that every test program reuses: a
# test unit spent about half its compile parsing headers, much of it these. The header is
# compiled as the tests' own code is (orv_test_compile_options) and sees the definitions the
# test programs have (the test framework's and SDL's): a header built with other language or
# code options is refused, or with -Winvalid-pch warned of and so fails the build. The
# project's own headers stay out: in a unit whose files do not include them they could change
# what a name means.
option(ORV_TESTS_PCH "Compile the headers shared by every test program once (precompiled header)" ON)
if(ORV_TESTS_PCH AND (ORV_TESTS OR ORV_PLAYTHROUGH_TESTS))
    add_library(orv_tests_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/SharedHeaders.cpp)
    orv_test_compile_options(orv_tests_pch)
    target_link_libraries(orv_tests_pch PRIVATE GTest::gtest PkgConfig::SDL2 Threads::Threads)
    target_precompile_headers(orv_tests_pch PRIVATE
        <gtest/gtest.h>
        <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
        <functional> <limits> <map> <memory> <set> <sstream> <string> <utility> <vector>)
endif()

# orv_tests(<name> DEPS <libraries>...)
# One GoogleTest executable made of every .cpp file in the calling folder.
# Tests are listed when CTest runs, not at build time.
function(orv_tests name)
    # TIMEOUT_PER_TEST: seconds each test of the program may take (default 300). PER_SUITE: one
    # CTest entry per suite (for programs of long suites, run side by side), else one for the
    # whole program (see cmake/GTestSuites.cmake).
    cmake_parse_arguments(A "PER_SUITE" "TIMEOUT_PER_TEST" "DEPS" ${ARGN})
    if(NOT A_TIMEOUT_PER_TEST)
        set(A_TIMEOUT_PER_TEST 300)
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/SdlLeakSuppressions.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    orv_test_compile_options(${name})
    # The headers every test program parses, compiled once for all of them (orv_tests_pch).
    if(ORV_TESTS_PCH)
        target_precompile_headers(${name} REUSE_FROM orv_tests_pch)
    endif()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
    # The test files of one program are compiled a few at a time in one unit: most of a test
    # file's compile is the parsing of the headers it shares with its neighbours.
    # Test files of one program share one translation unit there, so their file-local helpers
    # must have distinct names.
    if(ORV_TESTS_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORV_TESTS_UNITY_BATCH_SIZE})
        # In a unity unit every test file counts as an included header, so a test fixture in a
        # file's anonymous namespace draws -Wsubobject-linkage for each test derived from it.
        # That is an artifact of the batching, not a fault of the file.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    # The tests run without a desktop bus: an address that cannot exist. Without one, the bus
    # library that SDL's video part opens tried to start a bus daemon through the X display (a
    # fork of the whole sanitized process and a search of the PATH), and kept a read buffer that
    # the leak checker then matched against its suppression at exit, which loads the debug
    # information of every loaded library (about a second of processor time per test program);
    # with a desktop session, the tests would have talked to the developer's own bus.
    set(noBus "DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-bus;DBUS_SYSTEM_BUS_ADDRESS=unix:path=/dev/null/no-bus")
    # The tests' environment goes through env(1) in front of the executable: a list given as the
    # ENVIRONMENT property of discovered tests is flattened into the property list, and every
    # entry after the first was silently dropped. The software GL rasterises on the calling
    # thread (LP_NUM_THREADS=0): its worker threads, still winding down at exit, now and then
    # crashed the leak checker's stop of every thread after all tests had passed.
    # Mesa's software driver is preloaded: loaded at start, it and the libraries it needs get
    # static thread-local storage. Opened at run time, their storage is dynamic, and for a
    # dynamic block it cannot place this leak checker guesses the block's range from a header the
    # C library no longer writes; now and then the guess is garbage and the checker's tracer dies
    # on it at exit ("Tracer caught signal 11") after every test has passed. Where the sanitizer
    # runtime is a shared library (g++), it is then no longer the first one, which it must be
    # told to accept.
    set(preload "")
    set(linkOrder "")
    if(ORV_SWRAST_DRI_DRIVER)
        set(preload ";LD_PRELOAD=${ORV_SWRAST_DRI_DRIVER}")
        set(linkOrder ":verify_asan_link_order=0")
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "/usr/bin/env;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=0;${noBus};ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0${linkOrder}${preload}")
    if(ORV_CTEST_SUITES)
        set(perSuite "")
        if(A_PER_SUITE)
            set(perSuite PER_SUITE)
        endif()
        orv_add_test_suites(${name} ${perSuite} TIMEOUT_PER_TEST ${A_TIMEOUT_PER_TEST} DISCOVERY_TIMEOUT 60)
    else()
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT ${A_TIMEOUT_PER_TEST})
    endif()
endfunction()
