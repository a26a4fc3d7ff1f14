// The pictures puzzle's rules on scene files loaded on the Direct3D 8 null device: the demo
// hotel's generated gallery and small boards written with the generator's builder (the same
// sprite file). Steps are 1/8 s long, which the swap's second divides exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/minigames/MiniGamePicturesBoard.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGamePictures.h"
#include "tools/demogame/PlaceBuilder.h"

namespace MiniGamePicturesBoardTest {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;

// Checks the pictures puzzle's board without the game around it: a place file is loaded, a
// CPicturesBoard is built from it, and the tests drive it with a simulated pointer and clock. The
// fixture loads either the generated gallery or a small grid that it first writes to the test
// folder. Step() then hands the shared pointer and time to the board's update, swap and click
// calls, and the tests read back values, sums, bars, glow, cursor and recorded sounds. A board has
// to be loaded before a step or a cell lookup. The last test builds broken files and compares the
// messages they give.
constexpr double kDt = 0.125;
constexpr const char* kSpr = "spr/minigame-pictures.spr";
using Grid = std::vector<std::vector<int32_t>>;

// Keeps the sound calls in order, so a test can tell a first pick ("select") from the pick that
// starts a swap ("select", then "move"). The list grows until a test clears it.
class CRecordedSounds : public IPicturesSounds
{
public:
    void PlaySelect() override { played.push_back("select"); }
    void PlayMove() override { played.push_back("move"); }
    std::vector<std::string> played;
};

class PicturesBoard : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGamePicturesFiles, {"spr/", "place/"}); }
    void TearDown() override
    {
        // The board works on the file's sprites, so it is released before the file, and both go
        // before the base fixture takes down what they were loaded with.
        m_board.reset();
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }

    // Replaces the file and the board but leaves the pointer, the clock and the recorded sounds as
    // they were, so a second load in one test carries them on. A failed assertion here returns
    // from this helper alone; the calling test goes on.
    void Load(bool unlocked, const char* name = "place/MiniGamePictures.place")
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        ASSERT_TRUE(m_file);
        m_board = std::make_unique<CPicturesBoard>(m_sounds);
        m_board->Build(*m_file, unlocked);
    }

    // A board of paintings 140 px apart with those frames, tied where the mask says, and the
    // given numbers of bars in the three highlight layers.
    static std::vector<uint8_t> BoardPlace(const Grid& values, const Grid& tied = {}, int horz = 3, int vert = 3,
                                           int diag = 2)
    {
        // With the default 3 + 3 + 2 bars the file has one bar for each of the 8 lines of a 3 x 3
        // board. Other counts are passed to provoke the bar check.
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        PlaceSDK::CPlaceLayer* field = place.Layer("Field");
        for (size_t row = 0; row < values.size(); ++row)
            for (size_t column = 0; column < values[row].size(); ++column) {
                // The name carries the cell as row_column, while the position puts the column on
                // x: "0_2" stands at x = 100 + 140 * 2 = 380, so its centre is at x = 440. The
                // value is stored as the sprite's frame, and the board reads it back as the cell's
                // number. Frames of 120 px at a pitch of 140 leave 20 px gaps that hit no picture.
                auto* object = place.Sprite(field, std::to_string(row) + "_" + std::to_string(column), kSpr, "painting",
                                            values[row][column], 100.0f + 140.0f * float(column),
                                            100.0f + 140.0f * float(row), 120.0f, 120.0f);
                // An empty mask ties nothing; a mask that is given must have the same shape as the
                // values, because it is indexed with the same row and column.
                if (!tied.empty() && tied[row][column])
                    place.Bool(object, "rope", true);
            }
        const int counts[] = {horz, vert, diag};
        const char* layers[] = {"HighlightHorz", "HighlightVert", "HighlightDiag"};
        for (int l = 0; l < 3; ++l) {
            PlaceSDK::CPlaceLayer* layer = place.Layer(layers[l]);
            for (int i = 0; i < counts[l]; ++i)
                place.Sprite(layer, "bar" + std::to_string(i), kSpr, "bar-horz", 0, 10.0f * float(i), 700.0f, 110.0f,
                             14.0f);
        }
        return place.Bytes();
    }
    void LoadBoard(const Grid& values, bool unlocked = true, const Grid& tied = {})
    {
        // A new name each time: the screen's manager keeps a file it has loaded.
        const std::string name = "place/board" + std::to_string(++m_boards) + ".place";
        m_folder.SaveBytes(name, BoardPlace(values, tied));
        Load(unlocked, name.c_str());
    }

    // ---- One frame's last step, in the screen's order ----
    void Step()
    {
        // Advance comes first, so it sees the sums and the selection as the previous step left
        // them; a swap that starts or ends further down shows in the cursor or the solved state
        // one step later. A running swap or a solved board keeps the click from being handled. The
        // press is cleared either way, so a refused click is not kept for a later step.
        m_cursor = m_board->Advance(kDt, m_pointer);
        if (!m_board->AdvanceSwap(m_time, kDt) && !m_board->IsSolved())
            m_board->HandleClick(m_time, m_pointer);
        m_pointer.pressed = false;
        m_time += kDt;
    }
    void PointAt(int32_t column, int32_t row)
    {
        const CPicturesBoard::CCell& cell = m_board->CellAt(column, row);
        m_pointer.x = cell.centreX;
        m_pointer.y = cell.centreY;
    }
    // Takes two steps, 1/4 s in all: one with the pointer resting on the cell and one with the
    // press. Tests that count time have to include both.
    void ClickCell(int32_t column, int32_t row)
    {
        PointAt(column, row);
        Step();
        m_pointer.pressed = true;
        Step();
    }
    // Steps until no swap runs (at most two seconds).
    void FinishSwap()
    {
        // 16 steps of 1/8 s are twice the length of a swap, so a swap that hangs fails the
        // assertion below instead of looping forever.
        for (int i = 0; i < 16 && m_board->IsSwapRunning(); ++i)
            Step();
        ASSERT_FALSE(m_board->IsSwapRunning());
    }
    Grid Values() const
    {
        // The grid is indexed row first, but CellAt takes the column first; this is where the two
        // orders are turned into each other.
        Grid grid(size_t(m_board->GetRows()), std::vector<int32_t>(size_t(m_board->GetColumns())));
        for (int32_t row = 0; row < m_board->GetRows(); ++row)
            for (int32_t column = 0; column < m_board->GetColumns(); ++column)
                grid[size_t(row)][size_t(column)] = m_board->CellAt(column, row).value;
        return grid;
    }

    // The board plays into this object for as long as it lives, so it is declared before m_board
    // and is destroyed after it.
    CRecordedSounds m_sounds;
    ref_ptr<CPlaceFile> m_file;
    std::unique_ptr<CPicturesBoard> m_board;
    // Stays as set from step to step; Step() clears nothing but the press. A test that sets
    // dragInput or a position keeps it until it changes it.
    SPicturesPointer m_pointer;
    // What the last Advance returned, which means the cursor from before that step's click was
    // handled.
    int32_t m_cursor = 0;
    double m_time = 0.0;
    int m_boards = 0;
};

