// The interaction modes of the game screen as the in-game dialog manager carries them out: the
// dialog each mode shows, the per-step work of the dialogs with the results they report, the
// combine mode's start, the end of a talk, the goals dialog's show and hide, the combine row's
// collapse, the dashboards' raise-hovered flags and the statistics counters of the buttons.
#include <initializer_list>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelStageFlow.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/level/HotelUnit.h"

using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;
using HotelGameScreen::kFirstInventoryButton;
using HotelGameScreen::kFirstUnitIcon;
using HotelGameScreen::kInventoryDashboard;
using HotelGameScreen::kLastHiddenUnitSlot;
using HotelGameScreen::kMapDashboard;
using HotelGameScreen::kUnitDashboard;

namespace {
namespace ModeIds {

// Modes that only the dialog manager uses.
constexpr int32_t kAchievementsMode = 272;
constexpr int32_t kBackFromHelpMode = 275;
constexpr int32_t kOptionsCancelledMode = 276;
constexpr int32_t kOptionsAcceptedMode = 277;
constexpr int32_t kPauseAtOnceMode = 280;
constexpr int32_t kBackFromExitMode = 288;

// Controls of the game-controls dialog.
constexpr int32_t kPlaceTip = 5041;
constexpr int32_t kAboveDimming = 5042;
constexpr int32_t kHelpText = 6000;
constexpr int32_t kHelpBalloon = 6001;
constexpr int32_t kHelperPicture = 6002;
constexpr int32_t kHideHelp = 6003;
constexpr int32_t kShowHelp = 6004;
constexpr int32_t kDimmingLayer = 10000;
constexpr int32_t kLastRaisedInventoryButton = 6139;

// The combine row of the combine dialog, the goals dialog's corner button.
constexpr int32_t kCombinePanel = 10010;
constexpr int32_t kGoalsCorner = 12001;

// Dialog results.
constexpr int32_t kOptionsAccept = 1500;
constexpr int32_t kOptionsCancel = 1501;
constexpr int32_t kHelpBack = 1800;
constexpr int32_t kAskTalk = 3101;
constexpr int32_t kAskSelect = 3102;
constexpr int32_t kAskCancel = 3103;
constexpr int32_t kAskCancel2 = 3201;
constexpr int32_t kCombineButton = 4000;
constexpr int32_t kRelationsButton = 4001;
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kGoalsButtonResult = 4003;
constexpr int32_t kAchievementsButton = 4004;
constexpr int32_t kMessageOk = 5030;
constexpr int32_t kFirstAnswer = 8001;
constexpr int32_t kSecondAnswer = 8002;
constexpr int32_t kSkipIntro = 9101;
constexpr int32_t kCombineClose = 10001;
constexpr int32_t kPapersClose = 10101;
constexpr int32_t kLoveClose = 11101;
constexpr int32_t kAchievementsClose = 15001;
constexpr int32_t kObjectiveNext = 16060;
constexpr int32_t kExitYes = 17001;
constexpr int32_t kExitNo = 17002;
constexpr int32_t kPauseButton = 50010;
constexpr int32_t kPauseResume = 50012;
constexpr int32_t kPauseLeave = 50013;
constexpr int32_t kPauseFullScreen = 50014;
constexpr int32_t kPauseOptions = 50015;
constexpr int32_t kPauseHelp = 50016;
constexpr int32_t kPauseAtOnceButton = 51001;

// The cursor kind of the normal arrow, set whenever a mode's dialog opens.
constexpr int32_t kNormalCursor = 1;
// The fun each unit of a finished talk gains.
constexpr float kTalkFun = 0.1f;

} // namespace ModeIds

void ClearTransition(CBaseControl* control)
{
    if (control)
        control->SetStyle(control->GetStyle() & ~STYLE_FADING);
}

void HideNow(CBaseControl* control)
{
    if (control)
        control->SetStyle(control->GetStyle() & ~(STYLE_FADING | STYLE_VISIBLE));
}

// Moved to the end of its parent's child list: drawn after, so above, its siblings.
void RaiseInParent(CBaseControl* control)
{
    if (control && control->GetRefCount() > 0)
        BringControlToTop(control->GetParentPtr(), ref_ptr<CBaseControl>(control));
}

void StopFade(CMenuDialog* dialog)
{
    dialog->fading = false;
    dialog->SetStyle(dialog->GetStyle() & ~STYLE_FADING);
}

// A fade-out from fully shown, hidden at its end.
void StartFadeOut(CMenuDialog* dialog)
{
    if (dialog)
        dialog->FadeOut(true);
}

} // namespace

