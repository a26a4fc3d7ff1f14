// The standard controller: ease curves, multiplier curves, sub-animation layout, and its
// chunk with the two curve lists.
#include <gtest/gtest.h>

#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/scene/controllers/RampController.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CEaseCurveList;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CStepBoolCtrl;
using Engine::Scene::CStepFloatCtrl;

namespace {

// A linear curve through (0, 0) and (100, end).
ref_ptr<CLinearFloatCtrl> Curve(float end)
{
    // A new linear controller already has one key, at (0, 0), so a single added key completes the
    // line.
    ref_ptr<CLinearFloatCtrl> curve(new CLinearFloatCtrl);
    curve->SetValueAtTime(100.0, CValue(end), 1);
    return curve;
}

// Uses GetValue, which maps the time through the ease curves; the ramp's own Evaluate works on the
// time it is given.
float StdValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value.ToFloat();
}

class StdControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the first object because the constructor sets up the
        // sub-animations, which include the registered properties. Later calls return early, so
        // running this for each test does no harm.
        CRampCtrl::Register();
        ramp = new CRampCtrl;
        // Wide enough that the times used here stay in range. With gain 1 and bias 0 the ramp
        // returns the mapped time itself, so the tests can read the effect of the curves directly.
        ramp->range = {0.0, 100.0};
    }
    void TearDown() override { TakeApart(ramp); }

    ref_ptr<CRampCtrl> ramp;
};

TEST_F(StdControllerTest, EaseCurvesRemapTheTimeAndTheLastOneDecides)
{
    EXPECT_EQ(StdValueAt(*ramp, 40.0), 40.0f);
    ref_ptr<CLinearFloatCtrl> half = Curve(50.0f);
    ramp->AddEaseCurve(half);
    // The curve reaches 50 at time 100, so 40 becomes 40 * 50 / 100 = 20.
    EXPECT_EQ(StdValueAt(*ramp, 40.0), 20.0f);
    // Both curves are evaluated at the incoming time; the second one's value counts.
    ref_ptr<CLinearFloatCtrl> tenth = Curve(10.0f);
    ramp->AddEaseCurve(tenth);
    // The second curve alone gives 40 * 10 / 100 = 4. Had the curves been chained, 20 would have
    // become 2.
    EXPECT_EQ(StdValueAt(*ramp, 40.0), 4.0f);
    double eased = 0.0;
    // The eased time comes back both as the result and through the first argument.
    EXPECT_EQ(ramp->ApplyEase(eased, 40.0), 4.0);
    EXPECT_EQ(eased, 4.0);
    TakeApart(half);
    TakeApart(tenth);
}

TEST_F(StdControllerTest, AnEaseCurveThatIsNoFloatFailsWithTheConversionError)
{
    ref_ptr<CStepBoolCtrl> curve(new CStepBoolCtrl);
    ramp->AddEaseCurve(curve);
    // Adding the curve succeeds; the error only comes when its value is needed as a time.
    EXPECT_EQ(MessageOf([&] { StdValueAt(*ramp, 1.0); }), "Unable to convert");
    // Only the last curve is evaluated: an earlier one cannot change the result.
    ref_ptr<CLinearFloatCtrl> half = Curve(50.0f);
    ramp->AddEaseCurve(half);
    EXPECT_EQ(StdValueAt(*ramp, 40.0), 20.0f);
    TakeApart(curve);
    TakeApart(half);
}

