#pragma once
// The objects that switch between an "off" and an "on" look, the doors among them, and the
// active objects units work at.
#include <cstdint>

#include "game/units/GamePlaceObject.h"

namespace HotelObjects {

// An object a unit works at (a lock, a cupboard): the target of item uses.
class CGameActivePlaceObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CGameActivePlaceObject, CGamePlaceObject)

public:
    bool IsActiveObject() const override { return true; }
};

// The base of the objects that switch between an "off" and an "on" look.
class CHotelBaseSwitchObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelBaseSwitchObject, CGamePlaceObject)
};

// A door: never clicked (flag-word bit 0x10), opened by its trigger (its trigger's set mask
// gains 0x01), and a door of every portal it stands in.
class CHotelBaseDoor : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelBaseDoor, CHotelBaseSwitchObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

class CHotelTVSofa : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelTVSofa, CHotelBaseSwitchObject)
};

class CHotelSlideDoor : public CHotelBaseDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoor, CHotelBaseDoor)
};

class CHotelSlideDoorRestaurant : public CHotelSlideDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoorRestaurant, CHotelSlideDoor)
};

} // namespace HotelObjects
