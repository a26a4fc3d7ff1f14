// The pictures puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: a new game, the level asks for the gallery (code 0xA01) and the
// screen turns in. With the story's canvas quest solved the test computes the magic square that
// keeps the tied painting from the board and swaps the paintings into it by SDL clicks; the
// paintings and the bars are read back at the start and once solved; the result shows and the
// game comes back with the puzzle counted. Before the quest the board is locked (the missing
// painting is a bare canvas, clicks do nothing, no skip) and the back button leaves it unsolved;
// once unlocked a confirmed skip ends it too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGamePictures.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGamePictures.h"

namespace MiniGamePicturesTest {

using GameScreenTest::CGameScreenFixture;
using Grid = std::vector<std::vector<int32_t>>;

constexpr int32_t kPicturesCode = 0xA01;

// The paintings' skies as the generator paints them, at the top of the picture (70 %).
struct SRgb
{
    int r, g, b;
};
SRgb SkyTop(int32_t value)
{
    static const double kSkies[10][3] = {{0.90, 0.88, 0.80}, {0.85, 0.40, 0.30}, {0.92, 0.62, 0.25},
                                         {0.88, 0.80, 0.35}, {0.45, 0.70, 0.40}, {0.30, 0.62, 0.68},
                                         {0.32, 0.45, 0.80}, {0.55, 0.38, 0.75}, {0.78, 0.40, 0.62},
                                         {0.40, 0.40, 0.48}};
    const double shade = value == 0 ? 1.0 : 0.72;
    return {int(kSkies[value][0] * shade * 255), int(kSkies[value][1] * shade * 255), int(kSkies[value][2] * shade * 255)};
}
bool Near(uint32_t p, SRgb c, int tolerance = 30)
{
    return std::abs(int((p >> 16) & 0xFF) - c.r) <= tolerance && std::abs(int((p >> 8) & 0xFF) - c.g) <= tolerance &&
           std::abs(int(p & 0xFF) - c.b) <= tolerance;
}
// A lit bar: its pale green core over the dark plate (an unlit bar's place is the plate).
bool IsBarGreen(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r + g + b > 400 && g >= r && g >= b;
}
// The rope's brown cords over the tied painting's corner.
bool IsRope(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > g && g > b && r - b > 60;
}

class MiniGamePictures : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGamePictures>
{
protected:
    CHotelMiniGamePictures* Pictures() { return Screen(); }
    const CPicturesBoard& Board() { return Pictures()->GetBoard(); }

    // A new game; the canvas quest solved or not; the level asks for the gallery.
    void OpenPictures(bool canvasQuestSolved)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
        ASSERT_TRUE(quests);
        if (canvasQuestSolved) {
            CHotelBaseQuest* quest = quests->FindQuestByKey(CHotelMiniGamePictures::kCanvasQuest).Get();
            ASSERT_TRUE(quest) << "the story holds the canvas quest";
            quest->solved = true;
        }
        ASSERT_EQ(quests->IsQuestSolved(CHotelMiniGamePictures::kCanvasQuest), canvasQuestSolved);
        ASSERT_TRUE(Level()->MiniGames().Request(kPicturesCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Pictures()->GetCodeWord(), 0xA00);
        EXPECT_TRUE(Pictures()->WantsMiniGameMusic());
    }

