#pragma once
// CHotelMainMenuPart: the screen of the part manager's state 5, the main menu. It builds its
// eleven dialogs from "place/controls.place" with its menus manager, draws the animated
// background of "place/mainmenu-anim.place" scaled to the screen, keeps a welcome line with the
// current player's name, sprinkles snow where the player clicks, and turns the dialogs' results
// into commands. A command waits until the dialog that is closing has finished its fade.
//
// The profiles flow: profiles are created, renamed, chosen and deleted in the profiles dialog
// and its name and delete dialogs (at most eight from the profiles dialog, names of at most 12
// characters, trimmed of blanks and tabs); the options dialog sets the volumes; "Play" continues
// the current profile's saved game or leads through the two character selections to a new game.
// Every change of the profiles or the options is written at once through the application's safe
// save (a temporary file renamed over the old one; a failed write leaves the old file as it was).
//
// Without a current profile (a list left without a selected entry), the results that use it
// (play, continue, delete, the looks, a new game) do nothing to any profile and are logged.
//
// What the game has to tell the player about their data (a players' file kept aside, a save
// that failed: the part manager's notices) is shown in the message dialog whenever the main
// menu itself is up and no command waits, one notice at a time; its OK leads back to the main
// menu. A save of the profiles or the options that fails is told at once that way.
//
// RegisterMainMenu enters the screen's maker and the common part's menus-manager maker with
// the part manager; the program calls it once at start.
#include <cstdint>
#include <initializer_list>

#include "engine/core/text/String.h"
#include "game/shell/HotelPart.h"
#include "game/ui/HotelMenusManager.h"
#include "game/ui/MenuDialog.h"

namespace Engine {
class CStdGamePlayerProfiles;
}
class CHotelProfile;

class CHotelMainMenuPart : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CHotelMainMenuPart, CHotelPart)

public:
    explicit CHotelMainMenuPart(CHotelPartManager* partManager);
    ~CHotelMainMenuPart() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    void Stop() override;

    void OnCommand();
    void RunDeferredCommand();
    void LayoutMainMenu();
    void DrawAnimLayer(const char* layer, float pivotY);

    // ---- The profiles flow ----
    void DispatchResult(int32_t result);
    void RefreshProfileList();
    void UpdateProfileButtons();
    void SelectProfileFromList();
    void EraseProfileAt(int32_t index);

    // ---- State ----
    int32_t GetCurrentCommand() const { return m_currentCommand; }
    int32_t GetNextCommand() const { return m_nextCommand; }
    bool IsDeferredArmed() const { return m_deferredArmed; }
    CHotelMainMenuManager* GetMenusManager() const { return m_menus.Get(); }
    CMenuDialog* GetMainMenuDlg() const { return m_mainMenuDlg.Get(); }
    CMenuDialog* GetProfilesDlg() const { return m_profilesDlg.Get(); }
    CMenuDialog* GetNewNameDlg() const { return m_newNameDlg.Get(); }
    CMenuDialog* GetRenameDlg() const { return m_renameDlg.Get(); }
    CMenuDialog* GetProfileDeleteDlg() const { return m_profileDeleteDlg.Get(); }
    CMenuDialog* GetOptionsDlg() const { return m_optionsDlg.Get(); }
    CMenuDialog* GetFemaleSelectDlg() const { return m_femaleSelectDlg.Get(); }
    CMenuDialog* GetMaleSelectDlg() const { return m_maleSelectDlg.Get(); }
    CMenuDialog* GetHelpDlg() const { return m_helpDlg.Get(); }
    CMenuDialog* GetMessageDlg() const { return m_messageDlg.Get(); }
    // The message dialog's text as it was last set.
    Engine::CString GetMessageText() const;
    // The welcome line as it was last set.
    Engine::CString GetWelcomeText() const;

private:
    Engine::CStdGamePlayerProfiles* Profiles() const;
    CHotelProfile* CurrentProfile() const;
    Engine::CString Text(const char* key) const;
    // Next command n, armed.
    void Next(int32_t command);
    // The active dialog starts its fade-out and hides when it ends.
    void FadeOutActive();
    void Open(CMenuDialog* dialog);
    void Popup(CMenuDialog* dialog);
    static void Hide(CMenuDialog* dialog);
    void BackToMainMenu(std::initializer_list<CMenuDialog*> hide);
    void BackToProfiles();
    void RequestGameState(int32_t state);
    // Checks a name of the dialog's edit; refused: the message and the focus back. Accepted:
    // the trimmed name.
    bool CheckName(CMenuDialog* dialog, int32_t editId, int32_t messageId, bool newProfile, Engine::CString& name);
    void SaveProfilesAndOptions();
    void UpdateWelcomeLine();
    // The oldest waiting notice into the message dialog, when the main menu itself is up.
    void ShowWaitingNotice();

    int32_t m_currentCommand = 0;
    int32_t m_nextCommand = 0;
    bool m_deferredArmed = true;
    double m_lastClickTime = 0.0;
    int32_t m_welcomeDesignTop = 0;
    Engine::ref_ptr<CMenuDialog> m_mainMenuDlg;
    Engine::ref_ptr<CMenuDialog> m_profilesDlg;
    Engine::ref_ptr<CMenuDialog> m_newNameDlg;
    Engine::ref_ptr<CMenuDialog> m_renameDlg;
    Engine::ref_ptr<CMenuDialog> m_profileDeleteDlg;
    Engine::ref_ptr<CHotelMainMenuManager> m_menus;
    Engine::ref_ptr<CMenuDialog> m_femaleSelectDlg;
    Engine::ref_ptr<CMenuDialog> m_maleSelectDlg;
    Engine::ref_ptr<CMenuDialog> m_optionsDlg;
    Engine::ref_ptr<CMenuDialog> m_newGameConfirmDlg;
    Engine::ref_ptr<CMenuDialog> m_firstProfileDlg;
    Engine::ref_ptr<CMenuDialog> m_helpDlg;
    Engine::ref_ptr<CMenuDialog> m_messageDlg;
};

namespace HotelMainMenu {
// Enters the main menu's maker and the common part's menus-manager maker.
void RegisterMainMenu();
// A name that the locale's welcome text gets: the first "%s" of the text replaced by the name,
// every other character kept as it is (the text from the data is never a format string).
Engine::CString FormatWelcome(const Engine::CString& text, const Engine::CString& name);
} // namespace HotelMainMenu
