/*
 * Declares three place objects that add no fields; their Init overrides differ only in the bit
 * they set in the inherited flag word.
 */
#pragma once
// Floor buttons and the statue and sword buttons.
#include <cstdint>

#include "game/units/GamePlaceObject.h"

namespace HotelObjects {

class CHotelFloorButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelFloorButton, CGamePlaceObject)

public:
    // Extends the base Init, which the override must still call with the same arguments.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

class CHotelStatueButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelStatueButton, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

class CHotelSwordButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelSwordButton, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

} // namespace HotelObjects
