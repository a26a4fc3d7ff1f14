// The Bezier float controller: its curve, the parameter search, the handles an editor drags,
// and its keys in scene data.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::Reflection::CValue;
using Engine::Scene::CBezierFloatCtrl;
using Engine::Scene::CBezierFloatKey;
using Engine::Scene::CBezierHandles;
using Engine::Scene::CKeySelection;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CTimeValue;
using Engine::Scene::SolveBezierParameter;
using Engine::Scene::TangentFromHandle;

namespace {

// A Bezier controller with keys (time, value), each with the new-key handles.
ref_ptr<CBezierFloatCtrl> Bezier(std::initializer_list<std::pair<double, float>> keys)
{
    ref_ptr<CBezierFloatCtrl> controller(new CBezierFloatCtrl);
    // A new controller already has a key at time 0, which would otherwise stand among the keys the
    // test asks for.
    controller->DeleteKeys(0);
    for (const auto& [time, value] : keys)
    {
        controller->AddKey(time, 0);
        // SetKeyValue wants an index, so the new key is looked up by its time; the times in the
        // list must therefore differ.
        controller->SetKeyValue(controller->FindKeyByTime(time), value);
    }
    return controller;
}

// Calls Evaluate directly, whereas BezierValueAt goes through GetValue, the path on which the
// out-of-range types are checked. Inside the keys, and with the default types, the two agree.
float Plain(CBezierFloatCtrl& controller, double t)
{
    CValue value;
    controller.Evaluate(t, value);
    return value.ToFloat();
}

float BezierValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value.ToFloat();
}

// The x curve of the parameter search.
float XCurve(float x1, float x2, float s)
{
    // A cubic Bezier whose end points are 0 and 1, so the term of the first point drops out and
    // the last is plain s cubed. XCurve(0.5, 0.5, 0.5) is 0.1875 + 0.1875 + 0.125 = 0.5.
    return 3.0f * s * (1.0f - s) * (1.0f - s) * x1 + 3.0f * s * s * (1.0f - s) * x2 + s * s * s;
}

class CShift : public Engine::Scene::CTimeMapper
{
public:
    explicit CShift(double by) : m_by(by) {}
    // Moves every time by the same amount, so the expected key and handle times can be worked out
    // by a single addition.
    void Map(double& out, double t) override { out = t + m_by; }

private:
    double m_by;
};

TEST(BezierFloatCtrlTest, NewControllerHasOneDefaultKeyAndYieldsZero)
{
    ref_ptr<CBezierFloatCtrl> bezier(new CBezierFloatCtrl);
    ASSERT_EQ(bezier->GetKeyCount(), 1);
    const CBezierFloatKey& key = *bezier->GetTypedKey(0);
    EXPECT_EQ(key.time, 0.0);
    // Compared exactly, because 0.3333f marks an untouched handle, while SetHandles stores 1.0f /
    // 3.0f for a side without a neighbour.
    EXPECT_EQ(key.inLength, 0.3333f);
    EXPECT_EQ(key.outLength, 0.3333f);
    EXPECT_EQ(key.inTangent, 0.0f);
    EXPECT_EQ(key.outType, 0);
    for (const double t : {-10.0, 0.0, 0.5, 1e6})
        EXPECT_EQ(BezierValueAt(*bezier, t), 0.0f);
    // Without keys there is nothing to interpolate, and the result must still be 0 rather than a
    // read past the key table.
    bezier->DeleteKeys(0);
    EXPECT_EQ(Plain(*bezier, 3.0), 0.0f);
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, SegmentsFollowTheSideTypesOfTheirKeys)
{
    struct Case
    {
        const char* what;
        int32_t outType0;
        int32_t inType1;
        double t;
        float expected;
    };
    // The out side of key 0 and the in side of key 1 shape the segment between them; a step on the
    // out side alone is enough to hold the first value until the next key's time. The last row is
    // 3 * 0.25 * 0.25 * 0.75 + 0.25 * 0.25 * 0.25 = 0.15625.
    const Case cases[] = {
        {"straight thirds", CBezierFloatKey::kStraight, CBezierFloatKey::kStraight, 0.5, 0.5f},
        {"straight thirds, before the first key", 1, 1, -2.0, 0.0f},
        {"step", CBezierFloatKey::kStep, 0, 0.0, 0.0f},
        {"step", CBezierFloatKey::kStep, 0, 0.99, 0.0f},
        {"step, on the next key", CBezierFloatKey::kStep, 0, 1.0, 1.0f},
        {"step, after the last key", CBezierFloatKey::kStep, 0, 3.0, 1.0f},
        // Flat tangents: P1 = 0, P2 = 1 and the parameter is the time fraction itself.
        {"flat tangents", 0, 0, 0.5, 0.5f},
        {"flat tangents", 0, 0, 0.25, 0.15625f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.t));
        ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {1.0, 1.0f}});
        bezier->GetTypedKey(0)->outType = c.outType0;
        bezier->GetTypedKey(1)->inType = c.inType1;
        EXPECT_FLOAT_EQ(Plain(*bezier, c.t), c.expected);
        EXPECT_FLOAT_EQ(BezierValueAt(*bezier, c.t), c.expected);
        TakeApart(bezier);
    }
}

