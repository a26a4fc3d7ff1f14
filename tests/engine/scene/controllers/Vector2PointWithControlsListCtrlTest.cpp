// The point-list controller: blending keyed lists, lists of different lengths, key editing
// and its keys in scene data.
#include <gtest/gtest.h>

#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CKeySelection;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CTimeValue;
using Engine::Scene::CVector2PointWithControls;
using Engine::Scene::CVector2PointWithControlsListCtrl;
using Engine::Scene::CVector2PointWithControlsValue;

namespace {

// A point whose ten floats are first, first + step, first + 2 step ...
CVector2PointWithControls Point(float first, float step = 0.0f)
{
    CVector2PointWithControls point;
    // Each float is computed from its index rather than summed up, so no rounding error builds up:
    // Point(10, 1) holds 10, 11 ... 19. With the default step of 0 the ten floats are equal.
    for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
        point.Float(j) = first + step * static_cast<float>(j);
    return point;
}

// A point at (x, y) with all control vectors 0.
CVector2PointWithControls At(float x, float y)
{
    // The control vectors are not set here: the zeros come from the point's own default state, on
    // which the exact comparisons below depend.
    CVector2PointWithControls point;
    point.vectors[CVector2PointWithControls::kPoint] = {x, y};
    return point;
}

// A point-list controller with keys at distinct times.
ref_ptr<CVector2PointWithControlsListCtrl> Lists(
    std::initializer_list<std::pair<double, CVector2PointWithControlsValue>> keys)
{
    ref_ptr<CVector2PointWithControlsListCtrl> controller(new CVector2PointWithControlsListCtrl);
    for (const auto& [time, points] : keys)
    {
        // AddKey gets no points, so they are stored in a second step on the index that the time
        // leads to. That is why the times must be distinct: with two equal ones the lookup could
        // not tell the keys apart.
        controller->AddKey(time, 0);
        controller->SetKeyPoints(controller->FindKeyByTime(time), points);
    }
    return controller;
}

CVector2PointWithControlsValue PointValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value.To<CVector2PointWithControlsValue>();
}

