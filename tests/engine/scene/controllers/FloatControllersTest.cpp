// The float key-table controllers: evaluation, key editing, and their chunks.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CConstFloatController;
using Engine::Scene::CFloatKey;
using Engine::Scene::CKeySelection;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CStdController;
using Engine::Scene::CStepBoolCtrl;
using Engine::Scene::CStepFloatCtrl;
using Engine::Scene::CTimeValue;

namespace {

// Sets the keys of a key table to (time, value) pairs, in this order.
template <class T>
void SetKeys(T& controller, std::initializer_list<std::pair<double, float>> keys)
{
    // Mode 0 removes all keys, selected or not, so a second call replaces the table and also drops
    // the old selection.
    controller.DeleteKeys(0);
    for (const auto& [time, value] : keys)
    {
        // The qualified name picks this base version without virtual dispatch.
        controller.Engine::Scene::CFloatKeyTableCtrl::AddKey(time, 0);
        // Adding keeps the table sorted, so the new key may be at any index and is looked up by
        // its time. The times in one call must therefore differ, or a lookup could find the
        // earlier key.
        controller.SetKeyValue(controller.FindKeyByTime(time), value);
    }
}

// Evaluate reads the key table without the out-of-range handling that GetValue adds. Comparing
// Plain with ValueAt shows which of the two steps a result comes from.
float Plain(CStdController& controller, double t)
{
    CValue value;
    controller.Evaluate(t, value);
    return value.ToFloat();
}

// R must be the controller's own value type: float unless the caller says otherwise, bool for
// CStepBoolCtrl.
template <class R = float>
R ValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value.To<R>();
}

std::vector<double> Times(Engine::Scene::CFloatKeyTableCtrl& controller)
{
    std::vector<double> times;
    // The times are listed by index and not sorted here, so comparing them also checks the order
    // of the table.
    for (int i = 0; i < controller.GetKeyCount(); ++i)
        times.push_back(controller.GetTypedKey(i)->time);
    return times;
}

// Moves 1 by 1, 2 by 2 and 4 by 4, so a key mapped by its own time can be told from one that took
// over the shift of another key.
class CDouble : public Engine::Scene::CTimeMapper
{
public:
    void Map(double& out, double t) override { out = 2.0 * t; }
};

TEST(FloatControllersTest, StepHoldsTheLastKeyAtOrBeforeTheTime)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    EXPECT_EQ(step->GetKeyCount(), 0);
    // Without keys the value is 0.
    EXPECT_EQ(ValueAt(*step, 3.0), 0.0f);
    SetKeys(*step, {{0.0, 1.0f}, {10.0, 5.0f}});
    // The step happens exactly at the key: 9.99 still gives 1, and 10 gives 5. Before the first
    // key, its value is used.
    const std::pair<double, float> cases[] = {{-5.0, 1.0f}, {0.0, 1.0f}, {9.99, 1.0f}, {10.0, 5.0f}, {20.0, 5.0f}};
    for (const auto& [t, expected] : cases)
    {
        SCOPED_TRACE(t);
        // Both sides still hold, so the plain and the full evaluation must agree here even outside
        // the keys.
        EXPECT_EQ(Plain(*step, t), expected);
        EXPECT_EQ(ValueAt(*step, t), expected);
    }
    TakeApart(step);
}

