#include "game/minigames/HotelMiniGameMenu.h"

#include <algorithm>
#include <cstdlib>

#include "engine/controls/BaseControl.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"
#include "engine/reflection/Reflection.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"

using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using namespace HotelMiniGames;

namespace {

void SetShown(CBaseControl* control, bool shown)
{
    if (control)
        control->SetVisible(shown);
}

bool IsShown(const CBaseControl* control)
{
    return control && control->HasStyle(Engine::Controls::STYLE_VISIBLE);
}

// The locale text of a key (the locale's error when it lacks the key).
Engine::CString MenuLocaleText(const char* key)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGameMenu : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

// The optional line gap of the result box: an integer text of the locale, when it holds one.
void ApplyCompleteHeight(CMenuStaticPuzzleCompleteText& box)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale || !locale->HasString(kCompleteHeight))
        return;
    const Engine::CString text = locale->FindString(kCompleteHeight);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
        CLog::Get().WriteLine("CHotelMiniGameMenu : \"%s\" is '%s', not an integer: the line gap stays %d",
                              kCompleteHeight, text.c_str(), box.lineGap);
        return;
    }
    box.lineGap = int32_t(value);
}

} // namespace

namespace HotelMiniGames {
void RestartResultLines(CMenuStaticPuzzleCompleteText& box)
{
    for (Engine::Graphics::CTextToolElasticEffect* effect : {&box.effectA, &box.effectB}) {
        effect->time = 0.0;
        effect->finished = 0;
    }
    box.effectTimer = 0.0;
}
void ApplyResultLineGap(CMenuStaticPuzzleCompleteText& box) { ApplyCompleteHeight(box); }
} // namespace HotelMiniGames

CHotelMiniGameMenu::CHotelMiniGameMenu(CHotelMiniGamePart* part, CHotelPartManager* partManager)
    : CHotelMenusManager(part, partManager), m_part(part)
{
}

CHotelMiniGameMenu::~CHotelMiniGameMenu()
{
    extraDlg.Reset();
    miniGameDlg.Reset();
    skipDlg.Reset();
    panelCurve.Reset();
    controllers.clear();
}

CHotelMiniGameDlg* CHotelMiniGameMenu::GetMiniGameDlg() const
{
    return Engine::DynamicCast<CHotelMiniGameDlg>(miniGameDlg.Get());
}

// ---- Control getters ----

namespace {
template <class T>
ref_ptr<T> MenuControl(const ref_ptr<CMenuDialog>& dialog, int32_t id)
{
    if (!dialog)
        throw Engine::CException("CHotelMiniGameMenu : FAILED : control %d is asked for before the dialogs are built",
                                 id);
    return ref_ptr<T>(dialog->GetChildByIDAs<T>(id));
}
} // namespace

ref_ptr<CBaseControl> CHotelMiniGameMenu::GetBalloonFrame() const { return MenuControl<CBaseControl>(miniGameDlg, kBalloonFrame); }
ref_ptr<CMenuBaloon> CHotelMiniGameMenu::GetHelpBalloon() const { return MenuControl<CMenuBaloon>(miniGameDlg, kHelpBalloon); }
ref_ptr<CMenuStatic> CHotelMiniGameMenu::GetHelpText() const { return MenuControl<CMenuStatic>(miniGameDlg, kHelpText); }
ref_ptr<CMenuMiniGameSkipButton> CHotelMiniGameMenu::GetSkipButton() const
{
    return MenuControl<CMenuMiniGameSkipButton>(miniGameDlg, kSkipButton);
}
ref_ptr<CMenuStaticPuzzleCompleteText> CHotelMiniGameMenu::GetResultBox() const
{
    return MenuControl<CMenuStaticPuzzleCompleteText>(miniGameDlg, kResultBox);
}
ref_ptr<CMenuButton> CHotelMiniGameMenu::GetPanelOpenButton() const { return MenuControl<CMenuButton>(miniGameDlg, kPanelOpen); }
ref_ptr<CMenuButton> CHotelMiniGameMenu::GetPanelClosedButton() const
{
    return MenuControl<CMenuButton>(miniGameDlg, kPanelClosed);
}

