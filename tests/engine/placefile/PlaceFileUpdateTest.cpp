// A place file with a sprite, meshes built by a mesh modifier and particle emitters (".vulk"
// files written by the particle writer), loaded through the device's manager with the
// application's particle-file manager, drawn on the Direct3D 8 driver (read back from the
// back buffer) and updated step by step: sprite frames, modifiers with culling and skipped
// time, effect records of the emitters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceModifier.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/reflection/Reflection.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticleEmitter.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/vulkgen/VulkGen.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;

namespace PlaceFileTest {

// Builds a quad of its colour over the mesh's unit square (two triangles, one section) when
// the file asks for a refresh, and notes every update. `triangles` 1 keeps the first triangle
// only, with the same four vertices.
class CQuadModifier : public PlaceSDK::CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CQuadModifier, PlaceSDK::CPlaceBaseMeshModifier)

public:
    explicit CQuadModifier(PlaceSDK::CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}

    void Serialize(::CArchive& archive, int32_t) override
    {
        if (archive.IsStoring())
            archive.WriteInt(int32_t(color));
        else
            archive.ReadInt(reinterpret_cast<int32_t&>(color));
    }
    void Update(double time, double step) override { updates.emplace_back(time, step); }
    void RefreshFromFile() override { Build(2); }

    void Build(int triangles)
    {
        PlaceSDK::CPlaceMeshObject& mesh = *GetMesh();
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh.vertices.clear();
        for (const auto& corner : corners)
            mesh.vertices.push_back(PlaceSDK::CPlaceMeshVertex{corner[0], corner[1], 0.0f, color, 0.0f, 0.0f});
        mesh.indices = {0, 1, 2};
        if (triangles > 1)
            mesh.indices.insert(mesh.indices.end(), {0, 2, 3});
        mesh.sections = {PlaceSDK::CPlaceMeshSection{triangles, nullptr}};
    }

    uint32_t color = 0xFF00FF00u; // opaque green
    std::vector<std::pair<double, double>> updates;
};

} // namespace PlaceFileTest

namespace {

using PlaceFileTest::CQuadModifier;
using PlaceFileTest::MessageOf;

void RegisterQuadModifier()
{
    static bool registered = false;
    if (registered)
        return;
    using Modifier = Engine::Reflection::CClassRegistration<CQuadModifier>;
    Modifier::DefineType(CString("PlaceFileTest::CQuadModifier"));
    Modifier::AddConstructor1<PlaceSDK::CPlaceMeshObject*>(CString("pMeshObject"));
    Modifier::AddBase(Engine::Reflection::TypeOf<PlaceSDK::CPlaceBaseMeshModifier>());
    registered = true;
}

struct SPlaceOptions
{
    const char* emitterName = "Blue";
    bool multipleInstances = false;
};

// On 64 x 48: layer "Room" with the animated sprite "walker" ("walk": frame 0 red, frame 1
// blue) over (0, 0)-(32, 32); the mesh "quad" (green) over (32, 0)-(64, 32); the emitter "dot"
// at (16, 40); the mesh "far" off screen at x 500, culled off screen, and "near" at
// the same place without it.
std::vector<uint8_t> MakePlace(const SPlaceOptions& options)
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));
    auto* walker = static_cast<PlaceSDK::CPlaceSpriteObject*>(file.AddObject(layer, PlaceSDK::kPlaceSprite, CString("walker")));
    walker->SetSprite(document.AddSpriteReference("spr/Sprites.spr", "walk"));
    walker->animated = true;
    walker->Transform().position = {16.0f, 16.0f, 0.0f};
    walker->Transform().size = {32.0f, 32.0f, 0.0f};

    auto addMesh = [&](const char* name, float x, bool culled) {
        auto* mesh = static_cast<PlaceSDK::CPlaceMeshObject*>(file.AddObject(layer, PlaceSDK::kPlaceMesh, CString(name)));
        mesh->Transform().position = {x, 16.0f, 0.0f};
        mesh->Transform().size = {32.0f, 32.0f, 1.0f};
        mesh->Transform().pivot = {0.5f, 0.5f, 0.0f};
        mesh->cullOffScreen = culled;
        document.Factory().AddModifier(mesh, new CQuadModifier(mesh));
    };
    addMesh("quad", 48.0f, false);
    addMesh("far", 500.0f, true);
    addMesh("near", 500.0f, false);

    auto* dot = static_cast<PlaceSDK::CPlaceVulkObject*>(file.AddObject(layer, PlaceSDK::kPlaceEmitter, CString("dot")));
    dot->Transform().position = {16.0f, 40.0f, 0.0f};
    dot->multipleInstances = options.multipleInstances;
    // Records then retire, and the instance restarts, only after the restart period (3).
    dot->restartAfterEnd = !options.multipleInstances;
    dot->spawnRate = 4.0f;
    dot->maxInstances = 2;
    document.AddEmitterInstance(*dot, "vulk/effects.vulk", options.emitterName);

    // A flat camera seeing "Room" from 8 pixels right of the screen's centre.
    PlaceSDK::CPlaceLayer* cameras = file.AddLayer(CString("Cameras"));
    auto* camera = static_cast<PlaceSDK::CPlaceCameraObject*>(file.AddObject(cameras, PlaceSDK::kPlaceCamera, CString("view")));
    camera->Transform().position = {40.0f, 24.0f, 0.0f};
    camera->Transform().size = {1.0f, 1.0f, 1.0f};
    camera->Transform().pivot = {0.5f, 0.5f, 0.5f};
    camera->layers = {layer};
    return document.Write();
}

