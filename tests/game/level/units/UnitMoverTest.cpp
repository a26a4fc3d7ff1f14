// The unit mover on a small generated level: a walk across two rooms through a portal, one
// segment at a time, step by step; and its edge cases: a path of the start cell alone, snapping
// from point to point, a step clipped at its target, no move while a request is pending, and
// an unreachable end that puts the unit on the nearest free cell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;

class UnitMover : public CUnitWalkFixture
{
protected:
    // One level step of a mover alone: the unit's step, then the path finder's slice.
    bool Step(CUnitMover& mover, float dt, bool snap = false)
    {
        const bool arrived = mover.Step(dt, snap);
        m_level->Navigation().UpdatePathFinder();
        return arrived;
    }
};

TEST_F(UnitMover, AWalkAcrossTwoRoomsGoesToThePortalsThresholdThenQueuesTheRestAndArrivesOnce)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    unit->walkSpeed = 10.0f; // one cell per step of 0.1 s
    CUnitMover& mover = unit->mover;

    ASSERT_TRUE(mover.FindPath(116.5f, 104.5f));
    EXPECT_EQ(mover.pending, 1);
    EXPECT_EQ(mover.walkingThroughPortals, 1);
    EXPECT_TRUE(mover.portals.empty()) << "the one portal's segment is the one queued";
    EXPECT_EQ(mover.finalEnd, (CVector2{116, 104})) << "the end's free cell";

    // The first segment runs from where the unit stands to the threshold x = 110 on the way
    // to the end (110, 104), a cell per step; the unit is put on the threshold exactly and,
    // one step later, the second segment is queued; the unit waits a step for it, then walks
    // on to the end's cell and reports arrival once it is there.
    const float ux = 5.5f / std::sqrt(5.5f * 5.5f + 0.25f);
    const float uy = -0.5f / std::sqrt(5.5f * 5.5f + 0.25f);
    std::vector<CVector2> expected = {{104.5f, 104.5f}}; // the first request is still pending
    for (int k = 1; k <= 5; ++k)
        expected.push_back({104.5f + float(k) * ux, 104.5f + float(k) * uy});
    expected.push_back({110, 104}); // on the threshold
    expected.push_back({110, 104}); // the segment's end: the next one is queued
    for (int x = 111; x <= 116; ++x)
        expected.push_back({float(x), 104});
    expected.push_back({116, 104}); // the end of the walk

    std::vector<bool> arrivals;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const bool waited = mover.pending != 0;
        const CVector2 before = unit->position;
        arrivals.push_back(Step(mover, 0.1f));
        EXPECT_NEAR(unit->position.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(unit->position.y, expected[i].y, 1e-3f);
        if (waited) {
            EXPECT_EQ(unit->position, before) << "no move while a request is pending";
        }
        if (i == 6) {
            EXPECT_EQ(mover.pending, 0) << "the finder has answered in its slice";
            EXPECT_EQ(mover.walkingThroughPortals, 1);
        }
        if (i == 7) {
            EXPECT_EQ(mover.walkingThroughPortals, 0) << "the last segment leads to the real end";
            EXPECT_EQ(mover.segmentStart, (CVector2{110, 104}));
            EXPECT_EQ(mover.segmentEnd, (CVector2{116, 104}));
        }
    }
    for (size_t i = 0; i + 1 < arrivals.size(); ++i)
        EXPECT_FALSE(arrivals[i]) << "step " << i;
    EXPECT_TRUE(arrivals.back());
    EXPECT_EQ(unit->position, (CVector2{116, 104}));
    EXPECT_TRUE(Step(mover, 0.1f)) << "an arrived mover stays arrived";
}

