/*
 * Runs the talk dialog for the level code by finding the dialog and its controls afresh at each
 * call. Operations common to both dialogs go to an inner video driver pointed at the talk dialog;
 * the rest act here on the control's mixin or balloon. The menu creates the driver on first
 * request and hands it out only while the dialog is live.
 */
#include "game/gamescreen/TalkDialogDriver.h"

#include <memory>

#include "engine/controls/BaseControl.h"
#include "engine/core/base/Exception.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/MenuBaloon.h"

using Engine::Controls::CBaseControl;

// The lookup keeps a reference to the menu, not a dialog pointer, so the menu must outlive the
// driver.
CTalkDialogDriver::CTalkDialogDriver(CHotelGameMenu& menu)
    : m_menu(menu), m_shared(menu, [&menu]() -> CHotelMatrixDialog* { return menu.Dialogs().GetTalkDlg(); }, "talk")
{
}

CHotelMatrixDialog& CTalkDialogDriver::Dialog() const
{
    CHotelMatrixDialog* dialog = m_menu.Dialogs().GetTalkDlg();
    if (!dialog || dialog->GetRefCount() <= 0)
        throw Engine::CException("CTalkDialogDriver : FAILED : The game screen has no talk dialog");
    return *dialog;
}

// Still throws when the dialog itself is missing.
bool CTalkDialogDriver::HasChild(int32_t id) { return Dialog().FindChildByID(id) != nullptr; }

// Reads the same fade that SetChildAlpha writes; a control without a mixin counts as opaque.
float CTalkDialogDriver::GetChildAlpha(int32_t id)
{
    const CHotelBaseControl* mixin = GetMixin(Dialog().GetChildByID(id));
    return mixin ? mixin->fade : 1.0f;
}

// Gives 0 when the dialog has no mixin, so check before dividing by it.
float CTalkDialogDriver::GetFadeSpeed()
{
    const CHotelBaseControl* mixin = GetMixin(&Dialog());
    return mixin ? mixin->fadeSpeed : 0.0f;
}

void CTalkDialogDriver::MoveChild(int32_t id, double start, double length, int32_t dx, int32_t dy)
{
    if (CHotelBaseControl* mixin = GetMixin(Dialog().GetChildByID(id)))
        mixin->AnimateMoveBy(dx, dy, float(start), float(length));
}

void CTalkDialogDriver::PlaceBalloon(int32_t id, int32_t anchorId)
{
    CHotelMatrixDialog& dialog = Dialog();
    CBaseControl* child = dialog.GetChildByID(id);
    const CBaseControl* anchor = dialog.GetChildByID(anchorId);
    auto* balloon = Engine::DynamicCast<CMenuBaloon>(child);
    CBaseControl* companion = balloon && balloon->linked ? balloon->linked->GetControl() : nullptr;
    const PlaceSDK::CPlaceObject* object = anchor->GetPlaceObject();
    if (companion && object) {
        // The anchor's scene rectangle, in the coordinates of the dialog the builder placed it in.
        CHotelMenusManager::SPlaceRect placed = CHotelMenusManager::GetControlRect(*object);
        // Makes the position relative to the parent: an anchor at (300, 200) in a parent at (100,
        // 50) gives (200, 150).
        if (const PlaceSDK::CPlaceObject* parentObject = dialog.GetPlaceObject()) {
            const CHotelMenusManager::SPlaceRect parent = CHotelMenusManager::GetControlRect(*parentObject);
            placed.x -= parent.x;
            placed.y -= parent.y;
        }
        companion->SetRect(placed.x, placed.y, placed.x + placed.width, placed.y + placed.height);
    }
    // Runs last, after the linked control has moved, and also when there was nothing to move.
    m_menu.LayoutDialog(child);
}

void CTalkDialogDriver::SetBalloonItemColours(int32_t id, int32_t index, uint32_t selected, uint32_t other)
{
    if (auto* balloon = Engine::DynamicCast<CMenuBaloon>(Dialog().GetChildByID(id)))
        balloon->SetItemStates(index, selected, other, nullptr);
}

IHotelTalkDialog* CHotelGameMenu::GetTalkDialog()
{
    if (!IsLiveDialog(m_dialogs.GetTalkDlg()))
        return nullptr;
    // One driver serves later dialogs too, since it stores none.
    if (!m_talkDriver)
        m_talkDriver = std::make_unique<CTalkDialogDriver>(*this);
    return m_talkDriver.get();
}
