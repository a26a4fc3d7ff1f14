// The game's configuration record ("HOTL", the options, the generator state and the player
// profiles with their looks and saved games; the input forms: fuzz/support/ConfigFuzz.h). A
// record that loads is saved, loaded again and compared field by field.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/support/HotelConfigRecord.h"
#include "fuzz/support/ConfigFuzz.h"
#include "game/shell/HotelConfig.h"

namespace {

using CRecord = Fuzz::SHotelConfigRecord;

// Saves the loaded record to memory, reads that image into a fresh record and compares the two
// through their getters, so a value lost or changed on the way fails a check.
void CheckReload(CRecord& loaded)
{
    Engine::CMemoryFile image;
    FUZZ_CHECK(loaded.config.SaveToMemory(image));
    CRecord again;
    // Whatever the loader accepted once must be accepted again after a save.
    FUZZ_CHECK(again.config.LoadFromMemory(image));
    FUZZ_CHECK(loaded.config.GetFullscreen() == again.config.GetFullscreen());
    FUZZ_CHECK(loaded.config.GetCustomCursor() == again.config.GetCustomCursor());
    FUZZ_CHECK(loaded.config.GetHighColour() == again.config.GetHighColour());
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(loaded.config.GetGeneratorState()[i] == again.config.GetGeneratorState()[i]);
    // Compared before the loop, which uses the first record's count to index both.
    FUZZ_CHECK(loaded.profiles.GetCount() == again.profiles.GetCount());
    for (int i = 0; i < loaded.profiles.GetCount(); ++i) {
        const CHotelProfile& a = loaded.Profile(i);
        const CHotelProfile& b = again.Profile(i);
        FUZZ_CHECK(a.GetName() == b.GetName());
        FUZZ_CHECK(a.GetFirstLook() == b.GetFirstLook());
        FUZZ_CHECK(a.GetSecondLook() == b.GetSecondLook());
        // The casts drop const for the GetSavedGame calls below, which only read sizes and bytes.
        CHotelProfile& ma = const_cast<CHotelProfile&>(a);
        CHotelProfile& mb = const_cast<CHotelProfile&>(b);
        // Equal sizes come first, since one size bounds the indexing of both buffers; at size 0 no
        // byte is compared.
        FUZZ_CHECK(ma.GetSavedGame().GetSize() == mb.GetSavedGame().GetSize());
        for (int32_t byte = 0; byte < ma.GetSavedGame().GetSize(); ++byte)
            FUZZ_CHECK(ma.GetSavedGame().GetData()[byte] == mb.GetSavedGame().GetData()[byte]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so one scratch file object serves every input of the process.
    static Fuzz::CScratchFile scratch("Orvanta.cfg");
    Fuzz::QuietLog();
    if (size == 0)
        return 0;

    CRecord record;
    // An input that does not load is no failure; it just skips the reload check.
    if (Fuzz::LoadConfigInput(record.config, scratch, data, size))
        CheckReload(record);
    return 0;
}