TEST(FloatControllersTest, LinearInterpolatesBetweenNeighbouringKeys)
{
    ref_ptr<CLinearFloatCtrl> linear(new CLinearFloatCtrl);
    // Unlike the step controller, the linear one starts with a key of value 0.
    ASSERT_EQ(linear->GetKeyCount(), 1);
    EXPECT_EQ(ValueAt(*linear, 3.0), 0.0f);
    SetKeys(*linear, {{0.0, 1.0f}, {10.0, 5.0f}});
    // Halfway between the keys gives 1 + 0.5 * (5 - 1) = 3. Outside them the nearest end key
    // counts, with no extrapolation.
    EXPECT_FLOAT_EQ(Plain(*linear, 5.0), 3.0f);
    EXPECT_FLOAT_EQ(Plain(*linear, -1.0), 1.0f);
    EXPECT_FLOAT_EQ(Plain(*linear, 12.0), 5.0f);
    // Two keys at one time: the first of them in the list.
    linear->Engine::Scene::CFloatKeyTableCtrl::AddKey(10.0, 0);
    // The lookup returns the first of the two equal times, and giving that key a value of its own
    // makes the choice visible.
    const int first = linear->FindKeyByTime(10.0);
    linear->SetKeyValue(first, 8.0f);
    EXPECT_EQ(Plain(*linear, 10.0), 8.0f);
    // Adding at a time that is already taken does not replace the old key: the two keys became
    // three.
    EXPECT_EQ(linear->GetKeyCount(), 3);
    TakeApart(linear);
}

TEST(FloatControllersTest, BoolReadsKeysAsNonZeroWithOutOfRangeAndAboveHalfWhenPlain)
{
    ref_ptr<CStepBoolCtrl> flag(new CStepBoolCtrl);
    // 0.4 is the telling value: it is not zero, so GetValue reads it as true, but it is below one
    // half, so Evaluate reads it as false.
    SetKeys(*flag, {{0.0, 0.0f}, {1.0, 0.4f}});
    EXPECT_TRUE(ValueAt<bool>(*flag, 2.0));
    CValue plain;
    flag->Evaluate(2.0, plain);
    EXPECT_FALSE(plain.ToBool());
    // At 0.5 the key at time 0 still holds, and its value is exactly zero.
    EXPECT_FALSE(ValueAt<bool>(*flag, 0.5));
    EXPECT_TRUE(CStepBoolCtrl::ValueAt(*flag, 2.0));

    // Bools become keys 0 and 1; other values do not convert and change nothing.
    flag->SetValueAtTime(3.0, CValue(true), 1);
    EXPECT_EQ(flag->GetTypedKey(flag->FindKeyByTime(3.0))->value, 1.0f);
    EXPECT_EQ(MessageOf([&] { flag->SetValueAtTime(4.0, CValue(1.0f), 1); }), "Unable to convert");
    // The value is converted before the table is touched, so the failed call leaves no key behind
    // at 4.
    EXPECT_FALSE(flag->HasKeyAtTime(4.0));
    TakeApart(flag);
}

TEST(FloatControllersTest, BoolOffsetsAndNormalizesItsKeys)
{
    ref_ptr<CStepBoolCtrl> flag(new CStepBoolCtrl);
    SetKeys(*flag, {{0.0, 0.4f}, {1.0, 0.5f}, {2.0, 1.0f}});
    flag->OffsetKeyValues(CValue(true), 0);
    // True counts as 1 and the sum is not capped: 0.4, 0.5 and 1 become 1.4, 1.5 and 2.
    EXPECT_EQ(flag->GetTypedKey(2)->value, 2.0f);
    flag->OffsetKeyValues(CValue(-0.7f), 0);
    EXPECT_FLOAT_EQ(flag->GetTypedKey(0)->value, 0.7f);
    EXPECT_FLOAT_EQ(flag->GetTypedKey(1)->value, 0.8f);
    // With a float offset, 2 - 0.7 = 1.3 is cut to 1, while 1.4 and 1.5 simply become 0.7 and 0.8.
    EXPECT_EQ(flag->GetTypedKey(2)->value, 1.0f);
    // An int is neither bool nor float: it is ignored without an exception, and the key keeps its
    // 0.7.
    flag->OffsetKeyValues(CValue(5), 0);
    EXPECT_FLOAT_EQ(flag->GetTypedKey(0)->value, 0.7f);

    SetKeys(*flag, {{0.0, 0.4f}, {1.0, 0.5f}, {2.0, 0.2f}});
    flag->SelectKey(2, true);
    // Mode 1 touches just the selected key: 0.2 becomes 0 while the unselected 0.4 stays.
    flag->NormalizeKeyValues(1);
    EXPECT_FLOAT_EQ(flag->GetTypedKey(0)->value, 0.4f);
    EXPECT_EQ(flag->GetTypedKey(2)->value, 0.0f);
    // Mode 0 takes all keys. 0.4 goes down to 0, and exactly 0.5 goes up to 1.
    flag->NormalizeKeyValues(0);
    EXPECT_EQ(flag->GetTypedKey(0)->value, 0.0f);
    EXPECT_EQ(flag->GetTypedKey(1)->value, 1.0f);
    TakeApart(flag);
}

