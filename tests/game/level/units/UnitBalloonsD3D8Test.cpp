// The balloons over the units of the demo hotel drawn on the Direct3D 8 driver (OpenGL backend,
// SDL window under Xvfb) and read back from the back buffer: a character's help balloon is 100
// pixels high for one line and grows with its text, a "+name" text shows that picture on the
// need balloon's warmer paper, a one-line talk balloon is still 133 pixels high, and the dog's
// strip of items is as wide as its fixed pieces or its icons plus 46 pixels; a floating message
// shows over the head and is gone after four seconds.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/BalloonDrawing.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"
#include "tests/game/level/units/DemoHotelD3D8Fixture.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/UnitBalloons.h"
#include "tools/demogame/Units.h"

namespace {

using namespace HotelObjects;
using D3D8DriverTest::Near;
using Engine::Geometry::CVector2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kBackground = 0x808080;
// The help balloon's warm paper (the need balloon) as the generator draws it.
constexpr uint32_t kWarmPaper = 0x663821;

class UnitBalloonsD3D8 : public UnitsTest::CDemoHotelD3D8Fixture
{
protected:
    void SetUp() override
    {
        CDemoHotelD3D8Fixture::SetUp();
        if (HasFatalFailure())
            return;
        m_level->Drawing().balloonFactor = 1.0f;
    }

    // The unit standing still, its feet put at screen point (400, feetY).
    CHotelUnit& Place(int32_t id, float feetY = 500.0f)
    {
        CHotelUnit& unit = *m_level->Units().FindUnit(id);
        unit.state = 1;
        unit.facing = kPi / 2.0f;
        const CVector2 world = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
        m_level->Camera().SetCameraPosition({std::floor(world.x) - 400.0f, std::floor(world.y) - feetY});
        return unit;
    }