// A particle file with the emitter "Still": "Blue" bursting 16 particles that never move and
// live long.
VulkGen::File StillParticleEffects()
{
    VulkGen::File file = PlaceFileTest::BlueParticleEffects();
    file.emitters[0].name = "Still";
    file.emitters[0].layers[0].burstCount = 16;
    return file;
}

// The emitter "masked" of "vulk/still.vulk" at (100, 100), 40 x 40, emitting from its mask:
// the square of its unit space from (0.75, 0.75) to (1, 1), that is 10 to 20 pixels right of
// and below its centre.
std::vector<uint8_t> MakeMaskedPlace(bool multipleInstances, bool fillMaskShape)
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));
    auto* emitter =
        static_cast<PlaceSDK::CPlaceVulkObject*>(file.AddObject(layer, PlaceSDK::kPlaceEmitter, CString("masked")));
    emitter->Transform().position = {100.0f, 100.0f, 0.0f};
    emitter->Transform().size = {40.0f, 40.0f, 0.0f};
    emitter->useMaskShape = true;
    emitter->fillMaskShape = fillMaskShape;
    emitter->multipleInstances = multipleInstances;
    emitter->spawnRate = 8.0f;
    emitter->maxInstances = 3;
    // The instance's time restarts only after the restart period (3).
    emitter->restartAfterEnd = false;
    Engine::Geometry::CBezierPath* mask = emitter->CreateMask();
    for (const auto& [x, y] : {std::pair{0.75f, 0.75f}, {1.0f, 0.75f}, {1.0f, 1.0f}, {0.75f, 1.0f}}) {
        Engine::Geometry::CBezierNode node;
        node.point = node.inHandle = node.outHandle = {x, y, 0.0f};
        mask->Nodes().push_back(node);
    }
    mask->SetClosed(true);
    document.AddEmitterInstance(*emitter, "vulk/still.vulk", "Still");
    return document.Write();
}

class PlaceFileUpdates : public PlaceFileTest::CPlaceDrawingFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverOpenGLFixture::SetUp();
        RegisterQuadModifier();
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        m_folder.Save("spr/Sprites.spr", library);
        std::filesystem::create_directories(m_folder.GetPath() / "place");
        std::filesystem::create_directories(m_folder.GetPath() / "vulk");
        m_folder.SaveBytes("vulk/effects.vulk", VulkGen::Write(PlaceFileTest::BlueParticleEffects()));
        m_folder.SaveBytes("vulk/still.vulk", VulkGen::Write(StillParticleEffects()));
    }
    void TearDown() override
    {
        // The place files let their particle files go, then the particle library goes while
        // the device lives.
        m_screen.Reset();
        m_particles.reset();
        CPlaceDrawingFixture::TearDown();
    }

    // The device with its managers; with particles, the place-file manager loads particle
    // files through the application's particle-file manager.
    void Start(bool particles)
    {
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        SetUpDrawQueue(m_driver.get());
        SetUpSprFileManager(m_driver.get());
        SetUpPlaceFileManager(m_driver.get());
        if (particles) {
            Particles::CreateVulkLibrary(m_driver.get(), m_particles);
            GetPlaceFileManager(*m_driver)->SetVulkFileManager(m_particles.get());
        }
        m_screen = new CPlaceFileLocalManager(m_driver.get());
    }

    ref_ptr<CPlaceFile> Load(const SPlaceOptions& options)
    {
        m_folder.SaveBytes("place/room.place", MakePlace(options));
        return m_screen->LoadPlaceFile("place/room.place", false);
    }

    static CQuadModifier& ModifierOf(CPlaceFile& file, const char* mesh)
    {
        auto* object = static_cast<PlaceSDK::CPlaceMeshObject*>(GetObject(*file.GetLayer("Room"), mesh)->GetObject());
        return *static_cast<CQuadModifier*>(object->Modifiers().at(0));
    }
    static CPlaceFileEmitterObject& Dot(CPlaceFile& file)
    {
        return static_cast<CPlaceFileEmitterObject&>(*GetObject(*file.GetLayer("Room"), "dot"));
    }

    std::unique_ptr<Particles::CVulkFileManager> m_particles;
};

