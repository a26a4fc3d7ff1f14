#pragma once
// CGameMenuDialogs: the in-game dialogs of the game screen. Build makes every one of them once
// from the layers of the screen's "place/GameView.place" (the help and options dialogs from
// "place/Controls.place"), all children of the game-controls dialog (the dashboard over the
// game view): the skip-intro button, the talk and video dialogs with their balloons, the two
// intro balloons and the hint reminder, the ask, exit-confirmation and pause dialogs, the two
// message boxes, the combine, papers and love dialogs with their panels, the achievements
// panel, the goals dialog (its twenty goal lines made in code) and the objective dialog. The
// part keeps a counted reference to each dialog until Destroy and hands them out; the menu
// steps them, lays them out and turns their results into game actions.
//
// The getters hand out the dialogs and their controls without a reference of their own (null
// when the dialog is not built); a caller that keeps one takes a ref_ptr.
//
// Main thread only.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/placefile/PlaceFile.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"

class CHotelGameMenu;
class CMenuDogHintButton;
namespace Engine::Graphics {
class CFont;
}

// Whether the dialog (or control) is there and still counted: a dialog torn down with its
// parent stays in its holder's hands, dead.
bool IsLiveDialog(const Engine::Controls::CBaseControl* dialog);

class CGameMenuDialogs
{
public:
    explicit CGameMenuDialogs(CHotelGameMenu& menu);
    CGameMenuDialogs(const CGameMenuDialogs&) = delete;
    CGameMenuDialogs& operator=(const CGameMenuDialogs&) = delete;

    // Every in-game dialog from its layer, set up and hidden (the game controls aside). The
    // help and options dialogs come from the controls file; without it the build fails with
    // "Couldn't find place file ...". Called once, by the menu's Build.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile* controlsFile);
    // Destroys the dialogs (game controls, combine, papers, love, goals, achievements, pause,
    // talk, video, ask, the message boxes, options, help, objective, the intro balloons) and
    // drops each reference; dead ones are skipped. The menu's active dialog goes too. The
    // screen's stop and the menu's destructor.
    void Destroy();
    // The combine, papers and love dialogs from elsewhere (a test's own layers); Build makes
    // the screen's own. Null: that panel is not shown.
    void SetItemDialogs(CHotelCombineDlg* combine, CHotelPapersDlg* papers, CHotelLoveDlg* love);
    // The skip-intro dialog at its distances to the screen's right and bottom edges.
    void PlaceSkipIntro();
    // An animated sprite of "spr/controls.spr" from the screen's sprite files.
    Engine::Graphics::SprFile::CAnimSpriteInstance* FindControlsSprite(const char* name) const;

