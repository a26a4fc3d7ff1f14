#pragma once
// CBezierFloatCtrl: the float key table whose segments are cubic Bezier curves. Every key
// carries a tangent and a handle length on each side; the segment between two keys is
// shaped by the out side of the first and the in side of the second.
//
// A side's handle: its time lies the length (a fraction of the time to the neighbouring
// key) away from the key, its value is the key's value plus
// 160 x length x dt x tangent x sqrt(1 + tangent^2). A side of type 1 is a straight third
// of the segment's value difference instead; an out side of type 2 holds the key's value
// until the next key.
//
// B(t): without keys 0, with one key its value, before the first key and after the last
// the nearer key's value; between keys k0 and k1 the Bezier over (k0.value, P1, P2,
// k1.value) at the curve parameter s whose x curve (through the handle lengths) reaches
// u = (t - k0.time) / (k1.time - k0.time). Out-of-range handling is the key-table
// algorithm over B (CStdController).
//
// Key (after the float key's fields): float inTangent, inLength, outTangent, outLength,
// int32 inType, outType: 40 bytes in all. New keys have lengths 0.3333 (not 1/3), tangents
// and types 0. Flags 0x20 and 0x40 mark the selected in- and out-handle.
//
// The class descriptor names the key table as the base, so an empty Bezier controller used
// as an ease curve gets the identity keys (CStdController::AddEaseCurve).
#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/FloatKeyTableCtrl.h"

namespace Engine::Scene {

struct CBezierFloatKey : CTimeValue
{
    static constexpr int32_t kStoredSize = 40;
    // Side types.
    static constexpr int32_t kStraight = 1;
    static constexpr int32_t kStep = 2;
    // The length of a new key's handles.
    static constexpr float kDefaultLength = 0.3333f;

    float value = 0.0f;
    float inTangent = 0.0f;
    float inLength = kDefaultLength;
    float outTangent = 0.0f;
    float outLength = kDefaultLength;
    int32_t inType = 0;
    int32_t outType = 0;

    CBezierFloatKey() = default;
    CBezierFloatKey(const CBezierFloatKey&) = default;
    CBezierFloatKey& operator=(const CBezierFloatKey&) = default;
    virtual ~CBezierFloatKey() = default;
    // CTimeValue's fields, the value, then the handle fields in declaration order.
    virtual void Serialize(Engine::CArchive& archive);
};

// Where the two handles of a key lie.
struct CBezierHandles
{
    double inTime = 0.0;
    float inValue = 0.0f;
    double outTime = 0.0;
    float outValue = 0.0f;
};

using CBezierKeyTableCtrl = CStdFloatKeyTableCtrl<CBezierFloatKey>;

class CBezierFloatCtrl : public CBezierKeyTableCtrl
{
    ORV_CLASS_DESC_BASE(CBezierFloatCtrl, CBezierKeyTableCtrl)

public:
    // The most steps SolveBezierParameter takes; the search needs a few dozen.
    static constexpr int kMaxParameterSteps = 100;

    // One key at time 0 with the new-key contents. pTarget is not kept.
    explicit CBezierFloatCtrl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);

    using CStdController::Evaluate;
    // B(t) as a float.
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    // The key-table algorithm over B, as a float.
    void GetORTValue(double t, Engine::Reflection::CValue& out) override;

    // --- Key editing with handles ---
    // The key selection, then (unless mode has bit 1) the handle entries: part 1 sets
    // (mode other than 1) or clears (mode 1) flag 0x20, part 2 flag 0x40.
    void SelectKeys(int mode, const std::vector<CKeySelection>* selection) override;
    // The keys as for every float key table; then, with flag 0x20, the handles whose time
    // and value lie in the ranges, as {i, 1} and {i, 2} (flag bits 0 and 1 filter by the
    // handle's selection; 0x40 stops the key scan only).
    int HitTestKeys(std::vector<CKeySelection>& hits, double timeFrom, double timeTo, float valueFrom, float valueTo,
                    int flags) override;
    // First the handles of unselected keys with a selected handle move by the delta (both
    // when selectedOnly is 0, else the selected ones); then every key (or every selected
    // one) gets value + delta; then kMessageChanged goes up through the dependents.
    void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly) override;
    // The key times as in every key table; then the time of a selected handle of an
    // unselected key (with flag 2: of every handle) is mapped too.
    void TransformKeyTimes(CTimeMapper& mapper, int flags) override;

    // The handles of key index (a first or last key measures against itself).
    CBezierHandles GetHandles(int index);
    // Stores handles as lengths and tangents of key index; nothing with fewer than two
    // keys. A side without a neighbour at another time gets length 1/3 and tangent 0.
    void SetHandles(int index, float inValue, float outValue, double inTime, double outTime);

    // B(t), the plain evaluator.
    float BezierValue(double t);

    // The value with out-of-range handling and without ease curves, as classes generated
    // from scene files read it.
    static float ValueAt(CBezierFloatCtrl& controller, double t);
};

// The parameter s in [0, 1] at which 3s(1 - s)^2 x1 + 3s^2(1 - s) x2 + s^3 reaches u, found
// by stepping with a step that reverses and shrinks fivefold at every sign change. The
// default lengths give u itself, u at or beyond an end of [0, 1] that end. A search that
// would leave [0, 1] (lengths that fold the curve back) ends at the end it reached; it takes
// at most CBezierFloatCtrl::kMaxParameterSteps steps.
float SolveBezierParameter(float x1, float x2, float u);

// The tangent s for which a handle of length len (a fraction of dt) ends at value h from a
// key of value v: 160 x len x dt x s x sqrt(1 + s^2) = h - v. A handle of no length
// (len or dt 0) gives 0.
float TangentFromHandle(float v, float len, float dt, float h);

} // namespace Engine::Scene
