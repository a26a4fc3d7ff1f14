#pragma once
// CHotelGameMenu: the dialog manager of the game screen. Build has its parts make the in-game
// dialogs (CGameMenuDialogs: every dialog from its layer, all children of the game-controls
// dialog, the dashboard over the game view) and makes the game controls the active dialog.
// LayoutScreen places the game controls and the screen-bound dialogs for the screen size. The
// menu steps the dialogs, shows the dialog of the screen's mode, turns their results into game
// actions and draws them, with the help corner (CGameMenuHelp) and the hover tips
// (CGameMenuTips) as parts of its own. It is also the level's in-game interface
// (LevelServices.h): the room the dashboard takes, the open-dialog test, the unit icons, the
// goals and objective dialogs and the item panels.
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/placefile/PlaceFile.h"
#include "game/gamescreen/GameMenuDialogs.h"
#include "game/gamescreen/GameMenuHelp.h"
#include "game/gamescreen/GameMenuTips.h"
#include "game/level/LevelServices.h"
#include "game/ui/HotelMenusManager.h"
#include "game/ui/MenuButton.h"
#include "game/level/GameObject.h"

class CHotelLevel;
class CHotelGamePart;
class CMenuDogHintButton;

class CHotelGameMenu : public CHotelMenusManager, public IHotelGameInterface
{
public:
    CHotelGameMenu(CHotelGamePart* part, CHotelPartManager* partManager);
    // The dialogs destroyed, then the counted fields go.
    ~CHotelGameMenu() override;

    // The game screen hands over its game view file before Build.
    void SetDefaultPlaceFile(const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& file)
    {
        m_defaultPlaceFile = file;
    }

    // --- Menus manager ---
    // Every in-game dialog from its layer, set up, the game controls active, the screen laid
    // out. Called once, right after construction.
    void Build() override;
    // The panels' step and the dialog results.
    void Update(double dt, double t) override;
    // The game controls become the active dialog again, without a fade (the screen is current
    // again).
    void Activate() override;
    // The dialog of the screen's current mode.
    void ApplyMode(int32_t mode);
    // Once per drawn frame: the fading mark cleared, the dialogs drawn with their fades, the
    // help corner folded and moved as it stands (see CGameMenuHelp::PrepareHelpDraw).
    void Draw();
    // The game-controls dialog over the whole screen, its controls and the screen-bound
    // dialogs placed by their anchors, the level's talk offset.
    void LayoutScreen();
    // Acts on a dialog result in the mode.
    void HandleResult(int32_t result, int32_t mode);
    // Escape in a mode whose dialog has a way back: that dialog answers as its way back does
    // (the pause menu's Resume, the folder's and the other item dialogs' close, Cancel of the
    // options, Back of the help, No of the leave question). False in any other mode.
    bool AnswerEscape(int32_t mode);

    // The in-game dialogs: made by Build, handed out, destroyed at the screen's stop and with
    // the menu.
    CGameMenuDialogs& Dialogs() { return m_dialogs; }
    // The talk dialog is fading out after its talk closed: play is back in that time, while the
    // balloons still show.
    bool IsTalkFadingOut() const;
    CHotelLevel* GetLevel() const { return m_level; }
    // The game screen's applied interaction mode (plain play without a screen).
    int32_t GetScreenMode() const;
    // Centre of the folder button 4002 on the screen ((l + r) / 2, (t + b) / 2, integer
    // division), where a picked-up paper flies; false (and (0, 0)) before Build or without
    // the button.
    bool GetFolderButtonCentre(float& x, float& y) const override;

    // The help corner of the game controls (the tutorial's balloon beside the guide's picture).
    CGameMenuHelp& HelpCorner() { return m_helpCorner; }
    // The hover tips of the game controls and of the papers and love dialogs.
    CGameMenuTips& Tips() { return m_tips; }

    // --- Event handler of the hint reminder (bound by Build) ---
    bool OnCloseHintReminder(const Engine::ref_ptr<CMenuButton>& button);

