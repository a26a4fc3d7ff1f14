#pragma once
// The game of the targets that read saved games (fuzz/saved_game.cpp, fuzz/config_record.cpp):
// the game running on the demo data set with the small level of fuzz/support/SavedGameLevel.h in
// a folder in front of it, and that level loaded once for the process. Loading a level takes
// far longer than reading a record into it, so the level is not loaded again for each input:
// Reset puts it back into the state it had when it was loaded, by reading the record it had
// then, twice (every field a saved game holds is set by reading one) after emptying what a read
// adds to (the achievements' counts, the inventory) and putting the objects back into their
// rooms (a loaded object may be in none, which a record cannot ask for), and checks that its
// record is then the loaded one again (the loaded one as a read leaves it: see the constructor).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzGame.h"
#include "fuzz/support/SavedGameLevel.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelInventory.h"

namespace Fuzz {

struct SSmallLevelGame : SFuzzGame
{
    SSmallLevelGame(const char* dataPattern, const char* overridePattern) : SFuzzGame(dataPattern, overridePattern, "small level")
    {
        const std::filesystem::path path = override / "place" / "level01.place";
        std::filesystem::create_directories(path.parent_path());
        const SavedGameLevel::Bytes bytes = SavedGameLevel::PlaceBytes();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
            std::abort();
        set = new HotelData::CHotelGameData(application.get());
        try {
            set->Load();
            set->LoadLevelResources();
            level = std::make_unique<CHotelLevel>(application->GetPartManager());
            level->Resources().SetResourceSet(set);
            level->Load();
        } catch (const Engine::CException&) {
            std::abort();
        }
        // A level in play: the intro was played or skipped (a saved game reads the flag as false
        // whatever it holds).
        level->Intro().SetPending(false);
        // The state to go back to is the loaded one as a read leaves it: a read settles a few
        // fields of its own (a unit's balloon starts hidden), so the loaded record is read once
        // and recorded again.
        loaded = SavedGameLevel::Record(*level);
        Read(loaded);
        loaded = SavedGameLevel::Record(*level);
        for (const Engine::ref_ptr<HotelObjects::IGameObject>& object : level->Objects().GetObjects())
            loadedRooms.emplace_back(object, object->roomId);
        for (const auto& [id, unit] : level->Units().GetUnits())
            loadedRooms.emplace_back(Engine::ref_ptr<HotelObjects::IGameObject>(unit.Get()), unit->roomId);
        Reset();
    }
    ~SSmallLevelGame()
    {
        loadedRooms.clear();
        level.reset();
        set.Reset();
    }

    // The level as it was loaded.
    void Reset()
    {
        // What a read adds to rather than sets: the achievements' counts and the inventory.
        level->Achievements().achievementsCollected.clear();
        CHotelInventory& inventory = *level->GetInventory();
        while (!inventory.GetItems().empty())
            inventory.RemoveItem(inventory.GetItems().front().Get());
        // The rooms the objects were in: a loaded level may have objects in no room yet (room
        // 0), which a record cannot move an object back into.
        for (const auto& [object, room] : loadedRooms)
            if (object->roomId != room) {
                // As a read moves an object: into the room, then the field.
                object->SetRoom(room);
                object->roomId = room;
            }
        // Twice: the record selects its unit before it reads the units, and a unit whose
        // record an input changed may refuse the selection until its own record is read again.
        Read(loaded);
        Read(loaded);
        FUZZ_CHECK(SavedGameLevel::Record(*level) == loaded);
    }
    // The record into the level; throws what the reading throws.
    void Read(std::vector<uint8_t> bytes)
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        level->Serialize(archive);
    }

    Engine::ref_ptr<HotelData::CHotelGameData> set;
    std::unique_ptr<CHotelLevel> level;
    SavedGameLevel::Bytes loaded;
    std::vector<std::pair<Engine::ref_ptr<HotelObjects::IGameObject>, int32_t>> loadedRooms;
};

} // namespace Fuzz
