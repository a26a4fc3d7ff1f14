#pragma once
// Keeps Mesa's GL drivers (the "*_dri.so" modules) loaded until the process ends, in test
// executables and, preloaded, in the program's runs under test. Exactly one file of a binary
// includes this header: it defines dlclose itself.
//
// The GL library loads a driver when a display connection first uses GL (any window of ours
// is made with an OpenGL surface) and unloads it when SDL closes the connection. The driver
// keeps blocks of its own in its globals and frees them neither before nor at unloading (on
// some processors, for instance, the table of which cores share a level-3 cache, made anew at
// each load). Once the driver is unloaded nothing points to those blocks any more, and the leak
// checker reports them at exit under frames it can no longer name ("<unknown module>"), so
// no suppression can match them. A driver that stays loaded keeps them reachable through its
// globals, as they are in every process that does not unload it.
//
// Only the GL drivers stay: every other library, ours included, is unloaded as before, so
// what they leave behind is still reported.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace TestSupport::Detail {

inline bool IsGLDriver(void* handle)
{
    link_map* module = nullptr;
    if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || module == nullptr || module->l_name == nullptr)
        return false;
    static constexpr char kSuffix[] = "_dri.so";
    const std::size_t length = std::strlen(module->l_name);
    return length >= sizeof(kSuffix) - 1 &&
           std::strcmp(module->l_name + length - (sizeof(kSuffix) - 1), kSuffix) == 0;
}

} // namespace TestSupport::Detail

// Takes the place of the C library's dlclose for every caller in the process (the executable,
// or a library preloaded before all others, comes first in symbol lookup); everything but a
// GL driver goes on to the next definition (the sanitizer's, then the C library's).
extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    if (TestSupport::Detail::IsGLDriver(handle))
        return 0;
    return next(handle);
}