// The eight magic squares of 1..9, and the one a board can reach without moving its tied cells.
std::vector<Grid> MagicSquares()
{
    Grid square = {{2, 7, 6}, {9, 5, 1}, {4, 3, 8}};
    std::vector<Grid> all;
    for (int flip = 0; flip < 2; ++flip) {
        for (int turn = 0; turn < 4; ++turn) {
            all.push_back(square);
            Grid turned = square;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    turned[size_t(c)][size_t(2 - r)] = square[size_t(r)][size_t(c)];
            square = turned;
        }
        // Four turns have brought the square back to where it began, so swapping the outer columns
        // gives its mirror image, and the second round adds the four squares that turning alone
        // cannot reach.
        for (auto& row : square)
            std::swap(row[0], row[2]);
    }
    return all;
}

TEST_F(PicturesBoard, TheGalleryIsBuiltColumnsFirstWithItsTiedCentre)
{
    Load(true);
    ASSERT_EQ(m_board->GetColumns(), 3);
    ASSERT_EQ(m_board->GetRows(), 3);
    Grid expected;
    for (const auto& row : DemoGame::kPicturesStart)
        expected.emplace_back(std::begin(row), std::end(row));
    EXPECT_EQ(Values(), expected);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_EQ(m_board->CellAt(column, row).tied,
                      row == DemoGame::kPicturesTiedRow && column == DemoGame::kPicturesTiedColumn);
    ASSERT_EQ(m_board->GetBars().size(), 8u);
    EXPECT_EQ(m_board->GetLineCount(), 8);
    // Columns first, then rows, the main diagonal and the anti-diagonal.
    const std::vector<std::vector<int32_t>> lines = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 1, 2},
                                                     {3, 4, 5}, {6, 7, 8}, {0, 4, 8}, {2, 4, 6}};
    // Cells are numbered row * 3 + column, so the anti-diagonal {2, 4, 6} runs from the top right
    // to the bottom left.
    for (int32_t line = 0; line < 8; ++line)
        EXPECT_EQ(m_board->GetLineCells(line), lines[size_t(line)]) << line;
    // A cell's centre is the middle of its painting.
    EXPECT_FLOAT_EQ(m_board->CellAt(0, 0).centreX, DemoGame::kPicturesLeft + DemoGame::kPicturesCell / 2.0f);
    EXPECT_FLOAT_EQ(m_board->CellAt(2, 1).centreY,
                    DemoGame::kPicturesTop + DemoGame::kPicturesStep + DemoGame::kPicturesCell / 2.0f);
}

