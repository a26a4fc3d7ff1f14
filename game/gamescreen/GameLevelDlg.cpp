#include "game/gamescreen/GameLevelDlg.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/NamedSettings.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelInventory.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuButton.h"

using namespace HotelGameScreen;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// Items from this inventory type on are papers: the strip shows none of them.
constexpr uint32_t kFirstPaperInventoryType = 100;
// The dashboard's buttons: combine, relations, papers, goals, achievements.
constexpr int32_t kFirstDashboardButtonId = 4000;
constexpr int32_t kLastDashboardButtonId = 4004;
// The object flag that an item has landed in the inventory (clear while it flies in).
constexpr int32_t kLandedItemFlag = 0x4;
// Below this much of its fade-in an item's button is held at no size.
constexpr float kShownItemAlpha = 0.001f;

void SetVisibleBit(Engine::Controls::CBaseControl* control, bool visible)
{
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | STYLE_VISIBLE) : (style & ~STYLE_VISIBLE));
}

// The sprite file of the screens' resources, found by name; throws "Couldn't find spr file '%s'".
Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> ScreenSprFile(CHotelLevel* level, const char* name)
{
    if (level && level->GetPartManager())
        if (const auto& common = level->GetPartManager()->GetCommonData())
            if (auto file = common->GetSprFileManager()->FindSprFile(Engine::CString(name)))
                return file;
    if (level && level->Resources().GetResourceSet())
        if (auto file = level->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(name)))
            return file;
    throw Engine::CException("Couldn't find spr file '%s'", name);
}

CAnimSpriteInstance* Sprite(Engine::Graphics::SprFile::CSprFile& file, const char* name)
{
    CAnimSpriteInstance* sprite = file.GetAnimSpriteInstance(name);
    if (!sprite)
        throw Engine::CException("Can't find anim sprite '%s'", name);
    return sprite;
}

Engine::CWideString LocaleText(const char* format, int32_t n)
{
    char key[64];
    std::snprintf(key, sizeof key, format, n);
    Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelGameLevelDlg : FAILED : no locale for '%s'", key);
    return locale->FindStringText(key);
}

} // namespace

CHotelGameLevelDlg::CHotelGameLevelDlg() = default;

CHotelGameLevelDlg::~CHotelGameLevelDlg()
{
    panels.clear();
}

void CHotelGameLevelDlg::SetupPanels()
{
    // 1. The two character icons shown, the other slots hidden.
    for (int32_t id = kFirstUnitIcon; id <= kSecondUnitIcon; ++id)
        SetVisibleBit(GetChildByID(id), true);
    for (int32_t id = kFirstHiddenUnitSlot; id <= kLastHiddenUnitSlot; ++id)
        SetVisibleBit(GetChildByID(id), false);

    // 2. The unit panel.
    auto* units = GetChildByIDAs<CMenuDashboardController>(kUnitDashboard);
    units->Setup(level, nullptr, kFirstUnitIcon, kSecondUnitIcon, 2, 0x0A, 1.0f, 1.0f, 1.0f, 0.0f, true, false, 0);
    // 3. The pictures of the screens' resources.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> controls = ScreenSprFile(level, "spr/controls.spr");
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> localized =
        ScreenSprFile(level, "spr/controls_localized.spr");
    // The guests' panel with its hint sprite.
    units->SetButtonsHintSprite(Sprite(*controls, kHintUpSprite));
    panels.emplace_back(units);
    // 6. The needs-and-skills panels behind the faces.
    GetChildByIDAs<CMenuUnitIconButton>(kFirstUnitIcon)->panelSprite = Sprite(*localized, kFemalePanelSprite);
    GetChildByIDAs<CMenuUnitIconButton>(kSecondUnitIcon)->panelSprite = Sprite(*localized, kMalePanelSprite);

    // 7 - 10. The inventory panel.
    auto* inventory = GetChildByIDAs<CMenuDashboardController>(kInventoryDashboard);
    inventory->Setup(level, nullptr, kFirstInventoryButton, kLastInventoryButton, 5, 0x12, 2.0f, 2.0f, 1.2f, 0.75f,
                     true, true, 40);
    inventory->SetButtonsBackSprite(Sprite(*controls, kInventoryBackSprite));
    inventory->SetButtonsHintSprite(Sprite(*controls, kHintDownSprite));
    inventory->verticalShift = level ? level->Resources().GetIntSetting(kInventoryIconsShiftY) : 0;
    panels.emplace_back(inventory);

    // 11 - 13. The map panel and its pictures.
    auto* map = GetChildByIDAs<CMenuDashboardController>(kMapDashboard);
    map->Setup(level, nullptr, kMapButton, kMapButton, 0, 0x0C, 1.447265625f, 1.447265625f, 1.0f, 0.05f, false, false,
               0);
    panels.emplace_back(map);
    if (auto* button = Engine::DynamicCast<CMenuMapIconButton>(GetChildByID(kMapButton))) {
        button->viewSprite = Sprite(*controls, kMapMarkSprite);
        button->mapPicture = Sprite(*controls, kMapPictureSprite);
    }
}

