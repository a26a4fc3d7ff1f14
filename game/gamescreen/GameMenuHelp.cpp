// The help corner of the game controls: the guide's picture 6002 with its balloon 6001, the
// tutorial's text 6000 in it, the fold button 6003 and the unfold button 6004.
//
// The tutorial decides the text (a locale key) and whether it shows; the help group fades in
// and out with it over "TUTORIAL_DLG_FADE_TIME", a changed text first fades the old one out,
// then is typed letter by letter. The balloon folds and unfolds with a 0.6 s curve whose ease
// overshoots while it opens, and the group slides out of the goals dialog's way (below it on
// tall screens, beside it on low ones).
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameMenuHelp.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/level/HotelLevel.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuBaloon.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;

namespace {

constexpr int32_t kHelpCornerHelpText = 6000;
constexpr int32_t kHelpCornerHelpBalloon = 6001;
constexpr int32_t kHelpCornerHelperPicture = 6002;
constexpr int32_t kHelpCornerHideHelpButton = 6003;
constexpr int32_t kHelpCornerShowHelpButton = 6004;
constexpr int32_t kHelpCornerGuideDog = 50003;
// The fold and unfold animation.
constexpr double kHelpCornerHelpToggleLength = 0.6;
// The overshoot of the unfolding balloon (an ease-out "back" curve).
constexpr float kHelpCornerHelpOvershoot = 1.70158f;
// The design height the windowed-to-full-screen shift counts from, and the span it grows over.
constexpr int32_t kHelpCornerHelpDesignHeight = 768;
constexpr float kHelpCornerHelpDeltaSpan = 282.0f;

constexpr const char kHelpCornerTutorialFadeTime[] = "TUTORIAL_DLG_FADE_TIME";
constexpr const char kHelpCornerHelpAcceleration[] = "HELP_BALOON_MOVE_ACCELERATION";
constexpr const char kHelpCornerHelpHeightThreshold[] = "HELP_BALOON_MOVE_WINDOW_HEIGHT_THRESHOLD";
constexpr const char kHelpCornerHelpVertMarginX[] = "HELP_BALOON_MOVE_VERT_MARGIN_X";
constexpr const char kHelpCornerHelpVertMarginY[] = "HELP_BALOON_MOVE_VERT_MARGIN_Y";
constexpr const char kHelpCornerHelpHorzMarginX[] = "HELP_BALOON_MOVE_HORZ_MARGIN_X";
constexpr const char kHelpCornerHelpHorzMarginY[] = "HELP_BALOON_MOVE_HORZ_MARGIN_Y";
constexpr const char kHelpCornerHelpMaxDeltaY[] = "HELP_BALOON_FULLSCREEN_WINDOWED_MAX_DELTA_Y";
constexpr const char kHelpCornerTutorialAppearSound[] = "tutorial-appear";

// Index of a help control's rest rectangle.
int32_t HelpCornerHelpBaseIndex(int32_t id)
{
    switch (id) {
    case kHelpCornerHelpBalloon: return 0;
    case kHelpCornerHelpText: return 1;
    case kHelpCornerHelperPicture: return 2;
    case kHelpCornerHideHelpButton: return 3;
    case kHelpCornerShowHelpButton: return 4;
    default: return -1;
    }
}

void HelpCornerSetHelpBit(CBaseControl* control, bool visible)
{
    if (!control)
        return;
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

bool HelpCornerHelpBit(const CBaseControl* control) { return control && control->HasStyle(Engine::Controls::STYLE_VISIBLE); }

void HelpCornerMoveTo(CBaseControl* control, const SControlRect& rect, int32_t dx, int32_t dy)
{
    if (control)
        control->SetRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

// The shown text of a tutorial key: its locale text, the key itself when the locale lacks it.
Engine::CWideString HelpCornerHelpTextOf(const Engine::CString& key)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (locale && !key.IsEmpty() && locale->HasString(key.c_str()))
        return locale->FindStringText(key.c_str());
    return Engine::UTF8ToWide(key);
}

// A handler of the help corner: the part's member function, called while the menu that owns
// the part lives (the menu held weakly, as the controls' own handlers hold their owner).
template <class TSender, class TParams, class TControl>
class CHelpCornerHandler : public Engine::Controls::CControlEvent<TSender, TParams>::IControlEventHandler
{
public:
    using Function = bool (CGameMenuHelp::*)(const Engine::ref_ptr<TControl>&);
    CHelpCornerHandler(CHotelGameMenu* menu, Function function) : m_menu(menu), m_function(function) {}
    bool Invoke(const Engine::ref_ptr<TSender>& sender, const TParams&) override
    {
        Engine::ref_ptr<CHotelGameMenu> menu = m_menu.Lock();
        if (!menu)
            return false;
        Engine::ref_ptr<TControl> control(Engine::DynamicCast<TControl>(sender.Get()));
        return (menu->HelpCorner().*m_function)(control);
    }

private:
    Engine::weak_ptr<CHotelGameMenu> m_menu;
    Function m_function;
};

template <class TSender, class TParams, class TControl>
void BindToHelpCorner(Engine::Controls::CControlEvent<TSender, TParams>& event, CHotelGameMenu* menu,
                      bool (CGameMenuHelp::*function)(const Engine::ref_ptr<TControl>&))
{
    event.AddHandler(std::make_unique<CHelpCornerHandler<TSender, TParams, TControl>>(menu, function));
}

} // namespace

CGameMenuHelp::CGameMenuHelp(CHotelGameMenu& menu) : m_menu(menu) {}

CMenuStatic* CGameMenuHelp::GetHelpText() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuStatic>(kHelpCornerHelpText) : nullptr;
}

