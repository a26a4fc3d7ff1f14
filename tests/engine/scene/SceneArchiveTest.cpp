// Scene data: object references with sharing and renumbering, the animatable chunk in its
// current and older forms, and the errors of malformed data.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/reflection/Registry.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CStepBoolCtrl;
using Engine::Scene::CStepFloatCtrl;

namespace {

// The chunks that a CStepFloatCtrl with id writes after its animatable chunk: out-of-range
// types, empty curve lists (ids 100000 and 200000 above the controller's) and keyCount keys
// (i, 2i).
CBytes StepFloatTail(int32_t id, int32_t keyCount)
{
    // Each list is a full object reference: class name, id, an animatable chunk without
    // sub-animations, then the list's own chunk with zero curves. The id offsets keep the lists of
    // neighbouring controllers apart, for example 106101 and 106102 for controllers 6101 and 6102;
    // an equal id and class would be read as one shared list.
    CBytes lists;
    lists.Str("Engine::Scene::CEaseCurveList").Int(id + 100000)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
        .Chunk(0xECEC, 0x101, CBytes().Int(0));
    lists.Str("Engine::Scene::CMultCurveList").Int(id + 200000)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CMultCurveList").Int(0))
        .Chunk(0x2AC7, 0x101, CBytes().Int(0));
    CBytes keys;
    keys.Int(keyCount);
    // With keyCount 2 this gives the keys (0, 0) and (1, 2), each stored as an int, a double time
    // and a float value.
    for (int32_t i = 0; i < keyCount; ++i)
        keys.Int(0).Double(i).Float(float(i) * 2.0f);
    // The three chunks stand in the order in which the controller reads them, so they cannot be
    // swapped.
    CBytes tail;
    tail.Chunk(0x1080, 1, CBytes().Int(0).Int(0)).Chunk(0x0C0B, 0x101, lists).Chunk(0x1020, 1, keys);
    return tail;
}

// A test object in the older form: chunk 0xCCDD of version 0x101 with a 0x12D2 sub-chunk.
CBytes OldFormObject(int32_t id, const CBytes& pairs, int32_t pairCount, const char* className = "SceneTest::CTestObject")
{
    // Bit 0 of the leading byte says that a class name, a count and the pairs follow. The class
    // name is separate from the object's own, so a test can store properties of a different class;
    // pairCount must match the pairs appended by the caller.
    CBytes old;
    old.Byte(1).Str(className).Int(pairCount).Append(pairs);
    CBytes body;
    body.Int(0).Chunk(0x12D2, 1, old);
    CBytes object;
    object.Str("SceneTest::CTestObject").Int(id).Chunk(kAnimatable, 0x101, body);
    return object;
}

// A complete reference to a step controller, with its body, ready to stand wherever an object
// reference is read. The id must be new within the data, or the reader takes the entry for a
// repeated reference and does not expect the body.
CBytes StepFloatRef(int32_t id, int32_t keyCount)
{
    CBytes controller;
    controller.Str("Engine::Scene::CStepFloatCtrl").Int(id)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CStepFloatCtrl").Int(0))
        .Append(StepFloatTail(id, keyCount));
    return controller;
}

// Number of chunk headers with this id and a version between 1 and 0x200 in the bytes.
int CountChunks(const std::vector<uint8_t>& bytes, int32_t id)
{
    int count = 0;
    // Strings of any length shift what follows, so a header can begin at any byte and every offset
    // is tried. Writing the bound as i + 8 keeps the unsigned arithmetic from wrapping when there
    // are fewer than 8 bytes.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
    {
        int32_t fields[2];
        std::memcpy(fields, &bytes[i], 8);
        // The version range keeps out payload bytes that merely happen to equal the chunk id.
        if (fields[0] == id && fields[1] >= 1 && fields[1] <= 0x200)
            ++count;
    }
    return count;
}

TEST(SceneArchiveTest, ObjectsWithControllersComeBackEqual)
{
    ref_ptr<CTestObject> object(new CTestObject);
    // Both this and the flags below differ from a new object's state, so a reader that skipped
    // them would be noticed.
    object->SetStored(false);
    object->CreateDefaultControllers();
    auto* alpha = Engine::DynamicCast<CLinearFloatCtrl>(object->GetController(0).Get());
    // The default controllers already have a key at time 0, so this one gets index 1, which the
    // selection below relies on.
    alpha->SetValueAtTime(4.0, CValue(2.5f), 1);
    alpha->SelectKey(1, true);
    alpha->SetOutOfRangeType(Engine::Scene::CController::kPingPong, Engine::Scene::CController::kAfter);
    object->GetController(1)->SetValue(3.0, CValue(true), 1);
    // (The changes above set the changed flag, bit 0, through the messages.)
    object->SetFlags(0x12);

    const std::vector<uint8_t> bytes = WriteObjects({object.Get()});
    // Starts at a value that cannot be a byte count, so the check for 0 also proves that the
    // reader has set it.
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1, &left);
    EXPECT_EQ(left, 0);
    auto* copy = Engine::DynamicCast<CTestObject>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    // The original is still alive with the same id, yet reading makes a new object that keeps this
    // id; it neither shares the original nor is renumbered.
    EXPECT_NE(copy, object.Get());
    EXPECT_EQ(copy->GetId(), object->GetId());
    EXPECT_FALSE(copy->IsStored());
    EXPECT_EQ(copy->GetFlags(), 0x12);

