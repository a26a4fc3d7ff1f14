/*
 * Keeps a puzzle's pointer input away from CMenuDialog's handlers and enters both dialog classes
 * into the reflection registry by name. The press and release overrides claim hits on the client
 * area and pass other hit codes to the base class. Registration is separate from input and goes
 * through one template for both classes.
 */
#include "game/minigames/HotelMiniGameDlg.h"

#include <initializer_list>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/Reflection.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/ui/UiRegistration.h"

using Engine::Controls::CBaseControl;

bool CHotelMiniGameDlg::OnSetCursor()
{
    // A negative kind reports none: not handled, and the dialog's own cursor handlers stay
    // quiet too.
    if (cursorKind < 0)
        return false;
    // Without a manager the cursor stays as it is, yet the query still counts as handled.
    if (Engine::Controls::CControlsManager* manager = CBaseControl::GetManager())
        manager->SetCursor(cursorKind);
    return true;
}

// Presses on the board are the game's, read from the mouse state: the dialog swallows them.
bool CHotelMiniGameDlg::OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    if (hitCode == Engine::Controls::HIT_CLIENT)
        return true;
    return CMenuDialog::OnMouseDown(x, y, modifiers, hitCode);
}

bool CHotelMiniGameDlg::OnRButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    if (hitCode == Engine::Controls::HIT_CLIENT)
        return true;
    return CMenuDialog::OnRButtonDown(x, y, modifiers, hitCode);
}

// Matches OnRButtonDown, so the base class does not get a client-area release whose press it never
// saw.
bool CHotelMiniGameDlg::OnRButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode)
{
    if (hitCode == Engine::Controls::HIT_CLIENT)
        return true;
    return CMenuDialog::OnRButtonUp(x, y, modifiers, hitCode);
}

namespace HotelMiniGames {

namespace {

template <class T>
void RegisterMiniGameDialog(const char* name, const uint32_t* style)
{
    using Engine::Reflection::CClassRegistration;
    using Engine::Reflection::CReflectionRegistry;
    HotelUi::CheckControlLayout<T>(name);
    using R = CClassRegistration<T>;
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    R::DefineType(Engine::CString(name));
    // The base is only looked up here, so CMenuDialog has to be registered earlier.
    R::AddBase(registry->FindType(Engine::GetClassDesc<CMenuDialog>()));
    if (style)
        R::GetType()->AddAttribute(registry->NewRecord<Engine::Controls::CDefaultStyleAttribute>(*style));
    R::AddDefaultConstructor();
}

} // namespace

void RegisterMiniGameTypes()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work, so a call arriving during the registrations returns at once.
    registered = true;
    RegisterMiniGameDialog<CHotelMiniGameDlg>("CHotelMiniGameDlg", nullptr);
    // The template takes the style by address, null meaning no attribute, so the constant needs a
    // local.
    const uint32_t passThrough = kDialog2Style;
    RegisterMiniGameDialog<CHotelMiniGameDlg2>("CHotelMiniGameDlg2", &passThrough);
}

} // namespace HotelMiniGames
