// The matches puzzle's rules on scene files loaded on the Direct3D 8 null device: the demo
// hotel's generated tray and small boards written with the generator's builder (the same
// sprite file); the lines the bars test, the hit test's borders, the swap, and the scenes
// refused at build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/minigames/MiniGameMatchesBoard.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameMatches.h"
#include "tools/demogame/PlaceBuilder.h"

namespace {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;

// Builds matches boards from place files, either the generated tray or small grids written by the
// test itself, and checks how cells, lines, bars, clicks and swaps behave. A test writes a scene
// with Save if it needs its own, then Load opens it and builds the fixture's one board, with the
// unlocked flag deciding whether the hole's tile is read. Time is fed in by hand through Advance
// and RunSwap, so the swap's one second passes without waiting.
constexpr const char* kSpr = "spr/minigame-matches.spr";

class MatchesBoard : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameMatchesFiles); }
    void TearDown() override
    {
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }
    // A board of the given rows of values ("sign<v>" tiles 96 px apart) with `bars` bars.
    void Save(const char* name, const std::vector<std::vector<int>>& rows, int bars,
              const std::function<void(DemoGame::CPlaceBuilder&)>& more = nullptr)
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        PlaceSDK::CPlaceLayer* field = place.Layer("Field");
        // A tile's cell comes from its "row_column" name, while its rectangle gives the place on
        // screen. Tiles start every 100 px and are 96 px wide and high, which leaves a 4 px gap:
        // column 0 ends at 196 and column 1 starts at 200.
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                place.Sprite(field, std::to_string(r) + "_" + std::to_string(c), kSpr,
                             ("sign" + std::to_string(rows[r][c])).c_str(), 0, 100.0f + 100.0f * float(c),
                             100.0f + 100.0f * float(r), 96.0f, 96.0f);
        // All the bars go into this layer, even those that stand for columns and diagonals;
        // HighlightVert stays empty.
        PlaceSDK::CPlaceLayer* horz = place.Layer("HighlightHorz");
        place.Layer("HighlightVert");
        for (int b = 0; b < bars; ++b)
            place.Sprite(horz, "bar" + std::to_string(b), kSpr, "matches-bar", 0, 0.0f, 0.0f, 10.0f, 10.0f);
        // Runs after the regular tiles and bars are placed, so a test can add one odd sprite to an
        // otherwise good scene.
        if (more)
            more(place);
        m_folder.SaveBytes(name, place.Bytes());
    }
    // Returns a reference to the fixture's single board, so a second Load in the same test also
    // replaces what an earlier reference shows. Build may throw; the board is reset first so that
    // nothing from the previous scene is carried over.
    CMatchesBoard& Load(const char* name, bool unlocked)
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        EXPECT_TRUE(m_file);
        m_board = CMatchesBoard();
        m_board.Build(*m_file, unlocked);
        return m_board;
    }

    ref_ptr<CPlaceFile> m_file;
    CMatchesBoard m_board;
};

TEST_F(MatchesBoard, TheGeneratedTrayIsReadRowsFirstWithItsHoleWhileLocked)
{
    CMatchesBoard& board = Load("place/MiniGameMatches.place", true);
    ASSERT_EQ(board.GetRows(), DemoGame::kMatchesSize);
    ASSERT_EQ(board.GetColumns(), DemoGame::kMatchesSize);
    const std::vector<int> values = DemoGame::MatchesStartValues();
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(board.GetCells()[size_t(i)].value, values[size_t(i)]) << i;
    const CMatchesBoard::CCell& cell = board.CellAt(2, 3);
    // The column moves the centre along x and the row along y; half a tile leads from the corner
    // to the centre.
    EXPECT_FLOAT_EQ(cell.centreX, DemoGame::kMatchesLeft + 3 * DemoGame::kMatchesStep + DemoGame::kMatchesTile / 2);
    EXPECT_FLOAT_EQ(cell.centreY, DemoGame::kMatchesTop + 2 * DemoGame::kMatchesStep + DemoGame::kMatchesTile / 2);
    // Four rows and four columns make 8 bars. Index 4 is the first column's, turned by a quarter
    // circle.
    ASSERT_EQ(board.GetHighlights().size(), 8u);
    EXPECT_FLOAT_EQ(board.GetHighlights()[4].angle, float(3.14159265358979 / 2));
    CMatchesBoard& locked = Load("place/MiniGameMatches.place", false);
    EXPECT_EQ(locked.CellAt(1, 0).value, -1);
    EXPECT_FALSE(locked.CellAt(1, 0).sprite);
    EXPECT_TRUE(locked.IsLineBad(1)) << "the hole's row";
    EXPECT_TRUE(locked.IsLineBad(4)) << "the hole's column";
}

