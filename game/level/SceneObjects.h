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
#include "game/level/AmbientSoundSource.h"
#include "game/level/ButtonObjects.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelStation.h"
#include "game/level/ItemObjects.h"
#include "game/level/LocaleKeys.h"
#include "game/level/RoofPart.h"
#include "game/level/SecurityTerminal.h"
#include "game/level/SimpleObjects.h"
#include "game/level/SwitchObjects.h"
#include "game/level/TeleportObjects.h"
#include "game/level/UnitTalkBalloon.h"

namespace HotelObjects {

// A scene object that speaks in the talk steps of the scripts: it carries the speech balloon
// the level draws above it.
class CHotelActorObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelActorObject, CGamePlaceObject)

public:
    // The base initialisation, then the balloon's settings and pictures from the level.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The object's clock (no fading), then the balloon text's letter-by-letter clock.
    bool Update(double dt, double time) override;
    // The base drawing at the object's own alpha.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // The balloon above the cell of the main place object ((0, 0) without one), the
    // speaker's height taken from GetRect(with mask).
    void DrawTalk(Engine::Graphics::CDrawQueue& queue);
    // The cell its talk balloon stands over (its main picture's place).
    Engine::Geometry::CVector2 GetTalkCell() const;

    CUnitTalkBalloon balloon;
};

// An area that limits the camera (class bit 0x2000) while its active byte is set: its trigger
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
// points the dog goes to (and only those). Usable while its active byte is set: from the start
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

    // The record's volume and pan for this step: silent (-100, pan 0) unless the object is
    // in an active room, enabled, and the record has a radius and a sample; else from the
    // distance of the object's main place object to the centre of the level's view, over the
    // radius (not clamped: beyond the radius the volume is negative). A null object is silent.
    static void UpdateVolume(CAmbientSoundSource& sound, CGamePlaceObject* object, bool enabled);
    // Only for a chain's head with a sample: the loudest record of the chain (the first on a
    // tie) sets the voice's volume and pan; above 0 the voice is adjusted or started looping,
    // at 0 or below a playing voice stops.
    static void UpdatePlayback(CAmbientSoundSource& sound, CHotelLevel& level);
    // The volume and pan a chain's voice takes: the head's, replaced by each later record of
    // its chain with a strictly higher current volume (so the first wins a tie).
    static void LoudestOfGroup(const CAmbientSoundSource& head, float& volume, float& pan);

    CAmbientSoundSource sound;
};

// A point of the level's "Tutorial" layer: a place the tutorial's steps name (where a guest
// walks, where the camera looks, a sparkle or a ring they show). It is made hidden, neither
// hoverable nor capturable, and active; a step shows it when the lesson needs it.
class CHotelTutorialPoint : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelTutorialPoint, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

// The stations (CHotelStation and its kinds) are in HotelStation.h.
} // namespace HotelObjects