void CHotelGameLevelDlg::SetInventoryRoom(CMenuDashboardController& strip) const
{
    // The row's band: the bar behind it, as the last layout placed it. The row's middle in the
    // dialog's coordinates.
    const Engine::Controls::SControlRect band = strip.GetWindowRect();
    const Engine::Controls::SControlRect screen = GetScreenRect();
    const int32_t middle = int32_t(strip.anchorX) - screen.left;
    int32_t left = 0, right = screen.Width();
    for (size_t i = 0; i < GetChildCount(); ++i) {
        const Engine::Controls::CBaseControl* child = GetChildPtr(i);
        if (!child || child == &strip || !child->IsVisible(false))
            continue;
        if (child->GetID() >= strip.firstId && child->GetID() <= strip.lastId)
            continue;
        // Only what the player clicks or what stands as a plate: tips and balloons come and go
        // over the rest.
        if (!Engine::DynamicCast<const CMenuButton>(child) && !Engine::DynamicCast<const CMenuImage>(child))
            continue;
        const Engine::Controls::SControlRect& r = child->GetWindowRect();
        if (r.bottom <= band.top || r.top >= band.bottom)
            continue;
        if (r.right <= middle)
            left = std::max(left, r.right);
        else if (r.left > middle)
            right = std::min(right, r.left);
    }
    // The bar reaches half its extra width past the row's ends; a few pixels more stay free.
    constexpr int32_t kGap = 6;
    const int32_t margin = strip.backgroundExtraWidth / 2 + kGap;
    strip.roomLeft = left + margin;
    strip.roomRight = right - margin;
}

void CHotelGameLevelDlg::UpdatePanels(double time, double dt)
{
    UpdateInventoryIcons();
    if (auto* strip = Engine::DynamicCast<CMenuDashboardController>(FindChildByID(kInventoryDashboard)))
        SetInventoryRoom(*strip);
    for (const Engine::ref_ptr<CMenuDashboardController>& panel : panels) {
        if (!panel.IsAlive())
            continue;
        panel->Update(time, dt, true);
        // A later panel's text wins; an empty one leaves the tip as it was.
        if (level && !panel->hoverText.IsEmpty())
            level->Interaction().ShowTip(panel->hoverText);
    }
    // The dialog's own buttons (combine, papers, goals, ...) are the dashboard too: while an
    // enabled one is under the pointer the level leaves the world under it alone.
    Engine::Controls::CControlsManager* manager = Engine::Controls::CBaseControl::GetManager();
    Engine::Controls::CBaseControl* hover = manager ? manager->GetHoverControl() : nullptr;
    if (level && hover && hover->GetParentPtr() == this && Engine::DynamicCast<CMenuButton>(hover) &&
        hover->IsVisible(true) && !hover->HasStyle(Engine::Controls::STYLE_DISABLED))
        level->Interaction().SetPointerOverDashboard(true);
    // A switched-off one (drawn grey) is no hover control, yet the world under it is not the
    // pointer's either.
    if (level && level->GetPartManager() &&
        IsOnSwitchedOffButton(level->GetPartManager()->GetPointerX(), level->GetPartManager()->GetPointerY()))
        level->Interaction().SetPointerOverDashboard(true);
}

