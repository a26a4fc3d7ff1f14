// The scene of place files loaded through the device's manager: the scene chunk read by the
// installed provider (here over the scene animation's own scene) or kept as bytes without
// one, evaluation by name and index, children by name, the generated classes chosen at load.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/placefile/PlaceGeneratedClass.h"
#include "engine/scene/Scene.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/engine/core/io/IoTestSupport.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/scenedata/SceneSamples.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;
using Engine::Scene::CScene;
using Engine::Scene::CSubScene;

namespace {

// What the place side asked of the scenes, for the tests to check.
struct SSceneCalls
{
    // Counts only the scene's own evaluation at load; it stays 0 when a generated class takes that
    // over.
    int loadEvaluations = 0;
    // The model that was published at the moment Read was called, or null if none was.
    PlaceSDK::CPlaceFile* publishedWhileRead = nullptr;
    bool spotFoundById = false;
    std::vector<std::pair<int, double>> evaluations; // (index, mapped time)
};
// The scene views are made inside the loader, out of the tests' reach, so they report through this
// global. SetUp resets it before each test.
SSceneCalls g_calls;

// The place side's view of a scene of scene animation.
class CSceneOfFile final : public IPlaceFileScene
{
public:
    // The scene is emptied before its reference is dropped, as SceneChunk does with the scene it
    // writes.
    ~CSceneOfFile() override { m_scene->RemoveAllItems(); }

    ref_ptr<Engine::CReferenced> GetScene() override { return m_scene; }
    // The published model is looked at before the scene is read, because links from scene to place
    // objects are resolved during SerializeScene. The sub-scene names are gathered afterwards,
    // when the sub-scenes exist.
    void Read(::CArchive& archive) override
    {
        g_calls.publishedWhileRead = CPublishedPlaceModel::GetCurrent();
        // The writer numbers every record from 1; the point object "Spot" is among the first.
        for (int32_t id = 1; id <= 8 && g_calls.publishedWhileRead && !g_calls.spotFoundById; ++id) {
            // The lookup throws for a number that is no object's, so the catch lets the loop go on
            // to the next. The loop ends at the first hit on "Spot", after 8, or at once when no
            // model is published.
            try {
                g_calls.spotFoundById = g_calls.publishedWhileRead->FindObjectById(id)->GetName() == CString("Spot");
            } catch (const Engine::CException&) {
                // Not an object's identifier.
            }
        }
        m_scene->SerializeScene(archive);
        // The names are kept as members because GetSubSceneName returns a bare character pointer,
        // which must stay valid after the call. Clearing first keeps names and indexes in step if
        // Read is called again.
        m_names.clear();
        for (int i = 0; i < m_scene->GetSubAnimCount(); ++i) {
            m_names.emplace_back();
            m_scene->GetSubAnimName(m_names.back(), i);
        }
    }
    // Both the raw and the mapped time are left in the scene's interval, where the tests read them
    // back. The speed is applied before the mapping: at speed 2, a time of 2.5 is passed to
    // MapTime as 5.
    double MapTime(double time) override
    {
        Engine::Scene::CSceneInterval& interval = m_scene->GetInterval();
        interval.time = time;
        interval.mappedTime = interval.MapTime(time * interval.speed);
        return interval.mappedTime;
    }
    // Takes a time already mapped by MapTime and must not map it again. The index -1 stands for
    // all sub-scenes.
    void Evaluate(int index, double mappedTime) override
    {
        g_calls.evaluations.emplace_back(index, mappedTime);
        m_scene->EvaluateSubScenes(mappedTime, index);
    }
    void EvaluateAtLoad(double time) override
    {
        ++g_calls.loadEvaluations;
        m_scene->EvaluateAtLoad(time);
    }
    int GetSubSceneCount() override { return m_scene->GetSubAnimCount(); }
    // The index must lie between 0 and GetSubSceneCount() - 1 and refers to the names gathered by
    // the last Read.
    const char* GetSubSceneName(int index) override { return m_names[size_t(index)].c_str(); }

private:
    ref_ptr<CScene> m_scene = new CScene;
    std::vector<CString> m_names;
};

class CSceneProvider final : public IPlaceSceneProvider
{
public:
    // Each call gives a new view with a scene of its own, so two loaded files share no scene.
    std::unique_ptr<IPlaceFileScene> CreateScene() override { return std::make_unique<CSceneOfFile>(); }
    int GetChildCount(Engine::CReferenced& node) override { return Animatable(node).GetSubAnimCount(); }
    ref_ptr<Engine::CReferenced> GetChild(Engine::CReferenced& node, int index) override
    {
        return Animatable(node).GetSubAnim(index);
    }
    void GetNodeName(Engine::CReferenced& node, CString& name) override { Animatable(node).GetName(name); }

private:
    // The interface passes nodes as plain CReferenced. The cast result is dereferenced at once, so
    // each node given to the provider must be a CAnimatable.
    static Engine::Scene::CAnimatable& Animatable(Engine::CReferenced& node)
    {
        return *Engine::DynamicCast<Engine::Scene::CAnimatable>(&node);
    }
};
// Installed by address, so it has static lifetime and outlives every file that the tests load.
CSceneProvider g_provider;

// Records its calls and reaches sub-scene 1 of the scene by index, as generated code does.
class CRecordingClass final : public CSceneGeneratedClass
{
public:
    // Stands in for the scene's own evaluation: it notes the index and the mapped time and leaves
    // the time as it came. The children are reached through GetChildAt, which goes by way of the
    // installed provider.
    void Evaluate(Engine::CReferenced& scene, double& mappedTime, int index) override
    {
        calls.emplace_back(index, mappedTime);
        reachedSubScene = GetChildAt(&scene, 1).Get() != nullptr;
        beyondTheChildren = GetChildAt(&scene, 3).Get() != nullptr;
    }
    // Written in lower case while the file is saved as "place/GameView.place", so the class is
    // found only if case is ignored.
    const char* GetPlaceFileName() const override { return "place/gameview.place"; }