// What Step does with a point list as the path finder leaves it: one case per row.
TEST_F(UnitMover, StepsAlongAPointList)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.0f, 104.0f, kWest);
    unit->walkSpeed = 10.0f;
    CUnitMover& mover = unit->mover;
    struct SCase
    {
        const char* name;
        std::vector<CVector2> points;
        float dt;
        bool snap;
        // Where the unit stands after each step, and the step at which it arrives.
        std::vector<CVector2> positions;
        size_t arrivalStep;
    };
    const std::vector<SCase> cases = {
        {"only the start cell", {{104, 104}}, 0.1f, false, {{104, 104}}, 0},
        {"no points at all", {}, 0.1f, false, {{104, 104}}, 0},
        {"snap: a point per step, however far",
         {{104, 104}, {108, 104}, {108, 108}},
         0.001f,
         true,
         {{108, 104}, {108, 108}, {108, 108}},
         2},
        {"an overshoot is clipped at the point, the rest is not carried on",
         {{104, 104}, {104.5f, 104}, {104.5f, 106}},
         0.3f, // three cells a step
         false,
         {{104.5f, 104}, {104.5f, 106}, {104.5f, 106}},
         2},
        {"a short step moves along the direction",
         {{104, 104}, {107, 108}},
         0.1f,
         false,
         {{104.6f, 104.8f}, {105.2f, 105.6f}},
         99},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        unit->position = {104, 104};
        mover.points = test.points;
        mover.pointIndex = 0;
        mover.walkingThroughPortals = 0;
        for (size_t i = 0; i < test.positions.size(); ++i) {
            const bool arrived = mover.Step(test.dt, test.snap);
            EXPECT_EQ(arrived, i == test.arrivalStep) << "step " << i;
            EXPECT_NEAR(unit->position.x, test.positions[i].x, 1e-4f) << "step " << i;
            EXPECT_NEAR(unit->position.y, test.positions[i].y, 1e-4f) << "step " << i;
        }
    }
}

TEST_F(UnitMover, NoChainOfRoomsLeavesTheUnitStandingAndArrivedAtOnce)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    CUnitMover& mover = unit->mover;
    // The cellar is inactive: its cells have no way from the west room.
    m_level->Rooms().FindRoom(kCellar)->active = true;
    ASSERT_TRUE(mover.FindPath(105.5f, 125.5f));
    EXPECT_EQ(mover.pending, 0);
    EXPECT_EQ(QueuedRequests(mover), 0u);
    EXPECT_EQ(mover.walkingThroughPortals, 0);
    EXPECT_EQ(mover.segmentStart, unit->position);
    EXPECT_EQ(mover.segmentEnd, unit->position);
    EXPECT_TRUE(Step(mover, 0.1f));
    EXPECT_EQ(unit->position, (CVector2{104.5f, 104.5f}));
}

TEST_F(UnitMover, AnUnreachableEndPutsTheUnitOnTheNearestFreeCellAndAnswersFalse)
{
    LoadRooms();
    // The unit stands in the inactive cellar: its walk has no start room and is refused.
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 105.5f, 125.5f, kCellar);
    CUnitMover& mover = unit->mover;
    // The end lies on the blocked cells between the west room and the cellar; the nearest
    // free cell of an active room is the west room's bottom row straight above it.
    EXPECT_FALSE(mover.FindPath(104.5f, 114.5f));
    EXPECT_EQ(unit->position.x, 104.0f);
    EXPECT_LT(unit->position.y, 114.0f);
    const CVector2 landed = unit->position;
    EXPECT_FALSE(m_level->Navigation().GetPathFinder()->GetBlockMask().IsBlocked(int32_t(landed.x), int32_t(landed.y)));
    EXPECT_TRUE(m_level->Navigation().IsTargetInActiveRoom(landed, landed));
    CVector2 above = landed;
    above.y += 1.0f;
    EXPECT_TRUE(m_level->Navigation().GetPathFinder()->GetBlockMask().IsBlocked(int32_t(above.x), int32_t(above.y)))
        << "the nearest: the next cell toward the end is blocked";
    EXPECT_EQ(mover.segmentStart, landed);
    EXPECT_EQ(mover.segmentEnd, landed);
    EXPECT_EQ(mover.pending, 0);
    EXPECT_EQ(QueuedRequests(mover), 0u);
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("FindPath(...) : FAILED : Pos = (105.500000, 125.500000), End = (104.500000, 114.500000), "
                       "Teleportation into End point"),
              std::string::npos)
        << log;

    // An end outside the grid has no free cell near it: the unit is not put outside the
    // level but stays where it is.
    unit->position = {105.5f, 125.5f};
    EXPECT_FALSE(mover.FindPath(-50.0f, -50.0f));
    EXPECT_EQ(unit->position, (CVector2{105.5f, 125.5f}));
}

TEST_F(UnitMover, StepWaitsWhileARequestIsPending)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.5f, 104.5f, kWest);
    CUnitMover& mover = unit->mover;
    ASSERT_TRUE(mover.FindPath(107.5f, 104.5f));
    ASSERT_EQ(mover.pending, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(mover.Step(1.0f, true));
        EXPECT_EQ(unit->position, (CVector2{104.5f, 104.5f}));
    }
    m_level->Navigation().UpdatePathFinder();
    ASSERT_EQ(mover.pending, 0);
    EXPECT_FALSE(mover.Step(1.0f, true));
    EXPECT_NE(unit->position, (CVector2{104.5f, 104.5f})) << "walks once the finder has answered";
}

} // namespace

} // namespace LevelTest
