/*
 * Fades a roof picture out and then retires it. The trigger only raises fadeOut, and Update lowers
 * alpha while that flag is up. Once alpha falls below zero, the base trigger runs and the flag
 * drops.
 */
#include "game/level/RoofPart.h"

#include <algorithm>

#include "game/level/HotelLevel.h"
#include "game/level/PlaceProperties.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

// The end of the fade hides the roof part and makes it inactive, so that its update stops.
constexpr int32_t kRoofResetOnTrigger = kStateVisible | kStateActive;

} // namespace

void CHotelRoofPart::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // Set after the base Init, so that a mask stored there does not survive.
    resetOnTrigger = kRoofResetOnTrigger;
    if (placeObject)
        ReadBool(*placeObject, kPropDontUnloadRoofSprite, dontUnloadSprite);
}

void CHotelRoofPart::Draw(float /*objectAlpha*/, Engine::Graphics::CDrawQueue& queue)
{
    if (!IsVisible() || !level)
        return;
    const Engine::Geometry::CPoint offset = level->Camera().GetDrawOffset();
    m_main.Draw(queue, float(offset.x), float(offset.y), alpha);
}

bool CHotelRoofPart::Update(double dt, double time)
{
    if (!IsVisible() || !isActive)
        return false;
    const bool fired = IGameObject::Update(dt, time);
    if (!fadeOut)
        return fired;
    alpha -= float(dt) * alphaSpeed;
    // Zero itself does not end the fade: from alpha 1.0 at speed 1.0 with steps of 0.25, the
    // fourth update reaches 0.0 and the fifth ends it.
    if (alpha < 0.0f) {
        alpha = 0.0f;
        // The call names the base version because the override would only set fadeOut again.
        IGameObject::OnTrigger(nullptr);
        fadeOut = false;
        if (!dontUnloadSprite && level) {
            level->RoofParts().RefreshSprites();
            level->RequestLoadingPass();
        }
    }
    return fired;
}

void CHotelRoofPart::OnTrigger(const STriggerContext* /*context*/) { fadeOut = true; }

bool CHotelRoofPart::Serialize(::CArchive& archive, int32_t version)
{
    const bool result = CGamePlaceObject::Serialize(archive, version);
    if (archive.IsStoring())
        archive.WriteBool(fadeOut);
    else
        archive.ReadBool(fadeOut);
    return result;
}

} // namespace HotelObjects
