// The arrows puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: a new game, the level asks for the arrows (code 0x601), the screen
// turns in; the test computes a solving sequence from the board the screen built and plays it
// by SDL clicks on a tile of each group (one of them with the right button); the links between
// reached tiles and the highlight of the way in are read back from the drawn frames at the start
// and once solved; the result shows, the statistics are written and the game screen comes back
// with the puzzle counted as solved. The story's way in (the laundry's hidden hole) is skipped
// instead, and its quest completes all the same.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelRoom.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameArrows.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/MenuButton.h"
#include "game/level/GameObject.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/ArrowsSolver.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameArrows.h"
#include "tools/demogame/StoryWorld.h"

namespace MiniGameArrowsTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kArrowsCode = 0x601;
// The story's row that opens the arrows: the woman uses the laundry's hole lock; the quest, and
// the key that opens the laundry.
constexpr int32_t kWoman = 50001;
constexpr int32_t kHoleLock = 9132;
constexpr int32_t kHoleQuest = 9218;
constexpr int32_t kLaundryKey = 8302;
// The security key, kept behind the lock.
constexpr int32_t kSecurityKey = 10006;

int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
// The links' brass: bright, red and green well above blue.
bool IsBrass(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > 200 && g > 150 && b < 120;
}

// A link of the walk: from a reached tile to the reached tile its arrow points at.
using Link = std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>;
std::set<Link> LinksOf(const CArrowsPuzzle& puzzle)
{
    std::set<Link> links;
    for (int32_t r = 0; r < puzzle.GetRows(); ++r)
        for (int32_t c = 0; c < puzzle.GetColumns(); ++c) {
            const CArrowsPuzzle::CArrowCell& cell = puzzle.CellAt(c, r);
            int32_t dc = 0, dr = 0;
            CArrowsPuzzle::StepOf(cell.direction, dc, dr);
            const int32_t nc = c + dc, nr = r + dr;
            if (!cell.sprite || !cell.reached || nc < 0 || nr < 0 || nc >= puzzle.GetColumns() ||
                nr >= puzzle.GetRows() || !puzzle.CellAt(nc, nr).reached)
                continue;
            links.insert({{c, r}, {nc, nr}});
        }
    return links;
}

class MiniGameArrows : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameArrows>
{
protected:
    CHotelMiniGameArrows* Arrows() { return Screen(); }
    const CArrowsPuzzle& Puzzle() { return Arrows()->GetPuzzle(); }