// ---- The dialog of each mode ----

void CHotelGameMenu::ApplyMode(int32_t mode)
{
    CHotelLevel* level = m_level;
    CMenuDialog* controls = m_dialogs.GetGameControlsDlg();
    if (level)
        level->PointerInput().SetCursorKind(ModeIds::kNormalCursor);
    // Shown without a fade, a dialog drops a fade it was left in: the screen hides the dialog it
    // leaves at once, and a fade-out stopped that way would go on and hide it again.
    const auto show = [this](CMenuDialog* dialog, bool fade, double delay) {
        if (!dialog)
            return;
        if (!fade)
            StopFade(dialog);
        SetActiveDialog(dialog, fade, delay);
    };
    const auto showModeless = [this](CMenuDialog* dialog, bool fade) {
        if (!dialog)
            return;
        if (!fade)
            StopFade(dialog);
        SetActiveOverlayDialog(dialog, fade);
    };
    const auto pushModal = [this](CMenuDialog* dialog) {
        if (!dialog)
            return;
        RaiseInParent(dialog);
        CenterControl(dialog);
        PopupDialog(dialog);
        ClearTransition(dialog);
    };
    const auto raiseControl = [controls](int32_t id) {
        if (controls)
            RaiseInParent(controls->FindChildByID(id));
    };
    const bool introRuns = level && level->Intro().IsRunning();
    CMenuDialog* pause = m_dialogs.GetGamePauseDlg();

    switch (mode) {
    case HotelGameScreen::kModePlay:
        if (!introRuns) {
            show(controls, false, 0.0);
        } else {
            showModeless(controls, false);
            showModeless(m_dialogs.GetSkipIntroDlg(), false);
        }
        break;
    case HotelGameScreen::kModeTalk:
        if (introRuns) {
            showModeless(m_dialogs.GetSkipIntroDlg(), false);
        } else {
            RaiseInParent(m_dialogs.GetTalkDlg());
            show(m_dialogs.GetTalkDlg(), true, 0.0);
        }
        break;
    case HotelGameScreen::kModeMessage:
        if (CMenuDialog* box = m_dialogs.GetModalMessageBox()) {
            LayoutDialog(box);
            // As the pause menu: placed for the design screen it stood off centre on a larger
            // one (over the goals list at 1920 x 1080).
            CenterControl(box);
            RaiseInParent(box);
            show(box, true, 0.0);
        }
        break;
    case HotelGameScreen::kModeNotice:
        RaiseInParent(m_dialogs.GetAskDlg());
        show(m_dialogs.GetAskDlg(), true, 0.0);
        break;
    case HotelGameScreen::kModeCombine: {
        if (level) {
            level->Interaction().ClearUnitTargets();
            level->Combine().ClearCombine();
        }
        RaiseInParent(m_dialogs.GetCombineDlg());
        for (const ref_ptr<HotelObjects::IGameObject>* item : {&m_combineItem1, &m_combineItem2})
            if (level && item->IsAlive())
                level->Interaction().UseItemOnObject(item->Get());
        for (int32_t id : {ModeIds::kPlaceTip, kInventoryDashboard, ModeIds::kAboveDimming, ModeIds::kHelpBalloon,
                           ModeIds::kHideHelp, ModeIds::kShowHelp, ModeIds::kHelpText})
            raiseControl(id);
        showModeless(m_dialogs.GetCombineDlg(), true);
        for (int32_t id = kFirstInventoryButton; id <= ModeIds::kLastRaisedInventoryButton; ++id)
            raiseControl(id);
        break;
    }
    case HotelGameScreen::kModeVideo:
        if (level)
            level->Interaction().ClearUnitTargets();
        RaiseInParent(m_dialogs.GetVideoDlg());
        show(m_dialogs.GetVideoDlg(), true, 0.0);
        break;
    case HotelGameScreen::kModePapers:
        if (level) {
            level->Interaction().ClearUnitTargets();
            level->Panels().ShowPapers();
        }
        // Not laid out as a column, so its centring flags are applied here: placed for the design
        // screen it would stand off centre on a larger one.
        if (CHotelPapersDlg* papers = m_dialogs.GetPapersDlg(); papers && papers->centerHorizontally)
            CenterControl(papers);
        RaiseInParent(m_dialogs.GetPapersDlg());
        show(m_dialogs.GetPapersDlg(), true, 0.0);
        ClearTransition(m_dialogs.GetPapersDlg());
        break;
    case HotelGameScreen::kModeLove:
        if (level)
            level->Interaction().ShowLoveDialog();
        RaiseInParent(m_dialogs.GetLoveDlg());
        show(m_dialogs.GetLoveDlg(), true, 0.0);
        ClearTransition(m_dialogs.GetLoveDlg());
        break;
    case HotelGameScreen::kModePause:
        if (level)
            level->Interaction().ClearUnitTargets();
        if (pause) {
            LayoutDialog(pause);
            // Its scene places it on the 1024 x 768 design screen: on any other screen it would
            // stand off centre.
            CenterControl(pause);
            RaiseInParent(pause);
            show(pause, true, 0.0);
        }
        break;
    case ModeIds::kAchievementsMode:
        if (level) {
            level->Interaction().ClearUnitTargets();
            level->Interaction().ShowAchievements();
        }
        RaiseInParent(m_dialogs.GetAchieveDlg());
        show(m_dialogs.GetAchieveDlg(), true, 0.0);
        ClearTransition(m_dialogs.GetAchieveDlg());
        break;
    case HotelGameScreen::kModeOptions:
        if (auto* options = m_dialogs.GetOptionsDlg()) {
            RaiseInParent(options);
            options->ReadOptions();
        }
        pushModal(m_dialogs.GetOptionsDlg());
        break;
    case HotelGameScreen::kModeHelp:
        pushModal(m_dialogs.GetHelpDlg());
        break;
    case ModeIds::kBackFromHelpMode:
        HideNow(m_dialogs.GetHelpDlg());
        show(pause, false, 0.0);
        break;
    case ModeIds::kOptionsCancelledMode:
    case ModeIds::kOptionsAcceptedMode: {
        auto* options = m_dialogs.GetOptionsDlg();
        HideNow(options);
        const bool accepted = mode == ModeIds::kOptionsAcceptedMode;
        if (options && options->ApplyOptions(accepted) && accepted) {
            // A new screen size: the screen's dialogs and the level's view follow it.
            LayoutScreen();
            if (level)
                level->ScreenSteps().ResetScreenLayout();
            if (pause)
                CenterControl(pause);
        }
        show(pause, false, 0.0);
        break;
    }
    case HotelGameScreen::kModeStageComplete:
        if (level)
            level->Interaction().ClearUnitTargets();
        RaiseInParent(m_dialogs.GetObjectiveDlg());
        if (m_gamePart)
            m_gamePart->ResetObjectivePresentation();
        if (m_dialogs.GetObjectiveDlg())
            show(m_dialogs.GetObjectiveDlg(), true,
                 level ? double(level->Resources().GetFloatSetting(HotelGameScreen::kObjectiveAppearDelay)) : 0.0);
        break;
    case ModeIds::kPauseAtOnceMode:
        if (level)
            level->Interaction().ClearUnitTargets();
        if (pause) {
            LayoutDialog(pause);
            CenterControl(pause);
            RaiseInParent(pause);
            if (pause->alphaFollowsFade)
                pause->alpha = 1.0f;
            show(pause, false, 0.0);
        }
        break;
    case HotelGameScreen::kModeExitConfirm:
        // The question never promises a save that has just failed.
        if (m_dialogs.GetExitConfirmDlg() && m_gamePart)
            if (CBaseControl* text = m_dialogs.GetExitConfirmDlg()->FindChildByID(HotelGameScreen::kExitConfirmTextId))
                if (Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager()) {
                    const char* key = m_gamePart->IsLeavingUnsaved() ? HotelGameScreen::kExitConfirmUnsavedKey
                                                                     : HotelGameScreen::kExitConfirmKey;
                    if (locale->HasString(key))
                        text->SetText(locale->FindString(key));
                }
        pushModal(m_dialogs.GetExitConfirmDlg());
        break;
    case ModeIds::kBackFromExitMode:
        HideNow(m_dialogs.GetExitConfirmDlg());
        show(pause, false, 0.0);
        break;
    default:
        // The other modes have no dialog of their own.
        break;
    }
}