// The solving sequence is computed from the board: the magic square that keeps the tied cells,
// reached by swapping each wrong cell with the one holding its number.
TEST_F(PicturesBoard, SwapsComputedFromTheBoardSolveIt)
{
    Load(true);
    const Grid start = Values();
    const Grid* target = nullptr;
    const std::vector<Grid> squares = MagicSquares();
    // Turning and mirroring leave the middle cell in place, so all eight squares have 5 there. A
    // board with 5 in the centre matches each of them and the last one stays as the target: {2, 9,
    // 4}, {7, 5, 3}, {6, 1, 8}. With another number in the centre none matches and the assertion
    // below stops the test.
    for (const Grid& square : squares)
        if (square[1][1] == start[1][1])
            target = &square;
    ASSERT_TRUE(target);
    Grid current = start;
    int swaps = 0;
    for (int32_t index = 0; index < 9; ++index) {
        const int32_t r = index / 3, c = index % 3;
        if (current[size_t(r)][size_t(c)] == (*target)[size_t(r)][size_t(c)])
            continue;
        int32_t from = -1;
        // Searching later cells is enough: the cells before index already hold their target
        // numbers, and no number occurs twice. Each swap puts one cell right for good, so the loop
        // needs at most eight.
        for (int32_t other = index + 1; other < 9 && from < 0; ++other)
            if (current[size_t(other / 3)][size_t(other % 3)] == (*target)[size_t(r)][size_t(c)])
                from = other;
        ASSERT_GE(from, 0);
        ASSERT_FALSE(m_board->CellAt(c, r).tied);
        m_sounds.played.clear();
        ClickCell(c, r);
        EXPECT_EQ(m_board->GetFirst().column, c);
        ClickCell(from % 3, from / 3);
        // Both picks sound "select"; the second one also starts the swap, which adds "move".
        EXPECT_EQ(m_sounds.played, (std::vector<std::string>{"select", "select", "move"}));
        EXPECT_TRUE(m_board->IsSwapRunning());
        EXPECT_EQ(m_cursor, CPicturesBoard::kCursorHand) << "the cursor of the step that started the swap";
        Step();
        EXPECT_EQ(m_cursor, CPicturesBoard::kCursorArrow) << "no hand while a swap runs";
        FinishSwap();
        std::swap(current[size_t(r)][size_t(c)], current[size_t(from / 3)][size_t(from % 3)]);
        ASSERT_EQ(Values(), current);
        EXPECT_FALSE(m_board->GetFirst().IsSet());
        ++swaps;
        if (current == *target)
            break;
    }
    EXPECT_GT(swaps, 0);
    // Sums are taken before the swap is looked at: the last swap is found solved one step later.
    Step();
    EXPECT_TRUE(m_board->IsSolved());
    // One step after the sums come out right, even a bar that was dark until now has begun to fade
    // in, so it is enough to ask for more than zero.
    for (const CPicturesBoard::CBar& bar : m_board->GetBars())
        EXPECT_GT(bar.alpha, 0.0f);
}

