// The torn letter in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: the level asks for a letter, the screen turns in with the pieces
// scattered; the test drags them home by SDL drags (a piece is taken where no later piece covers
// it), the pieces snap together, the result shows, the text fades in; the long letter's pages
// turn by its scroll buttons, and its back button leaves. A letter opened from the inventory's
// papers is shown assembled at once and a click leaves; a confirmed skip assembles the letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/HotelLocale.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tests/game/playthrough/TextFits.h"
#include "tools/demogame/MiniGamePaper.h"

namespace MiniGamePaperTest {

using GameScreenTest::CGameScreenFixture;
using CPiece = CHotelMiniGamePaperPuzzlePart;

constexpr int32_t kLongLetterCode = 0x10B;
constexpr int32_t kShortLetterCode = 0x101;
// The story's first torn letter: the paper item and the quest that names its mini-game.
constexpr int32_t kLetterPiece = 1005;
constexpr int32_t kLetterQuest = 1204;

int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

class MiniGamePaper : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGamePaper>
{
protected:
    CHotelMiniGamePaper* Paper() { return Screen(); }
    CPaperBoard& Board() { return Paper()->GetBoard(); }
    CPiece& Piece(size_t i) { return *Board().pieces.at(i); }
    int32_t OffsetX() { return Paper()->GetMenu()->offsetX; }
    int32_t OffsetY() { return Paper()->GetMenu()->offsetY; }

    void OpenLetter(int32_t code)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->MiniGames().Request(code, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Paper()->GetCodeWord(), HotelShell::kMiniGamePaper);
        EXPECT_EQ(Paper()->GetVariant(), code & 0xFF);
    }