TEST(FloatControllersTest, ConstantKeepsExactlyItsOneKey)
{
    ref_ptr<CConstFloatController> constant(new CConstFloatController);
    ASSERT_EQ(constant->GetKeyCount(), 1);
    // The one key is at time 0, so recording at 5 finds no key to change and must not add one.
    constant->SetValue(5.0, CValue(3.0f), 1);
    EXPECT_EQ(constant->GetKeyCount(), 1);
    EXPECT_EQ(ValueAt(*constant, 5.0), 0.0f);
    // Recording at the key's own time does change it, and the value then holds at all the times
    // tried.
    constant->SetValue(0.0, CValue(3.0f), 1);
    for (const double t : {-10.0, 0.0, 7.0, 1e6})
        EXPECT_EQ(ValueAt(*constant, t), 3.0f);
    EXPECT_EQ(constant->AddKey(2.0, 0), nullptr);
    auto* key = new CFloatKey;
    // A refused key stays with the caller, which is why the test deletes it itself.
    EXPECT_EQ(constant->InsertKey(key), -1);
    delete key;
    CDouble doubling;
    constant->SelectKey(0, true);
    constant->SetKeyTime(0, 4.0);
    // SetKeyTime has moved the key to 4, and mapping would take it on to 8. Finding it still at 4
    // shows that the constant controller ignores the mapper.
    constant->TransformKeyTimes(doubling, 2);
    EXPECT_EQ(constant->GetTypedKey(0)->time, 4.0);
    constant->DeleteKeys(0);
    // Deleting resets the controller: it reads 0 again and no longer 3.
    EXPECT_EQ(ValueAt(*constant, 1.0), 0.0f);
    TakeApart(constant);
}

TEST(FloatControllersTest, NeighbourKeysAreFoundInBothDirections)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    // Not 0 at first, so the check below proves that a failed search still writes 0.
    double found = -1.0;
    EXPECT_FALSE(step->FindNeighbourKeyTime(3.0, 0, found));
    EXPECT_EQ(found, 0.0);
    SetKeys(*step, {{4.0, 0.0f}});
    // With a single key, that key is the answer from either side, and even the unknown direction 7
    // succeeds.
    EXPECT_TRUE(step->FindNeighbourKeyTime(-3.0, 1, found));
    EXPECT_EQ(found, 4.0);
    EXPECT_TRUE(step->FindNeighbourKeyTime(9.0, 7, found));
    SetKeys(*step, {{0.0, 0.0f}, {4.0, 0.0f}, {8.0, 0.0f}});
    const struct
    {
        double t;
        int direction;
        double expected;
    } cases[] = {{5.0, 0, 4.0}, {4.0, 0, 4.0}, {-1.0, 0, 0.0}, {5.0, 1, 8.0}, {4.0, 1, 4.0}, {9.0, 1, 8.0}};
    // Direction 0 looks back and 1 looks forward, and a key exactly at the time counts for both.
    // When nothing lies that way, the end key is returned: -1 looking back gives 0, and 9 looking
    // forward gives 8.
    for (const auto& c : cases)
    {
        EXPECT_TRUE(step->FindNeighbourKeyTime(c.t, c.direction, found));
        EXPECT_EQ(found, c.expected) << c.t << " " << c.direction;
    }
    // With several keys an unknown direction fails, unlike in the single-key case above.
    EXPECT_FALSE(step->FindNeighbourKeyTime(5.0, 2, found));
    TakeApart(step);
}