    // --- The level's in-game interface ---
    void GetMainDialogSize(int32_t& width, int32_t& height) override;
    bool IsDialogOpen() const override;
    // ---- The tutorial balloon (the hint reminder), the achievements dialog and the fireworks
    //      (HotelGameMenuAchievements.cpp) ----
    bool IsHintReminderVisible() const override;
    bool IsHelpShowing() const override;
    // "tutorial-appear", the reminder's text 14501 from the locale key, the reminder fading in
    // and laid out by LayoutTutorialBalloon. A key the locale lacks is logged and nothing shows.
    void ShowTutorialBalloon(const char* key) override;
    // While the reminder is visible: it is laid out with its button left out of the measure,
    // then moved so that its right edge meets the left edge of its place object's rectangle and
    // its bottom that rectangle's bottom, both lowered by the screen height less the design
    // height (t, also its offset); the game controls keep their size with their left edge and
    // bottom on their own place object's, lowered by t.
    void LayoutTutorialBalloon();
    void FillAchievementsDialog(std::map<int32_t, int32_t>& counts) override;
    void LaunchFireworks() override;
    void RefreshDashboardButtons(const bool enabled[5]) override;
    void SetObjectiveAlpha(float alpha) override;
    void SetObjectiveVisible(bool visible) override;
    // The goals and objective dialogs (see HotelGoalsDialogs.h); without them each request says
    // so once in the log.
    void ShowStageCompleteBanner(const Engine::CString& text, float appearDelay) override;
    void ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                            const SHotelBannerShift& shift) override;
    bool IsGoalsDialogVisible() const override;
    // Visible, its fade above 0 and not fading out (a list fading in counts as open).
    bool IsGoalsDialogOpen() const override;
    void FillGoalsDialog(const std::vector<SHotelGoalLine>& lines) override;
    void RefreshGoalsDialog() override;
    void ResetGoalLineFlags() override;
    void ActivateNextGoalLine() override;
    void SetupUnitIcons(const int32_t states[2][3], const bool active[3], const float values[2][3]) override;
    void FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex) override;
    void FillPapersPanel(const std::vector<SHotelItemSlot>& slots, int32_t columns) override;
    void ShowPapersDialog() override;
    void ClosePapersDialog() override;
    void FillCombinePanel(const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& items,
                          int32_t shownSlots) override;
    void HidePapersControl() override;
    void LayoutCombineDialog() override;
    void SetCombineProgress(float progress) override;
    void FinishCombineDialog() override;


    // ---- The hint buttons (HotelGameMenuHintButtons.cpp) ----
    void BlinkHintButton(int32_t id, bool on, bool withIndicator, bool restartEmitter) override;
    void SetDogHintButtonValues(int32_t count, float fill, bool enabled, bool glowOnArrival, bool immediate);
    void SetDogHintButtonState(bool hold) override;
    // ---- The dog-hint button (doghint) ----
    void SetDogHintBones(int32_t count, float fill, bool enabled, bool setCompleted, bool immediate) override
    {
        SetDogHintButtonValues(count, fill, enabled, setCompleted, immediate);
    }
    bool GetDogHintButtonCentre(float& x, float& y) const override;
    bool GetMapScreenRect(Engine::Geometry::CRect& rect) const override;
    bool GetCardsScreenRect(Engine::Geometry::CRect& rect) const override;
    void GetDashboardScreenRects(std::vector<Engine::Geometry::CRect>& rects) const override;
    // ---- The main panel (shine) ----
    void ShowMainPanel() override;
    // ---- The ask dialog ----
    // The question goes into the ask dialog's text 8003 (the control lays it out anew).
    bool ShowAskQuestion(const Engine::CString& text) override;
    // ---- The message window ----
    // The game controls' message window 5032 (when the screen has one) shows the text in black;
    // the text also goes into the modal message box's text 5031, the box the message mode shows.
    void ShowMessageWindow(const Engine::CString& text) override;
    // The level's request for the help balloon's alpha (see SetHelpBalloonAlpha of the level).
    void SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha) override;
    // ---- Interaction modes and the per-step work of the dialogs (HotelGameMenuModes.cpp) ----
    // Update, ApplyMode and HandleResult above live there too. Update works only in the step
    // that the application draws after; ApplyMode shows the dialog of the mode the screen has
    // just applied; HandleResult turns a dialog's result into a mode request or a game action.
    //
    // The combine mode starts (the level or the combine button): the inventory, the help and
    // the tips are raised above the dimming layer 10000, the items (either may be null) are
    // kept for ApplyMode and 261 is requested.
    void EnterCombineMode(const Engine::ref_ptr<HotelObjects::IGameObject>& item1,
                          const Engine::ref_ptr<HotelObjects::IGameObject>& item2);
    // The running talk ends: its two units gain fun, the talk dialog fades out, play is
    // requested (the combine mode ended first when it was the request).
    void EndTalk() override;
    // The goals dialog: shown = visible, fade above 0 and no fade running. Show refuses in the
    // combine mode and when already shown; Hide refuses unless shown; Toggle refuses while a
    // fade runs. Each answers whether it started a fade.
    bool IsGoalsDlgShowing() const;
    bool HideGoalsDlg();
    bool ShowGoalsDlg();
    bool ToggleGoalsDlg();
    // Escape in plain play with a dialog over the game on the screen (shown, or still fading
    // in): the goals list, else the hint reminder, fades out. False when neither is there (or
    // both are already going).
    bool CloseDialogOverPlayByEscape();
    // A talk over the world is due or being said: two units asked to walk together and talk,
    // a line said over the world, the tutorial's conversation step, the talk or message mode.
    bool IsTalkDueOrSaid() const;
    // Another stage's banner is on its way: a stage completed and its banner not yet shown
    // (held behind the one just closed, or waiting for the inventory's flights).
    bool IsBannerDue() const;
    // The goals list that a closed stage banner opens waits while a talk is due or said (it
    // would stand over the talk's balloons) and while another banner is due (it would stay
    // open under that banner, listing another stage's goals); it opens in the first step of
    // play after them. A banner on screen takes the list down (its button opens it again).
    void OpenGoalsWhenDue();
    // The combine row 10010 collapses by the amount (the dialog laid out again); reset: open,
    // its buttons opaque.
    void SetCombinePanelCollapse(float amount);
    void ResetCombinePanel();
    // The raise-hovered flag of the map dashboard 9000.
    void SetMapRaiseHovered(bool on);
    // The relations dialog laid out again as it opens (the level's request).
    void RefreshLoveDialog() override;
    // The tutorial's requests: the goals dialog toggled; whether the help text is still typed.
    bool ToggleGoalsDialog() override { return ToggleGoalsDlg(); }
    bool IsTutorialTextAppearing() const override;
    // ---- The final cut (HotelGameMenuFinalCut.cpp) ----
    void LockGameControls() override;
    void HideInterfacePanels() override;
    // ---- The intro's balloons, skip dialog and the hidden game controls (HotelGameMenuIntro.cpp) ----
    SIntroBalloonState GetIntroBalloonState(int32_t index) const override;
    void ResetIntroBalloons() override;
    void ShowIntroLine(int32_t index, const Engine::CString& text) override;
    void StopIntroText(int32_t index) override;
    void FadeOutIntroBalloons() override;
    void HideGameControlsForIntro() override;
    void RestoreGameControlsAfterIntro() override;
    void HideIntroDialogs() override;
    // ---- Video messages: the level drives the video dialog through this (VideoDialogDriver.h);
    // null until Build has made the dialog.
    IHotelVideoDialog* GetVideoDialog() override;
    // ---- The talk between two units: the level drives the talk dialog through this
    // (TalkDialogDriver.h) and ends the talk with EndTalk; null until Build has made the dialog.
    IHotelTalkDialog* GetTalkDialog() override;
    // The statistics counters of the part manager that the buttons bump.
    enum EButtonCounter
    {
        kCounterSelect = 0,
        kCounterTalk = 1,
        kCounterCancel = 2,
        kCounterCombine = 3,
        kCounterRelations = 4,
        kCounterEvidence = 5,
        kCounterGoals = 6,
        kCounterAchievements = 7,
    };
    const Engine::ref_ptr<HotelObjects::IGameObject>& GetCombineItem(int32_t index) const
    {
        return index == 0 ? m_combineItem1 : m_combineItem2;
    }


