// The world objects of the demo hotel, loaded from the generated hotel as the game screen loads
// it (on a sound device whose voices the test can ask about) with its real units: the loft's TV
// sofa hands a click on to the TV or, once the bell's key has made it work, to the TV's switch;
// the restaurant's sliding kitchen door slides open for a unit near it and shuts again, with
// its own sounds; the broken booth cannot be clicked but takes a unit sent through it from the
// kitchen to the loft; a record used on the turntable's deck sends the unit on to the
// turntable, where it dances and the disco starts; the receptionist draws its talk balloon
// above its head.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelStation.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/level/units/ButtonFixture.h"
#include "tests/game/level/units/DemoHotelD3D8Fixture.h"

namespace LevelTest {

namespace {

namespace Hotel = DemoGame::HotelIds;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// The quests' answer to an item's use, as the test sets it; the uses and completions noted.
class CHotelUseQuests : public CButtonQuests
{
public:
    bool OnItemApplied(const SItemUse& use, SItemUseAnswer& out, CHotelUseResult& /*result*/) override
    {
        // The uses themselves, not the dry runs that ask whether an item would work.
        if (use.apply)
            uses.emplace_back(use.itemId, use.targetId);
        out = answer;
        return accept;
    }
    void CompleteQuestAt(int32_t index, bool /*inCurrentStage*/) override { completed.push_back(index); }

    bool accept = false;
    SItemUseAnswer answer;
    std::vector<std::pair<int32_t, int32_t>> uses;
    std::vector<int32_t> completed;
};

using CHotelUseStory = LevelTest::CQuestsOnlyStory<CHotelUseQuests>;

class HotelWorld : public CButtonFixture
{
protected:
    HotelWorld() { m_mixedSound = true; }

    void SetUp() override
    {
        CButtonFixture::SetUp();
        if (HasFatalFailure())
            return;
        InstallStoryMaker(&m_hotelStory);
        // The data set's own level: the demo hotel.
        CHotelLevel& level = LoadWithSounds();
        level.Navigation().CopyNavigationMasks();
        level.SetGameScreen(&m_screen);
        level.Camera().UpdateZoom(0.0);
        ASSERT_TRUE(m_hotelStory.quests);
    }

    CHotelUseQuests& UseQuests() { return *m_hotelStory.quests; }

    ref_ptr<CHotelUnit> Selected(int32_t id, float cx, float cy, int32_t roomId)
    {
        ref_ptr<CHotelUnit> unit = PlaceUnit(id, cx, cy, roomId);
        EXPECT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
        return unit;
    }
    // The object the unit's order walks it to.
    static IGameObject* WalkTarget(const CHotelUnit& unit)
    {
        if (!unit.GetPattern())
            return nullptr;
        for (const auto& command : unit.GetPattern()->GetCommands())
            if (const auto* move = Engine::DynamicCast<HotelCommands::CMoveCommand>(command.get()))
                return move->target.Get();
        return nullptr;
    }
    void FireKey(int32_t key)
    {
        const HotelObjects::STriggerContext context;
        m_level->ApplyTriggerKey(key, false, &context);
    }
    void LookAt(float cx, float cy)
    {
        int32_t width = 0, height = 0;
        m_level->Resources().GetScreenSize(width, height);
        const CVector2 world = World(cx, cy);
        m_level->Camera().SetCameraPosition({world.x - float(width) / 2, world.y - float(height) / 2});
        m_level->Camera().UpdateVisibleRect();
    }

    CHotelUseStory m_hotelStory;
};

TEST_F(HotelWorld, TheSofaSendsTheSelectedUnitToTheTVAndOnceTheBellHasRungToTheTVsSwitch)
{
    auto* sofa = Get<HotelObjects::CHotelTVSofa>(Hotel::kTVSofa);
    ASSERT_TRUE(sofa);
    ASSERT_TRUE(Get(Hotel::kTV) && Get(Hotel::kTVSwitch));
    EXPECT_TRUE(sofa->IsHoverable());
    EXPECT_FALSE(Get(Hotel::kTVSwitch)->IsHoverable()) << "the switch does not work before the bell";
    ref_ptr<CHotelUnit> unit = Selected(50001, 176.5f, 128.5f, Hotel::kLoft);

    sofa->UseBySelectedUnit(10, 10, unit, nullptr, false);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTryOpenPatternKind);
    EXPECT_EQ(WalkTarget(*unit), Get(Hotel::kTV));
    // The unit walks across the loft to the TV and tries it (the quests refuse: nothing to do
    // with it yet).
    RunOrder(*unit);
    EXPECT_FALSE(unit->GetPattern());
    EXPECT_NEAR(unit->position.x, 179.5f, 1.0f);
    EXPECT_NEAR(unit->position.y, 135.5f, 1.0f);
    EXPECT_EQ(UseQuests().uses, (std::vector<std::pair<int32_t, int32_t>>{{0, Hotel::kTV}}));
    EXPECT_EQ(sofa->activated, 0) << "the sofa itself is never used by a click";

