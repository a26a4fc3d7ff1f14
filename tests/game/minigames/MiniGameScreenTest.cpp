// The mini-game screen over the running game: a request of the level opens it with its
// transition, the help panel, the skip and the result box answer real clicks, the statistics
// lines reach the log and the game comes back to the level with the solved or skipped flags.
// The puzzle is the test's own: a square in the middle of the screen that a left press inside
// it solves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/core/io/Locale.h"
#include "engine/reflection/Registry.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/StoryMaker.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/playthrough/TextFits.h"
#include "tools/demogame/MiniGameMenu.h"

namespace MiniGameTest {

using Engine::ref_ptr;
using namespace HotelMiniGames;

constexpr int32_t kPuzzleKind = HotelShell::kMiniGameCircles;
constexpr int32_t kPuzzleCode = kPuzzleKind | 1;
constexpr int32_t kBrokenKind = HotelShell::kMiniGameArrows;
// The board: a square about the centre of the 1024 x 768 window.
constexpr int kBoardCentreX = 512, kBoardCentreY = 384, kBoardHalf = 50;
// The locale key of the help the test's puzzle shows (the fixture puts it back for each test).
constexpr const char* kTestHelpKey = "MINIGAME_CIRCLES_HELP";
std::string g_helpKey = kTestHelpKey;

class CTestPuzzleMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CTestPuzzleMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;
    Engine::CString GetExtraPlaceFile() const override { return {}; }
    void CreateGameControls() override {}
};

class CTestPuzzle : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CTestPuzzle, CHotelMiniGamePart)

public:
    explicit CTestPuzzle(CHotelPartManager* partManager) : CHotelMiniGamePart(partManager) {}

    ref_ptr<CHotelMiniGameMenu> CreateMenu() override
    {
        return ref_ptr<CHotelMiniGameMenu>(new CTestPuzzleMenu(this, m_partManager));
    }
    ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override
    {
        return ref_ptr<HotelData::CHotelMiniGameData>(new HotelData::CHotelMiniGameData(application));
    }
    Engine::CString GetHelpText() const override
    {
        return HotelUi::GetActiveLocaleManager()->FindString(g_helpKey.c_str());
    }
    bool Update(double dt, double t) override
    {
        if (!CHotelMiniGamePart::Update(dt, t))
            return false;
        const bool over = std::abs(m_partManager->GetPointerX() - kBoardCentreX) < kBoardHalf &&
                          std::abs(m_partManager->GetPointerY() - kBoardCentreY) < kBoardHalf;
        if (CHotelMiniGameDlg* dialog = GetMenu()->GetMiniGameDlg())
            dialog->cursorKind = finished ? 1 : over ? 12 : 1;
        if (!finished && over && m_partManager->IsLeftPressed())
            solved = true;
        if (solved || skipped) {
            ShowMiniGameResult(this);
            return OnMiniGameSolved(this);
        }
        return true;
    }
    bool solved = false;
};

// A puzzle whose board layer is missing from its data: it refuses at its start.
class CBrokenBoardPuzzle : public CTestPuzzle
{
    ORV_CLASS_DESC_BASE(CBrokenBoardPuzzle, CTestPuzzle)

public:
    using CTestPuzzle::CTestPuzzle;
    void Start(double dt, double t) override
    {
        CTestPuzzle::Start(dt, t);
        ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> place =
            GetData()->GetPlaceFileManager()->FindPlaceFile(kMenuPlace);
        FindBoardLayer(*place, "Field");
    }
};

ref_ptr<CHotelMiniGamePartBase> MakeTestPuzzle(CHotelPartManager& partManager)
{
    return ref_ptr<CHotelMiniGamePartBase>(new CTestPuzzle(&partManager));
}

ref_ptr<CHotelMiniGamePartBase> MakeBrokenPuzzle(CHotelPartManager& partManager)
{
    return ref_ptr<CHotelMiniGamePartBase>(new CBrokenBoardPuzzle(&partManager));
}

