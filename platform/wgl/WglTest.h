#pragma once
// Test hooks of the WGL layer: replacements of what the current context reports, failures of
// the pixel-format and context calls, and the swap intervals asked for.
#include <cstdint>

#include "platform/wgl/Wgl.h"

namespace Platform::Wgl {

// GetGLString(name) answers this text instead of the context's (null restores the context's).
void SetTestGLString(uint32_t name, const char* text);

enum class WglFailure
{
    ChoosePixelFormat, // answers 0
    SetPixelFormat,    // answers false
    CreateContext,     // answers null
    MakeCurrent,       // answers false (making none current still succeeds)
};
void SetTestFailure(WglFailure failure, bool fail);

// The interval last given to wglSwapIntervalEXT (-1 before any) and the number of calls.
int32_t GetRequestedSwapInterval();
int32_t GetSwapIntervalCallCount();
// The number of SwapBuffers calls that showed a frame.
int32_t GetSwapBuffersCount();

// Forgets every replacement, failure and swap-interval record.
void ResetWglTestState();

} // namespace Platform::Wgl
