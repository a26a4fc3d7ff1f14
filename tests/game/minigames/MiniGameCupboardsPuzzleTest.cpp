// The cupboards puzzle's rules on scene files loaded on the Direct3D 8 null device: the demo
// hotel's generated bookcase and variants of it with objects left out. Time runs in steps of
// 1/8 s, which the one-second steps of a move divide exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/MiniGameCupboardsPuzzle.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/game/minigames/PuzzleBoardFixture.h"
#include "tests/game/minigames/CupboardsSolver.h"
#include "tests/support/StartupRegistration.h"
#include "tools/demogame/MiniGameCupboards.h"
#include "tools/demogame/PlaceBuilder.h"

namespace {

using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;

constexpr double kCupDt = 0.125;

class CRecordedCupboardsSounds : public ICupboardsSounds
{
public:
    void PlayMove() override { played.push_back("library-bookshelf"); }
    void PlayClick() override { played.push_back("click"); }
    std::vector<std::string> played;
};

class CupboardsPuzzle : public MiniGameTest::CPuzzleBoardFixture
{
protected:
    void SetUp() override { SetUpBoard(&DemoGame::AddMiniGameCupboardsFiles, {"spr/", "place/"}); }
    void TearDown() override
    {
        m_puzzle.reset();
        m_file.Reset();
        CPuzzleBoardFixture::TearDown();
    }

    void Load(const char* name = "place/MiniGameCupboards.place")
    {
        m_file = m_screen->LoadPlaceFile(name, false);
        ASSERT_TRUE(m_file);
        m_puzzle = std::make_unique<CCupboardsPuzzle>(m_sounds);
        m_puzzle->Build(*m_file);
    }

    // One step in the screen's order (the board unlocked).
    void Step()
    {
        m_puzzle->AdvanceClock(m_time, kCupDt);
        m_hand = m_puzzle->FindHover(m_pointer);
        const bool solved = m_puzzle->IsSolved();
        m_puzzle->UpdateGlows(kCupDt, m_pointer.dragInput, solved);
        const bool moving = m_puzzle->AdvanceMove(m_time, kCupDt);
        if (!moving && !solved)
            m_puzzle->HandleClick(m_time, m_pointer);
        m_pointer.pressed = false;
        m_time += kCupDt;
    }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kCupDt + 0.5); ++i)
            Step();
    }
    void PointAtPlace(int32_t p)
    {
        const CCupboardsPuzzle::CPlace& place = m_puzzle->GetPlace(p);
        m_pointer.x = place.x + DemoGame::kCupboardsCup / 2.0f;
        m_pointer.y = place.y + DemoGame::kCupboardsCup / 2.0f;
    }
    void ClickPlace(int32_t p)
    {
        PointAtPlace(p);
        Step();
        m_pointer.pressed = true;
        Step();
    }
    void RunUntilStill()
    {
        for (int i = 0; i < 100 && m_puzzle->IsMoving(); ++i)
            Step();
        ASSERT_FALSE(m_puzzle->IsMoving());
    }
    // Selects the cup on `from` and moves it to `to`, waiting for it to arrive.
    void Move(int32_t from, int32_t to)
    {
        ClickPlace(from);
        ClickPlace(to);
        RunUntilStill();
    }
    std::vector<std::string> Played()
    {
        std::vector<std::string> played;
        played.swap(m_sounds.played);
        return played;
    }
    std::vector<uint8_t> SceneWithout(const std::string& layerName, const std::string& objectName)
    {
        DemoGame::CPlaceBuilder place(1024, 768);
        const char* spr = "spr/minigame-cupboards.spr";
        place.Sprite(place.Layer("Back"), "room", spr, "cupboards-room", 0, 0, 0, 1024, 768);
        auto add = [&](const char* layer, const std::string& name, const char* sprite) {
            if (layer == layerName && name == objectName)
                return;
            place.Sprite(place.Layer(layer), name, spr, sprite, 0, 100, 100, 112, 112);
        };
        for (int k = 0; k < 6; ++k) {
            add("Cups", "cup" + std::to_string(k), "cupboards-cup-0");
            add("Highlights", "cup" + std::to_string(k), "cupboards-glow");
            add("Signs", "sign" + std::to_string(k), "cupboards-sign-0");
        }
        add("Cups", "Highlight", "cupboards-hover");
        return place.Bytes();
    }

    CRecordedCupboardsSounds m_sounds;
    ref_ptr<CPlaceFile> m_file;
    std::unique_ptr<CCupboardsPuzzle> m_puzzle;
    SCupboardsPointer m_pointer;
    double m_time = 10.0;
    bool m_hand = false;
};