    // The short letter opened with input on for the selected guest, then skipped as a player
    // does: the skip charged, its button, yes; ends with the letter marked skipped.
    void OpenAndSkipLetterWithInput(Engine::ref_ptr<HotelObjects::CHotelUnit>& selected)
    {
        OpenLetter(kShortLetterCode);
        ASSERT_FALSE(HasFatalFailure());
        Level()->inputEnabled = true;
        selected = Level()->Units().GetSelectedUnit();
        ASSERT_TRUE(selected);
        CHotelMiniGameMenu* menu = Paper()->GetMenu().Get();
        RunFor(menu->skipChargeTime + 0.5);
        ClickMenuControl(HotelMiniGames::kSkipButton, 1.0);
        ASSERT_TRUE(menu->skipDlg->IsVisible(false));
        ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes, 0.0);
        for (int i = 0; i < 30 && Paper() && !Paper()->skipped; ++i)
            Step();
        ASSERT_TRUE(Paper());
    }

    // A board point of the piece that no later piece covers, nearest its centre, away from the
    // dialog's help panel at the top and its buttons at the bottom.
    bool GrabPoint(size_t index, int32_t& x, int32_t& y)
    {
        const CPiece& p = Piece(index);
        int32_t best = -1;
        for (int32_t gy = p.posY - p.height / 2; gy < p.posY + p.height / 2; gy += 6)
            for (int32_t gx = p.posX - p.width / 2; gx < p.posX + p.width / 2; gx += 6) {
                if (gy < 170 || gy > 690 || !p.Hit(gx, gy))
                    continue;
                bool covered = false;
                for (size_t k = index + 1; k < Board().pieces.size() && !covered; ++k)
                    covered = Piece(k).Hit(gx, gy);
                const int32_t d = std::abs(gx - p.posX) + std::abs(gy - p.posY);
                if (!covered && (best < 0 || d < best)) {
                    best = d;
                    x = gx, y = gy;
                }
            }
        return best >= 0;
    }
    // Press, move in four steps, release, each a step of the game, in screen pixels.
    void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        const int32_t sx = x + OffsetX(), sy = y + OffsetY();
        MoveTo(sx, sy);
        Step();
        Button(sx, sy, true);
        Step();
        for (int i = 1; i <= 4; ++i) {
            MoveTo(sx + dx * i / 4, sy + dy * i / 4);
            Step();
        }
        Button(sx + dx, sy + dy, false);
        Step();
    }
    // The solving sequence from the board: the first piece away from home that can be taken is
    // dragged to its place in the letter (the pieces already home lie under the rest).
    void DragAllHome()
    {
        const size_t count = Board().pieces.size();
        for (size_t round = 0; round < 2 * count && Paper() && !Board().IsAtHome(); ++round) {
            bool moved = false;
            for (size_t i = 0; i < count && !moved; ++i) {
                int32_t x = 0, y = 0;
                if ((Piece(i).posX != Piece(i).homeX || Piece(i).posY != Piece(i).homeY) && GrabPoint(i, x, y)) {
                    Drag(x, y, Piece(i).homeX - Piece(i).posX, Piece(i).homeY - Piece(i).posY);
                    EXPECT_EQ(Piece(i).posX, Piece(i).homeX) << "piece " << i;
                    moved = true;
                }
            }
            ASSERT_TRUE(moved) << "every piece away from home lies under others";
        }
    }

    uint32_t Pixel(int32_t x, int32_t y)
    {
        uint32_t p = 0;
        Frame([&] { p = BackBufferPixel(x + OffsetX(), y + OffsetY()); });
        return p;
    }
    // The dark (ink) pixels of a column through the text box, in one drawn frame.
    std::vector<int32_t> InkRows(int32_t x)
    {
        std::vector<int32_t> rows;
        Frame([&] {
            for (int32_t y = DemoGame::kPaperTextTop; y < DemoGame::kPaperTextTop + DemoGame::kPaperTextHeight; y += 2)
                if (Brightness(BackBufferPixel(x + OffsetX(), y + OffsetY())) < 330)
                    rows.push_back(y);
        });
        return rows;
    }
    Engine::Controls::CBaseControl* MenuControl(int32_t id)
    {
        CHotelMiniGameMenu* menu = Paper()->GetMenu().Get();
        if (Engine::Controls::CBaseControl* control = menu->miniGameDlg->FindChildByID(id))
            return control;
        return menu->GetExtraDlg() ? menu->GetExtraDlg()->FindChildByID(id) : nullptr;
    }
    void ClickMenuControl(int32_t id, double settle = 0.3)
    {
        Engine::Controls::CBaseControl* control = MenuControl(id);
        ASSERT_TRUE(control) << id;
        const Engine::Controls::SControlRect rect = control->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(settle);
    }
    static bool Disabled(Engine::Controls::CBaseControl* control)
    {
        return (control->GetStyle() & Engine::Controls::STYLE_DISABLED) != 0;
    }
};