TEST(FloatControllersTest, KeysAreDeletedAllSelectedOrByTime)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    SetKeys(*step, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}});
    step->SelectKey(1, true);
    step->SelectKey(3, true);
    EXPECT_EQ(step->GetSelectedKeyCount(), 2);
    // The search begins behind the given index, so key 3 follows key 1, and -1 ends the walk.
    EXPECT_EQ(step->GetNextSelectedKey(1), 3);
    EXPECT_EQ(step->GetNextSelectedKey(3), -1);
    // Mode 2 deletes nothing, although two keys are selected. Mode 3 deletes the selected keys.
    step->DeleteKeys(2);
    EXPECT_EQ(step->GetKeyCount(), 4);
    step->DeleteKeys(3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Times(*step), (std::vector<double>{0.0, 2.0}));
    // A second key at 2 makes sure that deleting by time removes all keys there and not just the
    // first.
    step->Engine::Scene::CFloatKeyTableCtrl::AddKey(2.0, 0);
    step->DeleteKeysAtTime(2.0);
    EXPECT_FALSE(step->HasKeyAtTime(2.0));
    // The key at 0 is the last one left, so deleting index 0 empties the table.
    step->DeleteKey(0);
    EXPECT_EQ(step->GetKeyCount(), 0);
    TakeApart(step);
}

TEST(FloatControllersTest, HitTestsMatchTimeAndValueRanges)
{
    ref_ptr<CLinearFloatCtrl> linear(new CLinearFloatCtrl);
    // Filled with an entry that matches no key, to show that the list is cleared before the test
    // and old hits do not survive.
    std::vector<CKeySelection> hits{{9, 9}};
    // Flags of 0 find nothing, although the controller's first key lies inside both ranges, and
    // the result is 2 instead of 1.
    EXPECT_EQ(linear->HitTestKeys(hits, 0.0, 10.0, -1.0f, 1.0f, 0), 2);
    EXPECT_TRUE(hits.empty());
    linear->DeleteKeys(0);
    // The result 1 does not mean that something was hit: the table is empty here. Callers have to
    // look at the list.
    EXPECT_EQ(linear->HitTestKeys(hits, 0.0, 10.0, -1.0f, 1.0f, 0x20), 1);
    // Key 1 is out by value when the bounds are 0 and 1, and key 4 at time 20 is out by time in
    // all the queries below.
    SetKeys(*linear, {{0.0, 0.0f}, {1.0, 5.0f}, {2.0, 1.0f}, {3.0, 0.5f}, {20.0, 0.5f}});
    linear->SelectKey(2, true);
    linear->SelectKey(3, true);

    auto indices = [&](int flags, float from, float to) {
        std::vector<int> found;
        // The list is shared by all the queries, so each call depends on HitTestKeys clearing it
        // first.
        EXPECT_EQ(linear->HitTestKeys(hits, 0.0, 10.0, from, to, flags), 1);
        for (const CKeySelection& hit : hits)
        {
            EXPECT_EQ(hit.part, CKeySelection::kKey);
            found.push_back(hit.index);
        }
        return found;
    };
    EXPECT_EQ(indices(0x20, 0.0f, 1.0f), (std::vector<int>{0, 2, 3}));
    // The value bounds may come in either order.
    EXPECT_EQ(indices(0x20, 1.0f, 0.0f), (std::vector<int>{0, 2, 3}));
    // Bit 1 keeps the selected keys and bit 2 the unselected ones. With 0x40 the search stops at
    // its first hit, key 0.
    EXPECT_EQ(indices(0x21, 0.0f, 10.0f), (std::vector<int>{2, 3}));
    EXPECT_EQ(indices(0x22, 0.0f, 10.0f), (std::vector<int>{0, 1}));
    EXPECT_EQ(indices(0x60, 0.0f, 10.0f), (std::vector<int>{0}));
    TakeApart(linear);
}

