// The arrows puzzle's rules on boards loaded on the Direct3D 8 null device: the demo hotel's
// generated board and small boards written with the generator's builder (the same sprite
// file). Time runs in steps of 1/8 s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/placefile/PlaceFile.h"
#include "game/minigames/MiniGameArrowsPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/game/minigames/ArrowsSolver.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameArrows.h"
#include "tools/demogame/PlaceBuilder.h"

namespace ArrowsPuzzleTest {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;
using PlaceFileTest::MessageOf;

constexpr double kDt = 0.125;
constexpr float kPi = 3.14159265358979f;

// A tile of a test board: its grid position, group and rotation in radians.
struct STile
{
    int row;
    int column;
    int group;
    float angle;
};
float Quarter(int direction) { return float(direction) * kPi / 2.0f; }

class ArrowsPuzzle : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameArrowsFiles, {"spr/", "place/"}); }
    void TearDown() override
    {
        m_files.clear();
        CPuzzleBoardFixture::TearDown();
    }

    ref_ptr<CPlaceFile> LoadFile(const std::string& name)
    {
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile(name.c_str(), false);
        EXPECT_TRUE(file) << name;
        if (file)
            m_files.push_back(file);
        return file;
    }
    // The generated board built into m_puzzle.
    void LoadGenerated()
    {
        ref_ptr<CPlaceFile> file = LoadFile("place/MiniGameArrows.place");
        ASSERT_TRUE(file);
        m_puzzle.Build(*file->GetLayer("Field"));
    }
    // A board of tiles on a 100-pixel grid (tile (c, r) centred at (50 + 100c, 50 + 100r)), each
    // named "<row>_<column>" unless a name is given, its sprite "sign<group>".
    static std::vector<uint8_t> BoardPlace(const std::vector<STile>& tiles, const std::vector<std::string>& names = {},
                                           const std::vector<std::string>& sprites = {})
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        place.Layer("Back");
        PlaceSDK::CPlaceLayer* field = place.Layer("Field");
        for (size_t i = 0; i < tiles.size(); ++i) {
            const STile& t = tiles[i];
            const std::string name =
                i < names.size() ? names[i] : std::to_string(t.row) + "_" + std::to_string(t.column);
            const std::string sprite = i < sprites.size() ? sprites[i] : "sign" + std::to_string(t.group);
            PlaceSDK::CPlaceSpriteObject* object =
                place.Sprite(field, name, "spr/minigame-arrows.spr", sprite.c_str(), 0, 6.0f + 100.0f * float(t.column),
                             6.0f + 100.0f * float(t.row), 88.0f, 88.0f);
            object->Transform().angle = t.angle;
        }
        return place.Bytes();
    }
    // Such a board built into m_puzzle.
    void LoadBoard(const std::vector<STile>& tiles)
    {
        const std::string name = "place/board" + std::to_string(m_boards++) + ".place";
        m_folder.SaveBytes(name, BoardPlace(tiles));
        ref_ptr<CPlaceFile> file = LoadFile(name);
        ASSERT_TRUE(file);
        m_puzzle = CArrowsPuzzle();
        m_puzzle.Build(*file->GetLayer("Field"));
    }
    std::string BuildError(const std::vector<uint8_t>& bytes)
    {
        const std::string name = "place/bad" + std::to_string(m_boards++) + ".place";
        m_folder.SaveBytes(name, bytes);
        ref_ptr<CPlaceFile> file = LoadFile(name);
        if (!file)
            return "the file did not load";
        CArrowsPuzzle puzzle;
        return MessageOf([&] { puzzle.Build(*file->GetLayer("Field")); });
    }

    // ---- One step of the screen ----
    CArrowsPuzzle::SStepResult Step(bool skipped = false)
    {
        m_last = m_puzzle.Advance(m_time, kDt, m_pointer, skipped);
        m_pointer.pressed = false;
        m_time += kDt;
        return m_last;
    }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kDt + 0.5); ++i)
            Step();
    }
    void PointAtCell(int32_t column, int32_t row)
    {
        const CArrowsPuzzle::CArrowCell& cell = m_puzzle.CellAt(column, row);
        m_pointer.x = cell.centreX;
        m_pointer.y = cell.centreY;
    }
    void PointAway()
    {
        m_pointer.x = -500.0f;
        m_pointer.y = -500.0f;
    }
    // A press over the cell in this step.
    CArrowsPuzzle::SStepResult ClickCell(int32_t column, int32_t row)
    {
        PointAtCell(column, row);
        m_pointer.pressed = true;
        return Step();
    }
    // Clicks the cell and steps until its turn has ended and been applied.
    void TurnCell(int32_t column, int32_t row)
    {
        ASSERT_TRUE(ClickCell(column, row).clicked);
        for (int i = 0; i < 20 && m_puzzle.IsTurning(); ++i)
            Step();
        ASSERT_FALSE(m_puzzle.IsTurning());
    }
    std::vector<std::pair<int32_t, int32_t>> Reached() const
    {
        std::vector<std::pair<int32_t, int32_t>> reached;
        for (int32_t r = 0; r < m_puzzle.GetRows(); ++r)
            for (int32_t c = 0; c < m_puzzle.GetColumns(); ++c)
                if (m_puzzle.CellAt(c, r).reached)
                    reached.emplace_back(c, r);
        return reached;
    }
    using Cells = std::vector<std::pair<int32_t, int32_t>>;

    std::vector<ref_ptr<CPlaceFile>> m_files;
    CArrowsPuzzle m_puzzle;
    SArrowsPointer m_pointer;
    CArrowsPuzzle::SStepResult m_last;
    double m_time = 10.0;
    int m_boards = 0;
};

