// The level's pointer input, driven by SDL mouse events through the window layer: selecting a
// unit and sending it, which of two overlapping units the pointer takes, pressing and dragging
// the selected unit and dropping it (into a room, and over no room), the carried item's use
// with its failure texts, the cursor kinds, and the touch input's tap and pan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/level/PointerConstants.h"
#include "game/level/HotelFly.h"
#include "game/level/PathFinder.h"
#include "game/level/SceneObjects.h"
#include "tests/game/level/PointerFixture.h"

namespace LevelTest {
namespace {

constexpr int32_t kFirst = 50001;
constexpr int32_t kSecond = 50002;

class PointerInput : public CPointerFixture
{
};

// ---- Selecting and sending ----

TEST_F(PointerInput, ClickSelectsAUnitAndAClickOnTheFloorSendsItThere)
{
    CHotelLevel& level = LoadRooms();
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(kSecond, 114.5f, 105.5f, kMiddle);
    // The load selects the second character; the first is picked by the pointer.
    ASSERT_TRUE(level.Units().GetSelectedUnit());
    ASSERT_EQ(level.Units().GetSelectedUnit()->id, kSecond);

    // Hovering the unit: the unit cursor, no sign; a click selects it.
    const Engine::Geometry::CPoint over = Screen(UnitMiddle(*first));
    MoveTo(over.x, over.y);
    PlayStep();
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorUnit);
    EXPECT_EQ(level.PointerInput().GetActiveObject().Get(), first.Get());
    EXPECT_FALSE(level.PointerInput().IsActiveSignShown());
    Click(over.x, over.y);
    ASSERT_TRUE(level.Units().GetSelectedUnit());
    EXPECT_EQ(level.Units().GetSelectedUnit()->id, kFirst);
    EXPECT_TRUE(first->selected);

    // The floor of the east room: the normal cursor, and the unit walks there.
    const CVector2 target = World(125.5f, 105.5f);
    const Engine::Geometry::CPoint floor = Screen(target);
    MoveTo(floor.x, floor.y);
    PlayStep();
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorNormal);
    Click(floor.x, floor.y);
    ASSERT_NE(first->GetPattern(), nullptr) << m_work->LogText();
    EXPECT_EQ(second->GetPattern(), nullptr);
    for (int i = 0; i < 200 && first->GetPattern(); ++i)
        PlayStep();
    EXPECT_EQ(first->GetPattern(), nullptr) << "the walk ends";
    EXPECT_NEAR(first->position.x, 125.0f, 1.0f);
    EXPECT_NEAR(first->position.y, 105.0f, 1.0f);
    EXPECT_EQ(level.Units().GetSelectedUnit()->id, kFirst);

    // A click on the other unit selects it; the first gets no order.
    Click(Screen(UnitMiddle(*second)).x, Screen(UnitMiddle(*second)).y);
    EXPECT_EQ(level.Units().GetSelectedUnit()->id, kSecond);
    EXPECT_FALSE(first->selected);
    EXPECT_EQ(first->GetPattern(), nullptr);
}

