// The intro of a new game on the demo hotel, played in a real window: the road seen through its
// camera and drawn centred (pixels read back), the car's passengers of the profile's looks, the
// talk in the car clicked through by real clicks, the hotel, and the hand-over to play with the
// first game track and the main scene; and the skip button pressed in the middle of the talk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/text/Utf8.h"
#include "engine/placefile/PlaceFile.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/ui/MenuDialog.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "platform/d3d8/D3D8Test.h"
#include "tools/demogame/Level.h"
#include "tests/support/DeviceMode.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace GameScreenTest {

namespace {

constexpr int32_t kIntroSkip = 9101;
constexpr int32_t kIntroLineText = 14001;

class IntroPlay : public CGameScreenFixture
{
protected:
    void StartIntro()
    {
        m_keepIntro = true;
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->Intro().IsRunning()) << m_work->LogText();
        ASSERT_EQ(Level()->Intro().GetSteps().size(), 3u);
    }
    CMenuDialog* Balloon(int32_t index) { return Game()->GetMenu()->Dialogs().GetIntroBalloon(index); }
    bool Shown(Engine::Controls::CBaseControl* control)
    {
        return control && control->HasStyle(Engine::Controls::STYLE_VISIBLE);
    }
    std::string Line(int32_t index)
    {
        return Engine::WideToUTF8(Balloon(index)->GetChildByID(kIntroLineText)->GetTextW()).c_str();
    }
    // Steps until the condition holds (at most `seconds`).
    template <class F> bool RunUntil(F condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            Step();
        return condition();
    }
    // A click anywhere, then half a second of drawn frames: the balloons' fades end and the
    // letters print as the player sees them.
    void ClickScreen()
    {
        Click(512, 300);
        RunDrawn(0.5);
    }
    void RunDrawn(double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0 + 0.5); ++i) {
            Step();
            Frame([] {});
        }
    }
    uint32_t PixelOf(int32_t x, int32_t y)
    {
        uint32_t pixel = 0;
        Frame([&] { pixel = BackBufferPixel(x, y); });
        return pixel;
    }
    static int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
    static int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
    static int Blue(uint32_t c) { return int(c & 0xFF); }
};

