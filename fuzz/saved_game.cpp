// Fuzz target of the level's saved game: the bytes are the level's record (what follows the
// 4-byte version in a profile's saved-game buffer), read as the game screen reads it into the
// small level (fuzz/support/SavedGameLevel.h, the file in a folder in front of the demo data
// set). The game runs once per process as the program starts it, on a Direct3D 8 device of the
// layer's null backend, and the level is loaded once too and put back into its loaded state
// after each input (fuzz/support/SmallLevelGame.h). A refused record must fail with an
// Engine::CException; a record that loads must leave a level that holds together (a selected
// unit of its own, an inventory of its own live objects, each once, the intro not pending), and
// storing it, reading that into the level put back and storing again must give the same bytes.
//
// Seeds: fuzz/corpus/saved_game/, written by the level's tests
// (tests/game/level/SavedGameSeedsTest.cpp).
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/base/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/SavedGameLevel.h"
#include "fuzz/support/SmallLevelGame.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"

namespace {

Fuzz::SSmallLevelGame& Game()
{
    static Fuzz::SSmallLevelGame game("orv-fuzz-saved-game-data-XXXXXX", "orv-fuzz-saved-game-XXXXXX");
    return game;
}

void CheckLevel(const CHotelLevel& level)
{
    const auto selected = level.Units().GetSelectedUnit();
    FUZZ_CHECK(selected && level.Units().FindUnit(selected->id).Get() == selected.Get());
    FUZZ_CHECK(!level.Intro().IsPending());
    std::set<int32_t> ids;
    for (const auto& item : level.GetInventory()->GetItems()) {
        FUZZ_CHECK(item && item->GetRefCount() > 0);
        FUZZ_CHECK(level.Objects().GetObjectById(item->id).Get() == item.Get());
        FUZZ_CHECK(ids.insert(item->id).second);
    }
    for (const auto& [kind, count] : level.Achievements().achievementsCollected)
        FUZZ_CHECK(kind >= 0 && count >= 0);
}

} // namespace

// The game is made before the first input: generating the data set and starting the game take
// longer than an input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SSmallLevelGame& game = Game();
    CHotelLevel& level = *game.level;
    try {
        game.Read(std::vector<uint8_t>(data, data + size));
    } catch (const Engine::CException&) {
        // A damaged record is refused with a message; the owner lets the level go (here: it
        // is put back as loaded).
        game.Reset();
        return 0;
    }
    CheckLevel(level);
    // What loads, goes on: the start of play runs on the read state.
    level.SyncRoomSprites();
    level.RefreshStartState();
    level.Units().PlaceUnitAtStart();
    const SavedGameLevel::Bytes first = SavedGameLevel::Record(level);
    game.Reset();
    game.Read(first);
    FUZZ_CHECK(SavedGameLevel::Record(level) == first);
    game.Reset();
    return 0;
}