TEST_F(PointerInput, OfTwoOverlappingUnitsTheLowerOneOnScreenIsTakenAndEqualDepthsKeepScanOrder)
{
    struct SCase
    {
        float firstY;
        float secondY;
        int32_t expected;
    };
    // The second unit one cell nearer the viewer; the first one nearer; both on the same cell.
    for (const SCase& c : {SCase{105.0f, 106.0f, kSecond}, SCase{106.0f, 105.0f, kFirst}, SCase{105.0f, 105.0f, kFirst}}) {
        SCOPED_TRACE(testing::Message() << c.firstY << " / " << c.secondY);
        CHotelLevel& level = LoadRooms();
        ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 105.0f, c.firstY, kWest);
        ref_ptr<CHotelUnit> second = PlaceUnit(kSecond, 105.0f, c.secondY, kWest);
        // A point inside both sprites' middles.
        const CVector2 a = UnitMiddle(*first);
        const CVector2 b = UnitMiddle(*second);
        const Engine::Geometry::CPoint both = Screen({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
        Click(both.x, both.y);
        EXPECT_EQ(level.PointerInput().GetHoverList().size(), 2u);
        ASSERT_TRUE(level.Units().GetSelectedUnit());
        EXPECT_EQ(level.Units().GetSelectedUnit()->id, c.expected);
        TearDown();
        SetUp();
    }
}

// ---- Press, drag and drop ----

TEST_F(PointerInput, APressOnTheSelectedUnitRecordsThePressAndOnePixelStartsTheDragWhichDropsIntoARoom)
{
    CHotelLevel& level = LoadRooms();
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    const Engine::Geometry::CPoint over = Screen(UnitMiddle(*first));
    Click(over.x, over.y);
    ASSERT_EQ(level.Units().GetSelectedUnit().Get(), first.Get());
    const int32_t dropsBefore = level.PointerInput().GetDropOrderCount();

    // The press only records its point; the grab cursor shows while it is held.
    MoveTo(over.x, over.y);
    Button(true);
    PlayStep();
    EXPECT_EQ(level.PointerInput().GetPressPoint(), level.PointerInput().GetPointerWorld());
    EXPECT_FALSE(level.PointerInput().IsPointerDragging());
    PlayStep();
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorGrab);
    EXPECT_FALSE(level.PointerInput().IsPointerDragging()) << "holding still is no drag";

    // One pixel: the drag starts and the unit is held under the pointer.
    MoveTo(over.x + 1, over.y);
    PlayStep();
    EXPECT_TRUE(level.PointerInput().IsPointerDragging());
    EXPECT_TRUE(level.PointerInput().IsUnitUnderCursor(first.Get()));
    EXPECT_EQ(level.PointerInput().GetPressPoint(), (Engine::Geometry::CPoint{-1, -1}));
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorGrab);
    PlayStep();
    EXPECT_TRUE(first->held) << "the unit's held mode follows the level";

    // Dropped over the middle room: a drop order, counted once; it ends when its walk does.
    const Engine::Geometry::CPoint drop = Screen(World(114.5f, 104.5f));
    MoveTo(drop.x, drop.y);
    PlayStep();
    Button(false);
    PlayStep();
    EXPECT_FALSE(level.PointerInput().IsPointerDragging());
    EXPECT_TRUE(level.PointerInput().IsDropOrderActive()) << m_work->LogText();
    EXPECT_TRUE(level.PointerInput().IsDraggedUnit(first.Get()));
    EXPECT_EQ(level.PointerInput().GetDropOrderCount(), dropsBefore + 1);
    ASSERT_NE(first->GetPattern(), nullptr);
    for (int i = 0; i < 300 && level.PointerInput().IsDropOrderActive(); ++i)
        PlayStep();
    EXPECT_FALSE(level.PointerInput().IsDropOrderActive());
    PlayStep();
    EXPECT_FALSE(first->released);
    // The unit stands where it was dropped (the pointer less the drag offset), in the middle room.
    const CVector2 cell = level.Navigation().WorldToCell(float(level.PointerInput().GetPointerWorld().x), float(level.PointerInput().GetPointerWorld().y) + 25.0f);
    EXPECT_NEAR(first->position.x, cell.x, 1.5f);
    EXPECT_NEAR(first->position.y, cell.y, 1.5f);
    EXPECT_GE(first->position.x, 110.0f);
    EXPECT_EQ(level.PointerInput().GetDropOrderCount(), dropsBefore + 1);
}

TEST_F(PointerInput, DroppingOverNoRoomRecentresOnTheUnitOnlyWhenItIsOffScreen)
{
    for (const bool offScreen : {false, true}) {
        SCOPED_TRACE(offScreen ? "off screen" : "on screen");
        CHotelLevel& level = LoadRooms();
        ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
        const Engine::Geometry::CPoint over = Screen(UnitMiddle(*first));
        Click(over.x, over.y);
        MoveTo(over.x, over.y);
        Button(true);
        PlayStep();
        MoveTo(over.x + 1, over.y + 1);
        PlayStep();
        ASSERT_TRUE(level.PointerInput().IsPointerDragging());
        // Above every room (the world's top rows); the view scrolls away from the unit as
        // edge scrolling would move it.
        MoveTo(500, 60);
        PlayStep();
        if (offScreen)
            level.Camera().SetCameraPosition({kCameraX + 2000.0f, kCameraY + 1500.0f});
        PlayStep();
        Button(false);
        PlayStep();
        EXPECT_FALSE(level.PointerInput().IsPointerDragging());
        EXPECT_FALSE(level.PointerInput().IsDropOrderActive());
        EXPECT_EQ(first->GetPattern(), nullptr) << "no order over no room";
        EXPECT_EQ(level.Camera().IsGliding(), offScreen);
        TearDown();
        SetUp();
    }
}

