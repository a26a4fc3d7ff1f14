/*
 * Evaluates and edits a float curve made of cubic Bezier segments, and streams its keys.
 * Evaluation runs from the segment search in BezierValue through SolveBezierParameter, which turns
 * a time fraction into a curve parameter, to the value polynomial; ValueAt puts the key table's
 * out-of-range handling around it. Editing reads absolute handle positions with GetHandles and
 * stores them again with SetHandles, whose TangentFromHandle is the inverse of HandleRise. Handles
 * are stored relative to their key and its neighbours, so it matters whether an edit runs before
 * or after the base class moves the keys.
 */
#include "engine/scene/controllers/BezierFloatCtrl.h"

#include <algorithm>
#include <cmath>

namespace Engine::Scene {

using Reflection::CValue;

namespace {

// The value a handle of this tangent and length (a fraction of dt) rises above its key.
double HandleRise(float tangent, float length, float dt)
{
    // Dividing by cos(atan(t)) multiplies by sqrt(1 + t^2). Tangent 0.75, length 0.5 and dt 1 give
    // 160 * 0.75 * 0.5 * 1.25 = 75. Both sides add the rise to the key's value, so a positive
    // in-tangent lifts its handle too.
    return 160.0 * double(tangent) * double(length) * double(dt) / std::cos(std::atan(double(tangent)));
}

bool WithinValues(float value, float from, float to)
{
    // The bounds may come in either order and both are included: 5 lies within (8, 2).
    return std::min(from, to) <= value && value <= std::max(from, to);
}

} // namespace

void CBezierFloatKey::Serialize(Engine::CArchive& archive)
{
    CTimeValue::Serialize(archive);
    // The same lists drive storing and loading, so their order is the stored order. The 12 bytes
    // of CTimeValue, five floats and two ints make up kStoredSize.
    float* const floats[] = {&value, &inTangent, &inLength, &outTangent, &outLength};
    int32_t* const types[] = {&inType, &outType};
    if (archive.IsStoring())
    {
        for (const float* field : floats)
            archive.WriteFloat(*field);
        for (const int32_t* field : types)
            archive.WriteInt(*field);
    }
    else
    {
        for (float* field : floats)
            archive.ReadFloat(*field);
        for (int32_t* field : types)
            archive.ReadInt(*field);
    }
}

// --- Curve parameter and tangents ----------------------------------------------------------

float SolveBezierParameter(float x1, float x2, float u)
{
    // Lengths of a third on both sides make the x curve the identity.
    if (std::fabs(x1 - 0.3333f) < 0.00011f && std::fabs(x2 - 0.6666f) < 0.00011f)
        return std::clamp(u, 0.0f, 1.0f);
    // At (or beyond) an end of the segment the parameter is that end.
    if (u < 1e-6f)
        return 0.0f;
    if (u > 1.0f - 1e-6f)
        return 1.0f;
    const auto x = [x1, x2](float s) {
        const float r = 1.0f - s;
        return 3.0f * s * r * r * x1 + 3.0f * s * s * r * x2 + s * s * s;
    };
    // x(0) is 0, so the search starts below its target with rest = -u.
    float rest = x(0.0f) - u;
    float s = 0.0f;
    float step = 0.25f;
    for (int i = 0; i < CBezierFloatCtrl::kMaxParameterSteps; ++i)
    {
        s += step;
        // The curve does not reach u inside [0, 1]: the nearer end is the answer.
        if (s > 1.0f || s < 0.0f)
            return std::clamp(s, 0.0f, 1.0f);
        const float g = x(s) - u;
        // The negated test also counts a product of zero or NaN as a crossing, so the step shrinks
        // then too. Eight crossings bring 0.25 down to 0.25 * 0.2^8 = 6.4e-7, which ends the
        // search.
        if (!(rest * g > 0.0f))
        {
            step *= -0.2f;
            if (std::fabs(step) <= 1e-6f)
                return s;
        }
        rest = g;
    }
    return s;
}

float TangentFromHandle(float v, float len, float dt, float h)
{
    const float f = (dt * len) * (dt * len);
    // A handle dragged onto its key's time has no direction.
    if (f == 0.0f)
        return 0.0f;
    const float d = h - v;
    // Solves the quadratic in s^2 that HandleRise implies, in a form that adds where the usual one
    // subtracts nearly equal numbers for a small d; the factor d gives the result its sign. For d
    // = 75, len 0.5 and dt 1, f is 0.25, the inner root 42.5, the sum 62.5 and the result 0.75.
    return d * std::sqrt(10.0f) / (40.0f * std::sqrt(std::sqrt(f * (d * d + 6400.0f * f)) + 80.0f * f));
}

// --- Evaluation --------------------------------------------------------------------------

CBezierFloatCtrl::CBezierFloatCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    CBezierKeyTableCtrl::AddKey(0.0, 0);
}

