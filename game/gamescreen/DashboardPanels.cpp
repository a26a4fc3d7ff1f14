/*
 * Decides for three dashboard panels which button is active, and for the item panel also where the
 * highlight lies. Each IsActiveButton compares the id with what the level, the inventory or the
 * letter owner has selected at that moment. A match is stored in activeId; otherwise activeId
 * stays as it was. Item and letter ids count from firstId, so id minus firstId is an index.
 */
#include "game/gamescreen/DashboardPanels.h"

#include "engine/core/io/Log.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"

bool CMenuUnitDashboardController::IsActiveButton(int32_t id)
{
    if (!model)
        return false;
    Engine::ref_ptr<HotelObjects::CHotelUnit> selected = model->Units().GetSelectedUnit();
    if (!selected.IsAlive() || selected->GetId() != id)
        return false;
    activeId = id;
    return true;
}

// The item the selected unit is about to use is the active (magnified) button.
bool CMenuInventoryDashboardController::IsActiveButton(int32_t id)
{
    CHotelInventory* inventory = model ? model->GetInventory() : nullptr;
    if (!inventory)
        return false;
    const auto* button = Engine::DynamicCast<CMenuInventoryIconButton>(GetButton(id - firstId).Get());
    // A negative slot is refused before the comparison, so a button without an item cannot become
    // active whatever index the inventory returns.
    if (!button || button->slot < 0 || button->slot != inventory->FindTargetItemIndex())
        return false;
    activeId = id;
    return true;
}

// The tutorial's highlight follows the button of the highlighted item.
void CMenuInventoryDashboardController::Draw(Engine::Controls::CControlsDrawContext& context)
{
    // One visible button is enough to draw the whole panel; with none, the base class draws
    // nothing either.
    for (const Engine::ref_ptr<CControl>& button : GetButtons())
        if (button.IsAlive() && button->IsVisible(false)) {
            CMenuDashboardController::Draw(context);
            return;
        }
}

// Every early return leaves the inventory's last highlight rectangle unchanged.
void CMenuInventoryDashboardController::UpdateHighlight()
{
    CHotelInventory* inventory = model ? model->GetInventory() : nullptr;
    if (!inventory || inventory->GetHighlightedItemId() == -1 ||
        !model->Objects().GetObjectById(inventory->GetHighlightedItemId()))
        return;
    const int32_t index = inventory->IndexOfHighlightedItem();
    if (index == -1)
        return;
    if (const Engine::ref_ptr<CControl> button = GetButton(index)) {
        const Engine::Controls::SControlRect rect = button->GetScreenRect();
        inventory->SetHighlightRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

// The letter the player has just picked from the ring is the active (magnified) one.
bool CMenuMiniGameLettersDashboardController::IsActiveButton(int32_t id)
{
    if (!owner)
        return false;
    const int32_t letter = owner->GetSelectedLetter();
    if (letter < 0 || letter != id - firstId)
        return false;
    activeId = id;
    return true;
}