// ---- The carried item ----

constexpr int32_t kTargetId = 18710;
constexpr int32_t kItemId = 18720;

class CarriedItem : public CPointerFixture
{
protected:
    // A hoverable object in the middle room and an item waiting in the cellar; the first unit
    // selected beside the object, carrying the item.
    CHotelLevel& LoadWithItem(int32_t targetId, int32_t itemId)
    {
        PlaceSDK::CPlaceSpriteObject* target =
            AddObject("HotelObjects::CGameActivePlaceObject", targetId, 115.0f, 105.0f, 60.0f, 60.0f, "sofa");
        // Hoverable and capturable after the load.
        m_builder->Int(target, "ResetOnPostCreate", 0x1 | 0x2);
        AddObject("HotelObjects::CInventoryItem", itemId, 105.0f, 125.0f, 40.0f, 40.0f, "bell");
        CHotelLevel& level = LoadRooms();
        m_unit = PlaceUnit(kFirst, 112.5f, 105.5f, kMiddle);
        level.Units().SelectUnit(m_unit.Get());
        m_item = level.Objects().GetObjectById(itemId);
        m_target = level.Objects().GetObjectById(targetId);
        EXPECT_TRUE(m_item && m_target);
        return level;
    }
    // The unit takes the item, as the inventory panel's click gives it.
    void Carry(int32_t inventoryType, bool key, bool card)
    {
        m_item->inventoryType = inventoryType;
        m_item->key = key ? 1 : 0;
        m_item->card = card ? 1 : 0;
        m_unit->SetTargetObject(m_item.Get());
        m_unit->targetInUse = 0;
    }
    void ClickTarget()
    {
        Engine::Geometry::CRect rect;
        m_target->GetRect(rect, true);
        ClickWorld({float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f});
    }

    ref_ptr<CHotelUnit> m_unit;
    ref_ptr<IGameObject> m_item;
    ref_ptr<IGameObject> m_target;
};

TEST_F(CarriedItem, AnItemThatDoesNotFitShowsTheFirstMatchingFailureTextAndIsLetGo)
{
    struct SCase
    {
        const char* name;
        int32_t itemId;
        int32_t inventoryType;
        bool key, card, keyQuest, cardQuest;
        const char* text;
    };
    const SCase cases[] = {
        {"apply item elsewhere", kItemId, 4, false, false, false, false, "That is not where this goes."},
        {"key on a key quest", kItemId, 1, true, false, true, true, "This key does not fit."},
        // A key where only a card quest waits: the general text (its first numbered variant).
        {"key on a card quest", kItemId, 1, true, false, false, true, "No, that will not do."},
        {"card on a card quest", kItemId, 1, false, true, false, true, "The lock does not take this card."},
        {"notebook on a card quest", 3001, 1, false, false, false, true, "A notebook is no key card."},
        {"plain item", kItemId, 1, false, false, false, false, "No, that will not do."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHotelLevel& level = LoadWithItem(kTargetId, c.itemId);
        if (c.keyQuest)
            Quests().keyTargets.insert(kTargetId);
        if (c.cardQuest)
            Quests().cardTargets.insert(kTargetId);
        Carry(c.inventoryType, c.key, c.card);
        ClickTarget();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.text});
        EXPECT_FALSE(m_unit->GetTargetObject()) << "the item is let go";
        EXPECT_EQ(m_unit->GetPattern(), nullptr) << "no order after a failure";
        (void)level;
        m_unit.Reset();
        m_item.Reset();
        m_target.Reset();
        TearDown();
        SetUp();
    }
}

TEST_F(CarriedItem, TheGeneralFailureCyclesThroughItsNumberedVariants)
{
    LoadWithItem(kTargetId, kItemId);
    for (int i = 0; i < 4; ++i) {
        Carry(1, false, false);
        ClickTarget();
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No, that will not do.", "Maybe something else.",
                                                    "Not like that.", "No, that will not do."}));
}

