/*
 * Lets scene animation read and write the parameters of mesh modifiers and morph targets. Property
 * accessors fetch the thing behind the wrapper's target link afresh on each call and cast it to
 * the class they expect, so a missing or different thing turns them into harmless no-ops. Ribbon
 * and weight accessors share two percent helpers, while the wrap modifier copies whole point
 * lists. Saving and loading of child wrappers goes through SerializeWrapperEntries, which the
 * morph wrapper here and the mesh's modifier list both use. On reading, the modifiers and targets
 * must already exist, because each entry is matched to one by its index.
 */
#include "engine/scene/wrappers/AniMeshModifiers.h"

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/wrappers/AniPlaceBaseObject.h"

using Engine::Scene::CAnimatable;
using Engine::Scene::CController;
using Engine::Scene::CVector2PointWithControlsValue;

namespace {

// A fraction of the thing in the scene editor's percent; 0 without the thing.
template <class Thing>
float ReadPercent(const Thing* thing, float Thing::*field)
{
    // The member pointer picks the field, so one helper serves weight, length, offset and width. A
    // stored 0.25 reads as 25.
    return thing ? thing->*field * CAniPlaceBaseObject::kFractionToPercent : 0.0f;
}

// Stores a percent as the thing's fraction; ignored without the thing.
template <class Thing>
void WritePercent(Thing* thing, float Thing::*field, float value)
{
    // The value is scaled but not limited: 150 is stored as 1.5 and -10 as -0.1.
    if (thing)
        thing->*field = value * CAniPlaceBaseObject::kPercentToFraction;
}

// Writes in two passes, since the reader needs the number of entries before the first one. With
// three things of which the second has no wrapper, the output is 2, then 0 and its wrapper, then 2
// and its wrapper.
void WriteEntries(::CArchive& archive, int version, CAnimatable& owner, int count)
{
    int32_t written = 0;
    // This test has to match the one in the second loop. If the two differed, the count would be
    // wrong and the reader would stop early or run into whatever data follows.
    for (int i = 0; i < count; ++i)
        written += owner.GetSubAnim(i).IsAlive() ? 1 : 0;
    archive.WriteInt(written);
    for (int i = 0; i < count; ++i) {
        const Engine::ref_ptr<CAnimatable> wrapper = owner.GetSubAnim(i);
        if (!wrapper.IsAlive())
            continue;
        // The position in the list is written, not a running number, so gaps left by things
        // without a wrapper survive the round trip.
        archive.WriteInt(i);
        wrapper->Serialize(archive, version);
    }
}

// Reads what WriteEntries wrote. Things that have no entry are not touched, and entries handled
// before a bad index stay attached when the exception leaves the loop.
void ReadEntries(::CArchive& archive, int version, CAnimatable& owner,
                 const std::vector<PlaceSDK::CPlaceBaseObject*>& things, const char* listName)
{
    const int32_t count = archive.ReadInt();
    for (int32_t entry = 0; entry < count; ++entry) {
        const int32_t index = archive.ReadInt();
        // The index comes from the file: it must name one of the things the list has now.
        if (index < 0 || static_cast<size_t>(index) >= things.size())
            throw Engine::Scene::CSceneException("%s entry index %d is outside the %d entries", listName, index,
                                                 static_cast<int>(things.size()));
        PlaceSDK::CPlaceBaseObject* thing = things[size_t(index)];
        // The thing is handed along so that a wrapper created for this entry can get it as its
        // constructor's target. The local reference keeps the wrapper alive until the link and the
        // owner have been given it.
        const Engine::ref_ptr<CAnimatable> wrapper = Engine::Scene::ReadObjectRef(archive, version, thing);
        if (PlaceSDK::CPlaceObjectLink* link = CAniObject::LinkOf(thing))
            link->SetObject(wrapper.Get());
        owner.AddReference(wrapper, 0);
    }
}

} // namespace

Engine::ref_ptr<CAnimatable> GetLinkWrapper(PlaceSDK::CPlaceBaseObject* thing)
{
    // LinkOf gives null for a null thing too, so callers may pass the result of a failed lookup
    // straight in.
    PlaceSDK::CPlaceObjectLink* link = CAniObject::LinkOf(thing);
    if (!link)
        return nullptr;
    // Held in a counted reference while it is cast, so the object can't go away before the
    // returned reference exists. An object that is no CAnimatable gives null.
    const Engine::ref_ptr<Engine::CReferenced> wrapper = link->GetObject();
    return Engine::DynamicCast<CAnimatable>(wrapper.Get());
}

