// The two circles puzzles in the real game on the demo data set, in an SDL window on the
// Direct3D 8 driver's OpenGL backend: a new game, the level asks for the puzzle, the screen
// turns in. The test reads the board the screen built, computes a solution from it (the
// shortest sequence of ring clicks; the drag for each ring onto its outer neighbour) and plays
// it with SDL mouse events; pixels are read back at the start and once solved; the result
// shows, the statistics are written and the game comes back with the puzzle counted. The skip
// path: the charged skip, confirmed, leaves the puzzle skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameMenuTips.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameCircles.h"
#include "game/minigames/MiniGameCircles2.h"
#include "game/quests/Tutorial.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/minigames/CirclesSolver.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameCircles.h"

namespace MiniGameCirclesTest {

// The codes the story opens the two puzzles with.
constexpr int32_t kCirclesCode = 0x501;
constexpr int32_t kCircles2Code = 0xB00;
// The hotel's tip of the object under the pointer.
constexpr int32_t kPlaceTip = 5041;

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
// The token kind a pixel of a token's disc shows (-1 when it is none of the four colours).
int TokenKindOf(uint32_t p)
{
    const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    if (b > r + 30 && b > g + 30 && r < g)
        return 0;
    if (r > g + 30 && b > g + 30)
        return 3;
    if (r > g + 40 && r > b + 30)
        return 1;
    if (g > r + 30 && g > b + 20)
        return 2;
    return -1;
}
bool IsPointerRed(uint32_t p)
{
    const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    return r > 100 && r > g + 60 && r > b + 60;
}

// Either puzzle's screen is a mini-game part: the fixture finds whichever of the two runs.
class MiniGameCircles : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGamePart>
{
protected:
    CHotelMiniGameCircles* Circles() { return Engine::DynamicCast<CHotelMiniGameCircles>(Screen()); }
    CHotelMiniGameCircles2* Circles2() { return Engine::DynamicCast<CHotelMiniGameCircles2>(Screen()); }
    CHotelMiniGamePart* Puzzle() { return Screen(); }
    // A story of quests only: no tutorial and no talk hold the level's pointer.
    LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests> m_idleStory;

    // A new game; the level asks for the puzzle and its screen turns in.
    void Open(int32_t code)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->MiniGames().Request(code, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Puzzle()->GetCodeWord(), code & 0xFF00);
    }
    // The skip charged, pressed and confirmed; the skipped texts show and a click leaves.
    void SkipAndLeave(const char* skippedLine)
    {
        const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
        CHotelMiniGameMenu* menu = Puzzle()->GetMenu().Get();
        auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(
            menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
        ASSERT_TRUE(skip);
        for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10.0) && skip->fill < 1.0f; ++i)
            Step();
        ASSERT_GE(skip->fill, 1.0f);
        ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
        ASSERT_TRUE(menu->skipDlg->IsVisible(false));
        ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
        ASSERT_TRUE(Puzzle());
        EXPECT_TRUE(Puzzle()->skipped);
        EXPECT_TRUE(Puzzle()->finished);
        EXPECT_TRUE(Logged(skippedLine)) << m_work->LogText();
        Click(700, 600);
        WaitForGame();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Parts().miniGameSkipped);
        EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
    }

    // ---- The circles board ----
    // The kind each place's token shows in a drawn frame, read on its disc left of its picture.
    std::vector<int> ReadTokens(const std::vector<CCirclesPuzzle::CSign>& signs)
    {
        std::vector<int> kinds;
        Frame([&] {
            for (const CCirclesPuzzle::CSign& sign : signs)
                kinds.push_back(TokenKindOf(this->BackBufferPixel(int(sign.x) - 22, int(sign.y))));
        });
        return kinds;
    }
    static std::vector<int> KindsOf(const std::vector<CCirclesPuzzle::CSign>& signs)
    {
        std::vector<int> kinds;
        for (const CCirclesPuzzle::CSign& sign : signs)
            kinds.push_back(sign.kind);
        return kinds;
    }

    // ---- The rings board ----
    // A screen point at the given angle and distance about the rings' centre.
    void RingPoint(float angle, float distance, int& x, int& y)
    {
        const CCircles2Puzzle& puzzle = Circles2()->GetPuzzle();
        x = int(std::lround(puzzle.GetCentreX() + distance * std::cos(angle))) + Circles2()->GetMenu()->offsetX;
        y = int(std::lround(puzzle.GetCentreY() + distance * std::sin(angle))) + Circles2()->GetMenu()->offsetY;
    }
    // The middle of ring i's grab band.
    float BandMiddle(size_t ring)
    {
        const std::vector<CCircles2Puzzle::CRing>& rings = Circles2()->GetPuzzle().GetRings();
        const float inner = ring + 1 < rings.size() ? rings[ring + 1].grabRadius : 0.0f;
        return ring + 1 < rings.size() ? (inner + rings[ring].grabRadius) / 2.0f : rings[ring].grabRadius * 0.8f;
    }
    // Grabs ring i in its band, drags it about the centre by `turn` radians in four moves and
    // lets go below the centre (the pointer's picture then covers nothing of the emblem's red
    // pointer above it).
    void DragRing(size_t ring, float turn)
    {
        const float distance = BandMiddle(ring);
        const float from = 1.5707964f - turn;
        int x = 0, y = 0;
        RingPoint(from, distance, x, y);
        MoveTo(x, y);
        Step();
        EXPECT_EQ(Circles2()->GetPuzzle().GetGrabbedRing(), int32_t(ring));
        EXPECT_EQ(Circles2()->GetMenu()->GetMiniGameDlg()->cursorKind, CCircles2Puzzle::kCursorHand);
        Button(x, y, true);
        Step();
        EXPECT_TRUE(Circles2()->GetPuzzle().IsDragging());
        for (int part = 1; part <= 4; ++part) {
            RingPoint(from + turn * float(part) / 4.0f, distance, x, y);
            MoveTo(x, y);
            Step();
        }
        Button(x, y, false);
        Step();
        EXPECT_FALSE(Circles2()->GetPuzzle().IsDragging());
    }
};

