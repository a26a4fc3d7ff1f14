#pragma once
// Small generated levels for the units' walks and orders: three active rooms in a row on the
// cells x 100..130, y 100..110 (west 1, middle 2, east 3), an open passage from west to middle
// on the line x = 110 and a passage from middle to east on x = 120 that can have a door, and
// an inactive room (cellar 4) on x 100..110, y 120..130 with no way into it. The
// level is loaded as the game screen loads it; a step of a walking unit is run as the level's
// update runs it: the unit's order, then the path finder's slice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/support/ManualSoundBackend.h"

namespace LevelTest {

// The game screen's resource set with the game screen's sound part.
class CGameDataWithSounds : public HotelData::CHotelGameData
{
public:
    using HotelData::CHotelGameData::CHotelGameData;
    void LoadGameSounds() { LoadSoundPart(HotelShell::kSoundPartGame); }
};

class CUnitWalkFixture : public CLevelFixture
{
protected:
    static constexpr int32_t kWest = 1;
    static constexpr int32_t kMiddle = 2;
    static constexpr int32_t kEast = 3;
    static constexpr int32_t kCellar = 4;
    static constexpr int32_t kDoorId = 18701;

    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        if (m_mixedSound)
            TestSupport::UseManualSoundBackend();
        BeforeStart();
        Start();
        Builder();
    }
    void TearDown() override
    {
        CLevelFixture::TearDown();
        if (m_mixedSound)
            TestSupport::RestoreSoundBackend();
    }

    // The three rooms; with a door, the passage from middle to east is guarded by a door
    // (object 18701) that the player can use (it is made hoverable after the load, as the
    // data's post-create masks make it) unless doorUsable is false, which leaves it open
    // and not usable.
    CHotelLevel& LoadRooms(bool withDoor = false, bool doorUsable = true)
    {
        m_builder->Room("west", kWest, {100, 100, 110, 110}, true);
        m_builder->Room("middle", kMiddle, {110, 100, 120, 110}, true);
        m_builder->Room("east", kEast, {120, 100, 130, 110}, true);
        m_builder->Room("cellar", kCellar, {100, 120, 110, 130}, false);
        m_builder->Portal("west-middle", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
        m_builder->Portal("middle-east", {118, 102, 122, 108}, withDoor ? kDoorId : 0, 0, 120, 102, 120, 108);
        if (withDoor) {
            const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(120, 105);
            PlaceSDK::CPlaceSpriteObject* door = m_builder->Object("ObjectsActive", "door", "HotelObjects::CHotelBaseDoor",
                                                                   kDoorId, p.x, p.y, 10, 10);
            // Hoverable after the load (post-create clear of flag-word bit 0x10); an unusable
            // door stands open (used) and inactive.
            m_builder->Int(door, "ResetOnPostCreate", doorUsable ? 0x1 : 0x1 | 0x8);
            if (!doorUsable)
                m_builder->Int(door, "SetOnPostCreate", 0x40);
        }
        CHotelLevel& level = LoadBuiltWithSounds();
        level.Navigation().CopyNavigationMasks();
        return level;
    }

    // Files a fixture puts in front of the data set before the game starts (its sound bank).
    virtual void BeforeStart() {}

    // The builder's level (the layer after the objects added) as "place/level01.place", loaded
    // as LoadWithSounds loads it.
    CHotelLevel& LoadBuiltWithSounds()
    {
        Builder().Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", m_builder->Bytes());
        return LoadWithSounds();
    }
    // The level of the data's "place/level01.place" (the demo hotel unless a test wrote its
    // own) as the game screen makes it, with the screen's sound bank (which the screen loads
    // with its interface): the level's sounds are looked up in it, and a name that is not
    // there stops the call with "Can't find FX by id = '%s'".
    CHotelLevel& LoadWithSounds()
    {
        auto* data = new CGameDataWithSounds(m_application.get());
        m_data = data;
        data->Load();
        data->LoadLevelResources();
        data->LoadGameSounds();
        CHotelLevel& level = ConstructLevel();
        level.Load();
        return level;
    }

    // The unit standing on a cell of a room (the room the world's draw pass gives it).
    Engine::ref_ptr<HotelObjects::CHotelUnit> PlaceUnit(int32_t id, float cx, float cy, int32_t roomId)
    {
        Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level->Units().FindUnit(id);
        EXPECT_TRUE(unit);
        if (unit) {
            unit->position = {cx, cy};
            unit->roomId = roomId;
        }
        return unit;
    }

    // The click's world pixel of a cell point.
    Engine::Geometry::CVector2 World(float cx, float cy) const { return m_level->Navigation().CellToWorld(cx, cy); }

    // One level step of the unit's order: its pattern's update, then the path finder's slice.
    // False once the pattern has ended (it is then dropped, as the unit drops it).
    bool StepOrder(HotelObjects::CHotelUnit& unit, double dt)
    {
        bool running = false;
        if (unit.GetPattern()) {
            running = unit.GetPattern()->Update(dt, m_time);
            if (!running)
                unit.SetPattern(nullptr);
        }
        m_level->Navigation().UpdatePathFinder();
        m_time += dt;
        return running;
    }

    // The mover's requests in the path finder's queue.
    size_t QueuedRequests(const CUnitMover& mover) const
    {
        size_t count = 0;
        for (const auto& request : m_level->Navigation().GetPathFinder()->GetQueue())
            count += request->requester == &mover ? 1 : 0;
        return count;
    }

    double m_time = 0.0;
    // Set by a fixture's constructor: the game's sound on a device whose mix the test reads.
    bool m_mixedSound = false;
};

} // namespace LevelTest