TEST(FloatControllersTest, SelectionsSetClearAndResetTheFlags)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    SetKeys(*step, {{0.0, 0.0f}, {1.0, 0.0f}, {2.0, 0.0f}});
    // Selection bits are mixed with one other bit, 0x100, to show later which of them a reset
    // removes.
    step->GetKey(0)->flags = 0x161;
    // The second entry names a handle of key 2, so the key itself must not become selected.
    const std::vector<CKeySelection> list = {{1, CKeySelection::kKey}, {2, CKeySelection::kInHandle}};
    step->SelectKeys(0, &list);
    EXPECT_TRUE(step->IsKeySelected(1));
    EXPECT_FALSE(step->IsKeySelected(2));
    // Mode 1 takes the same list and clears what mode 0 has set.
    step->SelectKeys(1, &list);
    EXPECT_FALSE(step->IsKeySelected(1));
    // Selects key 1 again so that the reset has something to clear besides the bits of key 0.
    step->SelectKeys(0, &list);
    // Mode 2 clears the selection bits of every key and keeps the others.
    step->SelectKeys(2, &list);
    // Key 0 is not in the list, yet its 0x61 bits are gone, so the reset does not depend on the
    // list.
    EXPECT_EQ(step->GetKey(0)->flags, 0x100);
    EXPECT_EQ(step->GetSelectedKeyCount(), 0);
    TakeApart(step);
}

TEST(FloatControllersTest, KeyTimesAreTransformedAllOrSelectedAndStaySorted)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    CDouble doubling;
    // Each transform changes the times for good, so every case starts from fresh keys with the one
    // at time 2 selected.
    auto reset = [&] {
        SetKeys(*step, {{1.0, 0.0f}, {2.0, 0.0f}, {3.0, 0.0f}, {4.0, 0.0f}});
        step->SelectKey(1, true);
    };
    reset();
    // Mode 2 maps all keys, whatever the selection.
    step->TransformKeyTimes(doubling, 2);
    EXPECT_EQ(Times(*step), (std::vector<double>{2.0, 4.0, 6.0, 8.0}));
    reset();
    // Mode 0 maps none, not even the selected key.
    step->TransformKeyTimes(doubling, 0);
    EXPECT_EQ(Times(*step), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    reset();
    step->TransformKeyTimes(doubling, 1);
    // The selected key goes from 2 to 4 and passes the one at 3, so the table has to be sorted
    // again: 1, 4, 3, 4 becomes 1, 3, 4, 4.
    EXPECT_EQ(Times(*step), (std::vector<double>{1.0, 3.0, 4.0, 4.0}));
    // With flag 4 the keys after the selected one move by its shift (2 -> 4: +2).
    reset();
    step->TransformKeyTimes(doubling, 5);
    // The later keys take the shift of 2 and are not doubled themselves: 3 becomes 5 and 4 becomes
    // 6.
    EXPECT_EQ(Times(*step), (std::vector<double>{1.0, 4.0, 5.0, 6.0}));
    // Visiting backwards, the keys before it move instead.
    reset();
    step->TransformKeyTimes(doubling, 13);
    // 13 adds the bit 8 for going backwards. The key at 1 takes the shift and becomes 3, the keys
    // at 3 and 4 stay, and sorting gives 3, 3, 4, 4.
    EXPECT_EQ(Times(*step), (std::vector<double>{3.0, 3.0, 4.0, 4.0}));
    TakeApart(step);
}