    // One frame on grey with what `draw` queues, then the check on the back buffer.
    template <class TDraw, class TCheck>
    void Frame(TDraw draw, TCheck check) { DrawOnGrey(draw, check); }
    // The unit's talk balloon saying "Hi" in one line, fully popped in.
    static CUnitTalkBalloon& OneLineTalk(CHotelUnit& unit)
    {
        CUnitTalkBalloon& balloon = unit.talkBalloon;
        balloon.text = "Hi";
        balloon.textHeight = 20;
        balloon.textWidth = 20;
        balloon.popIn = 1.0f;
        return balloon;
    }
    // One frame with the unit's talk balloon, then the check.
    template <class TCheck>
    void TalkFrame(CHotelUnit& unit, TCheck check)
    {
        Engine::Geometry::CRect rect;
        unit.GetRect(rect, false);
        Frame(
            [&](Engine::Graphics::CDrawQueue& queue) {
                DrawTalkBalloon(*m_level, unit.talkBalloon, queue, unit.position.x, unit.position.y, float(rect.top),
                                float(rect.bottom));
            },
            check);
    }
    uint32_t At(int32_t x, int32_t y) { return BackBufferPixel(x, y) & 0xFFFFFFu; }
    bool IsBackground(int32_t x, int32_t y) { return Near(At(x, y), kBackground, 6); }
    // The first and last rows of the column between from and to that are not background.
    std::pair<int32_t, int32_t> Rows(int32_t x, int32_t from, int32_t to)
    {
        int32_t first = -1, last = -1;
        for (int32_t y = from; y <= to; ++y)
            if (!IsBackground(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }
    // The first and last columns of the row between from and to that are not background.
    std::pair<int32_t, int32_t> Columns(int32_t y, int32_t from, int32_t to)
    {
        int32_t first = -1, last = -1;
        for (int32_t x = from; x <= to; ++x)
            if (!IsBackground(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }
};

// The work bar and its "Working..." line over a unit picking something up stay whole on the
// screen: a unit near the screen's side has both moved onto it together (the line was cut at
// the left edge, "rking..."); in the middle they stand centred over the feet.
TEST_F(UnitBalloonsD3D8, TheWorkBarAndItsLineStayWholeOnTheScreenAtItsSides)
{
    CHotelUnit& unit = Place(kFirstCharacterId);
    auto* pattern = new HotelPatterns::CBasePattern(&unit);
    pattern->AddCommand(new HotelCommands::CWorkCommand(5.0f, nullptr));
    unit.SetPattern(pattern);
    ASSERT_TRUE(pattern->Update(0.1, 0.0));
    ASSERT_TRUE(pattern->Update(0.1, 0.0));
    ASSERT_EQ(unit.state, HotelObjects::kUnitUsing);
    const CVector2 world = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
    // The columns the bar and the line cover, over all their rows (feet at row 500).
    auto covered = [&] {
        int32_t left = 1024, right = -1;
        for (int32_t y = 500 - 150; y < 500 - 95; ++y) {
            const auto [first, last] = Columns(y, 0, 1023);
            if (first >= 0) {
                left = std::min(left, first);
                right = std::max(right, last);
            }
        }
        return std::pair{left, right};
    };
    int32_t middleWidth = 0;
    for (const float feetX : {400.0f, 6.0f, 1018.0f}) {
        SCOPED_TRACE(feetX);
        m_level->Camera().SetCameraPosition({std::floor(world.x) - feetX, std::floor(world.y) - 500.0f});
        Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.DrawWorkProgress(queue); },
              [&] {
                  const auto [left, right] = covered();
                  ASSERT_GE(right, 0) << "nothing drawn";
                  if (feetX == 400.0f) {
                      EXPECT_NEAR((left + right) / 2, 400, 3);
                      middleWidth = right - left;
                      EXPECT_GT(middleWidth, 40);
                      return;
                  }
                  EXPECT_GT(left, 0);
                  EXPECT_LT(right, 1023);
                  EXPECT_NEAR(right - left, middleWidth, 2) << "cut at the screen's side";
              });
    }
    unit.SetPattern(nullptr);
}

TEST_F(UnitBalloonsD3D8, AOneLineHelpBalloonIs100PixelsHighAndGrowsWithItsText)
{
    CHotelUnit& unit = Place(kFirstCharacterId);
    unit.Balloon().balloonText = "Hi";
    unit.Balloon().balloonAlpha = 1.0f;
    unit.Balloon().balloonShowsNeed = 0;
    // One line (20 pixels of text) and four lines (80): the box is t + 45 high, at least 100,
    // and stands 90 pixels (one balloon factor) above the feet: its bottom at row 410. Its
    // picture leaves two pixels free at the top, and the tail's tip two at the bottom, in the
    // middle column of the 90-pixel-wide box (x 353 to 443).
    const struct
    {
        int32_t textHeight;
        int32_t height;
    } cases[] = {{20, 100}, {80, 125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textHeight);
        unit.Balloon().balloonSize = {60, c.textHeight};
        Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.Balloon().DrawHelpBalloon(queue); },
              [&] {
                  const auto [top, bottom] = Rows(398, 250, 480);
                  EXPECT_NEAR(top, 410 - c.height, 3);
                  EXPECT_NEAR(bottom, 410, 3);
                  const auto [left, right] = Columns(410 - c.height + 8, 300, 500);
                  EXPECT_NEAR(left, 353, 3);
                  EXPECT_NEAR(right, 443, 3);
              });
    }
}

// The interface with the map's panel where the case puts it (none when it is empty).
class CMapInterface : public LevelTest::CInterfaceRecorder
{
public:
    bool GetMapScreenRect(Engine::Geometry::CRect& rect) const override
    {
        rect = map;
        return map.right > map.left;
    }
    bool GetCardsScreenRect(Engine::Geometry::CRect& rect) const override
    {
        rect = cards;
        return cards.right > cards.left;
    }
    void GetDashboardScreenRects(std::vector<Engine::Geometry::CRect>& rects) const override { rects = controls; }
    Engine::Geometry::CRect map{};
    Engine::Geometry::CRect cards{};
    std::vector<Engine::Geometry::CRect> controls;
};

TEST_F(UnitBalloonsD3D8, AHelpBalloonStaysWholeOnTheScreenBelowTheCardsAndClearOfTheMapsPanel)
{
    CMapInterface ui;
    m_level->SetGameInterface(&ui);
    // The one-line balloon of a unit whose feet are at (400, feetY) stands at (353, feetY - 190)
    // to (443, feetY - 90) when nothing is in its way.
    const struct
    {
        const char* name;
        float feetY;
        Engine::Geometry::CRect map;
        int32_t left, top;
        Engine::Geometry::CRect cards{};
        std::vector<Engine::Geometry::CRect> controls{};
    } cases[] = {
        {"nothing in the way", 500.0f, {}, 353, 310},
        {"the map over its right part: to the map's left", 500.0f, {380, 250, 700, 360}, 286, 310},
        {"the map over its left part, no room left of it: to its right", 500.0f, {0, 250, 420, 330}, 424, 310},
        {"the map across the screen: below it", 500.0f, {0, 250, 1024, 330}, 353, 334},
        {"above the screen's top: down onto it", 150.0f, {}, 353, 4},
        {"above the top and under the map in the corner", 150.0f, {380, 0, 1024, 120}, 286, 4},
        {"under the guests' cards: below them", 200.0f, {}, 353, 94, {300, 0, 720, 90}},
        {"beside the cards: where it is", 200.0f, {}, 353, 10, {460, 0, 720, 90}},
        {"under the cards and the map: below the cards, left of the map", 200.0f, {380, 0, 1024, 120}, 286, 94,
         {300, 0, 720, 90}},
        {"wholly above the screen, the cards over its columns: below them", 50.0f, {}, 353, 94, {300, 0, 720, 90}},
        {"above the top, moved left of the map into the cards' columns: below the cards", 150.0f,
         {380, 0, 1024, 120}, 286, 94, {200, 0, 300, 90}},
        {"a dashboard button at the bottom over its lower part: above it", 700.0f, {}, 353, 486, {},
         {{300, 590, 500, 700}}},
        {"two buttons one over the other: above both", 700.0f, {}, 353, 436, {},
         {{300, 590, 500, 700}, {420, 540, 470, 580}}},
        {"a button beside it: where it is", 700.0f, {}, 353, 510, {}, {{460, 560, 560, 700}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.map = c.map;
        ui.cards = c.cards;
        ui.controls = c.controls;
        CHotelUnit& unit = Place(kFirstCharacterId, c.feetY);
        unit.Balloon().balloonText = "So boring in here.";
        unit.Balloon().balloonAlpha = 1.0f;
        unit.Balloon().balloonShowsNeed = 0;
        unit.Balloon().balloonSize = {60, 20};
        Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.Balloon().DrawHelpBalloon(queue); },
              [&] {
                  // Whole: 100 rows high and 90 columns wide where it was put.
                  const auto [top, bottom] = Rows(c.left + 45, 0, 767);
                  EXPECT_NEAR(top, c.top, 3);
                  EXPECT_NEAR(bottom, c.top + 100, 3);
                  const auto [left, right] = Columns(c.top + 8, 0, 1023);
                  EXPECT_NEAR(left, c.left, 3);
                  EXPECT_NEAR(right, c.left + 90, 3);
                  // Nothing of it where the map's panel, the cards or a control are drawn over it.
                  int32_t under = 0;
                  std::vector<Engine::Geometry::CRect> panels = c.controls;
                  panels.push_back(c.map);
                  panels.push_back(c.cards);
                  for (const Engine::Geometry::CRect& panel : panels)
                      for (int32_t y = std::max(panel.top, 0); y < std::min(panel.bottom, 768); y += 2)
                          for (int32_t x = std::max(panel.left, 0); x < std::min(panel.right, 1024); x += 2)
                              under += IsBackground(x, y) ? 0 : 1;
                  EXPECT_EQ(under, 0);
              });
    }
    m_level->SetGameInterface(nullptr);
}

TEST_F(UnitBalloonsD3D8, APlusTextShowsItsPictureOnTheWarmerPaper)
{
    CHotelUnit& unit = *m_level->Units().FindUnit(kFirstCharacterId);
    // The portrait of a look the test names (not the one a player's profile chose).
    unit.animationSet = DemoGame::kFirstCharacterSet + 1;
    const int32_t look = unit.animationSet;
    Place(kFirstCharacterId);
    unit.Balloon().balloonText = Engine::FormatString("+love-avatars-%d", look);
    unit.Balloon().balloonAlpha = 1.0f;
    unit.Balloon().balloonShowsNeed = 0;
    unit.Balloon().balloonSize = {60, 20};
    // The box (353, 310)-(443, 410); inside it (368, 313)-(428, 383) the 40-pixel portrait is
    // centred at (398, 348): the coat at its bottom, the warm paper above it.
    Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.Balloon().DrawHelpBalloon(queue); },
          [&] {
              EXPECT_TRUE(Near(At(398, 320), kWarmPaper, 10)) << std::hex << At(398, 320);
              EXPECT_TRUE(Near(At(398, 360), DemoGame::UnitCoatRgb(look), 10))
                  << "look " << look << ": " << std::hex << At(398, 360);
          });
}