TEST(Vector2PointWithControlsListCtrlTest, KeyedListsBlendWithAnEaseInOut)
{
    // Only kPoint and kDown differ between the two keys, so the blend can be followed in two
    // vectors while kLeft has to stay at 0.
    CVector2PointWithControls end = At(10.0f, 20.0f);
    end.vectors[CVector2PointWithControls::kDown] = {-4.0f, 8.0f};
    ref_ptr<CVector2PointWithControlsListCtrl> lists = Lists({{0.0, {At(0.0f, 0.0f)}}, {10.0, {end}}});
    struct Case
    {
        double t;
        float x;
        float y;
        float eased;
    };
    // With u = t / 10 the factors are 2u² in the first half and 1 - 2(1 - u)² in the second. For t
    // = 2.5 that is 2 * 0.0625 = 0.125, so x = 1.25, where a straight line would give 2.5; for t =
    // 7.5 it is 1 - 0.125 = 0.875. Times before the first key or after the last hold the value of
    // that key.
    const Case cases[] = {{5.0, 5.0f, 10.0f, 0.5f},   {2.5, 1.25f, 2.5f, 0.125f}, {7.5, 8.75f, 17.5f, 0.875f},
                          {-3.0, 0.0f, 0.0f, 0.0f},   {0.0, 0.0f, 0.0f, 0.0f},    {10.0, 10.0f, 20.0f, 1.0f},
                          {14.0, 10.0f, 20.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        const CVector2PointWithControlsValue value = PointValueAt(*lists, c.t);
        ASSERT_EQ(value.size(), 1u);
        EXPECT_FLOAT_EQ(value[0].vectors[CVector2PointWithControls::kPoint].x, c.x);
        EXPECT_FLOAT_EQ(value[0].vectors[CVector2PointWithControls::kPoint].y, c.y);
        // The control vectors take the same factor as the point: kDown.y runs from 0 to 8, so t =
        // 2.5 must give 8 * 0.125 = 1.
        EXPECT_FLOAT_EQ(value[0].vectors[CVector2PointWithControls::kDown].y, 8.0f * c.eased);
        EXPECT_EQ(value[0].vectors[CVector2PointWithControls::kLeft].x, 0.0f);
    }
    // A controller without keys has nothing to blend and yields a list without points, not a list
    // with one zero point.
    ref_ptr<CVector2PointWithControlsListCtrl> empty(new CVector2PointWithControlsListCtrl);
    EXPECT_EQ(empty->GetKeyCount(), 0);
    EXPECT_TRUE(PointValueAt(*empty, 3.0).empty());
    TakeApart(empty);
    TakeApart(lists);
}

TEST(Vector2PointWithControlsListCtrlTest, ListsOfDifferentLengthsCombineOverTheirCommonPoints)
{
    // The first points hold 0 to 9 and 10 to 19. They differ by 10 in every float, which keeps the
    // results below easy to work out.
    const CVector2PointWithControlsValue three = {Point(0.0f, 1.0f), Point(100.0f), Point(200.0f)};
    const CVector2PointWithControlsValue one = {Point(10.0f, 1.0f)};

    // A longer list blends its first point and keeps the others; a shorter one blends alone.
    ref_ptr<CVector2PointWithControlsListCtrl> shrinking = Lists({{0.0, three}, {10.0, one}});
    // Halfway between the keys the factor is 0.5, so float j becomes j + 0.5 * 10 = 5 + j, which
    // is Point(5, 1). The second and third point have no partner in the later key and pass through
    // unchanged.
    CVector2PointWithControlsValue value = PointValueAt(*shrinking, 5.0);
    ASSERT_EQ(value.size(), 3u);
    EXPECT_EQ(value[0], Point(5.0f, 1.0f));
    EXPECT_EQ(value[1], Point(100.0f));
    EXPECT_EQ(value[2], Point(200.0f));
    // The same keys the other way round: the length of the result follows the earlier key, so the
    // two extra points of the later one do not show up before its time.
    ref_ptr<CVector2PointWithControlsListCtrl> growing = Lists({{0.0, one}, {10.0, three}});
    value = PointValueAt(*growing, 5.0);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0], Point(5.0f, 1.0f));

    // The left operand fixes the length of the result. Adding the first points gives j + (10 + j)
    // = 10 + 2j, subtracting them gives j - (10 + j) = -10. An empty right operand has no common
    // points, so the left list comes back as it was, whatever the blend factor.
    const struct
    {
        const char* what;
        CVector2PointWithControlsValue result;
        CVector2PointWithControlsValue expected;
    } cases[] = {
        {"longer plus shorter", Engine::Scene::AddPointLists(three, one), {Point(10.0f, 2.0f), Point(100.0f), Point(200.0f)}},
        {"shorter plus longer", Engine::Scene::AddPointLists(one, three), {Point(10.0f, 2.0f)}},
        {"longer minus shorter", Engine::Scene::SubtractPointLists(three, one),
         {Point(-10.0f), Point(100.0f), Point(200.0f)}},
        {"minus nothing", Engine::Scene::SubtractPointLists(one, {}), one},
        {"blend with nothing", Engine::Scene::BlendPointLists(three, {}, 0.5f), three},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    // Key values are offset over the points of each key.
    shrinking->OffsetKeyValues(CValue(CVector2PointWithControlsValue{Point(1.0f)}), 0);
    // With flag 0 both keys are offset although none is selected. The offset holds one point, so
    // the first point of key 0 goes from j to 1 + j and its second stays; key 1 goes from 10 + j
    // to 11 + j.
    EXPECT_EQ(shrinking->GetTypedKey(0)->points[0], Point(1.0f, 1.0f));
    EXPECT_EQ(shrinking->GetTypedKey(0)->points[1], Point(100.0f));
    EXPECT_EQ(shrinking->GetTypedKey(1)->points, (CVector2PointWithControlsValue{Point(11.0f, 1.0f)}));
    // Flag 1 limits the offset to selected keys. Key 1 goes from 11 + j to 11 + 2j, and the two
    // surplus points of the offset do not lengthen its list. Key 0 is not selected and keeps its
    // values.
    shrinking->SelectKey(1, true);
    shrinking->OffsetKeyValues(CValue(three), 1);
    EXPECT_EQ(shrinking->GetTypedKey(1)->points, (CVector2PointWithControlsValue{Point(11.0f, 2.0f)}));
    EXPECT_EQ(shrinking->GetTypedKey(0)->points[0], Point(1.0f, 1.0f));
    EXPECT_EQ(MessageOf([&] { shrinking->OffsetKeyValues(CValue(1.0f), 0); }), "Unable to convert");
    TakeApart(shrinking);
    TakeApart(growing);
}

