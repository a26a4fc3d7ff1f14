// The view and the map in the real game on the demo data set: the view never shows the void
// around the hotel (the camera stays in the scroll area the level's scroll object gives, whatever
// moved it), every room of the hotel lies in that area, and the map shows the rooms where they
// are in the world: a click on a room's place on the map brings the view over that room, and a
// place of the map away from every room shows the night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/gamescreen/GameLevelDlg.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/StoryWorld.h"

namespace {

using Engine::Geometry::CVector2;
using GameScreenTest::CGameScreenFixture;

class CameraMap : public CGameScreenFixture
{
protected:
    CVector2 RoomMiddle(const DemoGame::SRoomShell& shell)
    {
        return Level()->Navigation().CellToWorld((shell.cells.x0 + shell.cells.x1) / 2.0f, (shell.cells.y0 + shell.cells.y1) / 2.0f);
    }
    // The screen point of the map button that stands for a world point (the map picture fills
    // the button: the whole world scaled in).
    Engine::Geometry::CPoint MapPoint(const CVector2& world)
    {
        const Engine::Controls::SControlRect rect =
            Controls()->GetChildByID(HotelGameScreen::kMapButton)->GetScreenRect();
        const float x = float(rect.left) + world.x / float(Level()->Resources().GetWorldWidth()) * float(rect.right - rect.left);
        const float y = float(rect.top) + world.y / float(Level()->Resources().GetWorldHeight()) * float(rect.bottom - rect.top);
        return {int32_t(std::lround(x)), int32_t(std::lround(y))};
    }
    static int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
};

TEST_F(CameraMap, TheViewStaysOverTheHotelWhereverTheCameraIsPushed)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const Engine::Geometry::CRect limits = Level()->Camera().GetCameraLimits();
    ASSERT_GT(limits.right - limits.left, 1024);
    ASSERT_GT(limits.bottom - limits.top, 768);
    const Engine::Geometry::CRect& world = Level()->Resources().GetWorldRect();
    EXPECT_TRUE(limits.left > world.left || limits.top > world.top || limits.right < world.right ||
                limits.bottom < world.bottom)
        << "the scroll area is the hotel's part of the world, not all of it";
    // Every room the story opens lies where the view can go.
    for (const DemoGame::SRoomShell& shell : DemoGame::HotelShells()) {
        const CVector2 middle = RoomMiddle(shell);
        EXPECT_TRUE(middle.x > float(limits.left) && middle.x < float(limits.right) && middle.y > float(limits.top) &&
                    middle.y < float(limits.bottom))
            << shell.name;
    }
    // Pushed past each corner (as a long edge scroll or a pan pushes it), the view stops at the
    // area's edge on the next step.
    for (const CVector2 push : {CVector2{-20000.0f, -20000.0f}, CVector2{20000.0f, 20000.0f},
                                CVector2{-20000.0f, 20000.0f}, CVector2{20000.0f, -20000.0f}}) {
        Level()->Camera().SetCameraPosition(push);
        Step();
        const Engine::Geometry::CRectF view = Level()->Camera().GetVisibleRect();
        EXPECT_GE(view.left, float(limits.left) - 1.0f) << push.x << "," << push.y;
        EXPECT_GE(view.top, float(limits.top) - 1.0f) << push.x << "," << push.y;
        EXPECT_LE(view.right, float(limits.right) + 1.0f) << push.x << "," << push.y;
        EXPECT_LE(view.bottom, float(limits.bottom) + 1.0f) << push.x << "," << push.y;
    }
}

TEST_F(CameraMap, TheMapShowsTheRoomsWhereTheyAre)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Level()->inputEnabled = true;
    // A room of the wing, away from the scroll area's edges.
    const auto isHall = [](const DemoGame::SRoomShell& shell) { return shell.id == DemoGame::StoryIds::kHall; };
    const auto hall = std::find_if(DemoGame::HotelShells().begin(), DemoGame::HotelShells().end(), isHall);
    ASSERT_NE(hall, DemoGame::HotelShells().end());
    const CVector2 middle = RoomMiddle(*hall);
    const Engine::Geometry::CPoint onMap = MapPoint(middle);
    // Drawn on the map: the room is lit where it lies; a corner of the world far from every room
    // is the night.
    uint32_t roomPixel = 0, voidPixel = 0;
    const Engine::Geometry::CPoint nowhere = MapPoint({float(Level()->Resources().GetWorldWidth()) * 0.9f,
                                                       float(Level()->Resources().GetWorldHeight()) * 0.9f});
    Frame([&] {
        roomPixel = BackBufferPixel(onMap.x, onMap.y);
        voidPixel = BackBufferPixel(nowhere.x, nowhere.y);
    });
    EXPECT_GT(Brightness(roomPixel), 150) << std::hex << roomPixel;
    EXPECT_LT(Brightness(voidPixel), 80) << std::hex << voidPixel;
    // Clicked there, the view comes over the room (the pointer rests on the map first: the
    // dashboard raises the button it is on).
    MoveTo(onMap.x, onMap.y);
    RunFor(1.0);
    const Engine::Geometry::CPoint target = MapPoint(middle);
    Click(target.x, target.y);
    RunFor(1.0);
    const CVector2 centre = Level()->Camera().GetCameraPoint(true);
    EXPECT_LT(std::abs(centre.x - middle.x), 80.0f) << centre.x << " for " << middle.x;
    EXPECT_LT(std::abs(centre.y - middle.y), 80.0f) << centre.y << " for " << middle.y;
}

} // namespace
