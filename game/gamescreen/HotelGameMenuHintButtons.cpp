// The level's requests to the dashboard's hint buttons (their blinking glow, the dog-hint
// button's bones), the main panel shown at once and the hint reminder's close button.
#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelLevel.h"

namespace {

constexpr int32_t kHintButtonsHintIndicator = 4005;
constexpr int32_t kHintButtonsDogHintButton = 50017;
constexpr const char kHintButtonsHintBlinkTime[] = "CONTROLS_HINT_BUTTON_BLINK_TIME";
// The map's frame under the map button, and the help corner's controls (the guide, its balloon,
// its text and its two buttons).
constexpr int32_t kMapFrameImage = 4008;
constexpr int32_t kHelpCornerFirst = 6000;
constexpr int32_t kHelpCornerLast = 6004;

} // namespace

void CHotelGameMenu::BlinkHintButton(int32_t id, bool on, bool withIndicator, bool restartEmitter)
{
    if (!m_dialogs.GetGameControlsDlg())
        return;
    const float blinkTime = m_level ? m_level->Resources().GetFloatSetting(kHintButtonsHintBlinkTime)
                                    : (GetPartManager() ? GetPartManager()->GetFloatSetting(kHintButtonsHintBlinkTime) : 0.0f);
    auto* button = m_dialogs.GetGameControlsDlg()->GetChildByIDAs<CMenuButton>(id);
    button->blinkTime = 0.0f;
    button->highlighted = on;
    button->blinkSpeed = blinkTime;
    if (restartEmitter)
        button->emitterClock = 0.0f;
    if (!withIndicator)
        return;
    CBaseControl* indicator = m_dialogs.GetGameControlsDlg()->GetChildByID(kHintButtonsHintIndicator);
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
    if (!m_dialogs.GetGameControlsDlg())
        return;
    auto* button = Engine::DynamicCast<CMenuDogHintButton>(m_dialogs.GetGameControlsDlg()->FindChildByID(kHintButtonsDogHintButton));
    if (!button)
        throw Engine::CException("CHotelGameMenu::SetDogHintButtonValues(...) : FAILED : control %d is no dog-hint "
                                 "button",
                                 kHintButtonsDogHintButton);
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
    if (!m_dialogs.GetGameControlsDlg())
        return;
    m_dialogs.GetGameControlsDlg()->GetChildByIDAs<CMenuDogHintButton>(kHintButtonsDogHintButton)->hold = hold;
}

bool CHotelGameMenu::GetDogHintButtonCentre(float& x, float& y) const
{
    const CMenuDogHintButton* button = m_dialogs.GetDogHintButton();
    if (!button)
        return false;
    const Engine::Controls::SControlRect rect = button->GetScreenRect();
    x = float(rect.left + rect.right) * 0.5f;
    y = float(rect.top + rect.bottom) * 0.5f;
    return true;
}

namespace {

bool Shown(const Engine::Controls::CBaseControl* control)
{
    return control && (control->GetStyle() & Engine::Controls::STYLE_VISIBLE);
}

// Joins a shown control's screen rectangle (one of no size adds nothing) into `all`.
void Join(const Engine::Controls::CBaseControl* control, Engine::Controls::SControlRect& all)
{
    if (!Shown(control))
        return;
    const Engine::Controls::SControlRect r = control->GetScreenRect();
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    all.left = std::min(all.left, r.left);
    all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right);
    all.bottom = std::max(all.bottom, r.bottom);
}

