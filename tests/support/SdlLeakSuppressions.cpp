// Third-party leaks that every test executable must not report (every test executable links
// this file).
#include "tests/support/KeepGLDriversLoaded.h"

// The desktop-bus library that SDL opens while it starts a subsystem keeps one buffer (and
// what hangs from it) until the process ends (SDL 2.26 offers no way to shut it down); that is
// not a leak of ours. A test that starts SDL never needs its own copy.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
