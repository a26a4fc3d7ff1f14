// Behaviour patterns and the move command on a small generated level: commands run one after
// another, a command that refuses at its start ends the pattern, the two ways a stop request
// ends a pattern, abort, and the move command's refusals and failures.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/Level.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelCommands::CBaseComand;
using HotelCommands::CMoveCommand;
using HotelObjects::CHotelUnit;
using HotelPatterns::CBasePattern;
using HotelPatterns::CMovePattern;

class UnitPatterns : public CUnitWalkFixture
{
protected:
    // A timed wait of the base command.
    static CBaseComand* Wait(float seconds)
    {
        auto* command = new CBaseComand;
        command->timer = command->total = seconds;
        return command;
    }
};

TEST_F(UnitPatterns, CommandsRunOneAfterAnotherAndThePatternEndsAfterTheLast)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    CBasePattern pattern(unit.Get());
    EXPECT_EQ(pattern.GetCurrentCommandKind(), -1) << "no command yet";
    CBaseComand* first = Wait(0.25f);
    CBaseComand* second = Wait(0.15f);
    pattern.AddCommand(first);
    pattern.AddCommand(second);
    EXPECT_EQ(first->owner, &pattern);
    EXPECT_EQ(first->GetUnit().Get(), unit.Get());
    EXPECT_EQ(first->GetLevel(), m_level.get());
    EXPECT_EQ(pattern.GetCurrentCommand(), first);

    // Step by step (dt 0.1): the start, then the first wait's 0.25 s, then the second's.
    const bool expected[] = {true, true, true, true, true, false};
    const CBaseComand* current[] = {first, first, first, second, second, nullptr};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(pattern.Update(0.1, 0.0), expected[i]) << "update " << i;
        if (current[i]) {
            EXPECT_EQ(pattern.GetCurrentCommand(), current[i]) << "update " << i;
        }
    }
    EXPECT_EQ(pattern.notStarted, 0);
    EXPECT_EQ(pattern.GetCurrentCommand(), nullptr) << "past the last command";
    EXPECT_EQ(pattern.GetCommands().size(), 2u) << "an ended pattern keeps its commands until it goes";
    EXPECT_FALSE(pattern.Update(0.1, 0.0));
}

TEST_F(UnitPatterns, AStopRequestEndsThePatternAndIsClearedOnlyWhileTheCommandStillRuns)
{
    // A wall across the west room: a walk from one side to the other has no way, which the
    // finder finds out in its slice.
    m_builder->Bool(m_builder->Outline(m_builder->Layer("Block"), "wall",
                                       DemoGame::CellOutline({106.5f, 98.5f, 106.5f, 111.5f})),
                    "Fill", true);
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    // Raised while the command runs (as the level stops a pattern): the pattern ends at this
    // update and the flag is cleared.
    {
        CBasePattern pattern(unit.Get());
        pattern.AddCommand(Wait(1.0f));
        pattern.AddCommand(Wait(1.0f));
        EXPECT_TRUE(pattern.Update(0.1, 0.0));
        pattern.stopRequested = 1;
        EXPECT_FALSE(pattern.Update(0.1, 0.0));
        EXPECT_EQ(pattern.stopRequested, 0);
    }
    // Raised by a command that is done in the same update (the move command on a failed
    // search): the pattern ends and the flag stays set.
    unit->SetPattern(new CMovePattern(unit.Get(), 108, 104, 0));
    CBasePattern& pattern = *unit->GetPattern();
    pattern.AddCommand(Wait(1.0f));
    EXPECT_TRUE(StepOrder(*unit, 0.1)) << "the move has started; its search runs in the finder";
    EXPECT_EQ(unit->mover.failed, 1) << "the wall closes the way";
    EXPECT_FALSE(pattern.Update(0.1, 0.0)) << "the move is done and the pattern ends, the wait never runs";
    EXPECT_EQ(pattern.stopRequested, 1);
    EXPECT_EQ(pattern.GetCurrentCommandKind(), HotelCommands::kMoveCommandKind);
    EXPECT_EQ(unit->position, (CVector2{102.5f, 104.5f})) << "the unit did not move";
}

