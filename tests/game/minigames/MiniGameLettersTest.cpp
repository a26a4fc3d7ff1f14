// The letters puzzle in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: the level asks for code 0x201 (the safe's notebook), the screen turns
// in with the question, the ring of letters and the empty slots; the test clicks a wrong word
// (it goes back to the ring and into the history), sends a letter back from its slot, then
// spells the answer by SDL clicks on the ring; the green tick is read back, the result shows and
// the game comes back with the puzzle counted. The skip path: charged, confirmed, left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameLetters.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/StoryMaker.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuButton.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"

namespace MiniGameLettersTest {

using GameScreenTest::CGameScreenFixture;
using LMenu = CHotelMiniGameLettersMenu;

constexpr int32_t kLettersCode = 0x201;

bool IsGreen(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return g > 100 && g > r + 50 && g > b + 40;
}

// The brass of the tray: yellow, far from the wallpaper's red brown and the wood's.
bool IsGold(uint32_t p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return g > 0x50 && r >= g && g > b + 40 && g * 10 > r * 6;
}

class MiniGameLetters : public MiniGameTest::CPuzzleScreenFixture<CHotelMiniGameLetters>
{
protected:
    CHotelMiniGameLetters* Letters() { return Screen(); }
    LMenu* LettersMenu() { return Letters()->GetLettersMenu(); }
    CMenuMiniGameLettersButton* Button(int32_t id) { return LettersMenu()->GetLetterButton(id); }

    void Open(int32_t code = kLettersCode)
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level()->MiniGames().Request(code, false));
        WaitForScreen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Letters()->GetCodeWord(), 0x200);
        // The ring settles.
        RunFor(1.5);
    }
    void ClickButton(int32_t id)
    {
        const Engine::Controls::SControlRect rect = Button(id)->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // The ring button that still holds the letter and can be taken; 0 when none.
    int32_t RingButtonWith(char16_t letter)
    {
        for (int32_t k = 0; k < LMenu::kButtonsPerRow; ++k) {
            CMenuMiniGameLettersButton* button = Button(LMenu::kFirstPoolButton + k);
            if (button->IsVisible(false) && !button->appearing && button->letter.GetLength() == 1 &&
                button->letter[0] == letter)
                return LMenu::kFirstPoolButton + k;
        }
        return 0;
    }
    // Takes the letter from the ring into the next slot; the ring settles after.
    void Take(char16_t letter)
    {
        const int32_t id = RingButtonWith(letter);
        ASSERT_NE(id, 0) << "letter " << char(letter) << " is not in the ring";
        ClickButton(id);
        RunFor(0.6);
        for (int i = 0; i < 40 && LettersMenu()->GetTopDashboard()->ringBusy; ++i)
            Step();
    }
    std::u16string SlotWord()
    {
        std::u16string word;
        for (size_t k = 0; k < Letters()->GetPuzzle().GetAnswer().size(); ++k) {
            CMenuMiniGameLettersButton* slot = Button(LMenu::kFirstSlot + int32_t(k));
            if (slot->filled)
                word += slot->letter[0];
        }
        return word;
    }
    int GreenAtTick()
    {
        const Engine::Controls::SControlRect rect = LettersMenu()->GetControlById(LMenu::kSolvedSign)->GetScreenRect();
        int green = 0;
        Frame([&] {
            for (int x = rect.left + 4; x < rect.right - 4; x += 4)
                for (int y = rect.top + 4; y < rect.bottom - 4; y += 4)
                    if (IsGreen(this->BackBufferPixel(x, y)))
                        ++green;
        });
        return green;
    }
};

