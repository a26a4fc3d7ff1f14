#pragma once
// Our WGL layer: device contexts of windows, pixel formats, OpenGL rendering contexts, the
// extension entry points and buffer swaps, over SDL2's OpenGL contexts (compatibility
// profile) on Mesa.
//
// How the calls map:
// - GetDC gives the one device context of a window (every window of the window layer carries
//   an OpenGL surface, as a window of a class with CS_OWNDC keeps its own context);
//   ReleaseDC answers 1 and keeps it; the context goes with its window.
// - Pixel formats are a fixed list (the table in Wgl.cpp): RGBA, double-buffered, drawing to
//   windows, 16 or 32 colour bits, 0, 16 or 24 depth bits, 0 or 8 stencil bits. Format
//   numbers start at 1. ChoosePixelFormat picks the closest (see there); SetPixelFormat
//   stores one per device context, which cannot change afterwards.
// - wglCreateContext asks SDL for an OpenGL context of the stored format (colour, depth and
//   stencil sizes, double buffering, compatibility profile) on the device context's window;
//   SDL's attribute requests are set back to their defaults afterwards. wglMakeCurrent and
//   wglDeleteContext map to SDL_GL_MakeCurrent and SDL_GL_DeleteContext, SwapBuffers to
//   SDL_GL_SwapWindow.
// - wglGetProcAddress resolves OpenGL entry points through SDL_GL_GetProcAddress (which, as
//   on every GLX system, may answer an address for any name: callers check the extension
//   string first). Of the WGL extensions only wglSwapIntervalEXT and wglGetSwapIntervalEXT
//   exist, over SDL's swap interval; every other "wgl" name answers null.
//
// What it does not emulate: layered and overlay planes, accumulation buffers, palettes,
// drawing to bitmaps, sharing objects between contexts, and the system's generic software
// renderer (every format here is the driver's; PFD_GENERIC_FORMAT is never set). Without a
// window system in SDL mode, or for a window without an SDL window, GetDC answers null.
//
// Tests replace what the current context reports (GetGLString) and make the pixel-format
// and context calls fail (WglTest.h).
#include <cstdint>

#include "platform/win32/Window.h"

namespace Platform::Wgl {

struct DeviceContextRecord;
struct RenderingContextRecord;
using HDC = DeviceContextRecord*;
using HGLRC = RenderingContextRecord*;
using PROC = void (*)();

struct PIXELFORMATDESCRIPTOR
{
    uint16_t nSize = 40;
    uint16_t nVersion = 1;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cRedBits = 0;
    uint8_t cRedShift = 0;
    uint8_t cGreenBits = 0;
    uint8_t cGreenShift = 0;
    uint8_t cBlueBits = 0;
    uint8_t cBlueShift = 0;
    uint8_t cAlphaBits = 0;
    uint8_t cAlphaShift = 0;
    uint8_t cAccumBits = 0;
    uint8_t cAccumRedBits = 0;
    uint8_t cAccumGreenBits = 0;
    uint8_t cAccumBlueBits = 0;
    uint8_t cAccumAlphaBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint8_t cAuxBuffers = 0;
    uint8_t iLayerType = 0;
    uint8_t bReserved = 0;
    uint32_t dwLayerMask = 0;
    uint32_t dwVisibleMask = 0;
    uint32_t dwDamageMask = 0;
};

constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001u;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004u;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020u;
constexpr uint32_t PFD_GENERIC_FORMAT = 0x00000040u;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

// The window's device context; null for an unknown window or one without an SDL window.
HDC GetDC(WindowHandle window);
// Answers 1 for a device context of that window (it stays valid: one per window), else 0.
int32_t ReleaseDC(WindowHandle window, HDC dc);

// The number (from 1) of the listed format closest to the request, 0 when the request
// cannot be met (not RGBA, not for windows and OpenGL, or asking for more colour, depth or
// stencil bits than any format has). Closest: the fewest colour bits that are at least the
// requested ones, then depth bits equal to the request (else the fewest above it), then
// stencil bits likewise; double buffering as requested.
int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Fills the descriptor of a format (when given) and answers the number of formats; 0 for a
// format number outside the list or a null device context.
int32_t DescribePixelFormat(HDC dc, int32_t format, uint32_t bytes, PIXELFORMATDESCRIPTOR* descriptor);
// Stores the format of the device context; false for an unknown format, and for a second
// format once one is set (the same one again succeeds).
bool SetPixelFormat(HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor);
// The stored format, 0 when none.
int32_t GetPixelFormat(HDC dc);

// A context for the device context's window in its pixel format; null without a pixel
// format or when SDL makes none.
HGLRC wglCreateContext(HDC dc);
// Makes the context current on the device context's window; (null, null) makes none current.
bool wglMakeCurrent(HDC dc, HGLRC context);
// Deletes a context (one that is current stops being current first).
bool wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
PROC wglGetProcAddress(const char* name);
// Shows the back buffer of the device context's window; false without a current context on it.
bool SwapBuffers(HDC dc);

// Types of the two WGL extension entry points this layer answers.
using PFNWGLSWAPINTERVALEXTPROC = int32_t (*)(int32_t interval);
using PFNWGLGETSWAPINTERVALEXTPROC = int32_t (*)();

// glGetString of the current context (GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS), or
// the text a test put in its place; null without a current context.
const char* GetGLString(uint32_t name);

} // namespace Platform::Wgl
