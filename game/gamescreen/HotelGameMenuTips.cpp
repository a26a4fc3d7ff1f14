// The hover tips of the game screen and the level's requests to the hint buttons.
//
// A tip is a CMenuHintStatic of the scene file: the manager shows it, gives it its text, its
// rectangle (centred on its anchor, standing on the anchor's top edge or hanging from its
// bottom edge) and its arrow sprite. The tips are shown and hidden anew in every step; the only
// thing remembered is whether an active place's tip is on screen, so that its sound plays once
// per visit.
#include <algorithm>

#include "engine/controls/ControlsManager.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/ObjectiveStatics.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr int32_t kTipsDashboardTip = 5040;
constexpr int32_t kTipsPlaceTip = 5041;
constexpr int32_t kTipsLoveTip = 5050;
constexpr int32_t kTipsPapersTip = 5051;
constexpr int32_t kTipsFirstTipButton = 4000;
constexpr int32_t kTipsLastTipButton = 4004;
constexpr int32_t kTipsHintIndicator = 4005;
constexpr int32_t kTipsInventoryRow = 6110;
constexpr int32_t kTipsPapersRow = 10110;
constexpr int32_t kTipsLoveRows[3] = {11110, 11120, 11130};
constexpr int32_t kTipsDogHintButton = 50017;
// A goal item's tip reaches this far up into its picture.
constexpr int32_t kTipsGoalTipRise = 4;

constexpr const char kTipsTipSprFile[] = "spr/controls.spr";
constexpr const char kTipsHintUpSprite[] = "hint-up";
constexpr const char kTipsHintDownSprite[] = "hint-down";
constexpr const char kTipsActivePlaceSound[] = "active_place";
constexpr const char kTipsGoalItemKeyFormat[] = "ITEM_%i";
constexpr const char kTipsMinHintWidth[] = "MIN_HINT_WIDTH";
constexpr const char kTipsMinHintHeight[] = "MIN_HINT_HEIGHT";
constexpr const char kTipsAdditionalHintWidth[] = "ADDITIONAL_HINT_WIDTH";
constexpr const char kTipsHintBlinkTime[] = "CONTROLS_HINT_BUTTON_BLINK_TIME";


bool TipsIsLiveControl(const CBaseControl* control) { return control && control->GetRefCount() > 0; }

void TipsClearVisible(CBaseControl* control)
{
    if (control)
        control->SetStyle(control->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
}

} // namespace

void CHotelGameMenu::ReadTipSizes()
{
    if (!m_level)
        return;
    m_tipMinHeight = m_level->Resources().GetIntSetting(kTipsMinHintHeight);
    m_tipMinWidth = m_level->Resources().GetIntSetting(kTipsMinHintWidth);
    m_tipExtraWidth = m_level->Resources().GetIntSetting(kTipsAdditionalHintWidth);
}