TEST(FloatControllersTest, KeysAreAddedMovedAndInsertedInTimeOrder)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    ref_ptr<CRecorder> owner(new CRecorder("owner"));
    // The recorder has to refer to the controller, because change messages go to the dependents.
    ASSERT_TRUE(owner->AddReference(step, 0));
    step->Engine::Scene::CFloatKeyTableCtrl::AddKey(5.0, 0);
    // Added second but earlier in time, so it must move to the front and take its selected flag
    // with it.
    step->Engine::Scene::CFloatKeyTableCtrl::AddKey(1.0, CTimeValue::kSelected);
    EXPECT_EQ(Times(*step), (std::vector<double>{1.0, 5.0}));
    EXPECT_TRUE(step->IsKeySelected(0));
    EXPECT_TRUE(owner->messages.empty());
    // Moving 1 to 7 takes the key past the one at 5. The indices change, so an index kept from
    // before the call may now name another key.
    step->SetKeyTime(0, 7.0);
    EXPECT_EQ(Times(*step), (std::vector<double>{5.0, 7.0}));
    auto* key = new CFloatKey;
    key->time = 6.0;
    EXPECT_EQ(step->InsertKey(key), 1);
    // The table keeps the very object it was given, not a copy, so after a successful insert the
    // test must not delete it.
    EXPECT_EQ(step->GetKey(1), key);
    step->OffsetKeyValues(CValue(2.0f), 0);
    EXPECT_EQ(step->GetTypedKey(1)->value, 2.0f);
    // A float controller refuses a bool offset with an exception, while the bool controller
    // accepts both bool and float.
    EXPECT_EQ(MessageOf([&] { step->OffsetKeyValues(CValue(true), 0); }), "Unable to convert");
    // Recording a value tells the dependents.
    step->SetValueAtTime(6.0, CValue(4.0f), 1);
    EXPECT_EQ(step->GetTypedKey(1)->value, 4.0f);
    // A single message in all: moving, inserting and offsetting keys before this sent none.
    EXPECT_EQ(owner->messages, std::vector<int>{Engine::Scene::kMessageChanged});
    TakeApart(owner);
    TakeApart(step);
}

TEST(FloatControllersTest, StepControllersAreNotStandardControllersToTheSafeCast)
{
    ref_ptr<CStepFloatCtrl> step(new CStepFloatCtrl);
    ref_ptr<CStepBoolCtrl> flag(new CStepBoolCtrl);
    ref_ptr<CConstFloatController> constant(new CConstFloatController);
    // In C++ the step controller does derive from CStdController, since Plain accepts it.
    // DynamicCast gives a different answer, so a null from it does not prove that the C++ base is
    // absent.
    EXPECT_EQ(Engine::DynamicCast<CStdController>(step.Get()), nullptr);
    EXPECT_EQ(Engine::DynamicCast<Engine::Scene::CFloatKeyTableCtrl>(flag.Get()), nullptr);
    EXPECT_NE(Engine::DynamicCast<CController>(flag.Get()), nullptr);
    EXPECT_NE(Engine::DynamicCast<CStdController>(constant.Get()), nullptr);
    EXPECT_NE(Engine::DynamicCast<CLinearFloatCtrl>(constant.Get()), nullptr);
    CString name;
    step->GetName(name);
    // The name belongs to the shared key table, so it cannot be used to tell the controllers
    // apart.
    EXPECT_EQ(name, CString("StdFloatKeyTableCtrl"));
    constant->GetName(name);
    EXPECT_EQ(name, CString("StdFloatKeyTableCtrl"));
    TakeApart(step);
    TakeApart(flag);
    TakeApart(constant);
}