TEST_F(IntroPlay, ANewGamePlaysTheIntrosStepsTheTalkIsClickedThroughAndPlayBeginsWithTheFirstTrack)
{
    StartIntro();
    ASSERT_FALSE(HasFatalFailure());
    // The road: the skip button shows, the game controls do not.
    EXPECT_EQ(Level()->Intro().GetStepIndex(), 0);
    EXPECT_TRUE(Shown(Game()->GetMenu()->Dialogs().GetSkipIntroDlg()));
    EXPECT_FALSE(Shown(Controls()->FindChildByID(4000))) << "the dashboard is hidden during the intro";
    EXPECT_FALSE(Level()->Intro().IsPending() && !Level()->Intro().IsRunning());
    // The 1680 x 1050 film centred on the 1024 x 768 window (offset (-328, -141)): the road's
    // grey at screen (640, 672) is design (968, 813), the night sky above it.
    const uint32_t road = PixelOf(640, 672);
    EXPECT_NEAR(Red(road), 71, 12);
    EXPECT_NEAR(Green(road), 76, 12);
    EXPECT_NEAR(Blue(road), 92, 12);
    const uint32_t sky = PixelOf(700, 20);
    EXPECT_GT(Blue(sky), Red(sky) + 30) << std::hex << sky;
    // The passengers of the profile's two looks ride in the car, the other four do not.
    auto* profile = dynamic_cast<CHotelProfile*>(m_application->m_profiles->GetCurrentProfile());
    ASSERT_TRUE(profile);
    Engine::Graphics::PlaceFile::CPlaceFile* intro =
        Game()->GetResourceSet()->GetPlaceFileManager()->FindPlaceFile(Engine::CString("place/intro.place")).Get();
    ASSERT_TRUE(intro);
    int visible = 0;
    for (int32_t j = 1; j <= 6; ++j) {
        const std::string name = "side-unit-" + std::to_string(j);
        const bool hidden =
            Engine::Graphics::PlaceFile::GetObject(*intro->GetLayer("Car"), name.c_str())->GetObject()->Flags().hidden;
        EXPECT_EQ(!hidden, j - 1 == profile->GetFirstLook() || j - 1 == profile->GetSecondLook()) << name;
        visible += hidden ? 0 : 1;
    }
    EXPECT_EQ(visible, 2);

    // The road's sub-scene ends by itself: the talk in the car, line 1 in balloon 0.
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetStepIndex() == 1; }, 5.0));
    RunFor(0.2);
    EXPECT_TRUE(Shown(Balloon(0)));
    EXPECT_FALSE(Shown(Balloon(1)));
    EXPECT_EQ(Line(0), "The snow keeps falling. Are we nearly there?");
    // A click completes line 1 and starts line 2 in balloon 1; a click completes line 2 and
    // shows the prompt; the next click fades both out, and the second exchange begins.
    ClickScreen();
    EXPECT_TRUE(Shown(Balloon(1)));
    EXPECT_EQ(Line(1), "The sign said the hotel is just past the pines.");
    ClickScreen();
    EXPECT_TRUE(Game()->promptVisible);
    EXPECT_EQ(Level()->Intro().GetTextPair(), 0);
    ClickScreen();
    EXPECT_FALSE(Game()->promptVisible);
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetTextPair() == 1; }, 3.0));
    RunFor(0.2);
    EXPECT_EQ(Line(0), "I hope they still have a warm room for us.");
    EXPECT_EQ(Level()->Intro().GetStepIndex(), 1) << "the talk lasts until its lines are through";
    ClickScreen();
    ClickScreen();
    ClickScreen();
    // After the last exchange the hotel at once, then the end and the hand-over.
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetStepIndex() == 2; }, 3.0));
    EXPECT_FALSE(Shown(Balloon(0)));
    ASSERT_TRUE(RunUntil([&] { return !Level()->Intro().IsRunning() && !Parts().IsInTransition(); }, 8.0))
        << m_work->LogText();
    EXPECT_FALSE(Level()->Intro().IsSkipped());
    EXPECT_FALSE(Level()->Intro().IsPending());
    EXPECT_EQ(Level()->Music().GetTrackCounter(), 1);
    EXPECT_STREQ(Level()->Music().GetCurrentTrackName().c_str(), "game1");
    bool mainScene = false;
    for (const auto& scene : Game()->GetScenes())
        mainScene = mainScene || (scene->subSceneName == "main" && scene->placeFileName == "place/level01.place");
    EXPECT_TRUE(mainScene);
    EXPECT_TRUE(Shown(Controls()->FindChildByID(4000))) << "the dashboard is back";
    EXPECT_FALSE(Shown(Game()->GetMenu()->Dialogs().GetSkipIntroDlg()));
    // The intro is no longer drawn: the level is.
    const uint32_t after = PixelOf(640, 672);
    EXPECT_FALSE(std::abs(Red(after) - 71) <= 12 && std::abs(Green(after) - 76) <= 12 &&
                 std::abs(Blue(after) - 92) <= 12)
        << std::hex << after;
}

// The film is drawn centred at its own size (1680 x 1050): on a 1920 x 1080 screen its pictures
// reach the screen's edges (no black bars at the sides, where the car came in over the bar):
// sky, road and snow at both sides while the car drives in.
TEST_F(IntroPlay, OnAScreenLargerThanTheFilmItsPicturesReachTheEdges)
{
    StartIntro();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Level()->Intro().GetStepIndex(), 0);
    TestSupport::SetDeviceMode(*m_application->GetGraphics(), 1920, 1080);
    const auto at = [&](int32_t x, int32_t y) { return BackBufferPixel(x * 1024 / 1920, y * 768 / 1080); };
    Frame([&] {
        for (int32_t x : {4, 60, 112, 1808, 1860, 1915}) {
            SCOPED_TRACE(x);
            // Design y 185: the night sky; y 813: the road or the car on it; y 985: the snow.
            for (int32_t y : {200, 828, 1000}) {
                const uint32_t p = at(x, y);
                EXPECT_GT(Red(p) + Green(p) + Blue(p), 90) << "black at y " << y << ": " << std::hex << p;
            }
            const uint32_t sky = at(x, 200);
            EXPECT_GT(Blue(sky), Red(sky) + 30) << std::hex << sky;
            const uint32_t snow = at(x, 1000);
            EXPECT_GT(std::min({Red(snow), Green(snow), Blue(snow)}), 0xB0) << std::hex << snow;
        }
        // The road's grey at the right, where the car has not come yet.
        const uint32_t road = at(1860, 828);
        EXPECT_NEAR(Red(road), 71, 12);
        EXPECT_NEAR(Blue(road), 92, 12);
    });
}