    auto* alphaCopy = Engine::DynamicCast<CLinearFloatCtrl>(copy->GetController(0).Get());
    ASSERT_NE(alphaCopy, nullptr);
    ASSERT_EQ(alphaCopy->GetKeyCount(), 2);
    EXPECT_EQ(alphaCopy->GetTypedKey(1)->time, 4.0);
    EXPECT_EQ(alphaCopy->GetTypedKey(1)->value, 2.5f);
    EXPECT_TRUE(alphaCopy->IsKeySelected(1));
    EXPECT_EQ(alphaCopy->GetOutOfRangeType(Engine::Scene::CController::kAfter), Engine::Scene::CController::kPingPong);
    auto* visibleCopy = Engine::DynamicCast<CStepBoolCtrl>(copy->GetController(1).Get());
    ASSERT_NE(visibleCopy, nullptr);
    ASSERT_EQ(visibleCopy->GetKeyCount(), 2);
    EXPECT_EQ(visibleCopy->GetTypedKey(1)->value, 1.0f);
    // The read controllers are linked to the object that holds them.
    EXPECT_EQ(copy->GetReferences().size(), 2u);

    // The copy writes the same bytes again.
    EXPECT_EQ(WriteObjects({copy}), bytes);
    TakeApart(read[0]);
    TakeApart(object);
}

TEST(SceneArchiveTest, AnObjectReferencedTwiceIsWrittenOnceAndSharedWhenRead)
{
    ref_ptr<CTestObject> first(new CTestObject);
    ref_ptr<CTestObject> second(new CTestObject);
    ref_ptr<CLinearFloatCtrl> shared(new CLinearFloatCtrl);
    ASSERT_TRUE(first->SetSubAnimController(0, shared));
    ASSERT_TRUE(second->SetSubAnimController(0, shared));

    // The first object brings the controller's body along. The second stores just the class name
    // and id, which the reader resolves to the controller it has already made.
    const std::vector<uint8_t> both = WriteObjects({first.Get(), second.Get()});
    // One key table and one animatable chunk for each of the two objects, the controller
    // and its two curve lists: the controller's body is there once.
    EXPECT_EQ(CountChunks(both, 0x1020), 1);
    EXPECT_EQ(CountChunks(both, 0xCCDD), 5);
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(both, 2);
    ASSERT_EQ(read.size(), 2u);
    ref_ptr<CController> a = read[0]->GetController(0);
    ref_ptr<CController> b = read[1]->GetController(0);
    ASSERT_TRUE(a.IsAlive());
    EXPECT_EQ(a, b);
    // Sharing must still link both sides for each holder: one controller, two objects, hence two
    // dependents.
    EXPECT_EQ(a->GetDependents().size(), 2u);
    // Objects that were read are given up together through the shared context, while those made by
    // the test are taken apart one by one.
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    read.clear();
    TakeApart(first);
    TakeApart(second);
    TakeApart(shared);
}