TEST_F(PlaceFileUpdates, SpriteMeshAndEmitterDrawAndUpdate)
{
    Start(true);
    ref_ptr<CPlaceFile> file = Load(SPlaceOptions());
    ASSERT_NE(file->GetParticleFileManager(), nullptr);
    ASSERT_EQ(file->GetObjectLists().emitters.size(), 1u);
    ASSERT_EQ(file->GetObjectLists().modifiedMeshes.size(), 3u);

    // The emitter starts its effect record at the first update; the burst gives one particle.
    CPlaceFileEmitterInstance* instance = Dot(*file).GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetCount(), 0);
    UpdateEmitters(*file, 0.0f, 0.0f, 0.0, 0.02);
    ASSERT_EQ(instance->Records().size(), 1u);
    UpdateEmitters(*file, 0.0f, 0.0f, 0.02, 0.02);
    EXPECT_FLOAT_EQ(instance->time, 0.04f);
    EXPECT_EQ(instance->GetCount(), 1) << "one particle of the burst";
    ASSERT_EQ(instance->Records().size(), 1u);
    EXPECT_FLOAT_EQ(instance->Records()[0].lastUpdateAge, 0.04f);

    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 16), 0xFF0000)) << "frame 0 of walk";
    EXPECT_TRUE(Near(BackBufferPixel(48, 8), 0x00FF00)) << "the mesh";
    EXPECT_TRUE(Near(BackBufferPixel(36, 28), 0x00FF00)) << "the mesh's second triangle";
    EXPECT_TRUE(Near(BackBufferPixel(16, 40), 0x0000FF)) << "the particle";
    EXPECT_TRUE(Near(BackBufferPixel(16, 30), 0xFF0000)) << "the sprite, above the particle";
    EXPECT_TRUE(Near(BackBufferPixel(48, 40), 0x000000)) << "nothing";
    EndFrame();

    // Time moves the sprite to frame 1; the mesh loses its second triangle while its vertex
    // count stays: the index buffer follows its own count.
    UpdateSpriteAnimations(*file, 0.15);
    CQuadModifier& quad = ModifierOf(*file, "quad");
    quad.Build(1);
    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 0.5f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 16), 0x000080, 4)) << "frame 1 of walk at half opacity";
    EXPECT_TRUE(Near(BackBufferPixel(60, 4), 0x008000, 4)) << "the first triangle at half opacity";
    EXPECT_TRUE(Near(BackBufferPixel(36, 28), 0x000000)) << "the second triangle is gone";
    EndFrame();
    auto& mesh = static_cast<CPlaceFileMeshObject&>(*GetObject(*file->GetLayer("Room"), "quad"));
    EXPECT_EQ(mesh.vertexCount, 4);
    EXPECT_EQ(mesh.vertexBuffer->GetVertexFormat(), uint32_t(VERTEX_POSITION | VERTEX_DIFFUSE | VERTEX_TEX1));
    EXPECT_EQ(mesh.indexCount, 3);
    ASSERT_NE(mesh.indexBuffer, nullptr);
    EXPECT_EQ(mesh.indexBuffer->GetIndexCount(), 3);
    UpdateSpriteAnimations(*file, 0.0);
    EXPECT_EQ(static_cast<CPlaceFileSpriteObject&>(*GetObject(*file->GetLayer("Room"), "walker")).instance->GetPrototype().frame, 0);
    // The owner's time set back restarts the effect: its particle goes (not emitting, no new
    // one comes).
    instance->time = 0.02f;
    instance->emitting = false;
    UpdateEmitters(*file, 0.0f, 0.0f, 0.04, 0.0);
    EXPECT_FLOAT_EQ(instance->Records()[0].lastUpdateAge, 0.02f);
    EXPECT_EQ(instance->GetCount(), 0) << "restarted";
}

