/*
 * Sets up pick-up items and collectibles on top of the base place object, and turns a trigger into
 * a pick-up unless the item is already in the inventory.
 */
#include "game/units/ItemObjects.h"

#include "game/level/HotelLevel.h"
#include "game/units/HotelInventory.h"

#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CInventoryItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Cleared after the base Init, so the item ends up hoverable whatever that call left in the
    // bit.
    flagWord &= ~kFlagNotHoverable;
}

void CInventoryItem::OnTrigger(const STriggerContext* context)
{
    // 1.
    CGamePlaceObject::OnTrigger(context);
    // 2. A key fired again finds the item in the inventory already: no second pick-up.
    if (!stateByte6 || !level)
        return;
    const CHotelInventory* inventory = level->GetInventory();
    if (inventory && inventory->Contains(this))
        return;
    // With no context, or with source id 0, no lookup is made and PickUp gets a null source.
    const int32_t sourceId = context ? context->sourceId : 0;
    const Engine::ref_ptr<IGameObject> source = sourceId != 0 ? level->GetObjectById(sourceId) : nullptr;
    PickUp(!level->questCheckPending, source.Get(), context && context->fromMiniGame);
}

void CSpecialItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    if (placeObject)
        ReadInt(*placeObject, kPropSpecialType, specialType);
}

} // namespace HotelObjects
