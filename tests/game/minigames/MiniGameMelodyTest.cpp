// The melody puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: a new game from the main menu, the level asks for the melody
// (code 0x801), the screen turns in; the test watches the demonstration, learns the tune from
// the pads it lights, and plays it back by SDL clicks on the pads; the result shows, the
// statistics are written and the game screen comes back with the puzzle counted as solved.
// A wrong note flashes the lamp and the demonstration starts again from the first note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelRoom.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameMelody.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/MenuButton.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tools/demogame/MiniGameMelody.h"
#include "tools/demogame/StoryWorld.h"

namespace MiniGameMelodyTest {

using GameScreenTest::CGameScreenFixture;

constexpr int32_t kMelodyCode = 0x801;
// The story's row that opens the melody: the woman uses the expo hall's first device; the
// quest's key and trigger key.
constexpr int32_t kWoman = 50001;
constexpr int32_t kMelodyDevice = 15108;
constexpr int32_t kMelodyQuest = 15204;
constexpr int32_t kExpoHallKey = 14305;

int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
bool IsRed(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > 150 && r > g + 80 && r > b + 80;
}

class MiniGameMelody : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameMelody>
{
protected:

    CHotelMiniGameMelody* Melody() { return Screen(); }
    const CMelodyPuzzle& Puzzle() { return Melody()->GetPuzzle(); }

    // A new game; the level asks for the melody and the screen turns in.
    void OpenMelody()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->MiniGames().Request(kMelodyCode, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Melody()->GetCodeWord(), 0x800);
        EXPECT_EQ(Melody()->GetVariant(), 1);
        EXPECT_FALSE(Melody()->WantsMiniGameMusic());
    }

    // A new game; the hall is opened and the woman brought beside the expo hall's first device
    // (the story's way there is long); she uses it and the melody turns in. The player's input
    // is let in as in the other tests of the game screen.
    void OpenMelodyByTheDevice()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->GetQuestManager());
        ASSERT_FALSE(Level()->GetQuestManager()->IsQuestSolved(kMelodyQuest));
        Level()->inputEnabled = true;
        Level()->ApplyTriggerKey(kExpoHallKey, false, nullptr);
        ASSERT_TRUE(Level()->Rooms().FindRoom(DemoGame::StoryIds::kExpoHall)->active);
        Level()->Units().WakeUnitAtObject(1 << (kWoman - 50001), kMelodyDevice);
        ClickControl(Controls(), HotelGameScreen::kFirstUnitIcon, 0.5);
        ASSERT_EQ(Level()->Units().GetSelectedUnit()->GetId(), kWoman);
        RunFor(3.0);
        Level()->StageFlow().pendingObjectUse = kMelodyDevice;
        ASSERT_TRUE(StepUntil([&] { return Melody() != nullptr; }, 60.0)) << m_work->LogText();
        WaitForScreen();
    }

    // The pads lit by the demonstration from the note now playing (or the next to play) until
    // the player's turn; the mini-game dialog shows the busy cursor while a note plays.
    std::vector<int32_t> WatchDemonstration()
    {
        std::vector<int32_t> lit;
        int32_t lastPosition = -1;
        for (int i = 0; i < 120; ++i) {
            const CMelodyPuzzle& puzzle = Puzzle();
            if (puzzle.IsNoteRunning()) {
                if (puzzle.GetPosition() != lastPosition) {
                    lit.push_back(puzzle.DemonstratedNote());
                    lastPosition = puzzle.GetPosition();
                }
                EXPECT_EQ(Melody()->GetMenu()->GetMiniGameDlg()->cursorKind, CMelodyPuzzle::kCursorBusy);
            } else if (!lit.empty() && !puzzle.IsWrongRunning() && !puzzle.IsStartRunning()) {
                return lit;
            }
            Step();
        }
        ADD_FAILURE() << "the demonstration never ended";
        return lit;
    }

    // The centre of a pad's clickable region on the screen.
    void PadCentre(int32_t pad, int& x, int& y)
    {
        const CMelodyPuzzle::CNoteButton& button = Puzzle().GetButtons().at(size_t(pad));
        x = int(button.regionLeft + button.regionWidth / 2.0f) + Melody()->GetMenu()->offsetX;
        y = int(button.regionTop + button.regionHeight / 2.0f) + Melody()->GetMenu()->offsetY;
    }
    void ClickPad(int32_t pad)
    {
        int x = 0, y = 0;
        PadCentre(pad, x, y);
        Click(x, y);
    }
    // The brightness of a pad's centre in a drawn frame.
    int PadBrightness(int32_t pad)
    {
        int x = 0, y = 0;
        PadCentre(pad, x, y);
        int brightness = 0;
        Frame([&] { brightness = Brightness(this->BackBufferPixel(x, y)); });
        return brightness;
    }
};