TEST_F(PicturesBoard, ASwapTakesASecondAndMovesOnlyValuesAndSprites)
{
    LoadBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // A copy, not a reference: the swap changes this cell, and the old sprite and centre are
    // needed for the comparison afterwards.
    const CPicturesBoard::CCell before = m_board->CellAt(0, 0);
    Engine::Graphics::CAnimSpriteInstance* secondSprite = m_board->CellAt(2, 2).sprite;
    ClickCell(0, 0);
    // Clicking the first selection again only sounds; it cannot be cancelled.
    m_sounds.played.clear();
    ClickCell(0, 0);
    EXPECT_EQ(m_sounds.played, std::vector<std::string>{"select"});
    EXPECT_TRUE(m_board->GetFirst().IsSet());
    EXPECT_FALSE(m_board->IsSwapRunning());
    ClickCell(2, 2);
    ASSERT_TRUE(m_board->IsSwapRunning());
    EXPECT_TRUE(m_board->IsSwapping(0, 0));
    EXPECT_TRUE(m_board->IsSwapping(2, 2));
    EXPECT_FALSE(m_board->IsSwapping(1, 1));
    // Clicks while it runs are not taken.
    m_sounds.played.clear();
    ClickCell(1, 0);
    EXPECT_TRUE(m_sounds.played.empty());
    // The refused click on (1, 0) has already used two steps of the swap's time, so the count
    // starts at 2 and seven more are expected. The limit of 20 ends the loop if the swap never
    // does.
    int steps = 2;
    while (m_board->IsSwapRunning() && steps < 20) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 9) << "one second of 1/8 s steps after the click's step, plus the step that ends it";
    EXPECT_EQ(m_board->CellAt(0, 0).value, 9);
    EXPECT_EQ(m_board->CellAt(2, 2).value, 1);
    EXPECT_EQ(m_board->CellAt(0, 0).sprite, secondSprite);
    EXPECT_EQ(m_board->CellAt(2, 2).sprite, before.sprite);
    EXPECT_FLOAT_EQ(m_board->CellAt(0, 0).centreX, before.centreX) << "centres stay with the cells";
}

TEST_F(PicturesBoard, ATiedPictureIsNeverHoveredOrMovedAndEmptySpaceKeepsTheSelection)
{
    LoadBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, true, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    PointAt(1, 1);
    Step();
    EXPECT_FALSE(m_board->GetHovered().IsSet());
    EXPECT_EQ(m_cursor, CPicturesBoard::kCursorArrow);
    ClickCell(0, 0);
    ClickCell(1, 1);
    EXPECT_FALSE(m_board->GetSecond().IsSet()) << "the tied centre cannot be selected";
    // The pictures begin at x = 100 and y = 100, so this press lands on bare background.
    m_pointer.x = 5.0f;
    m_pointer.y = 5.0f;
    m_pointer.pressed = true;
    Step();
    ClickCell(0, 2);
    FinishSwap();
    // ClickCell(0, 2) means column 0, row 2, which holds 7. That 1 and 7 changed places shows the
    // first pick outlived both the click on the tied picture and the one on empty space.
    EXPECT_EQ(Values(), (Grid{{7, 2, 3}, {4, 5, 6}, {1, 8, 9}}));
    EXPECT_EQ(m_board->CellAt(1, 1).value, 5);
}

TEST_F(PicturesBoard, BarsFollowTheirLinesAndTheBoardIsSolvedOnlyWhenAllAddUp)
{
    // The rows and the middle column add up to 15; the other lines do not.
    LoadBoard({{1, 6, 8}, {3, 7, 5}, {9, 2, 4}});
    std::vector<int32_t> sums;
    for (int32_t line = 0; line < 8; ++line)
        sums.push_back(m_board->GetLineSum(line));
    // In line order: columns 1+3+9, 6+7+2 and 8+5+4, then the three rows, then the diagonals 1+7+4
    // and 8+7+9. They can be read straight after the build, before a first step.
    EXPECT_EQ(sums, (std::vector<int32_t>{13, 15, 17, 15, 15, 15, 12, 24}));
    Step();
    EXPECT_FALSE(m_board->IsSolved());
    // Together with the step above this makes four, or half a second, which takes a bar from 0 to
    // 1 at 0.25 a step.
    for (int i = 0; i < 3; ++i)
        Step();
    for (int32_t line = 0; line < 8; ++line)
        EXPECT_FLOAT_EQ(m_board->GetBars()[size_t(line)].alpha, sums[size_t(line)] == 15 ? 1.0f : 0.0f) << line;
    // A magic square is solved at its first step; the bars fade in over half a second.
    LoadBoard({{2, 7, 6}, {9, 5, 1}, {4, 3, 8}});
    Step();
    EXPECT_TRUE(m_board->IsSolved());
    EXPECT_FLOAT_EQ(m_board->GetBars()[0].alpha, 0.25f);
    // The same square before the canvas quest: the missing picture counts 0 and nothing hovers.
    LoadBoard({{2, 7, 6}, {9, 5, 1}, {4, 3, 8}}, false);
    // The sprite was written with frame 2, yet the cell reads 0. Row 0, column 0 and the main
    // diagonal then add up to 13 instead of 15, which keeps the board unsolved.
    EXPECT_EQ(m_board->CellAt(0, 0).value, 0);
    ASSERT_TRUE(m_board->CellAt(0, 0).sprite) << "the missing picture's place keeps its sprite";
    PointAt(1, 0);
    m_pointer.pressed = true;
    Step();
    EXPECT_FALSE(m_board->IsSolved());
    EXPECT_FALSE(m_board->GetHovered().IsSet());
    EXPECT_FALSE(m_board->GetFirst().IsSet());
    EXPECT_TRUE(m_sounds.played.empty());
}