// Every piece of the letter of the largest pieces starts whole on the blotter, and so does
// every start its scatter can give: a piece at the farthest shift of the game's settings
// (less one pixel, about the middle of the screen) still lies on the blotter.
TEST_F(MiniGamePaper, ThePiecesStartWholeOnTheBlotter)
{
    OpenLetter(kShortLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(Board().pieces.empty());
    const int32_t left = DemoGame::kPaperBoardLeft, top = DemoGame::kPaperBoardTop;
    const int32_t right = left + DemoGame::kPaperBoardWidth, bottom = top + DemoGame::kPaperBoardHeight;
    const int32_t mx = Level()->Resources().GetIntSetting("MINIGAME_PAPER_MAX_X_SHIFT");
    const int32_t my = Level()->Resources().GetIntSetting("MINIGAME_PAPER_MAX_Y_SHIFT");
    for (size_t i = 0; i < Board().pieces.size(); ++i) {
        const CPiece& p = Piece(i);
        EXPECT_TRUE(p.posX - p.width / 2 >= left && p.posX + (p.width + 1) / 2 <= right &&
                    p.posY - p.height / 2 >= top && p.posY + (p.height + 1) / 2 <= bottom)
            << "piece " << i << " at (" << p.posX << ", " << p.posY << "), " << p.width << " x " << p.height;
        EXPECT_GE(512 - (mx - 1) - p.width / 2, left) << "piece " << i << " may start off the blotter's left";
        EXPECT_LE(512 + (mx - 1) + (p.width + 1) / 2, right) << "piece " << i;
        EXPECT_GE(384 - (my - 1) - p.height / 2, top) << "piece " << i << " may start off the blotter's top";
        EXPECT_LE(384 + (my - 1) + (p.height + 1) / 2, bottom) << "piece " << i;
    }
}

TEST_F(MiniGamePaper, ThePiecesSnapTogetherByDragsAndTheLongLettersPagesTurnByItsScrollButtons)
{
    OpenLetter(kLongLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Board().pieces.size(), 9u);
    ASSERT_EQ(Paper()->GetTexts().size(), 1u);
    ASSERT_EQ(Paper()->receivers, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(Paper()->sender, 9);
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    // At the start the pieces lie scattered: the top piece is drawn in its paper at its centre,
    // and the sheet's top left corner in the letter shows the desk's blotter unless a piece lies
    // over it.
    EXPECT_FALSE(Board().IsAtHome());
    Step();
    const CPiece& top = Piece(8);
    EXPECT_GT(Brightness(Pixel(top.posX, top.posY)), 550) << "paper at the top piece's centre";
    // Somewhere on the blotter's margin beside the sheet no piece lies: it is drawn dark green.
    int32_t freeX = -1, freeY = -1;
    for (int32_t y = DemoGame::kPaperSheetTop + 100; y < DemoGame::kPaperSheetTop + 500 && freeX < 0; y += 20)
        for (int32_t x : {DemoGame::kPaperSheetLeft - 20, DemoGame::kPaperSheetLeft + DemoGame::kPaperSheetWidth + 20}) {
            bool covered = false;
            for (const auto& piece : Board().pieces)
                covered = covered || piece->Hit(x, y);
            if (!covered && freeX < 0)
                freeX = x, freeY = y;
        }
    ASSERT_GE(freeX, 0) << "the pieces cover the blotter's whole margin";
    EXPECT_LT(Brightness(Pixel(freeX, freeY)), 300) << "the blotter at " << freeX << ", " << freeY;
    // The text is not shown yet; the page bar is there from the start.
    EXPECT_EQ(Paper()->GetTexts()[0]->opacity, 0.0f);
    const int32_t pages = Paper()->GetTexts()[0]->pageCount;
    ASSERT_GE(pages, 2) << "the long letter's text is longer than its box";
    EXPECT_EQ(MenuControl(CHotelMiniGamePaper::kPageLabel)->GetText(), Engine::FormatString("1 / %d", pages));
    EXPECT_TRUE(Disabled(MenuControl(CHotelMiniGamePaper::kPrevPageButton)));
    EXPECT_FALSE(Disabled(MenuControl(CHotelMiniGamePaper::kNextPageButton)));
    EXPECT_TRUE(MenuControl(CHotelMiniGamePaper::kNextPageButton)->IsVisible(false));

    // A hovered piece shows the hand.
    int32_t gx = 0, gy = 0;
    ASSERT_TRUE(GrabPoint(8, gx, gy));
    MoveTo(gx + OffsetX(), gy + OffsetY());
    Step();
    EXPECT_EQ(Paper()->GetMenu()->GetMiniGameDlg()->cursorKind, CPaperBoard::kCursorHand);

    DragAllHome();
    ASSERT_FALSE(HasFatalFailure());
    Step();
    for (const auto& piece : Board().pieces)
        EXPECT_TRUE(piece->IsComplete()) << piece->number;
    EXPECT_TRUE(Paper()->finished) << "the result is shown";
    EXPECT_TRUE(Parts().miniGameFinished);
    // The glide ends at home, the text fades in after it, and the letter is done once the result
    // box has been shown.
    for (int i = 0; i < 80 && !Paper()->done; ++i) {
        Step();
        Frame([] {});
    }
    ASSERT_TRUE(Paper()->done);
    EXPECT_TRUE(Board().IsAtHome());
    EXPECT_EQ(Paper()->GetTexts()[0]->opacity, 1.0f);
    // Solved: paper at every piece's home, and ink on the letter's first page.
    for (const auto& piece : Board().pieces) {
        int brightest = 0;
        Frame([&] {
            for (auto [dx, dy] : {std::pair{0, 0}, {9, 0}, {-9, 0}, {0, 9}, {0, -9}})
                brightest = std::max(brightest, Brightness(BackBufferPixel(piece->homeX + dx + OffsetX(),
                                                                           piece->homeY + dy + OffsetY())));
        });
        EXPECT_GT(brightest, 450) << "paper about the home of piece " << piece->number;
    }
    const int32_t column = DemoGame::kPaperTextLeft + 40;
    const std::vector<int32_t> firstPage = InkRows(column);
    EXPECT_GT(firstPage.size(), 10u) << "the text is drawn on the paper";

    // The next page: the label, both buttons, and different lines under the same column.
    ClickMenuControl(CHotelMiniGamePaper::kNextPageButton);
    EXPECT_EQ(Paper()->GetTexts()[0]->page, 1);
    EXPECT_EQ(MenuControl(CHotelMiniGamePaper::kPageLabel)->GetText(), Engine::FormatString("2 / %d", pages));
    EXPECT_FALSE(Disabled(MenuControl(CHotelMiniGamePaper::kPrevPageButton)));
    const std::vector<int32_t> secondPage = InkRows(column);
    EXPECT_NE(secondPage, firstPage);
    // To the last page and one press beyond it: nothing changes there.
    for (int i = 2; i <= pages; ++i)
        ClickMenuControl(CHotelMiniGamePaper::kNextPageButton);
    EXPECT_EQ(Paper()->GetTexts()[0]->page, pages - 1);
    EXPECT_TRUE(Disabled(MenuControl(CHotelMiniGamePaper::kNextPageButton)));
    for (int i = 1; i < pages; ++i)
        ClickMenuControl(CHotelMiniGamePaper::kPrevPageButton);
    EXPECT_EQ(Paper()->GetTexts()[0]->page, 0);
    EXPECT_EQ(InkRows(column), firstPage) << "the first page again";

    // The avatars of the receivers and the sender are shown by now.
    EXPECT_EQ(Paper()->iconAlpha, 1.0f);

    // This letter keeps its screen until the back button.
    RunFor(2.0);
    ASSERT_TRUE(Paper());
    ClickMenuControl(HotelMiniGames::kBackButton, 0.1);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_256_VARIANT_11 = ")) << m_work->LogText();
}

TEST_F(MiniGamePaper, APaperOfTheInventoryOpensItsLetterAssembledForReadingAndAClickLeaves)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Level()->inputEnabled = true;
    Level()->GetInventory()->AddItem(Level()->Objects().GetObjectById(kLetterPiece).Get());
    RunFor(1.0);
    const bool questBefore = Level()->GetQuestManager()->IsQuestSolved(kLetterQuest);
    // The papers button, then the paper in the papers dialog.
    ClickControl(Controls(), 4002);
    CHotelPapersDlg* papers = Game()->GetMenu()->Dialogs().GetPapersDlg();
    ASSERT_TRUE(papers);
    ASSERT_TRUE(papers->IsVisible(true)) << m_work->LogText();
    ClickControl(papers, 10111, 0.1);
    WaitForScreen();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Paper()->GetVariant(), 1);
    EXPECT_TRUE(Paper()->promptFlag);
    EXPECT_TRUE(Paper()->launchedFromInventory);
    // From the first update after the transition the letter lies assembled and readable; no
    // piece can be taken and nothing is to be skipped.
    Step();
    EXPECT_TRUE(Paper()->done);
    EXPECT_TRUE(Board().IsAtHome());
    EXPECT_EQ(Paper()->GetTexts()[0]->opacity, 1.0f);
    EXPECT_FALSE(MenuControl(HotelMiniGames::kSkipButton)->IsVisible(false));
    const std::vector<int32_t> ink = InkRows(DemoGame::kPaperTextLeft + 40);
    EXPECT_GT(ink.size(), 4u) << "the letter's text is drawn";
    const int32_t home0X = Piece(0).homeX, home0Y = Piece(0).homeY;
    Drag(home0X, home0Y, -150, 0);
    EXPECT_EQ(Piece(0).posX, home0X) << "reading only";
    // A letter naming a unit id below 1 draws no avatar or name for it (there is no frame id - 1),
    // and the others as before; it is logged once.
    Paper()->receivers = {0, 4, -2};
    Paper()->sender = 0;
    Frame([] {});
    Frame([] {});
    EXPECT_TRUE(Logged("CHotelMiniGamePaper : the letter 1 names unit 0, which has no avatar; it is not drawn"));
    // A click leaves once the letter has been shown for a second; the quest is not solved by it.
    RunFor(1.5);
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Level()->GetQuestManager()->IsQuestSolved(kLetterQuest), questBefore);
    EXPECT_FALSE(Level()->MiniGames().IsFromPaper());
}