void CHotelGameLevelDlg::UpdateInventoryIcons()
{
    auto* strip = Engine::DynamicCast<CMenuDashboardController>(FindChildByID(kInventoryDashboard));
    int32_t nextId = kFirstInventoryButton;
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    if (strip && inventory) {
        const auto& items = inventory->GetItems();
        // Thirty buttons: items past them wait until earlier ones leave.
        for (size_t j = 0; j < items.size() && nextId <= kLastInventoryButton; ++j) {
            const HotelObjects::IGameObject& item = *items[j];
            if (uint32_t(item.inventoryType) >= kFirstPaperInventoryType)
                continue;
            Engine::ref_ptr<Engine::Controls::CBaseControl> control = strip->GetButton(nextId - kFirstInventoryButton);
            ++nextId;
            auto* button = Engine::DynamicCast<CMenuInventoryIconButton>(control.Get());
            if (!button)
                continue;
            SetVisibleBit(button, true);
            if ((item.flagWord & kLandedItemFlag) == 0)
                continue;
            button->count = item.quantity;
            button->slot = int32_t(j);
            // The icon's own fade (the inventory's appear value), not the object's alpha in the
            // world: an item picked up is hidden there, and its alpha drops to 0 at once.
            const float shown = item.appearValue;
            button->itemScale = shown;
            if (shown >= kShownItemAlpha) {
                button->scale *= shown;
                button->fixedScale = false;
            } else {
                button->scale = 0.0f;
                button->fixedScale = true;
                button->Update(0.0, 0.0);
            }
        }
    }
    for (int32_t id = nextId; id <= kLastInventoryButton; ++id) {
        Engine::Controls::CBaseControl* control = FindChildByID(id);
        if (!control)
            continue;
        SetVisibleBit(control, false);
        if (auto* button = Engine::DynamicCast<CMenuInventoryIconButton>(control)) {
            button->slot = -1;
            button->itemScale = 0.0f;
            button->scale = 0.0f;
            button->fixedScale = false;
        }
    }
}

void CHotelGameLevelDlg::FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex)
{
    const auto button = [this](int32_t id) { return Engine::DynamicCast<CMenuInventoryIconButton>(FindChildByID(id)); };
    // The followers of a removed item start where the buttons before them stood.
    if (removedIndex >= 0 && removedIndex < kLastInventoryButton - kFirstInventoryButton + 1) {
        for (int32_t id = kLastInventoryButton; id >= kFirstInventoryButton + 1 + removedIndex; --id) {
            CMenuInventoryIconButton* to = button(id);
            CMenuInventoryIconButton* from = button(id - 1);
            if (!to || !from)
                continue;
            const Engine::Controls::SControlRect rect = from->GetWindowRect();
            to->SetRect(rect.left, rect.top, rect.right, rect.bottom);
            to->itemScale = from->itemScale;
        }
        if (CMenuInventoryIconButton* freed = button(kFirstInventoryButton + removedIndex))
            freed->itemScale = 1.0f;
    }
    int32_t id = kFirstInventoryButton;
    for (const SHotelItemSlot& slot : slots) {
        if (id > kLastInventoryButton)
            break;
        CMenuInventoryIconButton* target = button(id++);
        if (!target || slot.keep)
            continue;
        target->itemSprite = slot.sprite;
        target->progressMode = slot.secondMode;
        target->progressId = slot.number;
        target->helpText = slot.text;
        target->slot = slot.itemIndex;
    }
    const int32_t filledEnd = id;
    for (; id <= kLastInventoryButton; ++id) {
        if (CMenuInventoryIconButton* target = button(id)) {
            target->itemSprite = nullptr;
            target->helpText = Engine::CString();
            target->itemScale = 0.0f;
        }
    }
    if (removedIndex < 0)
        return;
    // The buttons after the last filled one fade out; the strip is placed again.
    for (int32_t k = filledEnd; k <= kLastInventoryButton; ++k)
        if (CMenuInventoryIconButton* target = button(k))
            target->itemScale = 0.0f;
    if (auto* strip = Engine::DynamicCast<CMenuDashboardController>(FindChildByID(kInventoryDashboard)))
        strip->Layout();
}