    // Intro balloon 0 or 1; null for any other index.
    CMenuDialog* GetIntroBalloon(int32_t index) const;
    CMenuDialog* GetHintReminderDlg() const { return m_hintReminder.Get(); }
    CHotelGameLevelDlg* GetGameControlsDlg() const { return m_gameControls.Get(); }
    CHotelCombineDlg* GetCombineDlg() const { return m_combine.Get(); }
    CHotelPapersDlg* GetPapersDlg() const { return m_papers.Get(); }
    CHotelLoveDlg* GetLoveDlg() const { return m_love.Get(); }
    CHotelGoalsDlg* GetGoalsDlg() const { return m_goals.Get(); }
    CHotelAchieveDlg* GetAchieveDlg() const { return m_achieve.Get(); }
    CHotelOptionsDlg* GetOptionsDlg() const { return m_options.Get(); }
    CHotelHelpDlg* GetHelpDlg() const { return m_help.Get(); }
    CMenuDialog* GetGamePauseDlg() const { return m_pause.Get(); }
    CMenuDialog* GetExitConfirmDlg() const { return m_exitConfirm.Get(); }
    CMenuDialog* GetSkipIntroDlg() const { return m_skipIntro.Get(); }
    CHotelGameTalkDlg* GetTalkDlg() const { return m_talk.Get(); }
    CHotelGameVideoDlg* GetVideoDlg() const { return m_video.Get(); }
    CMenuDialog* GetAskDlg() const { return m_ask.Get(); }
    CMenuDialog* GetModalMessageBox() const { return m_modalMessageBox.Get(); }
    CMenuDialog* GetModelessMessageBox() const { return m_modelessMessageBox.Get(); }
    CHotelObjectiveDlg* GetObjectiveDlg() const { return m_objective.Get(); }
    // Controls of the dialogs (the lookup fails as GetChildByID does when the id is missing).
    CMenuStatic* GetMessageBoxText() const;       // 5031 of the modal message box
    CMenuButton* GetHintReminderButton() const;   // 14502 of the hint reminder
    CMenuDogHintButton* GetDogHintButton() const; // 50017 of the game controls

private:
    // Build's steps, in their order.
    void BuildGameControls();
    void BuildHelpControls();
    void BuildSkipIntro();
    void BuildTalkAndVideo();
    void BuildBalloonDialogs();
    void BuildMenus(Engine::Graphics::PlaceFile::CPlaceFile* controlsFile);
    void BuildItemDialogs();
    void BuildAchievements();
    // The goals dialog with its twenty lines made in code, the objective dialog with its
    // captions.
    void BuildGoalsDialog();
    void BuildObjectiveDialog();
    // The dialog of the layer (the default file for none) under the game controls as the
    // class, or the "is no ..." failure.
    template <class T>
    Engine::ref_ptr<T> BuildTyped(const char* layer, const char* className,
                                  Engine::Graphics::PlaceFile::CPlaceFile* file = nullptr, bool buttonFonts = true);
    // An int / float named value of "xml/global.xml" (0 without a level).
    int32_t IntValue(const char* name) const;
    float FloatValue(const char* name) const;
    // The six box values of a prefix into the control's margins and minimum sizes.
    void SetBoxMargins(CHotelBaseControl* control, const char* prefix) const;
    // The default margins, minimum sizes 0.
    void SetDefaultMargins(CHotelBaseControl* control) const;
    // The objective's optional margins from the locale.
    void ApplyObjectiveMargins();

    CHotelGameMenu& m_menu;
    Engine::ref_ptr<CMenuDialog> m_introBalloons[2];
    Engine::ref_ptr<CMenuDialog> m_hintReminder;
    Engine::ref_ptr<CHotelGameLevelDlg> m_gameControls;
    Engine::ref_ptr<CHotelCombineDlg> m_combine;
    Engine::ref_ptr<CHotelPapersDlg> m_papers;
    Engine::ref_ptr<CHotelLoveDlg> m_love;
    Engine::ref_ptr<CHotelGoalsDlg> m_goals;
    Engine::ref_ptr<CHotelAchieveDlg> m_achieve;
    Engine::ref_ptr<CHotelOptionsDlg> m_options;
    Engine::ref_ptr<CHotelHelpDlg> m_help;
    Engine::ref_ptr<CMenuDialog> m_pause;
    Engine::ref_ptr<CMenuDialog> m_exitConfirm;
    Engine::ref_ptr<CMenuDialog> m_skipIntro;
    Engine::ref_ptr<CHotelGameTalkDlg> m_talk;
    Engine::ref_ptr<CHotelGameVideoDlg> m_video;
    Engine::ref_ptr<CMenuDialog> m_ask;
    Engine::ref_ptr<CMenuDialog> m_modalMessageBox;
    Engine::ref_ptr<CMenuDialog> m_modelessMessageBox;
    Engine::ref_ptr<CHotelObjectiveDlg> m_objective;
    // Read by Build: the default margins (left, top, right, bottom), the balloons' offset to
    // their companions, the buttons' font.
    int32_t m_defaultMargins[4] = {};
    float m_balloonDeltaX = 0.0f;
    float m_balloonDeltaY = 0.0f;
    Engine::ref_ptr<Engine::Graphics::CFont> m_buttonsFont;
};
