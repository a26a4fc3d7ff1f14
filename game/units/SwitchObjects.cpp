/*
 * Makes a door unhoverable both now and after its trigger.
 */
#include "game/units/SwitchObjects.h"

#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CHotelBaseDoor::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable;
    // Or-ed in, so bits already in the mask stay.
    setOnTrigger |= kStateNotHoverable;
    roomDoor = 1;
}

} // namespace HotelObjects
