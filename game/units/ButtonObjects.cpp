/*
 * Initialises three kinds of button alike: the base Init runs first, then one flag bit records the
 * kind.
 */
#include "game/units/ButtonObjects.h"

#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CHotelFloorButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Or-ed in after the base call, so flags already set there are kept.
    flagWord |= kFlagFloorButton;
}

void CHotelStatueButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagStatueButton;
}

void CHotelSwordButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagSwordButton;
}

} // namespace HotelObjects