// A save asked for while an intro balloon is shown (the program closing during the intro's talk)
// writes nothing: the profile keeps its saved game; once play has begun the save is written.
TEST_F(IntroPlay, NothingIsSavedWhileAnIntroBalloonIsShown)
{
    StartIntro();
    ASSERT_FALSE(HasFatalFailure());
    auto* profile = dynamic_cast<CHotelProfile*>(m_application->m_profiles->GetCurrentProfile());
    ASSERT_TRUE(profile);
    const size_t before = profile->GetSavedGame().GetSize();
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetStepIndex() == 1; }, 5.0));
    RunFor(0.2);
    ASSERT_TRUE(Shown(Balloon(0)));
    Game()->SaveGame(true);
    EXPECT_EQ(profile->GetSavedGame().GetSize(), before);
    EXPECT_TRUE(Logged("An intro balloon is shown, nothing is saved")) << m_work->LogText();
    ClickControl(Game()->GetMenu()->Dialogs().GetSkipIntroDlg(), kIntroSkip, 0.0);
    ASSERT_TRUE(RunUntil([&] { return !Level()->Intro().IsRunning() && !Parts().IsInTransition(); }, 8.0));
    Game()->SaveGame(true);
    EXPECT_GT(profile->GetSavedGame().GetSize(), 4u);
}

// While an intro balloon shows, the selected character's room title is not drawn over the talk;
// with both balloons hidden the same title is drawn (the control that the frames can show it).
TEST_F(IntroPlay, NoRoomTitleIsDrawnWhileAnIntroBalloonShows)
{
    // With memory enough the level is loaded under the intro, its characters with it.
    m_keepIntro = true;
    PlayFromMenu(true, [&] { m_application->m_availablePhysicalMemory = 1ull << 34; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_application->IsLowMemory());
    ASSERT_TRUE(Level()->Intro().IsRunning()) << m_work->LogText();
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetStepIndex() == 1; }, 5.0));
    RunFor(0.2);
    ASSERT_TRUE(Shown(Balloon(0)));
    // The intro's own steps select nobody and update no unit: a character is selected here and
    // its title faded in on the level's clock, so that a title stands ready to be drawn.
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().FindUnit(HotelObjects::kFirstCharacterId);
    ASSERT_TRUE(unit);
    if (Level()->Units().GetSelectedUnit().Get() != unit.Get())
        ASSERT_TRUE(Level()->Units().SelectUnit(unit.Get()));
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLibrary);
    RunFor(0.7);
    ASSERT_TRUE(Shown(Balloon(0)));
    unit->Update(0.1, Level()->GetCurrentTime());
    ASSERT_GT(unit->RoomTitle().GetRoomTitleAlpha(), 0.99f);

    int32_t width = 0, height = 0;
    Level()->Resources().GetScreenSize(width, height);
    ASSERT_GT(height, 200);
    // The box the title is printed in: the bottom "ROOM_TITLE_DELTA_Y" (200) pixels.
    const auto titleBox = [&] {
        std::vector<Platform::D3DCOLOR> pixels;
        Frame([&] {
            Platform::IDirect3DSurface8* back = nullptr;
            ASSERT_FALSE(
                Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)));
            pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{0, height - 200, width, height});
            back->Release();
        });
        return pixels;
    };
    const auto showBalloons = [&](bool shown) {
        for (int32_t i : {0, 1})
            Balloon(i)->SetStyle(shown ? Balloon(i)->GetStyle() | Engine::Controls::STYLE_VISIBLE
                                       : Balloon(i)->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
    };
    const bool secondShown = Shown(Balloon(1));
    const std::vector<Platform::D3DCOLOR> titledTalk = titleBox();
    showBalloons(false);
    const std::vector<Platform::D3DCOLOR> titledQuiet = titleBox();
    // Another room's title just begun: nothing of it shows yet.
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kKitchen);
    ASSERT_LT(unit->RoomTitle().GetRoomTitleAlpha(), 0.01f);
    const std::vector<Platform::D3DCOLOR> plainQuiet = titleBox();
    showBalloons(true);
    if (!secondShown)
        Balloon(1)->SetStyle(Balloon(1)->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
    const std::vector<Platform::D3DCOLOR> plainTalk = titleBox();
    ASSERT_FALSE(titledTalk.empty());
    EXPECT_NE(titledQuiet, plainQuiet) << "without a balloon the title is drawn";
    EXPECT_TRUE(titledTalk == plainTalk) << "no title over the intro's talk";
}