TEST(BezierFloatCtrlTest, HandleLengthsBendTheTimeAxisThroughTheParameterSearch)
{
    // Lengths of one half on both sides: x(0.5) = 0.5, so the middle of the segment is still
    // the middle of the curve, but a quarter of the time is not a quarter of the curve.
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {2.0, 4.0f}});
    // Both x control points now lie at 0.5, the second one as 1 - inLength.
    bezier->GetTypedKey(0)->outLength = 0.5f;
    bezier->GetTypedKey(1)->inLength = 0.5f;
    EXPECT_NEAR(Plain(*bezier, 1.0), 2.0f, 1e-4f);
    // Time 0.5 in a span of 2 is the fraction 0.25. The search finds s near 0.202, so the expected
    // value is about 0.42; using the fraction itself as the parameter would give 0.625.
    const float s = SolveBezierParameter(0.5f, 0.5f, 0.25f);
    EXPECT_NEAR(XCurve(0.5f, 0.5f, s), 0.25f, 1e-4f);
    const float expected = 4.0f * (3.0f * s * s * (1.0f - s) + s * s * s);
    EXPECT_NEAR(Plain(*bezier, 0.5), expected, 1e-4f);
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, OutOfRangeTypesApplyToTheCurveAndToTheGeneratedCodeEntryPoint)
{
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {1.0, 1.0f}});
    bezier->GetTypedKey(0)->outType = CBezierFloatKey::kStraight;
    bezier->GetTypedKey(1)->inType = CBezierFloatKey::kStraight;
    bezier->SetOutOfRangeType(CController::kCycle, CController::kAfter);
    bezier->SetOutOfRangeType(CController::kOffset, CController::kBefore);
    // The straight segment makes value equal time over 0 .. 1. Cycling wraps 1.5 to 0.5. On the
    // other side -2.0 lies two spans before the first key, and each span lowers the value by the
    // curve's rise of 1, which gives -2.
    EXPECT_FLOAT_EQ(BezierValueAt(*bezier, 1.5), 0.5f);
    EXPECT_FLOAT_EQ(BezierValueAt(*bezier, -2.0), -2.0f);
    // The static entry point must apply the cycle type as well: 2.25 wraps to 0.25.
    EXPECT_FLOAT_EQ(CBezierFloatCtrl::ValueAt(*bezier, 2.25), Plain(*bezier, 0.25));
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, ParameterSearchStaysInsideTheCurveAndEnds)
{
    // The default lengths are the identity.
    EXPECT_EQ(SolveBezierParameter(0.3333f, 0.6667f, 0.3f), 0.3f);
    EXPECT_EQ(SolveBezierParameter(0.2f, 0.9f, 0.0f), 0.0f);
    EXPECT_EQ(SolveBezierParameter(0.2f, 0.9f, 1.0f), 1.0f);
    for (const float u : {0.1f, 0.37f, 0.8f, 0.999f})
    {
        const float s = SolveBezierParameter(0.2f, 0.9f, u);
        // The result is checked by putting it back into the x curve, so the test does not depend
        // on how the search steps.
        EXPECT_NEAR(XCurve(0.2f, 0.9f, s), u, 1e-4f) << u;
    }
    // The curve never reaches u inside [0, 1]: the nearer end. With these lengths the x
    // curve turns back down after 1, so a search that stepped on would never end.
    EXPECT_EQ(SolveBezierParameter(0.5f, 1.5f, 2.0f), 1.0f);
    EXPECT_EQ(SolveBezierParameter(0.2f, 0.9f, -1.0f), 0.0f);
    // Even with the default lengths, where the parameter equals the fraction, a fraction above 1
    // ends at 1.
    EXPECT_EQ(SolveBezierParameter(0.3333f, 0.6667f, 1.5f), 1.0f);
    // Lengths that fold the curve back still give a parameter of the segment.
    for (const float u : {0.2f, 0.5f, 0.9f})
    {
        // With these lengths x is about -0.47 at s = 0.2 and about 1.47 at s = 0.8, so it leaves 0
        // .. 1 and turns back. Only the range of the result is asked for, not a match with u.
        const float s = SolveBezierParameter(-2.0f, 3.0f, u);
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 1.0f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float s = SolveBezierParameter(nan, 0.5f, 0.5f);
    // Comparisons with NaN are false, so these two checks also demand that the result is a real
    // number.
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 1.0f);
}