TEST_F(MiniGameCircles, TheComputedClicksTurnTheRingsUntilEveryTargetIsMet)
{
    Open(kCirclesCode);
    ASSERT_FALSE(HasFatalFailure());
    const CCirclesPuzzle& puzzle = Circles()->GetPuzzle();
    ASSERT_EQ(puzzle.GetCircles().size(), size_t(DemoGame::kCirclesRings));
    ASSERT_EQ(puzzle.GetSigns().size(), size_t(DemoGame::kCirclesPlaces));
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();

    // At the start each place shows the token of its kind.
    RunFor(0.3);
    EXPECT_EQ(ReadTokens(puzzle.GetSigns()), KindsOf(puzzle.GetSigns()));
    EXPECT_FALSE(puzzle.IsSolved());
    const std::optional<std::vector<int32_t>> solution = CirclesTest::SolveCircles(puzzle);
    ASSERT_TRUE(solution) << "the board has no solution";
    const std::vector<int32_t>& clicks = *solution;
    ASSERT_GE(clicks.size(), 2u);

    for (size_t i = 0; i < clicks.size(); ++i) {
        const CCirclesPuzzle::CCircle& circle = puzzle.GetCircles()[size_t(clicks[i])];
        const int x = int(circle.centreX), y = int(circle.centreY);
        MoveTo(x, y);
        Step();
        EXPECT_EQ(puzzle.GetHovered(), clicks[i]);
        EXPECT_EQ(Circles()->GetMenu()->GetMiniGameDlg()->cursorKind, CCirclesPuzzle::kCursorHand);
        // The right button turns a ring as the left one does: the second click uses it.
        const Uint8 button = i == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        Button(x, y, true, button);
        Step();
        ASSERT_TRUE(puzzle.IsTurning()) << i;
        EXPECT_EQ(puzzle.GetTurningCircle(), clicks[i]);
        Button(x, y, false, button);
        Step();
        EXPECT_EQ(Circles()->GetMenu()->GetMiniGameDlg()->cursorKind, CCirclesPuzzle::kCursorArrow)
            << "no hand while a ring turns";
        for (int s = 0; s < 20 && puzzle.IsTurning(); ++s)
            Step();
        ASSERT_FALSE(puzzle.IsTurning());
        EXPECT_FALSE(Circles()->finished) << "a turn that ends is judged in the next frame";
    }
    // The last turn has ended: the board shows every target's kind on its place.
    const std::vector<int> shown = ReadTokens(puzzle.GetSigns());
    for (const CCirclesPuzzle::CStaticSign& target : puzzle.GetStaticSigns())
        EXPECT_EQ(shown[size_t(target.place)], target.kind) << "place " << target.place;
    Step();
    ASSERT_TRUE(Circles());
    EXPECT_TRUE(Circles()->finished);
    EXPECT_FALSE(Circles()->skipped);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1280_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_FALSE(Logged("_SKIPPED"));
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

TEST_F(MiniGameCircles, TheCirclesPuzzleIsSkippedWhenThePlayerConfirms)
{
    Open(kCirclesCode);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Circles()->GetPuzzle().IsSolved());
    SkipAndLeave("SURVEY: MINIGAME_1280_VARIANT_1_SKIPPED = ");
}

