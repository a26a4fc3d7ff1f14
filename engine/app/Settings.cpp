/*
 * Turns the settings file into the fields of a CSettingsRecord that already holds the defaults.
 * ReadSettingsFile opens the file and passes it to ReadSettingsXml, which parses it, reads the
 * root's attributes and the graphics element, and last hands the root to the host. A flag or
 * graphics number that is missing or unreadable leaves its field alone, with a log line when the
 * key is there. ReadStdSettingsRoot takes the debug and locale attributes from a root element and
 * can fall back on the system's language.
 */
#include "engine/app/Settings.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/XML.h"
#include "engine/core/text/TextScan.h"
#include "platform/base/SystemInfo.h"

namespace Engine {

namespace {

bool IsDigit(char c)
{
    // A plain range test, independent of the C locale and, unlike isdigit, defined for negative
    // char values.
    return c >= '0' && c <= '9';
}

// The keys of the graphics element; any other is a typing error the user should hear of.
constexpr const char* kGraphicsKeys[] = {"driver", "fullscreen_topmost", "fullscreen", "vsynch", "bpp32",
                                         "d3d_default_pool", "min_fps", "max_fps", "window_width", "window_height"};

// SetFlagFromOnOff, and a log line when the key is there with another word (which the reading
// drops: only "On" and "Off" count).
void ReadOnOffLogged(const char* name, const CXMLNode& element, int32_t& field)
{
    // The field is settled here; the rest only decides about the log line. A missing key is
    // silent, while a value such as "1" or "yes" is logged.
    SetFlagFromOnOff(name, element, field);
    const int at = element.GetAttributes().Find(name);
    if (at < 0)
        return;
    const CString& value = element.GetAttributes()[at].GetValue();
    if (::strcasecmp(value.c_str(), "On") != 0 && ::strcasecmp(value.c_str(), "Off") != 0)
        CLog::Get().WriteLine("Settings.xml : %s '%s' is neither On nor Off, the default is kept", name, value.c_str());
}

// Only reports. A key newly read in ReadSettingsXml must also go into kGraphicsKeys, or it is
// logged as ignored although it is used.
void LogUnknownGraphicsKeys(const CXMLNode& graphics)
{
    const CXMLAttrList& attributes = graphics.GetAttributes();
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const CString& name = attributes[i].GetName();
        bool known = false;
        for (const char* key : kGraphicsKeys)
            known = known || name == key;
        if (!known)
            CLog::Get().WriteLine("Settings.xml : graphics key '%s' is unknown and ignored", name.c_str());
    }
}

} // namespace

void SetFlagFromOnOff(const char* name, const CXMLNode& element, int32_t& field)
{
    const CString value = element.GetAttributes().GetValue(name);
    // Letter case does not matter. A value that is neither word leaves the field as it was, which
    // is how a default survives.
    if (::strcasecmp(value.c_str(), "On") == 0)
        field = 1;
    else if (::strcasecmp(value.c_str(), "Off") == 0)
        field = 0;
}

// Reads a sign, digits and a fraction by hand, so the decimal point is '.' in every locale. On
// success position stands behind the last character used; on false both position and result are
// unchanged. Exponents are not read: "1e3" gives 1 and stops at the 'e'.
bool ParseDouble(int& position, const CString& text, double& result)
{
    const int length = text.GetLength();
    if (position < 0 || position >= length)
        return false;
    const char* chars = text.c_str();
    const int start = position;
    double sign = 1.0;
    if (chars[position] == '-') {
        sign = -1.0;
        ++position;
    }
    double value = 0.0;
    bool integerDigits = false;
    while (position < length && IsDigit(chars[position])) {
        value = value * 10.0 + (chars[position] - '0');
        integerDigits = true;
        ++position;
    }
    if (position < length && chars[position] == '.') {
        // A dot needs a digit on at least one side: "5." gives 5 and ".5" a half, but "." and "-."
        // are refused and position goes back to the start.
        if (!integerDigits && !(position + 1 < length && IsDigit(chars[position + 1]))) {
            position = start;
            return false;
        }
        ++position;
        // The weight of each fraction digit is kept in single precision, step by step.
        float weight = 1.0f;
        while (position < length && IsDigit(chars[position])) {
            // For "1.25" the weight runs 0.1, 0.01 and the value 1, 1.2, 1.25, apart from
            // single-precision rounding: ".5" comes out as about 0.5000000075. Keeping the weight
            // as a double would change such results.
            weight = static_cast<float>(weight * 0.1);
            value += (chars[position] - '0') * static_cast<double>(weight);
            ++position;
        }
    }
    result = sign * value;
    return true;
}

