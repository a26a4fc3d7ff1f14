// The multi-trigger quests with the level's real buttons (the statue and the sword holder of
// tests/game/level/units/ButtonFixture.h): the buttons' reports reach the quest through the level,
// the dog's hint asks the buttons, and the automatic check sets a complete set of buttons.
#include <gtest/gtest.h>

#include "game/level/ButtonObjects.h"
#include "tests/game/quests/QuestFixture.h"
#include "tests/game/level/units/ButtonFixture.h"

namespace QuestTest {

namespace ButtonTests {

using HotelObjects::CHotelStatueButton;
using HotelObjects::CHotelSwordButton;

constexpr int32_t kStatue = 18901;
constexpr int32_t kHolder = 18902;
constexpr int32_t kFirstSword = 18910;

class QuestButtons : public LevelTest::CButtonFixture
{
protected:
    void SetUp() override
    {
        CButtonFixture::SetUp();
        InstallStoryMaker(&m_quests);
    }
    // The statue (right at frame 2, showing 0) and the holder of three swords (the second
    // right) with the swords lying about; one multi-trigger quest over the two buttons.
    CHotelLevel& LoadButtons()
    {
        m_quests.fill = [](CHotelQuestManager& m) {
            const ref_ptr<CHotelMultiTriggerQuest> set = Make<CHotelMultiTriggerQuest>(15205);
            set->AddTrigger(kStatue);
            set->AddTrigger(kHolder);
            set->chapter = 0;
            m.AddStage(MakeStage({set}));
            m.AddStage(MakeStage({Waiting(201)}));
        };
        PlaceSDK::CPlaceSpriteObject* statue =
            AddAt("HotelObjects::CHotelStatueButton", "statue", kStatue, {103, 102}, {103, 103}, "statue");
        m_builder->Int(statue, "CorrectFrame", 2);
        PlaceSDK::CPlaceSpriteObject* holder =
            AddAt("HotelObjects::CHotelSwordButton", "holder", kHolder, {108, 102}, {108, 103}, "sword-holder");
        m_builder->Int(holder, "FirstID", kFirstSword);
        m_builder->Int(holder, "LastID", kFirstSword + 2);
        m_builder->Int(holder, "CorrectID", kFirstSword + 1);
        for (int32_t i = 0; i < 3; ++i)
            AddAt("HotelObjects::CInventoryItem", "sword-" + std::to_string(i), kFirstSword + i, {102.0f + i, 108},
                  {102.0f + i, 108}, "sword");
        return Load();
    }
    CHotelQuestManager& Manager() const { return *m_quests.manager; }
    CHotelMultiTriggerQuest& Set() const
    {
        return *Engine::DynamicCast<CHotelMultiTriggerQuest>(Manager().GetFirstStage()->quests[0].Get());
    }

    CTestStory m_quests;
};

TEST_F(QuestButtons, TheButtonsReportsReachTheirQuestThroughTheLevel)
{
    LoadButtons();
    auto* statue = Get<CHotelStatueButton>(kStatue);
    ASSERT_TRUE(statue);
    statue->Turn();
    EXPECT_EQ(Set().triggerState, (std::vector<bool>{false, false}));
    statue->Turn();
    EXPECT_EQ(Set().triggerState, (std::vector<bool>{true, false}));
    Get<CHotelSwordButton>(kHolder)->InsertSword(Get(kFirstSword + 1));
    EXPECT_TRUE(Set().satisfied);
    Manager().UpdateTimers(0.1f);
    EXPECT_TRUE(Set().solved);
}

TEST_F(QuestButtons, TheDogHintAsksTheButtonsAndTheAutomaticCheckSetsACompleteSet)
{
    LoadButtons();
    auto* statue = Get<CHotelStatueButton>(kStatue);
    auto* holder = Get<CHotelSwordButton>(kHolder);
    ASSERT_TRUE(statue && holder);
    bool fetch = true;
    std::vector<int32_t> ids;
    int32_t unitIndex = 5;
    EXPECT_EQ(Manager().FindDogHintTarget(fetch, ids, unitIndex), kStatue) << "the first trigger that is off";
    EXPECT_FALSE(fetch);

    // The right sword is not carried: nothing is set.
    EXPECT_TRUE(Manager().CheckAutoQuests());
    EXPECT_EQ(statue->frame, 0);
    EXPECT_FALSE(Set().solved);

    HotelObjects::IGameObject* sword = Get(kFirstSword + 1);
    m_level->GetInventory()->AddItem(sword);
    sword->SetVisible(false, true);
    EXPECT_TRUE(Manager().CheckAutoQuests());
    EXPECT_EQ(statue->frame, 2) << "turned to its correct frame";
    EXPECT_EQ(holder->insertedId, kFirstSword + 1);
    EXPECT_FALSE(m_level->GetInventory()->Contains(sword));
    EXPECT_TRUE(Set().solved);
    EXPECT_EQ(Set().triggerState, (std::vector<bool>{true, true}));
}

} // namespace ButtonTests

} // namespace QuestTest