TEST(Vector2PointWithControlsListCtrlTest, RecordedListsReplaceOrAddKeysInTimeOrder)
{
    ref_ptr<CVector2PointWithControlsListCtrl> lists = Lists({{0.0, {At(1.0f, 1.0f)}}, {10.0, {At(2.0f, 2.0f)}}});
    ref_ptr<CRecorder> owner(new CRecorder("owner"));
    // The recorder is attached after the two starting keys were made, so its messages stem from
    // the edits below alone.
    ASSERT_TRUE(owner->AddReference(lists, 0));
    // There is a key at 10.0 already, so its list is replaced and the key count stays 2. The new
    // list may have another length than the old one.
    lists->SetValue(10.0, CValue(CVector2PointWithControlsValue{At(5.0f, 5.0f), At(6.0f, 6.0f)}), 1);
    ASSERT_EQ(lists->GetKeyCount(), 2);
    EXPECT_EQ(lists->GetTypedKey(1)->points.size(), 2u);
    // No key lies at 4.0, so one is inserted between 0.0 and 10.0. It takes index 1 and pushes the
    // key at 10.0 to index 2.
    lists->SetValueAtTime(4.0, CValue(CVector2PointWithControlsValue{At(3.0f, 3.0f)}), 1);
    ASSERT_EQ(lists->GetKeyCount(), 3);
    EXPECT_EQ(lists->GetTypedKey(1)->time, 4.0);
    EXPECT_EQ(lists->GetTypedKey(1)->points, (CVector2PointWithControlsValue{At(3.0f, 3.0f)}));
    EXPECT_EQ(owner->messages, (std::vector<int>{Engine::Scene::kMessageChanged, Engine::Scene::kMessageChanged}));
    // The value has to be converted before a key is made: a failed call must not leave an empty
    // key behind at 6.0.
    EXPECT_EQ(MessageOf([&] { lists->SetValueAtTime(6.0, CValue(2.0f), 1); }), "Unable to convert");
    EXPECT_FALSE(lists->HasKeyAtTime(6.0));

    // A float is no list: SetKeyValue leaves the key alone.
    lists->SetKeyValue(0, 9.0f);
    // Unlike SetValueAtTime, which throws for a float, SetKeyValue takes the number and ignores
    // it.
    EXPECT_EQ(lists->GetTypedKey(0)->points, (CVector2PointWithControlsValue{At(1.0f, 1.0f)}));
    TakeApart(owner);
    TakeApart(lists);
}