TEST(FloatControllersTest, LinearWritesItsKeysAndAnEmptyTailChunk)
{
    ref_ptr<CLinearFloatCtrl> linear(new CLinearFloatCtrl);
    SetKeys(*linear, {{0.0, 1.0f}, {10.0, 5.0f}});
    // Selecting the second key puts a 1 in its stored flags, which shows that the selection is
    // saved with the keys.
    linear->SelectKey(1, true);
    const std::vector<uint8_t> bytes = WriteObjects({linear.Get()});
    // The key chunk holds the count and then flags, time and value for each key. The chunk after
    // it has no contents but must still be there.
    const std::vector<uint8_t> tail = CBytes()
                                          .Chunk(0x1020, 1, CBytes().Int(2).Int(0).Double(0.0).Float(1.0f).Int(1).Double(10.0).Float(5.0f))
                                          .Chunk(0x1111, 0x101, CBytes())
                                          .Data();
    // Guards the iterator arithmetic below, which would otherwise start before the first byte.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1);
    auto* copy = Engine::DynamicCast<CLinearFloatCtrl>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Times(*copy), (std::vector<double>{0.0, 10.0}));
    EXPECT_TRUE(copy->IsKeySelected(1));
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    // copy points to an object held by read, so it must not be used from here on.
    read.clear();
    TakeApart(linear);
}

// The chunks of a step controller with the given keys, after its class name and id.
CBytes StepBody(const CBytes& keys, int32_t keyChunk = 0x1020, int32_t controllerChunk = 0x1080)
{
    // The standard controller chunk carries two complete objects, the ease list and the multiplier
    // list, each with its own id and an empty list of curves.
    CBytes lists;
    lists.Str("Engine::Scene::CEaseCurveList").Int(8001)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
        .Chunk(0xECEC, 0x101, CBytes().Int(0));
    lists.Str("Engine::Scene::CMultCurveList").Int(8002)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CMultCurveList").Int(0))
        .Chunk(0x2AC7, 0x101, CBytes().Int(0));
    // The reader expects the chunks in exactly this order. The numbers 2 and 3 in the controller
    // chunk are the out-of-range types before and after the range. The two chunk numbers are
    // parameters so that a test can spoil one and leave the rest readable.
    CBytes body;
    body.Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CStepFloatCtrl").Int(0))
        .Chunk(controllerChunk, 1, CBytes().Int(2).Int(3))
        .Chunk(0x0C0B, 0x101, lists)
        .Chunk(keyChunk, 1, keys);
    return body;
}

CBytes Step(const CBytes& keys)
{
    // The id differs from the 8001 and 8002 used for the two lists inside the body.
    return CBytes().Str("Engine::Scene::CStepFloatCtrl").Int(8000).Append(StepBody(keys));
}

