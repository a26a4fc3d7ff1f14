#include "game/units/ItemObjects.h"

#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CInventoryItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord &= ~kFlagNotHoverable;
}

void CSpecialItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    if (placeObject)
        ReadInt(*placeObject, kPropSpecialType, specialType);
}

} // namespace HotelObjects