TEST_F(CarriedItem, AnItemThatFitsGoesToItsUseWithoutAFailureText)
{
    struct SCase
    {
        const char* name;
        int32_t targetId;
        int32_t inventoryType;
        bool usePair;
    };
    for (const SCase& c : {SCase{"apply item on its one target", HotelLevel::kApplyTargetId, 4, false},
                           SCase{"item of an open use quest", kTargetId, 1, true}}) {
        SCOPED_TRACE(c.name);
        LoadWithItem(c.targetId, kItemId);
        if (c.usePair)
            Quests().usePairs.insert({kItemId, c.targetId, 1});
        Carry(c.inventoryType, false, false);
        // The level's clock, as the game screen keeps it, for the flight's start.
        m_level->SetCurrentTime(m_time);
        ClickTarget();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(m_unit->GetTargetObject().Get(), m_item.Get()) << "the item stays for its use";
        // It flies to the object while the unit goes there.
        auto* flight = Engine::DynamicCast<CHotelFlyObjectUse>(m_unit->GetFlyEffect().Get());
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->GetTargetId(), c.targetId);
        EXPECT_EQ(m_unit->targetInUse, 1);
        m_unit.Reset();
        m_item.Reset();
        m_target.Reset();
        TearDown();
        SetUp();
    }
}

TEST_F(CarriedItem, TheUsedItemFliesFromThePointerToTheObjectForASecondAndIsThenGone)
{
    CHotelLevel& level = LoadWithItem(kTargetId, kItemId);
    Quests().usePairs.insert({kItemId, kTargetId, 1});
    Carry(1, false, false);
    // The level's clock, as the game screen keeps it.
    const double start = m_time;
    level.SetCurrentTime(start);
    ClickTarget();
    const ref_ptr<Engine::CReferenced> effect = m_unit->GetFlyEffect();
    auto* flight = Engine::DynamicCast<CHotelFlyObjectUse>(effect.Get());
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(flight->IsRunning());
    ASSERT_NE(flight->GetTimeLine(), nullptr);
    EXPECT_DOUBLE_EQ(flight->GetTimeLine()->GetStart(), start);
    EXPECT_DOUBLE_EQ(flight->GetTimeLine()->GetLength(), 1.0);
    // From where the pointer was, to the middle of the object's picture (it has no mask).
    const Engine::Geometry::CPoint pointer{Parts().GetPointerX(), Parts().GetPointerY()};
    const CVector2 from = level.Camera().ScreenPointToWorld({float(pointer.x), float(pointer.y)});
    EXPECT_NEAR(flight->GetFrom().x, from.x, 0.01f);
    EXPECT_NEAR(flight->GetFrom().y, from.y, 0.01f);
    auto* target = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(m_target.Get());
    ASSERT_NE(target, nullptr);
    const Engine::Geometry::CRect& rect = target->GetMainLink().GetRect();
    EXPECT_NEAR(flight->GetTo().x, float((rect.left + rect.right) / 2), 0.01f);
    EXPECT_NEAR(flight->GetTo().y, float((rect.top + rect.bottom) / 2), 0.01f);
    EXPECT_EQ(m_unit->targetInUse, 1);
    // A second use while the item is in the air starts no second flight.
    level.PointerInput().UseHeldItemOn(m_target.Get());
    EXPECT_EQ(m_unit->GetFlyEffect().Get(), effect.Get());
    // The level's steps carry it on; once it has passed its second the unit lets it go.
    while (m_time <= start + 1.0) {
        EXPECT_EQ(m_unit->GetFlyEffect().Get(), effect.Get()) << m_time;
        PlayStep();
    }
    PlayStep();
    EXPECT_FALSE(m_unit->GetFlyEffect());
    EXPECT_FALSE(flight->IsRunning());
}

TEST_F(CarriedItem, AnObjectShowsTheObjectCursorAndTheSign)
{
    CHotelLevel& level = LoadWithItem(kTargetId, kItemId);
    Engine::Geometry::CRect rect;
    m_target->GetRect(rect, true);
    const Engine::Geometry::CPoint at = Screen({float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f});
    MoveTo(at.x, at.y);
    PlayStep();
    EXPECT_EQ(level.PointerInput().GetActiveObject().Get(), m_target.Get());
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorObject);
    EXPECT_TRUE(level.PointerInput().IsActiveSignShown());
    EXPECT_TRUE(m_target->hovered);
    // Right button: panning, with the grab cursor.
    Button(true, SDL_BUTTON_RIGHT);
    PlayStep();
    EXPECT_TRUE(level.Camera().IsPanning());
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorGrab);
    Button(false, SDL_BUTTON_RIGHT);
    PlayStep();
    PlayStep();
    EXPECT_FALSE(level.Camera().IsPanning());
    // Away from it: the sign goes, the normal cursor.
    MoveTo(20, 300);
    PlayStep();
    EXPECT_FALSE(level.PointerInput().IsActiveSignShown());
    EXPECT_FALSE(m_target->hovered);
    EXPECT_EQ(level.PointerInput().GetCursorKind(), CLevelPointerInput::kCursorNormal);
}