TEST_F(MiniGameLetters, AWrongWordGoesToTheHistoryAndTheAnswerSpelledByClicksSolves)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const CLettersPuzzle& puzzle = Letters()->GetPuzzle();
    const std::u16string answer = puzzle.GetAnswer();
    ASSERT_EQ(answer, u"CODE");
    EXPECT_EQ(puzzle.GetPool().size(), answer.size() + 4);
    EXPECT_EQ(std::string(LettersMenu()->GetControlById(LMenu::kQuestionText)->GetText().c_str()), puzzle.GetQuestion());
    EXPECT_FALSE(LettersMenu()->GetControlById(LMenu::kSolvedSign)->IsVisible(false));
    EXPECT_EQ(GreenAtTick(), 0) << "no tick before the answer";
    for (size_t k = 0; k < puzzle.GetPool().size(); ++k) {
        EXPECT_TRUE(Button(LMenu::kFirstPoolButton + int32_t(k))->IsVisible(false)) << k;
        EXPECT_GT(Button(LMenu::kFirstPoolButton + int32_t(k))->GetScreenRect().Width(), 0) << k;
    }
    EXPECT_FALSE(Button(LMenu::kFirstPoolButton + int32_t(puzzle.GetPool().size()))->IsVisible(false));
    EXPECT_TRUE(Button(LMenu::kFirstSlot + 3)->IsVisible(false));
    EXPECT_FALSE(Button(LMenu::kFirstSlot + 4)->IsVisible(false));

    // A letter goes to the first slot and comes back when its slot is clicked.
    Take(answer[1]);
    EXPECT_EQ(SlotWord(), std::u16string(1, answer[1]));
    EXPECT_FALSE(Button(RingButtonWith(answer[0]))->appearing);
    ClickButton(LMenu::kFirstSlot);
    RunFor(0.6);
    EXPECT_EQ(SlotWord(), u"");
    EXPECT_TRUE(Button(LMenu::kFirstSlot)->letter.IsEmpty()) << "the emptied slot shows no letter";
    EXPECT_NE(RingButtonWith(answer[1]), 0);

    // A wrong word: the last two letters exchanged. It goes into the history with those two
    // letters marked, and every letter is back in the ring.
    const std::u16string wrong = u"COED";
    for (char16_t letter : wrong)
        Take(letter);
    Step();
    ASSERT_EQ(puzzle.GetAttempts().size(), 1u);
    EXPECT_EQ(puzzle.GetAttempts()[0].word, wrong);
    EXPECT_EQ(puzzle.GetAttempts()[0].verdicts, "0011");
    EXPECT_EQ(SlotWord(), u"");
    EXPECT_FALSE(Letters()->finished);
    for (size_t k = 0; k < puzzle.GetPool().size(); ++k)
        EXPECT_TRUE(Button(LMenu::kFirstPoolButton + int32_t(k))->IsVisible(false)) << k;
    RunFor(0.5);

    // The answer.
    for (char16_t letter : answer)
        Take(letter);
    Step();
    ASSERT_TRUE(Letters());
    EXPECT_TRUE(Letters()->finished);
    EXPECT_EQ(SlotWord(), answer) << "the letters stay in the slots";
    EXPECT_TRUE(LettersMenu()->GetControlById(LMenu::kSolvedSign)->IsVisible(false));
    EXPECT_GT(GreenAtTick(), 20) << "the green tick of the right word";
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameFinished);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_512_VARIANT_1 = ")) << m_work->LogText();
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1);
}

// The puzzles' help balloon hangs over the screen's top left corner; the ring of letters and the
// brass tray under it grow with the number of letters (13 in the fourth variant) towards that
// corner. In every variant the balloon's place shows the desk's wallpaper: no letter's tile
// reaches into it, and with the help's balloon, text and panel buttons hidden for one frame (the
// ring is a part of the same dialog) no gold of the tray shows there.
class MiniGameLettersVariant : public MiniGameLetters, public ::testing::WithParamInterface<int32_t>
{
};

