// The cupboards puzzle in the real game on the demo data set, in an SDL window on the
// Direct3D 8 driver's OpenGL backend: a new game, the level asks for the cupboards (code
// 0x401), the screen turns in. Before the shelves' paper (quest 8203) is read the board only
// sounds, offers no skip and hides the paper's note; once it is read, the test computes the
// moves from the board, makes them by SDL clicks on the cups and the places, and reads the
// cups' colours back from the window at the start and once solved. The skip path and the
// back button as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameCupboards.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/CupboardsSolver.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameCupboards.h"

namespace MiniGameCupboardsTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kCupboardsCode = 0x401;
constexpr int32_t kPaperQuest = 8203;
// The shelves' use quest that opens the cupboards (code 0x401).
constexpr int32_t kShelvesQuest = 7213;

// The pixel is the cup's body colour (within the antialiasing and blending of the copy).
bool IsCupColour(uint32_t pixel, int32_t cup)
{
    const unsigned c = DemoGame::kCupboardsCupColours[cup];
    for (int shift : {16, 8, 0})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((c >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

class MiniGameCupboards : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameCupboards>
{
protected:
    CHotelMiniGameCupboards* Cupboards() { return Screen(); }
    const CCupboardsPuzzle& Puzzle() { return Cupboards()->GetPuzzle(); }
    CHotelMiniGameMenu* Menu() { return Cupboards()->GetMenu().Get(); }

    // A new game (with the shelves' paper read when asked); the level asks for the cupboards,
    // for the shelves' use quest when one is given.
    void OpenCupboards(bool paperRead, int32_t questKey = 0)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        if (paperRead) {
            auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
            ASSERT_TRUE(quests);
            Engine::ref_ptr<CHotelBaseQuest> quest = quests->FindQuestByKey(kPaperQuest).Lock();
            ASSERT_TRUE(quest);
            quest->solved = true;
        }
        if (questKey != 0) {
            OpenForQuest(kCupboardsCode, questKey);
            return;
        }
        ASSERT_TRUE(Level()->MiniGames().Request(kCupboardsCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Cupboards()->GetCodeWord(), 0x400);
    }

    // A point on the cup's body (or, for an empty place, where a cup would stand) in the window.
    void PlacePoint(int32_t p, int& x, int& y)
    {
        const CCupboardsPuzzle::CPlace& place = Puzzle().GetPlace(p);
        x = int(place.x + DemoGame::kCupboardsCup * 0.45f) + Menu()->offsetX;
        y = int(place.y + DemoGame::kCupboardsCup * 0.68f) + Menu()->offsetY;
    }
    void ClickPlace(int32_t p)
    {
        int x = 0, y = 0;
        PlacePoint(p, x, y);
        Click(x, y);
    }
    // The cup read back at each place (-1: no cup colour there).
    std::vector<int32_t> ReadBoard()
    {
        std::vector<int32_t> board(9, -1);
        Frame([&] {
            for (int32_t p = 0; p < 9; ++p) {
                int x = 0, y = 0;
                PlacePoint(p, x, y);
                const uint32_t pixel = this->BackBufferPixel(x, y);
                m_lastPixels.push_back(pixel);
                for (int32_t cup = 0; cup < 6; ++cup)
                    if (IsCupColour(pixel, cup))
                        board[size_t(p)] = cup;
            }
        });
        return board;
    }
    std::vector<uint32_t> m_lastPixels;
    // The squares of the middle row's three places (where a selected cup's sign shows) read
    // back, with the result's box hidden for the frame (its lines print across that row).
    std::vector<uint32_t> ReadMiddleRow()
    {
        Engine::Controls::CBaseControl* result = Menu()->miniGameDlg->FindChildByID(HotelMiniGames::kResultBox);
        const bool resultShown = result && result->IsVisible(false);
        if (result)
            result->SetVisible(false);
        std::vector<uint32_t> pixels;
        Frame([&] {
            for (int32_t p = 3; p < 6; ++p) {
                const CCupboardsPuzzle::CPlace& place = Puzzle().GetPlace(p);
                const int left = int(place.x) + Menu()->offsetX, top = int(place.y) + Menu()->offsetY;
                const int size = int(DemoGame::kCupboardsCup);
                const std::vector<uint32_t> square = this->BackBufferPixels(left, top, left + size, top + size);
                pixels.insert(pixels.end(), square.begin(), square.end());
            }
        });
        if (result)
            result->SetVisible(resultShown);
        return pixels;
    }
    std::string HelpText() { return Menu()->GetHelpText()->GetText().c_str(); }
    std::string Locale(const char* key) { return HotelUi::GetActiveLocaleManager()->FindString(key).c_str(); }
    Engine::Controls::CBaseControl* PaperNote() { return Menu()->GetExtraDlg()->FindChildByID(8203); }
};

// Before the paper is read: clicks only sound, nothing is selected, no skip, no note, the
// first help text; the back button leaves the puzzle unsolved.
TEST_F(MiniGameCupboards, TheLockedBoardOnlySoundsAndTheBackButtonLeaves)
{
    OpenCupboards(false);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    EXPECT_FALSE(Cupboards()->IsSkipOffered());
    EXPECT_FALSE(Menu()->GetSkipButton()->IsVisible(false));
    ASSERT_TRUE(PaperNote());
    EXPECT_FALSE(PaperNote()->IsVisible(false));
    EXPECT_EQ(HelpText(), Locale("MINIGAME_CUPBOARDS_HELP_1"));
    // Nothing moves yet: the help says what is missing rather than how to play.
    EXPECT_NE(HelpText().find("find the note"), std::string::npos) << HelpText();
    EXPECT_EQ(ReadBoard(), (std::vector<int32_t>{0, 1, 2, -1, -1, -1, 3, 4, 5})) << "the start read back";
    ClickPlace(1);
    Step();
    EXPECT_EQ(Puzzle().GetSelected(), -1);
    EXPECT_EQ(Puzzle().GetHoveredCup(), -1);
    EXPECT_EQ(Menu()->GetMiniGameDlg()->cursorKind, CCupboardsPuzzle::kCursorArrow);
    ClickControl(Menu()->miniGameDlg.Get(), HotelMiniGames::kBackButton, 0.1);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore);
}

// Once the paper is read: the note and the skip show, the second help text; the moves
// computed from the board, clicked cup by place, solve it; the result shows, the screen leaves
// and the level counts the solve.
TEST_F(MiniGameCupboards, TheUnlockedBoardIsSolvedByClicksComputedFromTheBoard)
{
    OpenCupboards(true);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    EXPECT_TRUE(Cupboards()->IsSkipOffered());
    EXPECT_TRUE(Menu()->GetSkipButton()->IsVisible(false));
    ASSERT_TRUE(PaperNote());
    EXPECT_TRUE(PaperNote()->IsVisible(false));
    EXPECT_EQ(HelpText(), Locale("MINIGAME_CUPBOARDS_HELP_2"));
    // The help says how a cup moves and what order counts (it once spoke of opening cupboards).
    EXPECT_NE(HelpText().find("click a cup, then a place"), std::string::npos) << HelpText();
    EXPECT_NE(HelpText().find("order on the note"), std::string::npos) << HelpText();
    EXPECT_EQ(ReadBoard(), (std::vector<int32_t>{0, 1, 2, -1, -1, -1, 3, 4, 5})) << "the start read back";
    // The empty middle row before any cup is chosen: no sign on it.
    MoveTo(150, 400);
    Step();
    const std::vector<uint32_t> bareMiddle = ReadMiddleRow();

    // Over a cup the hand.
    int x = 0, y = 0;
    PlacePoint(7, x, y);
    MoveTo(x, y);
    Step();
    EXPECT_EQ(Menu()->GetMiniGameDlg()->cursorKind, CCupboardsPuzzle::kCursorHand);

    const std::vector<CupboardsTest::Move> moves = CupboardsTest::Solve(CupboardsTest::LayoutOf(Puzzle()));
    ASSERT_FALSE(moves.empty());
    for (const CupboardsTest::Move& move : moves) {
        ASSERT_FALSE(Cupboards()->finished);
        ClickPlace(move.first);
        ASSERT_EQ(Puzzle().GetSelected(), move.first);
        ClickPlace(move.second);
        ASSERT_TRUE(Puzzle().IsMoving()) << move.first << " -> " << move.second;
        for (int i = 0; i < 60 && Puzzle().IsMoving(); ++i)
            Step();
        ASSERT_FALSE(Puzzle().IsMoving());
        ASSERT_EQ(Puzzle().GetPlace(move.second).empty, false);
    }
    Step();
    ASSERT_TRUE(Cupboards());
    EXPECT_TRUE(Cupboards()->finished);
    EXPECT_FALSE(Cupboards()->skipped);
    // The result prints across the board, and the paper's note lies over the puzzle's dialog:
    // a note reaching into the result's box hides the end of its lines.
    Engine::Controls::CBaseControl* result = Menu()->miniGameDlg->FindChildByID(HotelMiniGames::kResultBox);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsVisible(false));
    const Engine::Controls::SControlRect box = result->GetScreenRect();
    const Engine::Controls::SControlRect note = PaperNote()->GetScreenRect();
    EXPECT_TRUE(box.right <= note.left || note.right <= box.left || box.bottom <= note.top || note.bottom <= box.top)
        << "the result's box " << box.left << "," << box.top << " - " << box.right << "," << box.bottom
        << " lies under the note " << note.left << "," << note.top << " - " << note.right << "," << note.bottom;
    // The pointer (drawn by the game) away from the places first.
    MoveTo(150, 400);
    Step();
    m_lastPixels.clear();
    EXPECT_EQ(ReadBoard(), (std::vector<int32_t>{1, 0, 3, -1, -1, -1, 2, 5, 4})) << "the solved board read back "
                                                                                   << ::testing::PrintToString(m_lastPixels);
    // The last moved cup stays chosen, but the solved board takes no more moves: the free
    // places show no sign of it, as bare as before the first choice.
    ASSERT_GE(Puzzle().GetSelected(), 0);
    const std::vector<uint32_t> solvedMiddle = ReadMiddleRow();
    ASSERT_EQ(solvedMiddle.size(), bareMiddle.size());
    size_t changed = 0;
    for (size_t k = 0; k < bareMiddle.size(); ++k)
        changed += bareMiddle[k] != solvedMiddle[k];
    EXPECT_LT(changed, bareMiddle.size() / 100) << "pixels of the middle row's places that show a sign";

    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1024_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// The skip, offered once the paper is read, on the story's way in (the shelves' use quest waits
// for the puzzle): charged, confirmed, the skipped texts, a click leaves, the level counts the
// skip and the quest completes.
TEST_F(MiniGameCupboards, TheUnlockedBoardCanBeSkippedAndItsQuestCompletes)
{
    OpenCupboards(true, kShelvesQuest);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Menu();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(
        menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10.0) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Cupboards());
    EXPECT_TRUE(Cupboards()->skipped);
    EXPECT_TRUE(Cupboards()->finished);
    EXPECT_FALSE(Puzzle().IsSolved());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1024_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    Click(700, 700);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kShelvesQuest)) << m_work->LogText();
}

} // namespace MiniGameCupboardsTest