TEST_F(MiniGamePaper, AConfirmedSkipAssemblesTheLetterFromWhereThePiecesLie)
{
    OpenLetter(kShortLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Paper()->GetMenu().Get();
    RunFor(menu->skipChargeTime + 0.5);
    // One piece moved first, then the skip.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(GrabPoint(Board().pieces.size() - 1, x, y));
    Drag(x, y, 30, 20);
    std::vector<std::pair<int32_t, int32_t>> before;
    for (const auto& piece : Board().pieces)
        before.emplace_back(piece->posX, piece->posY);
    ClickMenuControl(HotelMiniGames::kSkipButton, 1.0);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes, 0.0);
    // The answer counts once the question has faded.
    for (int i = 0; i < 30 && Paper() && !Paper()->skipped; ++i)
        Step();
    ASSERT_TRUE(Paper());
    EXPECT_TRUE(Paper()->skipRequested);
    EXPECT_TRUE(Paper()->skipped);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Piece(i).startX, before[i].first) << "the glide starts where piece " << i << " lay";
        EXPECT_EQ(Piece(i).startY, before[i].second);
    }
    RunFor(1.2);
    EXPECT_TRUE(Board().IsAtHome());
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    EXPECT_EQ(MenuControl(HotelMiniGames::kResultBox)->GetText(), locale->FindString("PUZZLE_SKIPPED_1"));
    Step();
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    // The letter counts as solved, not skipped.
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore);
}

