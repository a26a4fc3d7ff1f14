#pragma once
// The objects that go into the inventory: items and collectibles.
#include <cstdint>

#include "game/units/GamePlaceObject.h"

namespace HotelObjects {

// An item that can be picked up: clicked (flag-word bit 0x10 cleared).
class CInventoryItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CInventoryItem, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The trigger masks and room; then, with the pick-up-on-trigger byte set and the item not
    // in the inventory yet, the pick-up (flying from the context's source object).
    void OnTrigger(const STriggerContext* context) override;
};

// A collectible (bone, butterflies, ladybug, fish, lights, firewood) by its "SpecialType".
class CSpecialItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CSpecialItem, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    bool IsSpecialItem() const override { return true; }

    int32_t specialType = 0;
};

} // namespace HotelObjects
