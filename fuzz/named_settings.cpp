// The game's named constants ("xml/global.xml") as the screen manager loads them: through
// the file manager into the standard settings. Every root attribute must then be found under
// its name with the kind its text asks for.
#include <cstdint>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/io/XML.h"
#include "fuzz/DataFolder.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The kind a value text asks for, tested in the loader's order.
bool HasExpectedKind(const Engine::CSettingValue* value, const char* text)
{
    if (std::strchr(text, '.'))
        return Engine::DynamicCast<Engine::CFloatSetting>(value) != nullptr;
    if (std::strchr(text, ','))
        return Engine::DynamicCast<Engine::CRGBASetting>(value) != nullptr;
    if (std::strstr(text, "0x"))
        return Engine::DynamicCast<Engine::CColorSetting>(value) != nullptr;
    return Engine::DynamicCast<Engine::CIntSetting>(value) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("global.xml");
    Fuzz::QuietLog();
    Fuzz::CMountedInput mounted(scratch, data, size);

    Engine::CStdApplicationSettings settings;
    bool loaded = true;
    try {
        settings.LoadFromXML(scratch.GetName());
    } catch (const Engine::CException&) {
        loaded = false;
    }
    if (!loaded)
        return 0;

    std::vector<uint8_t> bytes(data, data + size);
    Engine::CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CXMLFile document;
    FUZZ_CHECK(document.Parse(stream) && document.GetRoot());
    const CXMLAttrList& attributes = document.GetRoot()->GetAttributes();
    FUZZ_CHECK(settings.GetValues().GetCount() == attributes.GetCount());
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const Engine::CSettingValue* value = settings.GetSetting(attributes[i].GetName());
        FUZZ_CHECK(HasExpectedKind(value, attributes[i].GetValue().c_str()));
    }
    return 0;
}
