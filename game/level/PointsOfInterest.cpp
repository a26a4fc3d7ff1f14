// The points of interest, to which idle units wander by themselves, and the scroll areas,
// which limit the camera. Both are invisible, left out of the hit tests, and use the active
// byte as their "in use" switch, which their triggers turn on and off.
#include "game/level/HotelLevel.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelUnit.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

// The state-flag mask bit that sets the active byte.
constexpr int32_t kStateUsable = 0x08;

// What both kinds do after the base Init: hidden, made usable by their trigger, and unusable
// until it fires when they have one.
void MakeTriggeredSwitch(CGamePlaceObject& object)
{
    object.SetVisible(false, false);
    object.setOnTrigger |= kStateUsable;
    if (object.trigger != kNoKey)
        object.isActive = 0;
}

} // namespace

// ---- CHotelPOI ----

void CHotelPOI::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    // The place object's own setup; a point of interest is no hover or capture target.
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagInventoryShown) | kFlagPointOfInterest | kFlagNotHoverable | kFlagNotCapturable;
    // The data gives every point a weight; one without keeps the default weight.
    if (placeObject) {
        ReadInt(*placeObject, kPropPOIFrequency, frequency);
        ReadBool(*placeObject, kPropPOIDog, dog);
    }
    // Its triggered switch.
    MakeTriggeredSwitch(*this);
}

void CHotelPOI::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    if (!unit || unit->GetRefCount() < 1)
        return;
    unit->SetPattern(new HotelPatterns::CMoveToPOI(unit.Get(), this));
}

void CHotelPOI::OnTrigger(const STriggerContext* /*context*/) { ApplyStateFlags(setOnTrigger, resetOnTrigger); }

void CHotelPOI::OnTrigger2(const STriggerContext* /*context*/) { isActive = 0; }

// ---- CHotelScrollObject ----

void CHotelScrollObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagInventoryShown) | kFlagNotHoverable | kFlagNotCapturable | kFlagScrollObject;
    MakeTriggeredSwitch(*this);
}

void CHotelScrollObject::OnTrigger(const STriggerContext* /*context*/)
{
    ApplyStateFlags(setOnTrigger, resetOnTrigger);
    if (level)
        level->UpdateScrollLimits();
}

void CHotelScrollObject::OnTrigger2(const STriggerContext* /*context*/)
{
    isActive = 0;
    if (level)
        level->UpdateScrollLimits();
}

IGameObject::CRect CHotelScrollObject::GetLimitRect() const { return m_main.GetRect(); }

} // namespace HotelObjects
