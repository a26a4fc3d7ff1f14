#pragma once
// Simple and triggered objects, and the pick-up master and slave pairs.
//
// A simple object is scenery the story switches: its picture cross-fades to its "on" picture
// (layer "ObjectsOn") once it is used; it cannot be clicked. A triggered object plays its
// sub-scene (or finishes its use at once) when its key fires instead of when it is used.
// A pick-up pair lets the player collect an item by using another object: the scene file gives
// the slave's key the master's owned key; the master can be clicked until its use fires that
// key, and the slave, which cannot be clicked, is then picked up by its inventory item's
// reaction to the key.
#include <cstdint>

#include "game/level/ItemObjects.h"
#include "game/level/SwitchObjects.h"

namespace HotelObjects {

class CHotelSimpleObject : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelSimpleObject, CHotelBaseSwitchObject)

public:
    // Left out of the hit tests (flag-word bit 0x10).
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The main picture at the object's alpha, or once used the "on" picture at 1 - alpha;
    // during a fade both. While its sub-scene plays, the main picture only.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
};

class CHotelTriggeredObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelTriggeredObject, CHotelSimpleObject)

public:
    // Its use is its key: nothing here.
    void Activate() override {}
    // StartSubscene, without the trigger masks and room; a used object (the key fired again)
    // does nothing.
    void OnTrigger(const STriggerContext* context) override;
};

class CHotelPickupMasterObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelPickupMasterObject, CHotelSimpleObject)

public:
    // Clickable; its owned key makes it unclickable and clears its used byte.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

class CHotelPickupSlaveObject : public CInventoryItem
{
    ORV_CLASS_DESC_BASE(CHotelPickupSlaveObject, CInventoryItem)

public:
    // Not clickable, picked up when its key fires (pick-up-on-trigger byte).
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

} // namespace HotelObjects
