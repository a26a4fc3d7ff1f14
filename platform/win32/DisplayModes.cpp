/*
 * Lists display modes and keeps track of mode changes; a successful change records the matching
 * entry as the current mode, and nothing here asks SDL to switch. Both the query and the change
 * take their list from ListModes, which prefers an injected list over the modes of SDL's display
 * 0. EnumDisplaySettingsA reports the recorded mode as the current one until a null change, a new
 * test list or a reset forgets it, and the desktop mode then shows through again.
 */
#include "platform/win32/WindowInternal.h"

#include <SDL.h>

namespace Platform {
namespace {

// A format with 24 colour bits in 4 bytes is reported as 32, while a packed one with 24 bits in 3
// bytes stays 24. Callers match on this number.
uint32_t BitsOf(Uint32 format)
{
    uint32_t bits = SDL_BITSPERPIXEL(format);
    // SDL reports 24 for the usual 8-8-8 desktop in a 32-bit pixel.
    return bits == 24 && SDL_BYTESPERPIXEL(format) == 4 ? 32 : bits;
}

std::vector<DisplayMode> ListModes(DisplayMode* desktop)
{
    Detail::State& state = Detail::GetState();
    if (state.injectedModes)
    {
        if (desktop)
            *desktop = state.injectedDesktop;
        return *state.injectedModes;
    }
    std::vector<DisplayMode> modes;
    // Zero sizes stand for "no desktop mode known"; EnumDisplaySettingsA turns them into false.
    if (desktop)
        *desktop = DisplayMode{};
    if (state.mode != WindowSystemMode::Sdl || !SDL_WasInit(SDL_INIT_VIDEO))
        return modes;
    // SDL answers a failure with a negative count, which leaves the loop without a pass and the
    // list empty.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(DisplayMode{uint32_t(mode.w), uint32_t(mode.h), BitsOf(mode.format), uint32_t(mode.refresh_rate)});
    }
    SDL_DisplayMode current{};
    if (desktop && SDL_GetDesktopDisplayMode(0, &current) == 0)
        *desktop = DisplayMode{uint32_t(current.w), uint32_t(current.h), BitsOf(current.format),
                               uint32_t(current.refresh_rate)};
    return modes;
}

} // namespace

bool EnumDisplaySettingsA(uint32_t modeNumber, DisplayMode* mode)
{
    if (!mode)
        return false;
    DisplayMode desktop;
    std::vector<DisplayMode> modes = ListModes(&desktop);
    if (modeNumber == ENUM_CURRENT_SETTINGS)
    {
        Detail::State& state = Detail::GetState();
        // A mode set through ChangeDisplaySettingsA goes before the desktop mode.
        DisplayMode current = state.currentMode ? *state.currentMode : desktop;
        if (current.width == 0 || current.height == 0)
            return false;
        *mode = current;
        return true;
    }
    if (modeNumber >= modes.size())
        return false;
    *mode = modes[modeNumber];
    return true;
}

int32_t ChangeDisplaySettingsA(const DisplayMode* mode, uint32_t flags)
{
    Detail::State& state = Detail::GetState();
    // Logged before any check, so refused requests and CDS_TEST requests appear in the log too.
    state.changeLog.push_back(mode ? *mode : DisplayMode{});
    // An injected failure also answers null and CDS_TEST requests. An injected success does not
    // end the call here: the mode must still be in the list.
    if (state.injectedChangeResult && *state.injectedChangeResult != DISP_CHANGE_SUCCESSFUL)
        return *state.injectedChangeResult;
    if (!mode)
    {
        if (!(flags & CDS_TEST))
            state.currentMode.reset();
        return DISP_CHANGE_SUCCESSFUL;
    }
    DisplayMode desktop;
    std::vector<DisplayMode> modes = ListModes(&desktop);
    for (const DisplayMode& entry : modes)
    {
        // With frequency 0 the first entry of that size and depth wins: if 60 Hz is listed before
        // 75 Hz, the 60 Hz entry is taken and its real frequency is what gets recorded.
        if (entry.width == mode->width && entry.height == mode->height && entry.bitsPerPixel == mode->bitsPerPixel &&
            (mode->frequency == 0 || entry.frequency == mode->frequency))
        {
            if (!(flags & CDS_TEST))
                state.currentMode = entry;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}

void SetTestDisplayModes(const std::vector<DisplayMode>& modes, const DisplayMode& desktop)
{
    Detail::State& state = Detail::GetState();
    state.injectedModes = modes;
    state.injectedDesktop = desktop;
    // The recorded mode may not exist in the new list, so it is dropped; the change log is kept.
    state.currentMode.reset();
}

void SetTestDisplayChangeResult(int32_t result) { Detail::GetState().injectedChangeResult = result; }

void ClearTestDisplayChangeResult() { Detail::GetState().injectedChangeResult.reset(); }

void ResetDisplayModes()
{
    Detail::State& state = Detail::GetState();
    state.injectedModes.reset();
    state.injectedDesktop = DisplayMode{};
    state.injectedChangeResult.reset();
    state.currentMode.reset();
    state.changeLog.clear();
}

const std::vector<DisplayMode>& GetDisplayChangeLog() { return Detail::GetState().changeLog; }

} // namespace Platform