// The booth's inner door (quest 4211) opens the circles; the big switch (4108) behind it stays
// hidden until the door's puzzle is done, then shows and can be pointed at. In a new game the
// puzzle is skipped; in a game saved before the door, the program started again and the game
// continued from the menu, it is solved by the player's clicks.
struct SDoorCase
{
    bool continued;
    bool solved;
};

class MiniGameCirclesDoor : public MiniGameCircles, public ::testing::WithParamInterface<SDoorCase>
{
protected:
    static constexpr int32_t kInnerDoorQuest = 4211;
    static constexpr int32_t kBigSwitch = 4108;

    void ExpectSwitchShown(bool shown)
    {
        const Engine::ref_ptr<HotelObjects::IGameObject> bigSwitch = Level()->Objects().GetObjectById(kBigSwitch);
        ASSERT_TRUE(bigSwitch);
        EXPECT_EQ(bigSwitch->IsVisible(), shown) << m_work->LogText();
        EXPECT_EQ(bigSwitch->IsVisible() && bigSwitch->IsHoverable(), shown);
    }
    // Each ring of the computed solution clicked in its centre, each turn seen to its end.
    void SolveByClicks()
    {
        const CCirclesPuzzle& puzzle = Circles()->GetPuzzle();
        const std::optional<std::vector<int32_t>> solution = CirclesTest::SolveCircles(puzzle);
        ASSERT_TRUE(solution) << "the board has no solution";
        for (const int32_t ring : *solution) {
            const CCirclesPuzzle::CCircle& circle = puzzle.GetCircles()[size_t(ring)];
            const int x = int(circle.centreX), y = int(circle.centreY);
            MoveTo(x, y);
            Step();
            Button(x, y, true);
            Step();
            Button(x, y, false);
            Step();
            for (int s = 0; s < 20 && puzzle.IsTurning(); ++s)
                Step();
            ASSERT_FALSE(puzzle.IsTurning());
        }
        Step();
        ASSERT_TRUE(Circles());
        EXPECT_TRUE(Circles()->finished);
        EXPECT_FALSE(Circles()->skipped);
        WaitForGame();
    }
};

TEST_P(MiniGameCirclesDoor, TheBigSwitchShowsOnlyOnceTheInnerDoorsPuzzleIsDone)
{
    const SDoorCase c = GetParam();
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ExpectSwitchShown(false);
    if (c.continued) {
        RunFor(1.0);
        Game()->SaveGame(true);
        StopGame();
        PlayFromMenu(false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(Game()->IsNewGame()) << m_work->LogText();
        ExpectSwitchShown(false);
    }
    // The booth's door comes stages after the tutorial's lessons: its opening conversation,
    // said again in a continued game, would hold the puzzle until clicked through.
    auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
    ASSERT_TRUE(tutorial);
    tutorial->current = int32_t(tutorial->steps.size());
    OpenForQuest(kCirclesCode, kInnerDoorQuest);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Circles());
    if (c.solved)
        SolveByClicks();
    else
        SkipAndLeave("SURVEY: MINIGAME_1280_VARIANT_1_SKIPPED = ");
    ASSERT_FALSE(HasFatalFailure());
    RunFor(2.0);
    auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
    ASSERT_TRUE(quests);
    EXPECT_TRUE(quests->IsQuestSolved(kInnerDoorQuest)) << m_work->LogText();
    ExpectSwitchShown(true);
}

INSTANTIATE_TEST_SUITE_P(NewAndContinued, MiniGameCirclesDoor,
                         ::testing::Values(SDoorCase{false, false}, SDoorCase{true, true}));