TEST_F(IntroPlay, TheSkipButtonEndsTheIntroDuringTheTalkAndAFurtherPressChangesNothing)
{
    StartIntro();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return Level()->Intro().GetStepIndex() == 1; }, 5.0));
    RunFor(0.2);
    ASSERT_TRUE(Shown(Balloon(0)));
    ClickControl(Game()->GetMenu()->Dialogs().GetSkipIntroDlg(), kIntroSkip, 0.0);
    EXPECT_TRUE(Level()->Intro().IsSkipped());
    EXPECT_TRUE(Level()->Intro().IsHandOverRequested());
    EXPECT_EQ(Level()->Intro().GetStepIndex(), 1) << "the skip does not move the steps";
    // A second press before the hand-over changes nothing.
    Level()->Intro().Skip();
    ASSERT_TRUE(RunUntil([&] { return !Level()->Intro().IsRunning() && !Parts().IsInTransition(); }, 8.0))
        << m_work->LogText();
    EXPECT_FALSE(Level()->Intro().IsPending());
    EXPECT_EQ(Level()->Music().GetTrackCounter(), 1) << "one track started, not two";
    EXPECT_FALSE(Shown(Balloon(0)));
    EXPECT_FALSE(Shown(Balloon(1)));
    EXPECT_TRUE(Shown(Controls()->FindChildByID(4000)));
}

} // namespace

} // namespace GameScreenTest

namespace GameScreenTest {

namespace {

class TalkBalloons : public CGameScreenFixture
{
};

// The level's overlay pass draws a character's talk balloon above the cell where the character
// is shown: 220 pixels of the generator's paper, shifted by "UNIT_TALK_BALOON_OFFSET" (-40),
// at least 133 high, standing 90 pixels per balloon factor above the feet.
TEST_F(TalkBalloons, ACharactersTalkBalloonIsDrawnAboveItsFeetByTheLevelsOverlayPass)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(unit);
    RunFor(1.0);
    const Engine::Geometry::CVector2 cell = unit->GetDisplayCell();
    const Engine::Geometry::CVector2 feet = Level()->Navigation().CellToWorld(cell.x, cell.y);
    const Engine::Geometry::CPoint offset = Level()->Camera().GetDrawOffset();
    const float k = Level()->Drawing().balloonFactor;
    const int32_t fx = int32_t(feet.x + float(offset.x));
    const int32_t fy = int32_t(feet.y + float(offset.y));
    const int32_t left = int32_t(float(fx) - (110.0f + 2.0f * k)) - 40;
    const int32_t top = int32_t(float(fy) - (90.0f * k + 133.0f));
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    ASSERT_LT(left + 220, 1024);
    // A point of the paper away from the text (the text is centred at fx - 44).
    const int32_t px = left + 24;
    const int32_t py = top + 60;
    const auto pixel = [&] {
        uint32_t value = 0;
        Frame([&] { value = BackBufferPixel(px, py) & 0xFFFFFFu; });
        return value;
    };
    const uint32_t paper = 0x263054u; // the night-blue note (0.15, 0.19, 0.33)
    unit->talkBalloon.text.Empty();
    const uint32_t without = pixel();
    EXPECT_FALSE(D3D8DriverTest::Near(without, paper, 8));
    unit->talkBalloon.text = "Hello";
    unit->talkBalloon.textWidth = 40;
    unit->talkBalloon.textHeight = 20;
    unit->talkBalloon.popIn = 1.0f;
    const uint32_t with = pixel();
    EXPECT_TRUE(D3D8DriverTest::Near(with, paper, 8));
}

} // namespace

} // namespace GameScreenTest
