/*
 * Turns WGL-style calls into SDL OpenGL calls. An HDC or HGLRC is the address of a record owned by
 * the single SState, and a handle is looked up there before its record is read. The normal order
 * is GetDC, ChoosePixelFormat, SetPixelFormat, wglCreateContext, wglMakeCurrent, then SwapBuffers
 * once per frame; creation fails until a format is stored. The notion of what is current is kept
 * twice, here and in SDL, and wglGetCurrentContext reconciles the two for the calls that depend on
 * it. The state has no lock, so calls must not overlap between threads.
 */
#include "platform/wgl/Wgl.h"

#include <SDL.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wgl/WglTest.h"

namespace Platform::Wgl {

// The window is kept as a handle, not as an SDL pointer, so LiveDC can ask on each use whether it
// still exists. Format 0 means none set; otherwise kFormats[format - 1] describes it.
struct DeviceContextRecord
{
    WindowHandle window = 0;
    int32_t format = 0;
};

// Owns nothing by itself: destroying the record does not delete the SDL context, which
// wglDeleteContext must do first. The format is the device context's at creation, and
// wglMakeCurrent compares it later.
struct RenderingContextRecord
{
    SDL_GLContext context = nullptr;
    int32_t format = 0;
};

namespace {

struct SFormat
{
    // May exceed the sum of the channels: the 32-bit formats have 8 + 8 + 8 = 24 bits of colour.
    uint8_t colorBits;
    uint8_t redBits, greenBits, blueBits;
    uint8_t depthBits;
    uint8_t stencilBits;
};

// The pixel formats on offer, numbered from 1 in this order.
constexpr SFormat kFormats[] = {
    {32, 8, 8, 8, 0, 0}, {32, 8, 8, 8, 16, 0}, {32, 8, 8, 8, 24, 0}, {32, 8, 8, 8, 24, 8},
    {16, 5, 6, 5, 0, 0}, {16, 5, 6, 5, 16, 0}, {16, 5, 6, 5, 24, 0}, {16, 5, 6, 5, 24, 8},
};
constexpr int32_t kFormatCount = int32_t(sizeof kFormats / sizeof kFormats[0]);
// Serves twice: the flags each format reports, and the flags a request may carry in
// ChoosePixelFormat.
constexpr uint32_t kFormatFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

// The records sit behind unique_ptr so that their addresses, which are the handles callers hold,
// stay the same when the map or the vector changes.
struct SState
{
    std::map<WindowHandle, std::unique_ptr<DeviceContextRecord>> deviceContexts;
    std::vector<std::unique_ptr<RenderingContextRecord>> contexts;
    // The last context made current through this layer. SDL may meanwhile have another one
    // current, so read it through wglGetCurrentContext.
    HGLRC current = nullptr;
    HDC currentDC = nullptr;
    std::map<uint32_t, std::string> testStrings;
    bool failChoose = false;
    bool failSet = false;
    bool failCreate = false;
    bool failMakeCurrent = false;
    int32_t requestedInterval = -1;
    int32_t intervalCalls = 0;
    int32_t swaps = 0;
};

SState& State()
{
    static SState state;
    return state;
}

// The device context when it is one of ours and its window still exists.
DeviceContextRecord* LiveDC(HDC dc)
{
    if (!dc)
        return nullptr;
    // Compares addresses only, so a stale handle is not dereferenced; dc->window is read after a
    // record has matched.
    for (const auto& entry : State().deviceContexts)
        if (entry.second.get() == dc)
            return IsWindow(dc->window) ? dc : nullptr;
    return nullptr;
}

bool IsLiveContext(HGLRC context)
{
    if (!context)
        return false;
    for (const auto& entry : State().contexts)
        if (entry.get() == context)
            return true;
    return false;
}

// Forgets the device contexts of windows that are gone (handles are never used again).
void SweepDeviceContexts()
{
    auto& contexts = State().deviceContexts;
    for (auto it = contexts.begin(); it != contexts.end();)
    {
        if (!IsWindow(it->first))
        {
            // The record is about to be freed, so currentDC must let go of it first. The rendering
            // context stays current, which is why wglGetCurrentDC can answer null while
            // wglGetCurrentContext does not.
            if (State().currentDC == it->second.get())
                State().currentDC = nullptr;
            it = contexts.erase(it);
        }
        else
            ++it;
    }
}

// The format must already be within 1 to kFormatCount; no check is made here.
void Describe(int32_t format, PIXELFORMATDESCRIPTOR& out)
{
    const SFormat& f = kFormats[format - 1];
    out = PIXELFORMATDESCRIPTOR{};
    out.dwFlags = kFormatFlags;
    out.iPixelType = PFD_TYPE_RGBA;
    out.cColorBits = f.colorBits;
    out.cRedBits = f.redBits;
    out.cGreenBits = f.greenBits;
    out.cBlueBits = f.blueBits;
    // Channels are packed with blue lowest: 5-6-5 gives shifts blue 0, green 5, red 11, and 8-8-8
    // gives 0, 8, 16.
    out.cBlueShift = 0;
    out.cGreenShift = f.blueBits;
    out.cRedShift = uint8_t(f.blueBits + f.greenBits);
    out.cDepthBits = f.depthBits;
    out.cStencilBits = f.stencilBits;
    out.iLayerType = PFD_MAIN_PLANE;
}

// Distance of a size from the request: an exact match first, then the fewest bits above it.
int32_t SizeRank(int32_t have, int32_t wanted) { return have == wanted ? 0 : 1 + (have - wanted); }

// Records the request even when SDL refuses the interval, and turns SDL's 0 for success into the 1
// that WGL callers expect.
int32_t SwapIntervalExt(int32_t interval)
{
    State().requestedInterval = interval;
    ++State().intervalCalls;
    return SDL_GL_SetSwapInterval(interval) == 0 ? 1 : 0;
}

int32_t GetSwapIntervalExt() { return SDL_GL_GetSwapInterval(); }

} // namespace

HDC GetDC(WindowHandle window)
{
    // This is the one place that drops records of closed windows; until the next GetDC they remain
    // in the map, and LiveDC rejects them.
    SweepDeviceContexts();
    if (!GetSdlWindow(window))
        return nullptr;
    auto& contexts = State().deviceContexts;
    auto found = contexts.find(window);
    if (found != contexts.end())
        return found->second.get();
    auto record = std::make_unique<DeviceContextRecord>();
    record->window = window;
    HDC dc = record.get();
    contexts.emplace(window, std::move(record));
    return dc;
}

int32_t ReleaseDC(WindowHandle window, HDC dc)
{
    DeviceContextRecord* record = LiveDC(dc);
    return record && record->window == window ? 1 : 0;
}

int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    if (State().failChoose || !LiveDC(dc) || !descriptor)
        return 0;
    const PIXELFORMATDESCRIPTOR& wanted = *descriptor;
    // A flag outside the offered set, other than PFD_GENERIC_FORMAT, rejects the request. Leaving
    // out the window or OpenGL flag does not.
    if (wanted.iPixelType != PFD_TYPE_RGBA || (wanted.dwFlags & ~kFormatFlags & ~PFD_GENERIC_FORMAT) != 0)
        return 0;
    if (!(wanted.dwFlags & PFD_DOUBLEBUFFER))
        return 0; // every format here is double-buffered
    int32_t best = 0;
    int32_t bestRank[3] = {0, 0, 0};
    for (int32_t i = 0; i < kFormatCount; ++i)
    {
        const SFormat& f = kFormats[i];
        if (f.colorBits < wanted.cColorBits || f.depthBits < wanted.cDepthBits || f.stencilBits < wanted.cStencilBits)
            continue;
        // Compared left to right, so colour outweighs depth and depth outweighs stencil. A request
        // for 24 colour, 16 depth and 0 stencil bits leaves formats 2, 3 and 4 with ranks {32, 0,
        // 0}, {32, 9, 0} and {32, 9, 9}; format 2 wins.
        const int32_t rank[3] = {f.colorBits, SizeRank(f.depthBits, wanted.cDepthBits),
                                 SizeRank(f.stencilBits, wanted.cStencilBits)};
        // The test for 0 is needed for the first candidate: the initial bestRank of zeros would
        // beat every real rank.
        if (best == 0 || std::lexicographical_compare(rank, rank + 3, bestRank, bestRank + 3))
        {
            best = i + 1;
            std::copy(rank, rank + 3, bestRank);
        }
    }
    return best;
}