    void CellOnScreen(int32_t column, int32_t row, int& x, int& y)
    {
        const CPicturesBoard::CCell& cell = Board().CellAt(column, row);
        x = int(cell.centreX) + Pictures()->GetMenu()->offsetX;
        y = int(cell.centreY) + Pictures()->GetMenu()->offsetY;
    }
    void ClickCell(int32_t column, int32_t row)
    {
        int x = 0, y = 0;
        CellOnScreen(column, row, x, y);
        Click(x, y);
    }
    // The pixel near the top-left corner of a painting's canvas (no star there).
    uint32_t CanvasPixel(int32_t column, int32_t row)
    {
        int x = 0, y = 0;
        CellOnScreen(column, row, x, y);
        uint32_t pixel = 0;
        Frame([&] { pixel = this->BackBufferPixel(x - 44, y - 44); });
        return pixel;
    }
    // The middle of bar k on the screen.
    uint32_t BarPixel(int32_t bar)
    {
        const CPicturesBoard::CBar& b = Board().GetBars().at(size_t(bar));
        const int x = int(b.x) + Pictures()->GetMenu()->offsetX, y = int(b.y) + Pictures()->GetMenu()->offsetY;
        uint32_t pixel = 0;
        Frame([&] { pixel = this->BackBufferPixel(x, y); });
        return pixel;
    }
    // The sign beside the skip, as drawn: how many of its pixels show the lit arrow's yellow
    // and how many the padlock's grey.
    struct SSignPixels
    {
        size_t arrow = 0, padlock = 0;
    };
    SSignPixels SkipSignPixels()
    {
        Engine::Controls::CBaseControl* sign =
            Pictures()->GetMenu()->miniGameDlg->GetChildByID(HotelMiniGames::kSkipPicture);
        EXPECT_TRUE(sign && sign->IsVisible(false));
        SSignPixels counted;
        if (!sign)
            return counted;
        const Engine::Controls::SControlRect r = sign->GetScreenRect();
        std::vector<uint32_t> pixels;
        Frame([&] { pixels = this->BackBufferPixels(r.left, r.top, r.right, r.bottom); });
        for (uint32_t p : pixels) {
            counted.arrow += Near(p, {250, 219, 92}, 24);
            counted.padlock += Near(p, {140, 143, 153}, 12);
        }
        return counted;
    }
    Grid Values()
    {
        Grid grid(3, std::vector<int32_t>(3));
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                grid[size_t(row)][size_t(column)] = Board().CellAt(column, row).value;
        return grid;
    }
};

// The magic square of 1..9 that keeps the board's tied paintings where they are.
Grid TargetFor(const Grid& board, const CPicturesBoard& rules)
{
    Grid square = {{2, 7, 6}, {9, 5, 1}, {4, 3, 8}};
    for (int flip = 0; flip < 2; ++flip) {
        for (int turn = 0; turn < 4; ++turn) {
            bool keeps = true;
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 3; ++c)
                    if (rules.CellAt(c, r).tied && board[size_t(r)][size_t(c)] != square[size_t(r)][size_t(c)])
                        keeps = false;
            if (keeps)
                return square;
            Grid turned = square;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    turned[size_t(c)][size_t(2 - r)] = square[size_t(r)][size_t(c)];
            square = turned;
        }
        for (auto& row : square)
            std::swap(row[0], row[2]);
    }
    return {};
}

TEST_F(MiniGamePictures, SwapsComputedFromTheBoardAreClickedIntoAMagicSquare)
{
    OpenPictures(true);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    EXPECT_TRUE(Pictures()->IsSkipOffered());
    EXPECT_EQ(Pictures()->GetHelpText(), HotelUi::GetActiveLocaleManager()->FindString("MINIGAME_PICTURES_HELP_2"));
    const Grid start = Values();
    Grid expected;
    for (const auto& row : DemoGame::kPicturesStart)
        expected.emplace_back(std::begin(row), std::end(row));
    ASSERT_EQ(start, expected);
    // At the start: each painting shows its own sky; column 0 (9 + 7 + 1) has no bar, row 1 has.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column) {
            const uint32_t pixel = CanvasPixel(column, row);
            if (Board().CellAt(column, row).tied) {
                EXPECT_TRUE(IsRope(pixel)) << "the rope over the tied painting: " << std::hex << pixel;
            } else {
                EXPECT_TRUE(Near(pixel, SkyTop(start[size_t(row)][size_t(column)])))
                    << column << "," << row << ": " << std::hex << pixel;
            }
        }
    RunFor(1.0);
    EXPECT_FALSE(IsBarGreen(BarPixel(0))) << std::hex << BarPixel(0);
    EXPECT_TRUE(IsBarGreen(BarPixel(4))) << std::hex << BarPixel(4);

    const Grid target = TargetFor(start, Board());
    ASSERT_FALSE(target.empty());
    Grid current = start;
    for (int32_t index = 0; index < 9; ++index) {
        const int32_t r = index / 3, c = index % 3;
        const int32_t want = target[size_t(r)][size_t(c)];
        if (current[size_t(r)][size_t(c)] == want)
            continue;
        int32_t from = index + 1;
        while (from < 9 && current[size_t(from / 3)][size_t(from % 3)] != want)
            ++from;
        ASSERT_LT(from, 9);
        ClickCell(c, r);
        EXPECT_EQ(Board().GetFirst().column, c);
        EXPECT_EQ(Pictures()->GetMenu()->GetMiniGameDlg()->cursorKind, CPicturesBoard::kCursorHand);
        ClickCell(from % 3, from / 3);
        ASSERT_TRUE(Board().IsSwapRunning()) << index;
        for (int i = 0; i < 20 && Board().IsSwapRunning(); ++i)
            Step();
        std::swap(current[size_t(r)][size_t(c)], current[size_t(from / 3)][size_t(from % 3)]);
        ASSERT_EQ(Values(), current);
    }
    ASSERT_EQ(current, target);
    Step();
    ASSERT_TRUE(Pictures());
    EXPECT_TRUE(Pictures()->finished) << "the update after the last swap finds the square";
    EXPECT_FALSE(Pictures()->skipped);
    // Solved: the paintings show the square and every bar is lit.
    Step();
    Step();
    Step();
    Step();
    Step();
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            if (!Board().CellAt(column, row).tied) {
                EXPECT_TRUE(Near(CanvasPixel(column, row), SkyTop(target[size_t(row)][size_t(column)])))
                    << column << "," << row;
            }
    for (int32_t bar = 0; bar < 8; ++bar)
        EXPECT_TRUE(IsBarGreen(BarPixel(bar))) << bar << ": " << std::hex << BarPixel(bar);

    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2560_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// Before the canvas quest: the missing painting is a bare canvas, nothing can be picked, no bar
