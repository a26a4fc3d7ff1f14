// Fuzz target of the whole configuration record: the bytes are a configuration file as the game
// writes it ("Orvanta.cfg": scrambled body and checksum), read by the game's record with its
// profile list, as the application loads it at start. The custom mutator
// (fuzz/support/ConfigRecordMutator.h) opens the body, mutates it knowing the record's layout and
// seals it again, so that the reading gets past the checksum to the profiles and their saved
// games. A record that loads must hold looks the game can draw and must come back the same when
// it is saved and loaded again; then each profile's saved game (the first four) is read by the
// game screen's own reader (CHotelGamePart::ReadSavedGame) into the small level of
// fuzz/support/SavedGameLevel.h, loaded once for the process and put back after each read: a
// refused saved game must fail with an Engine::CException, and one that reads must leave a level
// whose start of play runs.
//
// Seeds: fuzz/corpus/config_record/, written by the level's tests
// (tests/game/level/SavedGameSeedsTest.cpp) with the game's own record writer.
#include <cstdint>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Profile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/HotelConfigRecord.h"
#include "fuzz/support/ConfigRecordMutator.h"
#include "fuzz/support/SmallLevelGame.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/ShellConstants.h"

namespace {

using CRecord = Fuzz::SHotelConfigRecord;

// The saved games read per input: enough for the mutator's doubled profiles, few enough to keep
// the rate up.
constexpr int kSavedGamesRead = 4;

Fuzz::SSmallLevelGame& Game()
{
    static Fuzz::SSmallLevelGame game("orv-fuzz-config-record-data-XXXXXX", "orv-fuzz-config-record-XXXXXX");
    return game;
}

void CheckRecord(CRecord& loaded)
{
    for (int i = 0; i < loaded.profiles.GetCount(); ++i) {
        const CHotelProfile& profile = loaded.Profile(i);
        for (const int32_t look : {profile.GetFirstLook(), profile.GetSecondLook()})
            FUZZ_CHECK(look == HotelShell::kLookUnset || (look >= 0 && look < HotelShell::kLookCount));
        for (const int32_t look : {profile.GetFirstLookOrDefault(), profile.GetSecondLookOrDefault()})
            FUZZ_CHECK(look >= 0 && look < HotelShell::kLookCount);
    }
    Engine::CMemoryFile image;
    FUZZ_CHECK(loaded.config.SaveToMemory(image));
    CRecord again;
    FUZZ_CHECK(again.config.LoadFromMemory(image));
    FUZZ_CHECK(loaded.profiles.GetCount() == again.profiles.GetCount());
    const int current = loaded.profiles.GetCurrentProfile()
                            ? loaded.profiles.GetProfileIndexSafe(loaded.profiles.GetCurrentProfile())
                            : -1;
    const int currentAgain = again.profiles.GetCurrentProfile()
                                 ? again.profiles.GetProfileIndexSafe(again.profiles.GetCurrentProfile())
                                 : -1;
    FUZZ_CHECK(current == currentAgain);
    for (int i = 0; i < loaded.profiles.GetCount(); ++i) {
        CHotelProfile& a = loaded.Profile(i);
        CHotelProfile& b = again.Profile(i);
        FUZZ_CHECK(a.GetName() == b.GetName());
        FUZZ_CHECK(a.GetFirstLook() == b.GetFirstLook() && a.GetSecondLook() == b.GetSecondLook());
        const std::vector<uint8_t> savedA(a.GetSavedGame().GetData(),
                                          a.GetSavedGame().GetData() + a.GetSavedGame().GetSize());
        const std::vector<uint8_t> savedB(b.GetSavedGame().GetData(),
                                          b.GetSavedGame().GetData() + b.GetSavedGame().GetSize());
        FUZZ_CHECK(savedA == savedB);
    }
}

// The profile's saved game read as the game screen reads it when the player continues.
void ReadSavedGame(Fuzz::SSmallLevelGame& game, CHotelProfile& profile)
{
    CHotelLevel& level = *game.level;
    try {
        int32_t version = 0;
        bool touched = false;
        if (CHotelGamePart::ReadSavedGame(level, profile.GetSavedGame(), version, touched)) {
            FUZZ_CHECK(!level.Intro().IsPending());
            const auto selected = level.Units().GetSelectedUnit();
            FUZZ_CHECK(selected && level.Units().FindUnit(selected->id).Get() == selected.Get());
            level.SyncRoomSprites();
            level.RefreshStartState();
            level.Units().PlaceUnitAtStart();
        } else {
            FUZZ_CHECK(!touched && version != 0x10009);
        }
    } catch (const Engine::CException&) {
        // Refused: the game screen keeps the bytes aside and starts a new game.
    }
    game.Reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return Fuzz::MutateConfigRecord(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SSmallLevelGame& game = Game();
    std::vector<uint8_t> bytes(data, data + size);
    Engine::CMemoryFile image(bytes.data(), int32_t(bytes.size()));
    CRecord record;
    if (!record.config.LoadFromMemory(image))
        return 0;
    CheckRecord(record);
    int read = 0;
    for (int i = 0; i < record.profiles.GetCount() && read < kSavedGamesRead; ++i)
        if (record.Profile(i).HasSavedGame()) {
            ReadSavedGame(game, record.Profile(i));
            ++read;
        }
    return 0;
}