int32_t DescribePixelFormat(HDC dc, int32_t format, uint32_t bytes, PIXELFORMATDESCRIPTOR* descriptor)
{
    if (!LiveDC(dc) || format < 1 || format > kFormatCount)
        return 0;
    // A buffer that is too small is left untouched, yet the count is still answered, so callers
    // can ask for the count alone.
    if (descriptor && bytes >= sizeof(PIXELFORMATDESCRIPTOR))
        Describe(format, *descriptor);
    return kFormatCount;
}

bool SetPixelFormat(HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR*)
{
    DeviceContextRecord* record = LiveDC(dc);
    if (State().failSet || !record || format < 1 || format > kFormatCount)
        return false;
    if (record->format != 0 && record->format != format)
        return false;
    record->format = format;
    return true;
}

int32_t GetPixelFormat(HDC dc)
{
    DeviceContextRecord* record = LiveDC(dc);
    // An unusable device context and one without a format both answer 0.
    return record ? record->format : 0;
}

HGLRC wglCreateContext(HDC dc)
{
    DeviceContextRecord* record = LiveDC(dc);
    if (State().failCreate || !record || record->format == 0)
        return nullptr;
    // SDL can only create a context on a window that was itself made with the OpenGL flag.
    SDL_Window* window = GetSdlWindow(record->window);
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return nullptr;
    const SFormat& f = kFormats[record->format - 1];
    // SDL reads these attributes when it creates the context, so they must all be set before
    // SDL_GL_CreateContext. The version asked for is 1.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, f.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, f.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL makes a new context current; a WGL context is not current until asked.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // The requests hold for every context SDL makes next: they go back to SDL's defaults,
    // which the other OpenGL users of the process expect.
    SDL_GL_ResetAttributes();
    // Runs whether or not creation succeeded. With no previous context, the null makes nothing
    // current on the new window.
    SDL_GL_MakeCurrent(previous ? previousWindow : window, previous);
    if (!context)
        return nullptr;
    auto rendering = std::make_unique<RenderingContextRecord>();
    rendering->context = context;
    rendering->format = record->format;
    HGLRC handle = rendering.get();
    State().contexts.push_back(std::move(rendering));
    return handle;
}