// ---- Touch input ----

TEST_F(PointerInput, WithTouchInputATapOnTheFloorSendsTheUnitAndALongerPressPansWithoutAnOrder)
{
    CHotelLevel& level = LoadRooms();
    m_application->touchInput = true;
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    level.Units().SelectUnit(first.Get());

    // A press that travels 30 pixels: a pan, no order.
    const Engine::Geometry::CPoint floor = Screen(World(106.5f, 105.5f));
    MoveTo(floor.x, floor.y);
    PlayStep();
    Button(true);
    PlayStep();
    MoveTo(floor.x + 30, floor.y);
    PlayStep();
    PlayStep();
    EXPECT_TRUE(level.Camera().IsPanning());
    Button(false);
    PlayStep();
    PlayStep();
    EXPECT_EQ(first->GetPattern(), nullptr) << "a pan gives no order";
    EXPECT_FALSE(level.Camera().IsPanning());

    // A tap (no travel): the order is given on the release.
    const Engine::Geometry::CPoint tap = Screen(World(106.5f, 105.5f));
    MoveTo(tap.x, tap.y);
    PlayStep();
    Button(true);
    PlayStep();
    EXPECT_EQ(first->GetPattern(), nullptr) << "nothing on the press";
    Button(false);
    PlayStep();
    EXPECT_NE(first->GetPattern(), nullptr) << m_work->LogText();
}

} // namespace
} // namespace LevelTest

