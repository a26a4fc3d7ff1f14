#pragma once
// CHotelGameMenu: the dialog manager of the game screen. It builds the game-controls dialog
// (layer "GameControlsDlg" of the screen's "place/GameView.place": the dashboard over the game
// view) with its level and panels, places it for the screen size, makes it the active dialog in
// plain play, steps its panels every step, turns its results into game actions and draws it.
// It is also the level's in-game interface (LevelServices.h): the room the dashboard takes, the
// open-dialog test, the unit icons from the level's draw.
//
// Build also makes the goals dialog (its twenty goal lines made in code, each label's press
// bound to its item row), the objective dialog (its captions' texts and fonts, its lines' star)
// and the talk and video dialogs, all hidden; the level fills the goals and objective dialogs
// through the interface below. The box margins of these dialogs and the talk and video
// dialogs' balloon items come with the dialog manager's later issue. The combine, papers and
// love dialogs are handed to it once built from their layers (SetItemDialogs): it steps the
// rows of the one of the screen's mode and fills them for the level's item panels, and it
// switches the dashboard buttons 4000 .. 4004 from the level's flags. The other in-game dialogs
// (pause, achievements, message boxes, help and options of the game, skip intro, intro
// balloons, hint reminder), the building of the item dialogs, the help balloon and tips, and
// the modes that show the goals, objective, talk and video dialogs come with later issues:
// building them, the modes that show them and the level's requests to them are refused with
// one log line each.
//
// Main thread only.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/placefile/PlaceFile.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/level/LevelServices.h"
#include "game/ui/HotelMenusManager.h"
// The combine mode's items.
#include "game/units/GameObject.h"

class CHotelLevel;
class CHotelGamePart;

class CHotelGameMenu : public CHotelMenusManager, public IHotelGameInterface
{
public:
    CHotelGameMenu(CHotelGamePart* part, CHotelPartManager* partManager);
    ~CHotelGameMenu() override;

    // The game screen hands over its game view file before Build.
    void SetDefaultPlaceFile(const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& file)
    {
        m_defaultPlaceFile = file;
    }

    // --- Menus manager ---
    // The game-controls dialog from the default place file, its panels bound to the screen's
    // level and stepped once, active without a fade, placed for the screen.
    void Build() override;
    // The panels' step and the dialog results.
    void Update(double dt, double t) override;
    // The dialog of the screen's current mode.
    void ApplyMode(int32_t mode);
    // The dialogs, with their fades.
    void Draw();
    // The game-controls dialog over the whole screen and its panels placed by their anchors.
    void LayoutScreen();
    // Takes the dialogs out of the control tree (the screen's stop).
    void ReleaseDialogs();
    // Acts on a dialog result in the mode.
    void HandleResult(int32_t result, int32_t mode);

    CHotelGameLevelDlg* GetGameControlsDlg() const { return m_gameControls.Get(); }
    CHotelLevel* GetLevel() const { return m_level; }