TEST_F(UnitPatterns, AbortCancelsAndDeletesEveryCommandStartedOrNot)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    auto pattern = std::make_unique<CBasePattern>(unit.Get());
    pattern->AddCommand(Wait(1.0f));
    pattern->AddCommand(new CMoveCommand(105, 105, 0));
    EXPECT_TRUE(pattern->Update(0.1, 0.0));
    pattern->Abort();
    EXPECT_TRUE(pattern->GetCommands().empty());
    EXPECT_EQ(pattern->GetCurrentCommand(), nullptr);
    EXPECT_EQ(pattern->GetCurrentCommandKind(), -1);
    EXPECT_FALSE(pattern->Update(0.1, 0.0)) << "nothing is left to run";
    pattern.reset(); // aborts again: nothing left to free twice
}

TEST_F(UnitPatterns, AMoveOutsideEveryActiveRoomEndsThePatternAtItsStartWithoutAPath)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    for (const CVector2 destination : {CVector2{105, 125}, CVector2{140, 105}}) {
        SCOPED_TRACE(std::to_string(destination.x) + "," + std::to_string(destination.y));
        CMovePattern pattern(unit.Get(), int32_t(destination.x), int32_t(destination.y), 0);
        EXPECT_EQ(pattern.kind, HotelPatterns::kMovePatternKind);
        ASSERT_EQ(pattern.GetCommands().size(), 1u);
        EXPECT_EQ(pattern.GetCurrentCommandKind(), 0) << "a move's kind is set when it starts";
        EXPECT_FALSE(pattern.Update(0.1, 0.0));
        EXPECT_EQ(pattern.GetCurrentCommandKind(), HotelCommands::kMoveCommandKind);
        EXPECT_EQ(pattern.GetCurrentCommand()->endedAtStart, 1);
        EXPECT_EQ(pattern.stopRequested, 0) << "no path was asked for";
        EXPECT_EQ(unit->mover.pending, 0);
        EXPECT_EQ(unit->state, 1);
        EXPECT_EQ(unit->position, (CVector2{104.5f, 104.5f}));
    }
}

TEST_F(UnitPatterns, AMoveWhoseWalkIsRefusedLogsItPutsTheUnitThereAndStopsThePattern)
{
    LoadRooms();
    // Standing in the inactive cellar, the unit's walk has no start room.
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 105.5f, 125.5f, kCellar);
    CMovePattern pattern(unit.Get(), 104, 104, 0);
    EXPECT_FALSE(pattern.Update(0.1, 0.0));
    EXPECT_EQ(pattern.GetCurrentCommand()->endedAtStart, 1);
    EXPECT_EQ(pattern.stopRequested, 1);
    EXPECT_EQ(unit->position, (CVector2{104, 104})) << "put on the destination's free cell";
    EXPECT_EQ(unit->state, 0) << "the destination's cell is not the cell it stood on";
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("FindPath(...) : FAILED : UnitPos = (104.000000, 104.000000), DestPoint = (104.000000, "
                       "104.000000)"),
              std::string::npos)
        << log;
}

TEST_F(UnitPatterns, AMoveToTheUnitsOwnCellKeepsItsStateAndArrives)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.2f, 103.9f, kWest);
    unit->state = 1;
    unit->SetPattern(new CMovePattern(unit.Get(), 104, 104, 0));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->state, 1) << "the rounded cells are equal";
    int steps = 1;
    while (StepOrder(*unit, 0.1) && steps < 20)
        ++steps;
    EXPECT_LT(steps, 5);
    EXPECT_FALSE(unit->GetPattern());
    EXPECT_EQ(unit->position, (CVector2{104, 104}));
}

} // namespace

} // namespace LevelTest