TEST_F(ArrowsPuzzle, BuildsTheGeneratedBoardWhichASequenceOfClicksSolves)
{
    LoadGenerated();
    ASSERT_EQ(m_puzzle.GetColumns(), DemoGame::kArrowsColumns);
    ASSERT_EQ(m_puzzle.GetRows(), DemoGame::kArrowsRows);
    for (const DemoGame::SArrowsTile& tile : DemoGame::ArrowsBoard()) {
        SCOPED_TRACE(std::to_string(tile.row) + "_" + std::to_string(tile.column));
        const CArrowsPuzzle::CArrowCell& cell = m_puzzle.CellAt(tile.column, tile.row);
        EXPECT_NE(cell.sprite, nullptr);
        EXPECT_EQ(cell.group, tile.group);
        EXPECT_EQ(CArrowsPuzzle::DirectionOf(cell.direction), tile.direction);
        EXPECT_FLOAT_EQ(cell.centreX, DemoGame::kArrowsLeft + float(tile.column * DemoGame::kArrowsStep) +
                                          float(DemoGame::kArrowsTile) / 2.0f);
        EXPECT_FLOAT_EQ(cell.centreY, DemoGame::kArrowsTop + float(tile.row * DemoGame::kArrowsStep) +
                                          float(DemoGame::kArrowsTile) / 2.0f);
        EXPECT_EQ(cell.width, float(DemoGame::kArrowsTile));
        EXPECT_EQ(cell.height, float(DemoGame::kArrowsTile));
    }
    EXPECT_EQ(m_puzzle.ClickableGroups(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // At the start the walk runs from the way in over two tiles and off the top.
    EXPECT_EQ(Reached(), (Cells{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_FALSE(m_puzzle.IsLastReached());

    const std::optional<std::vector<int32_t>> solution = ArrowsTest::SolveArrows(m_puzzle);
    ASSERT_TRUE(solution);
    EXPECT_GE(solution->size(), 4u) << "the board takes some thought";
    // Played by clicks on a tile of each group, the solution is judged on the step after the
    // last turn has ended.
    for (int32_t group : *solution) {
        int32_t column = -1;
        int32_t row = -1;
        for (const DemoGame::SArrowsTile& tile : DemoGame::ArrowsBoard())
            if (tile.group == group && column < 0) {
                column = tile.column;
                row = tile.row;
            }
        EXPECT_FALSE(Step().solved);
        TurnCell(column, row);
    }
    EXPECT_TRUE(m_puzzle.IsLastReached());
    EXPECT_TRUE(Step().solved);
    EXPECT_EQ(Reached().back(), (std::pair<int32_t, int32_t>{4, 3}));
}

TEST_F(ArrowsPuzzle, NamesAndAnglesFollowTheBoardRules)
{
    struct SName
    {
        const char* name;
        bool ok;
        int32_t row;
        int32_t column;
    };
    const SName names[] = {
        {"0_0", true, 0, 0},       {"12_3", true, 12, 3},      {"2_7 copy", true, 2, 7},  {"-1_2", true, -1, 2},
        {"3_-4", true, 3, -4},     {"3-4", false, 0, 0},       {"a_1", false, 0, 0},      {"1_", false, 0, 0},
        {"_1", false, 0, 0},       {"1_x", false, 0, 0},       {"", false, 0, 0},         {"- 1_2", false, 0, 0},
        {"99999999999_1", false, 0, 0},
    };
    for (const SName& n : names) {
        int32_t row = 77;
        int32_t column = 77;
        EXPECT_EQ(CArrowsPuzzle::ParseCellName(n.name, row, column), n.ok) << n.name;
        if (n.ok) {
            EXPECT_EQ(row, n.row) << n.name;
            EXPECT_EQ(column, n.column) << n.name;
        }
    }
    struct SSign
    {
        const char* name;
        const char* result; // the group, or the error
    };
    const SSign signs[] = {{"sign3", "3"}, {"sign-2", "-2"}, {"sign12x", "12"}, {"sign0", "0"},
                           {"sig3", "Invalid sign sprite name"}, {"sign", "Invalid sign sprite name"},
                           {"signx", "Invalid sign sprite name"}, {"Sign3", "Invalid sign sprite name"},
                           {"", "Invalid sign sprite name"}, {"sign99999999999", "Invalid sign sprite name"}};
    for (const SSign& s : signs) {
        std::string result;
        const std::string error = MessageOf([&] { result = std::to_string(CArrowsPuzzle::ParseSignSpriteName(s.name)); });
        EXPECT_EQ(error == TestSupport::kNoException ? result : error, s.result) << s.name;
    }
    struct SAngle
    {
        float angle;
        int32_t direction; // modulo 4
    };
    const SAngle angles[] = {
        {0.0f, 0},          {kPi / 2.0f, 1}, {kPi, 2},          {3.0f * kPi / 2.0f, 3}, {2.0f * kPi, 0},
        {0.7f, 0},          {0.8f, 1},       {-kPi / 2.0f, 0}, // the kept quirk: -90 degrees is up, not left
        {-kPi, 3},          {5.0f * kPi / 2.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},          {std::numeric_limits<float>::infinity(), 0},
    };
    for (const SAngle& a : angles)
        EXPECT_EQ(CArrowsPuzzle::DirectionOf(CArrowsPuzzle::DirectionFromAngle(a.angle)), a.direction) << a.angle;
    // The quirk is kept on a loaded board too: a tile turned by -90 degrees points up.
    LoadBoard({{0, 0, 1, -kPi / 2.0f}});
    EXPECT_EQ(m_puzzle.CellAt(0, 0).direction, 0);
}

TEST_F(ArrowsPuzzle, TheWalkFollowsOneChainAndStopsWhereTheRulesSay)
{
    struct SCase
    {
        const char* what;
        std::vector<STile> tiles;
        Cells reached;
        bool solvable;
    };
    const std::vector<SCase> cases = {
        {"a single position is solved at once", {{0, 0, 1, Quarter(0)}}, {{0, 0}}, true},
        {"no tile at the last position",
         {{0, 0, 1, Quarter(1)}, {0, 1, 1, Quarter(2)}, {1, 0, 1, Quarter(0)}},
         {{0, 0}, {1, 0}},
         false},
        {"a tile pointing straight back is not entered from the tile pointing at it",
         {{0, 0, 0, Quarter(1)}, {0, 1, 0, Quarter(3)}, {1, 0, 0, Quarter(1)}, {1, 1, 0, Quarter(1)}},
         {{0, 0}},
         false},
        {"a tile pointing left is entered from below",
         {{0, 0, 0, Quarter(2)}, {1, 0, 0, Quarter(1)}, {1, 1, 0, Quarter(0)}, {0, 1, 0, Quarter(3)}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         true},
        {"an arrow at an empty position ends the walk; the tiles behind stay unlit",
         {{0, 0, 0, Quarter(1)}, {0, 2, 0, Quarter(1)}},
         {{0, 0}},
         false},
        {"an arrow off the grid ends the walk", {{0, 0, 0, Quarter(0)}, {0, 1, 0, Quarter(1)}}, {{0, 0}}, false},
        {"a loop ends at the tile already reached",
         {{0, 0, 0, Quarter(1)}, {0, 1, 0, Quarter(2)}, {1, 1, 0, Quarter(3)}, {1, 0, 0, Quarter(0)},
          {0, 2, 0, Quarter(2)}, {1, 2, 0, Quarter(2)}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         false},
        {"the start is reached even without a tile", {{0, 1, 0, Quarter(1)}, {1, 1, 0, Quarter(0)}}, {{0, 0}}, false},
        {"a later object at the same position replaces the earlier one",
         {{0, 0, 0, Quarter(0)}, {0, 1, 0, Quarter(0)}, {0, 0, 0, Quarter(1)}},
         {{0, 0}, {1, 0}},
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBoard(c.tiles);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Reached(), c.reached);
        EXPECT_EQ(m_puzzle.IsLastReached(), c.solvable);
        EXPECT_EQ(Step().solved, c.solvable);
    }
}

// A click turns the hovered tile's whole group a quarter turn in one eased second; clicks are
// ignored while it runs; the board is judged in the step after the turn ends.
TEST_F(ArrowsPuzzle, AClickTurnsTheWholeGroupAndTheBoardIsJudgedAfterTheTurn)
{
    // (column, row): (0,0) fixed, pointing right into (1,0) of group 1, pointing up; group 1's
    // second tile (0,1) up; the end (1,1) fixed, pointing down.
    LoadBoard({{0, 0, 0, Quarter(1)}, {0, 1, 1, Quarter(0)}, {1, 0, 1, Quarter(0)}, {1, 1, 0, Quarter(2)}});
    EXPECT_EQ(Reached(), (Cells{{0, 0}, {1, 0}}));
    PointAtCell(0, 0);
    EXPECT_EQ(Step().cursor, CArrowsPuzzle::kCursorArrow) << "a fixed tile is not clickable";
    EXPECT_EQ(m_puzzle.GetHoveredGroup(), -1);
    m_pointer.pressed = true;
    EXPECT_FALSE(Step().clicked);

    PointAtCell(1, 0);
    EXPECT_EQ(Step().cursor, CArrowsPuzzle::kCursorHand);
    const CArrowsPuzzle::SStepResult click = ClickCell(1, 0);
    EXPECT_TRUE(click.clicked);
    EXPECT_TRUE(click.turning == false) << "the click's own step ends before the turn advances";
    EXPECT_TRUE(m_puzzle.IsTurning());
    EXPECT_EQ(m_puzzle.GetTurningGroup(), 1);
    EXPECT_EQ(Step().cursor, CArrowsPuzzle::kCursorArrow) << "no hand while a group turns";
    EXPECT_TRUE(m_last.turning);
    // Half-way the eased turn is at its middle; a click now changes nothing.
    Run(0.375);
    EXPECT_NEAR(m_puzzle.TurnValue(), 0.5f, 0.01f);
    EXPECT_FALSE(ClickCell(0, 1).clicked);
    EXPECT_EQ(m_puzzle.GetTurningGroup(), 1);
    EXPECT_EQ(m_puzzle.CellAt(1, 0).direction, 0);
    // The turn is over once time has passed its end: both tiles of the group turn.
    while (m_puzzle.IsTurning())
        Step();
    EXPECT_EQ(m_puzzle.CellAt(1, 0).direction, 1);
    EXPECT_EQ(m_puzzle.CellAt(0, 1).direction, 1);
    EXPECT_EQ(m_puzzle.CellAt(0, 0).direction, 1) << "group 0 never turns";
    EXPECT_EQ(Reached(), (Cells{{0, 0}, {1, 0}})) << "(1,0) now points right, off the grid";
    EXPECT_FALSE(Step().solved);
    // One more turn points it down onto the end.
    TurnCell(1, 0);
    EXPECT_TRUE(m_puzzle.IsLastReached());
    EXPECT_TRUE(Step().solved);
}

// A click in the step in which a turn ends starts the next turn at once, before the board is
// judged: a solution made by the first turn counts only if it survives the second.
TEST_F(ArrowsPuzzle, AClickInTheStepATurnEndsTurnsAgainBeforeTheBoardIsJudged)
{
    LoadBoard({{0, 0, 0, Quarter(1)}, {0, 1, 1, Quarter(1)}, {1, 0, 0, Quarter(0)}, {1, 1, 0, Quarter(2)}});
    EXPECT_FALSE(m_puzzle.IsLastReached());
    const double clickTime = m_time;
    ASSERT_TRUE(ClickCell(1, 0).clicked);
    // Up to the step whose time first passes the turn's end; the press comes in that very step.
    while (m_time < clickTime + CArrowsPuzzle::kTurnLength + kDt / 2.0)
        Step();
    ASSERT_TRUE(m_puzzle.IsTurning());
    PointAtCell(1, 0);
    m_pointer.pressed = true;
    const CArrowsPuzzle::SStepResult step = Step();
    EXPECT_FALSE(step.solved);
    EXPECT_TRUE(step.clicked) << "the turn ended in this step and the press started the next";
    EXPECT_TRUE(m_puzzle.IsLastReached()) << "the first turn pointed (1,0) down onto the end";
    EXPECT_TRUE(m_puzzle.IsTurning());
    for (int i = 0; i < 20 && m_puzzle.IsTurning(); ++i)
        EXPECT_FALSE(Step().solved);
    EXPECT_FALSE(m_puzzle.IsLastReached()) << "the second turn points (1,0) left, straight back at (0,0)";
    EXPECT_FALSE(Step().solved);
}

// Hovering lights the whole group in a quarter of a second, and the light goes as fast; fixed
// tiles are never lit by hovering, but once solved the whole reached chain is, fixed tiles too.
TEST_F(ArrowsPuzzle, HoverLightsTheGroupAndTheSolvedChainIsLit)
{
    // (column, row): (0,0) fixed, right; group 2: (1,0) up, (2,0) right, (1,1) up; (0,1) fixed;
    // the end (2,1) fixed, down. One turn of group 2 solves it.
    LoadBoard({{0, 0, 0, Quarter(1)}, {0, 1, 2, Quarter(0)}, {0, 2, 2, Quarter(1)}, {1, 0, 0, Quarter(0)},
               {1, 1, 2, Quarter(0)}, {1, 2, 0, Quarter(2)}});
    PointAtCell(1, 0);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(1, 0).highlight, 0.5f);
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(1, 1).highlight, 0.5f) << "the group's tile far from the pointer";
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(2, 0).highlight, 0.5f);
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(0, 0).highlight, -0.5f) << "the stored value steps below 0 and is clamped first";
    Step();
    Step();
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(1, 1).highlight, 1.5f) << "clamped to 1 before each step";
    PointAtCell(0, 0);
    Step();
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(1, 1).highlight, 0.5f);
    EXPECT_EQ(m_puzzle.GetHoveredGroup(), -1) << "a fixed tile is never hovered";
    PointAway();
    Step();
    EXPECT_FLOAT_EQ(m_puzzle.CellAt(1, 1).highlight, 0.0f);
    TurnCell(1, 0);
    EXPECT_EQ(CArrowsPuzzle::DirectionOf(m_puzzle.CellAt(2, 0).direction), 2);
    ASSERT_TRUE(m_puzzle.IsLastReached());
    PointAway();
    Step();
    Step();
    EXPECT_GT(m_puzzle.CellAt(0, 0).highlight, 0.0f) << "a fixed tile of the chain is lit once solved";
    EXPECT_GT(m_puzzle.CellAt(2, 1).highlight, 0.0f);
    EXPECT_LE(m_puzzle.CellAt(1, 1).highlight, 0.0f) << "a tile off the chain is not, even of the turned group";
    // Solved or skipped, clicks are not taken.
    EXPECT_FALSE(ClickCell(1, 0).clicked);
}

TEST_F(ArrowsPuzzle, SkippedBoardsTakeNoClick)
{
    LoadBoard({{0, 0, 1, Quarter(0)}, {0, 1, 1, Quarter(0)}});
    PointAtCell(0, 0);
    m_pointer.pressed = true;
    EXPECT_FALSE(Step(true).clicked);
    EXPECT_FALSE(m_puzzle.IsTurning());
}

TEST_F(ArrowsPuzzle, BoardDataErrorsAreRefusedAtBuild)
{
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const std::vector<SCase> cases = {
        {"an empty Field (the walk would start on a cell that does not exist)", BoardPlace({}),
         "CHotelMiniGamePart : FAILED : the board layer 'Field' holds no object"},
        {"a name that is not row_column", BoardPlace({{0, 0, 1, 0.0f}}, {"tile"}), "Arrow sprite name is wrong"},
        {"a sprite that is not sign<n>", BoardPlace({{0, 0, 1, 0.0f}}, {}, {"rect"}), "Invalid sign sprite name"},
        {"a negative row", BoardPlace({{0, 0, 1, 0.0f}, {0, 0, 1, 0.0f}}, {"0_0", "-1_0"}),
         "CHotelMiniGamePart : FAILED : row -1 of the board layer 'Field' lies outside 0 .. 63"},
        {"a negative column", BoardPlace({{0, 0, 1, 0.0f}}, {"0_-3"}),
         "CHotelMiniGamePart : FAILED : column -3 of the board layer 'Field' lies outside 0 .. 63"},
        {"a grid too large to allocate", BoardPlace({{0, 0, 1, 0.0f}}, {"2000000_2000000"}),
         "CHotelMiniGamePart : FAILED : row 2000000 of the board layer 'Field' lies outside 0 .. 63"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BuildError(c.bytes), c.message) << c.what;

    // An object without a picture.
    DemoGame::CPlaceBuilder area(1024, 768);
    area.Area(area.Layer("Field"), "0_0", 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(BuildError(area.Bytes()), "Incompatible region type in '0_0', SpriteObject requested");
}

} // namespace ArrowsPuzzleTest
