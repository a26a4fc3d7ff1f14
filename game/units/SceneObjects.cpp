/*
 * Sets up an ambient sound as a hidden place object that is on from the start.
 */
#include "game/units/SceneObjects.h"

#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

void CHotelAmbientSound::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Sets three bits and clears one; the other bits keep what the base Init gave them.
    flagWord = (flagWord | kFlagAmbientSound | kFlagNotCapturable | kFlagNotHoverable) & ~kFlagInventoryShown;
    SetVisible(false, false);
    on = 1;
    flag8 = 1;
    if (placeObject)
        sound.ReadProperties(*placeObject);
}

} // namespace HotelObjects
