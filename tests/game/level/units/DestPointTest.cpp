// The walk-target marker on a small generated level: far outside the level while the selected
// unit walks nowhere (no unit, no order, an order that is not a walk), at the target of the
// selected unit's walk, following a change of the selected unit at once; its rectangle,
// anchor points and draw.
#include <gtest/gtest.h>

#include "engine/render2d/DrawQueue.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::CHotelUnitDestPoint;

// The marker is read through the selected unit's current command. The tests question it directly
// after changing a selection or an order, so its getters have to give the present state and not
// one kept from an earlier frame.
class DestPoint : public CUnitWalkFixture
{
protected:
    // The marker belongs to the level's units, so LoadRooms has to come before this call.
    CHotelUnitDestPoint& Marker() { return *m_level->Units().GetDestinationPoint(); }
    static constexpr CVector2 kNowhere{CHotelUnitDestPoint::kNoTarget, CHotelUnitDestPoint::kNoTarget};
};

TEST_F(DestPoint, StandsFarOutsideTheLevelUnlessTheSelectedUnitWalks)
{
    LoadRooms();
    ASSERT_TRUE(m_level->Units().GetDestinationPoint());
    CHotelUnitDestPoint& marker = Marker();
    EXPECT_EQ(marker.flagWord, -1) << "every bit: never hit";
    EXPECT_FALSE(marker.ContainsPoint(0, 0));
    EXPECT_GT(marker.id, 100000) << "a serial of the level";
    ASSERT_TRUE(marker.GetSprite());

    // No selected unit.
    EXPECT_EQ(marker.GetTargetCommand(), nullptr);
    EXPECT_EQ(marker.GetTargetCell(), kNowhere);
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(first.Get()));
    // Selected, without an order.
    EXPECT_EQ(marker.GetTargetCell(), kNowhere);
    // An order that is not a walk.
    first->SetPattern(new HotelPatterns::CBasePattern(first.Get()));
    auto* wait = new HotelCommands::CBaseComand;
    // The wait lasts 1 second and the step below takes 0.1, so the order is still running when the
    // marker is asked.
    wait->timer = 1.0f;
    first->GetPattern()->AddCommand(wait);
    ASSERT_TRUE(StepOrder(*first, 0.1));
    EXPECT_EQ(marker.GetTargetCell(), kNowhere);
    // A walk: once it has started (a move's kind is set by its start).
    first->SetPattern(new HotelPatterns::CMovePattern(first.Get(), 107, 106, 0));
    EXPECT_EQ(marker.GetTargetCell(), kNowhere) << "not started yet";
    ASSERT_TRUE(StepOrder(*first, 0.1));
    // The marker returns the very command the unit is carrying out, not a copy, so the pointers
    // are compared.
    EXPECT_EQ(marker.GetTargetCommand(), first->GetPattern()->GetCurrentCommand());
    EXPECT_EQ(marker.GetTargetCell(), (CVector2{107, 106}));
    // Until the walk ends.
    while (StepOrder(*first, 0.1)) {
    }
    EXPECT_FALSE(first->GetPattern());
    EXPECT_EQ(marker.GetTargetCell(), kNowhere);
}

TEST_F(DestPoint, FollowsTheSelectedUnitAtOnce)
{
    LoadRooms();
    CHotelUnitDestPoint& marker = Marker();
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(50002, 112.5f, 104.5f, kMiddle);
    ref_ptr<CHotelUnit> dog = PlaceUnit(50003, 103.5f, 106.5f, kWest);
    first->SetPattern(new HotelPatterns::CMovePattern(first.Get(), 107, 106, 0));
    second->SetPattern(new HotelPatterns::CMovePattern(second.Get(), 115, 103, 0));
    // Both walks are started before either unit is selected. A move that has not started would
    // give no target, whichever unit is selected.
    ASSERT_TRUE(first->GetPattern()->Update(0.1, 0.0));
    ASSERT_TRUE(second->GetPattern()->Update(0.1, 0.0));

    ASSERT_TRUE(m_level->Units().SelectUnit(first.Get()));
    EXPECT_EQ(marker.GetTargetCell(), (CVector2{107, 106}));
    ASSERT_TRUE(m_level->Units().SelectUnit(second.Get()));
    // Nothing is stepped between the selections, so the new target can only come from looking at
    // the selected unit anew.
    EXPECT_EQ(marker.GetTargetCell(), (CVector2{115, 103}));
    ASSERT_TRUE(m_level->Units().SelectUnit(dog.Get()));
    EXPECT_EQ(marker.GetTargetCell(), kNowhere) << "the dog has no order";
}

