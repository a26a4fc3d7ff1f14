// A place file whose scene animates the modifiers of its meshes, written by the place and
// scene writers, loaded through the device's manager, its scene evaluated at chosen times and
// drawn on the Direct3D 8 driver in a real window (the layer's OpenGL backend), read back from
// the back buffer: morph target weights move a red quad from the left half of its mesh to the
// right half, and a spline ray's offset moves its window along the spline.
#include <filesystem>

#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/Controller.h"
#include "engine/scene/wrappers/AniMeshModifiers.h"
#include "engine/scene/wrappers/AniMeshObject.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"
#include "tools/placedata/PlaceSamples.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;
using Engine::Reflection::CValue;

namespace {

// A mesh over (0, top)-(64, top + 16).
PlaceSDK::CPlaceMeshObject* AddMesh(PlaceSDK::CPlaceFile& file, PlaceSDK::CPlaceLayer* layer, const char* name,
                                    float top)
{
    auto* mesh = static_cast<PlaceSDK::CPlaceMeshObject*>(file.AddObject(layer, PlaceSDK::kPlaceMesh, CString(name)));
    mesh->Transform().position = {32.0f, top + 8.0f, 0.0f};
    mesh->Transform().size = {64.0f, 16.0f, 1.0f};
    return mesh;
}

// A red quad with two targets: the left half of the unit square and the right half.
PlaceSDK::CPlaceMeshMorphModifier* AddMorph(Tools::CPlaceDocument& document, PlaceSDK::CPlaceMeshObject* mesh,
                                            PlaceSDK::CFileChunk* red)
{
    auto* morph = new PlaceSDK::CPlaceMeshMorphModifier(mesh);
    morph->sprite = red;
    morph->baseVertices = {{0xFFFFFFFFu, 0.0f, 0.0f}, {0xFFFFFFFFu, 1.0f, 0.0f}, {0xFFFFFFFFu, 1.0f, 1.0f},
                           {0xFFFFFFFFu, 0.0f, 1.0f}};
    morph->indices = {0, 1, 2, 0, 2, 3};
    for (float left : {0.0f, 0.5f}) {
        PlaceSDK::CPlaceMeshMorphTarget* target = morph->AddTarget();
        target->positions = {{left, 0.0f, 0.0f}, {left + 0.5f, 0.0f, 0.0f}, {left + 0.5f, 1.0f, 0.0f},
                             {left, 1.0f, 0.0f}};
    }
    document.Factory().AddModifier(mesh, morph);
    return morph;
}

// A ray along y = 0.5 of its mesh, half as long as the spline.
PlaceSDK::CPlaceMeshSplineRayModifier* AddRay(Tools::CPlaceDocument& document, PlaceSDK::CPlaceMeshObject* mesh,
                                              PlaceSDK::CFileChunk* red)
{
    Engine::Geometry::CBezierPath& path = *mesh->CreateMask();
    path.Nodes().resize(2);
    path.Nodes()[0].point = path.Nodes()[0].inHandle = {0.0f, 0.5f, 0.0f};
    path.Nodes()[0].outHandle = {1.0f / 3.0f, 0.5f, 0.0f};
    path.Nodes()[1].point = path.Nodes()[1].outHandle = {1.0f, 0.5f, 0.0f};
    path.Nodes()[1].inHandle = {2.0f / 3.0f, 0.5f, 0.0f};
    auto* ray = new PlaceSDK::CPlaceMeshSplineRayModifier(mesh);
    ray->sprite = red;
    ray->width = 0.1f;
    document.Factory().AddModifier(mesh, ray);
    return ray;
}

// Two keys of the wrapper's first property: value0 at time 0, value1 at time 1.
void Animate(Engine::Scene::CAnimatable& wrapper, int index, float value0, float value1)
{
    wrapper.CreateDefaultControllers();
    wrapper.GetController(index)->SetValue(0.0, CValue(value0), 1);
    wrapper.GetController(index)->SetValue(1.0, CValue(value1), 1);
}

// The place "morph" over y 0..16 and "ray" over y 24..40, with a scene of one sub-scene that
// holds both meshes' wrappers: the morph's targets weigh 100 and 0 at time 0, 0 and 100 at
// time 1; the ray's offset goes from 0 to 50 %.
std::vector<uint8_t> MakeScenePlace()
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));
    PlaceSDK::CPlaceMeshObject* morphMesh = AddMesh(file, layer, "morph", 0.0f);
    PlaceSDK::CFileChunk* red = document.AddSpriteReference("spr/Sprites.spr", "red");
    PlaceSDK::CPlaceMeshMorphModifier* morph = AddMorph(document, morphMesh, red);
    PlaceSDK::CPlaceMeshObject* rayMesh = AddMesh(file, layer, "ray", 24.0f);
    PlaceSDK::CPlaceMeshSplineRayModifier* ray = AddRay(document, rayMesh, red);
    // The identities the wrappers write.
    document.Write();

    using Engine::ref_ptr;
    ref_ptr<CAniMeshObject> morphMeshWrapper(new CAniMeshObject(morphMesh));
    ref_ptr<CAniMeshMorphModifier> morphWrapper(new CAniMeshMorphModifier(morph));
    for (size_t i = 0; i < 2; ++i) {
        ref_ptr<CAniMeshMorphModifierTarget> target(new CAniMeshMorphModifierTarget(morph->GetTargets()[i].get()));
        Animate(*target, 0, i == 0 ? 100.0f : 0.0f, i == 0 ? 0.0f : 100.0f);
    }
    ref_ptr<CAniMeshObject> rayMeshWrapper(new CAniMeshObject(rayMesh));
    ref_ptr<CAniMeshSplineRayModifier> rayWrapper(new CAniMeshSplineRayModifier(ray));
    Animate(*rayWrapper, rayWrapper->FindSubAnimByName("Offset"), 0.0f, 50.0f);

    ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->GetInterval().speed = 1.0f;
    scene->GetInterval().end = 10.0;
    ref_ptr<Engine::Scene::CSubScene> sub(new Engine::Scene::CSubScene);
    sub->SetName("Move");
    EXPECT_TRUE(sub->AddItem(morphMeshWrapper));
    EXPECT_TRUE(sub->AddItem(rayMeshWrapper));
    EXPECT_TRUE(scene->AddItem(sub));
    file.SetSceneBytes(WrapperTest::Written([&](::CArchive& archive) { scene->SerializeScene(archive); }));
    scene->DetachAll();
    scene->RemoveAllItems();
    scene->Discard();
    return document.Write();
}

