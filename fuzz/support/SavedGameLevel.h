#pragma once
// The small level of the saved-game fuzz target and of its seeds: a lobby (where the units
// start) and a closed store room that a key opens, an item to pick up, a lamp and a roof that
// wait for the key, a piece of decoration without an id of its own (not saved) and one that
// waits for a key (saved). The level goes into a folder in front of the data set as
// "place/level01.place".
//
// Seeds (fuzz/corpus/saved_game/, checked and written by tests/game/level/
// SavedGameSeedsTest.cpp): "fresh" the record of the level as loaded, "played" after the first
// character was selected and moved, the item picked up, the key fired and a few counters set.
#include <cstdint>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "tools/demogame/Level.h"

namespace SavedGameLevel {

using Bytes = std::vector<uint8_t>;

inline constexpr int32_t kLobby = 8503;
inline constexpr int32_t kStore = 18521;
inline constexpr int32_t kItem = 18531;
inline constexpr int32_t kLamp = 18532;
inline constexpr int32_t kStoreKey = 91521;

inline Bytes PlaceBytes()
{
    using DemoGame::CellToWorld;
    DemoGame::CLevelBuilder level(false);
    level.Layer("PreObjectsLayer");
    level.Room("lobby", kLobby, DemoGame::HotelCells::kLobby, true);
    PlaceSDK::CPlaceSplineObject* store = level.Room("store", kStore, {144, 126, 160, 138}, false);
    level.Int(store, "trigger", kStoreKey);
    DemoGame::CPlaceBuilder::SPoint p = CellToWorld(130, 130);
    level.Object("ObjectsActive", "key", "HotelObjects::CInventoryItem", kItem, p.x, p.y, 45.0f, 45.0f, "key");
    p = CellToWorld(136, 126);
    PlaceSDK::CPlaceSpriteObject* lamp =
        level.Object("ObjectsActive", "lamp", "HotelObjects::CGameActivePlaceObject", kLamp, p.x, p.y, 40.0f, 60.0f,
                     "bell");
    level.Int(lamp, "trigger", kStoreKey);
    level.Int(lamp, "SetOnTrigger", 0x10);
    p = CellToWorld(124, 138);
    level.Object("Objects", "sofa", "", 0, p.x, p.y, 150.0f, 90.0f, "sofa");
    p = CellToWorld(140, 124);
    level.Int(level.Object("Objects", "rug", "", 0, p.x, p.y, 60.0f, 30.0f, "sofa"), "ownedtrigger", kStoreKey);
    const DemoGame::CPlaceBuilder::SPoint roof = CellToWorld(144, 126);
    level.Int(level.Sprite(level.Layer("RoofParts"), "roof-store", "spr/objects.spr", "sofa", 0, roof.x, roof.y - 150.0f,
                           300.0f, 200.0f),
              "trigger", kStoreKey);
    level.Layer("PostObjectsLayer");
    return level.Bytes();
}

inline Bytes Record(CHotelLevel& level)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    level.Serialize(archive);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Some play on the freshly loaded level.
inline void Play(CHotelLevel& level)
{
    level.Units().SelectUnitById(HotelObjects::kFirstCharacterId);
    level.Units().FindUnit(HotelObjects::kFirstCharacterId)->position = {134.0f, 129.5f};
    if (auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(level.Objects().GetObjectById(kItem).Get()))
        item->PickUp(false, nullptr, false);
    level.ApplyTriggerKey(kStoreKey, false, nullptr);
    level.Needs().ApplyStartLowNeed(0);
    level.Music().SetTrackCounter(2);
    level.DogHint().bonesCollected = 1;
    level.Achievements().achievementsCollected = {{0, 1}, {9, 2}};
    level.TutorialFlags().SetNeedHighlighted(1, true);
}

} // namespace SavedGameLevel
