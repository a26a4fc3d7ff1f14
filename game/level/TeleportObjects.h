#pragma once
// Teleports: ways between two distant points of the hotel.
#include <cstdint>

#include "engine/core/text/String.h"
#include "game/level/SwitchObjects.h"

namespace HotelObjects {

// A way between two distant points of the hotel (class bit 0x80): its two ends are the first
// two control points of its "Location" object.
class CHotelTeleport : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelTeleport, CHotelBaseSwitchObject)

public:
    CHotelTeleport();
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The base drawing while the teleport is visible or still fading (alpha at least
    // 0.00001); nothing otherwise.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // The selected unit (not the one passed in): with a live carried item it walks here and
    // applies the item; otherwise it goes through. The drag counter counts either order.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The unit goes through without work before it (no drag counter); an inactive teleport
    // still sends a unit this way.
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The interface's record (not the place object's), then the owned-trigger-fired and used
    // bytes, one byte each. The mask, texts and rooms come from the scene file.
    bool Serialize(::CArchive& archive, int32_t version) override;

    // A unit has come out at the other end: the owned trigger fires (when the teleport has
    // one), the dog's hint clock restarts when the dog points here, the teleport is used.
    void OnTeleported();

    // The rooms under the two ends, by the level's rooms at the ends rounded to whole pixels.
    void FindEndRooms();
    // The question at min(index, highest question set).
    Engine::CString GetQuestion(int32_t index) const;
    // The key, which the active locale must hold ("\"%s\" not found in locale" otherwise).
    void SetErrorMessage(const Engine::CString& key);
    // The text of the key (which the locale must hold) as the question of that index.
    void SetQuestion(int32_t index, const Engine::CString& key);

    int32_t unitMask = kAllUnitsMask;
    Engine::CString errorMessage;
    int32_t endRoom[2] = {-1, -1};
    Engine::CString questions[2];
    int32_t highestQuestion = 0;
    int32_t teleportLength = kDefaultTeleportLength;
    uint8_t ownedTriggerFired = 0;
    uint8_t used = 0;
    // Asks the player before a unit goes through (the teleport command reads it); set from
    // construction.
    uint8_t askBeforeUse = 1;
};

// A teleport the player cannot click.
class CHotelInactiveTeleport : public CHotelTeleport
{
    ORV_CLASS_DESC_BASE(CHotelInactiveTeleport, CHotelTeleport)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

} // namespace HotelObjects