// ---- The per-step work ----

void CHotelGameMenu::Update(double dt, double t)
{
    CHotelMenusManager::Update(dt, t);
    OpenGoalsWhenDue();
    // Only in the step that a frame follows.
    Engine::CApplication* application = Engine::GetApplication();
    if (!application || !application->IsLastStep())
        return;
    CHotelLevel* level = m_level;

    // 1 - 2. The help balloon's text and its open or close animation.
    if (level && level->GetTutorial())
        m_helpCorner.HelpTextStep(dt);
    m_helpCorner.HelpToggleStep(dt, t);
    // 3. A toggle request is served once (the toggle step drops one it did not take); the
    // dashboards set the tip again during this step.
    const bool tipBefore = level && level->Interaction().tipSet;
    if (level) {
        level->Interaction().ClearTip();
        // The dashboards raise it again in this step if the pointer is still over one of them;
        // the level reads it in its next step.
        level->Interaction().SetPointerOverDashboard(false);
    }
    // 4. The screen's mode.
    const int32_t mode = m_gamePart ? m_gamePart->GetMode() : HotelGameScreen::kModePlay;
    // 5 - 6. The dashboards, and the rows of the dialog of the mode.
    if (m_dialogs.GetGameControlsDlg() && !(level && (level->FinalCut().IsSecondStage() || level->FinalCut().AreCreditsRunning())))
        m_dialogs.GetGameControlsDlg()->UpdatePanels(t, dt);
    if (mode == HotelGameScreen::kModeCombine && m_dialogs.GetCombineDlg()) {
        m_dialogs.GetCombineDlg()->UpdatePanels(t, dt);
    } else if (mode == HotelGameScreen::kModePapers && m_dialogs.GetPapersDlg()) {
        m_dialogs.GetPapersDlg()->UpdatePanels(t, dt);
        m_tips.UpdatePapersTip();
    } else if (mode == HotelGameScreen::kModeLove && m_dialogs.GetLoveDlg()) {
        m_dialogs.GetLoveDlg()->UpdatePanels(t, dt);
        m_tips.UpdateLoveTip();
    }
    // 7 - 8. The tips, unless the final cut runs; a tip gone restarts the level's tip timer.
    if (!(level && level->finalCutRunning))
        m_tips.UpdateTips();
    if (level && tipBefore && !level->Interaction().tipSet)
        level->Interaction().RestartTipTimer();
    // 9. A result waits until the fade of the active dialog is over.
    if (CMenuDialog* active = GetActiveDialog(); active && active->fading)
        return;
    // 10. A click during the intro moves its talk on.
    CHotelPartManager* parts = GetPartManager();
    if (level && level->Intro().IsRunning() && parts && parts->IsMouseClicked() && m_dialogs.GetTalkDlg() &&
        !m_dialogs.GetTalkDlg()->HasStyle(STYLE_FADING) && level->Interaction().talkStage == 2) {
        level->Interaction().AdvanceTalk();
        EndTalk();
        return;
    }
    // 11. The goals dialog's corner button.
    if (m_dialogs.GetGoalsDlg()) {
        const int32_t goalsResult = m_dialogs.GetGoalsDlg()->result;
        m_dialogs.GetGoalsDlg()->result = -1;
        if (goalsResult == ModeIds::kGoalsCorner) {
            HideGoalsDlg();
            return;
        }
    }
    // 12 - 14. The dialogs' result; with none, the game paused from outside opens the pause menu.
    const int32_t result = TakeDialogResult();
    if (result < 0) {
        const bool busy = level && (level->Intro().IsRunning() || level->finalCutRunning);
        if (application->GetPauseCounter() > 0 && !busy && mode == HotelGameScreen::kModePlay && m_gamePart) {
            m_gamePart->SetMode(ModeIds::kPauseAtOnceMode);
            SetMapRaiseHovered(false);
        }
        return;
    }
    HandleResult(result, mode);
}