// A scene file whose particle file does not read (here a file that is no particle file at all,
// as a damaged scene file can name one) is refused with the engine's error, naming the particle
// file, as the scene file's other faults are; the particle kit's own error used to get past
// every reader that waits for the engine's.
TEST_F(PlaceFileUpdates, AParticleFileThatDoesNotReadRefusesTheSceneFile)
{
    Start(true);
    const std::string text = "no particles";
    m_folder.SaveBytes("vulk/effects.vulk", std::vector<uint8_t>(text.begin(), text.end()));
    try {
        Load(SPlaceOptions());
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_NE(std::string(error.what()).find("Can't read the particle file 'vulk/effects.vulk'"), std::string::npos)
            << error.what();
    }
}

TEST_F(PlaceFileUpdates, CamerasDrawTheirLayersThroughTheirView)
{
    Start(true);
    ref_ptr<CPlaceFile> file = Load(SPlaceOptions());
    UpdateEmitters(*file, 0.0f, 0.0f, 0.0, 0.02);
    UpdateEmitters(*file, 0.0f, 0.0f, 0.02, 0.02);
    auto* camera = static_cast<PlaceSDK::CPlaceCameraObject*>(GetObject(*file->GetLayer("Cameras"), "view")->GetObject());

    BeginFrame();
    DrawCameras(*file, *camera, 64.0f, 48.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(20, 16), 0xFF0000)) << "the sprite, 8 pixels left";
    EXPECT_TRUE(Near(BackBufferPixel(28, 16), 0x00FF00)) << "the mesh, 8 pixels left";
    EXPECT_TRUE(Near(BackBufferPixel(58, 16), 0x000000)) << "right of the moved mesh";
    EXPECT_TRUE(Near(BackBufferPixel(4, 40), 0x0000FF)) << "the particle, 8 pixels left";
    EXPECT_TRUE(Near(BackBufferPixel(20, 40), 0x000000)) << "right of the moved particle";
    EndFrame();
    EXPECT_TRUE(m_driver->m_transformIsIdentity) << "the 2D transform is restored";

    // The view offset moves the whole view back.
    BeginFrame();
    DrawCameras(*file, *camera, 64.0f, 48.0f, 8.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(28, 16), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(12, 40), 0x0000FF));
    EndFrame();

    // A perspective camera leaves the device's projection and view as it found them.
    camera->perspective = true;
    camera->depthStates = true;
    camera->clearDepth = false; // the test's window has no depth buffer to clear
    BeginFrame();
    Engine::Geometry::CMatrix44 projection;
    m_driver->GetProjectionMatrix(projection);
    const Engine::Geometry::CMatrix34 view = m_driver->m_viewMatrix;
    DrawCameras(*file, *camera, 64.0f, 48.0f, 0.0f, 0.0f, 1.0f);
    Engine::Geometry::CMatrix44 after;
    m_driver->GetProjectionMatrix(after);
    EXPECT_EQ(std::memcmp(&after, &projection, sizeof after), 0);
    EXPECT_EQ(std::memcmp(&m_driver->m_viewMatrix, &view, sizeof view), 0);
    EXPECT_TRUE(m_driver->m_transformIsIdentity);
    // The depth states were sent for the camera's layers and are switched off again after.
    CRenderStateCache* states = CDrawQueueStorage::Find(m_driver.get())->GetRenderStateCache();
    for (int32_t state : {SWITCH_DEPTH_TEST, SWITCH_DEPTH_WRITE}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(states->m_appliedSwitches[state], 1) << "sent while the camera drew";
        EXPECT_EQ(states->m_requestedSwitches[state], 0) << "switched off after";
    }
    EndFrame();
}

