// The level's footprints, off-screen unit arrow and room title on the demo hotel, drawn on the
// Direct3D 8 driver (OpenGL backend, SDL window under Xvfb) each on its own over grey and read
// back from the back buffer: a print in view and one exactly on the view's right edge are
// drawn, a dead one is not; the arrow sits on the right edge for a selected character far to
// the right and is not drawn while the character is on screen; the room title shows in its box
// at the bottom while it fades and is gone once it has.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/io/File.h"
#include "engine/render2d/text/TextTool.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/level/units/DemoHotelD3D8Fixture.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/StoryWorld.h"

namespace LevelPresentationD3D8Test {

using D3D8DriverTest::Near;
using Engine::Geometry::CVector2;

constexpr uint32_t kGrey = 0x808080;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

class LevelPresentationD3D8 : public UnitsTest::CDemoHotelD3D8Fixture
{
protected:
    void SetUp() override
    {
        CDemoHotelD3D8Fixture::SetUp();
        if (HasFatalFailure())
            return;
        m_level->Camera().SetZoomPosition(0.0f);
        m_level->Camera().SetZoomTarget(0.0f);
        m_level->Camera().UpdateZoom(0.0);
        // The view on the lobby.
        m_centre = m_level->Navigation().CellToWorld(132.0f, 132.0f);
        m_level->Camera().SetCameraPosition({std::floor(m_centre.x) - 512.0f, std::floor(m_centre.y) - 384.0f});
        m_level->Camera().UpdateVisibleRect();
    }

    // One frame on grey with only what draw draws, then the check on the back buffer.
    void Frame(const std::function<void()>& draw, const std::function<void()>& check)
    {
        Engine::Graphics::CGraphics& device = *m_driver;
        TestSupport::BeginFrame2D(device, float(kWidth), float(kHeight),
                                  Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        if (HasFatalFailure())
            return;
        device.m_inScene = 1;
        draw();
        device.Flush();
        check();
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }
    // How many pixels of the screen box differ from grey (read back in one piece).
    int32_t Marked(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, kWidth);
        bottom = std::min(bottom, kHeight);
        if (left >= right || top >= bottom)
            return 0;
        Platform::IDirect3DSurface8* back = nullptr;
        if (Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back))) {
            ADD_FAILURE() << "no back buffer";
            return -1;
        }
        const std::vector<Platform::D3DCOLOR> pixels =
            Platform::ReadD3D8Pixels(back, Platform::RECT{left, top, right, bottom});
        back->Release();
        EXPECT_EQ(pixels.size(), size_t(right - left) * size_t(bottom - top));
        int32_t marked = 0;
        for (Platform::D3DCOLOR pixel : pixels)
            marked += Near(pixel & 0x00FFFFFFu, kGrey, 6) ? 0 : 1;
        return marked;
    }
    // The pixels of the screen box, row by row (read back in one piece).
    std::vector<Platform::D3DCOLOR> Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Platform::IDirect3DSurface8* back = nullptr;
        if (Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back))) {
            ADD_FAILURE() << "no back buffer";
            return {};
        }
        std::vector<Platform::D3DCOLOR> pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{left, top, right, bottom});
        back->Release();
        return pixels;
    }
    int32_t MarkedAround(const CVector2& p, int32_t half)
    {
        return Marked(int32_t(p.x) - half, int32_t(p.y) - half, int32_t(p.x) + half + 1, int32_t(p.y) + half + 1);
    }
    // The screen pixel of a world point at zoom 1.
    CVector2 Screen(const CVector2& world) const { return m_level->Camera().WorldToDrawPosition(world); }

    CVector2 m_centre;
};