bool wglMakeCurrent(HDC dc, HGLRC context)
{
    SState& state = State();
    if (!context)
    {
        // SDL is given a window to detach from: the device context's if it is live, else the one
        // SDL has current. With neither, only the bookkeeping is cleared, and the call still
        // succeeds.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (DeviceContextRecord* record = LiveDC(dc))
            window = GetSdlWindow(record->window);
        if (window)
            SDL_GL_MakeCurrent(window, nullptr);
        state.current = nullptr;
        state.currentDC = nullptr;
        return true;
    }
    DeviceContextRecord* record = LiveDC(dc);
    // The context may be used on a different window than the one it was created for, provided both
    // have the same pixel format.
    if (state.failMakeCurrent || !record || !IsLiveContext(context) || record->format != context->format)
        return false;
    SDL_Window* window = GetSdlWindow(record->window);
    if (!window || SDL_GL_MakeCurrent(window, context->context) != 0)
        return false;
    // Updated only after SDL has switched, so a failed call leaves the earlier pair recorded.
    state.current = context;
    state.currentDC = dc;
    return true;
}

bool wglDeleteContext(HGLRC context)
{
    SState& state = State();
    if (!IsLiveContext(context))
        return false;
    if (SDL_GL_GetCurrentContext() == context->context)
    {
        // A window is needed to make nothing current; the current one serves.
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GL_MakeCurrent(window, nullptr);
    }
    // Checked apart from SDL's current context, because another SDL user may have switched away
    // while this one is still recorded here.
    if (state.current == context)
    {
        state.current = nullptr;
        state.currentDC = nullptr;
    }
    SDL_GL_DeleteContext(context->context);
    // Must come last: erasing frees the record that context points to, and the lines above still
    // read it.
    state.contexts.erase(std::find_if(state.contexts.begin(), state.contexts.end(),
                                      [context](const auto& entry) { return entry.get() == context; }));
    return true;
}