void ReadSettingsXml(std::FILE* file, ISettingsHost& host, CSettingsRecord& record)
{
    CXMLFile document;
    bool parsed;
    {
        // The block ends the stream's life before the file is closed below. This method takes over
        // the file and closes it whether or not parsing worked, so the caller must not.
        CStdioFile stream(file);
        parsed = document.Parse(stream);
    }
    std::fclose(file);
    const CXMLNode* root = document.GetRoot();
    if (!parsed || !root) {
        CLog::Get().WriteLine(parsed ? "Settings.xml : the file is empty, the defaults are used"
                                     : "Settings.xml : the file is not well-formed XML, nothing of it is used");
        return;
    }

    const CXMLAttrList& rootAttributes = root->GetAttributes();
    int position = 0;
    // An empty text makes ParseDouble return false, and timerMultiplier keeps its value.
    ParseDouble(position, rootAttributes.GetValue("timer_multiplier"), record.timerMultiplier);
    ReadOnOffLogged("scenecodegen", *root, record.sceneCodeGen);

    if (const CXMLNode* graphics = root->FindNextChild("graphics")) {
        const CXMLAttrList& attributes = graphics->GetAttributes();
        const CString driver = attributes.GetValue("driver");
        // -1 stands for no particular driver. It replaces the earlier value as soon as there is a
        // graphics element, even one without a driver key.
        record.driver = -1;
        for (int i = 0; i < host.GetGraphicsDriverCount(); ++i) {
            if (::strcasecmp(host.GetGraphicsDriverShortName(i), driver.c_str()) == 0) {
                record.driver = i;
                break;
            }
        }
        // An empty driver name is no error and is not logged.
        if (record.driver < 0 && !driver.IsEmpty())
            CLog::Get().WriteLine("Settings.xml : graphics driver '%s' is unknown, every driver is tried", driver.c_str());
        ReadOnOffLogged("fullscreen_topmost", *graphics, record.fullscreenTopmost);
        ReadOnOffLogged("fullscreen", *graphics, record.fullscreen);
        ReadOnOffLogged("vsynch", *graphics, record.vsynch);
        ReadOnOffLogged("bpp32", *graphics, record.bpp32);
        ReadOnOffLogged("d3d_default_pool", *graphics, record.d3dDefaultPool);
        LogUnknownGraphicsKeys(*graphics);
        // Pairs each key with its field, so one loop gives all four numbers the same checks and
        // messages.
        const struct
        {
            const char* name;
            int32_t* field;
        } numbers[] = {
            {"min_fps", &record.minFps},
            {"max_fps", &record.maxFps},
            {"window_width", &record.windowWidth},
            {"window_height", &record.windowHeight},
        };
        for (const auto& number : numbers) {
            int at = 0;
            int value = 0;
            const CString text = attributes.GetValue(number.name);
            // The number goes into a local first, and only the result Ok carries it into the
            // record.
            const EScanResult result = ParseIntChecked(at, text, value);
            if (result == EScanResult::Ok)
                *number.field = value;
            else if (result == EScanResult::OutOfRange)
                CLog::Get().WriteLine("Settings.xml : %s '%s' is out of range, the default is kept", number.name,
                                      text.c_str());
            else if (attributes.Find(number.name) >= 0)
                CLog::Get().WriteLine("Settings.xml : %s '%s' is not a number, the default is kept", number.name,
                                      text.c_str());
        }
    }

    // Called also when there is no graphics element, but not when parsing failed. The record is
    // filled by now, so the host can build on it.
    host.ReadSettingsRoot(record, *root);
}

bool ReadSettingsFile(const char* path, ISettingsHost& host, CSettingsRecord& record)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        if (errno == ENOENT)
            CLog::Get().WriteLine("Settings.xml : '%s' is not there, the defaults are used", path);
        else
            CLog::Get().WriteLine("Settings.xml : '%s' cannot be read (%s), the defaults are used", path,
                                  std::strerror(errno));
        return false;
    }
    ReadSettingsXml(file, host, record);
    // True means that the file could be opened, even if it then proved empty or malformed and
    // nothing of it was used.
    return true;
}

void ReadStdSettingsRoot(const CXMLNode& root, bool& debugMode, CString& activeLocale)
{
    const CXMLAttrList& attributes = root.GetAttributes();
    const int debug = attributes.Find("debug_mode");
    // debugMode changes only when the attribute is there, so the caller's value is the default.
    if (debug >= 0)
        debugMode = attributes[debug].GetBoolValue();
    const int locale = attributes.Find("active_locale");
    if (locale >= 0)
        activeLocale = attributes[locale].GetValue();
    // The system's language only fills a gap: a locale from the file, or one the caller had
    // already set, wins over it.
    if (::strcasecmp(attributes.GetValue("use_system_locale").c_str(), "On") == 0 && activeLocale.IsEmpty())
        activeLocale = GetSystemLanguageCode();
}

CString LanguageCodeFor(const char* language)
{
    static const struct
    {
        const char* language;
        const char* code;
    } kCodes[] = {
        {"de", "DE"}, {"es", "ES"}, {"fr", "FR"}, {"it", "IT"}, {"ja", "JP"},
        {"nl", "NL"}, {"pl", "PL"}, {"pt", "PT"}, {"ru", "RU"}, {"sv", "SV"},
    };
    for (const auto& entry : kCodes) {
        // The whole text must match apart from letter case, so "DE" is found but "de_DE" is not. A
        // null language matches nothing and, like any language outside the table, ends at "EN".
        if (language && ::strcasecmp(language, entry.language) == 0)
            return CString(entry.code);
    }
    return CString("EN");
}

CString GetSystemLanguageCode()
{
    return LanguageCodeFor(Platform::GetSystemLanguage().c_str());
}

} // namespace Engine