// The screen rectangle of a shown panel of the game-controls dialog with every shown child of
// it and the shown control `extra` of the dialog (0 for none); false when the panel is not
// shown or covers nothing.
bool PanelScreenRect(const Engine::Controls::CBaseControl* controls, int32_t panelId, int32_t extra,
                     Engine::Geometry::CRect& rect)
{
    if (!Shown(controls))
        return false;
    const Engine::Controls::CBaseControl* panel = controls->FindChildByID(panelId);
    if (!Shown(panel))
        return false;
    Engine::Controls::SControlRect all = panel->GetScreenRect();
    for (size_t i = 0; i < panel->GetChildCount(); ++i)
        Join(panel->GetChildPtr(i), all);
    if (extra != 0)
        Join(controls->FindChildByID(extra), all);
    rect = Engine::Geometry::CRect{all.left, all.top, all.right, all.bottom};
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

bool CHotelGameMenu::GetMapScreenRect(Engine::Geometry::CRect& rect) const
{
    // The panel's own rectangle is only its anchor: what is drawn there is its map button (the
    // map's picture), so the rectangle covers both.
    return PanelScreenRect(m_dialogs.GetGameControlsDlg(), HotelGameScreen::kMapDashboard, HotelGameScreen::kMapButton,
                           rect);
}

bool CHotelGameMenu::GetCardsScreenRect(Engine::Geometry::CRect& rect) const
{
    // The panel's own rectangle is only its anchor: the cards it lays out are its siblings, the
    // buttons it is bound to, and the rectangle covers the shown ones.
    const Engine::Controls::CBaseControl* controls = m_dialogs.GetGameControlsDlg();
    if (!Shown(controls))
        return false;
    const auto* panel =
        Engine::DynamicCast<const CMenuDashboardController>(controls->FindChildByID(HotelGameScreen::kUnitDashboard));
    if (!Shown(panel))
        return false;
    Engine::Controls::SControlRect all = panel->GetScreenRect();
    for (const Engine::ref_ptr<Engine::Controls::CBaseControl>& card : panel->GetButtons())
        Join(card.Get(), all);
    rect = Engine::Geometry::CRect{all.left, all.top, all.right, all.bottom};
    return rect.right > rect.left && rect.bottom > rect.top;
}

void CHotelGameMenu::GetDashboardScreenRects(std::vector<Engine::Geometry::CRect>& rects) const
{
    rects.clear();
    const Engine::Controls::CBaseControl* controls = m_dialogs.GetGameControlsDlg();
    if (!Shown(controls))
        return;
    Engine::CApplication* application = Engine::GetApplication();
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    const int32_t width = device ? device->GetCurrentMode().width : 0;
    const int32_t height = device ? device->GetCurrentMode().height : 0;
    for (size_t i = 0; i < controls->GetChildCount(); ++i) {
        const Engine::Controls::CBaseControl* child = controls->GetChildPtr(i);
        if (!Shown(child))
            continue;
        const int32_t id = child->GetID();
        // The cards and the map have rules of their own; the tips, the help corner and the
        // dialogs inside the controls come and go over the level themselves.
        if (id == HotelGameScreen::kUnitDashboard || (id >= HotelGameScreen::kFirstUnitIcon && id <= HotelGameScreen::kLastHiddenUnitSlot) ||
            id == HotelGameScreen::kMapDashboard || id == HotelGameScreen::kMapButton || id == kMapFrameImage ||
            (id >= kHelpCornerFirst && id <= kHelpCornerLast))
            continue;
        if (Engine::DynamicCast<const CMenuHintStatic>(child) || Engine::DynamicCast<const CMenuDialog>(child))
            continue;
        // A dashboard's row: its shown buttons with it.
        Engine::Controls::SControlRect all = child->GetScreenRect();
        if (const auto* row = Engine::DynamicCast<const CMenuDashboardController>(child))
            for (const Engine::ref_ptr<Engine::Controls::CBaseControl>& button : row->GetButtons())
                Join(button.Get(), all);
        // Nothing of no size, and no backdrop as large as the screen's half.
        if (all.right - all.left <= 2 || all.bottom - all.top <= 2)
            continue;
        if (width > 0 && height > 0 && (all.right - all.left > width / 2 || all.bottom - all.top > height / 2))
            continue;
        rects.push_back(Engine::Geometry::CRect{all.left, all.top, all.right, all.bottom});
    }
}

void CHotelGameMenu::ShowMainPanel()
{
    // As a dialog made active without a fade: its fade value full and its shown bit set.
    if (!IsLiveDialog(m_dialogs.GetGameControlsDlg()))
        return;
    m_dialogs.GetGameControlsDlg()->fade = 1.0f;
    m_dialogs.GetGameControlsDlg()->SetStyle(m_dialogs.GetGameControlsDlg()->GetStyle() | Engine::Controls::STYLE_VISIBLE);
}

bool CHotelGameMenu::OnCloseHintReminder(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (IsLiveDialog(m_dialogs.GetHintReminderDlg()))
        m_dialogs.GetHintReminderDlg()->FadeOut(true);
    return true;
}