TEST_F(LevelPresentationD3D8, PrintsInViewAreDrawnUpToTheRightEdgeAndDeadOnesAreNot)
{
    CHotelLevel& level = *m_level;
    level.Traces().SetLegsDelta(0.0f);
    const Engine::Geometry::CRectF view = level.Camera().GetVisibleRect();
    const CVector2 inside{m_centre.x - 100.0f, m_centre.y};
    const CVector2 edge{view.right, m_centre.y + 60.0f};
    const CVector2 paw{m_centre.x + 100.0f, m_centre.y - 60.0f};
    level.Traces().Add(0.0f, true, false, inside.x, inside.y);
    level.Traces().Add(0.0f, true, false, edge.x, edge.y);
    level.Traces().Add(0.0f, true, true, paw.x, paw.y);
    level.Traces().Update(0.1);
    // An aging with nothing new makes the placed prints count as alive for the draw.
    level.Traces().Update(0.0);
    ASSERT_EQ(level.Traces().GetLastAliveTrace(), 2);
    Frame([&] { level.Traces().Draw(); },
          [&] {
              EXPECT_GT(MarkedAround(Screen(inside), 3), 0) << "the boot print";
              EXPECT_GT(MarkedAround(Screen(paw), 3), 0) << "the paw print";
              // Centred on the screen's right edge: its left half shows.
              const CVector2 at = Screen(edge);
              EXPECT_EQ(int32_t(at.x), kWidth);
              EXPECT_GT(Marked(kWidth - 5, int32_t(at.y) - 3, kWidth, int32_t(at.y) + 4), 0) << "on the edge";
              EXPECT_EQ(MarkedAround(Screen(m_centre), 10), 0) << "nothing where no print lies";
          });
    // Faded away: nothing is drawn.
    level.Traces().Update(10.0);
    level.Traces().Update(0.1);
    Frame([&] { level.Traces().Draw(); }, [&] { EXPECT_EQ(MarkedAround(Screen(inside), 6), 0); });
}

TEST_F(LevelPresentationD3D8, TheArrowPointsFromTheRightEdgeToASelectedCharacterOffScreen)
{
    CHotelLevel& level = *m_level;
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(HotelObjects::kFirstCharacterId);
    ASSERT_TRUE(unit);
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    // On screen: no arrow anywhere on the edges' band.
    unit->position = level.Navigation().WorldToCell(m_centre.x, m_centre.y);
    ASSERT_TRUE(level.PointerInput().IsSelectedUnitOnScreen(false));
    Frame([&] { level.Drawing().DrawOffscreenUnitArrow(); },
          [&] { EXPECT_EQ(Marked(kWidth - 80, 0, kWidth, kHeight), 0) << "no arrow while on screen"; });

    // Far to the right, its middle level with the screen's centre: the arrow is where the line
    // from the centre leaves the edge rectangle, at "UNIT_HELP_ARROW_RIGHT_EDGE" (40) from the
    // right.
    Engine::Geometry::CRect box;
    unit->GetRect(box, false);
    const float half = float(box.bottom - box.top) / 2.0f;
    unit->position = level.Navigation().WorldToCell(m_centre.x + 1500.0f, m_centre.y + half);
    ASSERT_FALSE(level.PointerInput().IsSelectedUnitOnScreen(false));
    const CVector2 feet = level.Navigation().CellToWorld(unit->position.x, unit->position.y);
    const CVector2 u{feet.x - level.Camera().GetCameraPosition().x, feet.y - half - level.Camera().GetCameraPosition().y};
    const float crossingY = 384.0f + (u.y - 384.0f) * (984.0f - 512.0f) / (u.x - 512.0f);
    Frame([&] { level.Drawing().DrawOffscreenUnitArrow(); },
          [&] {
              EXPECT_GT(MarkedAround({984.0f, crossingY}, 8), 10) << "the arrow at (984, " << crossingY << ")";
              EXPECT_EQ(Marked(0, 0, 900, kHeight), 0) << "nothing away from the right edge";
          });
}

