#pragma once
// The roofs over the rooms.
#include <cstdint>

#include "game/units/GamePlaceObject.h"

namespace HotelObjects {

// A roof over a room, faded by the level; it fades at 1.0 a second.
class CHotelRoofPart : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelRoofPart, CGamePlaceObject)

public:
    CHotelRoofPart() { alphaSpeed = kRoofAlphaSpeed; }
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;

    bool fadeOut = false;
    bool dontUnloadSprite = false;
};

} // namespace HotelObjects
