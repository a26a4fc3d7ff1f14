// The configuration file with the player profiles. The first byte chooses the input's form:
// even, the rest is a whole file, loaded from disk as the application does; odd, the rest is
// a body that this target checksums and scrambles itself, so that the reading behind the
// checksum is reached. A configuration that loads is saved, loaded again and compared.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The game's identity ("HOTL") and version.
constexpr int32_t kFileId = 0x4C544F48;
constexpr int32_t kVersion = 0x12000;

struct CConfiguration
{
    CConfiguration() : config(kFileId, kVersion), profiles(nullptr) { config.SetProfiles(&profiles); }
    ~CConfiguration() { config.SetProfiles(nullptr); }

    Engine::CStdGameConfigFile config;
    Engine::CStdGamePlayerProfiles profiles;
};

bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void CheckReload(CConfiguration& loaded)
{
    // Whatever the file held, the volumes are factors from 0 to 1.
    for (float volume : {loaded.config.GetVolume1(), loaded.config.GetVolume2()})
        FUZZ_CHECK(volume >= 0.0f && volume <= 1.0f);
    Engine::CMemoryFile image;
    FUZZ_CHECK(loaded.config.SaveToMemory(image));
    CConfiguration again;
    FUZZ_CHECK(again.config.LoadFromMemory(image));
    const Engine::CStdGameConfigFile& a = loaded.config;
    const Engine::CStdGameConfigFile& b = again.config;
    FUZZ_CHECK(a.GetFullscreen() == b.GetFullscreen());
    FUZZ_CHECK(a.GetSecondOption() == b.GetSecondOption());
    FUZZ_CHECK(a.Get32Bit() == b.Get32Bit());
    FUZZ_CHECK(SameFloat(a.GetVolume1(), b.GetVolume1()));
    FUZZ_CHECK(SameFloat(a.GetVolume2(), b.GetVolume2()));
    FUZZ_CHECK(loaded.profiles.GetCount() == again.profiles.GetCount());
    for (int i = 0; i < loaded.profiles.GetCount(); ++i)
        FUZZ_CHECK(loaded.profiles.GetProfile(i)->GetName() == again.profiles.GetProfile(i)->GetName());
    FUZZ_CHECK((loaded.profiles.GetCurrentProfile() == nullptr) == (again.profiles.GetCurrentProfile() == nullptr));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Orvanta.cfg");
    Fuzz::QuietLog();
    if (size == 0)
        return 0;

    CConfiguration configuration;
    bool loaded;
    if (data[0] % 2 == 0) {
        loaded = configuration.config.Load(scratch.Write(data + 1, size - 1));
        // A refused file is kept aside under a ".bad" name; a file this process can read is
        // never reported unreadable.
        const Engine::CConfigFile& config = configuration.config;
        FUZZ_CHECK(config.GetLoadResult() != Engine::CConfigFile::ELoadResult::Unreadable);
        FUZZ_CHECK((config.GetLoadResult() == Engine::CConfigFile::ELoadResult::Refused) ==
                   !config.GetKeptAsideName().IsEmpty());
        if (!config.GetKeptAsideName().IsEmpty())
            std::remove(config.GetKeptAsideName().c_str());
    } else {
        std::vector<uint8_t> image(data + 1, data + size);
        const int32_t bodySize = static_cast<int32_t>(image.size());
        const uint32_t checksum = Engine::CConfigFile::Checksum(image.data(), bodySize);
        Engine::CConfigFile::Scramble(image.data(), bodySize);
        for (int i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
        Engine::CMemoryFile stream(image.data(), static_cast<int32_t>(image.size()));
        loaded = configuration.config.LoadFromMemory(stream);
    }
    if (loaded)
        CheckReload(configuration);
    return 0;
}
