// Two floor buttons that must be held at the same time, played as a player plays them: one
// character sent onto its button by the pointer, the other selected and sent onto the other
// button while the first still stands on its own. The real quest manager holds the buttons'
// quest (which keeps no trigger state in a saved game, as the hotel's laundry quest), and the
// level's own update runs the units and the quests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/QuestKinds.h"
#include "game/level/ButtonObjects.h"
#include "tests/game/level/PointerFixture.h"

namespace LevelTest {
namespace FloorButtonsTogether {

using HotelObjects::CHotelFloorButton;

constexpr int32_t kWoman = 50001;
constexpr int32_t kMan = 50002;
constexpr int32_t kPlateA = 18851;
constexpr int32_t kPlateB = 18852;
constexpr int32_t kButtonsQuest = 18860;
constexpr int32_t kOpenQuest = 18861;
// The buttons' cells: one in the west room, one in the middle room.
constexpr struct
{
    float x, y;
} kCellA{104.5f, 107.5f}, kCellB{114.5f, 107.5f};

// The story maker of this test: the real quest manager with the buttons' quest in the pool and
// a current stage that stays open.
class CButtonsStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) override
    {
        auto made = std::make_unique<CHotelQuestManager>(&level);
        ref_ptr<CHotelMultiTriggerQuest> buttons(new CHotelMultiTriggerQuest(kButtonsQuest));
        buttons->keepTriggerState = false;
        buttons->AddTrigger(kPlateA);
        buttons->AddTrigger(kPlateB);
        ref_ptr<CHotelStage> pool(new CHotelStage);
        pool->AddQuest(buttons);
        ref_ptr<CHotelManyToOneQuest> open(new CHotelManyToOneQuest(kOpenQuest));
        open->AddTriggerKey(99999);
        ref_ptr<CHotelStage> current(new CHotelStage);
        current->AddQuest(open);
        made->AddStage(pool);
        made->AddStage(current);
        made->currentStage = 1;
        manager = made.get();
        quest = buttons.Get();
        return made;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return nullptr;
    }
    CHotelQuestManager* manager = nullptr;
    CHotelMultiTriggerQuest* quest = nullptr;
};

class FloorButtonsTogether : public CPointerFixture
{
protected:
    void SetUp() override
    {
        CPointerFixture::SetUp();
        InstallStoryMaker(&m_buttons);
    }

    // A floor button on a cell, stood on at that cell (its location's control point).
    void AddPlate(int32_t id, float cx, float cy)
    {
        PlaceSDK::CPlaceSpriteObject* plate =
            AddObject("HotelObjects::CHotelFloorButton", id, cx, cy, 32, 32, "floor-button");
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        m_builder->WorldControlPoint(plate, "Control", p.x, p.y);
        PlaceSDK::CPlaceSpriteObject* location =
            m_builder->Area(m_builder->Layer("Location"), "object-" + std::to_string(id), p.x - 4, p.y - 4, 8, 8);
        m_builder->WorldControlPoint(location, "Control", p.x, p.y);
    }

    // The screen point where the pointer takes the object (the first of a few points over its
    // picture that the level reports as the hovered object).
    Engine::Geometry::CPoint PointAt(const HotelObjects::IGameObject& object)
    {
        const CVector2 at = object.id == kPlateA ? World(kCellA.x, kCellA.y) : World(kCellB.x, kCellB.y);
        for (float up : {4.0f, 8.0f, 12.0f, 0.0f, 16.0f}) {
            const Engine::Geometry::CPoint p = Screen({at.x, at.y - up});
            MoveTo(p.x, p.y);
            PlayStep();
            if (m_level->PointerInput().GetActiveObject().Get() == &object)
                return p;
        }
        ADD_FAILURE() << "the pointer never takes object " << object.id;
        return Screen(at);
    }
    // The character picked by a click on it, then sent onto the button by a click on the button.
    void SendOnto(CHotelUnit& unit, CHotelFloorButton& plate)
    {
        const Engine::Geometry::CPoint over = Screen(UnitMiddle(unit));
        Click(over.x, over.y);
        ASSERT_EQ(m_level->Units().GetSelectedUnit().Get(), &unit);
        const Engine::Geometry::CPoint p = PointAt(plate);
        Click(p.x, p.y);
        ASSERT_TRUE(unit.GetPattern()) << "the click on the button gives the character no order\n"
                                       << m_work->LogText();
    }
    template <class TCondition>
    bool PlayUntil(TCondition condition, int steps)
    {
        for (int i = 0; i < steps && !condition(); ++i)
            PlayStep();
        return condition();
    }

