#pragma once
// The desktop-bus library that SDL opens while it starts a subsystem keeps one buffer until
// the process ends (SDL 2.26 offers no way to shut it down); that is not a leak of ours.
// Included by exactly one file of a test executable that starts SDL.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