TEST_F(PlaceFileUpdates, ModifiersSkipTheTimeTheySpendCulled)
{
    Start(false);
    ref_ptr<CPlaceFile> file = Load(SPlaceOptions());
    EXPECT_EQ(file->GetParticleFileManager(), nullptr);
    CQuadModifier& far = ModifierOf(*file, "far");
    CQuadModifier& nearby = ModifierOf(*file, "near");

    UpdateModifiers(*file, false, 0.0f, 0.0f, 1.0, 0.25);
    EXPECT_TRUE(far.updates.empty()) << "off screen, culled off screen";
    ASSERT_EQ(nearby.updates.size(), 1u) << "off screen, not culled";
    EXPECT_EQ(nearby.updates[0], std::make_pair(1.0, 0.25));
    UpdateModifiers(*file, false, 0.0f, 0.0f, 1.25, 0.25);
    EXPECT_TRUE(far.updates.empty());
    // Moved on screen by the offset, it resumes where it stopped.
    UpdateModifiers(*file, false, -480.0f, 0.0f, 1.5, 0.25);
    ASSERT_EQ(far.updates.size(), 1u);
    EXPECT_EQ(far.updates[0], std::make_pair(1.0, 0.25));
    // Forced (the preparation), it runs wherever it is, still behind by what it skipped.
    UpdateModifiers(*file, true, 0.0f, 0.0f, 2.0, 0.0);
    ASSERT_EQ(far.updates.size(), 2u);
    EXPECT_EQ(far.updates[1], std::make_pair(1.5, 0.0));
    // Without the culling switch, nothing is culled.
    m_driver->m_cull2D = 0;
    UpdateModifiers(*file, false, 0.0f, 0.0f, 2.25, 0.25);
    ASSERT_EQ(far.updates.size(), 3u);
    EXPECT_EQ(far.updates[2], std::make_pair(1.75, 0.25));

    // Without a particle library the emitter has records but no kit instances.
    CPlaceFileEmitterInstance* instance = Dot(*file).GetInstance();
    UpdateEmitters(*file, 0.0f, 0.0f, 0.0, 0.02);
    ASSERT_EQ(instance->Records().size(), 1u);
    EXPECT_EQ(instance->Records()[0].kit, nullptr);
    EXPECT_EQ(instance->GetCount(), 0);
    EXPECT_FLOAT_EQ(instance->time, 0.02f);

    // An emitter updated only in view stands still off screen (with culling), also its time.
    // Without a particle file its radius is 0: the square is its position alone.
    EXPECT_EQ(GetEmitterRadius(instance), 0.0f);
    auto& dot = static_cast<PlaceSDK::CPlaceVulkObject&>(*Dot(*file).GetObject());
    dot.updateOnlyInView = true;
    dot.boundsCulling = true;
    m_driver->m_cull2D = 1;
    UpdateEmitters(*file, 100.0f, 0.0f, 0.02, 0.02);
    EXPECT_FLOAT_EQ(instance->time, 0.02f) << "off screen";
    EXPECT_FALSE(IsEmitterVisible(Dot(*file), 100.0f, 0.0f));
    EXPECT_TRUE(IsEmitterVisible(Dot(*file), 48.0f, 8.0f)) << "on the edge counts";
    UpdateEmitters(*file, 0.0f, 0.0f, 0.04, 0.02);
    EXPECT_FLOAT_EQ(instance->time, 0.04f) << "back on screen";
    m_driver->m_cull2D = 0;
    UpdateEmitters(*file, 100.0f, 0.0f, 0.06, 0.02);
    EXPECT_FLOAT_EQ(instance->time, 0.06f) << "no culling without the switch";

    // While a scene animation drives the emitter (a live wrapper on its link), the update
    // leaves its time to the scene.
    Engine::ref_ptr<Engine::CReferenced> wrapper(new Engine::CReferenced);
    static_cast<PlaceSDK::CPlaceObjectLink&>(dot).SetObject(wrapper.Get());
    UpdateEmitters(*file, 0.0f, 0.0f, 0.08, 0.02);
    EXPECT_FLOAT_EQ(instance->time, 0.06f) << "driven by the scene";
    static_cast<PlaceSDK::CPlaceObjectLink&>(dot).SetObject(nullptr);
}

