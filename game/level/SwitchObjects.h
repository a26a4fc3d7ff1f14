#pragma once
// The objects that switch between an "off" and an "on" look, the doors among them, and the
// active objects units work at.
//
//   CGameActivePlaceObject   a lock or cupboard the selected unit walks to and opens
//   CHotelBaseSwitchObject   once used, fades from its main picture into its "on" picture;
//                            a trigger plays its sub-scene (or, fast-forwarded, completes it)
//   CHotelBaseDoor           opens by itself while it is used and a unit stands near it,
//                            fading into its open picture and switching its children with it
//   CHotelTVSofa             passes a click on to one of two fixed objects
//   CHotelSlideDoor          a door whose two leaves slide apart along its mask's line
//   CHotelSlideDoorRestaurant  the same with the restaurant's sounds
//
// A door keeps its openness in its alpha: 1 closed, 0 fully open.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

// The order the selected unit is given when it is sent to use the object: the dynamite
// pattern when the object forces it (ForcePattern 11) for that unit, else the open pattern.
// The unit's old order is cancelled and the new one becomes current.
void BuildUsePattern(CGamePlaceObject& object, CHotelUnit& unit, bool noWork);

// An object a unit works at (a lock, a cupboard): the target of item uses.
class CGameActivePlaceObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CGameActivePlaceObject, CGamePlaceObject)

public:
    // The base's; the object stays not hoverable until its state masks clear that.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // Only while visible: a fading-out active object vanishes at once.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // The level's selected unit (not the argument) is sent to open the object, unless the
    // object has been used already.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    bool IsActiveObject() const override { return true; }
};

// The base of the objects that switch between an "off" and an "on" look.
class CHotelBaseSwitchObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelBaseSwitchObject, CGamePlaceObject)

public:
    // The object's clock; then, once used and not busy with its sub-scene, an object with an
    // "on" picture (or ForceOnState) lowers its alpha to 0. Nothing raises it again.
    bool Update(double dt, double time) override;
    // Main picture with alpha and "on" picture with 1 - alpha; while the sub-scene plays, the
    // main picture, with the "on" picture fully over it when on-while-busy is set.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // As the active object's.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The trigger masks and room; then the sub-scene is started, or, fast-forwarded, the
    // owned trigger fired at once (see the .cpp).
    void OnTrigger(const STriggerContext* context) override;
    // The stations set the alpha of their switch objects.
    void SetAlpha(float value) { alpha = value; }
};

// A door: never clicked (flag-word bit 0x10), made not hoverable by its trigger (its trigger's
// set mask gains 0x01), and a door of every portal it stands in. Open in a frame while it is
// used and a unit stood near it in that frame, or while it is hidden.
class CHotelBaseDoor : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelBaseDoor, CHotelBaseSwitchObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The door's open state: (used and a unit near) or not visible.
    bool IsOn() const override;
    // Opening: the open sound when the door comes into the open state on screen, alpha
    // falling, the children switched on. Closing: the close sound on the change on screen,
    // alpha rising (falling while hidden with FadeAlpha), the children switched off.
    bool Update(double dt, double time) override;
    // Closed picture with alpha, open picture with 1 - alpha.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // "base-door-open" or "base-door-close".
    virtual void PlayDoorSound(bool open);

    // A unit present in one of the door's rooms: true (and the door counts a unit near for
    // this frame) when the unit's cell lies closer than the near radius to the door's cell.
    // The unit the pointer holds or drags does not count.
    bool NotifyUnit(const CHotelUnit& unit);
    // The rooms clear the unit-near flag every frame before they notify the door.
    void ResetUnitNear() { unitNear = 0; }

    // Squared distance in cells below which a unit counts as near.
    float nearRadiusSquared = 50.0f;
    uint8_t unitNear = 0;
    uint8_t wasOpen = 0;
};

// A sofa whose click goes on to object 2220 while that one is hoverable, else to 2219.
class CHotelTVSofa : public CHotelBaseSwitchObject
{
    ORV_CLASS_DESC_BASE(CHotelTVSofa, CHotelBaseSwitchObject)

public:
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
};

// A door of two leaves that slide apart along the line of its "ObjMasks" counterpart (its
// first two outline points): closed (alpha 1) one leaf stands at the line's start and one at
// its midpoint; fully open (alpha 0) each has moved half the line's length outward. Both
// leaves are the main sprite at its current frame.
class CHotelSlideDoor : public CHotelBaseDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoor, CHotelBaseDoor)

public:
    // The door base's, then the line; the main link's rectangle widened by four times its
    // size on each side, so that the hit and view tests cover the open leaves. A door
    // without a mask counterpart (or with an empty one) has a line of length 0 at (0, 0).
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // Both leaves, nothing while invisible; the alpha moves the leaves, it is not drawn.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // The union of the two leaves' frames in world pixels, rounded outward.
    void GetRect(CRect& rect, bool withMask) override;
    // "slide-door-open" or "slide-door-close".
    void PlayDoorSound(bool open) override;

    // The top-left drawing positions of the two leaves at the current openness, with the
    // level's draw offset.
    void GetLeafPositions(Engine::Geometry::CVector2& second, Engine::Geometry::CVector2& first) const;

    Engine::Geometry::CVector2 lineStart;
    Engine::Geometry::CVector2 lineEnd;
    float lineLength = 0.0f;
    Engine::Geometry::CVector2 direction;
};

// The restaurant's slide door: its own two sounds.
class CHotelSlideDoorRestaurant : public CHotelSlideDoor
{
    ORV_CLASS_DESC_BASE(CHotelSlideDoorRestaurant, CHotelSlideDoor)

public:
    // "china-slide-door-open" or "china-slide-door-close".
    void PlayDoorSound(bool open) override;
};

} // namespace HotelObjects
