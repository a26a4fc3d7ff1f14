// The controller base: out-of-range types, both out-of-range algorithms, the key head.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/io/AbstractFile.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/scene/controllers/RampController.h"

using namespace SceneTest;
using Engine::Reflection::CValue;
using Engine::Scene::CController;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CStepFloatCtrl;
using Engine::Scene::CTimeRange;

namespace {

// Linear keys (0, 1) and (10, 5): E(t) = 1 + 0.4 t inside the range.
ref_ptr<CLinearFloatCtrl> LinearZeroToTen()
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    // A new linear controller already has one key, so the first point just sets that key's value
    // and the second one is added at 10.
    controller->SetKeyValue(0, 1.0f);
    controller->SetValueAtTime(10.0, CValue(5.0f), 1);
    return controller;
}

// The line through both keys: the slope is (5 - 1) / 10 = 0.4, so E(0) = 1, E(5) = 3 and E(10) =
// 5.
float E(double t)
{
    return static_cast<float>(1.0 + 0.4 * t);
}

TEST(ControllerTest, OutOfRangeTypesAreSetAndReadBySide)
{
    ref_ptr<CStepFloatCtrl> controller(new CStepFloatCtrl);
    // Both sides hold until something else is set.
    EXPECT_EQ(controller->GetOutOfRangeType(CController::kBefore), CController::kHold);
    EXPECT_EQ(controller->GetOutOfRangeType(CController::kAfter), CController::kHold);
    controller->SetOutOfRangeType(CController::kPingPong, CController::kAfter);
    controller->SetOutOfRangeType(CController::kOffset, CController::kBefore);
    // 5 names neither side, so the call must leave both settings as they are. Reading an unknown
    // side gives -1, which the check of side 0 shows.
    controller->SetOutOfRangeType(CController::kCycle, 5);
    EXPECT_EQ(controller->GetOutOfRangeType(CController::kBefore), CController::kOffset);
    EXPECT_EQ(controller->GetOutOfRangeType(CController::kAfter), CController::kPingPong);
    EXPECT_EQ(controller->GetOutOfRangeType(0), -1);
    Engine::CString name;
    // The qualified name calls the base version directly, past the override that gives the float
    // controllers their own name.
    controller->CController::GetName(name);
    EXPECT_EQ(name, Engine::CString("Controller"));
    double mapped = 0.0;
    // A fresh controller maps a time to itself and multiplies by 1.
    controller->MapTime(mapped, 7.5, 0);
    EXPECT_EQ(mapped, 7.5);
    EXPECT_EQ(controller->GetMultiplier(3.0), 1.0);
    TakeApart(controller);
}

TEST(ControllerTest, KeyTableAlgorithmCoversEveryTypeOnBothSides)
{
    struct Case
    {
        int before;
        int after;
        double t;
        float expected;
    };
    // The range is 0 to 10. Cycling takes 13 to 3, 25 to 5 and -3 to 7. In ping-pong, 13 lies 3
    // into a reversed period and gives 7, while 23 lies 3 into a forward one and gives 3. Relative
    // repeat at 23 has passed two periods: E(3) + 2 * 4 = 10.2. Offset moves the value by the time
    // distance itself, not by the slope: 5 + 2 = 7 at time 12 and 1 - 2 = -1 at time -2.
    const Case cases[] = {
        // Inside the range every type gives E(t).
        {CController::kCycle, CController::kRelativeRepeat, 5.0, E(5)},
        // Hold.
        {CController::kHold, CController::kHold, -5.0, E(0)},
        {CController::kHold, CController::kHold, 15.0, E(10)},
        // Cycle (1 and 2 alike): the end itself wraps to the start.
        {CController::kHold, CController::kCycle, 10.0, E(0)},
        {CController::kHold, CController::kCycle, 13.0, E(3)},
        {CController::kHold, CController::kLoop, 25.0, E(5)},
        {CController::kCycle, CController::kHold, -3.0, E(7)},
        // Ping-pong.
        {CController::kHold, CController::kPingPong, 13.0, E(7)},
        {CController::kHold, CController::kPingPong, 23.0, E(3)},
        {CController::kPingPong, CController::kHold, -3.0, E(3)},
        {CController::kHold, CController::kPingPong, 10.0, E(10)},
        // Linear: the slopes are 0, so the boundary value holds.
        {CController::kLinear, CController::kLinear, -4.0, E(0)},
        {CController::kLinear, CController::kLinear, 14.0, E(10)},
        // Relative repeat: one end-minus-start difference (4) per period passed.
        {CController::kHold, CController::kRelativeRepeat, 10.0, E(10)},
        {CController::kHold, CController::kRelativeRepeat, 13.0, E(3) + 4.0f},
        {CController::kHold, CController::kRelativeRepeat, 23.0, E(3) + 8.0f},
        {CController::kRelativeRepeat, CController::kHold, -3.0, E(7) - 4.0f},
        // Offset: the boundary value plus the distance from the boundary.
        {CController::kOffset, CController::kHold, -2.0, -1.0f},
        {CController::kHold, CController::kOffset, 12.0, 7.0f},
        // Unknown types cycle.
        {CController::kHold, 9, 13.0, E(3)},
    };
    // One controller serves all the cases, so each pass sets both sides again and nothing carries
    // over from the case before.
    ref_ptr<CLinearFloatCtrl> controller = LinearZeroToTen();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " after " << c.after << " t " << c.t);
        controller->SetOutOfRangeType(c.before, CController::kBefore);
        controller->SetOutOfRangeType(c.after, CController::kAfter);
        // The static ValueAt and GetValue are two ways to the same result and must agree. The
        // tolerance covers float rounding of the 0.4 slope.
        EXPECT_NEAR(CLinearFloatCtrl::ValueAt(*controller, c.t), c.expected, 1e-5);
        CValue value;
        controller->GetValue(c.t, value);
        EXPECT_NEAR(value.ToFloat(), c.expected, 1e-5);
    }
    TakeApart(controller);
}