CMenuBaloon* CGameMenuHelp::GetHelpBalloon() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuBaloon>(kHelpCornerHelpBalloon) : nullptr;
}

CMenuButton* CGameMenuHelp::GetHelperPicture() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuButton>(kHelpCornerHelperPicture) : nullptr;
}

CMenuButton* CGameMenuHelp::GetHideHelpButton() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuButton>(kHelpCornerHideHelpButton) : nullptr;
}

CMenuButton* CGameMenuHelp::GetShowHelpButton() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuButton>(kHelpCornerShowHelpButton) : nullptr;
}

void CGameMenuHelp::BindHandlers()
{
    BindToHelpCorner(GetHideHelpButton()->GetClickEvent(), &m_menu, &CGameMenuHelp::OnHideHelp);
    BindToHelpCorner(GetShowHelpButton()->GetClickEvent(), &m_menu, &CGameMenuHelp::OnShowHelp);
    BindToHelpCorner(GetHelperPicture()->GetClickEvent(), &m_menu, &CGameMenuHelp::OnHelperPicture);
    BindToHelpCorner(GetHelpBalloon()->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN), &m_menu,
                     &CGameMenuHelp::OnHelpTextClick);
    BindToHelpCorner(GetHelpText()->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN), &m_menu,
                     &CGameMenuHelp::OnHelpTextClick);
}

CBaseControl* CGameMenuHelp::HelpControl(int32_t id) const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->FindChildByID(id) : nullptr;
}

const SControlRect& CGameMenuHelp::GetHelpBaseRect(int32_t id) const
{
    static const SControlRect kNone{};
    const int32_t index = HelpCornerHelpBaseIndex(id);
    return index < 0 ? kNone : m_baseRects[index];
}

void CGameMenuHelp::SetHelpVisibility(bool balloon, bool picture)
{
    HelpCornerSetHelpBit(HelpControl(kHelpCornerHelpBalloon), balloon);
    HelpCornerSetHelpBit(HelpControl(kHelpCornerHelpText), balloon);
    HelpCornerSetHelpBit(HelpControl(kHelpCornerHelperPicture), picture);
}