class MiniGameScreen : public GameScreenTest::CGameScreenFixture
{
protected:
    // These tests read no pixel: the driver draws through the layer's null backend (no call log,
    // which nothing here reads), so each frame still runs the game's drawing and the result box
    // still prints its lines as it is drawn, without the software rasteriser's texture uploads
    // and fills. The puzzles' own suites draw through OpenGL and check their pictures.
    Platform::D3D8Backend Backend() const override { return Platform::D3D8Backend::Null; }
    void SetUp() override
    {
        g_helpKey = kTestHelpKey;
        CGameScreenFixture::SetUp();
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.recordCalls = false;
        Platform::SetD3D8Config(config);
        RegisterMiniGameScreens();
        RegisterMiniGameMaker(kPuzzleKind, &MakeTestPuzzle);
        RegisterMiniGameMaker(kBrokenKind, &MakeBrokenPuzzle);
    }
    void TearDown() override
    {
        CGameScreenFixture::TearDown();
        UnregisterMiniGameScreens();
    }

    CTestPuzzle* Puzzle()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* puzzle = Engine::DynamicCast<CTestPuzzle>(part.Get()))
                return puzzle;
        return nullptr;
    }
    CHotelMiniGameMenu* PuzzleMenu() { return Puzzle() ? Puzzle()->GetMenu().Get() : nullptr; }
    Engine::Controls::CBaseControl* PuzzleControl(int32_t id) { return PuzzleMenu()->miniGameDlg->GetChildByID(id); }
    bool GameInList()
    {
        for (const auto& part : Parts().GetParts())
            if (part.Get() == Parts().GetGamePart().Get())
                return true;
        return false;
    }
    // One step with its frame drawn (the text effects advance as they are drawn).
    void DrawnStep()
    {
        Step();
        Frame([] {});
    }

    // The level asks for the puzzle; the game screen leaves for it at its next step. Stops at
    // the first step of the mini-game screen, while its transition begins.
    void RequestPuzzle(int32_t code = kPuzzleCode)
    {
        ASSERT_TRUE(Level()->MiniGames().Request(code, false)) << m_work->LogText();
        for (int i = 0; i < 20 && !Puzzle(); ++i)
            Step();
        ASSERT_TRUE(Puzzle()) << "mode " << Game()->GetMode() << ", state " << Parts().GetState() << ", requested "
                              << Level()->MiniGames().IsRequested();
    }
    void OpenPuzzle()
    {
        RequestPuzzle();
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 40 && Parts().IsInTransition(); ++i)
            Step();
        ASSERT_FALSE(Parts().IsInTransition());
        // The help panel opens by itself once the fade has gone and settles within 0.6 s.
        RunFor(1.0);
    }
    void WaitForGame()
    {
        for (int i = 0; i < 80 && (Puzzle() || Parts().IsInTransition() || Parts().IsChangePending()); ++i)
            DrawnStep();
        ASSERT_FALSE(Puzzle()) << m_work->LogText();
        ASSERT_EQ(Parts().GetState(), HotelShell::kStateInGame);
        ASSERT_TRUE(GameInList());
    }
    Engine::CString Text(const char* key) { return HotelUi::GetActiveLocaleManager()->FindString(key); }
};

