// The locale file as the application loads it: through the file manager, then the active
// locale chosen as at start-up, narrowed to it, and every text and font looked up.
#include <cstdint>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/text/Utf8.h"
#include "fuzz/DataFolder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Locale.xml");
    Fuzz::QuietLog();
    Fuzz::CMountedInput mounted(scratch, data, size);

    Engine::CLocaleManager locales;
    try {
        locales.Load(scratch.GetName());
        locales.ChooseActiveLocale(Engine::CString());
    } catch (const Engine::CException&) {
        return 0;
    }

    const Engine::CLocaleManager::CLocale* active = locales.GetActiveLocale();
    FUZZ_CHECK(active != nullptr);
    locales.KeepActiveLocaleOnly();
    FUZZ_CHECK(locales.GetLocaleCount() == 1 && locales.GetLocale(0) == active);
    for (const auto& [key, entry] : active->GetStrings()) {
        FUZZ_CHECK(locales.HasString(key.c_str()));
        const Engine::CString text = locales.FindString(key.c_str());
        FUZZ_CHECK(text == entry.text);
        FUZZ_CHECK(locales.FindStringText(key.c_str()) == Engine::UTF8ToWide(text));
    }
    for (const auto& [id, font] : active->GetFonts())
        FUZZ_CHECK(&locales.FindFont(id.c_str()) == &font);
    return 0;
}