TEST_F(CupboardsPuzzle, TheBoardStartsUnsolvedWithTheCupsInTheOuterRows)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t cups[9] = {0, 1, 2, -1, -1, -1, 3, 4, 5};
    for (int32_t p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        const CCupboardsPuzzle::CPlace& place = m_puzzle->GetPlace(p);
        EXPECT_EQ(place.cup, cups[p]);
        EXPECT_EQ(place.empty, cups[p] < 0);
        EXPECT_FLOAT_EQ(place.x, DemoGame::kCupboardsLeft + float(p % 3) * DemoGame::kCupboardsStep);
        EXPECT_FLOAT_EQ(place.y, DemoGame::kCupboardsTop + float(p / 3) * DemoGame::kCupboardsStep);
        EXPECT_EQ(place.cupSprite != nullptr, cups[p] >= 0);
        if (cups[p] >= 0) {
            EXPECT_FLOAT_EQ(place.highlightOffsetX, -DemoGame::kCupboardsGlowInset);
        }
    }
    EXPECT_FLOAT_EQ(m_puzzle->GetHoverFrameOffsetX(), -DemoGame::kCupboardsGlowInset);
    EXPECT_TRUE(m_puzzle->GetHoverFrame());
    EXPECT_FALSE(m_puzzle->IsSolved());
    EXPECT_EQ(m_puzzle->GetSelected(), -1);
}

// The neighbour table: symmetric, the outer rows reach only the middle of their column.
TEST_F(CupboardsPuzzle, NeighboursFormTheTreeThroughTheMiddleRow)
{
    const std::vector<std::vector<int32_t>> neighbours = {{3}, {4}, {5}, {0, 4, 6}, {1, 3, 5, 7}, {2, 4, 8}, {3}, {4}, {5}};
    for (int32_t a = 0; a < 9; ++a)
        for (int32_t b = 0; b < 9; ++b) {
            const bool listed = std::find(neighbours[size_t(a)].begin(), neighbours[size_t(a)].end(), b) !=
                                neighbours[size_t(a)].end();
            EXPECT_EQ(CCupboardsPuzzle::AreNeighbours(a, b), listed) << a << "-" << b;
        }
    EXPECT_FALSE(CCupboardsPuzzle::AreNeighbours(-1, 3));
    EXPECT_FALSE(CCupboardsPuzzle::AreNeighbours(3, 9));
}

// The neighbour graph is a tree, so there is one route: a cup from place 0 to place 5 with
// the middle row empty goes 0, 3, 4, 5 in three one-second steps and stays selected at its
// new place. (Six cups leave only three places empty, so a longer route never arises.)
TEST_F(CupboardsPuzzle, ACupSlidesAlongTheOnlyRouteOnePlacePerSecond)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ClickPlace(0);
    EXPECT_EQ(m_puzzle->GetSelected(), 0);
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_EQ(m_puzzle->GetPlace(p).reachable, p >= 3 && p <= 5) << p;
    ClickPlace(5);
    ASSERT_TRUE(m_puzzle->IsMoving());
    EXPECT_EQ(m_puzzle->GetPath(), (std::vector<int32_t>{0, 3, 4, 5}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"click", "library-bookshelf"}));
    // Half-way through the first step the cup is between places 0 and 3; the drawing order
    // follows the moving cup.
    Run(0.5);
    const CCupboardsPuzzle::SPoint mid = m_puzzle->GetItemPosition(0);
    EXPECT_GT(mid.y, m_puzzle->GetPlace(0).y + 10.0f);
    EXPECT_LT(mid.y, m_puzzle->GetPlace(3).y - 10.0f);
    EXPECT_FLOAT_EQ(mid.x, m_puzzle->GetPlace(0).x);
    EXPECT_FALSE(m_puzzle->IsSolved()) << "never while a cup moves";
    // Along the middle row in the second step.
    Run(1.0);
    EXPECT_EQ(m_puzzle->GetMoveStep(), 1);
    EXPECT_GT(m_puzzle->GetItemPosition(0).x, m_puzzle->GetPlace(3).x + 10.0f);
    EXPECT_FLOAT_EQ(m_puzzle->GetItemPosition(0).y, m_puzzle->GetPlace(3).y);
    Run(1.0);
    EXPECT_TRUE(m_puzzle->IsMoving()) << "the third second";
    // Each step ends on the first update past its second.
    Run(0.875);
    EXPECT_FALSE(m_puzzle->IsMoving());
    EXPECT_EQ(m_puzzle->GetPlace(5).cup, 0);
    EXPECT_FALSE(m_puzzle->GetPlace(5).empty);
    EXPECT_TRUE(m_puzzle->GetPlace(0).empty);
    EXPECT_EQ(m_puzzle->GetPlace(0).cup, -1);
    EXPECT_EQ(m_puzzle->GetSelected(), 5) << "the moved cup stays selected";
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(5).x, m_puzzle->GetPlace(4).x + DemoGame::kCupboardsStep)
        << "places keep their positions";
    // Its reachable places are found anew: 0, 3 and 4 through the empty middle row, and 8
    // is taken.
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_EQ(m_puzzle->GetPlace(p).reachable, p == 0 || p == 3 || p == 4) << p;
}