// The list must line up with the owner's sub-animations: storing takes only its size and asks the
// owner for wrapper i, while reading uses things[i] itself. An empty list stores a count of 0, and
// on reading makes any entry throw.
void SerializeWrapperEntries(::CArchive& archive, int version, CAnimatable& owner,
                             const std::vector<PlaceSDK::CPlaceBaseObject*>& things, const char* listName)
{
    if (archive.IsStoring())
        WriteEntries(archive, version, owner, static_cast<int>(things.size()));
    else
        ReadEntries(archive, version, owner, things, listName);
}

// --- Base -----------------------------------------------------------------------------------------

void CAniMeshBaseModifier::Discard()
{
    // The base part runs while the target is still set. After the next line GetThing finds
    // nothing, so a controller that still calls an accessor reads zeros and changes nothing.
    CAnimatable::Discard();
    SetTarget(nullptr);
}

// --- Wrap modifier --------------------------------------------------------------------------------

CAniMeshWrapModifier::CAniMeshWrapModifier(PlaceSDK::CPlaceBaseObject* pTarget) : CAniMeshBaseModifier(pTarget)
{
    // InitWrapper runs ResetSubAnims, so the controller is put into slot 0 only after it.
    InitWrapper(this);
    // The points are animated from the start; the modifier's points are the key at time 0.
    SetSubAnimController(0, new Engine::Scene::CVector2PointWithControlsListCtrl());
    RecordKeys(0.0, true);
}

CVector2PointWithControlsValue CAniMeshWrapModifier::GetPoints()
{
    PlaceSDK::CPlaceMeshWrapModifier* wrap = GetThing<PlaceSDK::CPlaceMeshWrapModifier>();
    if (!wrap)
        return {};
    return CVector2PointWithControlsValue(wrap->Points().begin(), wrap->Points().end());
}

void CAniMeshWrapModifier::SetPoints(CVector2PointWithControlsValue value)
{
    // The whole list is replaced, so the number of points may change from one call to the next,
    // and an empty value leaves the modifier without points.
    if (PlaceSDK::CPlaceMeshWrapModifier* wrap = GetThing<PlaceSDK::CPlaceMeshWrapModifier>())
        wrap->Points().assign(value.begin(), value.end());
}

// --- Morph modifier -------------------------------------------------------------------------------

CAniMeshMorphModifier::CAniMeshMorphModifier(PlaceSDK::CPlaceBaseObject* pTarget) : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}

// The animatable part comes first in both directions and the target entries follow it. If the
// first part fails, the entries are neither read nor written.
bool CAniMeshMorphModifier::Serialize(::CArchive& archive, int version)
{
    if (!CAnimatable::Serialize(archive, version))
        return false;
    // Plain pointers borrowed for this call; the modifier's own list keeps the targets. Without a
    // morph modifier the list stays empty.
    std::vector<PlaceSDK::CPlaceBaseObject*> targets;
    if (PlaceSDK::CPlaceMeshMorphModifier* morph = GetMorph()) {
        for (const auto& target : morph->GetTargets())
            targets.push_back(target.get());
    }
    SerializeWrapperEntries(archive, version, *this, targets, "Morph target");
    return true;
}

Engine::ref_ptr<CController> CAniMeshMorphModifier::GetController(int)
{
    return nullptr;
}

void CAniMeshMorphModifier::StoreController(Engine::ref_ptr<CController>, int)
{
    // The targets' wrappers carry the controllers; one handed in here is released.
}

int CAniMeshMorphModifier::GetSubAnimCount()
{
    // Counted afresh on each call, so the sub-animations follow the modifier's present target
    // list.
    const PlaceSDK::CPlaceMeshMorphModifier* morph = GetMorph();
    return morph ? static_cast<int>(morph->GetTargets().size()) : 0;
}

