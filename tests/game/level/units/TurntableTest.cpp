// The turntable on a small generated level (tests/game/level/units/ButtonFixture.h) with the
// generator's station writer: real units dance at it, the disco (its scene, lights and track)
// starts once and stops when the last dancer has left, records are swapped, and the faults of
// a carried item that is no record and of a record the level does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "game/level/HotelLevel.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelStation.h"
#include "tests/game/level/units/ButtonFixture.h"
#include "tools/demogame/Stations.h"

namespace LevelTest {

namespace {

using HotelObjects::CHotelTurntableStation;
using HotelObjects::CHotelUnit;

constexpr int32_t kDiscoTurntable = 2250;
constexpr int32_t kDiscoFirstRecord = 2013;
constexpr int32_t kDiscoLights = 18841;
constexpr int32_t kDiscoKey = 18842;

class Turntable : public CButtonFixture
{
protected:
    // The turntable in the west room with two places, a disco light (hidden after the load),
    // the records 2013 ("disco2") and 2014 (no track of its own) and a key.
    CHotelLevel& LoadDisco()
    {
        DemoGame::SStationSpec spec;
        spec.name = "turntable";
        spec.className = "HotelObjects::CHotelTurntableStation";
        spec.id = kDiscoTurntable;
        spec.cell = {104, 102};
        spec.need = 2;
        spec.places = {{105, 104}, {103, 104}};
        // Long dances: nobody leaves on its own during a test.
        spec.minChargeTime = 1000.0f;
        m_builder->String(DemoGame::AddStation(*m_builder, spec), "Subscene", "disco");
        PlaceSDK::CPlaceSpriteObject* lights =
            AddAt("HotelObjects::CGameActivePlaceObject", "lights", kDiscoLights, {106, 101}, {106, 102}, "glow");
        m_builder->Int(lights, "Group", 2252);
        m_builder->Int(lights, "ResetOnPostCreate", 0x4);
        m_builder->String(AddAt("HotelObjects::CInventoryItem", "record-1", kDiscoFirstRecord, {102, 108}, {102, 108}, "record"),
                          "TrackName", "disco2");
        AddAt("HotelObjects::CInventoryItem", "record-2", kDiscoFirstRecord + 1, {103, 108}, {103, 108}, "record");
        AddAt("HotelObjects::CInventoryItem", "key", kDiscoKey, {104, 108}, {104, 108}, "key");
        CHotelLevel& level = Load();
        m_turntable = Get<CHotelTurntableStation>(kDiscoTurntable);
        EXPECT_TRUE(m_turntable);
        return level;
    }
    // One step of every unit's order, then the turntable's update (as the level runs them).
    void Step(const std::vector<CHotelUnit*>& units)
    {
        for (CHotelUnit* unit : units)
            StepOrder(*unit, 0.1);
        m_turntable->Update(0.1, m_time);
    }
    // Sends the unit dancing and steps until the disco runs (or the steps are used up).
    bool Dance(CHotelUnit& unit, const std::vector<CHotelUnit*>& everyone, int limit = 200)
    {
        m_turntable->UseByUnit(ref_ptr<CHotelUnit>(&unit));
        for (int i = 0; i < limit; ++i) {
            Step(everyone);
            if (m_turntable->IsDiscoRunning())
                return true;
        }
        return false;
    }
    bool LightsOn() { return Get(kDiscoLights)->IsVisible(); }
    // The unit carries the item from the inventory.
    void Carry(CHotelUnit& unit, HotelObjects::IGameObject* item)
    {
        m_level->GetInventory()->AddItem(item);
        item->SetVisible(false, true);
        unit.SetTargetObject(item);
    }

