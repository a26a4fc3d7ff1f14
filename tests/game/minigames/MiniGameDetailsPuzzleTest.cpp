// The details puzzle's rules on scene files loaded on the Direct3D 8 null device: the demo
// hotel's generated workbench and small boards written with the generator's builder (the same
// sprite file). Time runs in steps of 1/8 s, which the 0.5 s timers divide exactly.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/minigames/MiniGameDetailsPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/DetailsSolver.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameDetails.h"
#include "tools/demogame/PlaceBuilder.h"

namespace {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;

constexpr double kDetailsDt = 0.125;

class CRecordedDetailsSounds : public IDetailsSounds
{
public:
    void PlayCellClick() override { ++clicks; }
    int clicks = 0;
};

struct SCellLayout
{
    std::string name;
    int32_t value;
    float x, y;
};

class DetailsPuzzle : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameDetailsFiles); }
    void TearDown() override
    {
        m_puzzle.reset();
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }

    void Load(const char* name = "place/MiniGameDetails.place")
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        ASSERT_TRUE(m_file);
        m_puzzle = std::make_unique<CDetailsPuzzle>(m_sounds);
        m_puzzle->Build(*m_file);
    }
    // A board of the given cells (each a lid of the generated sprite, 120 px square).
    static std::vector<uint8_t> Board(const std::vector<SCellLayout>& cells, bool withBack = true)
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        PlaceSDK::CPlaceLayer* back = place.Layer("Back");
        if (withBack)
            place.Sprite(back, "back", "spr/minigame-details.spr", "details-bench", 0, 100, 100, 600, 400);
        PlaceSDK::CPlaceLayer* field = place.Layer("Field");
        for (const SCellLayout& cell : cells)
            place.Int(place.Sprite(field, cell.name, "spr/minigame-details.spr", "details-cell", 0, cell.x, cell.y,
                                   120, 120),
                      "frame", cell.value);
        return place.Bytes();
    }

    // One last step of a frame in the screen's order.
    void Step()
    {
        m_puzzle->AdvanceTimers(m_time, kDetailsDt);
        m_puzzle->FindHover(m_pointer);
        m_puzzle->UpdateGlows(kDetailsDt, m_pointer.dragInput);
        m_cursor = m_puzzle->CursorKind();
        if (!m_puzzle->IsSolved())
            m_puzzle->HandleClick(m_time, m_pointer);
        m_pointer.pressed = false;
        m_time += kDetailsDt;
    }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kDetailsDt + 0.5); ++i)
            Step();
    }
    void PointAt(int32_t column, int32_t row)
    {
        const CDetailsPuzzle::CCell& cell = m_puzzle->GetCell(column, row);
        m_pointer.x = cell.centreX;
        m_pointer.y = cell.centreY;
    }
    void ClickCell(int32_t column, int32_t row)
    {
        PointAt(column, row);
        Step();
        m_pointer.pressed = true;
        Step();
    }
    void RunUntilIdle()
    {
        for (int i = 0; i < 40 && m_puzzle->IsBusy(); ++i)
            Step();
        ASSERT_FALSE(m_puzzle->IsBusy());
    }

    CRecordedDetailsSounds m_sounds;
    ref_ptr<CPlaceFile> m_file;
    std::unique_ptr<CDetailsPuzzle> m_puzzle;
    SDetailsPointer m_pointer;
    double m_time = 5.0;
    int32_t m_cursor = 0;
};

TEST_F(DetailsPuzzle, TheGeneratedBenchIsAGridOfPairs)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_puzzle->GetColumns(), DemoGame::kDetailsColumns);
    ASSERT_EQ(m_puzzle->GetRows(), DemoGame::kDetailsRows);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 4; ++column) {
            const CDetailsPuzzle::CCell& cell = m_puzzle->GetCell(column, row);
            EXPECT_EQ(cell.value, DemoGame::kDetailsValues[row * 4 + column]);
            EXPECT_FLOAT_EQ(cell.centreX, DemoGame::kDetailsLeft + column * DemoGame::kDetailsStep + 60.0f);
            EXPECT_FLOAT_EQ(cell.centreY, DemoGame::kDetailsTop + row * DemoGame::kDetailsStep + 60.0f);
            EXPECT_TRUE(cell.sprite);
            EXPECT_FALSE(cell.open);
        }
    EXPECT_FLOAT_EQ(m_puzzle->clipLeft, DemoGame::kDetailsLeft - DemoGame::kDetailsMargin);
    EXPECT_FALSE(m_puzzle->IsSolved());
}

TEST_F(DetailsPuzzle, CellNamesAreRowUnderscoreColumn)
{
    struct SCase
    {
        const char* name;
        bool ok;
        int32_t row, column;
    } cases[] = {{"0_0", true, 0, 0},   {"2_3", true, 2, 3},     {"12_7abc", true, 12, 7}, {"-1_2", true, -1, 2},
                 {"1_-2", true, 1, -2}, {"1-2", false, 0, 0},    {"a_1", false, 0, 0},     {"1_", false, 0, 0},
                 {"_1", false, 0, 0},   {"", false, 0, 0},       {"1_x", false, 0, 0},     {"99999999_1", false, 0, 0}};
    for (const SCase& c : cases) {
        int32_t row = 0, column = 0;
        EXPECT_EQ(CDetailsPuzzle::ParseCellName(c.name, row, column), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.name;
            EXPECT_EQ(column, c.column) << c.name;
        }
    }
}

