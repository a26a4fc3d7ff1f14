// OpenGL calls per frame, counted by function: a library preloaded into a program
// (LD_PRELOAD=libgl_call_counter.so) that stands between it and the OpenGL library. Every call
// passes through a small stub that adds one to the function's count and jumps on to the real
// entry point with the registers untouched, so that any function is counted without knowing its
// parameters. A frame ends at each glXSwapBuffers; at exit the counts of the last frames are
// printed on the standard error, per function, as the median over those frames (the frames of
// a steady loop are alike; medians leave out the odd frame of a window being set up). Run one
// side of a benchmark at a time, long enough that those frames are all its own, e.g.
//   LD_PRELOAD=build/release/bench/glcalls/libgl_call_counter.so bench_game_frame
//       --benchmark_filter=draw --benchmark_min_time=3
//
// Calls are caught where a program can reach OpenGL:
// - the OpenGL 1.1 functions it links directly (kLinked below, exported under their names);
// - any function it asks for by name: glXGetProcAddress(ARB) and dlsym of a "gl" name (SDL
//   loads its OpenGL library with dlopen and takes every function through these).
// x86-64 only (the stubs are written in its assembly).
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <GL/glx.h>

namespace {

constexpr int kSlots = 1024;
constexpr int kFramesKept = 64;

} // namespace

// Read by the stubs (rip-relative, hence hidden).
extern "C" {
__attribute__((visibility("hidden"))) uint64_t orv_gl_counts[kSlots];
__attribute__((visibility("hidden"))) void* orv_gl_reals[kSlots];
__attribute__((visibility("hidden"))) extern char orv_gl_stubs[];
}

// The OpenGL 1.1 functions a program may link directly; each gets an exported stub of its name.
#define ORV_GL_LINKED(X)                                                                                             \
    X(glAlphaFunc) X(glBindTexture) X(glBlendFunc) X(glClear) X(glClearColor) X(glClearDepth) X(glClearStencil)     \
    X(glColor4f) X(glColor4ub) X(glColorMask) X(glColorMaterial) X(glColorPointer) X(glCullFace)                    \
    X(glDeleteTextures) X(glDepthFunc) X(glDepthMask) X(glDepthRange) X(glDisable) X(glDisableClientState)          \
    X(glDrawArrays) X(glDrawElements) X(glEnable) X(glEnableClientState) X(glFinish) X(glFlush) X(glFogf)           \
    X(glFogfv) X(glFogi) X(glFrontFace) X(glGenTextures) X(glGetError) X(glGetFloatv) X(glGetIntegerv)              \
    X(glGetString) X(glLightModelfv) X(glLightModeli) X(glLightf) X(glLightfv) X(glLoadIdentity) X(glLoadMatrixf)   \
    X(glMaterialf) X(glMaterialfv) X(glMatrixMode) X(glMultMatrixf) X(glNormal3f) X(glNormalPointer)               \
    X(glOrtho) X(glPixelStorei) X(glPointSize) X(glPolygonMode) X(glPopMatrix) X(glPushMatrix) X(glReadPixels)     \
    X(glScissor) X(glShadeModel) X(glStencilFunc) X(glStencilMask) X(glStencilOp) X(glTexCoordPointer)             \
    X(glTexEnvf) X(glTexEnvfv) X(glTexEnvi) X(glTexGenfv) X(glTexGeni) X(glTexImage2D) X(glTexParameterfv)          \
    X(glTexParameteri) X(glTexSubImage2D) X(glVertexPointer) X(glViewport)

#define ORV_STR2(x) #x
#define ORV_STR(x) ORV_STR2(x)

namespace {

#define ORV_NAME(name) #name,
const char* const kLinked[] = {ORV_GL_LINKED(ORV_NAME)};
#undef ORV_NAME
constexpr int kLinkedCount = int(sizeof(kLinked) / sizeof(kLinked[0]));

} // namespace

// The stubs: slot i loads i into r11 (a scratch register no call passes an argument in) and
// goes to the common part, which counts and jumps to the real function. The linked functions
// take the first slots, in kLinked's order, the ones asked for by name the rest, 16 bytes each.
// A stub's index is its __COUNTER__ value less the value the block starts at (orv_gl_base).
#define ORV_STUB "movl $(" ORV_STR(__COUNTER__) " - orv_gl_base - 1), %r11d\n jmp orv_gl_common\n .balign 16\n"
#define ORV_LINKED_STUB(name) ".globl " #name "\n .type " #name ", @function\n" #name ":\n" ORV_STUB
#define ORV_STUB4 ORV_STUB ORV_STUB ORV_STUB ORV_STUB
#define ORV_STUB16 ORV_STUB4 ORV_STUB4 ORV_STUB4 ORV_STUB4
#define ORV_STUB64 ORV_STUB16 ORV_STUB16 ORV_STUB16 ORV_STUB16
#define ORV_STUB256 ORV_STUB64 ORV_STUB64 ORV_STUB64 ORV_STUB64
asm(".text\n"
    ".set orv_gl_base, " ORV_STR(__COUNTER__) "\n"
    "orv_gl_common:\n"
    " leaq orv_gl_counts(%rip), %r10\n"
    " lock incq (%r10,%r11,8)\n"
    " leaq orv_gl_reals(%rip), %r10\n"
    " jmp *(%r10,%r11,8)\n"
    " .balign 16\n"
    "orv_gl_stubs:\n" ORV_GL_LINKED(ORV_LINKED_STUB) ORV_STUB256 ORV_STUB256 ORV_STUB256 ORV_STUB256);

