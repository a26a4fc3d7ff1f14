// Scene chunks: "SCEN" with its interval and "SBSC" written and read back, the older scene
// and sub-scene versions from hand-built bytes, and the errors of malformed chunks.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CRGBAController;
using Engine::Scene::CScene;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CSubScene;

namespace {

constexpr int32_t kScene = 0x4E454353;
constexpr int32_t kSubScene = 0x43534253;
constexpr int32_t kInterval = 0x5CE0;
constexpr int32_t kAnimatableChunk = 0xCCDD;
const char* const kWrongScene = "Scene serialization error: File ID Wrong or Old File Version";

std::vector<uint8_t> WriteScene(CScene& scene)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    scene.SerializeScene(archive);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void ReadScene(CScene& scene, std::vector<uint8_t> bytes)
{
    Engine::CMemoryFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(&file, false);
    scene.SerializeScene(archive);
}

// A scene read from bytes in a new scene, or the text of the error that ended the reading.
std::string ReadSceneError(const CBytes& bytes)
{
    ref_ptr<CScene> scene(new CScene);
    const std::string message = MessageOf([&] { ReadScene(*scene, bytes.Data()); });
    TakeApart(scene);
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    return message;
}

void TakeApartScene(ref_ptr<CScene>& scene)
{
    TakeApart(scene);
    CSceneArchiveContext::GetInstance()->DiscardObjects();
}

CBytes IntervalChunk(double start, double end, float speed, int32_t mode, int32_t endless)
{
    return CBytes().Chunk(kInterval, 0x101, CBytes().Double(start).Double(end).Float(speed).Int(mode).Int(endless));
}

// A bare chunk header: the older inline form only marks its fields with them.
CBytes Header(int32_t id)
{
    return CBytes().Int(id).Int(0x101).Int(0);
}

// The object reference of a linear float controller with the keys (0, 0) and (10, 5).
CBytes AlphaController()
{
    ref_ptr<CLinearFloatCtrl> controller(new CLinearFloatCtrl);
    controller->SetValueAtTime(10.0, CValue(5.0f), 1);
    CBytes bytes;
    for (const uint8_t byte : WriteObjects({controller.Get()}))
        bytes.Byte(byte);
    TakeApart(controller);
    return bytes;
}

// A test object in the inline form of sub-scene chunks before version 0x106: the class
// name read first is replaced by the one inside the 0x12D2 header, and the pair gives
// "Alpha" its controller. The object's own data follows: its animatable chunk in the
// current form, or with olderBody in the form of version 0x101.
CBytes InlineObject(bool olderBody = false)
{
    CBytes pair;
    pair.Str("Alpha").Append(AlphaController());
    CBytes object;
    object.Str("Replaced").Int(77).Append(Header(kAnimatableChunk)).Int(0).Append(Header(0x12D2));
    object.Byte(1).Str("SceneTest::CTestObject").Int(1).Append(pair).Append(Header(0xA1B3));
    if (olderBody)
        object.Chunk(kAnimatableChunk, 0x101, CBytes().Int(0).Chunk(0x12D2, 1, CBytes().Byte(0)));
    else
        object.Chunk(kAnimatableChunk, 0x102, CBytes().Int(0).Str("SceneTest::CTestObject").Int(0));
    return object;
}

// The object reference of a sub-scene with the animatable chunk of version 0x102.
CBytes SubSceneRef(int32_t id)
{
    CBytes ref;
    ref.Str("Engine::Scene::CSubScene").Int(id).Chunk(kAnimatableChunk, 0x102,
                                                      CBytes().Int(0).Str("Engine::Scene::CSubScene").Int(0));
    return ref;
}

// The one test object of an older fixture: Alpha animated over (0, 0) .. (10, 5).
void ExpectTimedObject(const ref_ptr<CAnimatable>& object)
{
    auto* testObject = Engine::DynamicCast<CTestObject>(object.Get());
    ASSERT_NE(testObject, nullptr);
    ASSERT_NE(testObject->GetController(0), nullptr);
    EXPECT_EQ(testObject->GetController(0)->GetKeyCount(), 2);
    testObject->Evaluate(4.0);
    EXPECT_EQ(testObject->alpha, 2.0f);
}

TEST(SceneFileTest, ScenesComeBackWithTheirSubScenesAndSharedObjects)
{
    ref_ptr<CScene> scene(new CScene);
    scene->SetName("Intro");
    Engine::Scene::CSceneInterval& interval = scene->GetInterval();
    interval.start = 2.0;
    interval.end = 40.0;
    interval.speed = 2.5f;
    interval.mode = Engine::Scene::CSceneInterval::kPingPong;
    interval.endless = true;

    ref_ptr<CTestObject> shared(new CTestObject);
    shared->CreateDefaultControllers();
    shared->GetController(0)->SetValue(10.0, CValue(5.0f), 1);
    ref_ptr<CRGBAController> tint(new CRGBAController);
    tint->SetValue(3.0, CValue(Engine::Geometry::CVector4{0.25f, 0.5f, 0.75f, 1.0f}), 1);

    ref_ptr<CSubScene> walk(new CSubScene);
    walk->SetName("Walk");
    walk->SetTimeSpan(12.5);
    walk->GetRanges() = {{CString("loop"), 1.5, 3.0}, {CString(), 0.0, 0.0}};
    ASSERT_TRUE(walk->AddItem(shared));
    ASSERT_TRUE(walk->AddItem(tint));
    ref_ptr<CSubScene> idle(new CSubScene);
    idle->SetName("Idle");
    idle->SetEnabled(false);
    ASSERT_TRUE(idle->AddItem(shared));
    ASSERT_TRUE(scene->AddItem(walk));
    ASSERT_TRUE(scene->AddItem(idle));

    const std::vector<uint8_t> bytes = WriteScene(*scene);
    ref_ptr<CScene> copy(new CScene);
    ReadScene(*copy, bytes);

    CString name;
    copy->GetName(name);
    EXPECT_EQ(name, "Intro");
    const Engine::Scene::CSceneInterval& read = copy->GetInterval();
    EXPECT_EQ(read.start, 2.0);
    EXPECT_EQ(read.end, 40.0);
    EXPECT_EQ(read.speed, 2.5f);
    EXPECT_EQ(read.mode, Engine::Scene::CSceneInterval::kPingPong);
    EXPECT_TRUE(read.endless);

    ASSERT_EQ(copy->GetSubAnimCount(), 2);
    const ref_ptr<CSubScene>& walkCopy = copy->GetSubScenes()[0];
    const ref_ptr<CSubScene>& idleCopy = copy->GetSubScenes()[1];
    EXPECT_NE(walkCopy, walk);
    EXPECT_STREQ(walkCopy->GetNameChars(), "Walk");
    EXPECT_EQ(walkCopy->GetTimeSpan(), 12.5);
    EXPECT_TRUE(walkCopy->IsEnabled());
    ASSERT_EQ(walkCopy->GetRanges().size(), 2u);
    EXPECT_EQ(walkCopy->GetRanges()[0].name, "loop");
    EXPECT_EQ(walkCopy->GetRanges()[0].first, 1.5);
    EXPECT_EQ(walkCopy->GetRanges()[0].second, 3.0);
    EXPECT_STREQ(idleCopy->GetNameChars(), "Idle");
    EXPECT_FALSE(idleCopy->IsEnabled());
    EXPECT_EQ(walkCopy->GetScene(), copy.Get());

    // The object of both sub-scenes is one object again, linked to both.
    ASSERT_EQ(walkCopy->GetSubAnimCount(), 2);
    ASSERT_EQ(idleCopy->GetSubAnimCount(), 1);
    EXPECT_EQ(walkCopy->GetObject(0), idleCopy->GetObject(0));
    EXPECT_EQ(walkCopy->GetObject(0)->GetDependents().size(), 2u);
    ExpectTimedObject(walkCopy->GetObject(0));
    auto* tintCopy = Engine::DynamicCast<CRGBAController>(walkCopy->GetObject(1).Get());
    ASSERT_NE(tintCopy, nullptr);
    CValue colour;
    tintCopy->GetValue(3.0, colour);
    EXPECT_EQ(colour.To<Engine::Geometry::CVector4>(), (Engine::Geometry::CVector4{0.25f, 0.5f, 0.75f, 1.0f}));

    // Written again, the copy gives the same bytes but for the id counter of the moment
    // (after the name and the interval chunk).
    std::vector<uint8_t> again = WriteScene(*copy);
    ASSERT_EQ(again.size(), bytes.size());
    const size_t counterAt = 12 + 1 + 5 + 12 + 28;
    std::memcpy(&again[counterAt], &bytes[counterAt], 4);
    EXPECT_EQ(again, bytes);

    TakeApartScene(copy);
    TakeApartScene(scene);
}

TEST(SceneFileTest, OlderScenesLoadFromTheirOwnForms)
{
    const int32_t highCounter = CAnimatable::GetIdCounter() + 5000;
    const struct
    {
        int32_t version;
        CBytes subScenes;
        const char* name;
        double timeSpan;
        bool enabled;
    } cases[] = {
        // No sub-scene count, no "SBSC": one body from the object count on.
        {0x102, CBytes().Int(1).Append(InlineObject(true)), "SubScene1", 10.0, true},
        // A count, then bodies with "SBSC" 0x103: name, count, time span.
        {0x103, CBytes().Int(1).Chunk(kSubScene, 0x103, CBytes().Str("Walk").Int(1).Double(12.5).Append(InlineObject())),
         "Walk", 12.5, true},
        // References; "SBSC" 0x104 adds the enabled word (bit 0 of 2 is clear).
        {0x104,
         CBytes().Int(1).Append(SubSceneRef(91001)).Chunk(
             kSubScene, 0x104, CBytes().Str("Walk").Int(1).Double(12.5).Int(2).Append(InlineObject())),
         "Walk", 12.5, false},
        // "SBSC" 0x105 names the animatable part again inside: read already, nothing more.
        {0x105,
         CBytes().Int(1).Append(SubSceneRef(91002)).Chunk(
             kSubScene, 0x105, CBytes().Str("Run").Int(1).Double(4.0).Int(3).Append(InlineObject(true))),
         "Run", 4.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << c.version);
        CBytes body;
        body.Str("Old").Append(IntervalChunk(1.0, 9.0, 3.0f, 1, 0)).Int(highCounter).Append(c.subScenes);
        CBytes file;
        file.Chunk(kScene, c.version, body);

        ref_ptr<CScene> scene(new CScene);
        ReadScene(*scene, file.Data());
        EXPECT_GE(CAnimatable::GetIdCounter(), highCounter);
        EXPECT_STREQ(scene->GetNameChars(), "Old");
        EXPECT_EQ(scene->GetInterval().end, 9.0);
        EXPECT_EQ(scene->GetInterval().speed, 3.0f);
        EXPECT_EQ(scene->GetInterval().mode, 1);
        ASSERT_EQ(scene->GetSubAnimCount(), 1);
        const ref_ptr<CSubScene>& subScene = scene->GetSubScenes()[0];
        EXPECT_STREQ(subScene->GetNameChars(), c.name);
        EXPECT_EQ(subScene->GetTimeSpan(), c.timeSpan);
        EXPECT_EQ(subScene->IsEnabled(), c.enabled);
        EXPECT_TRUE(subScene->GetRanges().empty());
        ASSERT_EQ(subScene->GetSubAnimCount(), 1);
        ExpectTimedObject(subScene->GetObject(0));
        TakeApartScene(scene);
    }

    // A stored counter below the current one leaves the counter where it is.
    const int32_t before = CAnimatable::GetIdCounter();
    CBytes body;
    body.Str("Low").Append(IntervalChunk(0.0, 50.0, 5.0f, 0, 0)).Int(5).Int(0);
    ref_ptr<CScene> scene(new CScene);
    ReadScene(*scene, CBytes().Chunk(kScene, 0x106, body).Data());
    EXPECT_GE(CAnimatable::GetIdCounter(), before);
    EXPECT_EQ(scene->GetSubAnimCount(), 0);
    TakeApartScene(scene);
}

TEST(SceneFileTest, AWrongSceneChunkChangesNothing)
{
    ref_ptr<CScene> scene(new CScene);
    scene->SetName("Kept");
    ASSERT_TRUE(scene->AddItem(new CSubScene));
    const CBytes body = CBytes().Str("New").Append(IntervalChunk(0.0, 50.0, 5.0f, 0, 0)).Int(0).Int(0);
    for (const CBytes& file : {CBytes().Chunk(0x4E454354, 0x106, body), CBytes().Chunk(kScene, 0x100, body),
                               CBytes().Int(kScene)})
    {
        const std::string message = MessageOf([&] { ReadScene(*scene, file.Data()); });
        if (file.Data().size() == 4)
            EXPECT_EQ(message, "Archive serialization error: Cannot read 12 bytes, 4 readed");
        else
            EXPECT_EQ(message, kWrongScene);
        EXPECT_STREQ(scene->GetNameChars(), "Kept");
        EXPECT_EQ(scene->GetSubAnimCount(), 1);
    }
    TakeApartScene(scene);
}

TEST(SceneFileTest, MalformedChunksInsideAScene)
{
    const CBytes interval = IntervalChunk(0.0, 50.0, 5.0f, 0, 0);
    auto scene = [&](int32_t version, const CBytes& rest) {
        return CBytes().Chunk(kScene, version, CBytes().Str("S").Append(interval).Int(0).Append(rest));
    };
    const CBytes subSceneBody = CBytes().Int(0).Str("W").Int(0).Double(1.0).Int(1);
    const struct
    {
        const char* what;
        CBytes file;
        std::string message;
    } cases[] = {
        // Every version stores the interval chunk: another chunk in its place is refused
        // rather than skipped (the fields that followed would be read from the wrong bytes).
        {"foreign interval chunk",
         CBytes().Chunk(kScene, 0x106,
                        CBytes().Str("S").Chunk(0x5CE1, 0x101, CBytes().Double(0).Double(50).Float(5).Int(0).Int(0))),
         "CSceneInterval::Serialize(...) : FAILED : Chunk '0x5CE1' found where chunk '0x5CE0' was expected"},
        {"no SBSC", scene(0x106, CBytes().Int(1).Append(SubSceneRef(92001)).Chunk(0x43534254, 0x107, subSceneBody)),
         "SubScene serialization error"},
        {"not a sub-scene",
         scene(0x106, CBytes().Int(1).Append(AlphaController())),
         "CScene::SerializeScene(...) : FAILED : Object of type 'CLinearFloatCtrl' stored as a sub-scene"},
        {"sub-scene count beyond the data", scene(0x106, CBytes().Int(1000)),
         "CScene::SerializeScene(...) : FAILED : Count of sub-scenes '1000' is out of range (0 bytes left)"},
        {"range count beyond the data",
         scene(0x106, CBytes().Int(1).Append(SubSceneRef(92002)).Chunk(kSubScene, 0x107, CBytes().Int(0x10000000))),
         "CSubScene::Serialize(...) : FAILED : Count of ranges '268435456' is out of range (0 bytes left)"},
        {"inline object without its end header",
         scene(0x103, CBytes().Int(1).Chunk(kSubScene, 0x103,
                                            CBytes().Str("W").Int(1).Double(1.0).Str("SceneTest::CTestObject").Int(0)
                                                .Append(Header(kAnimatableChunk)).Int(0).Append(Header(0x12D2)).Byte(1)
                                                .Str("SceneTest::CTestObject").Int(0).Append(Header(0xA1B4)))),
         "CSubScene::Serialize(...) : FAILED : Chunk '0xA1B4' found where chunk '0xA1B3' was expected"},
        {"inline object of an unknown class",
         scene(0x103, CBytes().Int(1).Chunk(kSubScene, 0x103,
                                            CBytes().Str("W").Int(1).Double(1.0).Str("x").Int(0)
                                                .Append(Header(kAnimatableChunk)).Int(0).Append(Header(0x12D2)).Byte(1)
                                                .Str("NoSuchClass").Int(0).Append(Header(0xA1B3)))),
         "CSubScene::Serialize(...) : FAILED : Unknown class name 'NoSuchClass'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadSceneError(c.file), c.message);
    }
}

TEST(SceneFileTest, ObjectsReadBeforeAnErrorStay)
{
    CBytes broken;
    broken.Str("x").Int(0).Append(Header(0x1234));
    CBytes body;
    body.Str("Old").Append(IntervalChunk(0.0, 50.0, 5.0f, 0, 0)).Int(0).Int(2).Append(InlineObject(true)).Append(broken);
    ref_ptr<CScene> scene(new CScene);
    EXPECT_EQ(MessageOf([&] { ReadScene(*scene, CBytes().Chunk(kScene, 0x102, body).Data()); }),
              "CSubScene::Serialize(...) : FAILED : Chunk '0x1234' found where chunk '0xCCDD' was expected");
    ASSERT_EQ(scene->GetSubAnimCount(), 1);
    ASSERT_EQ(scene->GetSubScenes()[0]->GetSubAnimCount(), 1);
    ExpectTimedObject(scene->GetSubScenes()[0]->GetObject(0));
    TakeApartScene(scene);
}

TEST(SceneFileTest, SubScenesWrittenTwiceAreReferencedTheSecondTime)
{
    ref_ptr<CSubScene> subScene(new CSubScene);
    const std::vector<uint8_t> bytes = WriteObjects({subScene.Get(), subScene.Get()});
    // The second occurrence is its class name and id only.
    CBytes second;
    second.Str("Engine::Scene::CSubScene").Int(subScene->GetId());
    ASSERT_GE(bytes.size(), second.Data().size());
    EXPECT_TRUE(std::equal(second.Data().begin(), second.Data().end(), bytes.end() - second.Data().size()));
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(bytes, 2);
    EXPECT_EQ(read[0], read[1]);
    ASSERT_NE(Engine::DynamicCast<CSubScene>(read[0].Get()), nullptr);
    read.clear();
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    TakeApart(subScene);
}

} // namespace
