#pragma once
// CHotelMiniGameMenu: the dialog manager of a mini-game screen. It builds the mini-game dialog
// (layer "MiniGameDlg" of "place/MiniGameMenu.place"), an optional second dialog of that layer
// name from a per-game place file (GetExtraPlaceFile), and the skip question
// ("AskMiniGameSkipDlg"); it shows the game's help text in a balloon whose panel opens by itself
// once the screen has faded in and then follows the player's presses (0.6 s per switch); it
// charges the skip button over skipChargeTime and runs the skip question; the back button
// returns to the game; it gives the result box its texts; and it centres the dialog (offset,
// which the games use to turn the pointer into board coordinates).
//
// Per-game menus derive from it and supply GetExtraPlaceFile (empty for none) and
// CreateGameControls (empty for most); lastResult passes the pressed id on to them (-1 none).
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/ui/HotelMenusManager.h"

class CHotelMiniGamePart;
class CHotelMiniGameDlg;
class CMenuBaloon;
class CMenuMiniGameSkipButton;
class CMenuStaticPuzzleCompleteText;
class CMenuDashboardController;
class CMenuButton;
class CMenuStatic;

namespace HotelMiniGames {
// Both line effects of the result box start anew (the build and the part's result).
void RestartResultLines(CMenuStaticPuzzleCompleteText& box);
// The optional "MINIGAME_COMPLETE_HEIGHT" of the locale becomes the box's line gap.
void ApplyResultLineGap(CMenuStaticPuzzleCompleteText& box);
} // namespace HotelMiniGames

class CHotelMiniGameMenu : public CHotelMenusManager
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameMenu, CHotelMenusManager)

public:
    CHotelMiniGameMenu(CHotelMiniGamePart* part, CHotelPartManager* partManager);
    ~CHotelMiniGameMenu() override;

    // ---- Virtual operations ----
    void Update(double dt, double t) override;
    // Builds the dialogs; run once by the part's Start. The place files' and the controls'
    // errors pass through (a missing layer or control id).
    void Build() override;
    // The per-game place file whose "MiniGameDlg" layer becomes the second dialog; empty: none.
    virtual Engine::CString GetExtraPlaceFile() const = 0;
    virtual void CreateGameControls() = 0;
    virtual void UpdateControllers(double dt, double t, bool lastStep);

    // ---- Operations ----
    // Draws the screen's dialogs with the help panel in its current state at the offset.
    void Render();
    // The skip button is visible exactly when offered; its picture (5006) shows frame 0 when
    // offered, 1 when not; the dialog records the answer.
    static void ShowSkipButton(CHotelMiniGameDlg* dialog, bool offered);
    // Back to the game (state 3), unless a change of screens is pending already.
    void ReturnToGame();
    // True when the mini-game dialog, or failing that the second dialog, holds a live control
    // of that id; never throws.
    bool HasControl(int32_t id) const;

    // The controls of the mini-game dialog; each throws the controls' error when it is missing.
    Engine::ref_ptr<Engine::Controls::CBaseControl> GetBalloonFrame() const;
    Engine::ref_ptr<CMenuBaloon> GetHelpBalloon() const;
    Engine::ref_ptr<CMenuStatic> GetHelpText() const;
    Engine::ref_ptr<CMenuMiniGameSkipButton> GetSkipButton() const;
    Engine::ref_ptr<CMenuStaticPuzzleCompleteText> GetResultBox() const;
    Engine::ref_ptr<CMenuButton> GetPanelOpenButton() const;
    Engine::ref_ptr<CMenuButton> GetPanelClosedButton() const;

    // ---- Help panel handlers (bound to 5008, 5009, and to presses on 5003 and 5004) ----
    bool OnOpenPanel();
    bool OnClosePanel();
    bool OnSkipHelpEffect();
    // The same as event handlers of the controls.
    bool OnOpenPanelPressed(const Engine::ref_ptr<CMenuButton>& button);
    bool OnClosePanelPressed(const Engine::ref_ptr<CMenuButton>& button);
    bool OnHelpPressed(const Engine::ref_ptr<CMenuStatic>& control);

    // ---- State ----
    CHotelMiniGamePart* GetPart() const { return m_part; }
    CHotelMiniGameDlg* GetMiniGameDlg() const;
    CMenuDialog* GetExtraDlg() const { return extraDlg.Get(); }
    CMenuDialog* GetSkipDlg() const { return skipDlg.Get(); }

    bool introChecked = false;
    double skipChargeTime = 1.0;
    std::vector<Engine::ref_ptr<CMenuDashboardController>> controllers;
    // 0 no skip question closing; 1 closing after yes; 2 closing after no.
    int32_t skipDialogState = 0;
    Engine::ref_ptr<CMenuDialog> miniGameDlg;
    Engine::ref_ptr<CMenuDialog> extraDlg;
    Engine::ref_ptr<CMenuDialog> skipDlg;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool panelOpen = true;
    bool panelToggleRequested = false;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> panelCurve;
    // The pressed control's id for the per-game menus (-1 none).
    int32_t lastResult = -1;

    // Clears the three dialog references (second, mini-game, skip), destroys the dialogs and
    // lets go of the manager's state (the part's Stop).
    void TearDown();

private:
    void SetUpHelpBalloon();
    void SetUpResultBox();
    void LayOutPanel();
    void BindEvents();
    void CloseSkipDialog();
    void HandlePressed();
    // Escape: while the skip question is asked, its "keep trying"; otherwise the back button,
    // when the puzzle shows it and has not ended. True when it did either.
    bool AnswerEscape();
    // The back button's way out: unsolved, unless the level counts a puzzle left as solved.
    void LeaveByBack();
    // The panel state k (0 closed .. 1 open) for drawing.
    float GetPanelState() const;

    CHotelMiniGamePart* m_part;
};