TEST_F(LevelPresentationD3D8, TheRoomTitleShowsInItsBoxOverTheBottomWhileItFades)
{
    CHotelLevel& level = *m_level;
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(HotelObjects::kFirstCharacterId);
    ASSERT_TRUE(unit);
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    Frame([&] { level.RoomTitles().DrawRoomTitle(); },
          [&] { EXPECT_EQ(Marked(0, 0, kWidth, kHeight), 0) << "no title before a room is entered"; });

    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLibrary);
    ASSERT_TRUE(unit->RoomTitle().HasRoomTitle());
    // Half a second of fade-in, then held.
    double t = level.GetCurrentTime();
    for (int step = 0; step < 10; ++step) {
        level.SetCurrentTime(t += 0.1);
        unit->Update(0.1, t);
    }
    ASSERT_GT(unit->RoomTitle().GetRoomTitleAlpha(), 0.99f);
    // "ROOM_TITLE_DELTA_Y" (200) over the bottom.
    Frame([&] { level.RoomTitles().DrawRoomTitle(); },
          [&] {
              EXPECT_GT(Marked(0, kHeight - 200, kWidth, kHeight), 20) << "the title's letters";
              EXPECT_EQ(Marked(0, 0, kWidth, kHeight - 200), 0) << "nothing above its box";
          });
    // Once the fade has run out the title is released and nothing is drawn.
    for (int step = 0; step < 200 && unit->RoomTitle().HasRoomTitle(); ++step) {
        level.SetCurrentTime(t += 0.1);
        unit->Update(0.1, t);
    }
    ASSERT_FALSE(unit->RoomTitle().HasRoomTitle());
    Frame([&] { level.RoomTitles().DrawRoomTitle(); }, [&] { EXPECT_EQ(Marked(0, 0, kWidth, kHeight), 0); });
}

// The title reads as its font prints it: the same letters as a plain print of the text in the
// box, centred across the screen (not mirrored letter by letter, not pushed to the left edge).
TEST_F(LevelPresentationD3D8, TheRoomTitleReadsAsItsFontPrintsItCentredAcrossTheScreen)
{
    CHotelLevel& level = *m_level;
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(HotelObjects::kFirstCharacterId);
    ASSERT_TRUE(unit);
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    unit->RoomTitle().ShowRoomTitle(DemoGame::StoryIds::kYard);
    ASSERT_STREQ(unit->RoomTitle().GetRoomTitleText().c_str(), "Snowy yard");
    double t = level.GetCurrentTime();
    for (int step = 0; step < 10; ++step) {
        level.SetCurrentTime(t += 0.1);
        unit->Update(0.1, t);
    }
    ASSERT_GT(unit->RoomTitle().GetRoomTitleAlpha(), 0.99f);
    const int32_t top = kHeight - 200;
    std::vector<Platform::D3DCOLOR> title, plain;
    Frame([&] { level.RoomTitles().DrawRoomTitle(); }, [&] { title = Pixels(0, top, kWidth, kHeight); });
    Frame(
        [&] {
            level.Drawing().ResetDrawState();
            Engine::Graphics::CTextTool tool(m_driver.get());
            tool.SetFont(m_data->GetFont("game_room_name_font"));
            tool.SetColor(0xFFFFFFFFu);
            tool.PrintInRect("Snowy yard", 0.0f, float(top), float(kWidth), float(kHeight),
                             Engine::Graphics::TEXT_CENTER, 0);
        },
        [&] { plain = Pixels(0, top, kWidth, kHeight); });
    ASSERT_EQ(title.size(), plain.size());
    ASSERT_EQ(title.size(), size_t(kWidth) * 200u);
    int32_t differing = 0, lit = 0, leftmost = kWidth, rightmost = -1;
    for (size_t i = 0; i < title.size(); ++i) {
        const bool marked = !Near(title[i] & 0x00FFFFFFu, kGrey, 6);
        differing += Near(title[i] & 0x00FFFFFFu, plain[i] & 0x00FFFFFFu, 24) ? 0 : 1;
        if (marked) {
            ++lit;
            leftmost = std::min(leftmost, int32_t(i % size_t(kWidth)));
            rightmost = std::max(rightmost, int32_t(i % size_t(kWidth)));
        }
    }
    ASSERT_GT(lit, 100) << "the title's letters";
    EXPECT_LT(differing, lit / 50) << "the title's letters are not those of a plain print";
    EXPECT_NEAR(leftmost, kWidth - 1 - rightmost, 4) << "the title is centred: " << leftmost << " to " << rightmost;
}

} // namespace LevelPresentationD3D8Test