// Two equal details stay open after the 0.5 s show; clicking the first again is not a pair.
TEST_F(DetailsPuzzle, AnEqualPairOpensForGood)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    // Cells (0,0) and (2,1) both hold detail 0.
    ClickCell(0, 0);
    EXPECT_EQ(m_sounds.clicks, 1);
    EXPECT_EQ(m_puzzle->GetFirst(), (CDetailsPuzzle::SCellPos{0, 0}));
    EXPECT_FLOAT_EQ(m_puzzle->RaiseOf(0, 0), 0.0f) << "the first cover stays down";
    ClickCell(0, 0);
    EXPECT_EQ(m_sounds.clicks, 2) << "the same cell again only sounds";
    EXPECT_FALSE(m_puzzle->GetSecond().IsSet());
    EXPECT_FALSE(m_puzzle->IsBusy());
    ClickCell(2, 1);
    EXPECT_EQ(m_sounds.clicks, 3);
    ASSERT_TRUE(m_puzzle->IsShowRunning());
    Run(0.25);
    EXPECT_GT(m_puzzle->RaiseOf(0, 0), 0.2f);
    EXPECT_FLOAT_EQ(m_puzzle->RaiseOf(0, 0), m_puzzle->RaiseOf(2, 1)) << "both covers rise together";
    Run(0.375);
    EXPECT_FALSE(m_puzzle->IsBusy());
    EXPECT_TRUE(m_puzzle->GetCell(0, 0).open);
    EXPECT_TRUE(m_puzzle->GetCell(2, 1).open);
    EXPECT_FALSE(m_puzzle->GetFirst().IsSet());
    EXPECT_FLOAT_EQ(m_puzzle->RaiseOf(2, 1), 1.0f);
    // An open cell no longer hovers or sounds.
    ClickCell(0, 0);
    EXPECT_EQ(m_sounds.clicks, 3);
    EXPECT_EQ(m_cursor, CDetailsPuzzle::kCursorArrow);
}

// Two different details: 0.5 s rising, 0.5 s held, 0.5 s closing; during the 1.5 s nothing
// hovers, nothing glows from hover, clicks are ignored and the cursor is the busy one.
TEST_F(DetailsPuzzle, ADifferentPairShowsThenClosesWhileInputWaits)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell(0, 0);
    ClickCell(1, 0);
    ASSERT_TRUE(m_puzzle->IsShowRunning());
    // Pointing at a third cell and clicking during the show, the wait and the hide.
    PointAt(2, 0);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        m_pointer.pressed = true;
        Step();
        EXPECT_TRUE(m_puzzle->IsBusy());
        EXPECT_EQ(m_cursor, CDetailsPuzzle::kCursorBusy);
        EXPECT_FALSE(m_puzzle->GetHovered().IsSet());
        EXPECT_FLOAT_EQ(m_puzzle->GetCell(2, 0).glow, 0.0f);
    }
    EXPECT_EQ(m_sounds.clicks, 2);
    // 0.5 s in: the wait holds both covers up.
    EXPECT_TRUE(m_puzzle->IsWaitRunning() || m_puzzle->IsHideRunning());
    RunUntilIdle();
    EXPECT_FALSE(m_puzzle->GetCell(0, 0).open);
    EXPECT_FALSE(m_puzzle->GetFirst().IsSet());
    EXPECT_FALSE(m_puzzle->GetSecond().IsSet());
    EXPECT_FLOAT_EQ(m_puzzle->RaiseOf(0, 0), 0.0f);
    // The whole failed pair took 1.5 s (to the step).
    EXPECT_NEAR(m_time - 5.0, 4 * kDetailsDt + 1.5 + 2 * kDetailsDt, 2 * kDetailsDt);
    Step();
    EXPECT_EQ(m_cursor, CDetailsPuzzle::kCursorHand);
}

TEST_F(DetailsPuzzle, TheTimersFollowTheirLengths)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell(0, 0);
    ClickCell(1, 0);
    int showSteps = 0, waitSteps = 0, hideSteps = 0;
    for (int i = 0; i < 40 && m_puzzle->IsBusy(); ++i) {
        showSteps += m_puzzle->IsShowRunning();
        waitSteps += m_puzzle->IsWaitRunning();
        hideSteps += m_puzzle->IsHideRunning();
        if (m_puzzle->IsWaitRunning()) {
            EXPECT_FLOAT_EQ(m_puzzle->RaiseOf(0, 0), 1.0f);
        }
        Step();
    }
    // Each timer is over once its time has passed start + 0.5 s: five steps of 1/8 s each.
    EXPECT_EQ(showSteps, 5);
    EXPECT_EQ(waitSteps, 5);
    EXPECT_EQ(hideSteps, 5);
}