TEST_F(MiniGameCircles, EachRingIsDraggedOntoTheRingOutsideItUntilAllLock)
{
    Open(kCircles2Code);
    ASSERT_FALSE(HasFatalFailure());
    const CCircles2Puzzle& puzzle = Circles2()->GetPuzzle();
    ASSERT_EQ(puzzle.GetRings().size(), size_t(DemoGame::kCircles2Rings));
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    const int offsetX = Circles2()->GetMenu()->offsetX;
    const int offsetY = Circles2()->GetMenu()->offsetY;

    // At the start every ring's part of the red pointer is drawn where the ring's angle puts
    // it; a ring turned well away shows no red straight above the centre.
    RunFor(0.3);
    Frame([&] {
        for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
            const float angle = puzzle.GetRings()[i].angle;
            const float r = BandMiddle(i);
            const int x = int(std::lround(puzzle.GetCentreX() + r * std::sin(angle))) + offsetX;
            const int y = int(std::lround(puzzle.GetCentreY() - r * std::cos(angle))) + offsetY;
            EXPECT_TRUE(IsPointerRed(this->BackBufferPixel(x, y))) << "ring " << i << " at " << angle;
            if (std::fabs(CCircles2Puzzle::NormalizeAngle(angle)) > 0.3f) {
                const int top = int(std::lround(puzzle.GetCentreY() - r)) + offsetY;
                EXPECT_FALSE(IsPointerRed(this->BackBufferPixel(int(puzzle.GetCentreX()) + offsetX, top))) << i;
            }
        }
    });

    // The right button grabs nothing.
    int x = 0, y = 0;
    RingPoint(1.0f, BandMiddle(0), x, y);
    MoveTo(x, y);
    Step();
    Button(x, y, true, SDL_BUTTON_RIGHT);
    Step();
    EXPECT_FALSE(puzzle.IsDragging());
    Button(x, y, false, SDL_BUTTON_RIGHT);
    Step();
    // Ring by ring from the outside: the drag that brings it onto its outer neighbour.
    for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
        ASSERT_FALSE(Circles2()->finished) << i;
        const float outer = i == 0 ? 0.0f : puzzle.GetRings()[i - 1].angle;
        DragRing(i, CCircles2Puzzle::NormalizeAngle(outer - puzzle.GetRings()[i].angle));
        ASSERT_TRUE(puzzle.GetRings()[i].locked) << "ring " << i;
        EXPECT_EQ(puzzle.GetRings()[i].angle, outer) << "a locked ring snaps onto its neighbour";
    }
    // Every ring locked: the pointer runs whole from the centre to the top.
    Frame([&] {
        for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
            const int top = int(std::lround(puzzle.GetCentreY() - BandMiddle(i))) + offsetY;
            EXPECT_TRUE(IsPointerRed(this->BackBufferPixel(int(puzzle.GetCentreX()) + offsetX, top))) << i;
        }
    });
    Step();
    ASSERT_TRUE(Circles2());
    EXPECT_TRUE(Circles2()->finished);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2816_VARIANT_0 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

TEST_F(MiniGameCircles, TheRingsPuzzleIsSkippedWhenThePlayerConfirms)
{
    Open(kCircles2Code);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Circles2()->GetPuzzle().AreAllRingsLocked());
    SkipAndLeave("SURVEY: MINIGAME_2816_VARIANT_0_SKIPPED = ");
}

// The result's two lines swell past their box as they stamp in and again as they fade out
// ("The puzzle is solved" at two and a half times its size): they are drawn whole, over the
// board, not cut off at the box's left and right edges (the player saw "e puzzle is solv").
// Each step of the result is drawn twice, with the box and without it: the pixels beside the
// box change only when the lines are drawn there.
TEST_F(MiniGameCircles, TheResultsLinesAreDrawnWholeAsTheySwellPastTheirBox)
{
    Open(kCircles2Code);
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameMenu* menu = Puzzle()->GetMenu().Get();
    Engine::Controls::CBaseControl* box = menu->GetResultBox().Get();
    ASSERT_TRUE(box);
    CHotelMiniGamePart::ShowMiniGameResult(Puzzle());
    ASSERT_TRUE(box->IsVisible(false));
    const Engine::Controls::SControlRect r = box->GetScreenRect();
    constexpr int kBeside = 60;
    struct SStrip
    {
        int left, right;
    };
    const SStrip strips[] = {{std::max(r.left - kBeside, 0), r.left}, {r.right, std::min(r.right + kBeside, 1024)}};
    const int top = std::max(r.top - kBeside, 0), bottom = std::min(r.bottom + kBeside, 768);
    size_t mostChanged = 0;
    for (int step = 0; step < 40 && Puzzle() && box->IsVisible(false); ++step) {
        Step();
        if (!Puzzle())
            break;
        size_t changed = 0;
        for (const SStrip& strip : strips) {
            std::vector<uint32_t> shown, hidden;
            Frame([&] { shown = BackBufferPixels(strip.left, top, strip.right, bottom); });
            box->SetVisible(false);
            Frame([&] { hidden = BackBufferPixels(strip.left, top, strip.right, bottom); });
            box->SetVisible(true);
            ASSERT_EQ(shown.size(), hidden.size());
            for (size_t k = 0; k < shown.size(); ++k)
                changed += shown[k] != hidden[k];
        }
        mostChanged = std::max(mostChanged, changed);
    }
    EXPECT_GT(mostChanged, 200u) << "pixels of the lines beside their box " << r.left << ".." << r.right;
}