    // --- The level's in-game interface ---
    void GetMainDialogSize(int32_t& width, int32_t& height) override;
    bool IsDialogOpen() const override;
    bool IsHintReminderVisible() const override { return false; }
    void ShowTutorialBalloon(const char* key) override;
    void RefreshDashboardButtons(const bool enabled[5]) override;
    void SetObjectiveAlpha(float alpha) override;
    void SetObjectiveVisible(bool visible) override;
    // The goals and objective dialogs (see HotelGoalsDialogs.h); without them each request says
    // so once in the log.
    void ShowStageCompleteBanner(const Engine::CString& text, float appearDelay) override;
    void ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                            const SHotelBannerShift& shift) override;
    bool IsGoalsDialogVisible() const override;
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
    void SetCombineProgress(float progress) override;
    void FinishCombineDialog() override;

    // The combine, papers and love dialogs, built from their layers and set up by whoever
    // builds them; the level's item panels fill them. Null: that panel is not shown.
    void SetItemDialogs(CHotelCombineDlg* combine, CHotelPapersDlg* papers, CHotelLoveDlg* love);
    CHotelCombineDlg* GetCombineDlg() const { return m_combine.Get(); }
    CHotelPapersDlg* GetPapersDlg() const { return m_papers.Get(); }
    CHotelLoveDlg* GetLoveDlg() const { return m_love.Get(); }

    // The goals, objective, talk and video dialogs, built by Build from their layers and
    // hidden (null before Build and after ReleaseDialogs).
    CHotelGoalsDlg* GetGoalsDlg() const { return m_goals.Get(); }
    CHotelObjectiveDlg* GetObjectiveDlg() const { return m_objective.Get(); }
    CHotelGameTalkDlg* GetTalkDlg() const { return m_talk.Get(); }
    CHotelGameVideoDlg* GetVideoDlg() const { return m_video.Get(); }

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
    void EndTalk();
    // The goals dialog: shown = visible, fade above 0 and no fade running. Show refuses in the
    // combine mode and when already shown; Hide refuses unless shown; Toggle refuses while a
    // fade runs. Each answers whether it started a fade.
    bool IsGoalsDlgShowing() const;
    bool HideGoalsDlg();
    bool ShowGoalsDlg();
    bool ToggleGoalsDlg();
    // The combine row 10010 collapses by the amount (the dialog laid out again); reset: open,
    // its buttons opaque.
    void SetCombinePanelCollapse(float amount);
    void ResetCombinePanel();
    // The raise-hovered flag of the map dashboard 9000 (write) and the unit dashboard 5000 (read).
    void SetMapRaiseHovered(bool on);
    bool IsUnitsRaiseHovered() const;
    // The relations dialog laid out again as it opens (the level's request).
    void RefreshLoveDialog() override;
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
    int32_t GetButtonCounter(EButtonCounter counter) const;
    const Engine::ref_ptr<HotelObjects::IGameObject>& GetCombineItem(int32_t index) const
    {
        return index == 0 ? m_combineItem1 : m_combineItem2;
    }

    // ---- Help balloon and tips: the steps Update runs ----
    void HelpTextStep(double dt);
    void HelpToggleStep(double dt, double t);
    void UpdateTips();
    void UpdatePapersTip();
    void UpdateLoveTip();

private:
    // ---- Interaction modes (HotelGameMenuModes.cpp) ----
    enum EModeDialog
    {
        kDialogPause,
        kDialogExitConfirm,
        kDialogAsk,
        kDialogMessageBox,
        kDialogSkipIntro,
        kDialogOptions,
        kDialogHelp,
        kDialogAchievements,
    };
    // The dialog of that kind, null while it is not built.
    CMenuDialog* ModeDialog(EModeDialog which) const;
    void CountButton(EButtonCounter counter);
    Engine::ref_ptr<HotelObjects::IGameObject> m_combineItem1;
    Engine::ref_ptr<HotelObjects::IGameObject> m_combineItem2;

private:
    // The goals dialog with its twenty lines made in code, the objective dialog with its
    // captions, the talk and video dialogs; all hidden.
    void BuildStageDialogs();
    // The dialog of the layer as the class, or the "is no ..." failure.
    template <class T>
    Engine::ref_ptr<T> BuildTyped(const char* layer, const char* className);
    // Says once what is not part of this build.
    void RefuseOnce(uint32_t bit, const char* operation, const char* what) const;

    CHotelGamePart* m_gamePart;
    CHotelLevel* m_level = nullptr;
    Engine::ref_ptr<CHotelGameLevelDlg> m_gameControls;
    Engine::ref_ptr<CHotelCombineDlg> m_combine;
    Engine::ref_ptr<CHotelPapersDlg> m_papers;
    Engine::ref_ptr<CHotelLoveDlg> m_love;
    Engine::ref_ptr<CHotelGoalsDlg> m_goals;
    Engine::ref_ptr<CHotelObjectiveDlg> m_objective;
    Engine::ref_ptr<CHotelGameTalkDlg> m_talk;
    Engine::ref_ptr<CHotelGameVideoDlg> m_video;
    mutable uint32_t m_refused = 0;
};
