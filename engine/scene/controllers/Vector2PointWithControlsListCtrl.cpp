/*
 * Interpolates whole lists of points between keys and adapts the generic key table to keys that
 * hold lists instead of floats. Adding, subtracting and blending share one helper that combines
 * two lists float by float. Evaluation finds the two keys around a time, eases the fraction
 * between them and blends their lists with it. The specialised table operations edit the same key
 * lists, and each key stores its own list in the archive.
 */
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"

#include <algorithm>

#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

using Reflection::CValue;

namespace {

// a with every float of its first points (as many as b has) replaced by combine(a's, b's).
template <class Combine>
CVector2PointWithControlsValue CombinePointLists(const CVector2PointWithControlsValue& a,
                                                 const CVector2PointWithControlsValue& b, Combine combine)
{
    // Starting from a copy of a is what preserves its further points: with 3 points in a and 2 in
    // b, the third passes through unchanged.
    CVector2PointWithControlsValue result = a;
    const size_t common = std::min(a.size(), b.size());
    for (size_t k = 0; k < common; ++k)
    {
        for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
            result[k].Float(j) = combine(a[k].Float(j), b[k].Float(j));
    }
    return result;
}

// The quadratic ease-in-out of u in [0, 1].
float EaseInOut(float u)
{
    // The two halves meet at u = 0.5 with the value 0.5. For example, u = 0.25 gives 2 x 0.0625 =
    // 0.125, and u = 0.75 gives w = 0.5 and then -0.5 x (-0.75 - 1) = 0.875.
    if (2.0f * u < 1.0f)
        return 2.0f * u * u;
    const float w = 2.0f * u - 1.0f;
    return -0.5f * (w * (w - 2.0f) - 1.0f);
}

} // namespace

bool CVector2PointWithControls::operator==(const CVector2PointWithControls& other) const
{
    for (int j = 0; j < kFloatCount; ++j)
    {
        // The comparison is exact, without tolerance. A NaN makes two points unequal, even a point
        // and itself.
        if (!(Float(j) == other.Float(j)))
            return false;
    }
    return true;
}

void CVector2PointWithControlsKey::Serialize(Engine::CArchive& archive)
{
    CTimeValue::Serialize(archive);
    if (archive.IsStoring())
    {
        archive.WriteInt(static_cast<int32_t>(points.size()));
        for (const CVector2PointWithControls& point : points)
        {
            for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
                archive.WriteFloat(point.Float(j));
        }
        return;
    }
    // The count is checked before assign because it decides how much memory the list takes.
    const int32_t count = ReadSceneCount(archive, CVector2PointWithControls::kStoredSize,
                                         "CVector2PointWithControlsKey::Serialize", "points");
    // assign discards whatever the key held before, so no old points remain behind a shorter list.
    points.assign(static_cast<size_t>(count), CVector2PointWithControls());
    for (CVector2PointWithControls& point : points)
    {
        for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
            archive.ReadFloat(point.Float(j));
    }
}

CVector2PointWithControlsValue AddPointLists(const CVector2PointWithControlsValue& a,
                                             const CVector2PointWithControlsValue& b)
{
    return CombinePointLists(a, b, [](float x, float y) { return x + y; });
}

CVector2PointWithControlsValue SubtractPointLists(const CVector2PointWithControlsValue& a,
                                                  const CVector2PointWithControlsValue& b)
{
    return CombinePointLists(a, b, [](float x, float y) { return x - y; });
}

CVector2PointWithControlsValue BlendPointLists(const CVector2PointWithControlsValue& a,
                                               const CVector2PointWithControlsValue& b, float weight)
{
    return CombinePointLists(a, b, [weight](float x, float y) { return x + (y - x) * weight; });
}

// --- Key-table operations on lists -------------------------------------------------------------

template <>
void CPointListKeyTableCtrl::SetKeyValue(int /*index*/, float /*value*/)
{
}

template <>
void CPointListKeyTableCtrl::OffsetKeyValues(const CValue& delta, int selectedOnly)
{
    const CVector2PointWithControlsValue offset = delta.To<CVector2PointWithControlsValue>();
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        CVector2PointWithControlsKey& key = *GetTypedKey(i);
        // Each key keeps its own length: a delta of one point moves only the first point of a
        // longer list, and an empty delta moves nothing.
        if (selectedOnly == 0 || (key.flags & CTimeValue::kSelected))
            key.points = AddPointLists(key.points, offset);
    }
}

template <>
void CPointListKeyTableCtrl::SetValueAtTime(double t, const CValue& value, int /*flag*/)
{
    // The conversion comes before the key lookup, so if it throws, no new empty key is left in the
    // table.
    const CVector2PointWithControlsValue points = value.To<CVector2PointWithControlsValue>();
    const int index = FindKeyByTime(t);
    CTimeValue* key = index >= 0 ? GetKey(index) : AddKey(t, 0);
    // The cast relies on this table holding keys of its own key type.
    static_cast<CVector2PointWithControlsKey*>(key)->points = points;
    NotifyDependents(kMessageChanged, true);
}

// --- Controller ----------------------------------------------------------------------------------

CVector2PointWithControlsListCtrl::CVector2PointWithControlsListCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
}

void CVector2PointWithControlsListCtrl::SetKeyPoints(int index, const CVector2PointWithControlsValue& points)
{
    // The index must name an existing key, since the result is dereferenced at once. No change
    // message is sent from here, unlike in SetValueAtTime.
    GetTypedKey(index)->points = points;
}

CVector2PointWithControlsValue CVector2PointWithControlsListCtrl::BlendedPoints(double t)
{
    CNeighbourKeys keys;
    if (!FindNeighbourKeys(t, keys))
        return {};
    // Equal key times would divide by zero, so u is 0 there and key i0's list comes out. With keys
    // at 100 and 200, t = 125 gives u = 0.25 and weight 0.125, taking a float going from 0 to 8 to
    // 1.
    const float u = keys.t0 == keys.t1 ? 0.0f : static_cast<float>((t - keys.t0) / (keys.t1 - keys.t0));
    // The result is as long as key i0's list: blending 3 points towards 5 gives 3.
    return BlendPointLists(GetTypedKey(keys.i0)->points, GetTypedKey(keys.i1)->points, EaseInOut(u));
}

void CVector2PointWithControlsListCtrl::Evaluate(double t, CValue& out)
{
    out = CValue(BlendedPoints(t));
}

bool CVector2PointWithControlsListCtrl::Serialize(::CArchive& archive, int version)
{
    if (!CPointListKeyTableCtrl::Serialize(archive, version))
        return false;
    // Runs when storing and when loading alike; leaving it out of one direction would put the
    // archive one chunk out of step.
    SerializeEmptyChunk(archive, kTailChunkId, 0x101, "CVector2PointWithControlsListCtrl::Serialize");
    return true;
}

} // namespace Engine::Scene
