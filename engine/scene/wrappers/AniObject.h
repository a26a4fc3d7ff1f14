#pragma once
// CAniObject: the base of every animated-object wrapper. A wrapper is the scene object that
// stands for one animatable thing of a place file (a place object, a mesh modifier, a morph
// target); its reflected properties convert scene-editor units into the thing's own fields.
//
// Ownership runs one way: the thing's link (PlaceSDK::CPlaceObjectLink) holds a counted
// reference to its wrapper, the wrapper knows the link by a plain pointer only. A wrapper
// whose thing goes away is told through Discard (its owner's link releases it) and then has
// no target; every accessor of a wrapper without target ignores writes and reads zeros.
//
// Constructing a concrete wrapper: CAniObject(target), the class's own fields, then
// InitWrapper(this) (the self value in the class's pointer box, then ResetSubAnims).
//
// Not registered with the reflection registry; its class descriptor has CAnimatable's as base.
#include "engine/place/PlaceBaseObject.h"
#include "engine/place/PlaceObject.h"
#include "engine/scene/Animatable.h"

class CAniObject : public Engine::Scene::CAnimatable
{
    ORV_CLASS_DESC_BASE(CAniObject, Engine::Scene::CAnimatable)

public:
    // Stores the target; a target's link then holds this wrapper and releases the one it
    // held before.
    explicit CAniObject(PlaceSDK::CPlaceObjectLink* target);

    // The link inside the animated thing, null when the wrapper animates nothing.
    PlaceSDK::CPlaceObjectLink* GetTarget() const { return m_target; }

    // The link of a thing handed over as the registry's place-object pointer (the "pTarget"
    // argument); null for null and for a thing without link.
    static PlaceSDK::CPlaceObjectLink* LinkOf(PlaceSDK::CPlaceBaseObject* thing);

protected:
    // The last steps of a concrete wrapper's construction.
    template <class T>
    void InitWrapper(T* self)
    {
        SetSelf(self);
        ResetSubAnims();
    }

    // Points the wrapper at another target; nobody is told.
    void SetTarget(PlaceSDK::CPlaceObjectLink* target) { m_target = target; }
    // Makes the target's link hold this wrapper (nothing without target).
    void AttachToTarget();

private:
    PlaceSDK::CPlaceObjectLink* m_target;
};
