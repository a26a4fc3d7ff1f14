// The configuration file with the player profiles (the input forms: fuzz/support/ConfigFuzz.h).
// A configuration that loads is saved, loaded again and compared.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/ConfigFuzz.h"

namespace {

// The game's identity ("HOTL") and version.
constexpr int32_t kFileId = 0x4C544F48;
constexpr int32_t kVersion = 0x12000;

// A configuration tied to a profile list of its own, so that two of them can be compared without
// sharing state.
struct CConfiguration
{
    CConfiguration() : config(kFileId, kVersion), profiles(nullptr) { config.SetProfiles(&profiles); }
    // Members are destroyed in reverse order, the profiles before the configuration, so the
    // configuration must let go of the list first or it would still point to a destroyed one.
    ~CConfiguration() { config.SetProfiles(nullptr); }

    Engine::CStdGameConfigFile config;
    Engine::CStdGamePlayerProfiles profiles;
};

// NaN is unequal to itself, so two NaNs are accepted explicitly as the same.
bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A NaN volume fails the range check too, since both of its comparisons are false.
void CheckReload(CConfiguration& loaded)
{
    // Whatever the file held, the volumes are factors from 0 to 1.
    for (float volume : {loaded.config.GetVolume1(), loaded.config.GetVolume2()})
        FUZZ_CHECK(volume >= 0.0f && volume <= 1.0f);
    Engine::CMemoryFile image;
    FUZZ_CHECK(loaded.config.SaveToMemory(image));
    // A fresh object, so whatever matches below came from the saved image.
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
    // Only whether a current profile exists is compared here, not which one it is.
    FUZZ_CHECK((loaded.profiles.GetCurrentProfile() == nullptr) == (again.profiles.GetCurrentProfile() == nullptr));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the folder is made once per process and not for each input.
    static Fuzz::CScratchFile scratch("Orvanta.cfg");
    Fuzz::QuietLog();
    if (size == 0)
        return 0;

    CConfiguration configuration;
    if (Fuzz::LoadConfigInput(configuration.config, scratch, data, size))
        CheckReload(configuration);
    return 0;
}
