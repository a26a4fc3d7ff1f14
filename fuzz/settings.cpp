// The settings file "Settings.xml" as the application reads it at start-up: from a file on
// disk into the settings record, with the engine application's reading of the root. What
// the record then holds must be "unset" or a value the file could give.
#include <cmath>
#include <cstdint>

#include "engine/app/Settings.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/XML.h"
#include "fuzz/FuzzSupport.h"

namespace {

class CFuzzHost : public Engine::ISettingsHost
{
public:
    int GetGraphicsDriverCount() const override { return 3; }
    const char* GetGraphicsDriverShortName(int index) const override
    {
        static const char* const kNames[3] = {"D3D8", "OpenGL", "SFTW"};
        return kNames[index];
    }
    void ReadSettingsRoot(Engine::CSettingsRecord& /*record*/, const CXMLNode& root) override
    {
        Engine::ReadStdSettingsRoot(root, debugMode, activeLocale);
    }

    bool debugMode = false;
    Engine::CString activeLocale;
};

bool IsFlag(int32_t field)
{
    return field == -1 || field == 0 || field == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Settings.xml");
    Fuzz::QuietLog();
    CFuzzHost host;
    Engine::CSettingsRecord record;
    try {
        FUZZ_CHECK(Engine::ReadSettingsFile(scratch.Write(data, size), host, record));
    } catch (const Engine::CException&) {
        // A debug_mode word outside the eight ends the start-up.
        return 0;
    }
    FUZZ_CHECK(record.driver >= -1 && record.driver < host.GetGraphicsDriverCount());
    for (int32_t flag : {record.fullscreen, record.bpp32, record.vsynch, record.fullscreenTopmost,
                         record.d3dDefaultPool, record.sceneCodeGen})
        FUZZ_CHECK(IsFlag(flag));
    FUZZ_CHECK(!std::isnan(record.timerMultiplier));
    return 0;
}