void CGameMenuHelp::HelpTextStep(double dt)
{
    CHotelLevel* level = m_menu.GetLevel();
    if (!level || !level->GetTutorial())
        return;
    float fadeTime = level->Resources().GetFloatSetting(kHelpCornerTutorialFadeTime);
    double step = 1.0;
    if (fadeTime > 0.0f && std::isfinite(fadeTime)) {
        step = dt / double(fadeTime);
    } else if (!m_fadeTimeSaid) {
        // A fade time that is not positive would divide by zero: the help then fades in one
        // step.
        m_fadeTimeSaid = true;
        CLog::Get().WriteLine("CHotelGameMenu::HelpTextStep(...) : \"%s\" is %g, not a positive time: the help "
                              "balloon fades in and out in one step",
                              kHelpCornerTutorialFadeTime, double(fadeTime));
    }
    bool show = false;
    const Engine::CString text = level->Help().GetTutorialText(show);
    if (!show)
        step = -step;
    m_visibility = std::clamp(m_visibility + float(step), 0.0f, 1.0f);
    if (m_visibility == 0.0f)
        m_textAlpha = 0.0f;

    if (!text.IsEmpty() && text == m_textKey) {
        // The shown text stays; its alpha follows the show flag.
    } else if (text.IsEmpty()) {
        step = -step;
    } else if (m_textAlpha == 0.0f) {
        // The old text has faded out: the new one is taken and typed from its first letter.
        m_textKey = text;
        CBaseControl* textControl = HelpControl(kHelpCornerHelpText);
        if (textControl)
            textControl->SetTextW(HelpCornerHelpTextOf(text));
        if (CHotelBaseControl* mixin = GetMixin(textControl)) {
            mixin->printing = true;
            mixin->printingEffect.time = 0.0;
            mixin->printingEffect.finished = 0;
        }
        level->Sounds().PlaySound(kHelpCornerTutorialAppearSound);
        SetHelpVisibility(true, true);
        RemeasureHelp(dt);
        // A new text opens the folded balloon.
        if (!m_toggleCurve && !m_shown)
            m_toggleRequested = true;
    } else {
        // The old text fades out first.
        step = -step;
    }
    m_textAlpha = std::clamp(m_textAlpha + float(step), 0.0f, 1.0f);
}

void CGameMenuHelp::HelpToggleStep(double dt, double t)
{
    if (m_toggleCurve) {
        m_toggleCurve->Update(t, dt);
        if (m_toggleCurve->IsOver()) {
            m_toggleCurve.Reset();
            // The button of the state left behind goes at the end of the animation.
            HelpCornerSetHelpBit(HelpControl(m_shown ? kHelpCornerShowHelpButton : kHelpCornerHideHelpButton), false);
        }
    }
    if (m_toggleRequested && !m_toggleCurve) {
        const float from = m_shown ? 1.0f : 0.0f;
        m_toggleCurve = Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>(
            new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, from, 1.0f - from, t, kHelpCornerHelpToggleLength, 0.0,
                                                             0.0));
        m_shown = !m_shown;
        HelpCornerSetHelpBit(HelpControl(m_shown ? kHelpCornerHideHelpButton : kHelpCornerShowHelpButton), true);
    }
    m_toggleRequested = false;
}

bool CGameMenuHelp::OnHideHelp(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (m_shown)
        m_toggleRequested = true;
    return true;
}

bool CGameMenuHelp::OnShowHelp(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (!m_shown)
        m_toggleRequested = true;
    return true;
}

bool CGameMenuHelp::OnHelperPicture(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (CHotelLevel* level = m_menu.GetLevel())
        if (Engine::ref_ptr<HotelObjects::CHotelUnit> dog = level->Units().FindUnit(kHelpCornerGuideDog))
            level->Camera().CenterCameraOnObject(dog.Get());
    return true;
}

bool CGameMenuHelp::OnHelpTextClick(const Engine::ref_ptr<CMenuStatic>& /*control*/)
{
    if (!m_shown || m_toggleCurve)
        return false;
    if (CHotelBaseControl* mixin = GetMixin(HelpControl(kHelpCornerHelpText)))
        mixin->printing = false;
    return true;
}