void CHotelGameMenu::ShowTip(CBaseControl* anchor, const Engine::CString& text, CAnimSpriteInstance* sprite,
                             CMenuHintStatic* tip, int32_t placement, int32_t x, int32_t y)
{
    if (!tip)
        return;
    tip->SetStyle(tip->GetStyle() | Engine::Controls::STYLE_VISIBLE);
    const bool anchored = TipsIsLiveControl(anchor);
    auto* button = anchored ? Engine::DynamicCast<CMenuButton>(anchor) : nullptr;
    // An anchor's own text and arrow win over the given ones.
    tip->SetText(button ? button->helpText : text);
    const SControlSize preferred = tip->GetPreferredSize(false);
    const int32_t w = std::max(preferred.width, m_tipMinWidth) + m_tipExtraWidth;
    const int32_t h = std::max(preferred.height, m_tipMinHeight);
    SControlRect a{x, y, x, y};
    CAnimSpriteInstance* arrow = sprite;
    if (anchored) {
        a = anchor->GetWindowRect();
        arrow = button ? button->hintSprite : nullptr;
    }
    int32_t top = placement == 0 ? a.top - h : a.bottom;
    // A tip that would leave the screen on its side of the anchor (the dashboard's buttons at
    // the bottom of the demo's screen hang their tips below) goes to the other side, its arrow
    // turned to point at the anchor from there.
    // (The tip's rectangle is in its parent's coordinates; the screen's edges are tested in
    // the screen's.)
    Engine::Graphics::CGraphics* device = GetDevice();
    const int32_t screenHeight = device ? device->GetCurrentMode().height : 0;
    const CBaseControl* parent = tip->GetParentPtr();
    const int32_t originY = parent ? parent->GetScreenClientRect().top : 0;
    auto fits = [&](int32_t y) { return originY + y >= 0 && originY + y + h <= screenHeight; };
    if (screenHeight > 0 && !fits(top)) {
        const int32_t other = placement == 0 ? a.bottom : a.top - h;
        if (fits(other)) {
            top = other;
            if (arrow) {
                CAnimSpriteInstance* up = FindControlsSprite(HotelGameScreen::kHintUpSprite);
                CAnimSpriteInstance* down = FindControlsSprite(HotelGameScreen::kHintDownSprite);
                arrow = arrow == up ? down : arrow == down ? up : arrow;
            }
        }
    }
    // A tip is read whole: the tip of a thing at the screen's side, or of one the view has moved
    // away from, stays on the screen (its arrow then points from nearer the middle).
    if (screenHeight > 0 && !fits(top))
        top = std::clamp(top, -originY, std::max(-originY, screenHeight - originY - h));
    int32_t left = (a.left + a.right) / 2 - w / 2;
    const int32_t screenWidth = device ? device->GetCurrentMode().width : 0;
    const int32_t originX = parent ? parent->GetScreenClientRect().left : 0;
    if (screenWidth > 0)
        left = std::clamp(left, -originX, std::max(-originX, screenWidth - originX - w));
    tip->SetRect(left, top, left + w, top + h);
    tip->barSprite = arrow;
}

namespace {

// A sprite of the controls' sprite file: the common set's, else the level's.
CAnimSpriteInstance* TipsControlsSprite(CHotelPartManager* parts, CHotelLevel* level, const char* name)
{
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
    if (parts && parts->GetCommonData())
        file = parts->GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString(kTipsTipSprFile));
    if (!file && level && level->Resources().GetResourceSet())
        file = level->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(kTipsTipSprFile));
    if (!file)
        throw Engine::CException("Couldn't find spr file '%s'", kTipsTipSprFile);
    CAnimSpriteInstance* sprite = file->GetAnimSpriteInstance(name);
    if (!sprite)
        throw Engine::CException("Can't find anim sprite '%s'", name);
    return sprite;
}

} // namespace

void CHotelGameMenu::ShowHintArrowDown(CMenuHintStatic* tip, int32_t placement, bool hideIfNone)
{
    Engine::CString text;
    Engine::Geometry::CPoint point;
    if (m_level && m_level->Help().GetActivePlaceHint(text, point) && !text.IsEmpty()) {
        if (!m_placeTipShown)
            m_level->Sounds().PlaySound(kTipsActivePlaceSound);
        CAnimSpriteInstance* arrow = TipsControlsSprite(GetPartManager(), m_level, kTipsHintDownSprite);
        ShowTip(nullptr, text, arrow, tip, placement, point.x, point.y);
        m_placeTipShown = true;
        return;
    }
    if (hideIfNone)
        TipsClearVisible(tip);
    m_placeTipShown = false;
}

void CHotelGameMenu::ShowDashboardTip(CBaseControl* dashboard, CMenuHintStatic* tip, int32_t placement,
                                      bool hideIfNone)
{
    auto* panel = TipsIsLiveControl(dashboard) ? Engine::DynamicCast<CMenuDashboardController>(dashboard) : nullptr;
    if (!panel)
        return;
    Engine::ref_ptr<CBaseControl> hovered = panel->FindHoveredButton();
    auto* button = Engine::DynamicCast<CMenuButton>(hovered.Get());
    if (button && !button->helpText.IsEmpty()) {
        ShowTip(button, Engine::CString(), nullptr, tip, placement, 0, 0);
        return;
    }
    if (hideIfNone)
        TipsClearVisible(tip);
}