namespace LevelTest {
namespace {

// ---- The drop order's services ----

TEST_F(PointerInput, ADropOrderKeepsTheUnitsOrderAsideCountsOnceAndGivesItBackWhenItEnds)
{
    CHotelLevel& level = LoadRooms();
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(kSecond, 114.5f, 105.5f, kMiddle);
    ASSERT_TRUE(level.Units().SelectUnit(first.Get()));
    auto* walk = new HotelPatterns::CMovePattern(first.Get(), 106, 105, kWest);
    first->SetPattern(walk);
    first->SetTargetObject(second.Get());
    const int32_t before = level.PointerInput().GetDropOrderCount();

    level.PointerInput().SetUnitDragging(true, true);
    EXPECT_TRUE(level.PointerInput().IsDropOrderActive());
    EXPECT_EQ(first->GetPattern(), nullptr) << "the order is kept aside";
    level.PointerInput().SetUnitDragging(false, true);
    EXPECT_EQ(level.PointerInput().GetDropOrderCount(), before + 1) << "a drop while one runs is not counted again";
    EXPECT_FALSE(level.Units().SelectUnit(second.Get())) << "no selection while a drop order runs";

    level.PointerInput().EndDropOrder();
    EXPECT_FALSE(level.PointerInput().IsDropOrderActive());
    EXPECT_EQ(first->GetPattern(), walk) << "the kept order comes back";
    EXPECT_TRUE(walk->notStarted) << "from its first command";
    EXPECT_FALSE(first->GetTargetObject()) << "an order that will not use the item lets it go";
    level.PointerInput().EndDropOrder();
    EXPECT_EQ(first->GetPattern(), walk) << "nothing more without a drop order";

    // A drop order dropped outright: the kept order goes, the unit stands at the pointer's cell.
    EXPECT_FALSE(level.PointerInput().DropDraggedUnit(true));
    level.PointerInput().SetUnitDragging(true, true);
    EXPECT_EQ(level.PointerInput().GetDropOrderCount(), before + 2);
    EXPECT_TRUE(level.PointerInput().DropDraggedUnit(true));
    EXPECT_FALSE(level.PointerInput().IsDropOrderActive());
    EXPECT_EQ(first->GetPattern(), nullptr);
    const CVector2 cell = level.Navigation().WorldToCell(float(level.PointerInput().GetPointerWorld().x), float(level.PointerInput().GetPointerWorld().y));
    EXPECT_EQ(first->position.x, std::trunc(cell.x));
    EXPECT_EQ(first->position.y, std::trunc(cell.y));
    EXPECT_TRUE(level.Units().SelectUnit(second.Get()));
}

// A path the finder refuses tells the level: the unit lets go of its carried item, and a unit
// under a drop order ends it there and then, getting its kept order back from its first
// command (the order that was carrying out the drop goes once its step is over).
TEST_F(PointerInput, ARefusedPathLetsTheCarriedItemGoAndEndsTheDropOrderWithTheKeptOrderBack)
{
    CHotelLevel& level = LoadRooms();
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(kSecond, 114.5f, 105.5f, kMiddle);
    ASSERT_TRUE(level.Units().SelectUnit(first.Get()));
    auto* kept = new HotelPatterns::CMovePattern(first.Get(), 106, 105, kWest);
    first->SetPattern(kept);
    level.PointerInput().SetUnitDragging(true, true);
    ASSERT_EQ(first->GetPattern(), nullptr);
    // The drop's order: a walk into the middle room, the item carried on the way.
    first->SetPattern(new HotelPatterns::CMovePattern(first.Get(), 114, 104, kMiddle));
    first->SetTargetObject(second.Get());
    first->targetInUse = 1;
    // The other unit walks with an item of its own, under no drop order.
    second->SetPattern(new HotelPatterns::CMovePattern(second.Get(), 116, 104, kMiddle));
    second->SetTargetObject(first.Get());
    const int32_t refusedBefore = level.Navigation().GetPathFinder()->GetRefusalCounter();

    // Every cell blocked: both requests are refused at once.
    std::vector<uint8_t>& mask = level.Navigation().GetBlockMask();
    const std::vector<uint8_t> open = mask;
    std::fill(mask.begin(), mask.end(), uint8_t(0xFF));
    PlayStep();
    ASSERT_GE(level.Navigation().GetPathFinder()->GetRefusalCounter(), refusedBefore + 2) << m_work->LogText();
    EXPECT_FALSE(level.PointerInput().IsDropOrderActive());
    EXPECT_FALSE(first->GetTargetObject());
    EXPECT_EQ(first->targetInUse, 0);
    EXPECT_EQ(first->GetPattern(), kept) << "the kept order comes back";
    EXPECT_TRUE(kept->notStarted) << "from its first command";
    EXPECT_FALSE(second->GetTargetObject()) << "a unit under no drop order lets its item go too";
    EXPECT_EQ(level.Units().GetSelectedUnit().Get(), first.Get());

    // With the cells open again the kept order walks on.
    mask = open;
    for (int i = 0; i < 100 && first->GetPattern(); ++i)
        PlayStep();
    EXPECT_EQ(first->GetPattern(), nullptr);
    EXPECT_NEAR(first->position.x, 106.0f, 1.0f);
    EXPECT_NEAR(first->position.y, 105.0f, 1.0f);
}

TEST_F(PointerInput, WithTouchInputAPressThatTravelsFromAUnitGrabsAndDragsIt)
{
    CHotelLevel& level = LoadRooms();
    m_application->touchInput = true;
    ref_ptr<CHotelUnit> first = PlaceUnit(kFirst, 104.5f, 105.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(kSecond, 114.5f, 105.5f, kMiddle);
    ASSERT_EQ(level.Units().GetSelectedUnit().Get(), second.Get());
    const Engine::Geometry::CPoint over = Screen(UnitMiddle(*first));
    MoveTo(over.x, over.y);
    PlayStep();
    Button(true);
    PlayStep();
    EXPECT_FALSE(level.PointerInput().IsPointerDragging());
    MoveTo(over.x + 20, over.y);
    PlayStep();
    EXPECT_EQ(level.Units().GetSelectedUnit().Get(), first.Get()) << "the grab selects the pressed unit";
    PlayStep();
    EXPECT_TRUE(level.PointerInput().IsPointerDragging());
    EXPECT_TRUE(level.PointerInput().IsUnitUnderCursor(first.Get()));
    EXPECT_FALSE(level.Camera().IsPanning());
}

} // namespace
} // namespace LevelTest