bool CHotelMiniGameMenu::HasControl(int32_t id) const
{
    if (miniGameDlg.IsAlive() && miniGameDlg->FindChildByID(id))
        return true;
    return extraDlg.IsAlive() && extraDlg->FindChildByID(id);
}

// ---- Build ----

void CHotelMiniGameMenu::Build()
{
    Engine::Graphics::PlaceFile::CPlaceFileLocalManager* places = GetPlaceFileManager();
    if (!places)
        throw Engine::CException("CHotelMiniGameMenu::Build() : FAILED : the mini-game has no data set");
    // The puzzle's dialog from the common menu file.
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> menuPlace = places->FindPlaceFile(kMenuPlace);
    miniGameDlg = CreateDialogFromPlace(kMiniGameLayer, nullptr, menuPlace.Get(), true);
    // A puzzle's own controls from its extra file, in front of the dialog or under it.
    const Engine::CString extra = GetExtraPlaceFile();
    if (!extra.IsEmpty()) {
        ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> extraPlace = places->FindPlaceFile(extra.c_str());
        m_defaultPlaceFile = extraPlace;
        extraDlg = CreateDialogFromPlace(kMiniGameLayer, miniGameDlg.Get(), extraPlace.Get(), true);
        if (m_part->extraDialogUnder)
            miniGameDlg->SendChildToBack(extraDlg.Get());
    } else {
        m_defaultPlaceFile = menuPlace;
    }
    // The skip's picture lets clicks through to its button.
    CBaseControl* skipPicture = miniGameDlg->GetChildByID(kSkipPicture);
    skipPicture->SetStyle(skipPicture->GetStyle() | Engine::Controls::STYLE_NO_HIT_SELF);
    // The skip question, hidden until asked.
    skipDlg = CreateDialogFromPlace(kSkipLayer, miniGameDlg.Get(), menuPlace.Get(), true);
    skipDlg->alphaFollowsFade = true;
    skipDlg->SetVisible(false);
    // The help balloon, the result box, the help panel and the controls' handlers.
    SetUpHelpBalloon();
    SetUpResultBox();
    LayOutPanel();
    BindEvents();
    // Where the dialog lies on a screen larger than its design.
    const Engine::Geometry::CPoint offset = GetAlignedOffset(miniGameDlg.Get(), 0, 0);
    offsetX = offset.x;
    offsetY = offset.y;
    // The puzzle's own controls, set once.
    CreateGameControls();
    UpdateControllers(0.0, 0.0, true);
    // The dialog in its place, the active one.
    PlaceControlAligned(miniGameDlg.Get(), 0, 0);
    if (auto* common = Engine::DynamicCast<CHotelMenusManager>(m_partManager->GetMenusManager().Get()))
        common->SetActiveDialog(miniGameDlg.Get(), false, 0.0);
    // The help panel starts closed; it opens by itself after the fade-in.
    panelOpen = false;
    SetShown(GetPanelOpenButton().Get(), false);
    SetShown(GetPanelClosedButton().Get(), true);
}

void CHotelMiniGameMenu::SetUpHelpBalloon()
{
    CHotelPartManager& parts = *m_partManager;
    ref_ptr<CMenuStatic> text = GetHelpText();
    ref_ptr<CMenuBaloon> balloon = GetHelpBalloon();
    // The help's width and the speed it prints at.
    text->textWidth = parts.GetIntSetting(kHelpTextWidth);
    const float letterTime = parts.GetFloatSetting(kLetterAppearTime);
    text->printingEffect.duration = letterTime;
    text->printingEffect.delay = letterTime * 0.125f;
    // A puzzle without help shows no balloon.
    const Engine::CString help = m_part->GetHelpText();
    const bool hasHelp = !help.IsEmpty();
    // The balloon holds the help text with the settings' margins, linked to its frame.
    balloon->AddItem(text.Get());
    balloon->marginLeft = parts.GetIntSetting(kBalloonMarginLeft);
    balloon->marginTop = parts.GetIntSetting(kBalloonMarginTop);
    balloon->marginBottom = parts.GetIntSetting(kBalloonMarginBottom);
    balloon->marginRight = parts.GetIntSetting(kBalloonMarginRight);
    balloon->minHeight = parts.GetIntSetting(kBalloonMinHeight);
    balloon->minWidth = parts.GetIntSetting(kBalloonMinWidth);
    CBaseControl* frame = miniGameDlg->FindChildByID(kBalloonFrame);
    balloon->linked = Engine::DynamicCast<CMenuResizebleDialog>(frame) ? GetMixin(frame) : nullptr;
    balloon->linkOffsetX = float(parts.GetIntSetting(kBalloonDeltaX));
    balloon->linkOffsetY = float(parts.GetIntSetting(kBalloonDeltaY));
    balloon->SetAlpha(1.0f);
    // The help prints out.
    text->SetText(help);
    if (hasHelp) {
        text->printing = true;
        text->printingEffect.time = 0.0;
        text->printingEffect.finished = 0;
    }
    // The balloon and its panel buttons shown with the help; the result hidden.
    for (int32_t id : {kHelpBalloon, kPanelOpen, kPanelClosed, kHelpText})
        SetShown(miniGameDlg->GetChildByID(id), hasHelp);
    SetShown(GetResultBox().Get(), false);
}