// The click that answers the letter's "click anywhere to continue" leaves the puzzle and nothing
// else: a hurried click (pressed and released within one frame) on a point where the lobby's
// floor lies under the puzzle gives the selected guest no order when the game comes back. (Seen
// in play: the guest walked to where the player had clicked the letter away.)
TEST_F(MiniGamePaper, TheClickThatLeavesTheLetterGivesTheLevelNoOrder)
{
    Engine::ref_ptr<HotelObjects::CHotelUnit> selected;
    OpenAndSkipLetterWithInput(selected);
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.2);
    Step();
    selected->CancelCommand(false);
    constexpr int kFloorX = 300, kFloorY = 650;
    MoveTo(kFloorX, kFloorY);
    Button(kFloorX, kFloorY, true);
    Button(kFloorX, kFloorY, false);
    // Ticks as a slow machine runs them: one poll of the input, then several update steps (the
    // program catches up on its fixed steps before it draws the next frame).
    CHotelGameApplication& app = *m_application;
    for (int tick = 0; tick < 60 && (Paper() || Parts().IsInTransition() || Parts().IsChangePending()); ++tick) {
        m_driver->PumpMessages(false);
        app.PollInput();
        app.GetControlsManager()->ProcessInput();
        app.BeginFrame(m_time, 0.1);
        for (int step = 0; step < 3; ++step) {
            app.m_lastStep = step == 2;
            app.GetControlsManager()->Update(m_time, 0.1 / 3);
            app.Update(m_time, 0.1 / 3);
            m_time += 0.1 / 3;
        }
        Frame([] {});
    }
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5);
    EXPECT_FALSE(selected->HasPattern()) << "the click that left the letter sent the selected guest";
    // The same click in play gives the order that the check above looks for.
    RunFor(1.0);
    selected->CancelCommand(false);
    MoveTo(kFloorX, kFloorY);
    Button(kFloorX, kFloorY, true);
    Button(kFloorX, kFloorY, false);
    for (int i = 0; i < 4 && !selected->HasPattern(); ++i)
        Step();
    EXPECT_TRUE(selected->HasPattern()) << "a click on the floor in play sends the selected guest";
}