TEST(FloatControllersTest, KeysReadInFileOrderAreSortedByTime)
{
    CBytes keys;
    // Stored in the order 10, 0, 5, so keeping the order of the file would fail the check of the
    // times.
    keys.Int(3).Int(0).Double(10.0).Float(5.0f).Int(0).Double(0.0).Float(1.0f).Int(0).Double(5.0).Float(3.0f);
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(Step(keys).Data(), 1, &left);
    EXPECT_EQ(left, 0);
    auto* step = Engine::DynamicCast<CStepFloatCtrl>(read[0].Get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Times(*step), (std::vector<double>{0.0, 5.0, 10.0}));
    EXPECT_EQ(step->GetOutOfRangeType(CController::kBefore), 2);
    EXPECT_EQ(step->GetOutOfRangeType(CController::kAfter), 3);
    // The last key at or before 7 is the one at 5. In the unsorted order the answer could differ.
    EXPECT_EQ(ValueAt(*step, 7.0), 3.0f);
    EXPECT_EQ(ValueAt(*step, 12.0), 3.0f); // ping-pong after the range: 12 -> 8
    CSceneArchiveContext::GetInstance()->DiscardObjects();

    // Times that are no numbers sort last and never decide a value: the keys at -infinity
    // (2) and 4 (1) give every value, the key without a time (9) none.
    CBytes odd;
    // The key without a usable time comes first in the file, so it reaches the end of the table
    // only by sorting.
    odd.Int(3).Int(0).Double(NAN).Float(9.0f).Int(0).Double(4.0).Float(1.0f).Int(0).Double(-INFINITY).Float(2.0f);
    read = ReadObjects(Step(odd).Data(), 1);
    // The old pointer belonged to the list that was just replaced, so it has to be fetched again.
    step = Engine::DynamicCast<CStepFloatCtrl>(read[0].Get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetTypedKey(0)->time, -INFINITY);
    EXPECT_EQ(step->GetTypedKey(1)->time, 4.0);
    // A NAN never compares equal, so the time cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(step->GetTypedKey(2)->time));
    const struct
    {
        double t;
        float value;
    } oddValues[] = {{-1e300, 2.0f}, {-5.0, 2.0f}, {3.999, 2.0f}, {4.0, 1.0f}, {1e300, 1.0f}};
    for (const auto& c : oddValues)
        EXPECT_EQ(ValueAt(*step, c.t), c.value) << c.t;
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

TEST(FloatControllersTest, MalformedControllerDataFailsWithAClearMessage)
{
    const std::string header = "Engine::Scene::CStepFloatCtrl";
    struct Case
    {
        const char* what;
        CBytes bytes;
        std::string message;
    };
    // Each case spoils one thing and keeps what comes before it valid, so the reader gets as far
    // as the named class. Counts are checked against the bytes that remain: one key takes 4 + 8 +
    // 4 = 16 bytes, and the string NULL takes 5, so 6 curves cannot fit. Chunk numbers appear in
    // the message as upper-case hex without leading zeros, so 0x0C0C reads 0xC0C.
    const std::vector<Case> cases = {
        {"controller chunk", CBytes().Str(header).Int(1).Append(StepBody(CBytes().Int(0), 0x1020, 0x1081)),
         "CController::Serialize(...) : FAILED : Chunk '0x1081' found where chunk '0x1080' was expected"},
        {"key chunk", CBytes().Str(header).Int(1).Append(StepBody(CBytes().Int(0), 0x1021)),
         "CStdFloatKeyTableCtrl::Serialize(...) : FAILED : Chunk '0x1021' found where chunk '0x1020' was expected"},
        {"key count beyond the data", Step(CBytes().Int(0x7FFFFFFF).Int(0).Double(0.0).Float(0.0f)),
         "CStdFloatKeyTableCtrl::Serialize(...) : FAILED : Count of keys '2147483647' is out of range (16 bytes left)"},
        {"standard controller chunk",
         CBytes().Str(header).Int(1)
             .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str(header).Int(0))
             .Chunk(0x1080, 1, CBytes().Int(0).Int(0))
             .Chunk(0x0C0C, 0x101, CBytes()),
         "CStdController::Serialize(...) : FAILED : Chunk '0xC0C' found where chunk '0xC0B' was expected"},
        {"ease list chunk",
         CBytes().Str("Engine::Scene::CEaseCurveList").Int(1)
             .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
             .Chunk(0x2AC7, 0x101, CBytes().Int(0)),
         "CEaseCurveList::Serialize(...) : FAILED : Chunk '0x2AC7' found where chunk '0xECEC' was expected"},
        {"curve count beyond the data",
         CBytes().Str("Engine::Scene::CMultCurveList").Int(1)
             .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CMultCurveList").Int(0))
             .Chunk(0x2AC7, 0x101, CBytes().Int(6).Str("NULL")),
         "CMultCurveList::Serialize(...) : FAILED : Count of curves '6' is out of range (5 bytes left)"},
        {"linear tail chunk",
         CBytes().Str("Engine::Scene::CLinearFloatCtrl").Int(1)
             .Append(StepBody(CBytes().Int(0)))
             .Chunk(0x1112, 0x101, CBytes()),
         "CLinearFloatCtrl::Serialize(...) : FAILED : Chunk '0x1112' found where chunk '0x1111' was expected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The whole message is compared, so changing its wording in a Serialize method means
        // changing it here too.
        EXPECT_EQ(ReadError(c.bytes.Data()), c.message);
    }
}

} // namespace
