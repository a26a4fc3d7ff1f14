#pragma once
// What the game's controls and dialogs ask of the game around them: the named values of
// "xml/global.xml" (text colours), the effects of the common sound part ("focus", "click") and
// the switch of the display mode. The game shell's part manager holds all three; the game
// installs a host over it when it starts, and the controls reach it through this one pointer,
// so that the controls' library does not depend on the shell's.
//
// Until a host is installed, every request is refused with a log line and the control goes on
// without it: a text colour stays white, no effect plays, the display mode stays as it is.
// With a host, a missing named value throws the settings' own error ("Can't find setting
// named '%s'"), as every lookup of the game's named values does.
//
// Main thread only.
#include <cstdint>

#include "engine/core/io/NamedSettings.h"

namespace HotelUi {

class IHotelControlsHost
{
public:
    virtual ~IHotelControlsHost() = default;
    // The game's named values.
    virtual const Engine::IApplicationSettingsProvider& GetSettings() const = 0;
    // Plays an effect of the common sound part by its id in "xml/sound.xml".
    virtual void PlaySound(const char* id) = 0;
    // Switches between full screen and a window and sets the system cursor from the cursor
    // option, keeping what the screens show; true when the switch was made.
    virtual bool ApplyVideoMode(bool fullscreen, bool cursorOption) = 0;
};

// The host stays the caller's; null uninstalls.
void SetControlsHost(IHotelControlsHost* host);
IHotelControlsHost* GetControlsHost();

// A packed colour (red in the low byte) or an int of the named values, read as 32 bits. Without
// a host: white, and a log line. A value of another kind throws "Named value '%s' is not an
// int or a colour".
uint32_t ReadPackedSetting(const char* name);
// Plays the effect through the host; without one, a log line.
void PlayControlSound(const char* id);

} // namespace HotelUi