// The request opens the screen with its spin and zoom over the game, which stays alive beside
// the list; the help panel opens by itself and follows the fold and unfold buttons; a click on
// the board solves the puzzle; without a further click the result box leaves by itself once
// both its lines are printed; the game learns the solve and the statistics lines are written.
TEST_F(MiniGameScreen, RequestOpensThePuzzleOverTheGameAndASolvedPuzzleReturnsToTheLevel)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    RequestPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    // The transition: the game part lives outside the list, drawn under the incoming screen.
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateMiniGame);
    EXPECT_EQ(Puzzle()->GetCodeWord(), kPuzzleKind);
    EXPECT_EQ(Puzzle()->GetVariant(), 1);
    EXPECT_TRUE(Parts().GetGamePart().IsAlive());
    EXPECT_FALSE(GameInList());
    EXPECT_TRUE(Parts().IsInTransition());
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    Frame([] {});
    for (int i = 0; i < 40 && Parts().IsInTransition(); ++i)
        DrawnStep();
    ASSERT_FALSE(Parts().IsInTransition());
    RunFor(1.0);

    // Help: open by itself; the fold button closes it, the tab opens it again.
    CHotelMiniGameMenu* menu = PuzzleMenu();
    EXPECT_TRUE(menu->panelOpen);
    EXPECT_TRUE(PuzzleControl(kPanelOpen)->IsVisible(false));
    EXPECT_FALSE(PuzzleControl(kPanelClosed)->IsVisible(false));
    EXPECT_EQ(PuzzleControl(kHelpText)->GetText(), Text("MINIGAME_CIRCLES_HELP"));
    // The balloon and its buttons lie on the screen.
    for (int32_t id : {kPanelOpen, kHelpBalloon, kHelpText}) {
        SCOPED_TRACE(id);
        const Engine::Controls::SControlRect r = PuzzleControl(id)->GetScreenRect();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 1024);
        EXPECT_LE(r.bottom, 768);
    }
    ClickControl(menu->miniGameDlg.Get(), kPanelOpen);
    EXPECT_FALSE(menu->panelOpen);
    EXPECT_FALSE(PuzzleControl(kPanelOpen)->IsVisible(false));
    EXPECT_TRUE(PuzzleControl(kPanelClosed)->IsVisible(false));
    ClickControl(menu->miniGameDlg.Get(), kPanelClosed);
    EXPECT_TRUE(menu->panelOpen);
    EXPECT_TRUE(PuzzleControl(kPanelOpen)->IsVisible(false));
    // A press on the help text shows it whole at once.
    ClickControl(menu->miniGameDlg.Get(), kHelpText, 0.2);
    EXPECT_FALSE(GetMixin(PuzzleControl(kHelpText))->printing);

    // The board: the dialog reports the hand over it, and a press there solves the puzzle.
    MoveTo(kBoardCentreX, kBoardCentreY);
    Step();
    Step();
    EXPECT_EQ(menu->GetMiniGameDlg()->cursorKind, 12);
    Button(kBoardCentreX, kBoardCentreY, true);
    Step();
    Button(kBoardCentreX, kBoardCentreY, false);
    Step();
    ASSERT_TRUE(Puzzle());
    EXPECT_TRUE(Puzzle()->finished);
    EXPECT_FALSE(Puzzle()->skipped);
    EXPECT_TRUE(PuzzleControl(kResultBox)->IsVisible(false));
    EXPECT_EQ(PuzzleControl(kResultBox)->GetText(), Text("PUZZLE_COMPLETE_1"));
    // The skip button no longer takes clicks.
    EXPECT_TRUE(PuzzleControl(kSkipButton)->HasStyle(Engine::Controls::STYLE_FADING));

    // No click: the box's second stage, then back to the game once both lines are printed.
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
    EXPECT_EQ(Level()->MiniGames().GetRequestedCode(), -1);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1280_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1280_VARIANT_1_TIME = "));
    EXPECT_FALSE(Logged("_SKIPPED"));
    // The level runs on: a further second of play.
    RunFor(1.0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
}

// The skip button charges over the level's fill time (one more skip each time), a press before
// it is full does nothing, "no" closes the question and changes nothing, "yes" shows the skipped
// texts; a click then leaves, and the level counts the skip.
TEST_F(MiniGameScreen, SkipChargesThenTheConfirmedSkipReturnsSkipped)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Level()->MiniGames().OnDone(true); // one skip before
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameMenu* menu = PuzzleMenu();
    const double fill = Level()->Resources().GetFloatSetting("MINIGAME_SKIP_FILL_TIME");
    const double add = Level()->Resources().GetFloatSetting("MINIGAME_SKIP_FILL_ADD_TIME");
    EXPECT_DOUBLE_EQ(menu->skipChargeTime, fill + add);
    EXPECT_TRUE(menu->GetMiniGameDlg()->skipOffered);
    EXPECT_TRUE(PuzzleControl(kSkipButton)->IsVisible(false));
    EXPECT_EQ(static_cast<CMenuStatic*>(PuzzleControl(kSkipPicture))->frame, 0);
    auto* skip = static_cast<CMenuMiniGameSkipButton*>(PuzzleControl(kSkipButton));
    ASSERT_LT(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), kSkipButton, 0.2);
    EXPECT_FALSE(menu->skipDlg->IsVisible(false));

    RunFor(fill + add);
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), kSkipNo);
    EXPECT_FALSE(menu->skipDlg->IsVisible(false));
    EXPECT_FALSE(Puzzle()->skipped);
    EXPECT_FALSE(Puzzle()->finished);
    EXPECT_FALSE(Parts().miniGameSkipped);

    ClickControl(menu->miniGameDlg.Get(), kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), kSkipYes);
    ASSERT_TRUE(Puzzle());
    EXPECT_TRUE(Puzzle()->skipped);
    EXPECT_TRUE(Puzzle()->finished);
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_EQ(PuzzleControl(kResultBox)->GetText(), Text("PUZZLE_SKIPPED_1"));
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1280_VARIANT_1_SKIPPED = ")) << m_work->LogText();

    // A click anywhere leaves.
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), 2);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1280_VARIANT_1 = "));
}

