// The desktop-bus library that SDL's video part opens keeps one buffer until the
// process ends (SDL 2.26 offers no way to shut it down); that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
