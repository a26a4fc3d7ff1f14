// The game screen in the real game: the selected guest is sent by a click into another room of
// the hotel and arrives there.
#include <gtest/gtest.h>

#include "game/level/HotelRoom.h"
#include "tools/demogame/Level.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using GameScreenTest::CGameScreenFixture;

class ClickToMove : public CGameScreenFixture
{
protected:
    // The active room that holds the world point, or null.
    CHotelRoom* RoomAt(const Engine::Geometry::CVector2& p)
    {
        CHotelRoom* room = nullptr;
        Level()->Rooms().FindRoomAt(-1, room, true, int32_t(p.x), int32_t(p.y));
        return room;
    }
    Engine::Geometry::CVector2 UnitPoint(HotelObjects::CHotelUnit& unit)
    {
        return Level()->Navigation().CellToWorld(unit.position.x, unit.position.y);
    }
};

TEST_F(ClickToMove, TheSelectedGuestWalksIntoTheClickedRoom)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The level takes pointer input once the tutorial's step lets it in; here at once, as that
    // step would.
    Level()->inputEnabled = true;
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(unit.IsAlive());
    CHotelRoom* start = RoomAt(UnitPoint(*unit));
    ASSERT_TRUE(start);

    // Another active room reachable from the guest's, clicked at the middle cell of its floor
    // as the generator lays it out (room boxes overlap in the world, their floors do not).
    CHotelRoom* target = nullptr;
    Engine::Geometry::CVector2 spot;
    for (const DemoGame::SRoomShell& shell : DemoGame::HotelShells()) {
        const Engine::Geometry::CVector2 middle = Level()->Navigation().CellToWorld(
            (shell.cells.x0 + shell.cells.x1) / 2.0f, (shell.cells.y0 + shell.cells.y1) / 2.0f);
        CHotelRoom* room = RoomAt(middle);
        if (!room || room == start || room->id != shell.id)
            continue;
        std::vector<CHotelPortal*> portals;
        int32_t cost = 0;
        if (Level()->Rooms().FindRoomPath(start, room, &portals, false, true, &cost, true)) {
            target = room;
            spot = middle;
            break;
        }
    }
    ASSERT_TRUE(target) << "the demo hotel has a second room the guest can reach";

    // The view over the spot, then a click on it.
    Engine::Geometry::CVector2 centre = spot;
    Level()->Camera().CenterCameraOnPoint(centre);
    RunFor(2.0);
    const Engine::Geometry::CVector2 screen = Level()->Camera().WorldPointToScreen(spot);
    ASSERT_GT(screen.y, 120.0f) << "below the dashboard";
    Click(int(screen.x), int(screen.y));

    // The guest walks there.
    bool arrived = false;
    for (int second = 0; second < 90 && !arrived; ++second) {
        RunFor(1.0);
        arrived = RoomAt(UnitPoint(*unit)) == target;
    }
    EXPECT_TRUE(arrived) << m_work->LogText();
}

} // namespace