HGLRC wglGetCurrentContext()
{
    SState& state = State();
    // Another user of SDL may have made its own context current meanwhile.
    if (state.current && SDL_GL_GetCurrentContext() != state.current->context)
        return nullptr;
    return state.current;
}

HDC wglGetCurrentDC() { return wglGetCurrentContext() ? State().currentDC : nullptr; }

PROC wglGetProcAddress(const char* name)
{
    if (!name || !wglGetCurrentContext())
        return nullptr;
    // Names starting with "wgl" are settled here and not passed to SDL, which could answer an
    // address for an unknown one.
    if (std::strncmp(name, "wgl", 3) == 0)
    {
        if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
            return reinterpret_cast<PROC>(&SwapIntervalExt);
        if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0)
            return reinterpret_cast<PROC>(&GetSwapIntervalExt);
        return nullptr;
    }
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

bool SwapBuffers(HDC dc)
{
    DeviceContextRecord* record = LiveDC(dc);
    if (!record || !wglGetCurrentContext())
        return false;
    SDL_Window* window = GetSdlWindow(record->window);
    // The current context must be on this very window; being current on another window fails, and
    // the swap is not counted.
    if (!window || SDL_GL_GetCurrentWindow() != window)
        return false;
    SDL_GL_SwapWindow(window);
    ++State().swaps;
    return true;
}

const char* GetGLString(uint32_t name)
{
    // Replacements come first, so they are answered even without a current context. The pointer
    // belongs to the stored string and lasts until that entry is changed or erased.
    const auto& replaced = State().testStrings;
    auto found = replaced.find(name);
    if (found != replaced.end())
        return found->second.c_str();
    if (!wglGetCurrentContext())
        return nullptr;
    return reinterpret_cast<const char*>(glGetString(GLenum(name)));
}

// ---- Test hooks ----

void SetTestGLString(uint32_t name, const char* text)
{
    if (text)
        State().testStrings[name] = text;
    else
        State().testStrings.erase(name);
}

void SetTestFailure(WglFailure failure, bool fail)
{
    SState& state = State();
    switch (failure)
    {
    case WglFailure::ChoosePixelFormat: state.failChoose = fail; break;
    case WglFailure::SetPixelFormat: state.failSet = fail; break;
    case WglFailure::CreateContext: state.failCreate = fail; break;
    case WglFailure::MakeCurrent: state.failMakeCurrent = fail; break;
    }
}

int32_t GetRequestedSwapInterval() { return State().requestedInterval; }

// Tells an explicit request for -1, which SDL takes as adaptive sync, from no request at all.
int32_t GetSwapIntervalCallCount() { return State().intervalCalls; }

int32_t GetSwapBuffersCount() { return State().swaps; }

// Device contexts, rendering contexts and what is current survive, as does the swap interval SDL
// already has.
void ResetWglTestState()
{
    SState& state = State();
    state.testStrings.clear();
    state.failChoose = false;
    state.failSet = false;
    state.failCreate = false;
    state.failMakeCurrent = false;
    state.requestedInterval = -1;
    state.intervalCalls = 0;
    state.swaps = 0;
}

} // namespace Platform::Wgl
