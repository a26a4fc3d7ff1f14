// The matches puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend. Unlocked (the story's quest solved), the level asks for code 0x701,
// the test computes a solving order of swaps from the board and plays it by SDL clicks: the bad
// lines' bars are read back red at the start and gone once solved, the result shows and the game
// comes back with the puzzle counted. Locked, the board shows its hole, takes no clicks, offers
// no skip, and the back button leaves it unsolved.
#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameMatches.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameMatches.h"

namespace MiniGameMatchesTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kMatchesCode = 0x701;

bool IsRedBar(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > 140 && r > g + 70 && r > b + 70;
}

class MiniGameMatches : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameMatches>
{
protected:
    CHotelMiniGameMatches* Matches() { return Screen(); }
    const CMatchesBoard& Board() { return Matches()->GetBoard(); }

    // A new game; with `unlocked` the quest that brings the last tile counts as solved; the
    // level asks for the puzzle and the screen turns in.
    void Open(bool unlocked)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
        ASSERT_TRUE(quests);
        if (unlocked) {
            CHotelBaseQuest* quest = quests->FindQuestByKey(CHotelMiniGameMatches::kUnlockQuest).Get();
            ASSERT_TRUE(quest);
            quest->solved = true;
        }
        ASSERT_TRUE(Level()->MiniGames().Request(kMatchesCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Matches()->GetCodeWord(), 0x700);
        EXPECT_EQ(Board().IsUnlocked(), unlocked);
    }

    void CellOnScreen(int32_t row, int32_t column, int& x, int& y)
    {
        const CMatchesBoard::CCell& cell = Board().CellAt(row, column);
        x = int(cell.centreX) + Matches()->GetMenu()->offsetX;
        y = int(cell.centreY) + Matches()->GetMenu()->offsetY;
    }
    void ClickCell(int32_t row, int32_t column)
    {
        int x = 0, y = 0;
        CellOnScreen(row, column, x, y);
        Click(x, y);
    }
    // Red samples of row r's bar where no other bar lies: its top edge, in the gap above the
    // row's second tile (the columns' bars run along the tiles' sides).
    int RedAtRowBar(int32_t row)
    {
        int x = 0, y = 0;
        CellOnScreen(row, 1, x, y);
        int red = 0;
        Frame([&] {
            for (int dx = -20; dx <= 20; dx += 2)
                for (int dy = -52; dy <= -47; ++dy)
                    if (IsRedBar(this->BackBufferPixel(x + dx, y + dy)))
                        ++red;
        });
        return red;
    }
};

// Swaps that turn the board into the square value(r, c) = (r + c) mod n, found from the board's
// values: each cell in turn takes the first later cell that holds what it should.
std::vector<std::pair<int32_t, int32_t>> SolvingSwaps(std::vector<int32_t> values, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> swaps;
    for (int32_t i = 0; i < n * n; ++i) {
        const int32_t want = (i / n + i % n) % n;
        if (values[size_t(i)] == want)
            continue;
        for (int32_t j = i + 1; j < n * n; ++j)
            if (values[size_t(j)] == want) {
                std::swap(values[size_t(i)], values[size_t(j)]);
                swaps.emplace_back(i, j);
                break;
            }
    }
    return swaps;
}