namespace {

static_assert(kLinkedCount + 1024 >= kSlots, "a stub for every slot");

using FDlsym = void* (*)(void*, const char*);
using FGetProcAddress = void (*(*)(const GLubyte*))();
using FSwapBuffers = void (*)(Display*, GLXDrawable);

struct SState
{
    std::mutex mutex;
    std::vector<std::string> names; // per slot
    int used = kLinkedCount;
    FDlsym dlsym = nullptr;
    FGetProcAddress getProcAddress = nullptr;
    FSwapBuffers swapBuffers = nullptr;
    std::vector<std::vector<uint64_t>> frames; // the last kFramesKept frames' counts
    std::vector<uint64_t> atLastSwap = std::vector<uint64_t>(kSlots, 0);
    uint64_t swaps = 0;
};

SState& State()
{
    static SState* state = new SState; // left to the end of the process: read at exit
    return *state;
}

FDlsym RealDlsym()
{
    SState& s = State();
    if (!s.dlsym)
        s.dlsym = reinterpret_cast<FDlsym>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
    if (!s.dlsym)
        s.dlsym = reinterpret_cast<FDlsym>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
    return s.dlsym;
}

// The stub counting `real` under `name` (one slot per name); `real` itself when the slots are
// used up.
void* Wrap(const char* name, void* real)
{
    if (!real || !name)
        return real;
    SState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (int i = 0; i < s.used; ++i)
        if (s.names[size_t(i)] == name && orv_gl_reals[i] == real)
            return orv_gl_stubs + 16 * i;
    if (s.used >= kSlots)
        return real;
    const int slot = s.used++;
    s.names[size_t(slot)] = name;
    orv_gl_reals[slot] = real;
    return orv_gl_stubs + 16 * slot;
}

void Print()
{
    SState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.frames.empty())
        return;
    const std::vector<std::vector<uint64_t>>& frames = s.frames;
    std::vector<std::pair<uint64_t, int>> rows;
    uint64_t total = 0;
    for (int i = 0; i < s.used; ++i) {
        std::vector<uint64_t> values;
        for (const auto& frame : frames)
            values.push_back(frame[size_t(i)]);
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        const uint64_t median = values[values.size() / 2];
        if (median > 0)
            rows.emplace_back(median, i);
        total += median;
    }
    std::sort(rows.rbegin(), rows.rend());
    std::fprintf(stderr, "OpenGL calls per frame (median of the last %zu of %llu frames): %llu\n", frames.size(),
                 static_cast<unsigned long long>(s.swaps), static_cast<unsigned long long>(total));
    for (const auto& row : rows)
        std::fprintf(stderr, "  %8llu %s\n", static_cast<unsigned long long>(row.first),
                     s.names[size_t(row.second)].c_str());
}

__attribute__((constructor)) void Start()
{
    SState& s = State();
    s.names.resize(kSlots);
    for (int i = 0; i < kLinkedCount; ++i) {
        s.names[size_t(i)] = kLinked[i];
        orv_gl_reals[i] = RealDlsym()(RTLD_NEXT, kLinked[i]);
    }
    std::atexit(&Print);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable);

// A frame ends: its counts are kept.
__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    SState& s = State();
    if (!s.swapBuffers)
        s.swapBuffers = reinterpret_cast<FSwapBuffers>(RealDlsym()(RTLD_NEXT, "glXSwapBuffers"));
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        std::vector<uint64_t> frame(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            const uint64_t now = __atomic_load_n(&orv_gl_counts[i], __ATOMIC_RELAXED);
            frame[size_t(i)] = now - s.atLastSwap[size_t(i)];
            s.atLastSwap[size_t(i)] = now;
        }
        s.frames.push_back(std::move(frame));
        if (s.frames.size() > size_t(kFramesKept))
            s.frames.erase(s.frames.begin());
        s.swaps += 1;
    }
    if (s.swapBuffers)
        s.swapBuffers(display, drawable);
}

__attribute__((visibility("default"))) void (*glXGetProcAddressARB(const GLubyte* name))()
{
    SState& s = State();
    if (!s.getProcAddress)
        s.getProcAddress = reinterpret_cast<FGetProcAddress>(RealDlsym()(RTLD_NEXT, "glXGetProcAddressARB"));
    if (!s.getProcAddress || !name)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(name);
    if (std::strcmp(text, "glXSwapBuffers") == 0)
        return reinterpret_cast<void (*)()>(&glXSwapBuffers);
    void* real = reinterpret_cast<void*>(s.getProcAddress(name));
    if (std::strncmp(text, "glX", 3) == 0)
        return reinterpret_cast<void (*)()>(real);
    return reinterpret_cast<void (*)()>(Wrap(text, real));
}

__attribute__((visibility("default"))) void (*glXGetProcAddress(const GLubyte* name))()
{
    return glXGetProcAddressARB(name);
}

__attribute__((visibility("default"))) void* dlsym(void* handle, const char* name) noexcept
{
    void* real = RealDlsym()(handle, name);
    if (!real)
        return real;
    if (std::strcmp(name, "glXGetProcAddressARB") == 0 || std::strcmp(name, "glXGetProcAddress") == 0)
        return reinterpret_cast<void*>(&glXGetProcAddressARB);
    if (std::strcmp(name, "glXSwapBuffers") == 0)
        return reinterpret_cast<void*>(&glXSwapBuffers);
    if (std::strncmp(name, "gl", 2) == 0 && std::strncmp(name, "glX", 3) != 0 && std::strncmp(name, "glu", 3) != 0)
        return Wrap(name, real);
    return real;
}

} // extern "C"