// The click made to leave a solved puzzle ("click anywhere to continue") belongs to the puzzle:
// a player who clicks while the puzzle's screen is already turning back to the game (its result
// box left by itself once printed) must not give the level a press, which it would turn into an
// order for the selected guest to whatever lies under that point. Each click is hurried
// (pressed and released within one frame), at a point of the lobby's floor.
TEST_F(MiniGameScreen, AClickWhileThePuzzleTurnsBackDoesNotReachTheLevel)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(kBoardCentreX, kBoardCentreY);
    Button(kBoardCentreX, kBoardCentreY, true);
    Button(kBoardCentreX, kBoardCentreY, false);
    Step();
    Step();
    ASSERT_TRUE(Puzzle());
    ASSERT_TRUE(Puzzle()->finished);
    // The player's input on, as play after the tutorial has it.
    Level()->inputEnabled = true;
    ref_ptr<HotelObjects::CHotelUnit> selected = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(selected);
    selected->CancelCommand(false);
    // A click every other step, from the solve until the game has come back.
    int clicks = 0;
    std::string seen;
    for (int i = 0; i < 160 && (Puzzle() || Parts().IsInTransition() || Parts().IsChangePending()); ++i) {
        if (i % 2 == 0) {
            MoveTo(300, 650);
            Button(300, 650, true);
            Button(300, 650, false);
            ++clicks;
        }
        DrawnStep();
        if (Level()->PointerInput().IsPressLatched() || selected->HasPattern())
            seen += " step " + std::to_string(i) + (Puzzle() ? " (puzzle on)" : "") +
                    (Parts().IsInTransition() ? " (turning)" : "") + (selected->HasPattern() ? " order" : " latch");
    }
    ASSERT_FALSE(Puzzle()) << m_work->LogText();
    EXPECT_TRUE(seen.empty()) << "the level took a press made while the puzzle was on or turning back:" << seen
                              << " (" << clicks << " clicks)";
    // The same click in play gives the order that the check above looks for.
    RunFor(1.0);
    ASSERT_FALSE(selected->HasPattern());
    MoveTo(300, 650);
    Button(300, 650, true);
    Button(300, 650, false);
    for (int i = 0; i < 4 && !selected->HasPattern(); ++i)
        Step();
    EXPECT_TRUE(selected->HasPattern()) << "a click on the floor in play sends the selected guest";
}

// A puzzle the story asks for while a conversation of the tutorial is being said (the final
// cut's torn letter fell due with the receptionist's talk at the desk still on): the puzzle waits
// until the conversation's last line has been clicked away. Opened at once, it showed the
// conversation's "click anywhere to continue" across the unsolved letter, and the conversation
// waited frozen under it. In play and in the final cut; each click hurried, on the lobby.
class PuzzleAndConversation : public MiniGameScreen, public ::testing::WithParamInterface<int32_t>
{
protected:
    // The story's stages, quests and tutorial, as the program has them.
    void SetUp() override
    {
        MiniGameScreen::SetUp();
        HotelStory::RegisterStoryMaker();
    }
    void TearDown() override
    {
        MiniGameScreen::TearDown();
        InstallStoryMaker(nullptr);
    }
};

TEST_P(PuzzleAndConversation, ThePuzzleOpensOnceTheConversationHasBeenSaid)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
    ASSERT_TRUE(tutorial);
    size_t talkStep = tutorial->steps.size();
    for (size_t i = 0; i < tutorial->steps.size(); ++i)
        if (auto* talk = Engine::DynamicCast<CHotelUnitTalk>(tutorial->steps[i].Get()))
            if (std::string(talk->linePrefix.c_str()) == "UNIT_TALK_INTRO_3_")
                talkStep = i;
    ASSERT_LT(talkStep, tutorial->steps.size());
    if (GetParam() != HotelGameScreen::kModePlay) {
        Game()->SetMode(GetParam());
        Step();
        ASSERT_EQ(Game()->GetMode(), GetParam());
    }
    tutorial->current = int32_t(talkStep);
    for (int i = 0; i < 20 && !Level()->Talk().IsAnyoneTalking(); ++i)
        Step();
    ASSERT_TRUE(Level()->Talk().IsAnyoneTalking());
    ASSERT_TRUE(Level()->MiniGames().Request(kPuzzleCode, false)) << m_work->LogText();

    // The conversation clicked through line by line; no puzzle while it is said.
    std::string seen;
    for (int round = 0; round < 40 && tutorial->current == int32_t(talkStep) && !Puzzle(); ++round) {
        for (int i = 0; i < 12 && !Puzzle(); ++i)
            DrawnStep();
        if (Puzzle())
            break;
        MoveTo(512, 300);
        Button(512, 300, true);
        Button(512, 300, false);
        DrawnStep();
    }
    if (Puzzle() && tutorial->current == int32_t(talkStep))
        seen = " (opened while the conversation was on, prompt " + std::to_string(Game()->promptVisible) + ")";
    EXPECT_TRUE(seen.empty()) << "the puzzle opened over the tutorial's conversation" << seen;
    EXPECT_GT(tutorial->current, int32_t(talkStep));
    // Then the request is served.
    for (int i = 0; i < 40 && !Puzzle(); ++i)
        Step();
    ASSERT_TRUE(Puzzle()) << "the puzzle the level asked for never opened";
    for (int i = 0; i < 40 && Parts().IsInTransition(); ++i)
        DrawnStep();
    EXPECT_FALSE(Game()->promptVisible) << "a prompt over the unsolved puzzle";
    EXPECT_FALSE(Puzzle()->finished);
}