float CBezierFloatCtrl::BezierValue(double t)
{
    const int count = GetKeyCount();
    if (count == 0)
        return 0.0f;
    const CBezierFloatKey& first = *GetTypedKey(0);
    const CBezierFloatKey& last = *GetTypedKey(count - 1);
    if (count == 1 || t <= first.time)
        return first.value;
    if (t >= last.time)
        return last.value;
    int next = 1;
    // The walk relies on ascending key times. The strict comparison makes the last of several keys
    // at one time k0, so k0.time <= t < k1.time and the segment has a positive duration.
    while (next < count && !(GetTypedKey(next)->time > t))
        ++next;
    // Only times that are not numbers (sorted last) leave no key after t.
    if (next == count)
        return last.value;
    const CBezierFloatKey& k0 = *GetTypedKey(next - 1);
    const CBezierFloatKey& k1 = *GetTypedKey(next);
    // Only the out side can hold a value; an inType of 2 on k1 is handled like an ordinary handle.
    if (k0.outType == CBezierFloatKey::kStep)
        return k0.value;
    const float dt = static_cast<float>(k1.time - k0.time);
    const float u = static_cast<float>(t - k0.time) / dt;
    // inLength runs back from k1, so 0.25 becomes the x position 0.75. The lengths shape the
    // timing even on straight sides. Two default lengths give 0.3333 and 0.6667, which the
    // solver's tolerance still accepts as the identity.
    const double s = SolveBezierParameter(k0.outLength, 1.0f - k1.inLength, u);
    const double p0 = k0.value;
    const double p3 = k1.value;
    // Between values 10 and 40, straight sides put p1 at 20 and p2 at 30.
    const double p1 = k0.outType == CBezierFloatKey::kStraight ? p0 + (p3 - p0) * 0.3333333333333333
                                                              : p0 + HandleRise(k0.outTangent, k0.outLength, dt);
    const double p2 = k1.inType == CBezierFloatKey::kStraight ? p0 + (p3 - p0) * 0.6666666666666666
                                                             : p3 + HandleRise(k1.inTangent, k1.inLength, dt);
    const double r = 1.0 - s;
    return static_cast<float>(r * r * r * p0 + 3.0 * s * r * r * p1 + 3.0 * s * s * r * p2 + s * s * s * p3);
}

void CBezierFloatCtrl::Evaluate(double t, CValue& out)
{
    out = CValue(BezierValue(t));
}

float CBezierFloatCtrl::ValueAt(CBezierFloatCtrl& controller, double t)
{
    // BezierValue alone holds the end values outside the keys; passing it as a callback lets the
    // key table apply the out-of-range types on top.
    return controller.KeyTableValue(t, [&controller](double time) { return controller.BezierValue(time); });
}

void CBezierFloatCtrl::GetORTValue(double t, CValue& out)
{
    out = CValue(ValueAt(*this, t));
}

// --- Handles -------------------------------------------------------------------------------

CBezierHandles CBezierFloatCtrl::GetHandles(int index)
{
    const int count = GetKeyCount();
    const CBezierFloatKey& key = *GetTypedKey(index);
    // An end key stands in for its missing neighbour, which makes that dt 0 and puts the handle on
    // the key itself. The index is not checked here.
    const CBezierFloatKey& prev = *GetTypedKey(index > 0 ? index - 1 : index);
    const CBezierFloatKey& next = *GetTypedKey(index + 1 < count ? index + 1 : index);
    const float dtIn = static_cast<float>(key.time - prev.time);
    const float dtOut = static_cast<float>(next.time - key.time);
    CBezierHandles handles;
    // With the previous key at 4, this key at 10 and length 0.5, the in-handle lies at 10 - 6 *
    // 0.5 = 7; SetHandles turns 7 back into (10 - 7) / 6 = 0.5.
    handles.inTime = key.time - double(dtIn) * double(key.inLength);
    handles.inValue = static_cast<float>(key.value + HandleRise(key.inTangent, key.inLength, dtIn));
    handles.outTime = key.time + double(dtOut) * double(key.outLength);
    handles.outValue = static_cast<float>(key.value + HandleRise(key.outTangent, key.outLength, dtOut));
    return handles;
}

// Both sides are rewritten on each call, so a caller that moves one handle must pass the other's
// current position. The side types stay as they are, and no change message is sent from here.
void CBezierFloatCtrl::SetHandles(int index, float inValue, float outValue, double inTime, double outTime)
{
    const int count = GetKeyCount();
    if (count < 2)
        return;
    CBezierFloatKey& key = *GetTypedKey(index);
    // A side whose neighbour is missing or lies at the key's own time gets the default.
    const float dtIn = index > 0 ? static_cast<float>(key.time - GetTypedKey(index - 1)->time) : 0.0f;
    if (dtIn == 0.0f)
    {
        key.inLength = 1.0f / 3.0f;
        key.inTangent = 0.0f;
    }
    else
    {
        // The length must be stored first, because the tangent that reaches inValue depends on it.
        key.inLength = static_cast<float>((key.time - inTime) / dtIn);
        key.inTangent = TangentFromHandle(key.value, key.inLength, dtIn, inValue);
    }
    const float dtOut = index + 1 < count ? static_cast<float>(GetTypedKey(index + 1)->time - key.time) : 0.0f;
    if (dtOut == 0.0f)
    {
        key.outLength = 1.0f / 3.0f;
        key.outTangent = 0.0f;
    }
    else
    {
        key.outLength = static_cast<float>((outTime - key.time) / dtOut);
        key.outTangent = TangentFromHandle(key.value, key.outLength, dtOut, outValue);
    }
}