    std::vector<std::pair<int, double>> calls;
    // The two flags start at the opposite of what the test expects, so a call that never came
    // cannot pass for a correct one.
    bool reachedSubScene = false;
    bool beyondTheChildren = true;
};
// The registry keeps its address and these tests never take it out again, so it must live as long
// as the program.
CRecordingClass g_generated;

// Scene "Lobby" with the sub-scenes "Walk", "Idle" and "Walk" again.
std::vector<uint8_t> SceneChunk()
{
    // "Walk" occurs at index 0 and again at 2, which lets the tests tell a search that stops at
    // the first match from an evaluation that visits every match.
    ref_ptr<CScene> scene(new CScene);
    scene->SetName("Lobby");
    for (const char* name : {"Walk", "Idle", "Walk"}) {
        ref_ptr<CSubScene> subScene(new CSubScene);
        subScene->SetName(name);
        scene->AddItem(subScene);
    }
    std::vector<uint8_t> bytes = Tools::WrittenBytes([&](::CArchive& archive) { scene->SerializeScene(archive); });
    // Done only after the bytes are written; the returned chunk does not depend on the scene any
    // more.
    scene->RemoveAllItems();
    return bytes;
}

std::vector<uint8_t> PlaceWithScene(const std::vector<uint8_t>& scene)
{
    // The file has one layer with the point object "Spot", which Read looks for by its identifier.
    // The scene chunk is stored as given and ends the file, so the tests can find its start by
    // subtracting its size.
    Tools::CPlaceDocument document;
    document.File().AddObject(document.File().AddLayer(CString("Back")), PlaceSDK::kPlacePoint, CString("Spot"));
    document.File().SetSceneBytes(scene);
    return document.Write();
}

class PlaceScenes : public PlaceFileTest::CPlaceFileFixture
{
protected:
    void SetUp() override
    {
        CPlaceFileFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the code would go on with a driver that may be null.
        if (HasFatalFailure())
            return;
        m_chunk = SceneChunk();
        m_folder.SaveBytes("place/lobby.place", PlaceWithScene(m_chunk));
        m_folder.SaveBytes("place/GameView.place", PlaceWithScene(m_chunk));
        // The registry outlasts a single test, so the class is entered only while it is empty, not
        // once more for each test.
        if (CSceneGeneratedClass::GetRegistry().empty())
            CSceneGeneratedClass::Register(&g_generated);
        g_generated.calls.clear();
        g_calls = SSceneCalls();
        // Installed before any load, because the loader asks the provider for a scene while it
        // reads the file.
        SetPlaceSceneProvider(&g_provider);
        m_screen = new CPlaceFileLocalManager(m_driver.get());
    }
    // The screen gives up its files while the provider is still installed. The provider and the
    // code-generation switch are global, so both are put back for the tests that follow.
    void TearDown() override
    {
        m_screen.Reset();
        SetPlaceSceneProvider(nullptr);
        SetSceneCodeGeneration(false);
        CPlaceFileFixture::TearDown();
    }