    // The bell's key makes the switch work: the sofa now hands the click to it.
    FireKey(Hotel::kKitchenKey);
    EXPECT_TRUE(Get(Hotel::kTVSwitch)->IsHoverable());
    sofa->UseBySelectedUnit(10, 10, unit, nullptr, false);
    EXPECT_EQ(WalkTarget(*unit), Get(Hotel::kTVSwitch));
}

TEST_F(HotelWorld, TheRestaurantDoorSlidesOpenForAUnitNearItAndShutsWithItsOwnSounds)
{
    auto* door = Get<HotelObjects::CHotelSlideDoorRestaurant>(Hotel::kKitchenDoor);
    ASSERT_TRUE(door);
    LookAt(161, 138);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 160.5f, 135.5f, Hotel::kCorridor);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            m_time += 0.05;
            m_level->Drawing().DrawRooms();
            door->Update(0.05, m_time);
        }
    };
    auto gap = [&] {
        CVector2 second, first;
        door->GetLeafPositions(second, first);
        return std::hypot(second.x - first.x, second.y - first.y);
    };
    // Shut until the bell's key: a unit beside it does not open it.
    frames(5);
    EXPECT_FALSE(door->IsOn());
    EXPECT_EQ(door->alpha, 1.0f);
    const float shut = gap();
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("china-slide-door-open"));

    FireKey(Hotel::kKitchenKey);
    frames(1);
    EXPECT_TRUE(door->IsOn());
    EXPECT_TRUE(m_level->Sounds().IsFXPlaying("china-slide-door-open"));
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("slide-door-open")) << "never the plain sliding door's sound";
    frames(20);
    EXPECT_EQ(door->alpha, 0.0f);
    ASSERT_GT(door->lineLength, 0.0f);
    EXPECT_NEAR(gap() - shut, door->lineLength, 0.5f) << "each leaf has slid half the line outward";

    // The unit walks off down the corridor: the door shuts with its own sound.
    unit->position = {148.5f, 130.5f};
    frames(20);
    EXPECT_FALSE(door->IsOn());
    EXPECT_EQ(door->alpha, 1.0f);
    EXPECT_NEAR(gap(), shut, 0.01f);
    EXPECT_TRUE(m_level->Sounds().IsFXPlaying("china-slide-door-close"));
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("slide-door-close"));
}

TEST_F(HotelWorld, TheBrokenBoothCannotBeClickedButTakesAUnitSentFromTheKitchenToTheLoft)
{
    auto* booth = Get<HotelObjects::CHotelInactiveTeleport>(Hotel::kBrokenBooth);
    ASSERT_TRUE(booth);
    EXPECT_FALSE(booth->IsHoverable());
    EXPECT_FALSE(booth->ContainsPoint(int32_t(booth->screenPosition.x), int32_t(booth->screenPosition.y) - 40));
    EXPECT_EQ(booth->endRoom[0], Hotel::kKitchen);
    EXPECT_EQ(booth->endRoom[1], Hotel::kLoft);
    EXPECT_EQ(booth->GetQuestion(0), "Squeeze into the old booth?");

    // The kitchen opens with the bell's key; a unit in it is sent through by a script.
    FireKey(Hotel::kKitchenKey);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50002, 164.5f, 146.5f, Hotel::kKitchen);
    booth->UseByUnit(unit);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTeleportPatternKind);
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kTeleportCommandKind));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    ASSERT_EQ(unit->Balloon().questionShow, 1);
    unit->GetPattern()->answeredYes = 1;
    RunOrder(*unit);
    EXPECT_FALSE(unit->GetPattern());
    EXPECT_NEAR(unit->position.x, 185.5f, 0.6f);
    EXPECT_NEAR(unit->position.y, 130.5f, 0.6f);
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(booth->used, 1);
}