TEST(BezierFloatCtrlTest, HandlesRoundTripThroughLengthsAndTangents)
{
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {2.0, 3.0f}, {5.0, -1.0f}});
    CBezierFloatKey& middle = *bezier->GetTypedKey(1);
    middle.inTangent = 0.02f;
    middle.inLength = 0.25f;
    middle.outTangent = -0.015f;
    middle.outLength = 0.5f;
    const CBezierHandles handles = bezier->GetHandles(1);
    // A handle's distance in time is its length times the span on its side: 2 - 0.25 * 2 = 1.5
    // before the key, and 2 + 0.5 * 3 = 3.5 after it.
    EXPECT_DOUBLE_EQ(handles.inTime, 1.5);
    EXPECT_DOUBLE_EQ(handles.outTime, 3.5);
    // The handle's rise grows with tangent, length and span and with the root of 1 + tangent
    // squared. Here it is about 1.6003, which puts the in-handle near 4.6003.
    const double rise = 160.0 * 0.02 * 0.25 * 2.0 * std::sqrt(1.0 + 0.02 * 0.02);
    EXPECT_NEAR(handles.inValue, 3.0 + rise, 1e-4);

    // Both values come first, then both times. Handing back what GetHandles returned must restore
    // the lengths and tangents, up to float rounding.
    bezier->SetHandles(1, handles.inValue, handles.outValue, handles.inTime, handles.outTime);
    EXPECT_NEAR(middle.inTangent, 0.02f, 1e-5f);
    EXPECT_NEAR(middle.inLength, 0.25f, 1e-6f);
    EXPECT_NEAR(middle.outTangent, -0.015f, 1e-5f);
    EXPECT_NEAR(middle.outLength, 0.5f, 1e-6f);

    // The first key has no side before it, the last none after it.
    bezier->SetHandles(0, 7.0f, 0.0f, -3.0, 0.5);
    // The handle passed for the missing side, 7.0 at time -3.0, is ignored, and that side gets a
    // third and a flat tangent. The other side is set as usual: 0.5 of a span of 2 is 0.25.
    EXPECT_EQ(bezier->GetTypedKey(0)->inLength, 1.0f / 3.0f);
    EXPECT_EQ(bezier->GetTypedKey(0)->inTangent, 0.0f);
    EXPECT_NEAR(bezier->GetTypedKey(0)->outLength, 0.25f, 1e-6f);
    bezier->SetHandles(2, -1.0f, 9.0f, 4.0, 8.0);
    EXPECT_EQ(bezier->GetTypedKey(2)->outLength, 1.0f / 3.0f);
    EXPECT_EQ(bezier->GetTypedKey(2)->outTangent, 0.0f);

    // A single key keeps its handles.
    ref_ptr<CBezierFloatCtrl> single(new CBezierFloatCtrl);
    single->SetHandles(0, 5.0f, 5.0f, -1.0, 1.0);
    EXPECT_EQ(single->GetTypedKey(0)->inLength, 0.3333f);
    TakeApart(single);
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, HandleOfNoLengthGivesAFlatTangentAndTheCurveStaysFinite)
{
    // With a length or a span of zero there is nothing to divide the rise by, so the tangent is 0
    // instead of infinite.
    EXPECT_EQ(TangentFromHandle(1.0f, 0.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(TangentFromHandle(1.0f, 0.5f, 0.0f, 5.0f), 0.0f);
    // The inverse of the rise used for handles: for a tangent of 0.75 the root of 1 + 0.5625 is
    // 1.25, so a rise of 160 * 0.5 * 2 * 0.75 * 1.25 = 150 must give back 0.75.
    EXPECT_NEAR(TangentFromHandle(0.0f, 0.5f, 2.0f, 160.0f * 0.5f * 2.0f * 0.75f * 1.25f), 0.75f, 1e-5f);

    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {1.0, 2.0f}, {2.0, 0.0f}});
    // The middle key's handles dragged onto its own time.
    bezier->SetHandles(1, 6.0f, -4.0f, 1.0, 1.0);
    const CBezierFloatKey& key = *bezier->GetTypedKey(1);
    EXPECT_EQ(key.inLength, 0.0f);
    EXPECT_EQ(key.inTangent, 0.0f);
    EXPECT_EQ(key.outTangent, 0.0f);
    // Steps of 0.125 are exact in binary, so the loop lands precisely on the keys at 0, 1 and 2,
    // where a zero-length handle matters, and it also covers times outside the keys.
    for (double t = -0.5; t <= 2.5; t += 0.125)
        EXPECT_TRUE(std::isfinite(BezierValueAt(*bezier, t))) << t;
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, HandlesAreSelectedHitAndMoved)
{
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {10.0, 10.0f}});
    const std::vector<CKeySelection> handles = {{0, CKeySelection::kOutHandle}, {1, CKeySelection::kInHandle}};
    bezier->SelectKeys(0, &handles);
    EXPECT_EQ(bezier->GetKey(0)->flags, CTimeValue::kOutHandleSelected);
    EXPECT_EQ(bezier->GetKey(1)->flags, CTimeValue::kInHandleSelected);
    // A selected handle does not make its key count as selected.
    EXPECT_EQ(bezier->GetSelectedKeyCount(), 0);
    const std::vector<CKeySelection> outOnly = {{0, CKeySelection::kOutHandle}};
    // With 1 as the first argument the listed parts are deselected and the rest stays. The
    // in-handle of key 1 is still selected, and the offset further down relies on that.
    bezier->SelectKeys(1, &outOnly);
    EXPECT_EQ(bezier->GetKey(0)->flags, 0);

    // Handles at (0, 0) and (3.333, 0) for key 0, (6.667, 10) and (10, 10) for key 1.
    std::vector<CKeySelection> hits;
    auto hitList = [&] {
        std::vector<std::pair<int, int>> found;
        for (const CKeySelection& hit : hits)
            found.emplace_back(hit.index, hit.part);
        return found;
    };
    EXPECT_EQ(bezier->HitTestKeys(hits, 3.0, 7.0, -1.0f, 11.0f, 0x20), 1);
    using Hits = std::vector<std::pair<int, int>>;
    EXPECT_EQ(hitList(), (Hits{{0, CKeySelection::kOutHandle}, {1, CKeySelection::kInHandle}}));
    // The value bounds come in falling order and still mean 5 .. 11, which takes in the handle at
    // (6.667, 10) and leaves out the one at (3.333, 0).
    EXPECT_EQ(bezier->HitTestKeys(hits, 3.0, 7.0, 11.0f, 5.0f, 0x21), 1);
    EXPECT_EQ(hitList(), (Hits{{1, CKeySelection::kInHandle}}));
    EXPECT_EQ(bezier->HitTestKeys(hits, -1.0, 11.0, -1.0f, 11.0f, 0x60), 1);
    // Hits are listed by key index, and within key 0 the key comes before its in-handle and
    // out-handle. The outer handles count too, although no segment lies on their side.
    EXPECT_EQ(hitList(), (Hits{{0, CKeySelection::kKey}, {0, CKeySelection::kInHandle},
                                   {0, CKeySelection::kOutHandle}, {1, CKeySelection::kInHandle},
                                   {1, CKeySelection::kOutHandle}}));
    EXPECT_EQ(bezier->HitTestKeys(hits, -1.0, 11.0, -1.0f, 11.0f, 0), 2);
    // The list held five hits from the call before, so a call that reports none must empty it.
    EXPECT_TRUE(hits.empty());

    // Offsetting the selection moves the selected in-handle of the unselected key 1 alone.
    ref_ptr<CRecorder> owner(new CRecorder("owner"));
    ASSERT_TRUE(owner->AddReference(bezier, 0));
    const CBezierHandles before = bezier->GetHandles(1);
    // The in-handle goes from 10 to 12 in value and keeps its time; only its tangent and length
    // are recomputed, while the key and its out-handle stay.
    bezier->OffsetKeyValues(CValue(2.0f), 1);
    const CBezierHandles after = bezier->GetHandles(1);
    EXPECT_NEAR(after.inValue, before.inValue + 2.0f, 1e-4f);
    EXPECT_NEAR(after.outValue, before.outValue, 1e-4f);
    EXPECT_NEAR(after.inTime, before.inTime, 1e-6);
    EXPECT_EQ(bezier->GetTypedKey(1)->value, 10.0f);
    // The recorder became a dependent through AddReference, and it is told once for the whole
    // call.
    EXPECT_EQ(owner->messages, std::vector<int>{Engine::Scene::kMessageChanged});
    // The value holds an int, which is not converted to float. The refused call must leave the
    // keys alone: the next offset still starts from 0 and ends at -1.
    EXPECT_EQ(MessageOf([&] { bezier->OffsetKeyValues(CValue(1), 0); }), "Unable to convert");

    // Every key moves with selectedOnly 0.
    bezier->OffsetKeyValues(CValue(-1.0f), 0);
    EXPECT_EQ(bezier->GetTypedKey(0)->value, -1.0f);
    TakeApart(owner);
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, MovingKeyTimesMovesSelectedHandlesOfUnselectedKeys)
{
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 0.0f}, {10.0, 10.0f}});
    bezier->GetKey(0)->flags = CTimeValue::kOutHandleSelected;
    CShift shift(1.0);
    bezier->TransformKeyTimes(shift, 1);
    EXPECT_EQ(bezier->GetTypedKey(0)->time, 0.0);
    // The out-handle stood at 0.3333 * 10 = 3.333; shifted by 1 it stands at 4.333, which is
    // 0.4333 of the span. Key 0 itself is not selected and stays at 0.
    EXPECT_NEAR(bezier->GetTypedKey(0)->outLength, 0.4333f, 1e-5f);
    EXPECT_EQ(bezier->GetTypedKey(1)->inLength, 0.3333f);

    // A selected key moves, and its own selected handle goes with it unmapped.
    bezier->GetKey(1)->flags = CTimeValue::kSelected | CTimeValue::kInHandleSelected;
    bezier->TransformKeyTimes(shift, 1);
    EXPECT_EQ(bezier->GetTypedKey(1)->time, 11.0);
    // The length is a fraction of the span, now 11 instead of 10, so the unchanged 0.3333 puts the
    // handle near 7.33. Mapping the handle on its own as well would have changed this fraction.
    EXPECT_EQ(bezier->GetTypedKey(1)->inLength, 0.3333f);
    TakeApart(bezier);
}

