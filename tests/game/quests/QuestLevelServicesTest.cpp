// What the quests ask of the level, on the lobby with real objects and units: the loose items
// that the automatic quests pick up, the end of the units' floor-button patterns, and the
// objects' state change after an automatic use.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/quests/QuestLevelCalls.h"
#include "game/level/SimpleObjects.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace LevelServicesTests {

using namespace HotelObjects;

constexpr int32_t kLooseA = 18760;
constexpr int32_t kLooseB = 18761;
constexpr int32_t kHiddenItem = 18762;
constexpr int32_t kSlaveItem = 18763;
constexpr int32_t kCellarItem = 18764;
constexpr int32_t kPlainObject = 18765;
constexpr int32_t kCellarRoom = 5;

class QuestLevelServices : public CQuestFixture
{
protected:
    // The lobby (active) with two loose items (the higher id placed first), a hidden one, a
    // pick-up slave, a plain object, and an item in an inactive cellar.
    CHotelLevel& LoadItems(const Filler& fill = [](CHotelQuestManager& m) { m.AddStage(MakeStage({Waiting(201)})); })
    {
        StartWithTexts();
        CHotelLevel& level = Load(
            [&] {
                for (const auto& [id, name, cx] : {std::tuple{kLooseB, "b", 126.0f}, std::tuple{kLooseA, "a", 128.0f},
                                                   std::tuple{kHiddenItem, "hidden", 132.0f}}) {
                    auto* item = Add("HotelObjects::CInventoryItem", name, id, cx, 126, 20, 20);
                    m_builder->Int(item, "InventoryType", 1);
                }
                auto* slave = Add("HotelObjects::CHotelPickupSlaveObject", "slave", kSlaveItem, 134, 126, 20, 20);
                m_builder->Int(slave, "InventoryType", 1);
                Add("HotelObjects::CGamePlaceObject", "plain", kPlainObject, 136, 136);
                m_builder->Room("cellar", kCellarRoom, {100, 100, 110, 110}, false);
                auto* cellar = Add("HotelObjects::CInventoryItem", "cellar-item", kCellarItem, 105, 105, 20, 20);
                m_builder->Int(cellar, "InventoryType", 1);
            },
            fill);
        Get(kHiddenItem)->SetVisible(false, true);
        Get(kSlaveItem)->SetVisible(true, true);
        return level;
    }
    std::vector<int32_t> LooseIds() const
    {
        std::vector<ref_ptr<IGameObject>> loose;
        QuestLevel::CollectLooseItems(m_level.get(), loose);
        std::vector<int32_t> ids;
        for (const ref_ptr<IGameObject>& object : loose)
            ids.push_back(object->id);
        return ids;
    }
};

TEST_F(QuestLevelServices, LooseItemsAreShownEnabledUnheldItemsOfActiveRoomsInIdOrder)
{
    LoadItems();
    ASSERT_TRUE(Get(kCellarItem) && Get(kSlaveItem) && Get(kPlainObject));
    ASSERT_TRUE(Get(kSlaveItem)->IsVisible());
    // The fixture's own key has no inventory type; the slave goes with its master, the hidden
    // item and the one in the closed cellar are out of reach.
    EXPECT_EQ(LooseIds(), (std::vector<int32_t>{kLooseA, kLooseB})) << "ascending id, not placing order";

    Get(kLooseA)->isActive = 0;
    EXPECT_EQ(LooseIds(), (std::vector<int32_t>{kLooseB})) << "a disabled item is not loose";
    Get(kLooseA)->isActive = 1;
    m_level->Rooms().FindRoom(kCellarRoom)->active = true;
    EXPECT_EQ(LooseIds(), (std::vector<int32_t>{kLooseA, kLooseB, kCellarItem})) << "the cellar opened";
    m_level->Rooms().FindRoom(kCellarRoom)->active = false;

    // An item already held but shown again (flying in) is not loose.
    Get(kLooseB)->PickUp(false, nullptr, false);
    Get(kLooseB)->SetVisible(true, true);
    EXPECT_EQ(LooseIds(), (std::vector<int32_t>{kLooseA}));
}

TEST_F(QuestLevelServices, TheAutomaticPickUpTakesTheFirstLooseItemOnePerCall)
{
    LoadItems();
    ASSERT_TRUE(QuestLevel::AutoPickUpOne(m_level.get()));
    EXPECT_TRUE(Held(kLooseA));
    EXPECT_FALSE(Get(kLooseA)->IsVisible()) << "picked up: hidden in the level";
    EXPECT_FALSE(Held(kLooseB)) << "one per call";
    ASSERT_TRUE(QuestLevel::AutoPickUpOne(m_level.get()));
    EXPECT_TRUE(Held(kLooseB));
    EXPECT_FALSE(QuestLevel::AutoPickUpOne(m_level.get())) << "nothing loose is left";
    EXPECT_FALSE(Held(kHiddenItem) || Held(kSlaveItem) || Held(kCellarItem));
    EXPECT_EQ(LogCount("REFUSED"), 0u);
}

TEST_F(QuestLevelServices, AMetButtonQuestEndsOnlyTheFloorButtonPatterns)
{
    LoadItems();
    const ref_ptr<CHotelUnit> first = Unit(kFirstCharacterId);
    const ref_ptr<CHotelUnit> second = Unit(kSecondCharacterId);
    UnitTest::SScriptedPattern& holding = GivePattern(*first, HotelPatterns::kFloorButtonPatternKind, 0);
    holding.kind = HotelPatterns::kFloorButtonPatternKind;
    UnitTest::SScriptedPattern& walking = GivePattern(*second, 1, 0);
    walking.kind = 1;
    EXPECT_FALSE(Unit(kDogId)->GetPattern());
    QuestLevel::EndFloorButtonPatterns(m_level.get());
    EXPECT_EQ(holding.stopRequested, 1);
    EXPECT_EQ(walking.stopRequested, 0);
    EXPECT_EQ(first->GetPattern(), &holding) << "the pattern ends by itself at its next step";
}

TEST_F(QuestLevelServices, AnAutomaticUseAppliesTheTargetsReactionFlags)
{
    // The plain object is the target of a use that needs no item.
    LoadItems([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Make<CHotelInventoryUseQuest>(421, 255, 0, 0, 0, kPlainObject)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    CGamePlaceObject* target = Get(kPlainObject);
    target->flagWord &= ~kFlagNotHoverable;
    // Reaction B makes the object skip its sub-scene; reaction A lets its owned trigger fire.
    target->reactionEnableB = 1;
    target->reactionEnableA = 1;
    target->keepsState = 1;
    target->skipSubScene = 0;
    // The loose items are picked up first, one per check; then the use.
    int32_t checks = 0;
    while (!m.CheckAutoQuests() && checks < 10)
        ++checks;
    EXPECT_EQ(target->skipSubScene, 1) << "skip the sub-scene";
    EXPECT_EQ(target->keepsState, 0) << "keep-state cleared";
    EXPECT_EQ(target->activated, 1) << "the object played its use";
    EXPECT_EQ(LogCount("ApplyUseStateChange(...) : REFUSED"), 0u);
}

} // namespace LevelServicesTests

} // namespace QuestTest
