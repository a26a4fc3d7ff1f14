// Orders to the selected unit on a small generated level, given as the level's pointer input
// gives them (the click in world pixels, the clicked object, the room under the click): a
// walk in the unit's own room, a walk through two rooms, a usable door on the way, clicking
// another unit, and a new walk replacing the old one at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/level/LevelRecorders.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

class Orders : public CUnitWalkFixture
{
protected:

    // The click at a cell point into the room of that id, with no object under it.
    void ClickFloor(CHotelUnit& unit, float cx, float cy, int32_t roomId)
    {
        const CVector2 world = World(cx, cy);
        unit.UseBySelectedUnit(int32_t(world.x), int32_t(world.y), ref_ptr<IGameObject>(),
                               m_level->Rooms().FindRoom(roomId), false);
    }
    // Runs the unit's order until it ends (at most the given number of steps); the steps taken.
    int RunOrder(CHotelUnit& unit, int limit = 200)
    {
        int steps = 0;
        while (steps < limit && StepOrder(unit, 0.1))
            ++steps;
        return steps;
    }
    const HotelCommands::CMoveCommand* Move(const CHotelUnit& unit) const
    {
        return unit.GetPattern() ? Engine::DynamicCast<HotelCommands::CMoveCommand>(unit.GetPattern()->GetCurrentCommand())
                            : nullptr;
    }
};

TEST_F(Orders, AClickInTheUnitsOwnRoomIsAPlainWalkToTheClickedCell)
{
    LoadRooms(true);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    ClickFloor(*unit, 107.5f, 103.5f, kWest);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_TRUE(Engine::DynamicCast<HotelPatterns::CMovePattern>(unit->GetPattern()));
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kMovePatternKind);
    ASSERT_TRUE(Move(*unit));
    // The click's pixel is truncated to whole pixels and the cell to whole cells.
    EXPECT_EQ(Move(*unit)->destination, (CVector2{107, 103}));
    EXPECT_EQ(Move(*unit)->extra, kWest);

    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->state, 0) << "walking";
    const int steps = RunOrder(*unit);
    EXPECT_LT(steps, 20);
    EXPECT_FALSE(unit->GetPattern()) << "the order has ended";
    EXPECT_EQ(unit->position, (CVector2{107, 103}));
}

TEST_F(Orders, AClickIntoARoomBeyondOpenPassagesWalksThroughBothPortals)
{
    // The door on the way stands open and cannot be used: no portal needs the unit.
    LoadRooms(true, false);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    const CVector2 click = World(125.5f, 105.5f);
    EXPECT_FALSE(unit->GoToRoom(m_level->Rooms().FindRoom(kEast), int32_t(click.x), int32_t(click.y), false, unit));
    ClickFloor(*unit, 125.5f, 105.5f, kEast);
    ASSERT_TRUE(Move(*unit));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->mover.walkingThroughPortals, 1);
    float previousX = unit->position.x;
    bool crossedFirst = false, crossedSecond = false;
    for (int i = 0; i < 200 && unit->GetPattern(); ++i) {
        StepOrder(*unit, 0.1);
        EXPECT_GE(unit->position.x, previousX) << "always eastward";
        previousX = unit->position.x;
        crossedFirst = crossedFirst || unit->position.x == 110.0f;
        crossedSecond = crossedSecond || unit->position.x == 120.0f;
    }
    EXPECT_FALSE(unit->GetPattern());
    EXPECT_TRUE(crossedFirst) << "stood on the first threshold";
    EXPECT_TRUE(crossedSecond) << "stood on the second threshold";
    EXPECT_EQ(unit->position, (CVector2{125, 105}));
}

TEST_F(Orders, TheUnitsOwnUpdateCarriesTheWalkAcrossTheRooms)
{
    // The same walk, stepped as the level steps it: the unit's update runs its order, then the
    // path finder gets its slice.
    LoadRooms(true, false);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    ClickFloor(*unit, 125.5f, 105.5f, kEast);
    ASSERT_TRUE(unit->GetPattern());
    std::vector<CVector2> positions;
    double time = 0.0;
    for (int i = 0; i < 200 && unit->GetPattern(); ++i) {
        unit->Update(0.1, time);
        m_level->Navigation().UpdatePathFinder();
        time += 0.1;
        positions.push_back(unit->position);
        if (unit->GetPattern()) {
            EXPECT_EQ(unit->state, 0) << "walking while the order runs, step " << i;
        }
    }
    EXPECT_FALSE(unit->GetPattern()) << "the order has ended";
    EXPECT_EQ(unit->state, 1) << "standing again";
    EXPECT_EQ(unit->position, (CVector2{125, 105}));
    ASSERT_GT(positions.size(), 4u);
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(positions[i].x, positions[i - 1].x) << "always eastward, step " << i;
    const auto stoodAt = [&](float x) {
        return std::any_of(positions.begin(), positions.end(), [x](const CVector2& p) { return p.x == x; });
    };
    EXPECT_TRUE(stoodAt(110.0f)) << "stood on the first threshold";
    EXPECT_TRUE(stoodAt(120.0f)) << "stood on the second threshold";
}

