// The level's requests to the dashboard's hint buttons (their blinking glow, the dog-hint
// button's bones), the main panel shown at once and the hint reminder's close button.
#include <algorithm>

#include "engine/core/io/Log.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/level/HotelLevel.h"

namespace {

constexpr int32_t kHintButtonsHintIndicator = 4005;
constexpr int32_t kHintButtonsDogHintButton = 50017;
constexpr const char kHintButtonsHintBlinkTime[] = "CONTROLS_HINT_BUTTON_BLINK_TIME";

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

bool CHotelGameMenu::GetMapScreenRect(Engine::Geometry::CRect& rect) const
{
    auto* controls = m_dialogs.GetGameControlsDlg();
    if (!controls || !(controls->GetStyle() & Engine::Controls::STYLE_VISIBLE))
        return false;
    const auto* map = controls->FindChildByID(HotelGameScreen::kMapDashboard);
    if (!map || !(map->GetStyle() & Engine::Controls::STYLE_VISIBLE))
        return false;
    // The panel's own rectangle is only its anchor: what is drawn there is its map button (the
    // map's picture), so the rectangle covers both.
    Engine::Controls::SControlRect all = map->GetScreenRect();
    if (const auto* button = controls->FindChildByID(HotelGameScreen::kMapButton);
        button && (button->GetStyle() & Engine::Controls::STYLE_VISIBLE)) {
        const Engine::Controls::SControlRect r = button->GetScreenRect();
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    rect = Engine::Geometry::CRect{all.left, all.top, all.right, all.bottom};
    return rect.right > rect.left && rect.bottom > rect.top;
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
