#pragma once
// The settings file "Settings.xml": optional developer and user overrides beside the
// executable, read once at start-up into a record of unset values. Nothing is written back.
//
// Keys of the root element (any name): timer_multiplier, scenecodegen, and the three that
// the application reads itself (debug_mode, active_locale, use_system_locale). Keys of the
// first child element named "graphics": driver, fullscreen_topmost, fullscreen, vsynch,
// bpp32, d3d_default_pool, min_fps, max_fps, window_width, window_height.
//
// Element and attribute names compare exactly; the values ("On", "Off", driver names and
// the boolean words of debug_mode) compare without regard to the case of ASCII letters.
#include <cstdint>
#include <cstdio>

#include "engine/core/text/String.h"

class CXMLNode;

namespace Engine {

// Every field starts as "the file gave nothing".
struct CSettingsRecord
{
    int32_t fullscreen = -1;
    int32_t bpp32 = -1;
    int32_t minFps = -1;
    int32_t maxFps = -1;
    // Index into the application's graphics driver list, -1 for none.
    int32_t driver = -1;
    double timerMultiplier = 1.0;
    int32_t vsynch = -1;
    int32_t windowWidth = -1;
    int32_t windowHeight = -1;
    int32_t fullscreenTopmost = -1;
    int32_t d3dDefaultPool = -1;
    int32_t sceneCodeGen = -1;
};

// What the reader needs of the application.
class ISettingsHost
{
public:
    // The graphics driver list's short names, in list order.
    virtual int GetGraphicsDriverCount() const = 0;
    virtual const char* GetGraphicsDriverShortName(int index) const = 0;
    // Reads the root attributes that do not go into the record (called last, only for a
    // document with a root element).
    virtual void ReadSettingsRoot(CSettingsRecord& record, const CXMLNode& root) = 0;

protected:
    ~ISettingsHost() = default;
};

// Reads an open settings file into the record and calls the host's ReadSettingsRoot; closes
// the file. A file that is not well-formed (one cut short included) or has no root element
// changes nothing. Every value the reading drops gets a log line and the default stands: a
// flag that is neither "On" nor "Off", a number that is no number or beyond the 32-bit range,
// a driver name that names no driver, a key of the graphics element that the reading does not
// know; so does a file that gives nothing. The application checks the meaning of the values
// it applies.
void ReadSettingsXml(std::FILE* file, ISettingsHost& host, CSettingsRecord& record);
// Opens the file for reading in text mode and reads it; false (nothing changed, one log line
// saying whether it is missing or unreadable) when it cannot be opened.
bool ReadSettingsFile(const char* path, ISettingsHost& host, CSettingsRecord& record);

// The engine application's reading of the root: debug_mode through the XML attribute's
// strict boolean reading (a word outside the eight throws "CXMLAttr : GetBoolValue() :
// FAILED : Can't parse '%s' as bool value"), active_locale when present (also empty), then
// use_system_locale "On" when the code is still empty: the system language's code.
void ReadStdSettingsRoot(const CXMLNode& root, bool& debugMode, CString& activeLocale);

// "On" stores 1, "Off" stores 0 (any case); anything else, an absent attribute included,
// leaves the field.
void SetFlagFromOnOff(const char* name, const CXMLNode& element, int32_t& field);

// An optional "-", integer digits, an optional "." and fraction digits. At or past the end
// of the text, and for a "." with no digit before or after it: false, result unchanged. A
// text without digits and without "." ("abc", "-") reads 0.0.
bool ParseDouble(int& position, const CString& text, double& result);

// Two-letter code of the system's language: "DE", "ES", "FR", "IT", "JP", "NL", "PL", "PT",
// "RU", "SV", any other language "EN".
CString GetSystemLanguageCode();
// The same mapping from a language name of the locale environment ("de", "ja", ...).
CString LanguageCodeFor(const char* language);

} // namespace Engine