    ref_ptr<CPlaceFileLocalManager> m_screen;
    std::vector<uint8_t> m_chunk;
};

TEST_F(PlaceScenes, ReadEvaluatedByNameAndFoundByChildName)
{
    IoTest::LogCapture log;
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/lobby.place", false);
    auto* scene = Engine::DynamicCast<CScene>(file->GetScene().Get());
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->GetNameChars(), "Lobby");
    ASSERT_EQ(scene->GetSubAnimCount(), 3);
    EXPECT_EQ(g_calls.loadEvaluations, 1) << "the general evaluation at load, no generated class asked for";
    // While the scene is read, the published model is this file's own; after the load it is null
    // again, so nothing can resolve links against a file that is no longer being read.
    EXPECT_EQ(g_calls.publishedWhileRead, &file->GetModel());
    EXPECT_TRUE(g_calls.spotFoundById) << "object links resolve by id while the scene is read";
    EXPECT_EQ(CPublishedPlaceModel::GetCurrent(), nullptr);
    EXPECT_FALSE(log.Contains("Assigning generated class")) << "scene code generation is off";

    EXPECT_EQ(FindChildByName(scene, "Idle").Get(), scene->GetSubScenes()[1].Get());
    EXPECT_EQ(FindChildByName(scene, "Walk").Get(), scene->GetSubScenes()[0].Get()) << "the first of that name";
    EXPECT_EQ(FindChildByName(scene, "idle").Get(), nullptr) << "names compare exactly";
    EXPECT_EQ(FindChildByName(scene, nullptr).Get(), nullptr) << "no sub-scene without a name";
    EXPECT_EQ(FindChildByName(nullptr, "Idle").Get(), nullptr);

    const Engine::Scene::CSceneInterval& interval = scene->GetInterval();
    file->EvaluateScene("Walk", 2.5);
    EXPECT_EQ(interval.time, 2.5);
    // Checked straight away, because the evaluations that follow overwrite the interval.
    EXPECT_EQ(interval.mappedTime, interval.MapTime(2.5 * interval.speed));
    file->EvaluateScene(nullptr, 1.0);
    // No sub-scene has this exact spelling, so the call adds no entry to the recorded evaluations.
    file->EvaluateScene("walk", 1.0);
    const double walkTime = interval.MapTime(2.5 * interval.speed);
    const double allTime = interval.MapTime(1.0 * interval.speed);
    // "Walk" matches indexes 0 and 2, both at the time mapped from 2.5. The null name makes a
    // single call with index -1 at the time mapped from 1.0, not one call for each sub-scene.
    EXPECT_EQ(g_calls.evaluations, (std::vector<std::pair<int, double>>{{0, walkTime}, {2, walkTime}, {-1, allTime}}))
        << "every sub-scene of that exact name in index order, then all for the null name";
}

TEST_F(PlaceScenes, WithoutAProviderTheChunkStaysBytes)
{
    // Takes out the provider that SetUp installed, before the load asks for it.
    SetPlaceSceneProvider(nullptr);
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/lobby.place", false);
    EXPECT_EQ(file->GetScene().Get(), nullptr);
    // The chunk is kept byte for byte, so a file loaded without a provider loses nothing of its
    // scene.
    EXPECT_EQ(file->GetModel().GetSceneBytes(), m_chunk);
    // With no scene to evaluate, both calls must return quietly.
    file->EvaluateScene(nullptr, 1.0);
    file->EvaluateSubScene(0, 1.0);
    EXPECT_TRUE(g_calls.evaluations.empty());
}

TEST_F(PlaceScenes, BytesAfterTheSceneFailTheLoad)
{
    std::vector<uint8_t> bytes = PlaceWithScene(m_chunk);
    const int32_t size = int32_t(bytes.size());
    // The new bytes are zeros after the end of the scene chunk. The loader compares where reading
    // stopped with the length of the file, so it reports a position of size and an expected size +
    // 4.
    bytes.resize(bytes.size() + 4);
    m_folder.SaveBytes("place/long.place", bytes);
    const std::string expected = "Invalid or corrupted .place file 'place/long.place' (Position = " +
                                 std::to_string(size) + ", Expected = " + std::to_string(size + 4) + ")";
    try {
        m_screen->LoadPlaceFile("place/long.place", false);
        // Reached only if the load did not throw; without it a load that wrongly succeeds would
        // pass this part unnoticed.
        ADD_FAILURE() << "loaded";
    } catch (const Engine::CException& e) {
        EXPECT_EQ(e.GetMessage().c_str(), expected);
    }
    // The failed file must not stay in the manager, where a later load of that name could find it.
    EXPECT_TRUE(m_manager->GetFiles().empty());
}