// Hover glows rise at 4 per second, not in drag-input mode; the selection glows in both.
TEST_F(DetailsPuzzle, GlowFollowsHoverExceptInDragModeAndSelectionAlways)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    PointAt(3, 2);
    Run(0.125);
    EXPECT_FLOAT_EQ(m_puzzle->GetCell(3, 2).glow, 0.5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(m_puzzle->GetCell(3, 2).glow, 1.0f);
    m_pointer.dragInput = true;
    Run(0.125);
    EXPECT_FLOAT_EQ(m_puzzle->GetCell(3, 2).glow, 0.5f) << "no hover glow in drag-input mode";
    m_pointer.pressed = true;
    Step();
    EXPECT_EQ(m_puzzle->GetFirst(), (CDetailsPuzzle::SCellPos{3, 2})) << "drag mode still selects";
    Run(0.25);
    EXPECT_FLOAT_EQ(m_puzzle->GetCell(3, 2).glow, 1.0f) << "the selection glows";
}

// The pairs computed from the board's values open every cell: solved.
TEST_F(DetailsPuzzle, OpeningEveryPairSolves)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<std::vector<DetailsTest::CellPair>> pairs = DetailsTest::SolveDetails(*m_puzzle);
    ASSERT_TRUE(pairs) << "a detail without its partner";
    ASSERT_EQ(pairs->size() * 2, size_t(m_puzzle->GetColumns() * m_puzzle->GetRows()));
    for (const auto& [first, second] : *pairs) {
        EXPECT_FALSE(m_puzzle->IsSolved());
        EXPECT_EQ(m_puzzle->GetCell(first.column, first.row).value, m_puzzle->GetCell(second.column, second.row).value);
        ClickCell(first.column, first.row);
        ClickCell(second.column, second.row);
        RunUntilIdle();
        EXPECT_TRUE(m_puzzle->GetCell(first.column, first.row).open) << first.column << "," << first.row;
        EXPECT_TRUE(m_puzzle->GetCell(second.column, second.row).open) << second.column << "," << second.row;
    }
    EXPECT_TRUE(m_puzzle->IsSolved());
    Step();
    EXPECT_EQ(m_cursor, CDetailsPuzzle::kCursorArrow);
}

// Boards that could never be played are refused when built, naming what is wrong.
TEST_F(DetailsPuzzle, BrokenBoardsAreRefusedNamingWhatIsWrong)
{
    struct SCase
    {
        const char* what;
        std::vector<SCellLayout> cells;
        bool withBack;
        const char* message;
    } cases[] = {
        {"bad name", {{"0_0", 1, 0, 0}, {"x", 1, 200, 0}}, true, "Arrow sprite name is wrong"},
        {"empty layer", {}, true, "'Field'"},
        {"hole", {{"0_0", 1, 0, 0}, {"0_1", 1, 150, 0}, {"0_1", 2, 150, 0}, {"1_1", 2, 150, 150}}, true,
         "has no cell at row 1, column 0"},
        {"not rectangular", {{"0_0", 1, 0, 0}, {"0_1", 1, 150, 0}, {"1_0", 2, 0, 150}}, true, "without a cell"},
        {"no partner", {{"0_0", 1, 0, 0}, {"0_1", 2, 150, 0}}, true, "detail 1 without a partner"},
        {"negative row", {{"-1_0", 1, 0, 0}, {"0_0", 1, 150, 0}}, true, "outside the grid"},
        {"huge grid", {{"0_0", 1, 0, 0}, {"900000_900000", 1, 150, 0}}, true, "without a cell"},
        {"no back", {{"0_0", 1, 0, 0}, {"0_1", 1, 150, 0}}, false, "Can't find object 'back'"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.SaveBytes("place/Broken.place", Board(c.cells, c.withBack));
        m_screen = new CPlaceFileLocalManager(m_driver.get());
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/Broken.place", false);
        CDetailsPuzzle puzzle(m_sounds);
        try {
            puzzle.Build(*file);
            ADD_FAILURE() << "built";
        } catch (const Engine::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A later object at the same position replaces the earlier one.
    m_folder.SaveBytes("place/Twice.place",
                       Board({{"0_0", 3, 0, 0}, {"0_1", 1, 150, 0}, {"0_1", 3, 300, 0}, {"0_2", 5, 450, 0}, {"0_3", 5, 600, 0}}));
    m_screen = new CPlaceFileLocalManager(m_driver.get());
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/Twice.place", false);
    CDetailsPuzzle puzzle(m_sounds);
    ASSERT_NO_THROW(puzzle.Build(*file));
    EXPECT_EQ(puzzle.GetColumns(), 4);
    EXPECT_EQ(puzzle.GetCell(1, 0).value, 3);
    EXPECT_FLOAT_EQ(puzzle.GetCell(1, 0).centreX, 360.0f);
}

} // namespace
