// What the level's intro asks of the in-game interface: the two intro balloons (each with its
// text 14001 printed letter by letter), placed against their scene objects with the design
// centred on the screen; the game controls hidden while the intro runs and shown again after
// it; the skip dialog and the balloons hidden when play begins.
#include "engine/core/io/Locale.h"
#include "engine/core/text/Utf8.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuDialog.h"

using Engine::Controls::CBaseControl;

namespace {

constexpr int32_t kIntroBalloonTextId = 14001;

void SetIntroVisibleBit(CBaseControl* control, bool visible)
{
    if (!control)
        return;
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

} // namespace

IHotelGameInterface::SIntroBalloonState CHotelGameMenu::GetIntroBalloonState(int32_t index) const
{
    SIntroBalloonState state;
    CMenuDialog* balloon = m_dialogs.GetIntroBalloon(index);
    if (!balloon)
        return state;
    state.exists = true;
    state.visible = balloon->HasStyle(Engine::Controls::STYLE_VISIBLE);
    state.fading = balloon->fading;
    state.fadedOut = !balloon->fadingIn;
    state.fade = balloon->fade;
    if (CHotelBaseControl* text = GetMixin(balloon->FindChildByID(kIntroBalloonTextId))) {
        state.textRunning = text->printing;
        state.textFinished = text->IsPrintingFinished();
    }
    return state;
}

void CHotelGameMenu::ResetIntroBalloons()
{
    for (int32_t i = 0; i < 2; ++i) {
        CMenuDialog* balloon = m_dialogs.GetIntroBalloon(i);
        if (!balloon)
            continue;
        SetIntroVisibleBit(balloon, false);
        balloon->fade = 1.0f;
        balloon->fading = false;
        if (CHotelBaseControl* text = GetMixin(balloon->FindChildByID(kIntroBalloonTextId)))
            text->printing = false;
    }
}

void CHotelGameMenu::ShowIntroLine(int32_t index, const Engine::CString& key)
{
    auto* balloon = dynamic_cast<CMenuPointCenteredDialog*>(m_dialogs.GetIntroBalloon(index));
    if (!balloon)
        return;
    // 1. The line, printed from its first letter (an empty line has nothing to print).
    CBaseControl* text = balloon->FindChildByID(kIntroBalloonTextId);
    if (text) {
        const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
        text->SetTextW(key.IsEmpty() || !locale ? Engine::CWideString() : locale->FindStringText(key.c_str()));
        if (CHotelBaseControl* mixin = GetMixin(text)) {
            mixin->printing = !key.IsEmpty();
            mixin->printingEffect.time = 0.0;
            mixin->printingEffect.finished = 0;
        }
    }
    // The balloon fades in from nothing, laid out where it belongs.
    balloon->fade = 0.0f;
    balloon->FadeIn(0.0);
    LayoutDialog(balloon);
    // 4. Against its scene object, the design centred on the screen: balloon 0 hangs its
    // bottom-right corner there, balloon 1 its top-left corner.
    int32_t designWidth = 0, designHeight = 0;
    GetReferenceSize(designWidth, designHeight);
    int32_t screenWidth = designWidth, screenHeight = designHeight;
    if (Engine::Graphics::CGraphics* device = GetDevice()) {
        screenWidth = device->GetCurrentMode().width;
        screenHeight = device->GetCurrentMode().height;
    }
    const int32_t ox = (screenWidth - designWidth) / 2;
    const int32_t oy = (screenHeight - designHeight) / 2;
    const int32_t w = balloon->GetWindowRect().Width();
    const int32_t h = balloon->GetWindowRect().Height();
    if (const PlaceSDK::CPlaceObject* object = balloon->GetPlaceObject()) {
        const SPlaceRect place = GetControlRect(*object);
        if (index == 0) {
            const int32_t right = ox + place.x + place.width;
            const int32_t bottom = oy + place.y + place.height;
            balloon->SetRect(right - w, bottom - h, right, bottom);
        } else {
            balloon->SetRect(ox + place.x, oy + place.y, ox + place.x + w, oy + place.y + h);
        }
    }
    balloon->offsetX = ox;
    balloon->offsetY = oy;
}

void CHotelGameMenu::StopIntroText(int32_t index)
{
    if (CMenuDialog* balloon = m_dialogs.GetIntroBalloon(index))
        if (CHotelBaseControl* text = GetMixin(balloon->FindChildByID(kIntroBalloonTextId)))
            text->printing = false;
}

void CHotelGameMenu::FadeOutIntroBalloons()
{
    for (int32_t i = 0; i < 2; ++i)
        if (CMenuDialog* balloon = m_dialogs.GetIntroBalloon(i))
            balloon->FadeOut(false);
}

void CHotelGameMenu::HideGameControlsForIntro()
{
    m_hiddenForIntro.clear();
    if (!m_dialogs.GetGameControlsDlg())
        return;
    for (size_t i = 0; i < m_dialogs.GetGameControlsDlg()->GetChildCount(); ++i) {
        Engine::ref_ptr<CBaseControl> child = m_dialogs.GetGameControlsDlg()->GetChild(i);
        if (child && child->HasStyle(Engine::Controls::STYLE_VISIBLE)) {
            m_hiddenForIntro.emplace_back(child.Get());
            SetIntroVisibleBit(child.Get(), false);
        }
    }
}

void CHotelGameMenu::RestoreGameControlsAfterIntro()
{
    for (const Engine::weak_ptr<CBaseControl>& control : m_hiddenForIntro)
        if (Engine::ref_ptr<CBaseControl> live = control.Lock())
            SetIntroVisibleBit(live.Get(), true);
    m_hiddenForIntro.clear();
}

void CHotelGameMenu::HideIntroDialogs()
{
    SetIntroVisibleBit(m_dialogs.GetSkipIntroDlg(), false);
    SetIntroVisibleBit(m_dialogs.GetIntroBalloon(0), false);
    SetIntroVisibleBit(m_dialogs.GetIntroBalloon(1), false);
}