// shows (row 1 adds up all the same), the skip is not offered and the help says so; the back
// button leaves the gallery unsolved.
TEST_F(MiniGamePictures, BeforeTheCanvasQuestTheBoardIsLockedAndLeftByTheBackButton)
{
    OpenPictures(false);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    EXPECT_FALSE(Pictures()->IsSkipOffered());
    EXPECT_EQ(Pictures()->GetHelpText(), HotelUi::GetActiveLocaleManager()->FindString("MINIGAME_PICTURES_HELP_1"));
    CHotelMiniGameMenu* menu = Pictures()->GetMenu().Get();
    EXPECT_FALSE(menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton)->IsVisible(false));
    // Beside the missing skip its sign shows the padlock: the skip comes later in the story
    // (it showed the lit arrow, pointing at nothing).
    const SSignPixels sign = SkipSignPixels();
    EXPECT_EQ(sign.arrow, 0u);
    EXPECT_GT(sign.padlock, 40u);
    EXPECT_EQ(Board().CellAt(0, 0).value, 0);
    EXPECT_TRUE(Near(CanvasPixel(0, 0), SkyTop(0))) << std::hex << CanvasPixel(0, 0);
    ClickCell(2, 0);
    ClickCell(0, 2);
    EXPECT_FALSE(Board().GetFirst().IsSet());
    EXPECT_FALSE(Board().IsSwapRunning());
    EXPECT_EQ(Pictures()->GetMenu()->GetMiniGameDlg()->cursorKind, CPicturesBoard::kCursorArrow);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(Board().GetBars().at(4).alpha, 1.0f) << "row 1 adds up to 15";
    EXPECT_FALSE(IsBarGreen(BarPixel(4))) << "but no bar is drawn on a locked board";
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kBackButton);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore);
}

TEST_F(MiniGamePictures, TheUnlockedGalleryCanBeSkipped)
{
    OpenPictures(true);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Pictures()->GetMenu().Get();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    EXPECT_TRUE(skip->IsVisible(false));
    // The sign beside the offered skip is the lit arrow.
    const SSignPixels sign = SkipSignPixels();
    EXPECT_GT(sign.arrow, 40u);
    EXPECT_EQ(sign.padlock, 0u);
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Pictures());
    EXPECT_TRUE(Pictures()->skipped);
    EXPECT_TRUE(Pictures()->finished);
    EXPECT_FALSE(Board().IsSolved());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2560_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
}

} // namespace MiniGamePicturesTest
