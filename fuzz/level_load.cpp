// Fuzz target of the level's load: the bytes are the level's scene file "place/level01.place",
// loaded as the game screen loads its level. The game runs once per process as the program
// starts it, on a Direct3D 8 device of the layer's null backend, over the demo data set
// (written once by the generator's library into a folder of its own); a second folder in
// front of it holds the input as "place/level01.place". For each input a game resource set
// reads the level's resources, a level is constructed, given the set and loaded; a refused
// file must fail with an Engine::CException and leave nothing behind but the destroyed level,
// and a level that loads must hold together: three units with the second character selected,
// every object of the list in the id map, rooms in their table order and a room graph that
// joins rooms of the table.
//
// Seeds: fuzz/corpus/level_load/, written by tools/demogame (levelcorpus): the smallest level
// that loads, a small level with one piece of each kind, and the data set's hotel a few pieces
// at a time (DemoGame::HotelPart), 1 to 41 KB each instead of the whole 231 KB hotel, which
// loaded at a few inputs a second; together they reach the code the whole hotel reaches.
// scripts/fuzz.sh runs this target with the plain schedule (-entropic=0): see there.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/base/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzGame.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"

namespace {

// The game of this target: the input goes into the override folder as the level's file.
struct SGame : Fuzz::SFuzzGame
{
    SGame() : SFuzzGame("orv-fuzz-level-data-XXXXXX", "orv-fuzz-level-XXXXXX", "level load") {}
};

// What a loaded level must hold.
void CheckLevel(const CHotelLevel& level)
{
    FUZZ_CHECK(level.Units().GetUnits().size() == 3);
    FUZZ_CHECK(level.Units().GetSelectedUnit() && level.Units().GetSelectedUnit()->id == 50002);
    FUZZ_CHECK(level.Objects().GetObjectMap().size() == level.Objects().GetObjects().size());
    for (const auto& object : level.Objects().GetObjects())
        FUZZ_CHECK(level.Objects().GetObjectById(object->id).Get() == object.Get());
    const auto& rooms = level.Rooms().GetRooms();
    bool comparable = true;
    for (size_t i = 0; i < rooms.size(); ++i) {
        FUZZ_CHECK(rooms[i]->index == int32_t(i));
        comparable = comparable && !std::isnan(rooms[i]->GetDepthKey());
    }
    // With keys that all compare, the table is in depth order.
    for (size_t i = 1; comparable && i < rooms.size(); ++i)
        FUZZ_CHECK(!(rooms[i]->GetDepthKey() < rooms[i - 1]->GetDepthKey()));
    FUZZ_CHECK(level.Rooms().GetRoomGraph().size() == rooms.size());
    for (const auto& links : level.Rooms().GetRoomGraph())
        for (const auto& link : links)
            FUZZ_CHECK(link.room >= 0 && size_t(link.room) < rooms.size() && link.portal);
    FUZZ_CHECK(level.Objects().GetFirstActiveObject() >= 0 &&
               size_t(level.Objects().GetFirstActiveObject()) <= level.Objects().GetObjects().size());
}

SGame& Game()
{
    static SGame game;
    return game;
}

} // namespace

// The game is made before the first input: generating the data set and starting the game take
// longer than an input may (under the sanitizers on a loaded machine, over the run's timeout).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SGame& game = Game();
    const std::filesystem::path path = game.override / "place" / "level01.place";
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    Engine::ref_ptr<HotelData::CHotelGameData> set(new HotelData::CHotelGameData(game.application.get()));
    set->Load();
    try {
        set->LoadLevelResources();
        CHotelLevel level(game.application->GetPartManager());
        level.Resources().SetResourceSet(set);
        level.Load();
        CheckLevel(level);
    } catch (const Engine::CException&) {
        // A damaged level is refused with a message; the half-built level is gone.
    }
    return 0;
}