void CHotelMiniGameMenu::SetUpResultBox()
{
    ref_ptr<CMenuStaticPuzzleCompleteText> box = GetResultBox();
    if (const ref_ptr<HotelData::CHotelCommonData>& common = m_partManager->GetCommonData())
        box->SetFont(common->GetFont(kResultFont), false);
    box->SetText(MenuLocaleText(kPuzzleComplete1));
    box->SetSecondLine(MenuLocaleText(kPuzzleComplete2));
    ApplyCompleteHeight(*box);
    RestartResultLines(*box);
}

void CHotelMiniGameMenu::LayOutPanel()
{
    CBaseControl* open = GetPanelOpenButton().Get();
    CBaseControl* closed = GetPanelClosedButton().Get();
    CMenuBaloon* balloon = GetHelpBalloon().Get();
    const bool openShown = IsShown(open), closedShown = IsShown(closed), balloonShown = IsShown(balloon);
    SetShown(open, false);
    SetShown(closed, false);
    SetShown(balloon, true);
    LayoutDialog(balloon);
    SetShown(open, openShown);
    SetShown(closed, closedShown);
    SetShown(balloon, balloonShown);
    // The open panel's button sits on the balloon's top-right corner.
    const Engine::Controls::SControlRect b = balloon->GetWindowRect();
    const Engine::Controls::SControlRect o = open->GetWindowRect();
    const int32_t width = o.right - o.left, height = o.bottom - o.top;
    open->SetRect(b.right - width, b.top, b.right, b.top + height);
}

void CHotelMiniGameMenu::BindEvents()
{
    GetPanelOpenButton()->GetClickEvent().AddHandler(this, &CHotelMiniGameMenu::OnClosePanelPressed);
    GetPanelClosedButton()->GetClickEvent().AddHandler(this, &CHotelMiniGameMenu::OnOpenPanelPressed);
    GetHelpBalloon()
        ->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN)
        .AddHandler(this, &CHotelMiniGameMenu::OnHelpPressed);
    GetHelpText()->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN).AddHandler(this, &CHotelMiniGameMenu::OnHelpPressed);
}

// ---- Handlers ----

bool CHotelMiniGameMenu::OnOpenPanel()
{
    if (!panelOpen)
        panelToggleRequested = true;
    return true;
}

bool CHotelMiniGameMenu::OnClosePanel()
{
    if (panelOpen)
        panelToggleRequested = true;
    return true;
}

bool CHotelMiniGameMenu::OnSkipHelpEffect()
{
    if (miniGameDlg.IsAlive())
        if (CBaseControl* text = miniGameDlg->FindChildByID(kHelpText))
            if (CHotelBaseControl* mixin = GetMixin(text))
                mixin->printing = false;
    return true;
}

bool CHotelMiniGameMenu::OnOpenPanelPressed(const ref_ptr<CMenuButton>& /*button*/) { return OnOpenPanel(); }
bool CHotelMiniGameMenu::OnClosePanelPressed(const ref_ptr<CMenuButton>& /*button*/) { return OnClosePanel(); }
bool CHotelMiniGameMenu::OnHelpPressed(const ref_ptr<CMenuStatic>& /*control*/) { return OnSkipHelpEffect(); }

// ---- Update ----