TEST_F(UnitBalloonsD3D8, AOneLineTalkBalloonIs133PixelsHigh)
{
    CHotelUnit& unit = Place(kFirstCharacterId);
    CUnitTalkBalloon& balloon = OneLineTalk(unit);
    // 220 wide, shifted by UNIT_TALK_BALOON_OFFSET (-40): x 248 to 468, bottom at row 410; the
    // tail's tip lies 0.35 of the way across.
    TalkFrame(unit, [&] {
        const int32_t tip = 248 + int32_t(DemoGame::kTalkBalloonWidth * 0.35);
        const auto [top, bottom] = Rows(tip, 200, 480);
        EXPECT_NEAR(top, 410 - 133, 3);
        EXPECT_NEAR(bottom, 410, 3);
        const auto [left, right] = Columns(300, 150, 600);
        EXPECT_NEAR(left, 248, 3);
        EXPECT_NEAR(right, 468, 3);
    });
    // Flipped: the other offset (+40) and the tail on the other side.
    balloon.flipped = 1;
    TalkFrame(unit, [&] {
        const auto [left, right] = Columns(300, 150, 600);
        EXPECT_NEAR(left, 328, 3);
        EXPECT_NEAR(right, 548, 3);
        const int32_t tip = 328 + int32_t(DemoGame::kTalkBalloonWidth * 0.65);
        EXPECT_NEAR(Rows(tip, 200, 480).second, 410, 3);
    });
}