bool CHotelGameMenu::AnswerEscape(int32_t mode)
{
    struct SWayBack
    {
        int32_t mode;
        int32_t result;
    };
    static constexpr SWayBack kWaysBack[] = {
        {HotelGameScreen::kModePause, ModeIds::kPauseResume},
        // The pause menu back from its help or options, or opened at once: Escape resumes there
        // as well.
        {ModeIds::kBackFromHelpMode, ModeIds::kPauseResume},
        {ModeIds::kOptionsCancelledMode, ModeIds::kPauseResume},
        {ModeIds::kOptionsAcceptedMode, ModeIds::kPauseResume},
        {ModeIds::kPauseAtOnceMode, ModeIds::kPauseResume},
        {HotelGameScreen::kModePapers, ModeIds::kPapersClose},
        {HotelGameScreen::kModeLove, ModeIds::kLoveClose},
        {HotelGameScreen::kModeCombine, ModeIds::kCombineClose},
        {ModeIds::kAchievementsMode, ModeIds::kAchievementsClose},
        {HotelGameScreen::kModeOptions, ModeIds::kOptionsCancel},
        {HotelGameScreen::kModeHelp, ModeIds::kHelpBack},
        {HotelGameScreen::kModeExitConfirm, ModeIds::kExitNo},
    };
    for (const SWayBack& way : kWaysBack) {
        if (way.mode != mode)
            continue;
        // The answer goes where the dialog's own button puts it: the active dialog's result,
        // taken in this step as a click's would be.
        CMenuDialog* active = GetActiveDialog();
        if (!active)
            return false;
        active->result = way.result;
        return true;
    }
    return false;
}