private:
    // ---- Interaction modes (HotelGameMenuModes.cpp) ----
    void CountButton(EButtonCounter counter);

    // Says once per kind what the menu lacks (a dialog or control missing from the screen's
    // files, or a dialog asked for before Build).
    void RefuseOnce(uint32_t bit, const char* operation, const char* what) const;

    // --- Fields, in the order of the data model ---
    CHotelGamePart* m_gamePart;
    Engine::ref_ptr<HotelObjects::IGameObject> m_combineItem1;
    Engine::ref_ptr<HotelObjects::IGameObject> m_combineItem2;
    CHotelLevel* m_level = nullptr;
    // The game controls that were visible when the intro started.
    std::vector<Engine::weak_ptr<Engine::Controls::CBaseControl>> m_hiddenForIntro;
    mutable uint32_t m_refused = 0;
    // The goals list a closed banner opens waits for the end of a talk or of the banners held
    // behind it (OpenGoalsWhenDue).
    bool m_goalsDue = false;

    // The parts; each keeps a reference to this menu, which outlives them.
    CGameMenuDialogs m_dialogs{*this};
    CGameMenuHelp m_helpCorner{*this};
    CGameMenuTips m_tips{*this};

    // ---- Video messages ----
    std::unique_ptr<IHotelVideoDialog> m_videoDriver;
    // ---- The talk between two units ----
    std::unique_ptr<IHotelTalkDialog> m_talkDriver;
};