// A cup whose only neighbour is taken cannot move, but clicking it selects it; a click on
// empty space or on an unreachable empty place sounds and keeps the selection.
TEST_F(CupboardsPuzzle, BlockedCupsSelectAndStrayClicksKeepTheSelection)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    Move(6, 3);
    ASSERT_EQ(m_puzzle->GetPlace(3).cup, 3);
    Played();
    ClickPlace(0);
    EXPECT_EQ(m_puzzle->GetSelected(), 0);
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_FALSE(m_puzzle->GetPlace(p).reachable) << p;
    EXPECT_EQ(Played(), (std::vector<std::string>{"click"}));
    // Empty space far from the bookcase.
    m_pointer.x = 5.0f;
    m_pointer.y = 5.0f;
    Step();
    m_pointer.pressed = true;
    Step();
    EXPECT_EQ(m_puzzle->GetSelected(), 0);
    EXPECT_EQ(Played(), (std::vector<std::string>{"click"}));
    // Place 4 is empty but not reachable from 0: no destination there.
    ClickPlace(4);
    EXPECT_EQ(m_puzzle->GetSelected(), 0);
    EXPECT_FALSE(m_puzzle->IsMoving());
    EXPECT_EQ(Played(), (std::vector<std::string>{"click"}));
    // Hover: a cup gives the hand, empty space the arrow.
    PointAtPlace(1);
    Step();
    EXPECT_TRUE(m_hand);
    EXPECT_EQ(m_puzzle->GetHoveredCup(), 1);
    m_pointer.x = 5.0f;
    Step();
    EXPECT_FALSE(m_hand);
}

// A click on the destination in the very step in which the cup arrives there: the slide sound
// plays and no move starts (the cup already stands there).
TEST_F(CupboardsPuzzle, AClickOnTheDestinationAsTheCupArrivesStartsNoMove)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ClickPlace(1);
    ClickPlace(4);
    ASSERT_TRUE(m_puzzle->IsMoving());
    // Keep the pointer on the destination and press on every step from just before arrival.
    PointAtPlace(4);
    Played();
    while (m_puzzle->IsMoving()) {
        m_pointer.pressed = true;
        Step();
    }
    EXPECT_EQ(m_puzzle->GetPlace(4).cup, 1);
    EXPECT_EQ(m_puzzle->GetSelected(), 4);
    EXPECT_FALSE(m_puzzle->IsMoving()) << "no move from the place to itself";
    EXPECT_EQ(Played(), (std::vector<std::string>{"library-bookshelf"}));
}

// Glows: hover and selection rise by 2 per second; in drag-input mode only the preview glow
// moves, following the selected place.
TEST_F(CupboardsPuzzle, GlowsFollowHoverAndSelectionAndOnlyThePreviewInDragMode)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ClickPlace(1);
    Run(0.5);
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).selectGlow, 1.0f);
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).hoverGlow, 1.0f);
    PointAtPlace(4);
    Run(0.25);
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(4).previewGlow, 0.5f);
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).hoverGlow, 0.5f);
    m_pointer.dragInput = true;
    Run(0.25);
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(4).previewGlow, 0.0f) << "falls: not the selected place";
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).previewGlow, 0.5f) << "rises on the selected place";
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).hoverGlow, 0.5f) << "kept";
    EXPECT_FLOAT_EQ(m_puzzle->GetPlace(1).selectGlow, 1.0f) << "kept";
}