void CGameMenuHelp::RemeasureHelp(double /*dt*/)
{
    CBaseControl* balloon = HelpControl(kHelpCornerHelpBalloon);
    CBaseControl* hide = HelpControl(kHelpCornerHideHelpButton);
    CBaseControl* show = HelpControl(kHelpCornerShowHelpButton);
    if (!balloon)
        return;
    if (m_baseRects[HelpCornerHelpBaseIndex(kHelpCornerHelperPicture)].left > 0)
        MoveHelpBalloon(true, 0.0);

    // The balloon is sized around its text alone.
    const bool hideShown = HelpCornerHelpBit(hide);
    const bool showShown = HelpCornerHelpBit(show);
    const bool balloonShown = HelpCornerHelpBit(balloon);
    HelpCornerSetHelpBit(hide, false);
    HelpCornerSetHelpBit(show, false);
    HelpCornerSetHelpBit(balloon, true);
    m_menu.LayoutDialog(balloon);
    HelpCornerSetHelpBit(hide, hideShown);
    HelpCornerSetHelpBit(show, showShown);
    HelpCornerSetHelpBit(balloon, balloonShown);

    // The fold button in the balloon's top-right corner.
    const SControlRect b = balloon->GetWindowRect();
    if (hide) {
        const SControlRect h = hide->GetWindowRect();
        hide->SetRect(b.right - h.Width(), b.top, b.right, b.top + h.Height());
    }
    for (int32_t id : {kHelpCornerHideHelpButton, kHelpCornerHelperPicture, kHelpCornerHelpBalloon, kHelpCornerHelpText, kHelpCornerShowHelpButton})
        if (CBaseControl* control = HelpControl(id))
            m_baseRects[HelpCornerHelpBaseIndex(id)] = control->GetWindowRect();
}

void CGameMenuHelp::MoveHelpBalloon(bool reset, double dt)
{
    int32_t sx = 0;
    int32_t sy = 0;
    CHotelLevel* level = m_menu.GetLevel();
    if (!reset && level) {
        const float accel = level->Resources().GetFloatSetting(kHelpCornerHelpAcceleration);
        const float threshold = level->Resources().GetFloatSetting(kHelpCornerHelpHeightThreshold);
        Engine::CApplication* application = Engine::GetApplication();
        Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
        const int32_t screenHeight = device ? device->GetCurrentMode().height : 0;
        const bool vertical = float(screenHeight) >= threshold;
        const CHotelGoalsDlg* goalsDialog = m_menu.Dialogs().GetGoalsDlg();
        const SControlRect goals = goalsDialog ? goalsDialog->GetWindowRect() : SControlRect{};
        float tx = 0.0f;
        float ty = 0.0f;
        if (vertical) {
            tx = float(level->Resources().GetIntSetting(kHelpCornerHelpVertMarginX));
            ty = float(m_baseRects[HelpCornerHelpBaseIndex(kHelpCornerHelpBalloon)].Height() + goals.Height() +
                       level->Resources().GetIntSetting(kHelpCornerHelpVertMarginY));
        } else {
            tx = float(goals.Width() + level->Resources().GetIntSetting(kHelpCornerHelpHorzMarginX));
            ty = float(level->Resources().GetIntSetting(kHelpCornerHelpHorzMarginY));
        }
        const float extra =
            float(screenHeight - kHelpCornerHelpDesignHeight) * float(level->Resources().GetIntSetting(kHelpCornerHelpMaxDeltaY)) / kHelpCornerHelpDeltaSpan;
        const bool goalsOpen = m_menu.IsGoalsDialogOpen();
        float targetX = goalsOpen ? tx : 0.0f;
        float targetY = goalsOpen ? ty : 0.0f;
        if (vertical)
            targetY += extra;
        // The offset closes in on its target at the rate accel per second.
        const float dx = targetX - m_offsetX;
        const float dy = targetY - m_offsetY;
        m_offsetX += dx * accel * float(dt);
        m_offsetY += dy * accel * float(dt);
        m_offsetX = std::clamp(m_offsetX, 0.0f, std::max(tx, 0.0f));
        m_offsetY = std::clamp(m_offsetY, 0.0f, std::max(ty, 0.0f));
        sx = int32_t(m_offsetX);
        sy = int32_t(m_offsetY);
    }
    for (int32_t id : {kHelpCornerShowHelpButton, kHelpCornerHideHelpButton, kHelpCornerHelperPicture, kHelpCornerHelpText})
        HelpCornerMoveTo(HelpControl(id), m_baseRects[HelpCornerHelpBaseIndex(id)], sx, sy);
    if (CBaseControl* balloon = HelpControl(kHelpCornerHelpBalloon)) {
        const SControlRect& base = m_baseRects[HelpCornerHelpBaseIndex(kHelpCornerHelpBalloon)];
        HelpCornerMoveTo(balloon, base, sx, sy);
        // The folded balloon has no width.
        if (!m_shown && !m_toggleCurve)
            balloon->SetRect(base.left + sx, base.top + sy, base.left + sx, base.bottom + sy);
    }
}