TEST(Vector2PointWithControlsListCtrlTest, KeysAreHitByTimeAloneAndTheControllerIsNoStandardController)
{
    ref_ptr<CVector2PointWithControlsListCtrl> lists = Lists({{0.0, {}}, {5.0, {}}, {10.0, {}}});
    std::vector<CKeySelection> hits;
    // The window from 4 to 11 covers the keys at 5 and 10. They have no points at all and are hit
    // in spite of the value range 100 to 200, so the values play no part. The result 1 tells that
    // something was hit; the number of hits is the size of the vector.
    EXPECT_EQ(lists->HitTestKeys(hits, 4.0, 11.0, 100.0f, 200.0f, 0x20), 1);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].index, 1);
    EXPECT_EQ(hits[1].index, 2);

    // Code that reaches for CStdController by cast gets null for this class and has to work
    // through CController instead.
    EXPECT_EQ(Engine::DynamicCast<Engine::Scene::CStdController>(lists.Get()), nullptr);
    EXPECT_NE(Engine::DynamicCast<CController>(lists.Get()), nullptr);
    CString name;
    lists->GetName(name);
    // The name reported is that of the key table, not of the list class. The message for a bad key
    // count, further down, names the key table as well.
    EXPECT_EQ(name, CString("StdFloatKeyTableCtrl"));
    // As an ease curve it gets no float keys.
    ref_ptr<Engine::Scene::CLinearFloatCtrl> linear(new Engine::Scene::CLinearFloatCtrl);
    // The three keys are removed first, so a key found after AddEaseCurve could only have been put
    // there by that call.
    lists->DeleteKeys(0);
    linear->AddEaseCurve(lists);
    EXPECT_EQ(lists->GetKeyCount(), 0);
    TakeApart(linear);
    TakeApart(lists);
}

TEST(Vector2PointWithControlsListCtrlTest, OutOfRangeTypesGoThroughTheGeneralAlgorithm)
{
    ref_ptr<CVector2PointWithControlsListCtrl> lists =
        Lists({{0.0, {At(0.0f, 0.0f)}}, {10.0, {At(10.0f, 20.0f)}}});
    // Cycling maps 12.5 back to 2.5, and the ease then gives the factor 0.125: x = 1.25 and y =
    // 2.5, as inside the key range.
    lists->SetOutOfRangeType(CController::kCycle, CController::kAfter);
    EXPECT_EQ(PointValueAt(*lists, 12.5), (CVector2PointWithControlsValue{At(1.25f, 2.5f)}));
    // Relative repeat is not handled for lists: the output stays as it was.
    lists->SetOutOfRangeType(CController::kRelativeRepeat, CController::kAfter);
    // The 7 is a marker. GetValue writes nothing in this case, so a caller sees whatever the value
    // held before the call.
    CValue value(7.0f);
    lists->GetValue(20.0, value);
    EXPECT_EQ(value.ToFloat(), 7.0f);
    TakeApart(lists);
}

// The bytes of a point-list controller without keys up to its key chunk.
std::vector<uint8_t> HeadWithoutKeys()
{
    ref_ptr<CVector2PointWithControlsListCtrl> lists(new CVector2PointWithControlsListCtrl);
    std::vector<uint8_t> bytes = WriteObjects({lists.Get()});
    TakeApart(lists);
    // Without the key chunk with a count of 0 and the empty tail chunk.
    constexpr long kKeysAndTail = 16 + 12;
    // A chunk header takes 12 bytes. The key chunk adds a count of 4 bytes, which makes 16, and
    // the empty tail chunk is a header alone. The check keeps the subtraction below from reaching
    // before the start of the buffer.
    EXPECT_GT(bytes.size(), size_t(kKeysAndTail));
    return std::vector<uint8_t>(bytes.begin(), bytes.end() - kKeysAndTail);
}

CBytes KeyChunk(const CBytes& keys)
{
    // The header values have to agree with what the controller writes, since the round trip below
    // compares its output with this chunk byte for byte.
    return CBytes().Chunk(0x1020, 1, keys);
}