INSTANTIATE_TEST_SUITE_P(InPlayAndInTheFinalCut, PuzzleAndConversation,
                         ::testing::Values(HotelGameScreen::kModePlay, HotelGameScreen::kModeFinalCut));

// A letter opened from the papers folder (as the level's OpenPaper opens a puzzle paper: the
// screen stays in the folder's mode while the puzzle runs): once solved and clicked away, the
// game is back in the folder, and the folder closes by its close button; opened again, by Escape.
TEST_F(MiniGameScreen, APuzzleOpenedFromTheFolderReturnsToAFolderThatCloses)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t button = 0; button < HotelLevel::kDashboardButtonCount; ++button)
        Level()->Panels().SetDashboardEnabled(button, true);
    Level()->Panels().RefreshDashboardButtons();
    Level()->inputEnabled = true;
    RunFor(1.0);
    CHotelGameMenu* menu = Game()->GetMenu();
    ClickControl(Controls(), 4002); // the folder button
    ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePapers);
    Level()->MiniGames().MarkFromPaper();
    Parts().miniGameCode = kPuzzleCode;
    Parts().RequestState(HotelShell::kStateMiniGame, true, false, true, true);
    for (int i = 0; i < 60 && (!Puzzle() || Parts().IsInTransition()); ++i)
        Step();
    ASSERT_TRUE(Puzzle());
    RunFor(1.0);
    MoveTo(kBoardCentreX, kBoardCentreY);
    Button(kBoardCentreX, kBoardCentreY, true);
    Button(kBoardCentreX, kBoardCentreY, false);
    Step();
    Step();
    ASSERT_TRUE(Puzzle()->finished);
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePapers) << "back in the folder";
    EXPECT_EQ(menu->GetActiveDialog(), static_cast<CMenuDialog*>(menu->Dialogs().GetPapersDlg()))
        << "the active dialog is " << (menu->GetActiveDialog() ? menu->GetActiveDialog()->GetID() : -1)
        << (menu->GetActiveDialog() == static_cast<CMenuDialog*>(Controls()) ? " (the game controls)" : "");

    ClickControl(menu->Dialogs().GetPapersDlg(), 10101); // its close button
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay);
    EXPECT_EQ(menu->GetActiveDialog(), static_cast<CMenuDialog*>(Controls()));
    EXPECT_FALSE(menu->Dialogs().GetPapersDlg()->IsVisible(false));
}

// The back button leaves at once: nothing is solved, no statistics are written, the request is
// gone, and a new request opens the puzzle again.
TEST_F(MiniGameScreen, BackButtonLeavesThePuzzleUnsolved)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(PuzzleMenu()->miniGameDlg.Get(), kBackButton, 0.1);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore);
    EXPECT_FALSE(Logged("SURVEY: MINIGAME_"));
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    OpenPuzzle();
    EXPECT_FALSE(HasFatalFailure());
}

