// The oven puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: a new game, the level asks for the oven (code 0x301, as the kitchen
// oven's quest asks for it) and the screen turns in. The test searches the shortest sequence of the two
// knobs from the puzzle's state and presses them by SDL clicks; the places are read back at the
// start (all dark), with every cookie of the pattern baked, and the grate once the closing has
// slid it away; the result shows and the game comes back with the puzzle counted. The skip
// (always offered) closes the oven the same way whatever the pattern.
#include <gtest/gtest.h>

#include "engine/controls/ControlsManager.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <map>
#include <ostream>
#include <queue>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameOven.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/OvenSolver.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameOven.h"

namespace MiniGameOvenTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kOvenCode = 0x301;
// The kitchen oven's use quest, and the lift's first gear it bakes out.
constexpr int32_t kOvenQuest = 3203;
constexpr int32_t kGear = 6004;

int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

using MiniGameTest::OvenPressesFrom;

class MiniGameOven : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameOven>
{
protected:
    CHotelMiniGameOven* Oven() { return Screen(); }
    const COvenPuzzle& Puzzle() { return Oven()->GetPuzzle(); }
    CHotelMiniGameOvenMenu* Menu() { return static_cast<CHotelMiniGameOvenMenu*>(Oven()->GetMenu().Get()); }

    // A new game; the level asks for the oven, for the oven's use quest when one is given.
    void OpenOven(int32_t questKey = 0)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        if (questKey != 0)
            OpenForQuest(kOvenCode, questKey);
        else {
            ASSERT_TRUE(Level()->MiniGames().Request(kOvenCode, false));
            WaitForScreen();
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Oven()->GetCodeWord(), 0x300);
        EXPECT_EQ(Oven()->GetVariant(), 1);
        EXPECT_TRUE(Oven()->WantsMiniGameMusic());
    }

    // A knob pressed by an SDL click; then the pointer's move runs to its end.
    void PressKnob(int32_t steps)
    {
        const int32_t before = Puzzle().pointer;
        ClickControl(Menu()->GetExtraDlg(), steps == 3 ? CHotelMiniGameOven::kStep3Control
                                                       : CHotelMiniGameOven::kStep4Control,
                     0.0);
        ASSERT_TRUE(Puzzle().moving || Puzzle().pointer == before + steps) << "the knob's click starts a move";
        EXPECT_EQ(Puzzle().pointerTarget, before + steps);
        for (int i = 0; i < 20 && Puzzle().moving; ++i)
            Step();
        ASSERT_FALSE(Puzzle().moving);
        EXPECT_EQ(Puzzle().pointer, before + steps);
    }
    // A point of place k's cookie on the screen, between two bars of the grate and clear of the
    // chips (20 px below the middle); and the top-left corner of the window (a bar of the grate
    // lies there until it slides away).
    uint32_t PlacePixel(int32_t place)
    {
        float x = 0.0f, y = 0.0f;
        DemoGame::OvenPlaceCentre(place, x, y);
        const int inWindow = int(x - DemoGame::kOvenWindowLeft) - DemoGame::kOvenGrateFirst - DemoGame::kOvenGrateBar;
        const int gap = DemoGame::kOvenGrateStep - DemoGame::kOvenGrateBar;
        const int i = (inWindow + DemoGame::kOvenGrateStep / 2 - gap / 2) / DemoGame::kOvenGrateStep;
        const int sampleX = int(DemoGame::kOvenWindowLeft) + DemoGame::kOvenGrateFirst + DemoGame::kOvenGrateBar +
                            i * DemoGame::kOvenGrateStep + gap / 2;
        EXPECT_LE(std::abs(sampleX - int(x)), 19) << "inside the cookie, clear of its rim";
        uint32_t pixel = 0;
        Frame([&] {
            pixel = this->BackBufferPixel(sampleX + Oven()->GetMenu()->offsetX, int(y) + 20 + Oven()->GetMenu()->offsetY);
        });
        return pixel;
    }
    uint32_t GratePixel()
    {
        const int x = int(DemoGame::kOvenWindowLeft) + 16 + Oven()->GetMenu()->offsetX;
        const int y = int(DemoGame::kOvenWindowTop) + 20 + Oven()->GetMenu()->offsetY;
        uint32_t pixel = 0;
        Frame([&] { pixel = this->BackBufferPixel(x, y); });
        return pixel;
    }
};