TEST_F(HotelWorld, ARecordUsedOnTheTurntablesDeckSendsTheUnitOnToTheTurntableWhereItDances)
{
    auto* deck = Get<HotelObjects::CGameActivePlaceObject>(Hotel::kTurntableDeck);
    auto* turntable = Get<HotelObjects::CHotelTurntableStation>(Hotel::kTurntable);
    ASSERT_TRUE(deck && turntable);
    EXPECT_TRUE(deck->IsHoverable()) << "the deck is what the player clicks";
    EXPECT_FALSE(turntable->IsHoverable());
    ref_ptr<CHotelUnit> unit = Selected(50001, 178.5f, 130.5f, Hotel::kLoft);
    // The unit carries the lobby's record.
    IGameObject* record = Get(Hotel::kFirstRecord + 1);
    ASSERT_TRUE(record);
    m_level->GetInventory()->AddItem(record);
    record->SetVisible(false, true);
    unit->SetTargetObject(record);
    // The quests answer the record's use on the deck as the story's rows do: the unit is sent
    // on to the turntable.
    UseQuests().accept = true;
    UseQuests().answer.actionFlags = 4;
    UseQuests().answer.actionArg = Hotel::kTurntable;
    UseQuests().answer.questIndex = 7;

    deck->UseBySelectedUnit(0, 0, unit, nullptr, false);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(WalkTarget(*unit), deck);
    RunOrder(*unit);
    EXPECT_EQ(UseQuests().uses, (std::vector<std::pair<int32_t, int32_t>>{{Hotel::kFirstRecord + 1, Hotel::kTurntableDeck}}));
    EXPECT_EQ(UseQuests().completed, std::vector<int32_t>{7});
    ASSERT_TRUE(m_level->Units().HasDeferredOrder());
    EXPECT_FALSE(turntable->IsDiscoRunning());

    // The level's next step gives the unit its order: on to the turntable, to dance.
    m_level->Update(0.1, m_time);
    EXPECT_FALSE(m_level->Units().HasDeferredOrder());
    ASSERT_TRUE(unit->GetPattern());
    for (int i = 0; i < 300 && !turntable->IsDiscoRunning(); ++i) {
        StepOrder(*unit, 0.1);
        turntable->Update(0.1, m_time);
    }
    EXPECT_TRUE(turntable->IsDiscoRunning());
    EXPECT_EQ(m_screen.started, (std::vector<std::string>{"place/level01.place:disco"}));
    EXPECT_TRUE(turntable->IsOccupied()) << "the unit dances at it";
}

} // namespace

} // namespace LevelTest

namespace UnitsTest {

namespace {

constexpr uint32_t kGrey = 0x808080;
// The receptionist's wine-red jacket as the generator draws it.
constexpr uint32_t kJacket = 0x73141F;

class HotelReceptionist : public CDemoHotelD3D8Fixture
{
protected:
    uint32_t At(int32_t x, int32_t y) { return BackBufferPixel(x, y) & 0xFFFFFFu; }
    // The rows of the column between from and to that are not the grey background.
    int32_t DrawnRows(int32_t x, int32_t from, int32_t to)
    {
        int32_t rows = 0;
        for (int32_t y = from; y <= to; ++y)
            rows += D3D8DriverTest::Near(At(x, y), kGrey, 6) ? 0 : 1;
        return rows;
    }
};

// The receptionist of the hotel is the actor of the talk scripts: it draws itself, and its
// balloon, once a script gives it a text, above its head.
TEST_F(HotelReceptionist, TheReceptionistDrawsItselfAndItsTalkBalloonAboveItsHead)
{
    auto* actor = Engine::DynamicCast<HotelObjects::CHotelActorObject>(
        m_level->Objects().GetObjectById(DemoGame::HotelIds::kReceptionist).Get());
    ASSERT_TRUE(actor);
    m_level->Drawing().balloonFactor = 1.0f;
    // Its feet at screen point (512, 600): the picture (50 x 110) stands on them.
    const Engine::Geometry::CVector2 foot = actor->GetMainLink().GetPosition();
    m_level->Camera().SetCameraPosition({std::floor(foot.x) - 512.0f, std::floor(foot.y) - 600.0f});
    const int32_t head = 600 - 110;
    auto frame = [&](auto check) {
        DrawOnGrey(
            [&](Engine::Graphics::CDrawQueue& queue) {
                actor->Draw(1.0f, queue);
                actor->DrawTalk(queue);
            },
            check);
    };
    // No text: the figure alone.
    frame([&] {
        EXPECT_TRUE(D3D8DriverTest::Near(At(520, 580), kJacket, 10)) << std::hex << At(520, 580);
        EXPECT_EQ(DrawnRows(472, 100, head - 2), 0);
    });
    actor->balloon.text = "Welcome";
    actor->balloon.textWidth = 60;
    actor->balloon.textHeight = 20;
    actor->balloon.popIn = 1.0f;
    frame([&] {
        EXPECT_TRUE(D3D8DriverTest::Near(At(520, 580), kJacket, 10)) << std::hex << At(520, 580);
        EXPECT_GT(DrawnRows(472, 100, head - 2), 60) << "the balloon stands above the head";
    });
}

} // namespace

} // namespace UnitsTest