TEST(BezierFloatCtrlTest, EmptyBezierEaseCurveBecomesTheIdentity)
{
    ref_ptr<CBezierFloatCtrl> ease(new CBezierFloatCtrl);
    ease->DeleteKeys(0);
    ref_ptr<Engine::Scene::CLinearFloatCtrl> controller(new Engine::Scene::CLinearFloatCtrl);
    // An empty curve yields 0 at any time, which would pin the controller to time 0. Adding it
    // therefore fills in keys at (0, 0) and (100, 100).
    controller->AddEaseCurve(ease);
    ASSERT_EQ(ease->GetKeyCount(), 2);
    EXPECT_EQ(ease->GetTypedKey(1)->time, 100.0);
    EXPECT_EQ(ease->GetTypedKey(1)->value, 100.0f);
    EXPECT_EQ(Plain(*ease, 0.0), 0.0f);
    EXPECT_FLOAT_EQ(Plain(*ease, 50.0), 50.0f);
    EXPECT_EQ(Plain(*ease, 100.0), 100.0f);
    TakeApart(controller);
    TakeApart(ease);
}

TEST(BezierFloatCtrlTest, KeysAreFortyBytesInSceneDataAndReadBack)
{
    ref_ptr<CBezierFloatCtrl> bezier = Bezier({{0.0, 1.0f}, {4.0, 2.0f}});
    CBezierFloatKey& key = *bezier->GetTypedKey(1);
    // The handle fields and side types get values that differ from one another, so two fields
    // swapped in writing or reading would change the bytes compared below.
    key.flags = CTimeValue::kSelected | CTimeValue::kInHandleSelected;
    key.inTangent = 0.5f;
    key.inLength = 0.25f;
    key.outTangent = -1.0f;
    key.outLength = 0.75f;
    key.inType = 1;
    key.outType = 2;
    const std::vector<uint8_t> bytes = WriteObjects({bezier.Get()});
    // Spells out one key in the order in which it is stored: 4 bytes of flags, 8 of time, five
    // floats and two side types, 4 + 8 + 20 + 8 = 40.
    const auto keyBytes = [](const CBezierFloatKey& k) {
        return CBytes()
            .Int(k.flags)
            .Double(k.time)
            .Float(k.value)
            .Float(k.inTangent)
            .Float(k.inLength)
            .Float(k.outTangent)
            .Float(k.outLength)
            .Int(k.inType)
            .Int(k.outType);
    };
    ASSERT_EQ(keyBytes(key).Data().size(), 40u);
    // The key chunk ends the object's data: a 12-byte header, the count and two keys, 96 bytes in
    // all. Comparing from the end leaves the test independent of what the base classes write
    // before it.
    const std::vector<uint8_t> tail =
        CBytes().Chunk(0x1020, 1, CBytes().Int(2).Append(keyBytes(*bezier->GetTypedKey(0))).Append(keyBytes(key))).Data();
    // Must hold before the next line, which steps back from the end by the size of the tail.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1, &left);
    EXPECT_EQ(left, 0);
    auto* copy = Engine::DynamicCast<CBezierFloatCtrl>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetKeyCount(), 2);
    // Comparing the rebuilt bytes checks every field at once, including the selection flags.
    EXPECT_EQ(keyBytes(*copy->GetTypedKey(1)).Data(), keyBytes(key).Data());
    // The object table still holds the object read, so it is taken apart here; copy must not be
    // used after this.
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    read.clear();

    // A key count that the bytes left cannot hold is refused before any key is made.
    std::vector<uint8_t> bad = bytes;
    const std::vector<uint8_t> countTwo = CBytes().Int(2).Data();
    // The search starts at the key chunk, so an earlier 2 in the object's data cannot match.
    // Inside the chunk the id 0x1020, the version 1 and the size 84 come first and do not match
    // either, so the first hit is the count.
    const auto at = std::search(bad.end() - static_cast<long>(tail.size()), bad.end(), countTwo.begin(), countTwo.end());
    ASSERT_NE(at, bad.end());
    // Changing the low byte makes the count 3. Three keys need 120 bytes and only 80 follow, which
    // is the number the message reports.
    bad[static_cast<size_t>(at - bad.begin())] = 3;
    EXPECT_EQ(ReadError(bad), "CStdFloatKeyTableCtrl::Serialize(...) : FAILED : Count of keys '3' is out of range (80 "
                              "bytes left)");
    TakeApart(bezier);
}

} // namespace