void CHotelGameMenu::HandleResult(int32_t result, int32_t mode)
{
    CHotelLevel* level = m_level;
    CHotelGamePart* part = m_gamePart;
    const bool combine = mode == HotelGameScreen::kModeCombine;
    const auto request = [part](int32_t requested) {
        if (part)
            part->SetMode(requested);
    };
    const auto close = [this]() { StartFadeOut(GetActiveDialog()); };

    switch (result) {
    case ModeIds::kOptionsAccept:
        close();
        request(ModeIds::kOptionsAcceptedMode);
        return;
    case ModeIds::kOptionsCancel:
        close();
        request(ModeIds::kOptionsCancelledMode);
        return;
    case ModeIds::kHelpBack:
        close();
        request(ModeIds::kBackFromHelpMode);
        return;
    case ModeIds::kAskTalk:
        close();
        if (level)
            level->Interaction().StartTalkWithAskedUnit();
        request(HotelGameScreen::kModePlay);
        CountButton(kCounterTalk);
        return;
    case ModeIds::kAskSelect:
        close();
        if (level) {
            ref_ptr<HotelObjects::IGameObject> asked = level->PointerInput().GetActiveObject();
            level->Units().SelectUnit(asked.Get());
            if (auto* unit = Engine::DynamicCast<HotelObjects::CHotelUnit>(asked.Get()))
                level->Camera().CenterCameraOnObject(unit);
        }
        request(HotelGameScreen::kModePlay);
        if (level)
            if (ref_ptr<HotelObjects::CHotelUnit> selected = level->Units().GetSelectedUnit())
                selected->targetInUse = 0;
        CountButton(kCounterSelect);
        return;
    case ModeIds::kAskCancel:
    case ModeIds::kAskCancel2:
        close();
        request(HotelGameScreen::kModePlay);
        CountButton(kCounterCancel);
        return;
    case ModeIds::kCombineButton:
        if (combine)
            return;
        CountButton(kCounterCombine);
        EnterCombineMode(nullptr, nullptr);
        return;
    case ModeIds::kRelationsButton:
        if (combine)
            return;
        request(HotelGameScreen::kModeLove);
        CountButton(kCounterRelations);
        return;
    case ModeIds::kFolderButton:
        if (combine)
            return;
        request(HotelGameScreen::kModePapers);
        CountButton(kCounterEvidence);
        SetMapRaiseHovered(false);
        return;
    case ModeIds::kGoalsButtonResult:
        if (ToggleGoalsDlg())
            CountButton(kCounterGoals);
        return;
    case ModeIds::kAchievementsButton:
        if (combine)
            return;
        request(ModeIds::kAchievementsMode);
        CountButton(kCounterAchievements);
        SetMapRaiseHovered(false);
        return;
    case ModeIds::kMessageOk:
        close();
        if (level && level->IsGameEnded())
            if (Engine::CApplication* application = Engine::GetApplication())
                if (Engine::Graphics::CGraphics* device = application->GetGraphics())
                    device->m_quit = 1;
        request(HotelGameScreen::kModePlay);
        return;
    case ModeIds::kFirstAnswer:
    case ModeIds::kSecondAnswer:
        close();
        request(HotelGameScreen::kModePlay);
        if (level)
            level->Interaction().AnswerQuestion(result == ModeIds::kFirstAnswer ? 0 : 1);
        return;
    case ModeIds::kSkipIntro:
        if (level && level->Intro().IsRunning())
            level->Intro().Skip();
        return;
    case ModeIds::kCombineClose:
    case ModeIds::kPapersClose:
    case ModeIds::kLoveClose:
    case ModeIds::kAchievementsClose:
        close();
        request(HotelGameScreen::kModePlay);
        SetMapRaiseHovered(true);
        if (result == ModeIds::kCombineClose && level)
            level->Combine().EndCombineMode();
        return;
    case ModeIds::kObjectiveNext:
        close();
        if (m_dialogs.GetGoalsDlg())
            CHotelGamePart::ActivateNextDialogLine(m_dialogs.GetGoalsDlg());
        request(HotelGameScreen::kModePlay);
        // The next stage's goals open, unless a talk or another stage's banner is due: then
        // they wait for its end.
        if (!IsGoalsDlgShowing()) {
            if (IsTalkDueOrSaid() || IsBannerDue())
                m_goalsDue = true;
            else
                ToggleGoalsDlg();
        }
        return;
    case ModeIds::kExitYes:
        close();
        // A save that fails now is told now, and the player stays (the message box's mode).
        if (part && !part->SaveBeforeLeaving()) {
            HideNow(m_dialogs.GetGamePauseDlg());
            return;
        }
        request(HotelGameScreen::kModePlay);
        if (CHotelPartManager* parts = GetPartManager())
            parts->RequestState(HotelShell::kStateMainMenu, false, true, false, false);
        return;
    case ModeIds::kExitNo:
        close();
        request(ModeIds::kBackFromExitMode);
        return;
    case ModeIds::kPauseButton:
        if (!combine)
            request(HotelGameScreen::kModePause);
        return;
    case ModeIds::kPauseResume:
        close();
        request(HotelGameScreen::kModePlay);
        return;
    case ModeIds::kPauseLeave:
        request(HotelGameScreen::kModeExitConfirm);
        return;
    case ModeIds::kPauseFullScreen:
        if (Engine::CApplication* application = Engine::GetApplication())
            if (Engine::Graphics::CGraphics* device = application->GetGraphics()) {
                auto* game = dynamic_cast<CHotelGameApplication*>(application);
                auto* config = game ? dynamic_cast<CHotelConfig*>(game->m_config) : nullptr;
                if (game)
                    game->SetFullscreen(!device->GetCurrentMode().fullscreen, config && config->GetCustomCursor());
            }
        return;
    case ModeIds::kPauseOptions:
        request(HotelGameScreen::kModeOptions);
        return;
    case ModeIds::kPauseHelp:
        request(HotelGameScreen::kModeHelp);
        return;
    case ModeIds::kPauseAtOnceButton:
        if (combine)
            return;
        request(ModeIds::kPauseAtOnceMode);
        SetMapRaiseHovered(false);
        return;
    default:
        break;
    }
    // A character's icon: that character becomes the selected one, the camera on it.
    if (result >= kFirstUnitIcon && result <= kLastHiddenUnitSlot) {
        if (!level || !level->inputEnabled || combine)
            return;
        if (ref_ptr<HotelObjects::CHotelUnit> selected = level->Units().GetSelectedUnit())
            if (!selected->targetInUse)
                selected->SetTargetObject(nullptr);
        if (level->Units().SelectUnitById(result))
            level->Interaction().ResetTalkState();
        if (ref_ptr<HotelObjects::CHotelUnit> unit = level->Units().FindUnit(result))
            level->Camera().CenterCameraOnObject(unit.Get());
    }
    // Any other result is dropped.
}