TEST_F(MiniGameMatches, TheUnlockedBoardIsSolvedBySwapsClickedOnTheTiles)
{
    Open(true);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t n = Board().GetRows();
    ASSERT_EQ(n, DemoGame::kMatchesSize);
    ASSERT_EQ(Board().GetColumns(), n);
    ASSERT_EQ(Board().GetHighlights().size(), size_t(2 * n));
    EXPECT_TRUE(Matches()->IsSkipOffered());
    EXPECT_TRUE(Matches()->GetMenu()->GetSkipButton()->IsVisible(false));
    // The help tells the board's rule and how to swap (it once asked for a sum of matches).
    const std::string help = Matches()->GetHelpText().c_str();
    EXPECT_NE(help.find("Swap two tiles"), std::string::npos) << help;
    EXPECT_NE(help.find("no row or column shows a picture twice"), std::string::npos) << help;
    RunFor(0.5);
    EXPECT_FALSE(Board().IsSolved());
    std::vector<int32_t> values;
    for (const CMatchesBoard::CCell& cell : Board().GetCells())
        values.push_back(cell.value);
    // Every bad row's bar is drawn red beside the tray; a good row's is not.
    int32_t badRow = -1;
    for (int32_t row = 0; row < n && badRow < 0; ++row)
        if (Board().IsLineBad(row))
            badRow = row;
    ASSERT_GE(badRow, 0);
    EXPECT_GT(RedAtRowBar(badRow), 10) << "the bar of a row with a repeated picture";
    for (int32_t row = 0; row < n; ++row) {
        if (!Board().IsLineBad(row)) {
            EXPECT_EQ(RedAtRowBar(row), 0) << "row " << row << " repeats nothing";
        }
    }

    // The cursor is a hand over a tile.
    int x = 0, y = 0;
    CellOnScreen(0, 0, x, y);
    MoveTo(x, y);
    Step();
    EXPECT_EQ(Matches()->GetMenu()->GetMiniGameDlg()->cursorKind, CMatchesBoard::kCursorHand);

    const std::vector<std::pair<int32_t, int32_t>> swaps = SolvingSwaps(values, n);
    ASSERT_FALSE(swaps.empty());
    for (const auto& [a, b] : swaps) {
        if (Matches()->finished)
            break;
        ClickCell(a / n, a % n);
        EXPECT_TRUE(Board().GetFirst() == (CMatchesBoard::SPosition{a % n, a / n}));
        ClickCell(b / n, b % n);
        ASSERT_TRUE(Board().IsSwapRunning());
        // A click during the swap changes nothing.
        ClickCell(0, 0);
        EXPECT_TRUE(Board().GetSecond() == (CMatchesBoard::SPosition{b % n, b / n}));
        RunFor(1.0);
        ASSERT_FALSE(Board().IsSwapRunning());
        EXPECT_EQ(Board().CellAt(a / n, a % n).value, values[size_t(b)]);
        std::swap(values[size_t(a)], values[size_t(b)]);
    }
    Step();
    ASSERT_TRUE(Matches());
    EXPECT_TRUE(Board().IsSolved());
    EXPECT_TRUE(Matches()->finished);
    EXPECT_FALSE(Matches()->skipped);
    RunFor(0.3);
    EXPECT_EQ(RedAtRowBar(badRow), 0) << "no bar is drawn once every line is good";

    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1792_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// Before the story brings the last tile: a hole at row 1, column 0, no hover, no selection, no
// bars and no skip; the help says what is missing. The back button leaves, unsolved.
// The puzzles' help balloon hangs over the screen's top left corner: what it covers of the
// cabinet is wood and glass, none of the plates on its top shelf (it hid the first two). The
// cabinet is drawn with the puzzle's dialog hidden and the plates' china white looked for under
// the balloon's place.
TEST_F(MiniGameMatches, TheHelpBalloonCoversNoPlateOfTheCabinet)
{
    Open(true);
    ASSERT_FALSE(HasFatalFailure());
    CHotelMiniGameDlg* dialog = Matches()->GetMenu()->GetMiniGameDlg();
    ASSERT_TRUE(dialog);
    const Engine::Controls::SControlRect balloon =
        dialog->GetChildByID(HotelMiniGames::kHelpBalloon)->GetScreenRect();
    ASSERT_GT(balloon.right - balloon.left, 100);
    int china = -1, wood = -1, area = 0;
    dialog->SetVisible(false);
    Frame([&] {
        const std::vector<uint32_t> pixels = BackBufferPixels(balloon.left, balloon.top, balloon.right, balloon.bottom);
        area = int(pixels.size());
        china = wood = 0;
        for (uint32_t p : pixels) {
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            china += b >= 0xE0 && g >= 0xE8 && r >= 0xE8;
            wood += r > b + 30 && r < 0xC0;
        }
    });
    dialog->SetVisible(true);
    EXPECT_LT(china, 20) << "plates under the help balloon";
    // The room's brown wall and the cabinet's wood are what lies there.
    EXPECT_GT(wood, area / 2) << "of " << area;
}

TEST_F(MiniGameMatches, TheLockedBoardShowsItsHoleTakesNoClicksAndIsLeftUnsolved)
{
    Open(false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Matches()->IsSkipOffered());
    EXPECT_EQ(Board().CellAt(CMatchesBoard::kHoleRow, CMatchesBoard::kHoleColumn).value, -1);
    EXPECT_FALSE(Board().CellAt(CMatchesBoard::kHoleRow, CMatchesBoard::kHoleColumn).sprite);
    EXPECT_FALSE(Matches()->GetMenu()->GetSkipButton()->IsVisible(false));
    EXPECT_EQ(Matches()->GetHelpText(), HotelUi::GetActiveLocaleManager()->FindString("MINIGAME_MATCHES_HELP_1"));
    EXPECT_NE(std::string(Matches()->GetHelpText().c_str()).find("missing"), std::string::npos)
        << "the locked board's help says what is missing";
    ClickCell(0, 0);
    ClickCell(0, 1);
    RunFor(1.2);
    EXPECT_FALSE(Board().GetFirst().IsSet());
    EXPECT_FALSE(Board().IsSwapRunning());
    EXPECT_EQ(Matches()->GetMenu()->GetMiniGameDlg()->cursorKind, CMatchesBoard::kCursorArrow);
    EXPECT_FALSE(Board().IsSolved()) << "every line through the hole is bad";
    EXPECT_EQ(RedAtRowBar(CMatchesBoard::kHoleRow), 0) << "a locked board draws no bars";
    // The hole shows the felt: no ivory tile at its centre.
    int x = 0, y = 0;
    CellOnScreen(0, 0, x, y);
    const int holeY = y + int(DemoGame::kMatchesStep);
    uint32_t hole = 0, tile = 0;
    Frame([&] {
        hole = this->BackBufferPixel(x - 30, holeY - 30);
        tile = this->BackBufferPixel(x - 30, y - 30);
    });
    auto brightness = [](uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    EXPECT_GT(brightness(tile), brightness(hole) + 200) << "an ivory tile against the felt of the hole";

    ClickControl(Matches()->GetMenu()->miniGameDlg.Get(), HotelMiniGames::kBackButton);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_FALSE(Logged("SURVEY: MINIGAME_1792_VARIANT_1 = "));
}

} // namespace MiniGameMatchesTest
