/*
 * Class names with no members of their own, so each one behaves as its base does.
 */
#pragma once
// Simple and triggered objects, and the pick-up master and slave pairs.
#include <cstdint>

#include "game/units/ItemObjects.h"
#include "game/units/SwitchObjects.h"

namespace HotelObjects {

class CHotelSimpleObject : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelSimpleObject, CHotelBaseSwitchObject)
};

class CHotelTriggeredObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelTriggeredObject, CHotelSimpleObject)
};

class CHotelPickupMasterObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelPickupMasterObject, CHotelSimpleObject)
};

// Derives from the item and not from the simple object, so it inherits the pick-up on trigger,
// which the master class does not get here.
class CHotelPickupSlaveObject : public CInventoryItem
{
    ORV_CLASS_DESC_BASE(CHotelPickupSlaveObject, CInventoryItem)
};

} // namespace HotelObjects