// ---- Combine mode and talk ----

void CHotelGameMenu::EnterCombineMode(const ref_ptr<HotelObjects::IGameObject>& item1,
                                      const ref_ptr<HotelObjects::IGameObject>& item2)
{
    // The dimming layer first, then what stays usable above it; the last one raised is on top.
    if (CMenuDialog* controls = m_dialogs.GetGameControlsDlg()) {
        const auto raise = [controls](int32_t id) { RaiseInParent(controls->FindChildByID(id)); };
        for (int32_t id : {ModeIds::kDimmingLayer, ModeIds::kHelperPicture, ModeIds::kHelpBalloon, ModeIds::kHelpText,
                           ModeIds::kHideHelp, kInventoryDashboard, ModeIds::kAboveDimming})
            raise(id);
        for (int32_t id = kFirstInventoryButton; id <= ModeIds::kLastRaisedInventoryButton; ++id)
            raise(id);
        raise(ModeIds::kAboveDimming);
        raise(ModeIds::kPlaceTip);
    }
    SetMapRaiseHovered(false);
    m_combineItem1 = item1;
    m_combineItem2 = item2;
    if (m_gamePart && m_gamePart->GetRequestedMode() != HotelGameScreen::kModeCombine)
        m_gamePart->RequestMode(HotelGameScreen::kModeCombine);
}