// Byte offset of the field after the flags word of the first object written.
size_t AfterFlags(const char* className)
{
    // The parts are the class name with its length byte, the id, the 12-byte chunk header and the
    // flags word. For "SceneTest::CTestObject" with 22 characters this is 23 + 4 + 12 + 4 = 43, so
    // the flags word itself begins at 39.
    return (1 + std::strlen(className)) + 4 + 12 + 4;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Fields follow strings of any length and may be unaligned, so the value is copied rather than
    // read through a cast pointer. The caller must leave four bytes after the offset.
    int32_t value;
    std::memcpy(&value, &bytes[offset], 4);
    return value;
}

TEST(SceneArchiveTest, OnlySubAnimationsWithControllersAreWritten)
{
    ref_ptr<CSizedObject> object(new CSizedObject);
    ref_ptr<CLinearFloatCtrl> size(new CLinearFloatCtrl);
    ASSERT_TRUE(object->SetSubAnimController(2, size));
    const std::vector<uint8_t> bytes = WriteObjects({object.Get()});
    const char* name = "SceneTest::CSizedObject";
    // After the flags word the class name is stored once more, and the count follows it. Here that
    // is 44 + 1 + 23 = 68.
    const size_t count = AfterFlags(name) + 1 + std::strlen(name);
    // One entry, although the object has three sub-animations. With the count at 68, the length
    // byte of the name is at 72 and "Size" fills 73 to 76. Entries go by name and not by index, so
    // those left out need no placeholder.
    EXPECT_EQ(IntAt(bytes, count), 1);
    EXPECT_EQ(std::string(bytes.begin() + count + 5, bytes.begin() + count + 9), "Size");
    EXPECT_EQ(bytes[count + 4], 4);
    TakeApart(object);
    TakeApart(size);
}

TEST(SceneArchiveTest, TheStoredFlagTravelsInBit31OfTheFlagsWord)
{
    ref_ptr<CTestObject> object(new CTestObject);
    object->SetStored(false);
    object->SetFlags(5);
    const std::vector<uint8_t> bytes = WriteObjects({object.Get()});
    // Bit 31 is set when the object is not stored, so the flags 5 become 0x80000005. Stepping back
    // 4 bytes reaches the flags word.
    EXPECT_EQ(IntAt(bytes, AfterFlags("SceneTest::CTestObject") - 4), int32_t(0x80000005u));

    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 1);
    // The reader takes bit 31 out again, so it never shows up among the object's flags.
    EXPECT_EQ(read[0]->GetFlags(), 5);
    EXPECT_FALSE(read[0]->IsStored());
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    read.clear();
    TakeApart(object);
}

TEST(SceneArchiveTest, NullReferenceConsumesOnlyItsName)
{
    CBytes bytes;
    // The integer stands where an id would be. It must remain unread, which leaves exactly its 4
    // bytes.
    bytes.Str("NULL").Int(1234);
    int32_t left = 0;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes.Data(), 1, &left);
    EXPECT_EQ(read[0], nullptr);
    EXPECT_EQ(left, 4);
    // Writing no object, or an object nobody holds, gives "NULL".
    EXPECT_EQ(WriteObjects({nullptr}), CBytes().Str("NULL").Data());
}

