#pragma once
// The game from its main menu into a new game on the demo data set, in a real SDL window on the
// Direct3D 8 driver's OpenGL backend: the player's two looks are chosen by clicks, the game
// screen is made by the part manager and its fade ends. Input is pushed as SDL events through
// the window layer; frames are drawn and read back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelServices.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/quests/StoryMaker.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/ShellConstants.h"
#include "tests/game/shell/GameFixture.h"

namespace GameScreenTest {

class CGameScreenFixture : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    void SetUp() override
    {
        CGameFixture::SetUp();
        HotelMainMenu::RegisterMainMenu();
        HotelGameScreen::RegisterGameScreen();
    }
    void TearDown() override
    {
        CGameFixture::TearDown();
        RegisterPartMaker(HotelShell::kPartMainMenu, nullptr);
        RegisterPartMaker(HotelShell::kPartGame, nullptr);
        RegisterMenusManagerMaker(nullptr);
    }

    CHotelMainMenuPart* Menu()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* menu = Engine::DynamicCast<CHotelMainMenuPart>(part.Get()))
                return menu;
        return nullptr;
    }
    CHotelGamePart* Game() { return Engine::DynamicCast<CHotelGamePart>(Parts().GetGamePart().Get()); }
    CHotelLevel* Level() { return Game() ? Game()->GetLevel() : nullptr; }
    CHotelGameLevelDlg* Controls() { return Game() ? Game()->GetMenu()->Dialogs().GetGameControlsDlg() : nullptr; }

    // The program starts on the user folder (prepare runs before it reads its configuration):
    // splash, main menu, Play; a new game chooses the two looks, else Play continues the
    // profile's saved game; the game screen with its fade over.
    void PlayFromMenu(bool newGame, const std::function<void()>& prepare = {})
    {
        StartToMainMenu(prepare);
        ASSERT_FALSE(HasFatalFailure());
        ClickControl(Menu()->GetMainMenuDlg(), HotelMainMenu::kPlay);
        if (newGame) {
            ClickControl(Menu()->GetFemaleSelectDlg(), 1902);
            ClickControl(Menu()->GetMaleSelectDlg(), 1906);
        }
        for (int i = 0; i < 80 && (!Game() || Parts().IsInTransition() || Parts().IsChangePending()); ++i)
            Step();
        ASSERT_TRUE(Game()) << m_work->LogText();
        ASSERT_FALSE(Parts().IsInTransition());
        RunFor(0.5);
        // A new game opens with the intro: unless the test plays it, the player skips it.
        if (newGame && !m_keepIntro)
            SkipIntro();
    }
    // The skip button pressed by a click, and the game state entered again with its fades.
    void SkipIntro()
    {
        ASSERT_TRUE(Level());
        ASSERT_TRUE(Level()->Intro().IsRunning()) << m_work->LogText();
        ClickControl(Game()->GetMenu()->Dialogs().GetSkipIntroDlg(), 9101, 0.0);
        for (int i = 0;
             i < 80 && (Level()->Intro().IsRunning() || Parts().IsInTransition() || Parts().IsChangePending());
             ++i)
            Step();
        ASSERT_FALSE(Level()->Intro().IsRunning()) << m_work->LogText();
        ASSERT_FALSE(Parts().IsInTransition());
    }
    // The program's start up to its main menu: the splash clicked away (prepare runs before the
    // configuration is read).
    void StartToMainMenu(const std::function<void()>& prepare = {})
    {
        StartGame(0, false);
        ASSERT_FALSE(HasFatalFailure());
        if (prepare)
            prepare();
        m_application->LoadConfig();
        m_application->Init();
        RunFor(1.0);
        Click(500, 400);
        for (int i = 0; i < 40 && (!Menu() || Parts().IsInTransition()); ++i)
            Step();
        ASSERT_TRUE(Menu()) << m_work->LogText();
        RunFor(0.3);
    }
    // Set before PlayFromMenu: a new game stays in its intro.
    bool m_keepIntro = false;
    void StartNewGame() { PlayFromMenu(true); }
    // The dashboard's buttons enabled and the player's input on, as the tutorial would leave
    // them, for tests whose game has no tutorial.
    void EnableDashboardAndInput()
    {
        for (int32_t button = 0; button < HotelLevel::kDashboardButtonCount; ++button)
            Level()->Panels().SetDashboardEnabled(button, true);
        Level()->Panels().RefreshDashboardButtons();
        Level()->inputEnabled = true;
    }

    // A new game told by the story, without a tutorial: the dashboard enabled and the player's
    // input on, and play after settle seconds.
    void StartPlayingStory(IHotelStoryMaker* story, double settle)
    {
        InstallStoryMaker(story);
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        EnableDashboardAndInput();
        RunFor(settle);
        ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay);
    }
    // The first point of a grid (rows from y0 below y1, columns from x0 below x1, gap apart) at
    // which the check holds once the pointer has rested there for two steps; false when none.
    template <class TCheck>
    bool FindPointerPoint(int x0, int x1, int y0, int y1, int gap, TCheck check, int& px, int& py)
    {
        for (int y = y0; y < y1; y += gap)
            for (int x = x0; x < x1; x += gap) {
                MoveTo(x, y);
                Step();
                Step();
                if (check()) {
                    px = x;
                    py = y;
                    return true;
                }
            }
        return false;
    }

    void ClickControl(Engine::Controls::CBaseControl* dialog, int32_t id, double settle = 1.0)
    {
        ASSERT_TRUE(dialog);
        const Engine::Controls::SControlRect rect = dialog->GetChildByID(id)->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(settle);
    }
    bool Logged(const char* text) { return m_work->LogText().find(text) != std::string::npos; }

    // The current player profile, and its saved game's bytes (none without a profile).
    CHotelProfile* Profile()
    {
        Engine::CStdGamePlayerProfiles* profiles = m_application->m_profiles;
        return profiles ? dynamic_cast<CHotelProfile*>(profiles->GetCurrentProfile()) : nullptr;
    }
    std::vector<uint8_t> ProfileBytes()
    {
        CHotelProfile* profile = Profile();
        if (!profile)
            return {};
        Engine::CMemoryFile& saved = profile->GetSavedGame();
        return std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize());
    }
};

// The game screen with the story's stages, quests and tutorial: as the program does at start,
// every level loaded gets them.
class CStoryScreenFixture : public CGameScreenFixture
{
protected:
    void SetUp() override
    {
        CGameScreenFixture::SetUp();
        HotelStory::RegisterStoryMaker();
    }
    void TearDown() override
    {
        CGameScreenFixture::TearDown();
        InstallStoryMaker(nullptr);
    }
};

} // namespace GameScreenTest
