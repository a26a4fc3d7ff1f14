// The unit that compiles the test programs' shared precompiled header (cmake/Orvanta.cmake,
// orv_tests_pch); it has no code of its own.