    CHotelTurntableStation* m_turntable = nullptr;
};

TEST_F(Turntable, TheTurntableIsNeitherSeenNorClickedNorChosenByIdleUnits)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    EXPECT_FALSE(m_turntable->IsHoverable());
    EXPECT_EQ(m_turntable->isActive, 0);
    EXPECT_FALSE(m_turntable->IsVisible());
    EXPECT_EQ(m_turntable->alpha, 0.0f);
    EXPECT_FALSE(LightsOn());
}

TEST_F(Turntable, TwoDancersStartTheDiscoOnceAndItStopsWhenTheLastHasLeft)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(50002, 106.5f, 105.5f, kWest);
    const std::vector<CHotelUnit*> both{first.Get(), second.Get()};
    ASSERT_TRUE(Dance(*first, both));
    // Without a record: the default track, from the start; the scene and the lights.
    EXPECT_EQ(std::string(m_turntable->discoTrack.c_str()), "disco1");
    EXPECT_EQ(m_screen.started, (std::vector<std::string>{"place/level01.place:disco"}));
    EXPECT_EQ(m_turntable->playingScene, 1);
    EXPECT_TRUE(LightsOn());
    // The second dancer does not start it again.
    m_turntable->UseByUnit(second);
    for (int i = 0; i < 60; ++i)
        Step(both);
    ASSERT_TRUE(second->GetPattern());
    EXPECT_EQ(m_screen.started.size(), 1u);
    // One leaves: the disco goes on; the other leaves: it stops and remembers the track's place.
    first->CancelCommand(false);
    Step(both);
    EXPECT_TRUE(m_turntable->IsDiscoRunning());
    second->CancelCommand(false);
    Step(both);
    EXPECT_FALSE(m_turntable->IsDiscoRunning());
    EXPECT_EQ(m_screen.finished, std::vector<int32_t>{1});
    EXPECT_EQ(m_turntable->playingScene, -1);
    EXPECT_TRUE(m_turntable->discoTrack.IsEmpty());
    EXPECT_FALSE(LightsOn());
    EXPECT_EQ(m_level->Music().discoMixTarget, 0.0f);
}

TEST_F(Turntable, TheRecordOnTheTurntableChoosesTheTrackAndARecordTheLevelLacksPlaysTheDefault)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    const struct
    {
        int32_t record;
        const char* track;
    } cases[] = {{kDiscoFirstRecord, "disco2"}, {kDiscoFirstRecord + 2, "disco1"}};
    for (const auto& c : cases) {
        m_turntable->recordId = c.record;
        ASSERT_TRUE(Dance(*unit, {unit.Get()})) << c.record;
        EXPECT_EQ(std::string(m_turntable->discoTrack.c_str()), c.track) << c.record;
        unit->CancelCommand(false);
        Step({unit.Get()});
        EXPECT_FALSE(m_turntable->IsDiscoRunning());
    }
}

TEST_F(Turntable, ACarriedRecordSwapsWithTheRecordOnTheTurntableAndStopsTheDance)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    ref_ptr<CHotelUnit> dancer = PlaceUnit(50002, 106.5f, 105.5f, kWest);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    HotelObjects::IGameObject* onTable = Get(kDiscoFirstRecord);
    HotelObjects::IGameObject* carried = Get(kDiscoFirstRecord + 1);
    onTable->SetVisible(false, true);
    m_turntable->recordId = kDiscoFirstRecord;
    ASSERT_TRUE(Dance(*dancer, {dancer.Get(), unit.Get()}));
    m_turntable->musicPosition = 2.5;

    Carry(*unit, carried);
    m_turntable->UseBySelectedUnit(0, 0, nullptr, nullptr, false);
    CHotelInventory& inventory = *m_level->GetInventory();
    EXPECT_EQ(m_turntable->recordId, kDiscoFirstRecord + 1);
    EXPECT_TRUE(inventory.Contains(onTable)) << "the old record went back";
    EXPECT_FALSE(inventory.Contains(carried));
    EXPECT_FALSE(unit->GetTargetObject());
    EXPECT_FALSE(dancer->GetPattern()) << "the dancers were sent away";
    EXPECT_FALSE(m_turntable->IsDiscoRunning());
    EXPECT_EQ(m_turntable->musicPosition, 0.0) << "the new record starts from its beginning";
    ASSERT_TRUE(unit->GetPattern()) << "the unit that brought it dances";
}