TEST_P(MiniGameLettersVariant, TheHelpBalloonCoversNoPartOfTheRing)
{
    Open(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 60 && LettersMenu()->GetTopDashboard()->ringBusy; ++i)
        Step();
    ASSERT_FALSE(LettersMenu()->GetTopDashboard()->ringBusy);
    CHotelMiniGameDlg* dialog = Letters()->GetMenu()->GetMiniGameDlg();
    ASSERT_TRUE(dialog);
    const Engine::Controls::SControlRect balloon =
        dialog->GetChildByID(HotelMiniGames::kHelpBalloon)->GetScreenRect();
    ASSERT_TRUE(dialog->GetChildByID(HotelMiniGames::kHelpBalloon)->IsVisible(false));
    ASSERT_GT(balloon.right - balloon.left, 100);
    const size_t letters = Letters()->GetPuzzle().GetPool().size();
    for (size_t k = 0; k < letters; ++k) {
        const Engine::Controls::SControlRect tile = Button(LMenu::kFirstPoolButton + int32_t(k))->GetScreenRect();
        EXPECT_TRUE(tile.right <= balloon.left || tile.left >= balloon.right || tile.bottom <= balloon.top ||
                    tile.top >= balloon.bottom)
            << "letter " << k << " at " << tile.left << ", " << tile.top << " under the balloon to " << balloon.right
            << ", " << balloon.bottom;
    }
    const Engine::Controls::SControlRect tray = LettersMenu()->GetTopDashboard()->GetScreenRect();
    const std::vector<int32_t> help = {HotelMiniGames::kHelpBalloon, HotelMiniGames::kHelpText,
                                       HotelMiniGames::kPanelOpen, HotelMiniGames::kPanelClosed};
    std::vector<bool> shown;
    for (int32_t id : help) {
        shown.push_back(dialog->GetChildByID(id)->IsVisible(false));
        dialog->GetChildByID(id)->SetVisible(false);
    }
    int gold = -1, trayGold = -1;
    Frame([&] {
        gold = trayGold = 0;
        for (uint32_t p : BackBufferPixels(balloon.left, balloon.top, balloon.right, balloon.bottom))
            gold += IsGold(p);
        for (uint32_t p : BackBufferPixels(tray.left, tray.top, tray.right, tray.bottom))
            trayGold += IsGold(p);
    });
    for (size_t k = 0; k < help.size(); ++k)
        dialog->GetChildByID(help[k])->SetVisible(shown[k]);
    EXPECT_LT(gold, 20) << "the tray's gold under the help balloon";
    // The tray is drawn, and is told from the wallpaper: the check above means something.
    EXPECT_GT(trayGold, (tray.right - tray.left) * (tray.bottom - tray.top) / 3) << letters << " letters";
}

struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

// On a screen larger than the design (1920 x 1080) the dialog is centred; the brass tray must
// go with its letters, not stay at the design's place (it lay at the board's top left, half
// under the help balloon, with the letters ringing empty wallpaper). The largest ring (13
// letters): the tray is centred on its letters, no letter meets the balloon's rect and no gold
// of the tray shows there with the help hidden for one frame. The screen is read from the 1024 x 768 back
// buffer the wide screen is scaled into.
TEST_F(MiniGameLetters, OnAWideScreenTheTrayLiesUnderItsLettersClearOfTheHelpBalloon)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Graphics::CGraphics& device = *m_driver;
    Engine::Graphics::CVideoMode wide = device.GetCurrentMode();
    wide.width = 1920;
    wide.height = 1080;
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SModeSetter::SetCurrentMode;
    (device.*setter)(wide);
    ASSERT_TRUE(Level()->MiniGames().Request(kLettersCode + 3, false));
    WaitForScreen();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 60 && LettersMenu()->GetTopDashboard()->ringBusy; ++i)
        Step();
    ASSERT_FALSE(LettersMenu()->GetTopDashboard()->ringBusy);
    CHotelMiniGameDlg* dialog = Letters()->GetMenu()->GetMiniGameDlg();
    ASSERT_TRUE(dialog);
    const Engine::Controls::SControlRect balloon =
        dialog->GetChildByID(HotelMiniGames::kHelpBalloon)->GetScreenRect();
    ASSERT_GT(balloon.left, 300) << "the dialog is centred on the wide screen";
    const Engine::Controls::SControlRect tray = LettersMenu()->GetTopDashboard()->GetScreenRect();
    const size_t letters = Letters()->GetPuzzle().GetPool().size();
    ASSERT_EQ(letters, 13u);
    int sumX = 0, sumY = 0;
    for (size_t k = 0; k < letters; ++k) {
        const Engine::Controls::SControlRect tile = Button(LMenu::kFirstPoolButton + int32_t(k))->GetScreenRect();
        sumX += (tile.left + tile.right) / 2;
        sumY += (tile.top + tile.bottom) / 2;
    }
    EXPECT_NEAR(sumX / int(letters), (tray.left + tray.right) / 2, 3);
    EXPECT_NEAR(sumY / int(letters), (tray.top + tray.bottom) / 2, 3);
    for (size_t k = 0; k < letters; ++k) {
        const Engine::Controls::SControlRect tile = Button(LMenu::kFirstPoolButton + int32_t(k))->GetScreenRect();
        EXPECT_TRUE(tile.right <= balloon.left || tile.left >= balloon.right || tile.bottom <= balloon.top ||
                    tile.top >= balloon.bottom)
            << "letter " << k << " at " << tile.left << ", " << tile.top;
    }
    const std::vector<int32_t> help = {HotelMiniGames::kHelpBalloon, HotelMiniGames::kHelpText,
                                       HotelMiniGames::kPanelOpen, HotelMiniGames::kPanelClosed};
    std::vector<bool> shown;
    for (int32_t id : help) {
        shown.push_back(dialog->GetChildByID(id)->IsVisible(false));
        dialog->GetChildByID(id)->SetVisible(false);
    }
    const auto x = [](int v) { return v * 1024 / 1920; };
    const auto y = [](int v) { return v * 768 / 1080; };
    int gold = -1, trayGold = -1, trayArea = 0;
    Frame([&] {
        gold = trayGold = 0;
        for (uint32_t p : BackBufferPixels(x(balloon.left), y(balloon.top), x(balloon.right), y(balloon.bottom)))
            gold += IsGold(p);
        const std::vector<uint32_t> under = BackBufferPixels(x(tray.left), y(tray.top), x(tray.right), y(tray.bottom));
        trayArea = int(under.size());
        for (uint32_t p : under)
            trayGold += IsGold(p);
    });
    for (size_t k = 0; k < help.size(); ++k)
        dialog->GetChildByID(help[k])->SetVisible(shown[k]);
    EXPECT_LT(gold, 20) << "the tray's gold under the help balloon";
    EXPECT_GT(trayGold, trayArea / 3) << "the tray is drawn where its rect is";
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, MiniGameLettersVariant,
                         ::testing::Range(kLettersCode, kLettersCode + 6));