// A talk balloon near the top of the view stays whole on the screen, below the guests' cards and
// clear of the map's panel, as the help balloon does, its text with it (a hint said near the top
// ran under the cards, its first line hidden).
TEST_F(UnitBalloonsD3D8, ATalkBalloonNearTheTopStaysWholeBelowTheCardsAndClearOfTheMap)
{
    CMapInterface ui;
    m_level->SetGameInterface(&ui);
    // A one-line talk balloon of a unit whose feet are at (400, feetY) stands at (248, feetY - 223)
    // to (468, feetY - 90) when nothing is in its way.
    const struct
    {
        const char* name;
        float feetY;
        Engine::Geometry::CRect map, cards;
        int32_t left, top;
        std::vector<Engine::Geometry::CRect> controls{};
    } cases[] = {
        {"nothing in the way", 500.0f, {}, {}, 248, 277},
        {"above the screen's top: down onto it", 150.0f, {}, {}, 248, 4},
        {"under the guests' cards: below them", 250.0f, {}, {200, 0, 720, 90}, 248, 94},
        {"above the top under the cards: below them", 150.0f, {}, {200, 0, 720, 90}, 248, 94},
        {"the map over its right part: to the map's left", 300.0f, {380, 0, 1024, 120}, {}, 156, 77},
        {"moved left of the map under the cards: below them", 250.0f, {380, 0, 1024, 120}, {100, 0, 300, 90}, 156,
         94},
        {"the dog's button at the bottom left over its lower part: above it", 700.0f, {}, {}, 248, 423,
         {{200, 560, 364, 656}}},
        {"a button at the top beside the cards over its upper part: below it", 300.0f, {}, {}, 248, 104,
         {{230, 40, 280, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.map = c.map;
        ui.cards = c.cards;
        ui.controls = c.controls;
        CHotelUnit& unit = Place(kFirstCharacterId, c.feetY);
        CUnitTalkBalloon& balloon = OneLineTalk(unit);
        balloon.flipped = 0;
        TalkFrame(unit, [&] {
            // Whole: 220 columns wide and, down to its tail's tip, 133 rows high where it was put.
            const auto [left, right] = Columns(c.top + 40, 0, 1023);
            EXPECT_NEAR(left, c.left, 3);
            EXPECT_NEAR(right, c.left + 220, 3);
            const auto [top, bottom] = Rows(c.left + int32_t(DemoGame::kTalkBalloonWidth * 0.35), 0, 767);
            EXPECT_NEAR(top, c.top, 3);
            EXPECT_NEAR(bottom, c.top + 133, 3);
            // Nothing of it where the cards, the map or a control are drawn over it.
            int32_t under = 0;
            std::vector<Engine::Geometry::CRect> panels = c.controls;
            panels.push_back(c.map);
            panels.push_back(c.cards);
            for (const Engine::Geometry::CRect& panel : panels)
                for (int32_t y = std::max(panel.top, 0); y < std::min(panel.bottom, 768); y += 2)
                    for (int32_t x = std::max(panel.left, 0); x < std::min(panel.right, 1024); x += 2)
                        under += IsBackground(x, y) ? 0 : 1;
            EXPECT_EQ(under, 0);
        });
        balloon.text = Engine::CString();
        balloon.popIn = 0.0f;
    }
    m_level->SetGameInterface(nullptr);
}

// Two balloons shown at once never cover each other: moved apart sideways by halves of their
// overlap and a 6-pixel gap, kept on the screen (4 pixels from its sides), one at a side with
// the other beside it; raised one above the other only on a screen too narrow for both.
TEST(BalloonsApart, TwoBalloonsThatWouldMeetAreMovedApartAndStayOnTheScreen)
{
    using Engine::Geometry::CRect;
    const struct
    {
        const char* name;
        int32_t screenWidth;
        CRect first, second;
        CRect firstAfter, secondAfter;
    } cases[] = {
        {"apart already", 1024, {100, 100, 320, 233}, {400, 100, 620, 233}, {100, 100, 320, 233},
         {400, 100, 620, 233}},
        {"one above the other, apart", 1024, {300, 100, 520, 233}, {300, 300, 520, 433}, {300, 100, 520, 233},
         {300, 300, 520, 433}},
        {"at one place", 1024, {400, 100, 620, 233}, {400, 100, 620, 233}, {287, 100, 507, 233},
         {513, 100, 733, 233}},
        {"overlapping, the second on the left", 1024, {400, 120, 620, 253}, {300, 100, 520, 233},
         {463, 120, 683, 253}, {237, 100, 457, 233}},
        {"touching within the gap", 1024, {100, 100, 320, 233}, {323, 100, 543, 233}, {99, 100, 319, 233},
         {325, 100, 545, 233}},
        {"at the right side", 1024, {790, 100, 1010, 233}, {780, 110, 1000, 243}, {800, 100, 1020, 233},
         {574, 110, 794, 243}},
        {"at the left side", 1024, {10, 100, 230, 233}, {20, 100, 240, 233}, {4, 100, 224, 233},
         {230, 100, 450, 233}},
        {"a screen too narrow for both", 400, {90, 120, 310, 253}, {100, 100, 320, 233}, {90, 120, 310, 253},
         {100, -19, 320, 114}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRect first = c.first, second = c.second;
        BalloonDrawing::KeepApart(c.screenWidth, first, second);
        EXPECT_EQ(first, c.firstAfter);
        EXPECT_EQ(second, c.secondAfter);
    }
}

TEST_F(UnitBalloonsD3D8, TheDogsStripIsAsWideAsItsPiecesOrItsIcons)
{
    CHotelUnit& dog = Place(kDogId);
    dog.Balloon().balloonSize = {60, 60};
    dog.Balloon().balloonAlpha = 1.0f;
    const int32_t pieces = 2 * DemoGame::kDogBalloonEndWidth + DemoGame::kDogBalloonMiddleWidth;
    const int32_t avatar = DemoGame::kLoveAvatarSize;
    const struct
    {
        std::vector<int32_t> items;
        int32_t width;
    } cases[] = {
        {{-1000}, std::max(pieces, avatar + 46)},
        {{-1000, -999}, 2 * avatar + DemoGame::kDogBalloonPlusWidth + 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        dog.Balloon().SetBalloonItems(true, c.items, 1);
        // Centred on the feet's column (398 with the box's integer halves); its top 90 + 60 + 35
        // pixels above the feet.
        Frame([&](Engine::Graphics::CDrawQueue& queue) { dog.Balloon().DrawHelpBalloon(queue); },
              [&] {
                  const auto [left, right] = Columns(500 - 185 + 20, 200, 600);
                  EXPECT_NEAR(right - left + 1, c.width - 2, 3) << left << ".." << right;
                  EXPECT_NEAR((left + right) / 2, 398, 3);
              });
    }
}

TEST_F(UnitBalloonsD3D8, AFloatingMessageShowsOverTheHeadForFourSeconds)
{
    CHotelUnit& unit = Place(kFirstCharacterId);
    unit.Balloon().AddMessage("Fun", "+1");
    // A second of the update: the message is a quarter through, fully opaque and grown.
    m_level->SetCurrentTime(1.0);
    unit.Update(1.0, 1.0);
    ASSERT_EQ(unit.Balloon().GetMessages().size(), 1u);
    // The two lines are centred on the column of the feet, above the point 35 pixels below the
    // top of the unit's rectangle (row 500 - 88 + 35).
    auto lit = [&] {
        int32_t count = 0;
        for (int32_t y = 340; y < 447; ++y)
            for (int32_t x = 360; x < 440; ++x)
                if (At(x, y) == 0xFFFFFFu || Near(At(x, y), 0xFFFFFF, 40))
                    ++count;
        return count;
    };
    int32_t shown = 0;
    Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.Balloon().DrawMessages(queue); }, [&] { shown = lit(); });
    EXPECT_GT(shown, 20) << "white letters over the head";
    m_level->SetCurrentTime(4.5);
    unit.Update(3.5, 4.5);
    EXPECT_TRUE(unit.Balloon().GetMessages().empty());
    int32_t after = -1;
    Frame([&](Engine::Graphics::CDrawQueue& queue) { unit.Balloon().DrawMessages(queue); }, [&] { after = lit(); });
    EXPECT_EQ(after, 0);
}

} // namespace