// Escape in a puzzle, pressed and released between two steps as a hurried player does: while
// the skip question is asked it keeps trying (the question closes, nothing is skipped);
// otherwise it leaves as the back button does, the puzzle unsolved. Before, a puzzle took no
// notice of Escape at all.
TEST_F(MiniGameScreen, EscapeClosesTheSkipQuestionThenLeavesThePuzzleUnsolved)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    auto escape = [&] {
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = Window();
            event.key.keysym.sym = SDLK_ESCAPE;
            Push(event);
        }
        Step();
    };
    CHotelMiniGameMenu* menu = PuzzleMenu();
    RunFor(menu->skipChargeTime + 0.5);
    ClickControl(menu->miniGameDlg.Get(), kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    escape();
    RunFor(1.0);
    ASSERT_TRUE(Puzzle()) << "Escape on the skip question left the puzzle";
    EXPECT_FALSE(menu->skipDlg->IsVisible(false)) << "Escape keeps trying";
    EXPECT_FALSE(Puzzle()->skipped);
    EXPECT_FALSE(Puzzle()->finished);
    escape();
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore);
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay) << "the Escape that left the puzzle does not pause the game";
}

// Each puzzle's help says how it is played and what ends it, as found playing them by hand: the
// old texts asked the arrows to be "turned" (a click turns a whole colour), the rings to "lock"
// (nothing said what to line up), the details to "belong to the picture" (a pairs game), the
// pictures to go "back in their places" (a magic square), and the locked pictures board for
// the play it does not take.
TEST_F(MiniGameScreen, TheHelpOfEachPuzzleSaysHowItIsPlayed)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* key;
        std::vector<std::string> words;
    } rows[] = {
        {"MINIGAME_ARROWS_HELP", {"every tile of its colour", "top left", "bottom right"}},
        {"MINIGAME_MELODY_HELP", {"light up", "play it back"}},
        {"MINIGAME_DETAILS_HELP", {"two covers", "pair"}},
        {"MINIGAME_CIRCLES2_HELP", {"Drag each ring", "red mark", "gold marker"}},
        {"MINIGAME_PICTURES_HELP_1", {"missing"}},
        {"MINIGAME_PICTURES_HELP_2", {"Swap two pictures", "row, column and diagonal", "15", "Skip"}},
    };
    for (const auto& row : rows) {
        const std::string help = Text(row.key).c_str();
        for (const std::string& word : row.words)
            EXPECT_NE(help.find(word), std::string::npos) << row.key << ": " << help;
    }
}

// Each puzzle's help is printed beside the fold button, never under it. The balloon is laid out
// about its text with the settings' margins and the button sits on its top-right corner, so a
// line as wide as the text's box runs up to the balloon's right margin: a margin narrower than
// the button put the last letters of such a first line ("colour", "one,", "red") under it.
TEST_F(MiniGameScreen, NoPuzzlesHelpIsPrintedUnderTheFoldButton)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(DemoGame::kMiniGameHelpTexts.empty());
    for (const auto& entry : DemoGame::kMiniGameHelpTexts) {
        const std::string& key = entry.first;
        SCOPED_TRACE(key);
        g_helpKey = key;
        OpenPuzzle();
        ASSERT_FALSE(HasFatalFailure());
        CHotelMiniGameMenu* menu = PuzzleMenu();
        ASSERT_TRUE(menu->panelOpen);
        Engine::Controls::CBaseControl* text = PuzzleControl(kHelpText);
        ASSERT_EQ(text->GetText(), Text(key.c_str()));
        // The help's box is laid out about its lines (its widest line is as wide as the box).
        const Engine::Controls::SControlRect box = text->GetScreenClientRect();
        ASSERT_GT(box.right, box.left);
        const Engine::Controls::SControlRect fold = PuzzleControl(kPanelOpen)->GetScreenRect();
        const bool apart = box.right <= fold.left || box.bottom <= fold.top || box.left >= fold.right ||
                           box.top >= fold.bottom;
        EXPECT_TRUE(apart) << "the help's lines (" << box.left << ", " << box.top << ")-(" << box.right << ", "
                           << box.bottom << ") reach under the fold button (" << fold.left << ", " << fold.top
                           << ")-(" << fold.right << ", " << fold.bottom << ")";
        // It still fits its box and the screen.
        EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "");
        ClickControl(menu->miniGameDlg.Get(), kBackButton, 0.1);
        WaitForGame();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A code whose kind has no screen never leaves the level: the level's request is refused with