Engine::ref_ptr<CAnimatable> CAniMeshMorphModifier::GetSubAnim(int index)
{
    const PlaceSDK::CPlaceMeshMorphModifier* morph = GetMorph();
    // The vector's index operator checks nothing, so the range is tested here. Null can also mean
    // that the target exists but its link holds no wrapper, a case that WriteEntries skips.
    if (!morph || index < 0 || static_cast<size_t>(index) >= morph->GetTargets().size())
        return nullptr;
    return GetLinkWrapper(morph->GetTargets()[size_t(index)].get());
}

void CAniMeshMorphModifier::GetSubAnimName(Engine::CString& name, int index)
{
    // The index is not checked, so a name comes back even where GetSubAnim gives null.
    name.Format("Target %d", index);
}

Engine::Reflection::CPropertyInfo* CAniMeshMorphModifier::GetSubAnimProperty(int)
{
    return nullptr;
}

Engine::Reflection::CType* CAniMeshMorphModifier::GetSubAnimValueType(int)
{
    return Engine::Reflection::TypeOf<float>();
}

// --- Morph target ---------------------------------------------------------------------------------

CAniMeshMorphModifierTarget::CAniMeshMorphModifierTarget(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}

float CAniMeshMorphModifierTarget::GetWeight()
{
    return ReadPercent(GetThing<PlaceSDK::CPlaceMeshMorphTarget>(), &PlaceSDK::CPlaceMeshMorphTarget::weight);
}

void CAniMeshMorphModifierTarget::SetWeight(float value)
{
    WritePercent(GetThing<PlaceSDK::CPlaceMeshMorphTarget>(), &PlaceSDK::CPlaceMeshMorphTarget::weight, value);
}

// --- Spline ribbons -------------------------------------------------------------------------------

CAniMeshSplineHighlightModifier::CAniMeshSplineHighlightModifier(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}

using PlaceSDK::CPlaceMeshSplineHighlightModifier;
using PlaceSDK::CPlaceMeshSplineRayModifier;

float CAniMeshSplineHighlightModifier::GetLength()
{
    // The cast in GetThing is to the highlight class, so a wrapper whose link belongs to a ray
    // modifier would read 0 here, although that class has a length too.
    return ReadPercent(GetThing<CPlaceMeshSplineHighlightModifier>(), &CPlaceMeshSplineHighlightModifier::length);
}

void CAniMeshSplineHighlightModifier::SetLength(float value)
{
    WritePercent(GetThing<CPlaceMeshSplineHighlightModifier>(), &CPlaceMeshSplineHighlightModifier::length, value);
}

float CAniMeshSplineHighlightModifier::GetOffset()
{
    return ReadPercent(GetThing<CPlaceMeshSplineHighlightModifier>(), &CPlaceMeshSplineHighlightModifier::offset);
}

void CAniMeshSplineHighlightModifier::SetOffset(float value)
{
    WritePercent(GetThing<CPlaceMeshSplineHighlightModifier>(), &CPlaceMeshSplineHighlightModifier::offset, value);
}

CAniMeshSplineRayModifier::CAniMeshSplineRayModifier(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}

float CAniMeshSplineRayModifier::GetLength()
{
    return ReadPercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::length);
}

void CAniMeshSplineRayModifier::SetLength(float value)
{
    WritePercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::length, value);
}

float CAniMeshSplineRayModifier::GetOffset()
{
    return ReadPercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::offset);
}

void CAniMeshSplineRayModifier::SetOffset(float value)
{
    WritePercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::offset, value);
}

float CAniMeshSplineRayModifier::GetWidth()
{
    return ReadPercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::width);
}

void CAniMeshSplineRayModifier::SetWidth(float value)
{
    WritePercent(GetThing<CPlaceMeshSplineRayModifier>(), &CPlaceMeshSplineRayModifier::width, value);
}

// --- Modifiers without properties -----------------------------------------------------------------

CAniMeshSplineNoiseModifier::CAniMeshSplineNoiseModifier(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    // Though it has no properties to animate, the wrapper is held by the modifier's link from
    // construction on, so it counts as a live entry when the modifier list is stored.
    InitWrapper(this);
}

CAniMeshEditableMeshModifier::CAniMeshEditableMeshModifier(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}

CAniMeshHotelFlagModifier::CAniMeshHotelFlagModifier(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniMeshBaseModifier(pTarget)
{
    InitWrapper(this);
}