void CHotelGameMenu::EndTalk()
{
    CHotelLevel* level = m_level;
    if (level) {
        ref_ptr<HotelObjects::CHotelUnit> first = level->Units().FindUnit(level->Interaction().talkUnits[0]);
        ref_ptr<HotelObjects::CHotelUnit> second = level->Units().FindUnit(level->Interaction().talkUnits[1]);
        if (first && second) {
            first->Needs().AddFun(ModeIds::kTalkFun);
            second->Needs().AddFun(ModeIds::kTalkFun);
        }
    }
    StartFadeOut(m_dialogs.GetTalkDlg());
    if (!m_gamePart) {
        if (level)
            level->Interaction().OnTalkDialogClosed();
        return;
    }
    if (m_gamePart->GetRequestedMode() != HotelGameScreen::kModePlay) {
        if (m_gamePart->GetRequestedMode() == HotelGameScreen::kModeCombine && level)
            level->Combine().EndCombineMode();
        m_gamePart->RequestMode(HotelGameScreen::kModePlay);
    }
    if (level)
        level->Interaction().OnTalkDialogClosed();
}

// ---- The goals dialog ----

bool CHotelGameMenu::IsGoalsDlgShowing() const
{
    const CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg();
    return goals && goals->HasStyle(STYLE_VISIBLE) && goals->fade != 0.0f && !goals->fading;
}

bool CHotelGameMenu::HideGoalsDlg()
{
    if (!IsGoalsDlgShowing())
        return false;
    m_dialogs.GetGoalsDlg()->FadeOut(true);
    return true;
}

bool CHotelGameMenu::ShowGoalsDlg()
{
    CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg();
    if (!goals)
        return false;
    if (m_gamePart && m_gamePart->GetMode() == HotelGameScreen::kModeCombine)
        return false;
    if (goals->HasStyle(STYLE_VISIBLE) && goals->fade != 0.0f)
        return false;
    if (m_level)
        m_level->Objectives().RefreshGoals(true);
    goals->result = 0;
    goals->FadeIn(0.0);
    if (Engine::CApplication* application = Engine::GetApplication())
        if (Engine::Controls::CControlsManager* controls = application->GetControlsManager())
            controls->SetFocus(goals);
    return true;
}

bool CHotelGameMenu::CloseDialogOverPlayByEscape()
{
    // A dialog on the screen (shown, or still fading in) that is not already going.
    auto closable = [](const CMenuDialog* dialog) {
        if (!dialog || !dialog->HasStyle(STYLE_VISIBLE))
            return false;
        const bool closing = dialog->fading && !dialog->fadingIn;
        const bool faded = !dialog->fading && dialog->fade == 0.0f;
        return !closing && !faded;
    };
    // The goals list first: it stands over the reminder's corner.
    if (CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg(); closable(goals)) {
        goals->FadeOut(true);
        return true;
    }
    if (CMenuDialog* reminder = m_dialogs.GetHintReminderDlg(); IsLiveDialog(reminder) && closable(reminder)) {
        reminder->FadeOut(true);
        return true;
    }
    return false;
}

bool CHotelGameMenu::IsTalkDueOrSaid() const
{
    // The mode on screen, and the one asked for in this step (a talk that has just started).
    for (const int32_t mode : {m_gamePart ? m_gamePart->GetMode() : HotelGameScreen::kModePlay,
                               m_gamePart ? m_gamePart->GetRequestedMode() : HotelGameScreen::kModePlay})
        if (mode == HotelGameScreen::kModeTalk || mode == HotelGameScreen::kModeVideo)
            return true;
    if (!m_level)
        return false;
    if (m_level->Talk().IsWalkTogetherRequested() || m_level->Talk().IsAnyoneTalking())
        return true;
    const IHotelTutorial* tutorial = m_level->GetTutorial();
    return tutorial && !tutorial->IsFinished() && tutorial->IsCurrentStepTalk();
}