TEST(SceneArchiveTest, AnIdHeldByAnotherClassIsRenumberedFromTheCounter)
{
    CBytes bytes;
    bytes.Append(StepFloatRef(5000, 0));
    // The same id as the controller before it, but another class. An object is shared only when
    // both agree, so this one is created anew and has its body read.
    bytes.Str("SceneTest::CTestObject").Int(5000).Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("SceneTest::CTestObject").Int(0));
    // The same id and class again: shared.
    bytes.Str("Engine::Scene::CStepFloatCtrl").Int(5000);
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes.Data(), 3, &left);
    // Nothing left over proves that the third reference, which has no chunks, was resolved without
    // looking for a body.
    EXPECT_EQ(left, 0);
    ASSERT_NE(Engine::DynamicCast<CStepFloatCtrl>(read[0].Get()), nullptr);
    ASSERT_NE(Engine::DynamicCast<CTestObject>(read[1].Get()), nullptr);
    EXPECT_EQ(read[0]->GetId(), 5000);
    EXPECT_NE(read[1]->GetId(), 5000);
    // The counter stands one past the new id, so the id was taken from the counter and cannot be
    // handed out again next.
    EXPECT_EQ(CAnimatable::GetIdCounter(), read[1]->GetId() + 1);
    EXPECT_EQ(read[2], read[0]);
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

TEST(SceneArchiveTest, WritingRenumbersAnObjectWhoseIdIsTaken)
{
    ref_ptr<CTestObject> first(new CTestObject);
    ref_ptr<CTestObject> second(new CTestObject);
    // New objects get distinct ids, so the clash has to be forced. Both are of the same class, so
    // without a new id the second would be read back as another reference to the first.
    second->SetId(first->GetId());
    const int32_t counter = CAnimatable::GetIdCounter();
    const std::vector<uint8_t> bytes = WriteObjects({first.Get(), second.Get()});
    // Writing changes the id of the object itself, not just the bytes. The first one written keeps
    // its id.
    EXPECT_EQ(second->GetId(), counter);
    EXPECT_EQ(CAnimatable::GetIdCounter(), counter + 1);
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 2);
    EXPECT_NE(read[0], read[1]);
    EXPECT_EQ(read[1]->GetId(), counter);
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    read.clear();
    TakeApart(first);
    TakeApart(second);
}

TEST(SceneArchiveTest, UnknownSubAnimationNamesAreReadAndDropped)
{
    CBytes body;
    body.Int(0).Str("SceneTest::CTestObject").Int(2);
    // The controller under the unknown name has a full body with two keys. It must be read to its
    // end before it is dropped, or the reader would not find "Alpha" behind it.
    body.Str("Bogus").Append(StepFloatRef(6001, 2));
    body.Str("Alpha").Append(StepFloatRef(6002, 1));
    CBytes bytes;
    bytes.Str("SceneTest::CTestObject").Int(6000).Chunk(kAnimatable, 0x102, body);
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes.Data(), 1, &left);
    EXPECT_EQ(left, 0);
    ref_ptr<CController> alpha = read[0]->GetController(0);
    ASSERT_TRUE(alpha.IsAlive());
    // The id tells the two controllers apart: 6002 belongs to "Alpha", and 6001 went with the
    // unknown name.
    EXPECT_EQ(alpha->GetId(), 6002);
    EXPECT_EQ(read[0]->GetController(1), nullptr);
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