// --- Key editing with handles ----------------------------------------------------------------

void CBezierFloatCtrl::SelectKeys(int mode, const std::vector<CKeySelection>* selection)
{
    CBezierKeyTableCtrl::SelectKeys(mode, selection);
    if ((mode & 2) || !selection)
        return;
    for (const CKeySelection& entry : *selection)
    {
        if (entry.index < 0 || entry.index >= GetKeyCount())
            continue;
        // part is a bit mask: 1 gives 0x20, 2 gives 0x40, and 3 gives both. An entry with neither
        // bit leaves the flags unchanged.
        int32_t bits = 0;
        if (entry.part & 1)
            bits |= CTimeValue::kInHandleSelected;
        if (entry.part & 2)
            bits |= CTimeValue::kOutHandleSelected;
        int32_t& flags = GetTypedKey(entry.index)->flags;
        flags = mode == 1 ? (flags & ~bits) : (flags | bits);
    }
}

int CBezierFloatCtrl::HitTestKeys(std::vector<CKeySelection>& hits, double timeFrom, double timeTo, float valueFrom,
                                  float valueTo, int flags)
{
    const int result = CBezierKeyTableCtrl::HitTestKeys(hits, timeFrom, timeTo, valueFrom, valueTo, flags);
    if (!(flags & 0x20))
        return result;
    // A handle is a candidate unless flag bit 0 asks for selected ones and it is not, or flag
    // bit 1 asks for unselected ones and it is.
    const auto candidate = [flags](bool selected) { return !((flags & 1) && !selected) && !((flags & 2) && selected); };
    // Unlike the values, the times must come in ascending order, or no handle matches.
    const auto within = [&](double time, float value) {
        return timeFrom <= time && time <= timeTo && WithinValues(value, valueFrom, valueTo);
    };
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        const int32_t keyFlags = GetTypedKey(i)->flags;
        const CBezierHandles handles = GetHandles(i);
        if (candidate(keyFlags & CTimeValue::kInHandleSelected) && within(handles.inTime, handles.inValue))
            hits.push_back({i, CKeySelection::kInHandle});
        if (candidate(keyFlags & CTimeValue::kOutHandleSelected) && within(handles.outTime, handles.outValue))
            hits.push_back({i, CKeySelection::kOutHandle});
    }
    // With flag 0x20 the result is 1 whether or not a handle was hit, so callers have to look at
    // hits.
    return 1;
}

void CBezierFloatCtrl::OffsetKeyValues(const CValue& delta, int selectedOnly)
{
    const float offset = delta.ToFloat();
    // A handle selected without its key moves alone (both handles do when every key moves),
    // measured against the key's value before the offset.
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        const int32_t flags = GetTypedKey(i)->flags;
        const bool inSelected = flags & CTimeValue::kInHandleSelected;
        const bool outSelected = flags & CTimeValue::kOutHandleSelected;
        // A selected key carries its handles along when its value changes, because they are stored
        // as rises above it. Moving them here as well would change their shape.
        if ((flags & CTimeValue::kSelected) || !(inSelected || outSelected))
            continue;
        CBezierHandles handles = GetHandles(i);
        if (selectedOnly == 0 || inSelected)
            handles.inValue += offset;
        if (selectedOnly == 0 || outSelected)
            handles.outValue += offset;
        SetHandles(i, handles.inValue, handles.outValue, handles.inTime, handles.outTime);
    }
    // Must follow the loop: once the key values have changed, GetHandles would report shifted
    // handle positions.
    CBezierKeyTableCtrl::OffsetKeyValues(delta, selectedOnly);
    NotifyDependents(kMessageChanged, true);
}

void CBezierFloatCtrl::TransformKeyTimes(CTimeMapper& mapper, int flags)
{
    CBezierKeyTableCtrl::TransformKeyTimes(mapper, flags);
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        const int32_t keyFlags = GetTypedKey(i)->flags;
        const bool keySelected = keyFlags & CTimeValue::kSelected;
        // Read after the base class has mapped the key times, so the handle times start from the
        // new key positions and keep their stored fractions of the new distances.
        CBezierHandles handles = GetHandles(i);
        bool mapped = false;
        if ((flags & 2) || ((keyFlags & CTimeValue::kInHandleSelected) && !keySelected))
        {
            mapper.Map(handles.inTime, handles.inTime);
            mapped = true;
        }
        if ((flags & 2) || ((keyFlags & CTimeValue::kOutHandleSelected) && !keySelected))
        {
            mapper.Map(handles.outTime, handles.outTime);
            mapped = true;
        }
        // The handle values are passed back unchanged, so a mapped handle keeps its height while
        // its length and tangent are recomputed to fit the new time.
        if (mapped)
            SetHandles(i, handles.inValue, handles.outValue, handles.inTime, handles.outTime);
    }
}

} // namespace Engine::Scene
