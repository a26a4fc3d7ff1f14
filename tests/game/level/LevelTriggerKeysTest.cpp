// The level's delivery of a trigger key to rooms and roof parts, and the activation of the
// units' needs (once per need, the named value clamped), on the lobby with its real units.
#include <gtest/gtest.h>

#include "game/level/RoofPart.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/units/StoryFixture.h"

namespace UnitTest {

namespace {

using namespace HotelObjects;

constexpr int32_t kKey = 91050;

class LevelTriggerKeys : public CStoryFixture
{
};

TEST_F(LevelTriggerKeys, RoomsTakeTheirFirstKeyAsAReactionAndTheirSecondAsActivation)
{
    CHotelLevel& level = Load([&] {
        m_builder->Room("attic", 5, {100, 100, 110, 110}, false);
        m_builder->Room("cellar", 6, {100, 110, 110, 118}, false);
        m_builder->Room("vault", 7, {90, 100, 100, 110}, false);
    });
    CHotelRoom* attic = level.Rooms().FindRoom(5);
    CHotelRoom* cellar = level.Rooms().FindRoom(6);
    CHotelRoom* vault = level.Rooms().FindRoom(7);
    ASSERT_TRUE(attic && cellar && vault);
    for (CHotelRoom* room : {attic, cellar, vault}) {
        room->inaccessable = true;
        room->activeFromInside = true;
        room->hasSprite = false;
    }
    attic->trigger = kKey;
    cellar->trigger2 = kKey;
    // A hidden room with a sprite waits for its sprites.
    vault->trigger = kKey;
    vault->hasSprite = true;

    level.ApplyTriggerKey(kKey, false, nullptr);
    EXPECT_FALSE(attic->inaccessable) << "the room's own reaction ran";
    EXPECT_TRUE(attic->active);
    EXPECT_TRUE(cellar->active);
    EXPECT_FALSE(cellar->activeFromInside);
    EXPECT_TRUE(cellar->inaccessable) << "the second key does not run the room's reaction";
    EXPECT_TRUE(vault->revealPending);
    EXPECT_EQ(LogCount("SyncRoomSprites(...) : REFUSED"), 0u) << "the rooms' sprite files follow the rooms";
    EXPECT_EQ(Count("remove key -1 91050 -1"), 1u);

    // Already waiting: a second key reveals nothing new.
    level.ApplyTriggerKey(kKey, true, nullptr);
    EXPECT_EQ(Count("remove key -1 91050 -1"), 1u) << "the caller updated the quests' lists";
    EXPECT_TRUE(vault->revealPending);
}

TEST_F(LevelTriggerKeys, ARoofPartDoesNotReactToItsSecondKey)
{
    CHotelLevel& level = Load([&] {
        m_builder->Sprite(m_builder->Layer("RoofParts"), "roof", "spr/objects.spr", "sofa", 0, 0, 500, 40, 40);
    });
    ASSERT_EQ(level.RoofParts().GetParts().size(), 1u);
    CHotelRoofPart* roof = level.RoofParts().GetParts()[0].Get();
    roof->trigger2 = kKey;
    roof->setOnTrigger = kStateOn;
    // Had it reacted as a scene object to a second key, it would be picked up.
    roof->pickUpOnSecondTrigger = 1;
    level.ApplyTriggerKey(kKey, false, nullptr);
    EXPECT_EQ(roof->on, 0);
    EXPECT_FALSE(Held(roof));
    EXPECT_TRUE(level.GetInventory()->GetItems().empty());
}

// The named value "START_LOW_NEED" and what it gives the units.
struct SLowNeedCase
{
    const char* value;
    float expected;
};

class LevelStartLowNeed : public CStoryFixture, public ::testing::WithParamInterface<SLowNeedCase>
{
};

TEST_P(LevelStartLowNeed, EachNeedIsActivatedOnceWithTheClampedValue)
{
    CHotelLevel& level = Load([] {}, {{"START_LOW_NEED", GetParam().value}});
    ASSERT_EQ(level.Units().GetUnits().size(), 3u);
    for (int32_t need = 0; need < 3; ++need)
        EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(need)) << need;
    for (const auto& [id, unit] : level.Units().GetUnits())
        unit->Needs().SetNeed(0, 0.77f);

    level.Needs().ApplyStartLowNeed(1);
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(1));
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(0));
    for (const auto& [id, unit] : level.Units().GetUnits()) {
        EXPECT_FLOAT_EQ(unit->Needs().GetNeed(1), GetParam().expected) << id;
        EXPECT_FLOAT_EQ(unit->Needs().GetNeed(0), 0.77f) << "another need is left alone";
        unit->Needs().SetNeed(1, 0.8f);
    }
    // Once per index: later calls leave the values alone, whatever they have become.
    level.Needs().ApplyStartLowNeed(1);
    for (const auto& [id, unit] : level.Units().GetUnits())
        EXPECT_FLOAT_EQ(unit->Needs().GetNeed(1), 0.8f) << id;
    // An index from the data outside the three needs names nothing.
    level.Needs().ApplyStartLowNeed(3);
    level.Needs().ApplyStartLowNeed(-1);
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(3));
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(-1));
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(2));
}

INSTANTIATE_TEST_SUITE_P(Values, LevelStartLowNeed,
                         ::testing::Values(SLowNeedCase{"0.3", 0.3f}, SLowNeedCase{"1.5", 1.0f},
                                           SLowNeedCase{"-0.2", 0.0f}));

TEST_F(LevelTriggerKeys, AnObjectsNeedComesBeforeItsNeedAfterItsOwnKey)
{
    CHotelLevel& level = Load([&] {
        auto* both = Add("HotelObjects::CGamePlaceObject", "both", 18760);
        m_builder->Int(both, "Need", 2);
        m_builder->Int(both, "NeedAfterOwnTrigger", 0);
        m_builder->Int(Add("HotelObjects::CGamePlaceObject", "after", 18761), "NeedAfterOwnTrigger", 1);
        Add("HotelObjects::CGamePlaceObject", "none", 18762);
    });
    level.Needs().ApplyStartLowNeedForObject(*Get(18762));
    for (int32_t need = 0; need < 3; ++need)
        EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(need));
    level.Needs().ApplyStartLowNeedForObject(*Get(18760));
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(2));
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(0));
    level.Needs().ApplyStartLowNeedForObject(*Get(18761));
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(1));
}

} // namespace

} // namespace UnitTest