void CHotelGameMenu::ShowButtonTips(CMenuHintStatic* tip, int32_t placement, bool hideIfNone)
{
    if (!m_gameControls)
        return;
    Engine::Controls::CControlsManager* controls = m_gameControls->Engine::Controls::CBaseControl::GetManager();
    CBaseControl* hover = controls ? controls->GetHoverControl() : nullptr;
    bool shown = false;
    for (int32_t id = kTipsFirstTipButton; id <= kTipsLastTipButton; ++id) {
        auto* button = Engine::DynamicCast<CMenuButton>(m_gameControls->FindChildByID(id));
        if (!TipsIsLiveControl(button) || button->helpText.IsEmpty() || button != hover)
            continue;
        ShowTip(button, Engine::CString(), nullptr, tip, placement, 0, 0);
        BringControlToTop(m_gameControls.Get(), Engine::ref_ptr<CBaseControl>(tip));
        shown = true;
    }
    if (!shown && hideIfNone)
        TipsClearVisible(tip);
}

void CHotelGameMenu::ShowHintArrowUp(CMenuHintStatic* tip, bool hideIfNone)
{
    if (!m_goals || !m_goals->IsVisible(false))
        return;
    CHotelPartManager* parts = GetPartManager();
    const int32_t x = parts ? parts->GetPointerX() : 0;
    const int32_t y = parts ? parts->GetPointerY() : 0;
    if (m_goals->GetScreenRect().Contains(x, y)) {
        Engine::Controls::CControlsManager* controls = m_goals->Engine::Controls::CBaseControl::GetManager();
        Engine::ref_ptr<CBaseControl> under = controls ? controls->ControlFromPoint(x, y) : nullptr;
        auto* strip = Engine::DynamicCast<CMenuObjectiveItemsStatic>(under.Get());
        if (strip && strip->GetID() >= HotelUi::kFirstGoalItems &&
            strip->GetID() < HotelUi::kFirstGoalItems + HotelUi::kGoalLineCount) {
            const SControlRect screen = strip->GetScreenRect();
            int32_t ix = 0;
            int32_t iy = 0;
            const int32_t item = strip->ItemAt(x - screen.left, y - screen.top, ix, iy);
            if (item >= 0) {
                const Engine::CString key = Engine::FormatString(kTipsGoalItemKeyFormat, item);
                const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
                const Engine::CString text =
                    locale && locale->HasString(key.c_str()) ? locale->FindString(key.c_str()) : key;
                CAnimSpriteInstance* arrow = TipsControlsSprite(parts, m_level, kTipsHintUpSprite);
                ShowTip(nullptr, text, arrow, tip, 1, screen.left + ix, screen.top + iy - kTipsGoalTipRise);
                return;
            }
        }
    }
    if (hideIfNone)
        TipsClearVisible(tip);
}

void CHotelGameMenu::UpdateTips()
{
    if (!m_gameControls)
        return;
    auto* placeTip = m_gameControls->GetChildByIDAs<CMenuHintStatic>(kTipsPlaceTip);
    auto* dashboardTip = m_gameControls->GetChildByIDAs<CMenuHintStatic>(kTipsDashboardTip);
    ShowHintArrowDown(placeTip, 0, true);
    // An inventory button under the pointer takes the place tip over, above the button.
    ShowDashboardTip(m_gameControls->FindChildByID(kTipsInventoryRow), placeTip, 0, false);
    ShowButtonTips(dashboardTip, 1, true);
    ShowHintArrowUp(dashboardTip, false);
    BringToTopOfParent(dashboardTip);
}

void CHotelGameMenu::UpdatePapersTip()
{
    if (!m_papers)
        return;
    auto* tip = m_papers->GetChildByIDAs<CMenuHintStatic>(kTipsPapersTip);
    ShowDashboardTip(m_papers->FindChildByID(kTipsPapersRow), tip, 0, true);
    BringControlToTop(m_papers.Get(), Engine::ref_ptr<CBaseControl>(tip));
}