// a line, and a request that reaches the part manager all the same comes back to the game.
TEST_F(MiniGameScreen, UnknownCodeIsLoggedAndTheGameStaysInTheLevel)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t code : {0x10201, 0xC01, 0, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Level()->MiniGames().Request(code, false));
        EXPECT_FALSE(Level()->MiniGames().IsRequested());
    }
    EXPECT_TRUE(Logged("no mini-game screen is registered for kind 0x10200, the game stays in the level"))
        << m_work->LogText();
    RunFor(0.5);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    EXPECT_FALSE(Parts().IsChangePending());

    Parts().miniGameCode = 0xC01;
    Parts().RequestState(HotelShell::kStateMiniGame, true, false, true, true);
    RunFor(1.0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    EXPECT_TRUE(GameInList());
    EXPECT_TRUE(Logged("No mini-game of kind 0xC00 (code 0xC01)"));
    // The level goes on.
    RunFor(1.0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
}

// A puzzle whose board data would index outside what exists refuses at its start with an error
// that names the layer; the game comes back to the level, the puzzle unsolved.
TEST_F(MiniGameScreen, BoardDataOutOfRangeIsRefusedAtStartAndTheGameReturns)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Level()->MiniGames().Request(kBrokenKind | 1, false));
    RunFor(2.0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    EXPECT_TRUE(GameInList());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    EXPECT_TRUE(Logged("the board layer 'Field' is missing from")) << m_work->LogText();
    EXPECT_TRUE(Logged("the game returns to the level"));
    RunFor(1.0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
}

// The index check of the boards, with the layer in the message.
TEST(MiniGameBoardData, IndexOutsideTheBoardThrowsNamingTheLayer)
{
    struct SCase
    {
        int32_t value, limit;
        bool throws;
    } cases[] = {{0, 5, false}, {4, 5, false}, {-1, 5, true}, {5, 5, true}, {0x7FFFFFFF, 5, true}, {0, 0, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " of " << c.limit);
        if (!c.throws) {
            EXPECT_NO_THROW(CHotelMiniGamePart::CheckBoardIndex(c.value, c.limit, "row", "Field"));
            continue;
        }
        try {
            CHotelMiniGamePart::CheckBoardIndex(c.value, c.limit, "row", "Field");
            ADD_FAILURE() << "no error";
        } catch (const Engine::CException& error) {
            EXPECT_NE(std::string(error.what()).find("'Field'"), std::string::npos) << error.what();
        }
    }
}

// The transition turns and scales about the screen centre: identity at 1, half size turned by
// 2.5 radians at 0.5 (the other way while closing), the centre kept in place.
TEST_F(MiniGameScreen, TransitionSpinsAndZoomsAboutTheScreenCentre)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Geometry::CMatrix23 m;
    Puzzle()->GetTransitionTransform(m, 1.0f, true);
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][2], 0.0f, 1e-3f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][2], 0.0f, 1e-3f);
    for (bool appearing : {true, false}) {
        SCOPED_TRACE(appearing);
        Puzzle()->GetTransitionTransform(m, 0.5f, appearing);
        const float a = appearing ? 2.5f : -2.5f;
        EXPECT_NEAR(m.m[0][0], 0.5f * std::cos(a), 1e-5f);
        EXPECT_NEAR(m.m[1][0], 0.5f * std::sin(a), 1e-5f);
        EXPECT_NEAR(m.m[0][0] * 512 + m.m[0][1] * 384 + m.m[0][2], 512.0f, 1e-2f);
        EXPECT_NEAR(m.m[1][0] * 512 + m.m[1][1] * 384 + m.m[1][2], 384.0f, 1e-2f);
    }
}

// A control that notes the device's transform each time it is drawn.
class CDrawWitness : public Engine::Controls::CBaseControl
{
public:
    void Draw(Engine::Controls::CControlsDrawContext& context) override
    {
        transforms.push_back(device->m_transform2D);
        CBaseControl::Draw(context);
    }
    Engine::Graphics::CGraphics* device = nullptr;
    std::vector<Engine::Geometry::CMatrix23> transforms;
};

