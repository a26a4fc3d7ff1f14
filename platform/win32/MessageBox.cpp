#include "platform/win32/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace Platform {

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
} // namespace

int32_t MessageBox(WindowHandle /*owner*/, const std::string& text, const std::string& caption, uint32_t flags)
{
    if (MessageBoxHook hook = g_hook.load()) {
        hook(text, caption, flags);
        return IDOK;
    }
    Uint32 sdlFlags = SDL_MESSAGEBOX_INFORMATION;
    const uint32_t icon = flags & 0xF0;
    if (icon == MB_ICONERROR)
        sdlFlags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONWARNING)
        sdlFlags = SDL_MESSAGEBOX_WARNING;
    // The box is shown without an owner: the caller may be on its way out after a failure
    // of the window itself.
    if (SDL_ShowSimpleMessageBox(sdlFlags, caption.c_str(), text.c_str(), nullptr) != 0) {
        std::fputs(caption.c_str(), stderr);
        std::fputs(": ", stderr);
        std::fputs(text.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    return IDOK;
}

void SetTestMessageBox(MessageBoxHook hook)
{
    g_hook.store(hook);
}

} // namespace Platform