// Opened by the kitchen oven's quest: the lift's gear, which the stage's goal asks for, is not
// to be had before the oven is solved (it lay in the kitchen from the start and the oven was
// off the story's way), and lies there once it is.
TEST_F(MiniGameOven, TheSearchedKnobSequenceBakesThePatternAndTheGrateSlidesAway)
{
    OpenOven(kOvenQuest);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->GetQuestManager()->IsQuestSolved(kOvenQuest)) << "the quest waits for the puzzle";
    const Engine::ref_ptr<HotelObjects::IGameObject> gear = Level()->Objects().GetObjectById(kGear);
    ASSERT_TRUE(gear);
    EXPECT_FALSE(gear->IsVisible()) << "the gear lies in the kitchen before the oven is solved";
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    EXPECT_TRUE(Oven()->IsSkipOffered());
    EXPECT_EQ(Oven()->GetHelpText(), HotelUi::GetActiveLocaleManager()->FindString("MINIGAME_34_HELP_2"));
    EXPECT_TRUE(Menu()->GetGameControl(CHotelMiniGameOven::kSkipSignControl)->IsVisible(false));
    ASSERT_EQ(Puzzle().pointer, COvenPuzzle::kStartPointer);
    // At the start every place is an empty, dark hollow and the grate covers the window.
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place)
        EXPECT_LT(Red(PlacePixel(place)), 60) << place << ": " << std::hex << PlacePixel(place);
    const uint32_t grateBefore = GratePixel();
    EXPECT_GT(Brightness(grateBefore), 150) << std::hex << grateBefore;

    const std::vector<int32_t> presses = OvenPressesFrom(Puzzle());
    ASSERT_FALSE(presses.empty());
    for (size_t i = 0; i + 1 < presses.size(); ++i) {
        PressKnob(presses[i]);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Oven()->finished) << i;
    }
    // Before the last press: the places that are on have baked their cookies; the others are
    // dark (a lock shows only for a second after a place goes off).
    RunFor(3.2);
    for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
        const uint32_t pixel = PlacePixel(place);
        if (Puzzle().states[size_t(place)])
            EXPECT_GT(Red(pixel), 180) << "a golden cookie at " << place << ": " << std::hex << pixel;
        else
            EXPECT_LT(Red(pixel), 60) << place << ": " << std::hex << pixel;
    }
    PressKnob(presses.back());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Puzzle().IsPatternSolved());
    Step();
    ASSERT_TRUE(Oven());
    EXPECT_TRUE(Oven()->finished) << "the update after the last switch finds the pattern";
    EXPECT_TRUE(Parts().miniGameFinished);
    // Presses are ignored once the game is finished.
    const int32_t pointer = Puzzle().pointer;
    ClickControl(Menu()->GetExtraDlg(), CHotelMiniGameOven::kStep3Control, 0.0);
    EXPECT_FALSE(Puzzle().moving);
    EXPECT_EQ(Puzzle().pointerTarget, pointer);
    // The closing: two seconds, the grate slides 300 px away to the right.
    for (int i = 0; i < 30 && Puzzle().endTime < 1.0f; ++i)
        Step();
    EXPECT_GE(Puzzle().endTime, 1.0f);
    const uint32_t grateAfter = GratePixel();
    EXPECT_LT(Brightness(grateAfter), 100) << "the chamber behind the grate: " << std::hex << grateAfter;

    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_768_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_768_VARIANT_1_TIME = "));
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kOvenQuest)) << m_work->LogText();
    EXPECT_TRUE(gear->IsVisible() && gear->IsHoverable()) << "the solved oven shows the gear";
}

// The player is shown the pattern: the places it wants baked are ringed in gold on the tray, and
// only those (seen in play: seven bare hollows and a help that asked for all the cookies, while
// the oven wants three; baking all seven never ends the puzzle). The rings are read back at the
// start, on the outer half of each place's ring (the pointer's needle reaches the inner half of
// the place it stands on), between the grate's bars.
TEST_F(MiniGameOven, TheTrayRingsThePlacesOfThePatternAndNoOthers)
{
    OpenOven();
    ASSERT_FALSE(HasFatalFailure());
    std::array<bool, COvenPuzzle::kPlaces> ringed{};
    for (const int place : DemoGame::kOvenPatternPlaces)
        ringed[size_t(place)] = true;
    ASSERT_EQ(ringed, COvenPuzzle::kTarget) << "the data set rings the puzzle's own pattern";
    const int offsetX = Oven()->GetMenu()->offsetX, offsetY = Oven()->GetMenu()->offsetY;
    const auto isGold = [](uint32_t p) {
        return Red(p) > 170 && int((p >> 8) & 0xFF) > 120 && int(p & 0xFF) < 110;
    };
    Frame([&] {
        for (int32_t place = 0; place < COvenPuzzle::kPlaces; ++place) {
            float x = 0.0f, y = 0.0f;
            DemoGame::OvenPlaceCentre(place, x, y);
            const float outX = x - DemoGame::kOvenRingX, outY = y - DemoGame::kOvenRingY;
            int sampled = 0, gold = 0;
            for (int degrees = 0; degrees < 360; degrees += 10) {
                const float a = float(degrees) * 3.14159265f / 180.0f;
                const float dx = std::cos(a), dy = std::sin(a);
                if (dx * outX + dy * outY <= 0.0f)
                    continue;
                const int px = int(std::lround(x + DemoGame::kOvenPatternRingRadius * dx));
                const int py = int(std::lround(y + DemoGame::kOvenPatternRingRadius * dy));
                const int column = (px - int(DemoGame::kOvenWindowLeft) - DemoGame::kOvenGrateFirst) %
                                   DemoGame::kOvenGrateStep;
                if (column >= -1 && column <= DemoGame::kOvenGrateBar)
                    continue;
                ++sampled;
                gold += isGold(this->BackBufferPixel(px + offsetX, py + offsetY)) ? 1 : 0;
            }
            ASSERT_GE(sampled, 8) << place;
            if (ringed[size_t(place)])
                EXPECT_GE(gold * 2, sampled) << "place " << place << " of the pattern is ringed in gold";
            else
                EXPECT_EQ(gold, 0) << "place " << place << " is not of the pattern";
        }
    });
    // The help speaks of the rings, not of every cookie.
    const std::string help = Oven()->GetHelpText().c_str();
    EXPECT_NE(help.find("gold-ringed"), std::string::npos) << help;
}