TEST_F(PlaceFileUpdates, MultipleInstancesStartByRateUpToTheirMaximum)
{
    Start(true);
    SPlaceOptions options;
    options.multipleInstances = true;
    ref_ptr<CPlaceFile> file = Load(options);
    CPlaceFileEmitterInstance* instance = Dot(*file).GetInstance();
    ASSERT_NE(instance, nullptr);
    // Spawn rate 4 with steps of 0.25: the first step only sets the last time, then one
    // record a step, at most 2 (the oldest go first).
    const size_t expected[] = {0, 1, 2, 2};
    float starts[4] = {};
    for (int step = 0; step < 4; ++step) {
        UpdateEmitters(*file, 0.0f, 0.0f, 0.25 * step, 0.25);
        EXPECT_EQ(instance->Records().size(), expected[step]) << "step " << step;
        if (!instance->Records().empty())
            starts[step] = instance->Records().front().startTime;
    }
    EXPECT_FLOAT_EQ(starts[1], 0.5f);
    EXPECT_FLOAT_EQ(starts[3], 0.75f) << "the oldest record went";
    EXPECT_EQ(instance->GetCount(), 2) << "one particle per record";
    const ref_ptr<Particles::CVulkFile> particles = file->GetParticleFileManager()->GetFiles().at(0);
    EXPECT_EQ(particles->GetInstances().size(), 2u) << "the retired record's kit instance was handed back";

    // A restart kills the particles of every record.
    RestartEmitterInstance(*instance);
    EXPECT_EQ(instance->GetCount(), 0);
}

TEST_F(PlaceFileUpdates, AMaximumOfEffectsFromTheFileIsBounded)
{
    Start(true);
    SPlaceOptions options;
    options.multipleInstances = true;
    ref_ptr<CPlaceFile> file = Load(options);
    // A damaged file: a rate and a maximum far beyond any effect (the largest maximum would
    // have every step start a million effects).
    auto& dot = static_cast<PlaceSDK::CPlaceVulkObject&>(*Dot(*file).GetObject());
    dot.spawnRate = 1.0e9f;
    dot.maxInstances = 5 * kMaxEffectRecords;
    UpdateEmitters(*file, 0.0f, 0.0f, 0.0, 0.25);
    UpdateEmitters(*file, 0.0f, 0.0f, 0.25, 0.25);
    EXPECT_EQ(Dot(*file).GetInstance()->Records().size(), size_t(kMaxEffectRecords));
    UpdateEmitters(*file, 0.0f, 0.0f, 0.5, 0.25);
    EXPECT_EQ(Dot(*file).GetInstance()->Records().size(), size_t(kMaxEffectRecords));
}

TEST_F(PlaceFileUpdates, EmittersAreCulledByHowFarTheirParticlesReach)
{
    // "Left": one blue 16 x 16 particle flying left at 50 pixels a second for two seconds. The
    // emitter "edge" stands 40 pixels right of the screen, "far" 1000 pixels right; both
    // culled by bounds and updated only in view.
    VulkGen::File effects = PlaceFileTest::BlueParticleEffects();
    effects.emitters[0].name = "Left";
    effects.emitters[0].emissionAngle = VulkGen::Curve::Constant(3.14159265f);
    effects.emitters[0].layers[0].velocity = VulkGen::Curve::Constant(50.0f);
    effects.emitters[0].layers[0].life = VulkGen::Curve::Constant(100.0f);
    m_folder.SaveBytes("vulk/left.vulk", VulkGen::Write(effects));
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceLayer* layer = document.File().AddLayer(CString("Room"));
    for (const auto& [name, x] : {std::pair{"edge", 104.0f}, {"far", 1104.0f}}) {
        auto* emitter =
            static_cast<PlaceSDK::CPlaceVulkObject*>(document.File().AddObject(layer, PlaceSDK::kPlaceEmitter, CString(name)));
        emitter->Transform().position = {x, 24.0f, 0.0f};
        emitter->boundsCulling = true;
        emitter->updateOnlyInView = true;
        document.AddEmitterInstance(*emitter, "vulk/left.vulk", "Left");
    }
    m_folder.SaveBytes("place/edge.place", document.Write());
    Start(true);
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/edge.place", false);
    auto& edge = static_cast<CPlaceFileEmitterObject&>(*GetObject(*file->GetLayer("Room"), "edge"));
    auto& far = static_cast<CPlaceFileEmitterObject&>(*GetObject(*file->GetLayer("Room"), "far"));
    ASSERT_TRUE(m_driver->m_cull2D);

    // The particle's two seconds at 50 a second (and a little more) and its quad.
    const float radius = GetEmitterRadius(edge.GetInstance());
    EXPECT_GE(radius, 100.0f + 16.0f);
    EXPECT_LT(radius, 200.0f);
    EXPECT_TRUE(IsEmitterVisible(edge, 0.0f, 0.0f)) << "its centre is off screen, its particles are not";
    EXPECT_FALSE(IsEmitterVisible(far, 0.0f, 0.0f));
    // The square of the radius touching the screen's right edge still counts.
    EXPECT_TRUE(IsEmitterVisible(edge, radius - 40.0f - 0.5f, 0.0f));
    EXPECT_FALSE(IsEmitterVisible(edge, radius - 40.0f + 0.5f, 0.0f));

    for (int step = 0; step < 75; ++step)
        UpdateEmitters(*file, 0.0f, 0.0f, 0.02 * step, 0.02);
    EXPECT_NEAR(edge.GetInstance()->time, 1.5f, 1e-4f) << "updated";
    EXPECT_EQ(far.GetInstance()->time, 0.0f) << "culled, it stands still";
    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(104 - 75, 24), 0x0000FF)) << "the particle 75 pixels left of its emitter";
    EndFrame();
}