TEST(ControllerTest, WithoutARangeTheKeyTableAlgorithmEvaluatesDirectly)
{
    // One controller without keys and one with a single key: neither has a stretch of time that
    // could be repeated or mirrored.
    ref_ptr<CStepFloatCtrl> none(new CStepFloatCtrl);
    ref_ptr<CStepFloatCtrl> single(new CStepFloatCtrl);
    single->SetValueAtTime(4.0, CValue(2.5f), 1);
    // Starts as zeros, so the two values checked below show that both ends are written even when
    // there are no keys.
    CTimeRange range{};
    none->GetTimeRange(range, 1);
    EXPECT_EQ(range.start, Engine::Scene::kNoTime);
    EXPECT_EQ(range.end, -2147483392.0);
    // Whatever the type, the answer stays the same: 0 without keys, and the key's value with one.
    for (int type = 0; type <= 6; ++type)
    {
        SCOPED_TRACE(type);
        none->SetOutOfRangeType(type, CController::kBefore);
        none->SetOutOfRangeType(type, CController::kAfter);
        single->SetOutOfRangeType(type, CController::kBefore);
        single->SetOutOfRangeType(type, CController::kAfter);
        // Before, on and after the single key at 4.
        for (const double t : {-7.0, 4.0, 30.0})
        {
            CValue value;
            none->GetValue(t, value);
            EXPECT_EQ(value.ToFloat(), 0.0f);
            single->GetValue(t, value);
            EXPECT_EQ(value.ToFloat(), 2.5f);
        }
    }
    TakeApart(none);
    TakeApart(single);
}

TEST(ControllerTest, GeneralAlgorithmWrapsMirrorsOrLeavesTheOutput)
{
    // The ramp belongs to the tests, so the test registers the class itself before making one.
    CRampCtrl::Register();
    ref_ptr<CRampCtrl> ramp(new CRampCtrl);
    struct Case
    {
        int type;
        double t;
        float expected; // NAN: the output keeps its previous value
    };
    // The ramp gives back the time it is asked for, so each expected value is the mapped time
    // itself: 13 holds at 10, cycles to 3 and mirrors to 7. Linear, offset and relative repeat
    // leave the output alone outside the range, but inside it they evaluate as usual, as the last
    // case shows.
    const Case cases[] = {
        {CController::kHold, -3.0, 0.0f},       {CController::kHold, 13.0, 10.0f},
        {CController::kCycle, 13.0, 3.0f},      {CController::kLoop, 25.0, 5.0f},
        {CController::kCycle, -3.0, 7.0f},      {CController::kPingPong, 13.0, 7.0f},
        {CController::kPingPong, 23.0, 3.0f},   {CController::kPingPong, -3.0, 3.0f},
        {CController::kLinear, 13.0, NAN},      {CController::kOffset, -13.0, NAN},
        {CController::kRelativeRepeat, 13.0, NAN}, {-4, 13.0, NAN},
        {CController::kRelativeRepeat, 4.0, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
        // Both sides get the same type, so the time alone decides which side is used.
        ramp->SetOutOfRangeType(c.type, CController::kBefore);
        ramp->SetOutOfRangeType(c.type, CController::kAfter);
        // No time in the range 0 to 10 gives -99, so finding it afterwards means the output was
        // not written.
        CValue value(-99.0f);
        ramp->GetValue(c.t, value);
        // NAN equals nothing, itself included, so it has to be recognised with isnan and replaced
        // by the starting value.
        EXPECT_EQ(value.ToFloat(), std::isnan(c.expected) ? -99.0f : c.expected);
    }
    // A range of length 0 evaluates directly.
    ramp->range = {5.0, 5.0};
    ramp->SetOutOfRangeType(CController::kHold, CController::kAfter);
    CValue value;
    // Holding would give 5, the end of the range. Getting 8 shows that the time was passed on
    // without being clamped.
    ramp->GetValue(8.0, value);
    EXPECT_EQ(value.ToFloat(), 8.0f);
    TakeApart(ramp);
}

TEST(ControllerTest, KeyHeadIsStoredAsFlagsThenTime)
{
    Engine::Scene::CTimeValue key;
    key.flags = 0x41;
    key.time = 2.5;
    Engine::CMemoryFile file;
    ::CArchive writer(&file, true);
    key.Serialize(writer);
    // 0x41 is 65, so the head is the flags as an integer followed by the time as a double, with
    // nothing between or after them.
    EXPECT_EQ(std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize()),
              CBytes().Int(65).Double(2.5).Data());

    // Writing leaves the position behind the last byte, so the file must be rewound before it can
    // be read.
    file.Seek(0, Engine::CAbstractFile::kSeekBegin);
    ::CArchive reader(&file, false);
    Engine::Scene::CTimeValue copy;
    copy.Serialize(reader);
    EXPECT_EQ(copy.flags, 0x41);
    EXPECT_EQ(copy.time, 2.5);
}

} // namespace