bool CHotelGameMenu::IsBannerDue() const
{
    // Handed to the screen in this step: the banner's mode is asked for, not yet on.
    if (m_gamePart && m_gamePart->GetRequestedMode() == HotelGameScreen::kModeStageComplete)
        return true;
    if (!m_level)
        return false;
    const CLevelStageFlow& flow = m_level->StageFlow();
    return flow.stageCompletePending || flow.bannerPrepared || flow.bannerPresented || !flow.heldBanners.empty();
}

void CHotelGameMenu::OpenGoalsWhenDue()
{
    // A stage's banner takes the goals list down: beside it the list would show another
    // stage's goals than the banner's. The banner's button opens it again.
    if (m_gamePart && m_gamePart->GetMode() == HotelGameScreen::kModeStageComplete && IsGoalsDlgShowing() &&
        !m_dialogs.GetGoalsDlg()->fading)
        HideGoalsDlg();
    if (!m_goalsDue)
        return;
    const int32_t mode = m_gamePart ? m_gamePart->GetMode() : HotelGameScreen::kModePlay;
    // Opened meanwhile (its button), or the game left play for a dialog: it waits on.
    if (IsGoalsDlgShowing()) {
        m_goalsDue = false;
        return;
    }
    if (mode != HotelGameScreen::kModePlay || IsTalkDueOrSaid() || IsBannerDue())
        return;
    if (ToggleGoalsDlg())
        m_goalsDue = false;
}

bool CHotelGameMenu::ToggleGoalsDlg()
{
    const CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg();
    if (!goals || goals->fading)
        return false;
    if (goals->HasStyle(STYLE_VISIBLE) && goals->fade != 0.0f)
        return HideGoalsDlg();
    return ShowGoalsDlg();
}

// ---- Combine row, dashboards, counters ----

void CHotelGameMenu::SetCombinePanelCollapse(float amount)
{
    if (!m_dialogs.GetCombineDlg())
        return;
    if (auto* panel = Engine::DynamicCast<CMenuDashboardController>(m_dialogs.GetCombineDlg()->FindChildByID(ModeIds::kCombinePanel)))
        panel->SetCollapse(true, amount);
    LayoutDialog(m_dialogs.GetCombineDlg());
    m_dialogs.GetCombineDlg()->PlaceCloseInCorner();
}

void CHotelGameMenu::ResetCombinePanel()
{
    if (!m_dialogs.GetCombineDlg())
        return;
    if (auto* panel = Engine::DynamicCast<CMenuDashboardController>(m_dialogs.GetCombineDlg()->FindChildByID(ModeIds::kCombinePanel))) {
        panel->collapsed = false;
        panel->SetButtonsOpacity(1.0f);
    }
}

void CHotelGameMenu::SetMapRaiseHovered(bool on)
{
    if (m_dialogs.GetGameControlsDlg())
        if (auto* map = Engine::DynamicCast<CMenuDashboardController>(m_dialogs.GetGameControlsDlg()->FindChildByID(kMapDashboard)))
            map->raiseHovered = on;
}

void CHotelGameMenu::RefreshLoveDialog()
{
    if (CHotelLoveDlg* love = m_dialogs.GetLoveDlg()) {
        LayoutDialog(love);
        love->PlaceCloseInCorner();
    }
}

void CHotelGameMenu::CountButton(EButtonCounter counter)
{
    if (CHotelPartManager* parts = GetPartManager())
        ++parts->buttonCounters[counter];
}

bool CHotelGameMenu::ShowAskQuestion(const Engine::CString& text)
{
    if (!m_dialogs.GetAskDlg())
        return IHotelGameInterface::ShowAskQuestion(text);
    m_dialogs.GetAskDlg()->GetChildByID(HotelGameScreen::kAskQuestionText)->SetText(text);
    return true;
}

void CHotelGameMenu::ShowMessageWindow(const Engine::CString& text)
{
    if (m_dialogs.GetGameControlsDlg())
        if (Engine::Controls::CBaseControl* window = m_dialogs.GetGameControlsDlg()->FindChildByID(HotelGameScreen::kMessageWindow)) {
            window->SetVisible(true);
            window->SetColor(Engine::CColor(0.0f, 0.0f, 0.0f, 1.0f));
            window->SetText(text);
        }
    if (m_dialogs.GetModalMessageBox())
        if (Engine::Controls::CBaseControl* boxText = m_dialogs.GetModalMessageBox()->FindChildByID(HotelGameScreen::kMessageBoxTextId))
            boxText->SetText(text);
}
