// The papers folder and the pause menu as a player uses them, with SDL clicks and keys through
// the window layer (each key pressed and released within one frame): the folder opened by its
// dashboard button, a readable paper read again from it (its message clicked through), and then
// the folder closed again by its close button and by Escape; the pause menu opened and closed
// again by Escape. (A puzzle paper read from the folder is the mini-game screen's test.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/level/HotelInventory.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using Engine::ref_ptr;
using GameScreenTest::CStoryScreenFixture;
using HotelGameScreen::kModePapers;
using HotelGameScreen::kModePlay;
using HotelGameScreen::kModeVideo;

constexpr int32_t kFolderButton = 4002;
constexpr int32_t kPapersClose = 10101;
constexpr int32_t kFirstPaperSlot = 10111;
// The brass key's note: an object of the hotel that the test gives as a readable paper.
constexpr int32_t kNote = 1001;

class PapersFolder : public CStoryScreenFixture
{
protected:
    CHotelPapersDlg* Papers() { return Game()->GetMenu()->Dialogs().GetPapersDlg(); }
    void ClickCentre(Engine::Controls::CBaseControl* control, double settle = 1.0)
    {
        ASSERT_TRUE(control);
        const Engine::Controls::SControlRect rect = control->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(settle);
    }
    // Clicks through the message on show until the screen leaves it.
    void ClickThroughMessage()
    {
        for (int i = 0; i < 12 && Game()->GetMode() == kModeVideo; ++i) {
            RunFor(1.2);
            Click(512, 300);
        }
        RunFor(1.0);
    }
    // A new game in which the note's message has been seen (it gave the note as a readable
    // paper); the folder opened by its button, the note read again and its message clicked
    // through: back in the folder.
    void ReadTheNoteFromTheFolder()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        EnableDashboardAndInput();
        GetHotelLocale()->GetActiveLocale()->AddString("VIDEO_1001_0", "1 Whoever finds this key: the kitchen is yours.");
        ASSERT_TRUE(Level()->Objects().GetObjectById(kNote));
        Level()->VideoMessages().Request(kNote);
        Level()->VideoMessages().SetReplay(false);
        for (int i = 0; i < 20 && Game()->GetMode() != kModeVideo; ++i)
            Step();
        ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
        ClickThroughMessage();
        ASSERT_EQ(Game()->GetMode(), kModePlay);
        RunFor(3.0);
        ClickCentre(Controls()->GetChildByID(kFolderButton));
        ASSERT_EQ(Game()->GetMode(), kModePapers);
        ClickCentre(Papers()->GetChildByID(kFirstPaperSlot));
        for (int i = 0; i < 20 && Game()->GetMode() != kModeVideo; ++i)
            Step();
        ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
        ClickThroughMessage();
        ASSERT_EQ(Game()->GetMode(), kModePapers);
        ASSERT_TRUE(Papers()->IsVisible(false)) << "back in the folder";
    }
    void Key(SDL_Keycode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = Window();
        event.key.keysym.sym = key;
        Push(event);
    }
    void ExpectClosed(const char* how)
    {
        RunFor(1.0);
        EXPECT_EQ(Game()->GetMode(), kModePlay) << how;
        EXPECT_FALSE(Papers()->IsVisible(false) && Papers()->fade > 0.0f) << how;
    }
};

TEST_F(PapersFolder, ClosesByItsButtonAfterAPaperWasRead)
{
    ReadTheNoteFromTheFolder();
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(Papers()->GetChildByID(kPapersClose));
    ExpectClosed("the close button");
}

TEST_F(PapersFolder, ClosesByEscapeAfterAPaperWasRead)
{
    ReadTheNoteFromTheFolder();
    ASSERT_FALSE(HasFatalFailure());
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    ExpectClosed("Escape");
}

TEST_F(PapersFolder, EscapeOpensThePauseMenuAndClosesItAgain)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EnableDashboardAndInput();
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), kModePlay);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePause);
    EXPECT_EQ(Game()->GetMenu()->GetActiveDialog(), Game()->GetMenu()->Dialogs().GetGamePauseDlg());
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(Game()->GetMenu()->Dialogs().GetGamePauseDlg()->IsVisible(false));
    // And again: the pause menu opens as before.
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePause);
}

// Back in the pause menu from the options (closed by Escape, that is Cancel) or from the help
// (Escape, that is Back), Escape resumes as it does when the pause menu was opened directly.
// (The pause menu came back under a mode of its own, and Escape did nothing there: the player
// had to click Resume.)
TEST_F(PapersFolder, EscapeClosesThePauseMenuAfterItsOptionsOrHelp)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EnableDashboardAndInput();
    RunFor(1.0);
    constexpr int32_t kPauseOptions = 50015, kPauseHelp = 50016;
    for (const int32_t button : {kPauseOptions, kPauseHelp}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(Game()->GetMode(), kModePlay);
        Key(SDLK_ESCAPE, true);
        Key(SDLK_ESCAPE, false);
        RunFor(1.0);
        ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePause);
        Engine::Controls::CBaseControl* pause = Game()->GetMenu()->Dialogs().GetGamePauseDlg();
        ClickCentre(pause->GetChildByID(button));
        ASSERT_NE(Game()->GetMode(), HotelGameScreen::kModePause) << "the pause menu's button opened its dialog";
        Key(SDLK_ESCAPE, true);
        Key(SDLK_ESCAPE, false);
        RunFor(1.0);
        ASSERT_TRUE(pause->IsVisible(false)) << "back in the pause menu";
        ASSERT_EQ(Game()->GetMenu()->GetActiveDialog(), pause);
        Key(SDLK_ESCAPE, true);
        Key(SDLK_ESCAPE, false);
        RunFor(1.0);
        EXPECT_EQ(Game()->GetMode(), kModePlay);
        EXPECT_FALSE(pause->IsVisible(false));
    }
}

} // namespace
