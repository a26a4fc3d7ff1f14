// Fuzz target of the level's saved game: the bytes are the level's record (what follows the
// 4-byte version in a profile's saved-game buffer), read as the game screen reads it, into a
// freshly loaded small level (fuzz/support/SavedGameLevel.h, the file in a folder in front of
// the demo data set). The game runs once per process as the program starts it, on a Direct3D 8
// device of the layer's null backend. A refused record must fail with an Engine::CException;
// a record that loads must leave a level that holds together (a selected unit of its own, an
// inventory of its own live objects, each once, the intro not pending), and storing it,
// reading that into a second fresh level and storing again must give the same bytes.
//
// Seeds: fuzz/corpus/saved_game/, written by the level's tests
// (tests/game/level/SavedGameSeedsTest.cpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzGame.h"
#include "fuzz/support/SavedGameLevel.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"

namespace {

// The game of this target, with the small level in front of the data set's.
struct SGame : Fuzz::SFuzzGame
{
    SGame() : SFuzzGame("orv-fuzz-saved-game-data-XXXXXX", "orv-fuzz-saved-game-XXXXXX", "saved game")
    {
        const std::filesystem::path path = override / "place" / "level01.place";
        std::filesystem::create_directories(path.parent_path());
        const SavedGameLevel::Bytes bytes = SavedGameLevel::PlaceBytes();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
            std::abort();
    }
};

SGame& Game()
{
    static SGame game;
    return game;
}

// A level as the game screen has it before it reads a saved game: its own resource set, loaded.
struct SFreshLevel
{
    explicit SFreshLevel(SGame& game) : set(new HotelData::CHotelGameData(game.application.get()))
    {
        try {
            set->Load();
            set->LoadLevelResources();
            level = std::make_unique<CHotelLevel>(game.application->GetPartManager());
            level->SetResourceSet(set);
            level->Load();
        } catch (const Engine::CException&) {
            std::abort();
        }
    }
    ~SFreshLevel() { level.reset(); }

    Engine::ref_ptr<HotelData::CHotelGameData> set;
    std::unique_ptr<CHotelLevel> level;
};

void Read(CHotelLevel& level, std::vector<uint8_t>& bytes)
{
    Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
    ::CArchive archive(&file, false);
    level.Serialize(archive);
}

void CheckLevel(const CHotelLevel& level)
{
    const auto selected = level.GetSelectedUnit();
    FUZZ_CHECK(selected && level.FindUnit(selected->id).Get() == selected.Get());
    FUZZ_CHECK(!level.introPending);
    std::set<int32_t> ids;
    for (const auto& item : level.GetInventory()->GetItems()) {
        FUZZ_CHECK(item && item->GetRefCount() > 0);
        FUZZ_CHECK(level.GetObjectById(item->id).Get() == item.Get());
        FUZZ_CHECK(ids.insert(item->id).second);
    }
    for (const auto& [kind, count] : level.achievementsCollected)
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
    SGame& game = Game();
    std::vector<uint8_t> input(data, data + size);
    std::vector<uint8_t> first;
    {
        SFreshLevel fresh(game);
        try {
            Read(*fresh.level, input);
        } catch (const Engine::CException&) {
            // A damaged record is refused with a message; the owner lets the level go.
            return 0;
        }
        CheckLevel(*fresh.level);
        // What loads, goes on: the start of play runs on the read state.
        fresh.level->SyncRoomSprites();
        fresh.level->RefreshStartState();
        fresh.level->PlaceUnitAtStart();
        first = SavedGameLevel::Record(*fresh.level);
    }
    SFreshLevel copy(game);
    Read(*copy.level, first);
    FUZZ_CHECK(SavedGameLevel::Record(*copy.level) == first);
    return 0;
}