    CButtonsStory m_buttons;
};

TEST_F(FloorButtonsTogether, TheSecondCharacterSentWhileTheFirstStandsCompletesTheQuestAndBothStepOff)
{
    AddPlate(kPlateA, kCellA.x, kCellA.y);
    AddPlate(kPlateB, kCellB.x, kCellB.y);
    CHotelLevel& level = LoadRooms();
    ASSERT_TRUE(m_buttons.manager && m_buttons.quest);
    ref_ptr<CHotelUnit> man = PlaceUnit(kMan, 103.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> woman = PlaceUnit(kWoman, 113.5f, 104.5f, kMiddle);
    auto* a = Engine::DynamicCast<CHotelFloorButton>(level.Objects().GetObjectById(kPlateA).Get());
    auto* b = Engine::DynamicCast<CHotelFloorButton>(level.Objects().GetObjectById(kPlateB).Get());
    ASSERT_TRUE(a && b);
    const float holdSeconds = level.Resources().GetFloatSetting("FLOOR_BUTTON_WAIT_TIME");
    ASSERT_GT(holdSeconds, 1.0f);

    // The man onto his button: he walks there and stands on it.
    SendOnto(*man, *a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PlayUntil([&] { return a->pressingUnit == kMan - 50001; }, 200)) << m_work->LogText();
    EXPECT_EQ(m_buttons.quest->triggerState, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_buttons.quest->solved);

    // While he stands there, the woman is picked and sent onto hers.
    SendOnto(*woman, *b);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(man->GetPattern()) << "picking and sending the woman leaves the man on his button";
    EXPECT_EQ(a->pressingUnit, kMan - 50001);
    ASSERT_TRUE(PlayUntil([&] { return m_buttons.quest->solved; }, int(holdSeconds * 10.0f)))
        << "man on " << a->pressingUnit << ", woman on " << b->pressingUnit << ", states "
        << m_buttons.quest->triggerState[0] << m_buttons.quest->triggerState[1] << "\n"
        << m_work->LogText();
    EXPECT_TRUE(m_buttons.manager->IsQuestSolved(kButtonsQuest));
    EXPECT_TRUE(m_work->LogText().find("QUEST_" + std::to_string(kButtonsQuest)) != std::string::npos);

    // The met quest sends both off their buttons at once, not after their full time.
    PlaySteps(3);
    EXPECT_FALSE(man->GetPattern());
    EXPECT_FALSE(woman->GetPattern());
    EXPECT_EQ(a->pressingUnit, -1);
    EXPECT_EQ(b->pressingUnit, -1);
    EXPECT_TRUE(m_buttons.quest->solved) << "the buttons let go do not undo the quest";
}

TEST_F(FloorButtonsTogether, ACharacterWhoseHoldHasEndedLeavesTheQuestOpen)
{
    // One after the other, never together: each stands its full time on its button alone.
    AddPlate(kPlateA, kCellA.x, kCellA.y);
    AddPlate(kPlateB, kCellB.x, kCellB.y);
    CHotelLevel& level = LoadRooms();
    ref_ptr<CHotelUnit> man = PlaceUnit(kMan, 103.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> woman = PlaceUnit(kWoman, 113.5f, 104.5f, kMiddle);
    auto* a = Engine::DynamicCast<CHotelFloorButton>(level.Objects().GetObjectById(kPlateA).Get());
    auto* b = Engine::DynamicCast<CHotelFloorButton>(level.Objects().GetObjectById(kPlateB).Get());
    ASSERT_TRUE(a && b);
    SendOnto(*man, *a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PlayUntil([&] { return a->pressingUnit != -1; }, 200));
    ASSERT_TRUE(PlayUntil([&] { return !man->GetPattern(); }, 200));
    EXPECT_EQ(a->pressingUnit, -1);
    SendOnto(*woman, *b);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PlayUntil([&] { return b->pressingUnit != -1; }, 200));
    EXPECT_EQ(m_buttons.quest->triggerState, (std::vector<bool>{false, true}));
    ASSERT_TRUE(PlayUntil([&] { return !woman->GetPattern(); }, 200));
    EXPECT_FALSE(m_buttons.quest->solved);
    EXPECT_FALSE(m_buttons.manager->IsQuestSolved(kButtonsQuest));
}

} // namespace FloorButtonsTogether
} // namespace LevelTest
