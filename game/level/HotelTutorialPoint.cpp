// The points of the level's "Tutorial" layer: hidden, neither hoverable nor capturable, and
// active from the start (the tutorial's steps show the ones a lesson needs).
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

void CHotelTutorialPoint::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Not an inventory picture; flag 0x8, not hoverable, not capturable.
    flagWord &= ~kFlagInventoryShown;
    flagWord |= 0x8 | kFlagNotHoverable | kFlagNotCapturable;
    SetVisible(false, true);
}

} // namespace HotelObjects