// The puzzle's dialog is drawn once a frame, by the puzzle's screen: while the puzzle shows and
// while it turns back into the game, turned with it. (The game screen drew it as well, among
// the dialogs beside its controls: unturned, under the turning puzzle, its Back and Skip
// buttons showed at the bottom while the puzzle turned away.)
TEST_F(MiniGameScreen, ThePuzzlesDialogIsDrawnOnceAFrameAndTurnsWithThePuzzle)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    // Beside the back button, taking no clicks.
    const Engine::Controls::SControlRect back = PuzzleControl(kBackButton)->GetWindowRect();
    ref_ptr<CDrawWitness> witness(new CDrawWitness);
    witness->device = m_application->GetGraphics();
    witness->Create(m_application->GetControlsManager(), PuzzleMenu()->miniGameDlg.Get(), back.right, back.top, 8, 8,
                    Engine::CString(),
                    Engine::Controls::STYLE_VISIBLE | Engine::Controls::STYLE_CHILD |
                        Engine::Controls::STYLE_NO_HIT_SELF,
                    9999);
    Frame([] {});
    EXPECT_EQ(witness->transforms.size(), 1u) << "while the puzzle shows";
    ClickControl(PuzzleMenu()->miniGameDlg.Get(), kBackButton, 0.1);
    int turned = 0;
    for (int i = 0; i < 80 && Puzzle() && (Parts().IsInTransition() || Parts().IsChangePending()); ++i) {
        witness->transforms.clear();
        Frame([] {});
        ASSERT_EQ(witness->transforms.size(), 1u) << "frame " << i << " of the turn back";
        const Engine::Geometry::CMatrix23& m = witness->transforms[0];
        turned += std::abs(m.m[0][0] - 1.0f) > 0.05f || std::abs(m.m[1][0]) > 0.05f;
        Step();
    }
    EXPECT_GT(turned, 0) << "the puzzle's dialog turned away with the puzzle";
    WaitForGame();
}

// The mini-game dialog reports its cursor only once a game writes one; the pass-through dialog
// is made with its default style from the registry.
TEST_F(MiniGameScreen, DialogClassesAnswerTheCursorAndCarryTheirStyle)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameDlg* dialog = PuzzleMenu()->GetMiniGameDlg();
    ASSERT_TRUE(dialog);
    Engine::Controls::CControlsManager* controls = m_application->GetControlsManager();
    dialog->cursorKind = -1;
    EXPECT_FALSE(dialog->OnSetCursor());
    dialog->cursorKind = 12;
    controls->SetCursor(1);
    EXPECT_TRUE(dialog->OnSetCursor());
    EXPECT_EQ(controls->GetCursor(), 12);

    Engine::Reflection::CReflectionRegistry* registry = Engine::Reflection::CReflectionRegistry::GetInstance();
    const auto* style = Engine::Controls::CControlsBuilder::GetDefaultStyleAttribute(
        registry->FindType(Engine::GetClassDesc<CHotelMiniGameDlg2>()));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetStyle(), 0x60010000u);
    EXPECT_TRUE(registry->FindTypeByName(Engine::CString("CHotelMiniGameDlg")));
}

// A puzzle asked for by an item use completes the quest that waits for it when it is solved;
// the level's side (the quest's objects, the solved count) follows.
class MiniGameQuest : public MiniGameScreen
{
protected:
    void SetUp() override
    {
        MiniGameScreen::SetUp();
        HotelStory::RegisterStoryMaker();
    }
    void TearDown() override
    {
        MiniGameScreen::TearDown();
        InstallStoryMaker(nullptr);
    }
};

TEST_F(MiniGameQuest, SolvedPuzzleCompletesTheQuestThatWaitsForIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
    ASSERT_TRUE(quests);
    // The letter box's quest (bare hands on the box open the letter puzzle).
    int32_t stageIndex = -1, questIndex = -1;
    for (size_t s = 0; s < quests->stages.size() && questIndex < 0; ++s)
        for (size_t q = 0; q < quests->stages[s]->quests.size(); ++q)
            if (quests->stages[s]->quests[q]->keyId == 1204 && quests->stages[s]->quests[q]->IsOpen()) {
                stageIndex = int32_t(s);
                questIndex = int32_t(q);
                break;
            }
    ASSERT_GE(questIndex, 0);
    ASSERT_FALSE(quests->IsQuestSolved(1204));
    ASSERT_TRUE(Level()->MiniGames().RequestForUse(kPuzzleCode, stageIndex, questIndex, 1204));
    for (int i = 0; i < 40 && (!Puzzle() || Parts().IsInTransition()); ++i)
        Step();
    ASSERT_TRUE(Puzzle()) << m_work->LogText();
    RunFor(0.5);
    Click(kBoardCentreX, kBoardCentreY);
    ASSERT_TRUE(Puzzle());
    ASSERT_TRUE(Puzzle()->finished);
    Click(kBoardCentreX, kBoardCentreY);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(quests->IsQuestSolved(1204));
    EXPECT_EQ(Level()->MiniGames().GetWaitingQuestIndex(), -1);
}

} // namespace MiniGameTest