    void OpenArrows()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->MiniGames().Request(kArrowsCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Arrows()->GetCodeWord(), 0x600);
        EXPECT_EQ(Arrows()->GetVariant(), 1);
        EXPECT_TRUE(Arrows()->WantsMiniGameMusic());
    }

    // A new game; the laundry is opened and the woman brought beside its hole lock (the story's
    // way there is long); she uses it and the arrows turn in.
    void OpenArrowsByTheHoleLock()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->GetQuestManager());
        ASSERT_FALSE(Level()->GetQuestManager()->IsQuestSolved(kHoleQuest));
        Level()->inputEnabled = true;
        Level()->ApplyTriggerKey(kLaundryKey, false, nullptr);
        ASSERT_TRUE(Level()->Rooms().FindRoom(DemoGame::StoryIds::kLaundry)->active);
        Level()->Units().WakeUnitAtObject(1 << (kWoman - 50001), kHoleLock);
        ClickControl(Controls(), HotelGameScreen::kFirstUnitIcon, 0.5);
        ASSERT_EQ(Level()->Units().GetSelectedUnit()->GetId(), kWoman);
        RunFor(3.0);
        Level()->StageFlow().pendingObjectUse = kHoleLock;
        ASSERT_TRUE(StepUntil([&] { return Arrows() != nullptr; }, 60.0)) << m_work->LogText();
        WaitForScreen();
    }

    // A point of the board on the screen.
    int ScreenX(float x) { return int(x) + Arrows()->GetMenu()->offsetX; }
    int ScreenY(float y) { return int(y) + Arrows()->GetMenu()->offsetY; }
    // The middle of the gap a link crosses: half-way between the two tiles' centres.
    std::pair<int, int> LinkPoint(const Link& link)
    {
        const CArrowsPuzzle::CArrowCell& a = Puzzle().CellAt(link.first.first, link.first.second);
        const CArrowsPuzzle::CArrowCell& b = Puzzle().CellAt(link.second.first, link.second.second);
        return {ScreenX((a.centreX + b.centreX) / 2.0f), ScreenY((a.centreY + b.centreY) / 2.0f)};
    }
    // A point on the highlight band of a tile, near its top-left corner.
    std::pair<int, int> BandPoint(int32_t column, int32_t row)
    {
        const CArrowsPuzzle::CArrowCell& cell = Puzzle().CellAt(column, row);
        const float in = float(DemoGame::kArrowsSelectInset + 4);
        return {ScreenX(cell.centreX - cell.width / 2.0f + in), ScreenY(cell.centreY - cell.height / 2.0f + in)};
    }
    // A tile of the group (the first in reading order), its centre on the screen.
    std::pair<int, int> TileOfGroup(int32_t group)
    {
        for (int32_t r = 0; r < Puzzle().GetRows(); ++r)
            for (int32_t c = 0; c < Puzzle().GetColumns(); ++c)
                if (Puzzle().CellAt(c, r).group == group && Puzzle().CellAt(c, r).sprite)
                    return {ScreenX(Puzzle().CellAt(c, r).centreX), ScreenY(Puzzle().CellAt(c, r).centreY)};
        ADD_FAILURE() << "no tile of group " << group;
        return {0, 0};
    }
    void RightClick(int x, int y)
    {
        MoveTo(x, y);
        Step();
        Button(x, y, true, SDL_BUTTON_RIGHT);
        Step();
        Button(x, y, false, SDL_BUTTON_RIGHT);
        Step();
    }
    // The pointer off the board, long enough for every hover highlight to fade.
    void PointerAway()
    {
        MoveTo(ScreenX(40.0f), ScreenY(740.0f));
        RunFor(0.5);
    }
    // Whether each link's gap shows the brass, and the band's brightness of a tile, read from
    // one drawn frame.
    std::vector<bool> ReadLinks(const std::vector<Link>& links, int32_t bandColumn, int32_t bandRow, int& band)
    {
        std::vector<bool> brass;
        std::vector<std::pair<int, int>> points;
        for (const Link& link : links)
            points.push_back(LinkPoint(link));
        const std::pair<int, int> bandPoint = BandPoint(bandColumn, bandRow);
        Frame([&] {
            for (const auto& [x, y] : points)
                brass.push_back(IsBrass(this->BackBufferPixel(x, y)));
            band = Brightness(this->BackBufferPixel(bandPoint.first, bandPoint.second));
        });
        return brass;
    }
};

