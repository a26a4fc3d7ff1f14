#pragma once
// Animated lists of 2D points with control vectors (the control grid of the wrap modifier):
//   CVector2PointWithControls           one point and its four control vectors;
//   CVector2PointWithControlsKey        a key holding a whole list, whose nested
//     ::CVector2PointWithControlsValue  list type is the controller's value type;
//   CVector2PointWithControlsListCtrl   the key table of such keys.
//
// Between two keys the lists are blended point by point and float by float with the
// quadratic ease-in-out of u = (t - t0) / (t1 - t0); outside the keys the nearer key's list
// holds, and the out-of-range types apply through the standard controller's general
// algorithm (the class is not registered with ISupportGetORTControllerValue).
//
// Lists of different lengths combine over the points both have: blending, adding and
// subtracting keep the first operand's further points as they are, so the result always
// has the first operand's length.
//
// Scene data: the key-table chunk 0x1020 with keys of int32 flags, double time, int32 point
// count and 40 bytes per point (the ten floats in order), then an empty chunk 0x1112,
// version 0x101. A point count is checked against the bytes left before anything is made.
//
// The class descriptor names CController as the base: the controller is no standard
// controller to a safe cast, so AddEaseCurve never gives it float keys.
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/FloatKeyTableCtrl.h"

namespace Engine::Scene {

struct CVector2PointWithControls
{
    // The vectors in stored order: the point, then the control vectors that the wrap
    // modifier adds to it towards its neighbours.
    static constexpr int kPoint = 0;
    static constexpr int kLeft = 1;
    static constexpr int kUp = 2;
    static constexpr int kRight = 3;
    static constexpr int kDown = 4;
    static constexpr int kVectorCount = 5;
    static constexpr int kFloatCount = 2 * kVectorCount;
    static constexpr int32_t kStoredSize = 4 * kFloatCount;

    Engine::Geometry::CVector2 vectors[kVectorCount];

    // Float j of the ten: x then y of each vector in order.
    float& Float(int j) { return (j & 1) ? vectors[j / 2].y : vectors[j / 2].x; }
    float Float(int j) const { return (j & 1) ? vectors[j / 2].y : vectors[j / 2].x; }
    // All ten floats equal.
    bool operator==(const CVector2PointWithControls& other) const;
};

struct CVector2PointWithControlsKey : CTimeValue
{
    // An ordered list of points.
    class CVector2PointWithControlsValue : public std::vector<CVector2PointWithControls>
    {
    public:
        using std::vector<CVector2PointWithControls>::vector;
    };

    // The smallest key in scene data: CTimeValue's fields and the point count.
    static constexpr int32_t kStoredSize = 16;

    CVector2PointWithControlsValue points;

    CVector2PointWithControlsKey() = default;
    CVector2PointWithControlsKey(const CVector2PointWithControlsKey&) = default;
    CVector2PointWithControlsKey& operator=(const CVector2PointWithControlsKey&) = default;
    virtual ~CVector2PointWithControlsKey() = default;
    // CTimeValue's fields, the point count, the points. Reading checks the count against
    // the bytes left (CSceneException) and sizes the list before reading the points.
    virtual void Serialize(Engine::CArchive& archive);
};

using CVector2PointWithControlsValue = CVector2PointWithControlsKey::CVector2PointWithControlsValue;

// a + b and a - b, point by point over the points both have; a's further points are kept.
CVector2PointWithControlsValue AddPointLists(const CVector2PointWithControlsValue& a,
                                             const CVector2PointWithControlsValue& b);
CVector2PointWithControlsValue SubtractPointLists(const CVector2PointWithControlsValue& a,
                                                  const CVector2PointWithControlsValue& b);
// a + (b - a) x weight, point by point over the points both have; a's further points are
// kept.
CVector2PointWithControlsValue BlendPointLists(const CVector2PointWithControlsValue& a,
                                               const CVector2PointWithControlsValue& b, float weight);

using CPointListKeyTableCtrl = CStdFloatKeyTableCtrl<CVector2PointWithControlsKey>;

// The key-table operations that differ for keys holding lists.
// Does nothing: a list is no float.
template <>
void CPointListKeyTableCtrl::SetKeyValue(int index, float value);
// The delta, converted to a list, is added to every key's list (or every selected key's).
template <>
void CPointListKeyTableCtrl::OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly);
// The key at t (a new one when there is none) gets a copy of the value converted to a list;
// then kMessageChanged goes up through the dependents.
template <>
void CPointListKeyTableCtrl::SetValueAtTime(double t, const Engine::Reflection::CValue& value, int flag);

class CVector2PointWithControlsListCtrl : public CPointListKeyTableCtrl
{
    ORV_CLASS_DESC_BASE(CVector2PointWithControlsListCtrl, CController)

public:
    static constexpr int32_t kTailChunkId = 0x1112;

    // No keys. pTarget is not kept.
    explicit CVector2PointWithControlsListCtrl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);

    using CStdController::Evaluate;
    // The blended list at t (the empty list without keys).
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    bool Serialize(::CArchive& archive, int version) override;

    // Replaces key index's list by a copy of points.
    void SetKeyPoints(int index, const CVector2PointWithControlsValue& points);
    // The blended list at t.
    CVector2PointWithControlsValue BlendedPoints(double t);
};

} // namespace Engine::Scene