TEST_F(PicturesBoard, DragInputGlowsOnlyTheSelectionAndLeavesTheCursor)
{
    LoadBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    m_pointer.dragInput = true;
    // Drag input still lets a picture be picked; what it takes away is the hover glow and the
    // cursor change checked below.
    ClickCell(0, 0);
    PointAt(1, 0);
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(m_cursor, CPicturesBoard::kCursorUnchanged);
    EXPECT_FLOAT_EQ(m_board->CellAt(0, 0).glow, 1.0f) << "the selection glows";
    EXPECT_FLOAT_EQ(m_board->CellAt(1, 0).glow, 0.0f) << "the hovered picture does not";
    m_pointer.dragInput = false;
    Step();
    // One step of 1/8 s raises the glow from 0 to 0.5, so the four steps above were more than the
    // selection needed to reach 1.
    EXPECT_FLOAT_EQ(m_board->CellAt(1, 0).glow, 0.5f);
    EXPECT_EQ(m_cursor, CPicturesBoard::kCursorHand);
}

TEST_F(PicturesBoard, PicturesAreHitByTheirUnscaledFrameWithTheBorderInside)
{
    // This board has 2 + 2 + 2 = 6 lines but the file brings 8 bars; spare bars are accepted, and
    // only too few are refused.
    LoadBoard({{1, 2}, {3, 4}});
    const CPicturesBoard::CCell& cell = m_board->CellAt(0, 0);
    const float half = 60.0f;
    EXPECT_TRUE(m_board->HitTest(cell.centreX - half, cell.centreY - half, cell));
    EXPECT_TRUE(m_board->HitTest(cell.centreX + half, cell.centreY + half, cell));
    EXPECT_FALSE(m_board->HitTest(cell.centreX + half + 0.5f, cell.centreY, cell));
    EXPECT_FALSE(m_board->HitTest(cell.centreX, cell.centreY - half - 0.5f, cell));
    // A painting drawn twice as large is still hit by its frame's own size about its centre.
    DemoGame::CPlaceBuilder place(1024, 768);
    place.Layer("Back");
    auto* big = place.Sprite(place.Layer("Field"), "0_0", kSpr, "painting", 1, 100.0f, 100.0f, 120.0f, 120.0f);
    big->Transform().scale = {2.0f, 2.0f, 1.0f};
    for (const char* layer : {"HighlightHorz", "HighlightVert", "HighlightDiag"})
        for (int i = 0; i < 2; ++i)
            place.Sprite(place.Layer(layer), "bar" + std::to_string(i), kSpr, "bar-horz", 0, 0.0f, 0.0f, 110.0f, 14.0f);
    m_folder.SaveBytes("place/scaled.place", place.Bytes());
    Load(true, "place/scaled.place");
    const CPicturesBoard::CCell& scaled = m_board->CellAt(0, 0);
    // The scale grows the sprite from its top-left corner: 100 + 120 * 2 / 2 = 220. It is drawn
    // from 100 to 340, but the hit area is 60 px to either side of the centre, 160 to 280, so 281
    // misses.
    EXPECT_FLOAT_EQ(scaled.centreX, 220.0f);
    EXPECT_TRUE(m_board->HitTest(scaled.centreX + half, scaled.centreY, scaled));
    EXPECT_FALSE(m_board->HitTest(scaled.centreX + half + 1.0f, scaled.centreY, scaled));
}

