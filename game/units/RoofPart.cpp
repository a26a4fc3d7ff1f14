/*
 * Adds one boolean property to the base setup; without a place object dontUnloadSprite keeps its
 * default, false.
 */
#include "game/units/RoofPart.h"

#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CHotelRoofPart::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    if (placeObject)
        ReadBool(*placeObject, kPropDontUnloadRoofSprite, dontUnloadSprite);
}

} // namespace HotelObjects