// A skipped letter asks "click anywhere to continue", and leaves by itself once its result has
// been shown; the prompt then fades out over the game. A player's click on that prompt comes
// after the puzzle has gone: while the prompt still shows, it answers the prompt and gives the
// selected guest no order (seen in play: the guest walked to where the player had clicked the
// prompt). Once the prompt is gone the same click is an order again.
TEST_F(MiniGamePaper, AClickOnThePromptTheLetterLeftOnTheGameGivesNoOrder)
{
    Engine::ref_ptr<HotelObjects::CHotelUnit> selected;
    OpenAndSkipLetterWithInput(selected);
    ASSERT_FALSE(HasFatalFailure());
    // No click: the letter leaves by itself, the prompt still on screen when the game is back.
    RunFor(1.2);
    ASSERT_TRUE(Game()->promptVisible) << "the letter asks for a click";
    selected->CancelCommand(false);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(Game()->promptFade, 0.3f) << "the prompt shows over the game";
    constexpr int kFloorX = 300, kFloorY = 650;
    // A hurried click: press and release reach the window between two ticks.
    MoveTo(kFloorX, kFloorY);
    Button(kFloorX, kFloorY, true);
    Button(kFloorX, kFloorY, false);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_GT(Game()->promptFade, 0.0f) << "the click came while the prompt showed";
    RunFor(0.5);
    EXPECT_FALSE(selected->HasPattern()) << "the click on the prompt sent the selected guest";
    // The prompt gone, the same click in play gives the order that the check above looks for.
    RunFor(1.0);
    ASSERT_EQ(Game()->promptFade, 0.0f);
    selected->CancelCommand(false);
    MoveTo(kFloorX, kFloorY);
    Button(kFloorX, kFloorY, true);
    Button(kFloorX, kFloorY, false);
    for (int i = 0; i < 4 && !selected->HasPattern(); ++i)
        Step();
    EXPECT_TRUE(selected->HasPattern()) << "a click on the floor in play sends the selected guest";
}

// A piece dragged off the blotter, to each edge of the window, stays whole on the blotter where
// the pointer left it nearest: it is neither dropped on the desk around it (seen in play: a piece
// lay on the wood outside the green) nor cut off. The drags go through SDL events, a hurried one
// among them (the last move and the release reach the window between two steps).
TEST_F(MiniGamePaper, APieceDraggedOffTheBlotterStaysWholeOnIt)
{
    OpenLetter(kLongLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t left = DemoGame::kPaperBoardLeft, top = DemoGame::kPaperBoardTop;
    const int32_t right = left + DemoGame::kPaperBoardWidth, bottom = top + DemoGame::kPaperBoardHeight;
    struct SCase
    {
        const char* name;
        int32_t x, y;
        bool hurried;
    };
    const SCase cases[] = {
        {"to the window's left edge", 2, 400, false},
        {"to the window's right edge", 1021, 400, false},
        {"to the window's top edge", 512, 2, false},
        {"to the window's bottom edge", 512, 765, false},
        {"to the top left corner, hurried", 2, 2, true},
        {"to the bottom right corner, hurried", 1021, 765, true},
    };
    const size_t index = Board().pieces.size() - 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(GrabPoint(index, x, y));
        const int32_t sx = x + OffsetX(), sy = y + OffsetY();
        MoveTo(sx, sy);
        Step();
        Button(sx, sy, true);
        Step();
        MoveTo((sx + c.x) / 2, (sy + c.y) / 2);
        Step();
        MoveTo(c.x, c.y);
        if (!c.hurried)
            Step();
        Button(c.x, c.y, false);
        Step();
        Step();
        ASSERT_FALSE(Board().dragging) << "the release reached the board";
        const CPiece& p = Piece(index);
        const int32_t l = p.posX - p.width / 2, t = p.posY - p.height / 2;
        EXPECT_TRUE(l >= left && l + p.width <= right && t >= top && t + p.height <= bottom)
            << "the piece lies at (" << l << ", " << t << ") - (" << l + p.width << ", " << t + p.height
            << "), the blotter is (" << left << ", " << top << ") - (" << right << ", " << bottom << ")";
        // It is drawn there: paper at its centre.
        EXPECT_GT(Brightness(Pixel(p.posX, p.posY)), 550) << "paper at the piece's centre";
        // The pointer's side of the blotter is where the piece went, a hurried drop too (the
        // last move came with the release).
        if (c.x < 100)
            EXPECT_EQ(l, left);
        if (c.x > 900)
            EXPECT_EQ(l + p.width, right);
        if (c.y < 100)
            EXPECT_EQ(t, top);
        if (c.y > 700)
            EXPECT_EQ(t + p.height, bottom);
    }
}