// The tip of the hotel's object under the pointer when a puzzle opens over it goes with the
// level's pointer: it is not drawn behind the puzzle (it stayed, dimmed, by the board) and comes
// back when the puzzle is left and the pointer rests on the object again.
TEST_F(MiniGameCircles, AnObjectsTipUnderThePointerGoesWhileAPuzzleIsOpen)
{
    StartPlayingStory(&m_idleStory, 0.5);
    ASSERT_FALSE(HasFatalFailure());
    auto* tip = Controls()->GetChildByIDAs<CMenuHintStatic>(kPlaceTip);
    ASSERT_TRUE(tip);
    const auto tipShown = [&] { return tip->HasStyle(Engine::Controls::STYLE_VISIBLE); };
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointerPoint(200, 824, 200, 560, 24,
                                 [&] { return tipShown() && Game()->GetMenu()->Tips().IsPlaceTipShown(); }, x, y))
        << "no object with a tip in the middle of the view";
    const Engine::CString text = tip->GetText();

    ASSERT_TRUE(Level()->MiniGames().Request(kCirclesCode, false));
    WaitForScreen();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5);
    EXPECT_FALSE(tipShown()) << "\"" << text.c_str() << "\" behind the puzzle";

    // Back in the hotel the object under the resting pointer shows its tip again.
    Puzzle()->GetMenu()->GetMiniGameDlg()->result = HotelMiniGames::kBackButton;
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(x, y);
    RunFor(0.5);
    EXPECT_TRUE(tipShown()) << "the tip comes back with the level";
    EXPECT_EQ(tip->GetText(), text);
}

struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