TEST(Vector2PointWithControlsListCtrlTest, KeysCarryTheirPointsInSceneData)
{
    // One key with three different points and one with none, so that a point count of 0 goes
    // through the round trip as well.
    ref_ptr<CVector2PointWithControlsListCtrl> lists =
        Lists({{2.0, {Point(1.0f, 0.5f), Point(-3.0f, 0.25f), Point(7.0f)}}, {6.0, {}}});
    lists->SelectKey(1, true);
    const std::vector<uint8_t> bytes = WriteObjects({lists.Get()});
    CBytes points;
    for (const CVector2PointWithControls& point : lists->GetTypedKey(0)->points)
    {
        for (int j = 0; j < CVector2PointWithControls::kFloatCount; ++j)
            points.Float(point.Float(j));
    }
    ASSERT_EQ(points.Data().size(), 120u);
    // The layout is the key count and then, for each key, the selection as 0 or 1, the time as a
    // double, the number of points and their floats. The second key was selected, hence its 1, and
    // its count of 0 is followed by no floats.
    const CBytes keys = CBytes().Int(2).Int(0).Double(2.0).Int(3).Append(points).Int(1).Double(6.0).Int(0);
    const std::vector<uint8_t> tail = KeyChunk(keys).Chunk(0x1112, 0x101, CBytes()).Data();
    ASSERT_GT(bytes.size(), tail.size());
    // Only the end of the output is compared, because the object's other data stands before the
    // key chunk.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    // The start value of -1 makes sure that the 0 checked below was set by the reader.
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1, &left);
    EXPECT_EQ(left, 0);
    auto* copy = Engine::DynamicCast<CVector2PointWithControlsListCtrl>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetKeyCount(), 2);
    EXPECT_EQ(copy->GetTypedKey(0)->points, lists->GetTypedKey(0)->points);
    EXPECT_TRUE(copy->GetTypedKey(1)->points.empty());
    EXPECT_TRUE(copy->IsKeySelected(1));
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    read.clear();
    TakeApart(lists);
}

TEST(Vector2PointWithControlsListCtrlTest, MalformedPointListsFailWithAClearMessage)
{
    const std::vector<uint8_t> head = HeadWithoutKeys();
    // Works on a copy of the head, so the cases do not affect one another.
    const auto with = [&](const CBytes& rest) {
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), rest.Data().begin(), rest.Data().end());
        return bytes;
    };
    const CBytes tailChunk = CBytes().Chunk(0x1112, 0x101, CBytes());
    // The well-formed case comes first: it shows that head, key chunk and tail fit together, so
    // the failures below are due to the one thing each of them changes.
    EXPECT_EQ(ReadError(with(KeyChunk(CBytes().Int(1).Int(0).Double(0.0).Int(0)).Append(tailChunk))),
              "<no exception>");
    // After the count, one float and the tail chunk remain: 4 + 12 = 16 bytes, far too few for a
    // million points of 40 bytes. The count is refused before points are read.
    EXPECT_EQ(ReadError(with(KeyChunk(CBytes().Int(1).Int(0).Double(0.0).Int(1000000).Float(1.0f)).Append(tailChunk))),
              "CVector2PointWithControlsKey::Serialize(...) : FAILED : Count of points '1000000' is out of range (16 "
              "bytes left)");
    // A negative count is refused too. No float follows it here, so just the 12 bytes of the tail
    // chunk are left.
    EXPECT_EQ(ReadError(with(KeyChunk(CBytes().Int(1).Int(0).Double(0.0).Int(-1)).Append(tailChunk))),
              "CVector2PointWithControlsKey::Serialize(...) : FAILED : Count of points '-1' is out of range (12 "
              "bytes left)");
    // The key table checks its own count before it reads a key: one key of 4 + 8 + 4 = 16 bytes
    // and the tail of 12 make the 28 bytes left, while three keys need at least 48.
    EXPECT_EQ(ReadError(with(KeyChunk(CBytes().Int(3).Int(0).Double(0.0).Int(0)).Append(tailChunk))),
              "CStdFloatKeyTableCtrl::Serialize(...) : FAILED : Count of keys '3' is out of range (28 bytes left)");
    // The key chunk is valid and empty here, so reading gets as far as the tail, and the error
    // names the list class instead of the key table.
    EXPECT_EQ(ReadError(with(KeyChunk(CBytes().Int(0)).Chunk(0x1111, 0x101, CBytes()))),
              "CVector2PointWithControlsListCtrl::Serialize(...) : FAILED : Chunk '0x1111' found where chunk '0x1112' "
              "was expected");
}

} // namespace