TEST_F(Orders, AUsableDoorOnTheWayTakesTheClickAndTheUnitGetsNoWalk)
{
    LoadRooms(true, true);
    ref_ptr<IGameObject> door = m_level->Objects().GetObjectById(kDoorId);
    ASSERT_TRUE(door);
    ASSERT_EQ(door->isActive, 1);
    ASSERT_TRUE(door->IsHoverable());
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    const CVector2 click = World(125.5f, 105.5f);
    // From the west room and from the middle one the way to the east passes the door.
    EXPECT_TRUE(unit->GoToRoom(m_level->Rooms().FindRoom(kEast), int32_t(click.x), int32_t(click.y), false, unit));
    unit->roomId = kMiddle;
    EXPECT_TRUE(unit->GoToRoom(m_level->Rooms().FindRoom(kEast), int32_t(click.x), int32_t(click.y), false, unit));
    // Not on the way into the middle room, nor in the unit's own room, nor without a room.
    EXPECT_FALSE(unit->GoToRoom(m_level->Rooms().FindRoom(kWest), int32_t(click.x), int32_t(click.y), false, unit));
    EXPECT_FALSE(unit->GoToRoom(m_level->Rooms().FindRoom(kMiddle), int32_t(click.x), int32_t(click.y), false, unit));
    EXPECT_FALSE(unit->GoToRoom(nullptr, int32_t(click.x), int32_t(click.y), false, unit));
    // The door decides the order: the selected unit is sent to open it, which replaces its
    // walk.
    unit->roomId = kWest;
    ClickFloor(*unit, 105.5f, 104.5f, kWest);
    ASSERT_TRUE(unit->GetPattern());
    const HotelPatterns::CBasePattern* walk = unit->GetPattern();
    ClickFloor(*unit, 125.5f, 105.5f, kEast);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_NE(unit->GetPattern(), walk);
    EXPECT_TRUE(Engine::DynamicCast<HotelPatterns::CTryOpen>(unit->GetPattern()));
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTryOpenPatternKind);
}

TEST_F(Orders, ClickingAnotherUnitSelectsItWithTheClickSoundAndGivesNoOrder)
{
    LoadRooms();
    EventList events;
    CScreenRecorder screen(&events);
    screen.mode = 261; // the combine mode
    m_level->SetGameScreen(&screen);
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(50002, 106.5f, 106.5f, kWest);
    second->on = 1;
    ASSERT_TRUE(m_level->Units().SelectUnit(first.Get()));
    ClickFloor(*first, 108.5f, 104.5f, kWest);
    ASSERT_TRUE(StepOrder(*first, 0.1));
    const HotelPatterns::CBasePattern* walk = first->GetPattern();
    const CVector2 at = World(106.5f, 106.5f);

    // The click sound is looked up in the game's sound bank (an unknown name would throw);
    // the tests' silent sound device plays nothing that could be heard.
    EXPECT_NO_THROW(first->UseBySelectedUnit(int32_t(at.x), int32_t(at.y), ref_ptr<IGameObject>(second.Get()),
                                             m_level->Rooms().FindRoom(kWest), false));
    EXPECT_EQ(m_level->Units().GetSelectedUnit().Get(), second.Get());
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(second->selected, 1);
    EXPECT_EQ(second->on, 0);
    EXPECT_FALSE(second->GetPattern()) << "the clicked unit gets no order";
    EXPECT_EQ(first->GetPattern(), walk) << "nor does the one that was selected";
    EXPECT_EQ(std::count(events.begin(), events.end(), "mode 256"), 1) << "back to plain play";
    EXPECT_EQ(screen.mode, 256);
    EXPECT_EQ(m_level->Units().unitClickCount, 1) << "the click on a unit is counted";

    // In plain play the mode is left alone; without a game screen the level says it has none.
    events.clear();
    first->UseBySelectedUnit(0, 0, ref_ptr<IGameObject>(first.Get()), nullptr, false);
    EXPECT_EQ(m_level->Units().GetSelectedUnit().Get(), first.Get());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_level->Units().unitClickCount, 2) << "also when the unit was selected already";
    m_level->SetGameScreen(nullptr);
    first->UseBySelectedUnit(0, 0, ref_ptr<IGameObject>(second.Get()), nullptr, false);
    EXPECT_EQ(m_level->Units().GetSelectedUnit().Get(), second.Get());
    EXPECT_NE(m_work->LogText().find(
                  "CHotelLevel::SetScreenMode(...) : REFUSED : the game screen's mode word is not available"),
              std::string::npos);
}

TEST_F(Orders, ANewWalkAbortsTheOldOrderAndWithdrawsItsPathRequests)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    ClickFloor(*unit, 108.5f, 108.5f, kWest);
    // The walk starts: its request waits in the finder's queue.
    ASSERT_TRUE(unit->GetPattern()->Update(0.1, 0.0));
    ASSERT_EQ(QueuedRequests(unit->mover), 1u);
    ASSERT_EQ(unit->mover.pending, 1);
    unit->mover.failed = 1; // as a failed earlier search leaves it
    unit->alpha = 0.5f;

    ClickFloor(*unit, 103.5f, 101.5f, kWest);
    EXPECT_EQ(QueuedRequests(unit->mover), 0u) << "the old walk's request is gone";
    EXPECT_EQ(unit->mover.pending, 0);
    EXPECT_EQ(unit->mover.failed, 0);
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(unit->state, 1) << "standing until the new order starts";
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->notStarted, 1);
    EXPECT_EQ(Move(*unit)->destination, (CVector2{103, 101}));
    RunOrder(*unit);
    EXPECT_EQ(unit->position, (CVector2{103, 101})) << "the new walk, not the old one";
}

TEST_F(Orders, CancelCommandKeepsTheStateOnlyWhenAsked)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    for (const bool keep : {true, false}) {
        unit->state = 6;
        unit->alpha = 0.25f;
        unit->CancelCommand(keep);
        EXPECT_EQ(unit->state, keep ? 6 : 1);
        EXPECT_EQ(unit->alpha, 1.0f) << "also without a pattern";
    }
}

} // namespace

} // namespace LevelTest