// On a screen larger than the design (1920 x 1080) the puzzle's dialog is centred with all its
// controls: Back and Skip stand at their places on the board, drawn and taking the clicks there,
// and nothing of the hotel under the puzzle shows around them (they stood in the screen's
// corners, over the hotel's dimmed dashboard buttons, which peeked out around them); the skip
// question opens in the middle of the screen, its answers within reach. The hotel is laid out
// on the wide screen as well. The test's window keeps the design's 1024 x 768: the screen is
// scaled into its back buffer.
TEST_F(MiniGameCircles, OnAWideScreenBackAndSkipStayOnTheCentredBoardAndTheSkipQuestionInTheMiddle)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kWidth = 1920, kHeight = 1080, kDesignWidth = 1024, kDesignHeight = 768;
    Engine::Graphics::CGraphics& device = *m_driver;
    Engine::Graphics::CVideoMode wide = device.GetCurrentMode();
    wide.width = kWidth;
    wide.height = kHeight;
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SModeSetter::SetCurrentMode;
    (device.*setter)(wide);
    // The screen's controls span the wide screen, as the program's desktop does in that mode.
    m_application->GetControlsManager()->GetDesktopPtr()->SetRect(0, 0, kWidth, kHeight);
    Game()->GetMenu()->LayoutScreen();
    // The hotel's dashboard buttons shown, as once the tutorial is over.
    EnableDashboardAndInput();
    RunFor(0.5);
    ASSERT_TRUE(Level()->MiniGames().Request(kCirclesCode, false));
    WaitForScreen();
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameMenu* menu = Puzzle()->GetMenu().Get();
    CHotelMiniGameDlg* dialog = menu->GetMiniGameDlg();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(menu->offsetX, (kWidth - kDesignWidth) / 2) << "the board is centred";
    ASSERT_EQ(menu->offsetY, (kHeight - kDesignHeight) / 2) << "the board is centred";
    // The back buffer's pixels of a screen rectangle (the window shows the screen scaled).
    const auto pixels = [&](const Engine::Controls::SControlRect& rect) {
        const int left = std::max(0, int(rect.left)) * kDesignWidth / kWidth;
        const int right = std::min(kWidth, int(rect.right)) * kDesignWidth / kWidth;
        const int top = std::max(0, int(rect.top)) * kDesignHeight / kHeight;
        const int bottom = std::min(kHeight, int(rect.bottom)) * kDesignHeight / kHeight;
        return BackBufferPixels(left, top, right, bottom);
    };
    const auto changedWithout = [&](Engine::Controls::CBaseControl* control, const Engine::Controls::SControlRect& rect) {
        std::vector<uint32_t> shown, hidden;
        Frame([&] { shown = pixels(rect); });
        const bool visible = control->IsVisible(false);
        control->SetVisible(false);
        Frame([&] { hidden = pixels(rect); });
        control->SetVisible(visible);
        EXPECT_EQ(shown.size(), hidden.size());
        size_t changed = 0;
        for (size_t k = 0; k < std::min(shown.size(), hidden.size()); ++k)
            changed += shown[k] != hidden[k];
        return std::make_pair(changed, shown.size());
    };

    for (const int32_t id : {HotelMiniGames::kBackButton, HotelMiniGames::kSkipButton}) {
        SCOPED_TRACE(id);
        Engine::Controls::CBaseControl* button = dialog->GetChildByID(id);
        const CHotelMenusManager::SPlaceRect design = CHotelMenusManager::GetControlRect(*button->GetPlaceObject());
        const Engine::Controls::SControlRect rect = button->GetScreenRect();
        EXPECT_EQ(rect.left, menu->offsetX + design.x) << "at its place on the board";
        EXPECT_EQ(rect.top, menu->offsetY + design.y) << "at its place on the board";
        // Drawn there: the button's pixels change when it is hidden for a frame.
        const auto [drawn, size] = changedWithout(button, rect);
        EXPECT_GT(drawn, size / 8) << "the button's picture";
        // The board lies all about it: nothing of the hotel (whose own buttons keep the screen's
        // corners) shows within 16 px of it.
        const Engine::Controls::SControlRect board = dialog->GetScreenRect();
        EXPECT_TRUE(board.left <= rect.left - 16 && rect.right + 16 <= board.right && board.top <= rect.top - 16 &&
                    rect.bottom + 16 <= board.bottom)
            << "the button " << rect.left << "," << rect.top << " - " << rect.right << "," << rect.bottom
            << " at the board's edge " << board.left << "," << board.top << " - " << board.right << "," << board.bottom;
        // Hit there: the pointer over its middle finds the button.
        Engine::Controls::CBaseControl* desktop = m_application->GetControlsManager()->GetDesktopPtr();
        EXPECT_EQ(desktop->ChildFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2).Get(), button);
    }

    // The charged skip, pressed on the board, asks in the middle of the screen, its answers
    // within reach; No keeps trying. (The test's pointer stays within its 1024 x 768 window, so
    // the presses are given as a click on the control found under the point gives them.)
    Engine::Controls::CBaseControl* desktop = m_application->GetControlsManager()->GetDesktopPtr();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(dialog->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10.0) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    dialog->result = HotelMiniGames::kSkipButton;
    RunFor(1.0);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    const Engine::Controls::SControlRect question = menu->skipDlg->GetScreenRect();
    EXPECT_NEAR((question.left + question.right) / 2, kWidth / 2, 1);
    EXPECT_NEAR((question.top + question.bottom) / 2, kHeight / 2, 1);
    for (const int32_t answer : {HotelMiniGames::kSkipYes, HotelMiniGames::kSkipNo}) {
        Engine::Controls::CBaseControl* button = menu->skipDlg->GetChildByID(answer);
        const Engine::Controls::SControlRect rect = button->GetScreenRect();
        EXPECT_EQ(desktop->ChildFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2).Get(), button)
            << "answer " << answer;
    }
    menu->skipDlg->result = HotelMiniGames::kSkipNo;
    RunFor(1.0);
    EXPECT_FALSE(menu->skipDlg->IsVisible(false));
    EXPECT_FALSE(Puzzle()->skipped);

    // Back, pressed on the board, leaves the puzzle unsolved.
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    dialog->result = HotelMiniGames::kBackButton;
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore);
}

} // namespace MiniGameCirclesTest