void CHotelGameMenu::UpdateLoveTip()
{
    if (!m_love)
        return;
    auto* tip = m_love->GetChildByIDAs<CMenuHintStatic>(kTipsLoveTip);
    // The first row hides the tip when none of its buttons is hovered; the others may show it.
    ShowDashboardTip(m_love->FindChildByID(kTipsLoveRows[0]), tip, 0, true);
    ShowDashboardTip(m_love->FindChildByID(kTipsLoveRows[1]), tip, 0, false);
    ShowDashboardTip(m_love->FindChildByID(kTipsLoveRows[2]), tip, 0, false);
    BringControlToTop(m_love.Get(), Engine::ref_ptr<CBaseControl>(tip));
}

void CHotelGameMenu::BringToTopOfParent(CBaseControl* control)
{
    if (!control)
        return;
    CBaseControl* parent = control->GetParentPtr();
    if (TipsIsLiveControl(parent))
        parent->BringChildToTop(control);
}

void CHotelGameMenu::BlinkHintButton(int32_t id, bool on, bool withIndicator, bool restartEmitter)
{
    if (!m_gameControls)
        return;
    const float blinkTime = m_level ? m_level->Resources().GetFloatSetting(kTipsHintBlinkTime)
                                    : (GetPartManager() ? GetPartManager()->GetFloatSetting(kTipsHintBlinkTime) : 0.0f);
    auto* button = m_gameControls->GetChildByIDAs<CMenuButton>(id);
    button->blinkTime = 0.0f;
    button->highlighted = on;
    button->blinkSpeed = blinkTime;
    if (restartEmitter)
        button->emitterClock = 0.0f;
    if (!withIndicator)
        return;
    CBaseControl* indicator = m_gameControls->GetChildByID(kTipsHintIndicator);
    const uint32_t style = indicator->GetStyle();
    indicator->SetStyle(on ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
    // The indicator stands to the right of the button, centred on its height, even while hidden.
    SPlaceRect size;
    if (const PlaceSDK::CPlaceObject* object = indicator->GetPlaceObject())
        size = GetControlRect(*object);
    const SControlRect b = button->GetWindowRect();
    const int32_t left = b.right;
    const int32_t top = (b.top + b.bottom) / 2 - size.height / 2;
    indicator->SetRect(left, top, left + size.width, top + size.height);
}

void CHotelGameMenu::SetDogHintButtonValues(int32_t count, float fill, bool enabled, bool glowOnArrival,
                                            bool immediate)
{
    if (!m_gameControls)
        return;
    auto* button = Engine::DynamicCast<CMenuDogHintButton>(m_gameControls->FindChildByID(kTipsDogHintButton));
    if (!button)
        throw Engine::CException("CHotelGameMenu::SetDogHintButtonValues(...) : FAILED : control %d is no dog-hint "
                                 "button",
                                 kTipsDogHintButton);
    button->targetCount = count;
    button->targetFill = fill;
    button->setCompleted = glowOnArrival;
    if (immediate) {
        button->shownFill = fill;
        button->shownCount = count;
        button->setCompleted = false;
    }
    // Disabled at once, whether or not the values jump.
    const uint32_t style = button->GetStyle();
    button->SetStyle(enabled ? (style & ~Engine::Controls::STYLE_DISABLED) : (style | Engine::Controls::STYLE_DISABLED));
}

void CHotelGameMenu::SetDogHintButtonState(bool hold)
{
    if (!m_gameControls)
        return;
    m_gameControls->GetChildByIDAs<CMenuDogHintButton>(kTipsDogHintButton)->hold = hold;
}

bool CHotelGameMenu::GetDogHintButtonCentre(float& x, float& y) const
{
    const CMenuDogHintButton* button = GetDogHintButton();
    if (!button)
        return false;
    const Engine::Controls::SControlRect rect = button->GetScreenRect();
    x = float(rect.left + rect.right) * 0.5f;
    y = float(rect.top + rect.bottom) * 0.5f;
    return true;
}

void CHotelGameMenu::ShowMainPanel()
{
    // As a dialog made active without a fade: its fade value full and its shown bit set.
    if (!m_gameControls.IsAlive())
        return;
    m_gameControls->fade = 1.0f;
    m_gameControls->SetStyle(m_gameControls->GetStyle() | Engine::Controls::STYLE_VISIBLE);
}

bool CHotelGameMenu::OnCloseHintReminder(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (m_hintReminder.IsAlive())
        m_hintReminder->FadeOut(true);
    return true;
}
