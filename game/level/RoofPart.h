#pragma once
// The roofs over the rooms: large pictures that cover parts of the hotel until the story
// uncovers them. A roof part's trigger starts its fade; at the end of the fade the trigger's
// masks hide it for good (its reset mask is always 12: hidden, not active) and, unless the
// scene file keeps it ("DontUnloadRoofSprite"), the level lets its picture's texture go.
//
// Roof parts are not level objects: the level keeps them in a list of their own, sorted by
// depth, updates and draws them from it and fires their trigger keys to them.
#include <cstdint>

#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

// A roof over a room; it fades at 1.0 a second unless its scene object says otherwise.
class CHotelRoofPart : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelRoofPart, CGamePlaceObject)

public:
    CHotelRoofPart() { alphaSpeed = kRoofAlphaSpeed; }
    // The base's; the trigger's reset mask becomes 12 (any of the scene file's is replaced);
    // "DontUnloadRoofSprite".
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // Its main picture at the draw offset with the roof's alpha, while visible.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // Nothing at all while hidden or not active. Otherwise the object's clock and, while
    // fading, the alpha falling; when it drops below 0 the trigger's masks and room change
    // apply, the fade ends and the level refreshes its roof pictures (unless this one keeps
    // its picture).
    bool Update(double dt, double time) override;
    // Only starts the fade; the masks apply when it ends.
    void OnTrigger(const STriggerContext* context) override;
    // The scene object's record, then the fading flag as one byte.
    bool Serialize(::CArchive& archive, int32_t version) override;

    bool fadeOut = false;
    // Not saved: it comes from the scene file.
    bool dontUnloadSprite = false;
};

} // namespace HotelObjects
