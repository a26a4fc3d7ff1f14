#pragma once
// Display modes and mode changes. In SDL mode the list comes from SDL's primary
// display; tests may inject a list, a desktop mode and failing mode changes in
// either mode.
#include <cstdint>
#include <vector>

namespace Platform {

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t frequency = 0; // Hz, 0 = unknown
};

// Mode number for the mode in use.
constexpr uint32_t ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
// Fills the mode of that number; false past the end of the list (or when the
// current mode is asked for and none is known).
bool EnumDisplaySettingsA(uint32_t modeNumber, DisplayMode* mode);

constexpr uint32_t CDS_FULLSCREEN = 0x00000004u;
constexpr uint32_t CDS_TEST = 0x00000002u;
constexpr int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISP_CHANGE_FAILED = -1;
constexpr int32_t DISP_CHANGE_BADMODE = -2;

// Switches the display to a listed mode (width, height, bits, and frequency when
// not 0 must match an entry); null restores the desktop mode. CDS_TEST only checks.
int32_t ChangeDisplaySettingsA(const DisplayMode* mode, uint32_t flags);

// Test injection. The injected list and desktop mode replace SDL's; the
// injected result (when set) is what every following mode change answers.
void SetTestDisplayModes(const std::vector<DisplayMode>& modes, const DisplayMode& desktop);
void SetTestDisplayChangeResult(int32_t result);
void ClearTestDisplayChangeResult();
// Forgets the injected list, result and the current mode.
void ResetDisplayModes();
// The mode changes asked for, in order (a null request is recorded as zeros).
const std::vector<DisplayMode>& GetDisplayChangeLog();

} // namespace Platform