TEST_F(StdControllerTest, EmptyFloatKeyTablesBecomeTheIdentityWhenAddedAsEaseCurves)
{
    ref_ptr<CLinearFloatCtrl> oneKey(new CLinearFloatCtrl);
    ref_ptr<CLinearFloatCtrl> emptied(new CLinearFloatCtrl);
    // A new controller has one key, so it takes this deletion to get an empty table.
    emptied->DeleteKeys(0);
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    ramp->AddEaseCurve(oneKey);
    ramp->AddEaseCurve(emptied);
    ramp->AddEaseCurve(step);
    // Null, or a curve that already reaches the controller, is not added.
    ramp->AddEaseCurve(nullptr);
    ramp->AddEaseCurve(ref_ptr<CController>(ramp.Get()));
    // Five calls, but only three curves: the last two calls are ignored without an error.
    ASSERT_EQ(ramp->GetEaseCurves()->GetCurves().size(), 3u);

    // One key is not an empty table, so this curve is left as it was.
    EXPECT_EQ(oneKey->GetKeyCount(), 1);
    // The two keys (0, 0) and (100, 100) make a line that gives each time back unchanged. The
    // count is asserted first because the keys are dereferenced below.
    ASSERT_EQ(emptied->GetKeyCount(), 2);
    EXPECT_EQ(emptied->GetTypedKey(0)->time, 0.0);
    EXPECT_EQ(emptied->GetTypedKey(0)->value, 0.0f);
    EXPECT_EQ(emptied->GetTypedKey(1)->time, 100.0);
    EXPECT_EQ(emptied->GetTypedKey(1)->value, 100.0f);
    // Step controllers fail the cast to the standard controller and stay empty.
    EXPECT_EQ(step->GetKeyCount(), 0);
    TakeApart(oneKey);
    TakeApart(emptied);
    TakeApart(step);
}

TEST_F(StdControllerTest, SubAnimationsAreOwnPropertiesThenEaseThenMultiplierCurves)
{
    ref_ptr<CLinearFloatCtrl> ease = Curve(50.0f);
    ref_ptr<CStepFloatCtrl> mult(new CStepFloatCtrl);
    ramp->AddEaseCurve(ease);
    // Multiplier curves come only from scene data; AddMultCurve does nothing.
    ramp->AddMultCurve(mult);
    // Gain, Bias and the ease curve; the multiplier curve has not been counted.
    EXPECT_EQ(ramp->GetSubAnimCount(), 3);
    // Appending to the list directly gets round AddMultCurve, which leaves the list as it is.
    ASSERT_TRUE(ramp->GetMultCurves()->AppendCurve(mult));

    ASSERT_EQ(ramp->GetSubAnimCount(), 4);
    CString name;
    ramp->GetSubAnimName(name, 1);
    EXPECT_EQ(name, CString("Bias"));
    // Positions 0 and 1 are Gain and Bias, so ease curves start at 2 and multiplier curves follow
    // them. Adding an ease curve therefore moves the multiplier curves up by one.
    EXPECT_EQ(ramp->GetSubAnim(2), ease);
    ramp->GetSubAnimName(name, 2);
    // A curve has no property name and is listed under its class name.
    EXPECT_EQ(name, CString("CLinearFloatCtrl"));
    EXPECT_EQ(ramp->GetSubAnimValueType(2), Engine::Reflection::TypeOf<float>());
    EXPECT_EQ(ramp->GetSubAnim(3), mult);
    ramp->GetSubAnimName(name, 3);
    EXPECT_EQ(name, CString("CStepFloatCtrl"));
    EXPECT_EQ(ramp->FindAnySubAnimByName("CStepFloatCtrl"), 3);
    // This search does not find curves, unlike the one above, and reports a miss as -1.
    EXPECT_EQ(ramp->FindSubAnimByName("CStepFloatCtrl"), -1);

    // Replacing a curve keeps the count; removing one tells the list's dependents.
    ref_ptr<CRecorder> watcher(new CRecorder("watcher"));
    // The watcher refers to the multiplier list and not to the controller, since it is the list
    // that sends the message.
    ASSERT_TRUE(watcher->AddReference(ref_ptr<Engine::Scene::CReferenceTarget>(ramp->GetMultCurves()), 0));
    ref_ptr<CLinearFloatCtrl> other = Curve(10.0f);
    // Position 2 is the ease curve, so this swaps the curve that maps the time.
    ramp->StoreController(other, 2);
    EXPECT_EQ(ramp->GetSubAnim(2), other);
    ramp->RemoveSubAnim(3);
    EXPECT_EQ(ramp->GetSubAnimCount(), 3);
    // Exactly one message: the swap above took place in the ease list, which this watcher does not
    // follow.
    EXPECT_EQ(watcher->messages, std::vector<int>{Engine::Scene::kMessageDetached});
    // The new ease curve is in use: 40 * 10 / 100 = 4, where the old one would have given 20.
    EXPECT_EQ(StdValueAt(*ramp, 40.0), 4.0f);
    TakeApart(watcher);
    TakeApart(ease);
    TakeApart(mult);
    TakeApart(other);
}