void CHotelGameLevelDlg::SetupUnitIcons(const int32_t states[2][3], const bool active[3], const float values[2][3])
{
    CHotelProfile* profile = nullptr;
    if (level && level->GetPartManager() && level->GetPartManager()->GetApplication()->m_profiles)
        profile = dynamic_cast<CHotelProfile*>(
            level->GetPartManager()->GetApplication()->m_profiles->GetCurrentProfile());
    if (!profile)
        throw Engine::CException("CHotelGameLevelDlg::SetupUnitIcons(...) : FAILED : no current profile");
    if (m_iconToolsLevel != level) {
        m_iconTools = nullptr;
        m_iconToolsLevel = level;
        for (SIconLook& shown : m_iconLooks)
            shown = SIconLook{};
    }
    Engine::CLocaleManager* localeManager = HotelUi::GetActiveLocaleManager();
    const void* locale = localeManager ? localeManager->GetActiveLocale() : nullptr;
    for (int32_t k = 0; k < 2; ++k) {
        // A look never chosen (a profile of an older record) shows the default one.
        const int32_t n = (k == 0 ? profile->GetFirstLookOrDefault() : profile->GetSecondLookOrDefault()) + 1;
        auto* button = GetChildByIDAs<CMenuUnitIconButton>(kFirstUnitIcon + k);
        SIconLook& shown = m_iconLooks[k];
        if (shown.look != n || shown.locale != locale || !locale) {
            if (!m_iconTools)
                m_iconTools = ScreenSprFile(level, "spr/game_tools.spr");
            char name[32];
            std::snprintf(name, sizeof name, kUnitIconSpriteFormat, n);
            button->faceSprite = Sprite(*m_iconTools, name);
            button->fullName = LocaleText(kUnitFullNameFormat, n);
            button->professionFull = LocaleText(kUnitProfFullFormat, n);
            button->professionShort = LocaleText(kUnitProfShortFormat, n);
            shown = SIconLook{n, locale};
        }
        for (int32_t need = 0; need < kIconNeedCount; ++need) {
            button->needActive[need] = active[need];
            button->needFill[need] = values[k][need];
            button->needStars[need] = states[k][need];
            button->needHint[need] = level->TutorialFlags().IsNeedHighlighted(need);
        }
        if (Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level->Units().FindUnit(kFirstUnitIcon + k))
            button->helpText = unit->GetName();
    }
}

bool CHotelGameLevelDlg::OnSetCursor()
{
    // The whole game view shows the cursor the level's pointer input chose.
    if (Engine::Controls::CControlsManager* manager = Engine::Controls::CBaseControl::GetManager(); manager && level)
        manager->SetCursor(level->PointerInput().GetCursorKind());
    return true;
}

bool CHotelGameLevelDlg::IsOnSwitchedOffButton(int32_t sx, int32_t sy) const
{
    for (int32_t id = kFirstDashboardButtonId; id <= kLastDashboardButtonId; ++id) {
        const Engine::Controls::CBaseControl* button = FindChildByID(id);
        if (!button || !button->IsVisible(true) || !button->HasStyle(Engine::Controls::STYLE_DISABLED))
            continue;
        const Engine::Controls::SControlRect r = button->GetScreenRect();
        if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom)
            return true;
    }
    return false;
}

bool CHotelGameLevelDlg::OnMouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    // A switched-off dashboard button (drawn grey) takes no press, so the press comes here: it
    // is still the button's, not an order to walk to the floor under it.
    // (The message's point is the hit control's own: the press's point on the screen is the
    // controls' input of this tick.)
    const Engine::Controls::CControlsManager* manager = Engine::Controls::CBaseControl::GetManager();
    if (level && manager && IsOnSwitchedOffButton(manager->GetSnapshot().x, manager->GetSnapshot().y)) {
        level->Interaction().SetPointerOverDashboard(true);
        return true;
    }
    // A press reaching here is a press on the level only in plain play. In the other modes it
    // is one the mode's dialog passed up (the message box's and the question box's buttons take
    // none while the box still fades in) or the click anywhere that runs a talk, a video
    // message or a presentation on: the level's update rests in those modes, and a latch kept
    // through them would send the selected guest to the point of that click when play resumes.
    if (level && level->GetScreenMode() == kModePlay) {
        level->PointerInput().SetPressLatch();
        // The dashboards mark the pointer as theirs only at the end of a step; a press that
        // reaches the level is on none of their buttons, also when the pointer left one in this
        // very frame (the level's step comes first and would find nothing under the press).
        level->Interaction().SetPointerOverDashboard(false);
    }
    return true;
}

bool CHotelGameLevelDlg::OnRButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    if (level)
        level->Interaction().SetRightButtonHeld(true);
    return true;
}

bool CHotelGameLevelDlg::OnRButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    if (level)
        level->Interaction().SetRightButtonHeld(false);
    return true;
}