// A piece put down shows as it lies: drawn opaque, and so is the group it joined, while the pointer
// still rests on it (seen in play: a dropped piece and its group stayed see-through until the
// next press). Only the pointer coming back onto it lights it see-through again, as hovering
// does. The drags are SDL events; one of them hurried (its last move and release reach the
// window between two steps).
TEST_F(MiniGamePaper, APiecePutDownIsDrawnOpaqueWhileThePointerRestsOnIt)
{
    OpenLetter(kShortLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    const size_t count = Board().pieces.size();
    const size_t top = count - 1;
    ASSERT_FALSE(Piece(top).neighbours.empty());
    const int32_t left = DemoGame::kPaperBoardLeft, upper = DemoGame::kPaperBoardTop;
    auto colourDiff = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return d;
    };
    // The top-most piece under a board point, or none: the one the pointer takes.
    auto topmost = [&](int32_t x, int32_t y) -> const CPiece* { return Board().TopPieceAt(x, y); };
    // A point of the piece that no other piece covers or lies under, away from the pointer's
    // picture: there a see-through piece shows the blotter through it.
    auto barePoint = [&](size_t index, int32_t px, int32_t py, int32_t& x, int32_t& y) {
        const CPiece& p = Piece(index);
        for (int32_t gy = p.posY - p.height / 2 + 4; gy < p.posY + p.height / 2; gy += 6)
            for (int32_t gx = p.posX - p.width / 2 + 4; gx < p.posX + p.width / 2; gx += 6) {
                if (!p.Hit(gx, gy) || std::abs(gx - px) + std::abs(gy - py) < 80)
                    continue;
                bool alone = true;
                for (size_t k = 0; k < count && alone; ++k)
                    alone = k == index || !Piece(k).Hit(gx, gy);
                if (alone) {
                    x = gx, y = gy;
                    return true;
                }
            }
        return false;
    };
    struct SCase
    {
        const char* name;
        int kind; // 0 the top piece to the blotter's top left corner, 1 the top piece home, 2 a neighbour home
        bool hurried;
    };
    const SCase cases[] = {
        {"the top piece put down in the blotter's top left corner", 0, false},
        {"the top piece put down at its place in the letter, hurried", 1, true},
        {"its neighbour put down at its place beside it, joining it", 2, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t moved = top;
        int32_t gx = 0, gy = 0, dx = 0, dy = 0;
        if (c.kind == 2) {
            // A neighbour that can be taken at a point where, once home, no later piece covers it.
            bool found = false;
            for (const CPiece* n : Piece(top).neighbours) {
                const int32_t ndx = n->homeX - n->posX, ndy = n->homeY - n->posY;
                for (int32_t y = n->posY - n->height / 2 + 4; y < n->posY + n->height / 2 && !found; y += 6)
                    for (int32_t x = n->posX - n->width / 2 + 4; x < n->posX + n->width / 2 && !found; x += 6) {
                        if (y < 170 || y > 690 || y + ndy < 170 || y + ndy > 690 || topmost(x, y) != n)
                            continue;
                        // No other piece there at all: the joined pair goes under loose pieces.
                        bool covered = false;
                        for (size_t k = 0; k < count && !covered; ++k)
                            covered = k != top && k != size_t(n->number) && Piece(k).Hit(x + ndx, y + ndy);
                        covered = covered || Piece(top).Hit(x + ndx, y + ndy);
                        if (!covered) {
                            found = true;
                            moved = size_t(n->number);
                            gx = x, gy = y, dx = ndx, dy = ndy;
                        }
                    }
            }
            ASSERT_TRUE(found) << "no neighbour of the top piece can be taken and put down uncovered";
        } else {
            ASSERT_TRUE(GrabPoint(top, gx, gy));
            const CPiece& p = Piece(top);
            if (c.kind == 0)
                dx = left - (p.posX - p.width / 2), dy = upper - (p.posY - p.height / 2);
            else
                dx = p.homeX - p.posX, dy = p.homeY - p.posY;
        }
        CPiece& p = Piece(moved);
        const int32_t sx = gx + OffsetX(), sy = gy + OffsetY();
        MoveTo(sx, sy);
        Step();
        Button(sx, sy, true);
        Step();
        for (int i = 1; i <= 4; ++i) {
            MoveTo(sx + dx * i / 4, sy + dy * i / 4);
            if (i < 4 || !c.hurried)
                Step();
        }
        Button(sx + dx, sy + dy, false);
        Step();
        ASSERT_FALSE(Board().dragging) << "the release reached the board";
        if (c.kind != 0) {
            EXPECT_EQ(p.posX, p.homeX) << "the piece lands where it was let go";
            EXPECT_EQ(p.posY, p.homeY);
        }
        if (c.kind == 2)
            EXPECT_TRUE(p.IsJoinedTo(&Piece(top))) << "the piece joins its neighbour";
        // The pointer rests on the piece it put down.
        RunFor(0.5);
        ASSERT_EQ(topmost(gx + dx, gy + dy), &p) << "the pointer rests on the piece put down";
        Board().CollectGroup(&p);
        const std::vector<CPiece*> group = Board().group;
        if (c.kind == 2)
            EXPECT_GE(group.size(), 2u);
        for (const CPiece* g : group)
            EXPECT_EQ(g->highlight, 1.0f) << "piece " << g->number << " of the group put down is drawn opaque";
        int32_t bx = 0, by = 0;
        const bool bare = barePoint(moved, gx + dx, gy + dy, bx, by);
        ASSERT_TRUE(bare || c.kind == 2) << "the piece lies over others everywhere";
        const uint32_t resting = bare ? Pixel(bx, by) : 0;
        // The pointer on the desk beside the blotter: the piece as it lies, unlit.
        MoveTo(OffsetX() + 40, OffsetY() + 384);
        RunFor(0.5);
        const uint32_t unlit = bare ? Pixel(bx, by) : 0;
        EXPECT_LE(colourDiff(resting, unlit), 6) << std::hex << resting << " with the pointer on it, " << unlit
                                                 << " without";
        // Back onto the piece: hovering lights it see-through, the blotter showing through.
        MoveTo(sx + dx, sy + dy);
        RunFor(0.5);
        EXPECT_LT(p.highlight, 1.0f) << "hovering lights the piece";
        if (bare)
            EXPECT_GT(colourDiff(Pixel(bx, by), unlit), 30) << "a hovered piece is drawn see-through";
    }
}

// Every text of the puzzle screen fits its control: the menu with its help, the skip question,
// the result.
TEST_F(MiniGamePaper, EveryTextOfThePuzzleScreenFitsItsControl)
{
    OpenLetter(kShortLetterCode);
    ASSERT_FALSE(HasFatalFailure());
    auto look = [&](const char* where) {
        Frame([] {});
        EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "") << where;
    };
    CHotelMiniGameMenu* menu = Paper()->GetMenu().Get();
    RunFor(menu->skipChargeTime + 0.5);
    look("the puzzle");
    ClickMenuControl(HotelMiniGames::kSkipButton, 1.0);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    look("the skip question");
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes, 0.0);
    for (int i = 0; i < 30 && Paper() && !Paper()->skipped; ++i)
        Step();
    ASSERT_TRUE(Paper());
    RunFor(2.4);
    ASSERT_TRUE(MenuControl(HotelMiniGames::kResultBox)->IsVisible(false));
    look("the result");
}

} // namespace MiniGamePaperTest