TEST_F(PlaceScenes, AFileWithoutItsSceneChunkFailsTheLoad)
{
    // Cut right after the body, or after the 20 bytes before the scene chunk: the archive's
    // message of a short read, with a scene provider and without.
    const std::vector<uint8_t> bytes = PlaceWithScene(m_chunk);
    // The chunk is the tail of the file, so the file's size less the chunk's gives its first byte.
    const size_t sceneStart = bytes.size() - m_chunk.size();
    const struct
    {
        // The first cut leaves the reader wanting 4 bytes and the second wanting 12, each with
        // none left. The number in the message thus shows which read came up short.
        size_t size;
        const char* message;
    } cuts[] = {{sceneStart - 20, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
                {sceneStart, "Archive serialization error: Cannot read 12 bytes, 0 readed"}};
    for (bool provider : {true, false}) {
        SetPlaceSceneProvider(provider ? &g_provider : nullptr);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(std::to_string(cut.size) + (provider ? " with a provider" : " without a provider"));
            // Each round overwrites the same file. That works because a failed load enters nothing
            // in the manager, so the next load reads the new bytes from disk.
            m_folder.SaveBytes("place/cut.place", std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(cut.size)));
            EXPECT_EQ(TestSupport::MessageOf([&] { m_screen->LoadPlaceFile("place/cut.place", false); }), cut.message);
            EXPECT_TRUE(m_manager->GetFiles().empty()) << "nothing is entered";
        }
    }
}

TEST_F(PlaceScenes, GeneratedClassesChosenByNameIgnoringCase)
{
    EXPECT_EQ(FindGeneratedClass("PLACE/GAMEVIEW.PLACE"), &g_generated);
    EXPECT_EQ(FindGeneratedClass("place\\gameview.place"), nullptr) << "the name is not normalised";
    EXPECT_EQ(FindGeneratedClass(nullptr), nullptr);

    // Must come before the load, since the generated class is chosen while the file is loaded.
    SetSceneCodeGeneration(true);
    IoTest::LogCapture log;
    ref_ptr<CPlaceFile> view = m_screen->LoadPlaceFile("place/GameView.place", false);
    EXPECT_TRUE(log.Contains("Assigning generated class for 'place/GameView.place' : OK\n")) << log.Text();
    EXPECT_EQ(view->GetGeneratedClass(), &g_generated);
    EXPECT_EQ(g_calls.loadEvaluations, 0) << "the class evaluates the scene at load";
    ASSERT_EQ(g_generated.calls.size(), 1u);
    // The evaluation at load covers the whole scene, hence the index -1.
    EXPECT_EQ(g_generated.calls[0].first, -1);
    EXPECT_TRUE(g_generated.reachedSubScene);
    // The scene has three children, at indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_FALSE(g_generated.beyondTheChildren) << "an index past the children reaches nothing";

    view->EvaluateSubScene(2, 3.0);
    const Engine::Scene::CSceneInterval& interval = Engine::DynamicCast<CScene>(view->GetScene().Get())->GetInterval();
    ASSERT_EQ(g_generated.calls.size(), 2u);
    // The index goes through unchanged, while the time is scaled by the speed and mapped before
    // the class sees it.
    EXPECT_EQ(g_generated.calls[1], std::make_pair(2, interval.MapTime(3.0 * interval.speed)));
    EXPECT_TRUE(g_calls.evaluations.empty()) << "the scene's own evaluation is not used";

    // No class is registered for this name. The file still loads and falls back to the scene's own
    // evaluation, which makes the count 1, as the first file added none.
    ref_ptr<CPlaceFile> lobby = m_screen->LoadPlaceFile("place/lobby.place", false);
    EXPECT_TRUE(log.Contains("Assigning generated class for 'place/lobby.place' : FAILED\n")) << log.Text();
    EXPECT_EQ(lobby->GetGeneratedClass(), nullptr);
    EXPECT_EQ(g_calls.loadEvaluations, 1) << "the general evaluation instead";
}

} // namespace
