// The game's configuration record ("HOTL", the options, the generator state and the player
// profiles with their looks and saved games). The first byte chooses the input's form: even,
// the rest is a whole file, loaded from disk as the application does; odd, the rest is a body
// that this target checksums and scrambles itself, so that the record's reading behind the
// checksum is reached. A record that loads is saved, loaded again and compared field by field.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/shell/HotelConfig.h"

namespace {

struct CFactory : Engine::IPlayerProfileFactory
{
    Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
};

struct CRecord
{
    CRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~CRecord() { config.SetProfiles(nullptr); }

    CFactory factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;

    const CHotelProfile& Profile(int index) const { return *static_cast<const CHotelProfile*>(profiles.GetProfile(index)); }
};

void CheckReload(CRecord& loaded)
{
    Engine::CMemoryFile image;
    FUZZ_CHECK(loaded.config.SaveToMemory(image));
    CRecord again;
    FUZZ_CHECK(again.config.LoadFromMemory(image));
    FUZZ_CHECK(loaded.config.GetFullscreen() == again.config.GetFullscreen());
    FUZZ_CHECK(loaded.config.GetCustomCursor() == again.config.GetCustomCursor());
    FUZZ_CHECK(loaded.config.GetHighColour() == again.config.GetHighColour());
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(loaded.config.GetGeneratorState()[i] == again.config.GetGeneratorState()[i]);
    FUZZ_CHECK(loaded.profiles.GetCount() == again.profiles.GetCount());
    for (int i = 0; i < loaded.profiles.GetCount(); ++i) {
        const CHotelProfile& a = loaded.Profile(i);
        const CHotelProfile& b = again.Profile(i);
        FUZZ_CHECK(a.GetName() == b.GetName());
        FUZZ_CHECK(a.GetFirstLook() == b.GetFirstLook());
        FUZZ_CHECK(a.GetSecondLook() == b.GetSecondLook());
        CHotelProfile& ma = const_cast<CHotelProfile&>(a);
        CHotelProfile& mb = const_cast<CHotelProfile&>(b);
        FUZZ_CHECK(ma.GetSavedGame().GetSize() == mb.GetSavedGame().GetSize());
        for (int32_t byte = 0; byte < ma.GetSavedGame().GetSize(); ++byte)
            FUZZ_CHECK(ma.GetSavedGame().GetData()[byte] == mb.GetSavedGame().GetData()[byte]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Orvanta.cfg");
    Fuzz::QuietLog();
    if (size == 0)
        return 0;

    CRecord record;
    bool loaded;
    if (data[0] % 2 == 0) {
        loaded = record.config.Load(scratch.Write(data + 1, size - 1));
        std::remove(Engine::CConfigFile::GetBadFileName(scratch.GetPath()).c_str());
    } else {
        std::vector<uint8_t> image(data + 1, data + size);
        const int32_t bodySize = static_cast<int32_t>(image.size());
        const uint32_t checksum = Engine::CConfigFile::Checksum(image.data(), bodySize);
        Engine::CConfigFile::Scramble(image.data(), bodySize);
        for (int i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
        Engine::CMemoryFile stream(image.data(), static_cast<int32_t>(image.size()));
        loaded = record.config.LoadFromMemory(stream);
    }
    if (loaded)
        CheckReload(record);
    return 0;
}
