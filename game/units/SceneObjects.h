#pragma once
// The scene-object classes of the hotel that the level makes by the class name of their place
// objects, with the members their constructors give them and what their initialisation does
// so far: each class marks itself in the flag word with the bit by which the level files it
// into its typed lists, and reads the place properties those lists and the load need. The
// behaviour of each class (use by units, triggers, fading, saving of its own fields) comes
// with the world objects' own operations.
//
// Class bits: 0x2 point of interest, 0x40 station, 0x80 teleport, 0x100 security terminal,
// 0x200 floor button, 0x400 statue button, 0x800 sword button, 0x1000 ambient sound, 0x2000
// scroll object.
#include <cstdint>

#include "engine/core/text/String.h"
#include "game/units/AmbientSoundSource.h"
#include "game/units/GamePlaceObject.h"
#include "game/units/HotelStation.h"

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

class CHotelSimpleObject : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelSimpleObject, CHotelBaseSwitchObject)
};

class CHotelTriggeredObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelTriggeredObject, CHotelSimpleObject)
};

class CHotelPickupMasterObject : public CHotelSimpleObject
{
    ORV_CLASS_DESC_BASE(CHotelPickupMasterObject, CHotelSimpleObject)
};

// An item that can be picked up: clicked (flag-word bit 0x10 cleared).
class CInventoryItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CInventoryItem, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

class CHotelPickupSlaveObject : public CInventoryItem
{
    ORV_CLASS_DESC_BASE(CHotelPickupSlaveObject, CInventoryItem)
};

// A collectible (bone, butterflies, ladybug, fish, lights, firewood) by its "SpecialType".
class CSpecialItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CSpecialItem, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    bool IsSpecialItem() const override { return true; }

    int32_t specialType = 0;
};

class CHotelSlideDoor : public CHotelBaseDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoor, CHotelBaseDoor)
};

class CHotelSlideDoorRestaurant : public CHotelSlideDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoorRestaurant, CHotelSlideDoor)
};

class CHotelActorObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelActorObject, CGamePlaceObject)
};

// An area that limits the camera (class bit 0x2000) while its flag-8 byte is set: its trigger
// switches it on, its second trigger off, and the level then recomputes its camera limits.
// Never drawn, never hit (PointsOfInterest.cpp).
class CHotelScrollObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelScrollObject, CGamePlaceObject)

public:
    // Left out of the hit tests, hidden; usable at once unless it has a trigger.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    void Draw(float /*alpha*/, Engine::Graphics::CDrawQueue& /*queue*/) override {}
    // The trigger masks (no room change), then the level's camera limits.
    void OnTrigger(const STriggerContext* context) override;
    // Unusable, then the level's camera limits.
    void OnTrigger2(const STriggerContext* context) override;
    // The rectangle of its main place object.
    CRect GetLimitRect() const;
};

// A point idle units wander to (class bit 0x2), chosen by its weight "freq"; "Dog" marks the
// points the dog goes to (and only those). Usable while its flag-8 byte is set: from the start
// unless it has a trigger, which makes it usable; its second trigger makes it unusable. Never
// drawn, never hit (PointsOfInterest.cpp).
class CHotelPOI : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelPOI, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    void Draw(float /*alpha*/, Engine::Graphics::CDrawQueue& /*queue*/) override {}
    // A live unit is given the order to walk here (CMoveToPOI).
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The trigger masks, without the room change.
    void OnTrigger(const STriggerContext* context) override;
    // Unusable.
    void OnTrigger2(const STriggerContext* context) override;

    int32_t frequency = kDefaultPOIFrequency;
    bool dog = false;
};

// A looping sound of the hotel (class bit 0x1000): hidden, left out of the hit tests, on, and
// carrying the sound read from "AmbientSample", "AmbientRadius" and "AmbientVolume".
class CHotelAmbientSound : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelAmbientSound, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;

    CAmbientSoundSource sound;
};

class CHotelTutorialPoint : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelTutorialPoint, CGamePlaceObject)
};

// The stations (CHotelStation and its kinds) are in HotelStation.h.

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

// A way between two distant points of the hotel (class bit 0x80): its two ends are the first
// two control points of its "Location" object.
class CHotelTeleport : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelTeleport, CHotelBaseSwitchObject)

public:
    CHotelTeleport();
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;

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

// A terminal that plays a tape's video message (class bit 0x100).
class CHotelSecurityTerminal : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelSecurityTerminal, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The key, which the active locale must hold.
    void SetErrorMessage(const Engine::CString& key);

    Engine::CString errorMessage;
};

class CHotelFloorButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelFloorButton, CGamePlaceObject)

public:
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

// Locale keys taken from scene files: throws "\"%s\" not found in locale" (the key in double
// quotes) unless the active locale holds the key; an empty key is never held.
void RequireLocaleKey(const Engine::CString& key);

} // namespace HotelObjects