float CGameMenuHelp::GetHelpFold() const
{
    if (!m_toggleCurve)
        return m_shown ? 1.0f : 0.0f;
    const float x = m_toggleCurve->GetValue() - 1.0f;
    return 1.0f + x * x * ((kHelpCornerHelpOvershoot + 1.0f) * x + kHelpCornerHelpOvershoot);
}

void CGameMenuHelp::SetBalloonAlpha(float alpha, bool keepLinkedAlpha)
{
    auto* balloon = Engine::DynamicCast<CMenuBaloon>(HelpControl(kHelpCornerHelpBalloon));
    if (!balloon)
        return;
    balloon->keepLinkedAlpha = keepLinkedAlpha;
    balloon->SetAlpha(alpha);
}

void CGameMenuHelp::PrepareHelpDraw()
{
    const float e = Engine::EaseInOutQuad(m_visibility);
    const float t = Engine::EaseInOutQuad(m_textAlpha);
    const float k = GetHelpFold();
    // First the whole group at e, then the balloon and its items at e x t, the picture kept.
    if (CHotelLevel* level = m_menu.GetLevel()) {
        level->Help().SetHelpBalloonAlpha(e, false);
        level->Help().SetHelpBalloonAlpha(e * t, true);
    } else {
        SetBalloonAlpha(e, false);
        SetBalloonAlpha(e * t, true);
    }
    SetHelpVisibility(e != 0.0f || e * t != 0.0f, e != 0.0f);
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    if (!controls)
        return;
    m_menu.Render(controls, HelpControl(kHelpCornerHelpBalloon), HelpControl(kHelpCornerHelpText),
           HelpControl(kHelpCornerHelperPicture), HelpControl(kHelpCornerHideHelpButton),
           HelpControl(kHelpCornerShowHelpButton), k, m_offsetX, m_offsetY);
    // Dialogs built beside the game controls (under the same parent) follow them; a puzzle's
    // dialog lies there too while the puzzle runs, but its own screen draws it, turned and
    // faded as it comes and goes (drawn here as well, it showed unturned under the turning one).
    if (controls->GetParentPtr())
        m_menu.RenderDialogs(controls->GetParentPtr(), controls, true);
}

bool CGameMenuHelp::IsTextAppearing() const
{
    // The text types itself while its printing effect runs, as it is drawn; a click on it ends
    // the typing. A folded or hidden balloon draws no text, so nothing is appearing then (a step
    // that waits for the typing must not wait for ever).
    const CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    CMenuStatic* text = controls && controls->GetRefCount() > 0 ? GetHelpText() : nullptr;
    return text && m_shown && text->IsVisible(false) && text->printing && !text->IsPrintingFinished();
}
