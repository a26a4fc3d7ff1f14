// The first stage of the story played on the generated hotel by the units' own orders: the
// man searches the car (the key of the guard lodge comes out of it into the inventory), then
// a unit carries the key to the lodge's door; the quest manager completes the stage's quest and
// the story moves on to the second stage, with the lodge open.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"

#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryMaker.h"
#include "game/level/HotelInventory.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/StoryWorld.h"

namespace LevelTest {

namespace {

using namespace DemoGame::StoryIds;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

class StoryStage : public CUnitWalkFixture
{
protected:
    // Runs the unit's order, the level's quest checks and the flights until the order has
    // ended (or a minute of game time has passed); true when it ended.
    bool RunOrder(CHotelUnit& unit)
    {
        for (int step = 0; step < 1200; ++step) {
            const bool running = StepOrder(unit, 0.05);
            if (CHotelInventory* inventory = m_level->GetInventory())
                inventory->Update(false, 4.0f, m_time, 0.05);
            if (!running)
                return true;
        }
        return false;
    }
    // The unit is sent to use the object as a click on it sends it.
    void Use(CHotelUnit& unit, int32_t objectId)
    {
        const ref_ptr<IGameObject> object = m_level->Objects().GetObjectById(objectId);
        ASSERT_TRUE(object) << objectId;
        unit.UseBySelectedUnit(0, 0, object, m_level->Rooms().FindRoom(kYard), false);
        ASSERT_TRUE(unit.GetPattern()) << "the use gives the unit an order";
    }
};

TEST_F(StoryStage, TheFirstStageIsPlayedByTheUnitsOrdersOnTheGeneratedHotel)
{
    CHotelStoryMaker story;
    InstallStoryMaker(&story);
    CHotelLevel& level = LoadWithSounds();
    InstallStoryMaker(nullptr);
    level.Navigation().CopyNavigationMasks();
    auto* quests = dynamic_cast<CHotelQuestManager*>(level.GetQuestManager());
    ASSERT_TRUE(quests);
    ASSERT_EQ(quests->currentStage, 1);
    ASSERT_FALSE(level.Rooms().FindRoom(kGuardLodge)->active);

    // The man (the only one who may search the car) stands in the yard.
    const ref_ptr<CHotelUnit> man = PlaceUnit(50001, 130.5f, 160.5f, kYard);
    ASSERT_TRUE(man);
    ASSERT_TRUE(level.Units().SelectUnitById(50001));
    const ref_ptr<IGameObject> key = level.Objects().GetObjectById(1);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->IsVisible()) << "the key is still in the car";

    // 1. She searches the car: quest 202 fires the key, which flies into the inventory.
    Use(*man, 101);
    ASSERT_TRUE(RunOrder(*man)) << m_work->LogText();
    EXPECT_TRUE(quests->IsQuestSolved(202)) << m_work->LogText();
    ASSERT_TRUE(level.GetInventory());
    EXPECT_TRUE(level.GetInventory()->Contains(key.Get())) << m_work->LogText();
    quests->UpdateTimers(0.05f);
    EXPECT_EQ(quests->currentStage, 1) << "the stage's own quest is still open";

    // 2. She carries the key to the lodge's door: quest 201 completes, the door's own key
    //    opens the lodge, and the next update moves the story to the second stage.
    man->SetTargetObject(key.Get());
    Use(*man, 1101);
    ASSERT_TRUE(RunOrder(*man)) << m_work->LogText();
    EXPECT_TRUE(quests->IsQuestSolved(201)) << m_work->LogText();
    EXPECT_TRUE(level.Rooms().FindRoom(kGuardLodge)->active);
    quests->UpdateTimers(0.05f);
    EXPECT_EQ(quests->currentStage, 2);
}

// A hidden thing to use (a slot, a paper on a door) is shown by a quest's key. A game saved
// before that quest and continued in a freshly loaded hotel must show it the same way, or the
// story cannot go on past it.
struct SHiddenUseCase
{
    int32_t objectId;
    int32_t questKey;
    bool saved;
};

class StoryHiddenUse : public StoryStage, public ::testing::WithParamInterface<SHiddenUseCase>
{
protected:
    CHotelLevel& LoadStory()
    {
        CHotelStoryMaker story;
        InstallStoryMaker(&story);
        CHotelLevel& level = LoadWithSounds();
        InstallStoryMaker(nullptr);
        level.Intro().SetPending(false);
        return level;
    }
};

TEST_P(StoryHiddenUse, TheQuestShowsTheObjectInANewAndInAContinuedGame)
{
    const SHiddenUseCase c = GetParam();
    CHotelLevel* level = &LoadStory();
    const ref_ptr<IGameObject> before = level->Objects().GetObjectById(c.objectId);
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->IsVisible()) << "hidden until its quest";
    if (c.saved) {
        std::vector<uint8_t> bytes;
        {
            Engine::CMemoryFile file;
            ::CArchive archive(&file, true);
            ASSERT_TRUE(level->Serialize(archive));
            bytes.assign(file.GetData(), file.GetData() + file.GetSize());
        }
        level = &LoadStory();
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        ASSERT_TRUE(level->Serialize(archive)) << m_work->LogText();
    }
    auto* quests = dynamic_cast<CHotelQuestManager*>(level->GetQuestManager());
    ASSERT_TRUE(quests);
    const ref_ptr<CHotelBaseQuest> quest = quests->FindQuestByKey(c.questKey).Lock();
    ASSERT_TRUE(quest) << c.questKey;
    ASSERT_FALSE(quests->IsQuestSolved(c.questKey));
    quests->CompleteQuest(quest, CHotelTriggerContext());
    EXPECT_TRUE(quests->IsQuestSolved(c.questKey));
    // Some play after it: the stage's checks and the objects' own updates keep it shown.
    double time = 0.0;
    for (int step = 0; step < 60; ++step) {
        time += 0.05;
        level->Update(0.05, time);
    }

    const ref_ptr<IGameObject> shown = level->Objects().GetObjectById(c.objectId);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->IsVisible()) << m_work->LogText();
    EXPECT_TRUE(shown->IsHoverable()) << "the player can point at it and send a unit to it";
}

// The lever slot (7106) shown by the paper put into the door slot (7203), the door paper (7110)
// by the metal stick put into the lever slot (7211).
INSTANTIATE_TEST_SUITE_P(LeverSlotAndDoorPaper, StoryHiddenUse,
                         ::testing::Values(SHiddenUseCase{7106, 7203, false}, SHiddenUseCase{7106, 7203, true},
                                           SHiddenUseCase{7110, 7211, false}, SHiddenUseCase{7110, 7211, true}));
// The booth's big switch (4108) behind the inner door, shown by the door's puzzle (4211).
INSTANTIATE_TEST_SUITE_P(BigSwitch, StoryHiddenUse,
                         ::testing::Values(SHiddenUseCase{4108, 4211, false}, SHiddenUseCase{4108, 4211, true}));

} // namespace

} // namespace LevelTest