TEST_F(PlaceFileUpdates, AnimatedSpritesStopAndGoWithTheirFlagAfterLoad)
{
    Start(false);
    ref_ptr<CPlaceFile> file = Load(SPlaceOptions());
    auto& walker = static_cast<CPlaceFileSpriteObject&>(*GetObject(*file->GetLayer("Room"), "walker"));
    auto& object = static_cast<PlaceSDK::CPlaceSpriteObject&>(*walker.GetObject());
    ASSERT_NE(walker.instance, nullptr);
    // "walk" shows frame 1 from 0.1 seconds on.
    UpdateSpriteAnimations(*file, 0.15);
    EXPECT_EQ(walker.instance->GetPrototype().frame, 1);
    object.animated = false;
    UpdateSpriteAnimations(*file, 0.0);
    EXPECT_EQ(walker.instance->GetPrototype().frame, 1) << "switched off, it keeps its frame";
    object.animated = true;
    UpdateSpriteAnimations(*file, 0.0);
    EXPECT_EQ(walker.instance->GetPrototype().frame, 0) << "switched on again, it follows the time";
}

TEST_F(PlaceFileUpdates, APlaceFileThatGoesGivesItsSpriteInstancesBackToTheSpriteFile)
{
    // The sprite file outlives the place files that use it, as the game's data set keeps its
    // sprite files from one load of a level to the next: what a place file took from it goes
    // back when the place file goes, so that loading again and again does not pile up.
    Start(false);
    ref_ptr<Engine::Graphics::SprFile::CSprFile> sprites;
    size_t instancesLeft = 0;
    size_t chunks = 0;
    // More loads than one chunk of the sprite file's instance pool holds.
    for (int load = 0; load < 40; ++load) {
        ref_ptr<CPlaceFile> file = Load(SPlaceOptions());
        auto& walker = static_cast<CPlaceFileSpriteObject&>(*GetObject(*file->GetLayer("Room"), "walker"));
        ASSERT_NE(walker.instance, nullptr);
        const Engine::Graphics::SprFile::CAnimSpriteInstance* instance = walker.instance;
        // A use of its own keeps the sprite file in the manager between the loads.
        if (!sprites)
            sprites = GetSprFileManager(*m_driver)->LoadFile(
                static_cast<Engine::Graphics::SprFile::CSprFile*>(instance->GetSpriteFile())->GetFileName(), false);
        ASSERT_EQ(sprites.Get(), instance->GetSpriteFile());
        ASSERT_EQ(std::count(sprites->GetInstances().begin(), sprites->GetInstances().end(), instance), 1);
        m_screen->Release(file.Get());
        file.Reset();
        ASSERT_EQ(std::count(sprites->GetInstances().begin(), sprites->GetInstances().end(), instance), 0)
            << "load " << load;
        if (load == 0) {
            instancesLeft = sprites->GetInstances().size();
            chunks = sprites->GetInstancePool().GetChunkCount();
        }
    }
    EXPECT_EQ(sprites->GetInstances().size(), instancesLeft);
    EXPECT_EQ(sprites->GetInstancePool().GetChunkCount(), chunks);
    GetSprFileManager(*m_driver)->ReleaseFile(sprites.Get());
}

