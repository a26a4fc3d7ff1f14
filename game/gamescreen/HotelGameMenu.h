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
// Help balloon and tips.
#include "engine/keyframer/OneTimeCurves.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"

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

    // --- Help balloon of the game screen and the hover tips (HotelGameMenuHelp.cpp,
    // HotelGameMenuTips.cpp) ---
    // The help corner of the game controls: the text 6000 in the balloon 6001 beside the
    // guide's picture 6002, the buttons 6003 (fold) and 6004 (unfold). The help fades in
    // while the tutorial shows a text, types each new text after the old one has faded out,
    // folds and unfolds with a springy 0.6 s animation and slides out of the goals dialog's
    // way. The tips 5040 and 5041 follow the pointer over the dashboard buttons 4000 .. 4004,
    // the goal items, the inventory row and the level's active places; 5051 and 5050 over
    // the papers and love rows.
    // The balloon and text visible bits := balloon, the picture's := picture.
    void SetHelpVisibility(bool balloon, bool picture);
    // Once per step while the help layout is measured (reset false); reset true puts the
    // group back at its rest positions.
    void MoveHelpBalloon(bool reset, double dt);
    // Fits the balloon around its text and saves the rest positions.
    void RemeasureHelp(double dt);
    // Once per drawn frame: the help group's alphas and visibility, then the game controls
    // drawn with the group folded by k and moved by the help offset.
    void PrepareHelpDraw();
    // The fade and the typing of the tutorial's text (only while the level has a tutorial).
    void HelpTextStep(double dt);
    // The fold and unfold animation; a waiting request starts one.
    void HelpToggleStep(double dt, double t);
    // Click handlers of 6003, 6004 and 6002; mouse-down of 6001 and 6000 (true when it
    // completed the typing).
    bool OnHideHelp(const Engine::ref_ptr<CMenuButton>& button);
    bool OnShowHelp(const Engine::ref_ptr<CMenuButton>& button);
    bool OnHelperPicture(const Engine::ref_ptr<CMenuButton>& button);
    bool OnHelpTextClick(const Engine::ref_ptr<CMenuStatic>& control);
    // The fold value of the help group: 0 folded, 1 open, overshooting above 1 while it opens.
    float GetHelpFold() const;
    float GetHelpOffsetX() const { return m_helpOffsetX; }
    float GetHelpOffsetY() const { return m_helpOffsetY; }
    bool IsHelpShown() const { return m_helpShown; }
    bool IsHelpToggleRunning() const { return m_helpToggleCurve.IsAlive(); }
    float GetTutorialVisibility() const { return m_tutorialVisibility; }
    float GetHelpTextAlpha() const { return m_helpTextAlpha; }
    // The rest rectangle of one of the help controls 6000 .. 6004 (zero until measured).
    const Engine::Controls::SControlRect& GetHelpBaseRect(int32_t id) const;
    // The help layout has been measured (the picture's rest rectangle is known).
    bool IsHelpMeasured() const { return m_helpBase[2].left != 0; }
    // The tip's text is the anchor's help text and its arrow the anchor's hint sprite when the
    // anchor is alive, else the given ones at (x, y); placement 0 above the anchor, 1 below.
    void ShowTip(Engine::Controls::CBaseControl* anchor, const Engine::CString& text,
                 Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, CMenuHintStatic* tip, int32_t placement,
                 int32_t x, int32_t y);
    void ShowHintArrowDown(CMenuHintStatic* tip, int32_t placement, bool hideIfNone);
    void ShowDashboardTip(Engine::Controls::CBaseControl* dashboard, CMenuHintStatic* tip, int32_t placement,
                          bool hideIfNone);
    void ShowButtonTips(CMenuHintStatic* tip, int32_t placement, bool hideIfNone);
    void ShowHintArrowUp(CMenuHintStatic* tip, bool hideIfNone);
    void UpdateTips();
    void UpdatePapersTip();
    void UpdateLoveTip();
    static void BringToTopOfParent(Engine::Controls::CBaseControl* control);
    void BlinkHintButton(int32_t id, bool on, bool withIndicator, bool restartEmitter) override;
    void SetDogHintButtonValues(int32_t count, float fill, bool enabled, bool glowOnArrival, bool immediate);
    void SetDogHintButtonState(bool hold);
    bool OnCloseHintReminder(const Engine::ref_ptr<CMenuButton>& button);
    // The level's request for the balloon's alpha (see SetHelpBalloonAlpha of the level).
    void SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha) override;
    bool IsPlaceTipShown() const { return m_placeTipShown; }
    // The tip sizes "MIN_HINT_WIDTH", "MIN_HINT_HEIGHT" and "ADDITIONAL_HINT_WIDTH" (the end of
    // Build).
    void ReadTipSizes();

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

    // --- Help balloon and tips state ---
    // The help controls' control of that id in the game controls (null without them).
    Engine::Controls::CBaseControl* HelpControl(int32_t id) const;
    bool m_placeTipShown = false;
    float m_tutorialVisibility = 0.0f;
    float m_helpTextAlpha = 0.0f;
    int32_t m_tipMinWidth = 0;
    int32_t m_tipMinHeight = 0;
    int32_t m_tipExtraWidth = 0;
    // Rest rectangles of 6001, 6000, 6002, 6003, 6004, in this order.
    Engine::Controls::SControlRect m_helpBase[5] = {};
    float m_helpOffsetX = 0.0f;
    float m_helpOffsetY = 0.0f;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_helpToggleCurve;
    bool m_helpShown = false;
    bool m_helpToggleRequested = false;
    // The tutorial key whose text 6000 shows (the control holds the locale text).
    Engine::CString m_helpTextKey;
    bool m_helpFadeTimeSaid = false;
};
