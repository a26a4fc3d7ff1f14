#include "game/level/SimpleObjects.h"

#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

// Between these the object is fading between its two pictures.
constexpr float kFadeLow = 0.00001f;
constexpr float kFadeHigh = 0.99999f;

} // namespace

void CHotelSimpleObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable;
}

void CHotelSimpleObject::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    if (!IsVisible())
        return;
    const bool showOn = activated && !m_on.IsEmpty();
    const bool fading = kFadeLow < alpha && alpha < kFadeHigh;
    if (IsPlayingScene()) {
        CGamePlaceObject::Draw(objectAlpha, queue);
        return;
    }
    if (fading) {
        CGamePlaceObject::Draw(objectAlpha, queue);
        DrawOn(objectAlpha, queue, false);
    }
    if (showOn)
        DrawOn(objectAlpha, queue, false);
    else
        CGamePlaceObject::Draw(objectAlpha, queue);
}

void CHotelTriggeredObject::OnTrigger(const STriggerContext* /*context*/)
{
    // The quests fire a completed key once more: the use it finished stays finished.
    if (activated)
        return;
    StartSubscene();
}

void CHotelPickupMasterObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CHotelSimpleObject::Init(owner, placeObject);
    setOnOwnedTrigger |= kStateNotHoverable;
    resetOnOwnedTrigger |= kStateUsed;
    flagWord &= ~kFlagNotHoverable;
}

void CHotelPickupSlaveObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    // The inventory item's own initialisation would make it clickable.
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable;
    pickUpOnTrigger = 1;
}

} // namespace HotelObjects