TEST_F(MiniGameMelody, TheDemonstratedTuneIsPlayedBackByClicksAndSolvesThePuzzle)
{
    OpenMelody();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Puzzle().GetButtons().size(), 7u);
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();

    // The demonstration lights each pad while its note sounds; a lit pad is drawn brighter.
    for (int i = 0; i < 40 && !Puzzle().IsNoteRunning(); ++i)
        Step();
    ASSERT_TRUE(Puzzle().IsNoteRunning());
    const int32_t first = Puzzle().DemonstratedNote();
    const int litBrightness = PadBrightness(first);
    const std::vector<int32_t> tune = WatchDemonstration();
    EXPECT_GT(litBrightness, PadBrightness(first) + 60) << "the lit pad against the same pad idle";
    ASSERT_EQ(tune.size(), 7u) << "seven notes are demonstrated";
    EXPECT_EQ(tune.front(), first);

    int x = 0, y = 0;
    PadCentre(0, x, y);
    MoveTo(x, y);
    Step();
    EXPECT_EQ(Melody()->GetMenu()->GetMiniGameDlg()->cursorKind, CMelodyPuzzle::kCursorHand);
    for (size_t i = 0; i < tune.size(); ++i) {
        EXPECT_FALSE(Melody()->finished) << i;
        ClickPad(tune[i]);
    }
    Step();
    ASSERT_TRUE(Melody());
    EXPECT_TRUE(Melody()->finished) << "the result flow begins on the step after the last release";
    EXPECT_FALSE(Melody()->skipped);
    Frame([] {});

    // The result box shows, then the screen leaves by itself and the game screen comes back.
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_FALSE(Parts().miniGameSkipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2048_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2048_VARIANT_1_TIME = "));
    EXPECT_FALSE(Logged("_SKIPPED"));
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

TEST_F(MiniGameMelody, AWrongNoteFlashesTheLampAndTheTuneStartsAgain)
{
    OpenMelody();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int32_t> tune = WatchDemonstration();
    ASSERT_FALSE(tune.empty());
    // The first two notes right, the third wrong.
    ClickPad(tune[0]);
    ClickPad(tune[1]);
    EXPECT_EQ(Puzzle().GetPosition(), 2);
    ClickPad((tune[2] + 1) % 7);
    ASSERT_TRUE(Puzzle().IsWrongRunning());
    // Half-way through the flash the lamp is red.
    for (int i = 0; i < 10 && Puzzle().WrongValue() < 0.4f; ++i)
        Step();
    const int left = int(DemoGame::kMelodyLampLeft) + Melody()->GetMenu()->offsetX;
    const int top = int(DemoGame::kMelodyLampTop) + Melody()->GetMenu()->offsetY;
    int redPixels = 0;
    Frame([&] {
        for (int yy = top; yy < top + DemoGame::kMelodyLampSize; yy += 4)
            for (int xx = left; xx < left + DemoGame::kMelodyLampSize; xx += 4)
                if (IsRed(this->BackBufferPixel(xx, yy)))
                    ++redPixels;
    });
    EXPECT_GT(redPixels, 100) << "the lamp flashes red (of 324 samples of its square)";
    // Clicks during the flash change nothing.
    ClickPad(tune[2]);
    EXPECT_EQ(Puzzle().GetPosition(), 2);
    // After the flash the whole tune is demonstrated again from the first note.
    for (int i = 0; i < 20 && !Puzzle().IsNoteRunning(); ++i)
        Step();
    ASSERT_TRUE(Puzzle().IsNoteRunning());
    EXPECT_EQ(Puzzle().GetPosition(), 0);
    EXPECT_EQ(WatchDemonstration(), tune);
    EXPECT_EQ(Puzzle().GetPosition(), 0) << "the player starts again from the first note";
    for (int32_t note : tune)
        ClickPad(note);
    Step();
    EXPECT_TRUE(Melody()->finished);
}

// The story's way in: the woman uses the expo hall's first device; the quest waits for the
// puzzle, which the test plays back; back in the level the quest is solved.
TEST_F(MiniGameMelody, TheExpoDeviceOpensTheMelodyAndItsQuestCompletesWhenSolved)
{
    OpenMelodyByTheDevice();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->GetQuestManager()->IsQuestSolved(kMelodyQuest)) << "the quest waits for the puzzle";
    const std::vector<int32_t> tune = WatchDemonstration();
    ASSERT_EQ(tune.size(), 7u);
    for (int32_t note : tune)
        ClickPad(note);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kMelodyQuest)) << m_work->LogText();
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2048_VARIANT_1 = "));
}

// Skipping instead: once the skip button has charged, the player confirms the skip; the
// skipped texts show, a click leaves, and the quest completes all the same.
TEST_F(MiniGameMelody, TheSkippedMelodyCompletesItsQuestToo)
{
    OpenMelodyByTheDevice();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Melody()->GetMenu().Get();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(
        menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    ASSERT_TRUE(StepUntil([&] { return skip->fill >= 1.0f; }, menu->skipChargeTime + 1.0));
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Melody());
    EXPECT_TRUE(Melody()->skipped);
    EXPECT_TRUE(Melody()->finished);
    EXPECT_FALSE(Puzzle().IsSolved());
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_2048_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
    RunFor(1.0);
    EXPECT_TRUE(Level()->GetQuestManager()->IsQuestSolved(kMelodyQuest)) << m_work->LogText();
}

} // namespace MiniGameMelodyTest