void CHotelMiniGameMenu::UpdateControllers(double dt, double t, bool lastStep)
{
    for (const ref_ptr<CMenuDashboardController>& controller : controllers)
        if (controller)
            controller->Update(t, dt, lastStep);
}

void CHotelMiniGameMenu::Update(double dt, double t)
{
    CHotelMenusManager::Update(dt, t);
    if (!miniGameDlg.IsAlive())
        return;
    // Once the screen has faded in, the help panel opens by itself.
    if (!introChecked && !m_partManager->GetFadeOutCurve().IsAlive()) {
        introChecked = true;
        if (!panelOpen)
            panelToggleRequested = true;
    }
    // The panel's slide; at its end the button it no longer needs goes.
    if (panelCurve) {
        panelCurve->Update(t, dt);
        if (panelCurve->IsOver()) {
            panelCurve.Reset();
            SetShown(miniGameDlg->GetChildByID(panelOpen ? kPanelClosed : kPanelOpen), false);
        }
    }
    // A requested open or close starts a slide.
    if (panelToggleRequested && !panelCurve) {
        const float from = panelOpen ? 1.0f : 0.0f;
        panelCurve = ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>(
            new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, from, 1.0f - from, t, kPanelSwitchTime, 0.0, 0.0));
        panelOpen = !panelOpen;
        SetShown(miniGameDlg->GetChildByID(panelOpen ? kPanelOpen : kPanelClosed), true);
    }
    panelToggleRequested = false;
    // The dashboard's controllers.
    UpdateControllers(dt, t, m_partManager->GetApplication() ? m_partManager->GetApplication()->IsLastStep() : true);
    // The skip button charges while the puzzle runs.
    if (!m_part->finished && skipChargeTime > 0.0) {
        ref_ptr<CMenuMiniGameSkipButton> skip = GetSkipButton();
        skip->fill = std::min(1.0f, skip->fill + float(dt / skipChargeTime));
    }
    // A skip question being closed (yes or no) waits for its fade, then is handled.
    if (skipDialogState == 1 || skipDialogState == 2) {
        if (skipDlg->fading)
            return;
        CloseSkipDialog();
    }
    // Escape answers the skip question or leaves as the back button does.
    CHotelGameApplication* application = m_partManager->GetApplication();
    if (application && application->IsEscapePressed() && AnswerEscape())
        application->ClearEscapePressed();
    // The pressed controls.
    HandlePressed();
}

void CHotelMiniGameMenu::CloseSkipDialog()
{
    if (skipDialogState == 1) {
        if (m_part->GetCodeWord() == HotelShell::kMiniGamePaper) {
            // The letter keeps its pieces where they are and counts as solved, not skipped, so
            // the level's skip count does not grow. The letter first takes its pieces' positions
            // as the start of their glide home.
            m_part->OnSkipConfirmed();
            m_part->skipped = true;
            m_partManager->miniGameFinished = true;
        } else {
            m_partManager->miniGameFinished = true;
            m_partManager->miniGameSkipped = true;
            m_part->skipped = true;
            CHotelMiniGamePart::ShowMiniGameResult(m_part);
        }
        ref_ptr<CMenuMiniGameSkipButton> skip = GetSkipButton();
        skip->SetStyle(skip->GetStyle() | Engine::Controls::STYLE_FADING);
    }
    skipDialogState = 0;
    skipDlg->SetVisible(false);
    if (auto* common = Engine::DynamicCast<CHotelMenusManager>(m_partManager->GetMenusManager().Get()))
        common->SetActiveDialog(miniGameDlg.Get(), false, 0.0);
}