TEST_F(DestPoint, RectangleAnchorsAndDrawSitOnTheTargetsWorldPoint)
{
    LoadRooms();
    CHotelUnitDestPoint& marker = Marker();
    int32_t width = 0, height = 0;
    marker.GetSprite()->GetFrameSize(width, height);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // Checks one expected cell in three ways: the rectangle, the anchor points and the queued draw
    // all have to come from the same world point.
    auto expectAt = [&](const CVector2& cell) {
        const CVector2 world = m_level->Navigation().CellToWorld(cell.x, cell.y);
        CRect rect;
        marker.GetRect(rect, true);
        // The corner is cut to a whole number first and the size added afterwards, so the width
        // stays exact. A picture 33 wide around x = 100 gives 100 - 16.5 = 83.5, so left is 83 and
        // right is 116.
        EXPECT_EQ(rect.left, int32_t(world.x - float(width) / 2.0f));
        EXPECT_EQ(rect.right, rect.left + width);
        EXPECT_EQ(rect.top, int32_t(world.y - float(height) / 2.0f));
        EXPECT_EQ(rect.bottom, rect.top + height);
        marker.UpdateAnchorPoints();
        EXPECT_EQ(marker.usePoint, (Engine::Geometry::CPoint{int32_t(world.x), int32_t(world.y)}));
        EXPECT_EQ(marker.secondUsePoint, marker.usePoint);
        // The depth keeps the fraction that the anchor points lose.
        EXPECT_EQ(marker.sortDepth, world.y);

        Engine::Graphics::CGraphics* device = m_application->GetGraphics();
        Engine::Graphics::CDrawQueueStorage& storage = Engine::Graphics::CDrawQueueStorage::Get(device, "test");
        Engine::Graphics::CDrawQueue queue(device);
        // The count before the draw is also the index of the command the draw adds.
        const int32_t before = storage.GetCommandCount();
        marker.Draw(1.0f, queue);
        ASSERT_EQ(storage.GetCommandCount(), before + 1) << "one draw";
        const Engine::Graphics::CDrawCommand& command = storage.GetCommand(before);
        const CVector2 view = m_level->Camera().WorldToDrawPosition(world);
        EXPECT_EQ(command.image, marker.GetSprite());
        // The draw is given the centre of the picture in view coordinates, while the rectangle
        // above is in world coordinates and starts at the corner.
        EXPECT_EQ(command.x, view.x);
        EXPECT_EQ(command.y, view.y);
        // Just the blend bits are compared, so other flags of the draw may differ.
        EXPECT_EQ(command.flags & Engine::Graphics::kDrawBlendBits, uint32_t(Engine::Graphics::DRAW_BLEND_ALPHA));
        queue.Flush(false);
    };
    {
        SCOPED_TRACE("nowhere");
        // No unit is selected yet. The marker still queues its draw, at the far point, so it is
        // out of sight by its position and not by skipping the draw.
        expectAt(kNowhere);
    }
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().SelectUnit(first.Get()));
    first->SetPattern(new HotelPatterns::CMovePattern(first.Get(), 107, 106, 0));
    // One update starts the walk, without which the marker would still stand at the far point.
    ASSERT_TRUE(first->GetPattern()->Update(0.1, 0.0));
    {
        SCOPED_TRACE("the walk's target");
        expectAt({107, 106});
    }
}

} // namespace

} // namespace LevelTest
