// The desktop-bus library that SDL's video part opens keeps one buffer until the process
// ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
