// The details puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: a new game, the level asks for the details (code 0x901), the screen
// turns in. The lids are read back closed at the start; the test picks a wrong pair first (the
// busy cursor, clicks ignored until the lids close again), then every pair computed from the
// board's values by SDL clicks; the open cells are read back and the result flow returns to the
// level. The skip path as well.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameDetails.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/MenuButton.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameDetails.h"

namespace MiniGameDetailsTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kDetailsCode = 0x901;
// The generator's repair, a use quest that opens the details (code 0x901).
constexpr int32_t kGeneratorQuest = 14204;

// The steel of a closed lid: grey (the channels close together) and not dark.
bool IsLidSteel(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) < 32 && r + g + b > 250;
}

class MiniGameDetails : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameDetails>
{
protected:
    CHotelMiniGameDetails* Details() { return Screen(); }
    const CDetailsPuzzle& Puzzle() { return Details()->GetPuzzle(); }
    CHotelMiniGameMenu* Menu() { return Details()->GetMenu().Get(); }

    // A new game; the level asks for the details, for the use quest when one is given.
    void OpenDetails(int32_t questKey = 0)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        if (questKey != 0) {
            OpenForQuest(kDetailsCode, questKey);
            return;
        }
        ASSERT_TRUE(Level()->MiniGames().Request(kDetailsCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Details()->GetCodeWord(), 0x900);
    }

    void CellCentre(int32_t column, int32_t row, int& x, int& y)
    {
        const CDetailsPuzzle::CCell& cell = Puzzle().GetCell(column, row);
        x = int(cell.centreX) + Menu()->offsetX;
        y = int(cell.centreY) + Menu()->offsetY;
    }
    // Either button selects: with `right` the right button is pressed.
    void ClickCell(int32_t column, int32_t row, bool right = false)
    {
        int x = 0, y = 0;
        CellCentre(column, row, x, y);
        if (!right) {
            Click(x, y);
            return;
        }
        MoveTo(x, y);
        Step();
        Button(x, y, true, SDL_BUTTON_RIGHT);
        Step();
        Button(x, y, false, SDL_BUTTON_RIGHT);
        Step();
    }
    // Whether each cell of the row shows its lid at the point below and right of its centre
    // (a raised lid no longer covers it).
    std::vector<bool> ReadLids(int32_t row)
    {
        std::vector<bool> lids;
        Frame([&] {
            for (int32_t column = 0; column < Puzzle().GetColumns(); ++column) {
                int x = 0, y = 0;
                CellCentre(column, row, x, y);
                lids.push_back(IsLidSteel(this->BackBufferPixel(x + 25, y + 25)));
            }
        });
        return lids;
    }
    void WaitUntilIdle()
    {
        for (int i = 0; i < 40 && Puzzle().IsBusy(); ++i)
            Step();
        ASSERT_FALSE(Puzzle().IsBusy());
    }
};

TEST_F(MiniGameDetails, AWrongPairClosesAgainAndThePairsFromTheBoardSolveIt)
{
    OpenDetails();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    ASSERT_EQ(Puzzle().GetColumns(), DemoGame::kDetailsColumns);
    ASSERT_EQ(Puzzle().GetRows(), DemoGame::kDetailsRows);
    // The pointer away from the board; every lid is closed at the start.
    MoveTo(60, 700);
    Step();
    for (int32_t row = 0; row < Puzzle().GetRows(); ++row)
        EXPECT_EQ(ReadLids(row), std::vector<bool>(size_t(Puzzle().GetColumns()), true)) << "row " << row;

    std::map<int32_t, std::vector<CDetailsPuzzle::SCellPos>> byValue;
    for (int32_t row = 0; row < Puzzle().GetRows(); ++row)
        for (int32_t column = 0; column < Puzzle().GetColumns(); ++column)
            byValue[Puzzle().GetCell(column, row).value].push_back({column, row});

    // A wrong pair: the first cells of the first two details, the second by the right button.
    const CDetailsPuzzle::SCellPos a = byValue.begin()->second.front();
    const CDetailsPuzzle::SCellPos b = std::next(byValue.begin())->second.front();
    ClickCell(a.column, a.row);
    EXPECT_EQ(Menu()->GetMiniGameDlg()->cursorKind, CDetailsPuzzle::kCursorHand);
    ClickCell(b.column, b.row, true);
    ASSERT_TRUE(Puzzle().IsBusy());
    EXPECT_EQ(Menu()->GetMiniGameDlg()->cursorKind, CDetailsPuzzle::kCursorBusy);
    // A click on a third cell while the pair shows changes nothing.
    const CDetailsPuzzle::SCellPos c = byValue.begin()->second.back();
    ClickCell(c.column, c.row);
    EXPECT_EQ(Puzzle().GetFirst(), a);
    EXPECT_EQ(Puzzle().GetSecond(), b);
    WaitUntilIdle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Puzzle().GetCell(a.column, a.row).open);
    EXPECT_FALSE(Puzzle().GetFirst().IsSet());

    for (const auto& [value, cells] : byValue) {
        ASSERT_EQ(cells.size() % 2, 0u) << value;
        for (size_t i = 0; i < cells.size(); i += 2) {
            ASSERT_FALSE(Details()->finished);
            ClickCell(cells[i].column, cells[i].row);
            ClickCell(cells[i + 1].column, cells[i + 1].row);
            WaitUntilIdle();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(Puzzle().GetCell(cells[i].column, cells[i].row).open) << value;
        }
    }
    Step();
    ASSERT_TRUE(Details());
    EXPECT_TRUE(Details()->finished);
    EXPECT_FALSE(Details()->skipped);
    // The bottom row (clear of the result box) shows what lay under the lids.
    MoveTo(60, 700);
    Step();
    EXPECT_EQ(ReadLids(Puzzle().GetRows() - 1), std::vector<bool>(size_t(Puzzle().GetColumns()), false));

    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2304_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// The skip on the story's way in: the generator's repair waits for the puzzle and completes
// when it is skipped.
TEST_F(MiniGameDetails, TheDetailsCanBeSkippedAndTheirQuestCompletes)
{
    OpenDetails(kGeneratorQuest);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Menu();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(
        menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    EXPECT_TRUE(skip->IsVisible(false)) << "always offered here";
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10.0) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Details());
    EXPECT_TRUE(Details()->skipped);
    EXPECT_FALSE(Puzzle().IsSolved());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2304_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    Click(700, 700);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kGeneratorQuest)) << m_work->LogText();
}

} // namespace MiniGameDetailsTest
