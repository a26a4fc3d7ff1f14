#pragma once
// The wrappers of mesh modifiers and morph targets: the scene objects through which a scene
// animates the parameters of the modifiers of a mesh object. They hang below the mesh
// wrapper's modifier list (AniMeshObject.h), one per modifier; a morph modifier's wrapper has
// its targets' wrappers below it as sub-animations "Target 0", "Target 1", ...
//
//   CAniMeshBaseModifier             base of them all, never made itself
//   CAniMeshWrapModifier             "Points": the wrap modifier's control points; made with a
//                                    point-list controller holding them as its key at time 0
//   CAniMeshMorphModifier            no properties; its targets' wrappers as sub-animations
//   CAniMeshMorphModifierTarget      "Weight": the target's weight in percent
//   CAniMeshSplineHighlightModifier  "Length", "Offset" of the highlight window in percent
//   CAniMeshSplineRayModifier        "Length", "Offset", "Width" of the ray in percent
//   CAniMeshSplineNoiseModifier,
//   CAniMeshEditableMeshModifier,
//   CAniMeshHotelFlagModifier        no properties
//
// A wrapper's target is the link inside its modifier or morph target; without a target (or
// when the target is of another class) writes are ignored and reads give zeros.
//
// Scene data: the animatable part only; the morph wrapper follows it with its target entries
// (count, then per entry the target's index and the wrapper as an object reference). An
// entry index outside the target list throws Engine::Scene::CSceneException.
#include <cstdint>
#include <vector>

#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"
#include "engine/scene/wrappers/AniObject.h"

class CAniMeshBaseModifier : public CAniObject
{
    ORV_CLASS_DESC_BASE(CAniMeshBaseModifier, CAniObject)

public:
    // The animatable part's Discard, then the wrapper forgets its target: the link that
    // discards it is going away.
    void Discard() override;

protected:
    // The "pTarget" argument of the registry's constructor records: the modifier or target.
    explicit CAniMeshBaseModifier(PlaceSDK::CPlaceBaseObject* pTarget) : CAniObject(LinkOf(pTarget)) {}

    // The thing behind the target link when it is a T, else null.
    template <class T>
    T* GetThing() const
    {
        return Engine::DynamicCast<T>(GetTarget());
    }
};

class CAniMeshWrapModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshWrapModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshWrapModifier(PlaceSDK::CPlaceBaseObject* pTarget);

    // Copies of the whole point list in both directions.
    Engine::Scene::CVector2PointWithControlsValue GetPoints();
    void SetPoints(Engine::Scene::CVector2PointWithControlsValue value);
};

class CAniMeshMorphModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshMorphModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshMorphModifier(PlaceSDK::CPlaceBaseObject* pTarget);

    bool Serialize(::CArchive& archive, int version) override;

    // Sub-animation i is target i's wrapper, named "Target i", of value type float, without
    // property or controller; a controller stored at any index is released.
    Engine::ref_ptr<Engine::Scene::CController> GetController(int index) override;
    void StoreController(Engine::ref_ptr<Engine::Scene::CController> controller, int index) override;
    int GetSubAnimCount() override;
    Engine::ref_ptr<Engine::Scene::CAnimatable> GetSubAnim(int index) override;
    void GetSubAnimName(Engine::CString& name, int index) override;
    Engine::Reflection::CPropertyInfo* GetSubAnimProperty(int index) override;
    Engine::Reflection::CType* GetSubAnimValueType(int index) override;

private:
    PlaceSDK::CPlaceMeshMorphModifier* GetMorph() const { return GetThing<PlaceSDK::CPlaceMeshMorphModifier>(); }
};

class CAniMeshMorphModifierTarget : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshMorphModifierTarget, CAniMeshBaseModifier)

public:
    explicit CAniMeshMorphModifierTarget(PlaceSDK::CPlaceBaseObject* pTarget);

    // The weight in percent (x 100 out, x 0.01 in).
    float GetWeight();
    void SetWeight(float value);
};

class CAniMeshSplineNoiseModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshSplineNoiseModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshSplineNoiseModifier(PlaceSDK::CPlaceBaseObject* pTarget);
};

// The fractions of the spline ribbons in percent (x 100 out, x 0.01 in), written straight into
// the modifier's fields.
class CAniMeshSplineHighlightModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshSplineHighlightModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshSplineHighlightModifier(PlaceSDK::CPlaceBaseObject* pTarget);

    float GetLength();
    void SetLength(float value);
    float GetOffset();
    void SetOffset(float value);
};

class CAniMeshSplineRayModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshSplineRayModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshSplineRayModifier(PlaceSDK::CPlaceBaseObject* pTarget);

    float GetLength();
    void SetLength(float value);
    float GetOffset();
    void SetOffset(float value);
    float GetWidth();
    void SetWidth(float value);
};

class CAniMeshEditableMeshModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshEditableMeshModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshEditableMeshModifier(PlaceSDK::CPlaceBaseObject* pTarget);
};

class CAniMeshHotelFlagModifier : public CAniMeshBaseModifier
{
    ORV_CLASS_DESC_BASE(CAniMeshHotelFlagModifier, CAniMeshBaseModifier)

public:
    explicit CAniMeshHotelFlagModifier(PlaceSDK::CPlaceBaseObject* pTarget);
};

// The scene object that the link of a modifier or morph target holds, or null.
Engine::ref_ptr<Engine::Scene::CAnimatable> GetLinkWrapper(PlaceSDK::CPlaceBaseObject* thing);

// Scene data of the entries of a modifier list or a morph wrapper; things[i] is modifier or
// target i. Storing: the number of things whose wrapper (owner.GetSubAnim(i)) is alive, then
// for each its index and the wrapper's Serialize. Reading: the count, then per entry its index,
// checked against the things (outside them throws Engine::Scene::CSceneException naming
// listName), and the wrapper as an object reference made for thing i; thing i's link then
// holds it and the owner references it.
void SerializeWrapperEntries(::CArchive& archive, int version, Engine::Scene::CAnimatable& owner,
                             const std::vector<PlaceSDK::CPlaceBaseObject*>& things, const char* listName);