// Bars beyond rows and columns add the anti-diagonal, then the main diagonal; a -1 is bad.
TEST_F(MatchesBoard, TheBarsTestRowsColumnsThenTheDiagonals)
{
    // Each cell holds (row + column) mod 3, so no row or column repeats a value. The 8 bars are 3
    // rows, 3 columns and both diagonals; the main diagonal reads 0, 2, 1 and is good.
    Save("place/square.place", {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}, 8);
    CMatchesBoard& board = Load("place/square.place", true);
    EXPECT_EQ(board.LineCells(1), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(board.LineCells(4), (std::vector<int32_t>{1, 4, 7}));
    EXPECT_EQ(board.LineCells(6), (std::vector<int32_t>{2, 4, 6}));
    EXPECT_EQ(board.LineCells(7), (std::vector<int32_t>{0, 4, 8}));
    for (int32_t bar = 0; bar < 6; ++bar)
        EXPECT_FALSE(board.IsLineBad(bar)) << bar;
    EXPECT_TRUE(board.IsLineBad(6)) << "the anti-diagonal holds 2, 2, 2";
    EXPECT_FALSE(board.IsLineBad(7));
    board.Advance(0.1, SMatchesPointer{});
    // One bad line out of eight is enough to keep the board unsolved.
    EXPECT_FALSE(board.IsSolved());
    EXPECT_FLOAT_EQ(board.GetHighlights()[6].alpha, 0.4f);
    EXPECT_FLOAT_EQ(board.GetHighlights()[0].alpha, 0.0f);
}

TEST_F(MatchesBoard, TilesAreHitToTheirBordersAndASwapExchangesValuesAfterOneSecond)
{
    // Both rows repeat a value and both columns are good. Four bars leave the diagonals out; with
    // them no 2 by 2 board of two values could be solved.
    Save("place/pair.place", {{0, 0}, {1, 1}}, 4);
    CMatchesBoard& board = Load("place/pair.place", true);
    // Tile (0, 1) spans 200 .. 296 by 100 .. 196.
    const CMatchesBoard::CCell& cell = board.CellAt(0, 1);
    EXPECT_TRUE(CMatchesBoard::HitTest(cell, 200.0f, 100.0f));
    EXPECT_TRUE(CMatchesBoard::HitTest(cell, 296.0f, 196.0f));
    EXPECT_FALSE(CMatchesBoard::HitTest(cell, 199.9f, 150.0f));
    EXPECT_FALSE(CMatchesBoard::HitTest(cell, 250.0f, 196.1f));
    SMatchesPointer pointer{150.0f, 150.0f, true, false};
    double time = 0.0;
    EXPECT_EQ(board.Advance(0.1, pointer), CMatchesBoard::kCursorHand);
    // The first click only selects tile (0, 0); the clock stays at 0 until the swap has started.
    EXPECT_TRUE(board.HandleClick(time, pointer));
    // An empty spot between the tiles selects nothing; the second tile starts the swap.
    pointer.x = 198.0f;
    board.Advance(0.1, pointer);
    EXPECT_FALSE(board.HandleClick(time, pointer));
    pointer.x = 150.0f;
    pointer.y = 250.0f;
    board.Advance(0.1, pointer);
    EXPECT_TRUE(board.HandleClick(time, pointer));
    ASSERT_TRUE(board.IsSwapRunning());
    // Nine steps bring the clock to about 0.9 s, still inside the swap. The next step of 0.2 goes
    // to 1.1, clearly past the end instead of landing on a rounded 1.0.
    for (int i = 0; i < 9; ++i) {
        time += 0.1;
        EXPECT_TRUE(board.RunSwap(time, 0.1)) << i;
    }
    EXPECT_EQ(board.CellAt(0, 0).value, 0) << "nothing changes before the second is over";
    time += 0.2;
    EXPECT_FALSE(board.RunSwap(time, 0.2));
    EXPECT_EQ(board.CellAt(0, 0).value, 1);
    EXPECT_EQ(board.CellAt(1, 0).value, 0);
    EXPECT_FALSE(board.GetFirst().IsSet());
    board.Advance(0.1, pointer);
    EXPECT_TRUE(board.IsSolved());
}

// Each case looks for its own message, so a scene refused for some other reason fails the test.
TEST_F(MatchesBoard, BrokenScenesAreRefusedAtBuild)
{
    Save("place/few-bars.place", {{0, 1}, {1, 0}}, 3);
    EXPECT_NE(MessageOf([&] { Load("place/few-bars.place", true); }).find("3 highlight bars for a board of 2 rows"),
              std::string::npos);
    Save("place/no-bars.place", {{0}}, 0);
    EXPECT_NE(MessageOf([&] { Load("place/no-bars.place", true); }).find("0 highlight bars"), std::string::npos);
    // Two bars are enough for one row and one column, so the bar count cannot be what refuses this
    // scene.
    Save("place/bad-name.place", {{0}}, 2, [](DemoGame::CPlaceBuilder& place) {
        place.Sprite(place.Layer("Field"), "corner", kSpr, "sign0", 0, 0.0f, 0.0f, 96.0f, 96.0f);
    });
    EXPECT_NE(MessageOf([&] { Load("place/bad-name.place", true); }).find("Arrow sprite name is wrong"), std::string::npos);
    Save("place/negative.place", {{0}}, 2, [](DemoGame::CPlaceBuilder& place) {
        place.Sprite(place.Layer("Field"), "-1_0", kSpr, "sign0", 0, 0.0f, 0.0f, 96.0f, 96.0f);
    });
    EXPECT_NE(MessageOf([&] { Load("place/negative.place", true); }).find("negative row or column"), std::string::npos);
    // The added tile makes the board one row by two columns, hence three bars.
    Save("place/bad-sign.place", {{0}}, 3, [](DemoGame::CPlaceBuilder& place) {
        place.Sprite(place.Layer("Field"), "0_1", kSpr, "matches-bar", 0, 0.0f, 0.0f, 96.0f, 96.0f);
    });
    EXPECT_NE(MessageOf([&] { Load("place/bad-sign.place", true); }).find("Invalid sign sprite name"), std::string::npos);
    // The hole's sprite name is not read while locked.
    Save("place/odd-hole.place", {{0, 1}}, 4, [](DemoGame::CPlaceBuilder& place) {
        place.Sprite(place.Layer("Field"), "1_0", kSpr, "matches-bar", 0, 0.0f, 0.0f, 96.0f, 96.0f);
    });
    EXPECT_EQ(MessageOf([&] { Load("place/odd-hole.place", false); }), "<no exception>");
}

} // namespace