TEST_F(MiniGameArrows, AComputedSequenceOfClicksSolvesTheBoardAndTheGameComesBack)
{
    OpenArrows();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    const CArrowsPuzzle start = Puzzle();
    const std::optional<std::vector<int32_t>> solution = ArrowsTest::SolveArrows(start);
    ASSERT_TRUE(solution && !solution->empty());
    CArrowsPuzzle solvedBoard = start;
    for (int32_t group : *solution)
        solvedBoard.TurnGroup(group);
    ASSERT_TRUE(solvedBoard.IsLastReached());
    const std::set<Link> startLinks = LinksOf(start);
    const std::set<Link> solvedLinks = LinksOf(solvedBoard);
    ASSERT_FALSE(startLinks.empty());
    std::vector<Link> checked(solvedLinks.begin(), solvedLinks.end());
    for (const Link& link : startLinks)
        if (!solvedLinks.count(link))
            checked.push_back(link);

    // At the start: the links of the walk as it is show the brass in their gaps, the links the
    // solution will add do not; the way in is not highlighted.
    PointerAway();
    int bandAtStart = 0;
    const std::vector<bool> linksAtStart = ReadLinks(checked, 0, 0, bandAtStart);
    for (size_t i = 0; i < checked.size(); ++i)
        EXPECT_EQ(linksAtStart[i], startLinks.count(checked[i]) == 1)
            << "link from (" << checked[i].first.first << "," << checked[i].first.second << ") at the start";

    // Hovering a tile shows the hand; then each group of the sequence is clicked once the
    // previous turn has ended, the second with the right button.
    const std::pair<int, int> first = TileOfGroup(solution->front());
    MoveTo(first.first, first.second);
    Step();
    EXPECT_EQ(Arrows()->GetMenu()->GetMiniGameDlg()->cursorKind, CArrowsPuzzle::kCursorHand);
    for (size_t i = 0; i < solution->size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(Arrows()->finished);
        const std::pair<int, int> tile = TileOfGroup((*solution)[i]);
        if (i == 1)
            RightClick(tile.first, tile.second);
        else
            Click(tile.first, tile.second);
        ASSERT_TRUE(Puzzle().IsTurning()) << "the click turned the group";
        EXPECT_EQ(Puzzle().GetTurningGroup(), (*solution)[i]);
        if (i == 0) {
            // A click during the turn is ignored.
            const std::pair<int, int> other = TileOfGroup((*solution)[i] == 1 ? 2 : 1);
            Click(other.first, other.second);
            EXPECT_EQ(Puzzle().GetTurningGroup(), (*solution)[i]);
        }
        ASSERT_TRUE(StepUntil([&] { return !Puzzle().IsTurning(); }, 2.0));
    }
    EXPECT_TRUE(Puzzle().IsLastReached());
    Step();
    ASSERT_TRUE(Arrows());
    EXPECT_TRUE(Arrows()->finished) << "the result flow begins once the board is judged solved";
    EXPECT_FALSE(Arrows()->skipped);

    // Solved: every link of the chain shows the brass and the way in is highlighted.
    MoveTo(ScreenX(40.0f), ScreenY(740.0f));
    Step();
    Step();
    Step();
    int bandSolved = 0;
    const std::vector<bool> linksSolved = ReadLinks(checked, 0, 0, bandSolved);
    for (size_t i = 0; i < checked.size(); ++i)
        EXPECT_EQ(linksSolved[i], solvedLinks.count(checked[i]) == 1)
            << "link from (" << checked[i].first.first << "," << checked[i].first.second << ") once solved";
    EXPECT_GT(bandSolved, bandAtStart + 60) << "the solved chain's highlight on the way in";

    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1536_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1536_VARIANT_1_TIME = "));
    EXPECT_FALSE(Logged("_SKIPPED"));
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// The story's way in, skipped instead of solved: once the skip button has charged the player
// confirms the skip; the board takes no more clicks, the skipped texts show, a click leaves, and
// the quest that waited for the puzzle completes all the same.
TEST_F(MiniGameArrows, TheLaundryHoleLockOpensTheArrowsAndASkipCompletesItsQuest)
{
    OpenArrowsByTheHoleLock();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->GetQuestManager()->IsQuestSolved(kHoleQuest)) << "the quest waits for the puzzle";
    EXPECT_EQ(Arrows()->GetCodeWord(), 0x600);
    // What the lock keeps is not to be had before it opens: the security room stays shut
    // until the puzzle is done.
    const Engine::ref_ptr<HotelObjects::IGameObject> securityKey = Level()->Objects().GetObjectById(kSecurityKey);
    ASSERT_TRUE(securityKey);
    EXPECT_FALSE(securityKey->IsVisible()) << "the security key lies about before the lock is open";
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Arrows()->GetMenu().Get();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    ASSERT_TRUE(StepUntil([&] { return skip->fill >= 1.0f; }, menu->skipChargeTime + 1.0));
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Arrows());
    EXPECT_TRUE(Arrows()->skipped);
    EXPECT_TRUE(Arrows()->finished);
    EXPECT_FALSE(Puzzle().IsLastReached());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_1536_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    // A click, on a tile too, leaves without turning anything.
    const std::pair<int, int> tile = TileOfGroup(1);
    MoveTo(tile.first, tile.second);
    Step();
    Button(tile.first, tile.second, true);
    Step();
    ASSERT_TRUE(Arrows());
    EXPECT_FALSE(Puzzle().IsTurning());
    Button(tile.first, tile.second, false);
    Step();
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kHoleQuest)) << m_work->LogText();
    EXPECT_TRUE(securityKey->IsVisible()) << "the open lock shows the security key";
}

} // namespace MiniGameArrowsTest