TEST_F(PicturesBoard, BrokenBoardsAreRefusedAtBuild)
{
    struct SCase
    {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    };
    const Grid three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Builds a file with one picture of the given name and empty highlight layers. That the cases
    // using it expect a message about the picture shows the pictures are checked before the bars
    // are counted.
    const auto named = [](const std::string& cellName) {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        place.Sprite(place.Layer("Field"), cellName, kSpr, "painting", 1, 0.0f, 0.0f, 120.0f, 120.0f);
        for (const char* layer : {"HighlightHorz", "HighlightVert", "HighlightDiag"})
            place.Layer(layer);
        return place.Bytes();
    };
    // The lambdas hold references to three and named, so both must outlive this list. Most files
    // break one rule and satisfy those checked before it: "0_99999999999" has the right form but
    // does not fit 32 bits, "5_5" makes a 6 x 6 board out of one picture, and the 3 x 2 grid is
    // completely filled, so its shape is what gets refused.
    const std::vector<SCase> cases = {
        {"place/bad-name.place", [&] { return named("a_1"); }, "Arrow sprite name is wrong"},
        {"place/no-column.place", [&] { return named("0_"); }, "Arrow sprite name is wrong"},
        {"place/no-underscore.place", [&] { return named("00"); }, "Arrow sprite name is wrong"},
        {"place/huge.place", [&] { return named("0_99999999999"); }, "Arrow sprite name is wrong"},
        {"place/negative.place", [&] { return named("-1_0"); },
         "Pictures puzzle: picture '-1_0' of layer 'Field' lies outside the board"},
        {"place/far.place", [&] { return named("5_5"); },
         "Pictures puzzle: layer 'Field' holds 1 pictures for a 6 x 6 board"},
        {"place/not-square.place", [&] { return BoardPlace({{1, 2, 3}, {4, 5, 6}}); },
         "Pictures puzzle: layer 'Field' is 3 x 2, not square"},
        {"place/few-bars.place", [&] { return BoardPlace(three, {}, 3, 3, 1); },
         "Pictures puzzle: the highlight layers hold 7 bars for 8 lines"},
        {"place/no-bars.place", [&] { return BoardPlace(three, {}, 0, 0, 0); },
         "Pictures puzzle: the highlight layers hold 0 bars for 8 lines"},
        {"place/empty.place", [&] { return BoardPlace({}); }, "Pictures puzzle: layer 'Field' holds no picture"},
        {"place/no-diag.place",
         [&] {
             DemoGame::CPlaceBuilder place(1024, 768);
             place.Layer("Back");
             place.Sprite(place.Layer("Field"), "0_0", kSpr, "painting", 1, 0.0f, 0.0f, 120.0f, 120.0f);
             place.Layer("HighlightHorz");
             place.Layer("HighlightVert");
             return place.Bytes();
         },
         "Can't find layer 'HighlightDiag' in place file 'place/no-diag.place'"},
        {"place/area.place",
         [&] {
             DemoGame::CPlaceBuilder place(1024, 768);
             place.Layer("Back");
             place.Area(place.Layer("Field"), "0_0", 0.0f, 0.0f, 120.0f, 120.0f);
             return place.Bytes();
         },
         "Incompatible region type in '0_0', SpriteObject requested"},
    };
    for (const SCase& c : cases) {
        m_folder.SaveBytes(c.name, c.make());
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile(c.name, false);
        ASSERT_TRUE(file) << c.name;
        // Declared after the file, so that at the end of each round the board is destroyed first.
        CPicturesBoard board(m_sounds);
        EXPECT_EQ(MessageOf([&] { board.Build(*file, true); }), c.message) << c.name;
    }
    // A hole in the grid: the 2 x 2 board misses its bottom-right picture (a twin fills the count).
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        PlaceSDK::CPlaceLayer* field = place.Layer("Field");
        // The name "1_0_twin" is read as row 1, column 0 again. Four pictures therefore satisfy
        // the count for a 2 x 2 board, and the six bars match its lines, which leaves the empty
        // cell as the one thing to report.
        for (const char* name : {"0_0", "0_1", "1_0", "1_0_twin"})
            place.Sprite(field, name, kSpr, "painting", 1, 0.0f, 0.0f, 120.0f, 120.0f);
        for (const char* layer : {"HighlightHorz", "HighlightVert", "HighlightDiag"})
            for (int i = 0; i < 2; ++i)
                place.Sprite(place.Layer(layer), "bar" + std::to_string(i), kSpr, "bar-horz", 0, 0.0f, 0.0f, 110.0f,
                             14.0f);
        m_folder.SaveBytes("place/hole.place", place.Bytes());
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/hole.place", false);
        ASSERT_TRUE(file);
        CPicturesBoard board(m_sounds);
        EXPECT_EQ(MessageOf([&] { board.Build(*file, true); }),
                  "Pictures puzzle: layer 'Field' has no picture at row 1, column 1");
    }
}

} // namespace MiniGamePicturesBoardTest