class MeshSceneD3D8 : public PlaceFileTest::CPlaceDrawingFixture
{
protected:
    // The scene evaluated at time, the modifiers updated, the file drawn.
    void DrawAt(CPlaceFile& file, double time)
    {
        file.EvaluateSubScene(-1, time);
        UpdateModifiers(file, true, 0.0f, 0.0f, time, 0.0);
        BeginFrame();
        DrawPlaceFile(file, 0.0f, 0.0f, 1.0f);
    }
};

TEST_F(MeshSceneD3D8, TheSceneMovesTheMorphAndTheRay)
{
    StartWithPlace("scene.place", MakeScenePlace());
    ASSERT_FALSE(HasFatalFailure());
    m_driver->SetCullMode(CULL_NONE);
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/scene.place", false);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetFileScene()->GetSubSceneCount(), 1);
    auto& morphMesh =
        static_cast<PlaceSDK::CPlaceMeshObject&>(*GetObject(*file->GetLayer("Room"), "morph")->GetObject());
    auto& morph = static_cast<PlaceSDK::CPlaceMeshMorphModifier&>(*morphMesh.Modifiers().at(0));
    auto& rayMesh = static_cast<PlaceSDK::CPlaceMeshObject&>(*GetObject(*file->GetLayer("Room"), "ray")->GetObject());
    auto& ray = static_cast<PlaceSDK::CPlaceMeshSplineRayModifier&>(*rayMesh.Modifiers().at(0));
    // The loaded scene reached the loaded modifiers through their wrappers.
    ASSERT_NE(Engine::DynamicCast<CAniMeshMorphModifier>(morph.GetObject().Get()), nullptr);
    ASSERT_NE(Engine::DynamicCast<CAniMeshSplineRayModifier>(ray.GetObject().Get()), nullptr);

    DrawAt(*file, 0.0);
    EXPECT_FLOAT_EQ(morph.GetTargetWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(morph.GetTargetWeight(1), 0.0f);
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0xFF0000)) << "the left half at time 0";
    EXPECT_TRUE(Near(BackBufferPixel(56, 8), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(16, 32), 0xFF0000)) << "the ray's window 0..0.5";
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0x000000));
    EndFrame();

    DrawAt(*file, 0.5);
    EXPECT_FLOAT_EQ(morph.GetTargetWeight(0), 0.5f);
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0x000000)) << "halfway the quad covers the middle";
    EXPECT_TRUE(Near(BackBufferPixel(32, 8), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(56, 8), 0x000000));
    EXPECT_FLOAT_EQ(ray.offset, 0.25f);
    EndFrame();

    DrawAt(*file, 1.0);
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0x000000)) << "the right half at time 1";
    EXPECT_TRUE(Near(BackBufferPixel(56, 8), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(16, 32), 0x000000)) << "the ray's window moved on to 0.5..1";
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0xFF0000));
    EndFrame();
}

} // namespace