// The solver's moves, made by clicks, solve the board; a cup left in the middle row keeps it
// unsolved even with the outer rows right.
TEST_F(CupboardsPuzzle, TheComputedMovesSolveTheBoardAndTheMiddleRowMustBeEmpty)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<CupboardsTest::Move> moves = CupboardsTest::Solve(CupboardsTest::LayoutOf(*m_puzzle));
    ASSERT_FALSE(moves.empty()) << "the board can be solved";
    for (const CupboardsTest::Move& move : moves) {
        ASSERT_FALSE(m_puzzle->IsSolved());
        Move(move.first, move.second);
        ASSERT_EQ(m_puzzle->GetPlace(move.second).empty, false) << move.first << "->" << move.second;
    }
    EXPECT_TRUE(m_puzzle->IsSolved());
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_EQ(m_puzzle->GetPlace(p).empty ? -1 : m_puzzle->GetPlace(p).cup, CCupboardsPuzzle::kTargets[p]) << p;
    // Once solved every cup's selection glow rises.
    Run(0.5);
    for (int32_t p : {0, 1, 2, 6, 7, 8})
        EXPECT_FLOAT_EQ(m_puzzle->GetPlace(p).selectGlow, 1.0f) << p;
    // The drawing order follows the rows.
    const std::vector<int32_t> order = m_puzzle->DepthOrder();
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CupboardsPuzzle, ACupInTheMiddleRowKeepsTheBoardUnsolved)
{
    Load();
    ASSERT_FALSE(HasFatalFailure());
    // The solution but its last move; the last cup then stops in the middle row of its
    // column: the other five stand right, and the board is still unsolved.
    const std::vector<CupboardsTest::Move> moves = CupboardsTest::Solve(CupboardsTest::LayoutOf(*m_puzzle));
    ASSERT_FALSE(moves.empty());
    for (size_t i = 0; i + 1 < moves.size(); ++i)
        Move(moves[i].first, moves[i].second);
    const auto [from, to] = moves.back();
    const int32_t middle = 3 + to % 3;
    if (from != middle)
        Move(from, middle);
    ASSERT_EQ(m_puzzle->GetPlace(middle).cup, CCupboardsPuzzle::kTargets[to]);
    for (int32_t p : {0, 1, 2, 6, 7, 8})
        if (p != to) {
            EXPECT_EQ(m_puzzle->GetPlace(p).cup, CCupboardsPuzzle::kTargets[p]) << p;
        }
    EXPECT_FALSE(m_puzzle->IsSolved()) << "a cup waits in the middle row";
    Move(middle, to);
    EXPECT_TRUE(m_puzzle->IsSolved());
}

// Objects missing from the scene are refused when the board is built, naming them.
TEST_F(CupboardsPuzzle, MissingObjectsAreRefusedNamingThem)
{
    struct SCase
    {
        const char* layer;
        const char* object;
        const char* message;
    } cases[] = {
        {"Cups", "Highlight", "Can't find object 'Highlight' in place layer 'Cups'"},
        {"Cups", "cup4", "Can't find object 'cup4' in place layer 'Cups'"},
        {"Highlights", "cup2", "Can't find object 'cup2' in place layer 'Highlights'"},
        {"Signs", "sign5", "Can't find object 'sign5' in place layer 'Signs'"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.object);
        m_folder.SaveBytes("place/Broken.place", SceneWithout(c.layer, c.object));
        m_screen = new CPlaceFileLocalManager(m_driver.get());
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/Broken.place", false);
        CCupboardsPuzzle puzzle(m_sounds);
        try {
            puzzle.Build(*file);
            ADD_FAILURE() << "built";
        } catch (const Engine::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A scene without the layer "Signs".
    DemoGame::CPlaceBuilder place(1024, 768);
    place.Layer("Back");
    place.Layer("Cups");
    place.Layer("Highlights");
    m_folder.SaveBytes("place/NoSigns.place", place.Bytes());
    m_screen = new CPlaceFileLocalManager(m_driver.get());
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/NoSigns.place", false);
    CCupboardsPuzzle puzzle(m_sounds);
    try {
        puzzle.Build(*file);
        ADD_FAILURE() << "built";
    } catch (const Engine::CException& error) {
        EXPECT_NE(std::string(error.what()).find("Can't find layer 'Signs'"), std::string::npos) << error.what();
    }
}

} // namespace