TEST_F(PlaceFileUpdates, MaskedEmittersEmitFromTheirMask)
{
    // Where the particles of an emitter that emits from its mask are born, by its settings
    // (offsets from its centre, the same in x and y):
    // The reach that bounds culling adds for the mask: the mask's farthest corner (20, 20), twice
    // when both the emitter and the particles move by an offset.
    const float corner = std::hypot(20.0f, 20.0f);
    const struct
    {
        bool multipleInstances;
        bool fillMaskShape;
        float low, high;
        float reach;
        const char* why;
    } cases[] = {
        // The emitter moves to a point of the mask every step, and every particle by another.
        {false, true, 20.0f, 40.0f, 2.0f * corner, "the emitter's and each particle's emission offset"},
        // Every effect record starts at its own point of the mask; particles stay there.
        {true, true, 10.0f, 20.0f, corner, "each record's offset"},
        // The emission point is the mask path's start.
        {false, false, 10.0f, 10.0f, std::hypot(10.0f, 10.0f), "the path's start"},
        {true, false, 0.0f, 0.0f, 0.0f, "no offset"},
    };
    Start(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        m_folder.SaveBytes("place/masked.place", MakeMaskedPlace(c.multipleInstances, c.fillMaskShape));
        ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/masked.place", false);
        auto& masked = static_cast<CPlaceFileEmitterObject&>(*GetObject(*file->GetLayer("Room"), "masked"));
        for (int step = 0; step < 4; ++step)
            UpdateEmitters(*file, 0.0f, 0.0f, 0.25 * step, 0.25);
        CPlaceFileEmitterInstance* instance = masked.GetInstance();
        ASSERT_FALSE(instance->Records().empty());
        auto& object = static_cast<PlaceSDK::CPlaceVulkObject&>(*masked.GetObject());
        EXPECT_NEAR(GetEmissionReach(object), c.reach, 0.01f);
        int particles = 0;
        for (const SPlaceEffectRecord& record : instance->Records()) {
            auto* kit = dynamic_cast<VulkParticles::CVulkParticleEmitter*>(record.kit->GetEmitter());
            ASSERT_NE(kit, nullptr);
            for (const VulkParticles::CVulkParticle* p = kit->GetLayers()[0]->GetHead(); p; p = p->next) {
                ++particles;
                for (int axis = 0; axis < 2; ++axis) {
                    const float offset = p->position[axis] - 100.0f;
                    EXPECT_GE(offset, c.low - 0.01f) << "axis " << axis;
                    EXPECT_LE(offset, c.high + 0.01f) << "axis " << axis;
                    // Born at the emitter's point (no shape of its own), the particle orbits and is
                    // attracted around where it was born, offset included.
                    EXPECT_EQ(p->origin[axis], p->position[axis]) << "axis " << axis;
                }
                EXPECT_LE(std::hypot(p->position[0] - 100.0f, p->position[1] - 100.0f), c.reach + 0.01f);
            }
        }
        EXPECT_GE(particles, 16);
        m_screen->Release(file.Get());
    }
}

TEST_F(PlaceFileUpdates, MissingEmittersFailTheLoadOnlyWithParticles)
{
    SPlaceOptions options;
    options.emitterName = "Nowhere";
    Start(true);
    EXPECT_EQ(MessageOf([&] { Load(options); }), "Unable to find vulk emitter 'Nowhere' in 'vulk/effects.vulk'");
    EXPECT_EQ(GetPlaceFileManager(*m_driver)->GetUseCount("place/room.place"), 0);
    EXPECT_TRUE(m_particles->GetLoadedNames().empty()) << "the failed file let its particle files go";

    GetPlaceFileManager(*m_driver)->SetVulkFileManager(nullptr);
    ref_ptr<CPlaceFile> file = Load(options);
    // Without a particle library nothing draws or runs for it, and nothing fails.
    UpdateEmitters(*file, 0.0f, 0.0f, 0.0, 0.02);
    BeginFrame();
    DrawPlaceFile(*file, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(BackBufferPixel(16, 40), 0x000000));
    EndFrame();
}

} // namespace