TEST(SceneArchiveTest, TheOlderFormNamesPropertiesAndDropsControllersOfAnotherType)
{
    CBytes pairs;
    pairs.Str("Alpha").Append(StepFloatRef(6101, 2));
    // A float controller for the bool property is dropped.
    pairs.Str("Visible").Append(StepFloatRef(6102, 1));
    // A name the class does not have is read and skipped.
    pairs.Str("Missing").Append(StepFloatRef(6103, 0));
    // A pair may hold no controller. "NULL" has neither id nor body, so the pair ends right after
    // it.
    pairs.Str("Visible").Str("NULL");
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(OldFormObject(6100, pairs, 4).Data(), 1, &left);
    EXPECT_EQ(left, 0);
    // "Missing" was found in neither class and added no entry, so just "Alpha" and "Visible" are
    // there.
    ASSERT_EQ(read[0]->GetSubAnimCount(), 2);
    ASSERT_TRUE(read[0]->GetController(0).IsAlive());
    EXPECT_EQ(read[0]->GetController(0)->GetKeyCount(), 2);
    EXPECT_EQ(read[0]->GetController(1), nullptr);
    CSceneArchiveContext::GetInstance()->DiscardObjects();

    // Properties of the stored class that the object lacks are appended.
    CBytes sized;
    // The object is a CTestObject, but the stored class is CSizedObject, which does have "Size".
    // The name is therefore known, and the entry goes behind the object's own two, at index 2.
    sized.Str("Size").Append(StepFloatRef(6201, 1));
    read = ReadObjects(OldFormObject(6200, sized, 1, "SceneTest::CSizedObject").Data(), 1, &left);
    EXPECT_EQ(left, 0);
    ASSERT_EQ(read[0]->GetSubAnimCount(), 3);
    CString name;
    read[0]->GetSubAnimName(name, 2);
    EXPECT_EQ(name, CString("Size"));
    EXPECT_TRUE(read[0]->GetController(2).IsAlive());
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

TEST(SceneArchiveTest, TheOlderFormEndsEarlyWithoutControllersAndOnCurveLists)
{
    // Bit 0 of the first byte clear: nothing follows in the sub-chunk.
    CBytes none;
    // Version 0x100 is read like 0x101. The byte 2 has bit 0 clear, so neither class name nor
    // count is expected, while the flags word 3 in front of the sub-chunk still counts.
    none.Str("SceneTest::CTestObject").Int(6300)
        .Chunk(kAnimatable, 0x100, CBytes().Int(3).Chunk(0x12D2, 1, CBytes().Byte(2)));
    int32_t left = -1;
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(none.Data(), 1, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(read[0]->GetFlags(), 3);
    EXPECT_EQ(read[0]->GetController(0), nullptr);
    CSceneArchiveContext::GetInstance()->DiscardObjects();

    // A curve list's chunk of version 0x101 holds the flags word only.
    CBytes list;
    // No 0x12D2 sub-chunk follows the flags here, so a reader that looked for one would fail. Bit
    // 31 of the word marks the list as not stored.
    list.Str("Engine::Scene::CEaseCurveList").Int(6301)
        .Chunk(kAnimatable, 0x101, CBytes().Int(0x80000000u))
        .Chunk(0xECEC, 0x101, CBytes().Int(0));
    read = ReadObjects(list.Data(), 1, &left);
    EXPECT_EQ(left, 0);
    ASSERT_NE(Engine::DynamicCast<Engine::Scene::CEaseCurveList>(read[0].Get()), nullptr);
    EXPECT_FALSE(read[0]->IsStored());
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

// Malformed data ends the reading with a CSceneException that names the reader and the
// reason; nothing is left behind (the sanitizers watch for leaks).
TEST(SceneArchiveTest, MalformedDataFailsWithAClearMessage)
{
    // Flags and class name without the count of sub-animations. Cases that go on from here append
    // to a copy, because appending changes the bytes in place.
    const CBytes animatable = CBytes().Int(0).Str("SceneTest::CTestObject");
    struct Case
    {
        const char* what;
        CBytes bytes;
        std::string message;
    };
    // A count is checked against the bytes left before any entry is read: 1000000 stands at the
    // very end with 0 bytes left, while the -1 is followed by an integer and reports 4. The short
    // data stops after the flags, so the length byte of the class name is missing, and the archive
    // itself reports the failed read of 1 byte.
    const std::vector<Case> cases = {
        {"unknown class", CBytes().Str("Engine::Scene::CNothing").Int(1),
         "ReadObjectRef(...) : FAILED : Unknown class name 'Engine::Scene::CNothing'"},
        {"not a scene class", CBytes().Str("int").Int(1),
         "CreateAnimatable(...) : FAILED : Type 'int' is not a scene object"},
        {"abstract class", CBytes().Str("Engine::Scene::CStdController").Int(1),
         "CreateAnimatable(...) : FAILED : Can't create 'Engine::Scene::CStdController' (CType::CreateInstance(...) : "
         "FAILED : Type 'Engine::Scene::CStdController' is abstract)"},
        {"class without constructor", CBytes().Str("Engine::Scene::CController").Int(1),
         "CreateAnimatable(...) : FAILED : Can't create 'Engine::Scene::CController' (CType::CreateInstance(...) : "
         "FAILED : No constructor of type 'Engine::Scene::CController' matches the arguments)"},
        {"other chunk", CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(0x1234, 0x102, animatable),
         "CAnimatable::Serialize(...) : FAILED : Chunk '0x1234' found where chunk '0xCCDD' was expected"},
        {"old form without 0x12D2",
         CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(kAnimatable, 0x101, CBytes().Int(0).Chunk(0x12D3, 1, CBytes().Byte(0))),
         "CAnimatable::Serialize(...) : FAILED : Chunk '0x12D3' found where chunk '0x12D2' was expected"},
        {"sub-animation count beyond the data",
         CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(kAnimatable, 0x102, CBytes(animatable).Int(1000000)),
         "CAnimatable::Serialize(...) : FAILED : Count of sub-animations '1000000' is out of range (0 bytes left)"},
        {"negative sub-animation count",
         CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(kAnimatable, 0x102, CBytes(animatable).Int(-1).Int(0)),
         "CAnimatable::Serialize(...) : FAILED : Count of sub-animations '-1' is out of range (4 bytes left)"},
        {"object as a controller",
         CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(kAnimatable, 0x102,
             CBytes(animatable).Int(1).Str("Alpha").Str("SceneTest::CTestObject").Int(2).Chunk(kAnimatable, 0x102, CBytes(animatable).Int(0))),
         "CAnimatable::Serialize(...) : FAILED : Object of type 'CTestObject' stored as a controller"},
        {"short data", CBytes().Str("SceneTest::CTestObject").Int(1).Chunk(kAnimatable, 0x102, CBytes().Int(0)),
         "Archive serialization error: Cannot read 1 bytes, 0 readed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadError(c.bytes.Data()), c.message);
    }
}

TEST(SceneArchiveTest, SceneErrorsAreEngineExceptionsOfTheirOwnClass)
{
    // Without this flag the test would also pass when nothing is thrown.
    bool caught = false;
    try
    {
        ReadObjects(CBytes().Str("Engine::Scene::CNothing").Int(1).Data(), 1);
    }
    catch (const Engine::Scene::CSceneException& e)
    {
        caught = true;
        // Binding the reference compiles only while the scene exception derives from CException,
        // and the message must come through unchanged by way of the base class.
        const Engine::CException& base = e;
        EXPECT_STREQ(base.what(), "ReadObjectRef(...) : FAILED : Unknown class name 'Engine::Scene::CNothing'");
    }
    EXPECT_TRUE(caught);
}

// A step controller whose ease curves are nested depth levels deep.
CBytes NestedController(int32_t id, int depth)
{
    // Each level uses two ids, one for the controller and one for its ease list. From 7200 the
    // first level takes 7200 and 7201, the next 7202 and 7203, so no reference is mistaken for a
    // repeated one.
    CBytes curves;
    curves.Int(depth > 0 ? 1 : 0);
    if (depth > 0)
        curves.Append(NestedController(id + 2, depth - 1));
    CBytes lists;
    lists.Str("Engine::Scene::CEaseCurveList").Int(id + 1)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
        .Chunk(0xECEC, 0x101, curves);
    // "NULL" takes the place of the multiplier list. No key chunk is needed after the lists,
    // because reading ends with an error before it gets that far.
    lists.Str("NULL");
    CBytes controller;
    controller.Str("Engine::Scene::CStepFloatCtrl").Int(id)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CStepFloatCtrl").Int(0))
        .Chunk(0x1080, 1, CBytes().Int(0).Int(0))
        .Chunk(0x0C0B, 0x101, lists);
    return controller;
}

// Depth 0 gets through its empty ease list and then fails on the multiplier list. Depth 40 would
// nest 41 controllers and 41 ease lists, 82 references in all, so the limit of 64 is hit on the
// way down, before any multiplier list is reached.
TEST(SceneArchiveTest, CurveListsMustBeStoredWhereTheyBelong)
{
    // The multiplier list is "NULL" in the nested fixture.
    EXPECT_EQ(ReadError(NestedController(7100, 0).Data()),
              "CStdController::Serialize(...) : FAILED : No multiplier curve list where one is stored");
    // References nest no deeper than a scene ever needs.
    EXPECT_EQ(ReadError(NestedController(7200, 40).Data()),
              "ReadObjectRef(...) : FAILED : Object references nested deeper than 64");
}

TEST(SceneArchiveTest, AControllerCannotBeItsOwnEaseCurve)
{
    CBytes lists;
    // The curve names controller 9000 by class and id alone, while that controller is still being
    // read. It resolves because an object is known by its id before its body is complete.
    lists.Str("Engine::Scene::CEaseCurveList").Int(9001)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
        .Chunk(0xECEC, 0x101, CBytes().Int(1).Str("Engine::Scene::CStepFloatCtrl").Int(9000));
    CBytes controller;
    controller.Str("Engine::Scene::CStepFloatCtrl").Int(9000)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CStepFloatCtrl").Int(0))
        .Chunk(0x1080, 1, CBytes().Int(0).Int(0))
        .Chunk(0x0C0B, 0x101, lists);
    // The controller reports this and not the list: a step controller is a valid curve, and only
    // the owner can tell that it is the owner itself.
    EXPECT_EQ(ReadError(controller.Data()),
              "CStdController::Serialize(...) : FAILED : The ease curve list holds its own controller");

    // A list whose curve is the list itself is refused as it is read.
    CBytes self;
    // Here the reference leads back to list 9100. A curve list is not a controller, so the list's
    // own check of the curve's type refuses it.
    self.Str("Engine::Scene::CEaseCurveList").Int(9100)
        .Chunk(kAnimatable, 0x102, CBytes().Int(0).Str("Engine::Scene::CEaseCurveList").Int(0))
        .Chunk(0xECEC, 0x101, CBytes().Int(1).Str("Engine::Scene::CEaseCurveList").Int(9100));
    EXPECT_EQ(ReadError(self.Data()),
              "CEaseCurveList::Serialize(...) : FAILED : Object of type 'CEaseCurveList' stored as a curve");
}

} // namespace

// A type name is written as the type's full name and read back as the same type; asked to
// write no type, the archive refuses with a scene error and writes nothing (it once went
// through the null type).
TEST(SceneArchiveTest, TypeNamesComeBackAsTheirTypeAndNoTypeIsRefused)
{
    using Engine::Reflection::CType;
    CType* type = Engine::Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(
        CString("Engine::Scene::CLinearFloatCtrl"));
    // A null type would turn the write below into the refused case, so the test stops here.
    ASSERT_NE(type, nullptr);
    Engine::CMemoryFile file;
    ::CArchive writer(&file, true);
    EXPECT_EQ(Engine::Scene::SerializeTypeName(writer, type), type);
    // The size is kept to show that the refusal comes before any byte is written, leaving the name
    // already in the file intact.
    const int32_t written = file.GetSize();
    EXPECT_EQ(MessageOf([&] { Engine::Scene::SerializeTypeName(writer, nullptr); }),
              "SerializeTypeName(...) : FAILED : No type to write");
    EXPECT_EQ(file.GetSize(), written);

    // The bytes are copied to a second file so that reading starts at the beginning, and they are
    // declared first so that they outlive it.
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    Engine::CMemoryFile in(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive reader(&in, false);
    // When reading, the type passed in plays no part; the result comes from the stored name, so
    // nullptr is allowed here although it is refused when writing.
    EXPECT_EQ(Engine::Scene::SerializeTypeName(reader, nullptr), type);
    EXPECT_EQ(in.Tell(), in.GetSize());
}