TEST_F(Turntable, AnItemThatIsNoRecordOrNoRecordOnTheTurntableChangesNothingButTheUnitDances)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    CHotelInventory& inventory = *m_level->GetInventory();
    HotelObjects::IGameObject* key = Get(kDiscoKey);
    HotelObjects::IGameObject* onTable = Get(kDiscoFirstRecord);
    HotelObjects::IGameObject* record = Get(kDiscoFirstRecord + 1);

    // A key is no record: the record stays on, the key stays carried.
    m_turntable->recordId = kDiscoFirstRecord;
    Carry(*unit, key);
    m_turntable->UseBySelectedUnit(0, 0, nullptr, nullptr, false);
    EXPECT_EQ(m_turntable->recordId, kDiscoFirstRecord);
    EXPECT_FALSE(inventory.Contains(onTable)) << "the record on the turntable did not fly back";
    EXPECT_TRUE(inventory.Contains(key));
    EXPECT_EQ(unit->GetTargetObject().Get(), key);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kChargeAtStationKind);

    // Nothing on the turntable: a carried record is not put on.
    unit->CancelCommand(false);
    m_turntable->recordId = 0;
    Carry(*unit, record);
    m_turntable->UseBySelectedUnit(0, 0, nullptr, nullptr, false);
    EXPECT_EQ(m_turntable->recordId, 0);
    EXPECT_TRUE(inventory.Contains(record));
    EXPECT_TRUE(unit->GetPattern());
}

TEST_F(Turntable, TheDiscoMixFollowsTheShareOfTheTurntablesRoomOnScreen)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable && m_turntable->room);
    const Engine::Geometry::CRectF room = m_turntable->room->GetSpriteRect();
    const float w = room.right - room.left;
    const float h = room.bottom - room.top;
    ASSERT_GT(w, 0.0f);
    ASSERT_GT(h, 0.0f);
    ASSERT_EQ(DemoGame::LevelUpdateGlobalValues().at("DISCO_MUSIC_MIX_MUL"), "3.0");
    // Views over the room (a view is left, top, right, bottom): the share of the room inside
    // times 3, at most 1.
    const struct
    {
        Engine::Geometry::CRectF view;
        float target;
    } cases[] = {
        {{room.left - 50, room.top - 50, room.right + 50, room.bottom + 50}, 1.0f},
        {{room.left + w * 2 / 3, room.top - 50, room.right + 400, room.bottom + 50}, 1.0f},
        {{room.left + w * 5 / 6, room.top - 50, room.right + 400, room.bottom + 50}, 0.5f},
        {{room.left - 400, room.top + h / 2, room.left + w / 4, room.bottom + 10}, 3.0f / 8.0f},
        {{room.right + 10, room.top, room.right + 500, room.bottom}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(m_turntable->ComputeMixTarget(c.view), c.target, 0.01f) << c.target;
    // While the disco runs its update gives the level the target for its view; without it 0.
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    m_level->Music().discoMixTarget = 0.7f;
    ASSERT_TRUE(Dance(*unit, {unit.Get()}));
    Step({unit.Get()});
    EXPECT_EQ(m_level->Music().discoMixTarget, m_turntable->ComputeMixTarget(m_level->Camera().GetVisibleRect()));
    unit->CancelCommand(false);
    Step({unit.Get()});
    EXPECT_EQ(m_level->Music().discoMixTarget, 0.0f);
}

TEST_F(Turntable, TheRecordIsSavedButTheDiscoIsNot)
{
    LoadDisco();
    ASSERT_TRUE(m_turntable);
    m_turntable->recordId = kDiscoFirstRecord;
    Engine::CMemoryFile stored;
    {
        ::CArchive archive(stored, true);
        EXPECT_TRUE(m_turntable->Serialize(archive, 0));
    }
    EXPECT_EQ(stored.GetSize(), 4 + 13 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4);
    // Loaded into the turntable of a level that has just been made.
    Engine::ref_ptr<CHotelTurntableStation> fresh(new CHotelTurntableStation);
    fresh->Init(m_level.get(),
                m_level->Objects().FindLayerObjectByName("turntable", m_level->Resources().FindSceneLayer("ObjectsActive")));
    stored.Seek(0, 0);
    {
        ::CArchive archive(stored, false);
        EXPECT_TRUE(fresh->Serialize(archive, 0));
    }
    EXPECT_EQ(fresh->recordId, kDiscoFirstRecord);
    EXPECT_FALSE(fresh->IsDiscoRunning());
    EXPECT_EQ(fresh->playingScene, -1);
}

} // namespace

} // namespace LevelTest