TEST_F(MiniGameOven, ASkipClosesTheOvenWhateverThePattern)
{
    OpenOven();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    PressKnob(3);
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameMenu* menu = Oven()->GetMenu().Get();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Oven());
    EXPECT_TRUE(Oven()->skipped);
    EXPECT_FALSE(Puzzle().IsPatternSolved());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_768_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    for (int i = 0; i < 30 && Puzzle().endTime < 1.0f; ++i)
        Step();
    EXPECT_GE(Puzzle().endTime, 1.0f) << "the grate slides open for two seconds";
    EXPECT_LT(Brightness(GratePixel()), 100);
    Click(700, 560);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
}

struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

struct SScreenSize
{
    int width, height;
};
void PrintTo(const SScreenSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

class MiniGameOvenScreens : public MiniGameOven, public ::testing::WithParamInterface<SScreenSize>
{
};

// The skip's sign stands by the skip button: in its row, just left of it, drawn there, on the
// kitchen's wall and not on the oven (it stood on the oven's right edge, a hundred pixels above
// and left of the skip); on a wide screen, where the board is centred with the skip on it, the
// sign goes along. The test's window keeps the design's 1024 x 768: a wide screen is scaled into
// its back buffer.
TEST_P(MiniGameOvenScreens, TheSkipsSignStandsByTheSkip)
{
    constexpr int kDesignWidth = 1024, kDesignHeight = 768;
    const SScreenSize size = GetParam();
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    if (size.width != kDesignWidth) {
        Engine::Graphics::CGraphics& device = *m_driver;
        Engine::Graphics::CVideoMode mode = device.GetCurrentMode();
        mode.width = size.width;
        mode.height = size.height;
        constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
            &SModeSetter::SetCurrentMode;
        (device.*setter)(mode);
        // The screen's controls span the wide screen, as the program's desktop does in that mode.
        m_application->GetControlsManager()->GetDesktopPtr()->SetRect(0, 0, size.width, size.height);
    }
    ASSERT_TRUE(Level()->MiniGames().Request(kOvenCode, false));
    WaitForScreen();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Controls::CBaseControl* skip = Menu()->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton);
    Engine::Controls::CBaseControl* sign = Menu()->GetGameControl(CHotelMiniGameOven::kSkipSignControl);
    ASSERT_TRUE(skip->IsVisible(true));
    ASSERT_TRUE(sign->IsVisible(true));
    const Engine::Controls::SControlRect s = sign->GetScreenRect(), k = skip->GetScreenRect();
    EXPECT_LE(s.right, k.left) << "left of the skip";
    EXPECT_LE(k.left - s.right, 60) << "beside the skip: " << s.right << " to " << k.left;
    EXPECT_NEAR((s.top + s.bottom) / 2, (k.top + k.bottom) / 2, 8) << "in the skip's row";

    // Drawn there: the pixels of its rectangle change when it is hidden for a frame; hidden, they
    // show the kitchen's pale wall, none of the oven's dark red enamel.
    const int left = s.left * kDesignWidth / size.width, right = s.right * kDesignWidth / size.width;
    const int top = s.top * kDesignHeight / size.height, bottom = s.bottom * kDesignHeight / size.height;
    std::vector<uint32_t> shown, hidden;
    Frame([&] { shown = BackBufferPixels(left, top, right, bottom); });
    sign->SetVisible(false);
    Frame([&] { hidden = BackBufferPixels(left, top, right, bottom); });
    sign->SetVisible(true);
    ASSERT_EQ(shown.size(), hidden.size());
    ASSERT_FALSE(shown.empty());
    size_t changed = 0, enamel = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        changed += shown[i] != hidden[i];
        const int r = Red(hidden[i]), g = int((hidden[i] >> 8) & 0xFF);
        enamel += r > g + 60 ? 1 : 0;
    }
    EXPECT_GT(changed, shown.size() / 8) << "the sign's arrow";
    EXPECT_EQ(enamel, 0u) << "pixels of the oven under the sign";
}

INSTANTIATE_TEST_SUITE_P(DesignAndWide, MiniGameOvenScreens,
                         ::testing::Values(SScreenSize{1024, 768}, SScreenSize{1920, 1080}));

} // namespace MiniGameOvenTest