TEST_F(MiniGameLetters, TheSkipChargesAndTheConfirmedSkipLeavesSkipped)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t skipsBefore = Level()->MiniGames().GetSkipCount();
    CHotelMiniGameMenu* menu = Letters()->GetMenu().Get();
    auto* skip = Engine::DynamicCast<CMenuMiniGameSkipButton>(menu->miniGameDlg->GetChildByID(HotelMiniGames::kSkipButton));
    ASSERT_TRUE(skip);
    for (int i = 0; i < int((menu->skipChargeTime + 1.0) * 10) && skip->fill < 1.0f; ++i)
        Step();
    ASSERT_GE(skip->fill, 1.0f);
    ClickControl(menu->miniGameDlg.Get(), HotelMiniGames::kSkipButton);
    ASSERT_TRUE(menu->skipDlg->IsVisible(false));
    ClickControl(menu->skipDlg.Get(), HotelMiniGames::kSkipYes);
    ASSERT_TRUE(Letters());
    EXPECT_TRUE(Letters()->skipped);
    EXPECT_TRUE(Logged("SURVEY: MINIGAME_512_VARIANT_1_SKIPPED = ")) << m_work->LogText();
    Click(700, 600);
    WaitForGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Parts().miniGameSkipped);
    EXPECT_EQ(Level()->MiniGames().GetSkipCount(), skipsBefore + 1);
}

// A variant without its settings (the story opens 1 to 6) is refused at Start, before the dialogs
// are built, and the game returns to the level with the puzzle left unsolved.
TEST_F(MiniGameLetters, AVariantWithoutItsWordsIsRefusedAtStartAndTheGameReturns)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Level()->MiniGames().Request(0x207, false));
    RunFor(2.0);
    EXPECT_FALSE(Letters());
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    EXPECT_FALSE(Parts().miniGameFinished);
    EXPECT_FALSE(Level()->MiniGames().IsRequested());
    EXPECT_TRUE(Logged("MINIGAME_LETTERS_VARIANT_7_NUM_TRASH_LETTERS")) << m_work->LogText();
    EXPECT_TRUE(Logged("the game returns to the level"));
}

} // namespace MiniGameLettersTest