void CHotelMiniGameMenu::HandlePressed()
{
    lastResult = -1;
    int32_t r = TakeDialogResult();
    if (r < 0 && extraDlg.IsAlive() && GetActiveDialog() == miniGameDlg.Get()) {
        r = extraDlg->result;
        extraDlg->result = -1;
    }
    if (r < 0 && skipDlg.IsAlive()) {
        r = skipDlg->result;
        skipDlg->result = -1;
    }
    if (r < 0)
        return;
    switch (r) {
    case kSkipYes:
        skipDlg->FadeOut(true);
        skipDialogState = 1;
        CLog::Get().WriteLine(kSurveySkipped, m_part->GetCodeWord(), m_part->GetVariant(),
                              double(m_part->GetQuestClock()));
        lastResult = r;
        return;
    case kSkipNo:
        skipDlg->FadeOut(true);
        skipDialogState = 2;
        lastResult = r;
        return;
    case kBackButton:
        LeaveByBack();
        return;
    default: break;
    }
    if (r == kSkipButton && GetSkipButton()->IsFull()) {
        if (!skipDlg->IsVisible(false)) {
            if (auto* common = Engine::DynamicCast<CHotelMenusManager>(m_partManager->GetMenusManager().Get()))
                common->SetActiveDialog(skipDlg.Get(), false, 0.0);
            skipDlg->FadeIn(0.0);
            CenterControl(skipDlg.Get());
        }
    }
    lastResult = r;
}

void CHotelMiniGameMenu::LeaveByBack()
{
    if (CHotelLevel* level = m_part->GetLevel())
        if (level->MiniGames().DoesLeavingCountAsSolved())
            m_partManager->miniGameFinished = true;
    m_part->SetClickPrompt(false);
    ReturnToGame();
}

bool CHotelMiniGameMenu::AnswerEscape()
{
    // Not while a turn in or out runs, nor once the skip question has been answered.
    if (skipDialogState != 0 || m_partManager->IsInTransition() || m_partManager->IsChangePending())
        return false;
    if (skipDlg.IsAlive() && skipDlg->IsVisible(false)) {
        skipDlg->FadeOut(true);
        skipDialogState = 2;
        return true;
    }
    CBaseControl* back = miniGameDlg->FindChildByID(kBackButton);
    if (m_part->finished || !back || !back->IsVisible(false) || (back->GetStyle() & Engine::Controls::STYLE_DISABLED))
        return false;
    LeaveByBack();
    return true;
}

void CHotelMiniGameMenu::ReturnToGame()
{
    if (!m_partManager->IsChangePending())
        m_partManager->RequestState(HotelShell::kStateInGame, true, true, false, false);
}

void CHotelMiniGameMenu::ShowSkipButton(CHotelMiniGameDlg* dialog, bool offered)
{
    if (!dialog)
        return;
    dialog->skipOffered = offered;
    dialog->GetChildByID(kSkipButton)->SetVisible(offered);
    // The sign draws its place object's picture, held on the frame of the engine static: the
    // padlock tells the player that the skip comes later.
    if (auto* picture = Engine::DynamicCast<CMenuStatic>(dialog->GetChildByID(kSkipPicture))) {
        picture->frame = offered ? 0 : 1;
        picture->SetSpriteFrame(picture->frame);
    }
}

// ---- Drawing ----

float CHotelMiniGameMenu::GetPanelState() const
{
    float k = panelOpen ? 1.0f : 0.0f;
    if (panelCurve) {
        const float u = panelCurve->GetValue() - 1.0f;
        k = 1.0f + 2.70158f * u * u * u + 1.70158f * u * u;
    }
    return k;
}

void CHotelMiniGameMenu::Render()
{
    if (!miniGameDlg.IsAlive())
        return;
    CHotelMenusManager::Render(miniGameDlg.Get(), miniGameDlg->FindChildByID(kHelpBalloon),
                               miniGameDlg->FindChildByID(kHelpText), miniGameDlg->FindChildByID(kBalloonFrame),
                               miniGameDlg->FindChildByID(kPanelOpen), miniGameDlg->FindChildByID(kPanelClosed),
                               GetPanelState(), float(offsetX), float(offsetY));
}

// ---- Teardown ----

void CHotelMiniGameMenu::TearDown()
{
    ref_ptr<CMenuDialog> dialogs[] = {extraDlg, miniGameDlg, skipDlg};
    extraDlg.Reset();
    miniGameDlg.Reset();
    skipDlg.Reset();
    controllers.clear();
    panelCurve.Reset();
    // The mini-game dialog holds the other two: destroying it takes them along.
    for (ref_ptr<CMenuDialog>& dialog : dialogs)
        if (dialog.IsAlive()) {
            dialog->SetManager(nullptr, nullptr);
            dialog->Destroy();
        }
    m_activeDialog.Reset();
    m_stack.clear();
    Clear();
}