TEST_F(StdControllerTest, SetValueRecordsAtTheUnmappedTime)
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    ref_ptr<CLinearFloatCtrl> half = Curve(50.0f);
    controller->AddEaseCurve(half);
    // The ease curve maps 40 to 20, but the key must be stored at the 40 that was passed in. A
    // value recorded at 40 is therefore read back at 80.
    controller->SetValue(40.0, CValue(3.0f), 1);
    EXPECT_TRUE(controller->HasKeyAtTime(40.0));
    EXPECT_FALSE(controller->HasKeyAtTime(20.0));
    // Evaluation at 80 reads the keys at 40.
    EXPECT_EQ(StdValueAt(*controller, 80.0), 3.0f);
    TakeApart(controller);
    TakeApart(half);
}

TEST_F(StdControllerTest, CurveListsTravelWithTheController)
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    ref_ptr<CLinearFloatCtrl> ease = Curve(50.0f);
    ref_ptr<CStepFloatCtrl> mult(new CStepFloatCtrl);
    controller->AddEaseCurve(ease);
    // Goes to the list itself, as AddMultCurve would leave it empty and nothing would be written.
    ASSERT_TRUE(controller->GetMultCurves()->AppendCurve(mult));
    controller->SetValueAtTime(10.0, CValue(6.0f), 1);

    // Only the controller is handed over; its lists and their curves have to follow through its
    // references.
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(WriteObjects({controller.Get()}), 1);
    auto* copy = Engine::DynamicCast<CLinearFloatCtrl>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetEaseCurves()->GetCurves().size(), 1u);
    ASSERT_EQ(copy->GetMultCurves()->GetCurves().size(), 1u);
    // The curve must come back as a step controller, not just as some controller.
    EXPECT_NE(Engine::DynamicCast<CStepFloatCtrl>(copy->GetMultCurves()->GetCurves()[0].Get()), nullptr);
    EXPECT_EQ(copy->GetEaseCurves()->GetCurves()[0]->GetKeyCount(), 2);
    // The ease curve maps 20 to 10, the time of the key added above, so the comparison needs both
    // the keys and the ease curve to be restored.
    EXPECT_EQ(StdValueAt(*copy, 20.0), StdValueAt(*controller, 20.0));
    // The lists read are the ones linked to the controller (each went to position 0).
    ASSERT_EQ(copy->GetReferences().size(), 2u);
    // Each list was put in front of what was there, so the multiplier list at position 0 was
    // linked after the ease list, which it pushed to position 1.
    EXPECT_EQ(copy->GetReferences()[0].Get(), copy->GetMultCurves());
    EXPECT_EQ(copy->GetReferences()[1].Get(), copy->GetEaseCurves());
    CString name;
    copy->GetEaseCurves()->GetName(name);
    EXPECT_EQ(name, CString("EaseCurveList"));
    copy->GetMultCurves()->GetName(name);
    EXPECT_EQ(name, CString("MultCurveList"));
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    // Nothing may use the copy after this, since it is a plain pointer to an object from this
    // vector.
    read.clear();
    TakeApart(controller);
    TakeApart(ease);
    TakeApart(mult);
}

} // namespace
