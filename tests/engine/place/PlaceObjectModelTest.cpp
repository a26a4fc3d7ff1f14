// The place object model: the walk, membership, transform parents, copying, destruction and
// the services of the file.
#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/PlaceException.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Tools::CPlaceDocument;

namespace {

std::string Walk(CPlaceObjectIterator walk)
{
    std::string names;
    while (walk.Next())
        names += std::string(walk.GetObject()->GetName().c_str()) + " ";
    return names;
}

// Layers: "empty", "main" holding a, group g (b, group h (c), d), e; "last" holding f.
struct CModel
{
    CPlaceDocument document;
    CPlaceFile& file = document.File();
    CPlaceLayer* empty = file.AddLayer(CString("empty"));
    CPlaceLayer* main = file.AddLayer(CString("main"));
    CPlaceObject* a = file.AddObject(main, kPlacePoint, CString("a"));
    CPlaceGroupObject* g = static_cast<CPlaceGroupObject*>(file.AddObject(main, kPlaceGroup, CString("g")));
    CPlaceObject* b = file.AddChild(g, kPlacePoint, CString("b"));
    CPlaceGroupObject* h = static_cast<CPlaceGroupObject*>(file.AddChild(g, kPlaceGroup, CString("h")));
    CPlaceObject* c = file.AddChild(h, kPlacePoint, CString("c"));
    CPlaceObject* d = file.AddChild(g, kPlacePoint, CString("d"));
    CPlaceObject* e = file.AddObject(main, kPlacePoint, CString("e"));
    CPlaceLayer* last = file.AddLayer(CString("last"));
    CPlaceObject* f = file.AddObject(last, kPlacePoint, CString("f"));
};

} // namespace

TEST(PlaceObjectModel, TheWalkGoesDepthFirstThroughLayersAndGroups)
{
    CModel m;
    EXPECT_EQ(Walk(CPlaceObjectIterator(&m.file, true, true)), "a g b h c d e f ");
    EXPECT_EQ(Walk(CPlaceObjectIterator(&m.file, false, false)), "a g e f ");
    // Groups whose entered-by-iteration flag is clear are entered only when all groups are.
    m.h->Flags().enteredByIteration = false;
    EXPECT_EQ(Walk(CPlaceObjectIterator(&m.file, true, false)), "a g b h d e f ");
    // One layer only; a walk with a root ends when it climbs back to it.
    EXPECT_EQ(Walk(CPlaceObjectIterator(&m.file, true, true, 1, true)), "a g b h c d e ");
    EXPECT_EQ(Walk(CPlaceObjectIterator(m.g, true, true)), "b h c d ");
    EXPECT_EQ(Walk(CPlaceObjectIterator(m.h, true, true)), "c ");
    EXPECT_EQ(Walk(CPlaceObjectIterator(m.a, true, true)), "");
}

TEST(PlaceObjectModel, MembershipMovesObjectsAndIgnoresRepeats)
{
    CModel m;
    // Inserting into the layer that holds it changes nothing, not even its position.
    m.document.Factory().AddToLayer(m.main, m.e, 0);
    EXPECT_EQ(m.main->GetObjects().back(), m.e);
    // Into a group: it leaves its layer.
    m.document.Factory().AddToGroup(m.h, m.e, 0);
    EXPECT_EQ(m.e->GetLayer(), nullptr);
    EXPECT_EQ(m.e->GetParentGroup(), m.h);
    EXPECT_EQ(m.h->GetChildren().front(), m.e);
    EXPECT_EQ(m.e->GetTopLayer(), m.main);
    // Back into a layer: it leaves the group.
    m.document.Factory().AddToLayer(m.last, m.e, -1);
    EXPECT_EQ(m.e->GetParentGroup(), nullptr);
    EXPECT_EQ(m.h->GetChildren().size(), 1u);
    EXPECT_EQ(m.last->GetObjects().back(), m.e);
    EXPECT_FALSE(CPlaceGroupObject::RemoveFromGroup(m.e));
}

TEST(PlaceObjectModel, TransformParentsNeverFormALoop)
{
    CModel m;
    EXPECT_TRUE(CPlaceObject::CanSetTransformParent(m.a, nullptr));
    EXPECT_FALSE(CPlaceObject::CanSetTransformParent(m.a, m.a));
    m.b->SetTransformParent(m.a);
    m.c->SetTransformParent(m.b);
    EXPECT_FALSE(CPlaceObject::CanSetTransformParent(m.a, m.c));
    EXPECT_TRUE(CPlaceObject::CanSetTransformParent(m.a, m.f));
    EXPECT_TRUE(CPlaceObject::CanSetTransformParent(m.c, m.b));
    EXPECT_THROW(m.a->SetTransformParent(m.c), CPlaceException);
    EXPECT_EQ(m.a->GetTransformParent(), nullptr);

    // Destroying a parent leaves its children without one.
    m.document.Factory().DestroyObject(m.b);
    EXPECT_EQ(m.c->GetTransformParent(), nullptr);
    EXPECT_EQ(Walk(CPlaceObjectIterator(m.g, true, true)), "h c d ");
}

TEST(PlaceObjectModel, DestroyingAnObjectClearsEveryTransformParentThatNamesIt)
{
    CModel m;
    // e names a, then f: a no longer counts it among its children.
    m.e->SetTransformParent(m.a);
    m.e->SetTransformParent(m.f);
    m.b->SetTransformParent(m.a);
    m.c->SetTransformParent(m.a);
    m.d->SetTransformParentUnchecked(m.a);
    // One of a's children goes first; the others still lose their parent with a, wherever
    // they stand (in a group, in a group of a group, set without the loop test).
    m.document.Factory().DestroyObject(m.b);
    m.document.Factory().DestroyObject(m.a);
    EXPECT_EQ(m.c->GetTransformParent(), nullptr);
    EXPECT_EQ(m.d->GetTransformParent(), nullptr);
    EXPECT_EQ(m.e->GetTransformParent(), m.f);
    // A child set back to none before its former parent goes.
    m.c->SetTransformParent(m.d);
    m.c->SetTransformParentUnchecked(nullptr);
    m.document.Factory().DestroyObject(m.d);
    EXPECT_EQ(m.c->GetTransformParent(), nullptr);
    // The parent first and its child after it, in the same layer and across layers, as a
    // whole file goes.
    m.g->SetTransformParent(m.f);
    m.file.Clear();
    EXPECT_TRUE(m.file.GetLayers().empty());
}

TEST(PlaceObjectModel, CopyingKeepsTheRecordButNotTheLinks)
{
    CPlaceDocument document;
    CPlaceFile& file = document.File();
    file.Definitions().Define(CString("ID"), 1);
    CPlaceLayer* layer = file.AddLayer(CString("l"));
    auto& sprite = static_cast<CPlaceSpriteObject&>(*file.AddObject(layer, kPlaceSprite, CString("s")));
    CFileChunk* reference = document.AddSpriteReference("a.spr", "x");
    sprite.SetSprite(reference);
    sprite.Transform().position = {1.0f, 2.0f, 3.0f};
    sprite.Flags().flipX = true;
    sprite.tileY = true;
    sprite.SetFrame(3);
    sprite.CreateMask()->Nodes().resize(2);
    sprite.Values().AddValue(CString("ID"), Engine::Reflection::CValue(int32_t(42)));
    sprite.SetTransformParent(file.AddObject(layer, kPlacePoint, CString("p")));
    auto& copy = static_cast<CPlaceSpriteObject&>(*file.AddObject(layer, kPlaceSprite, CString("copy")));
    sprite.CopyTo(copy);
    EXPECT_EQ(copy.GetSprite(), reference);
    EXPECT_EQ(copy.GetKind(), kPlaceSprite);
    EXPECT_TRUE(copy.Transform() == sprite.Transform());
    EXPECT_TRUE(copy.Flags().flipX && copy.tileY);
    EXPECT_EQ(copy.GetFrame(), 3);
    ASSERT_NE(copy.GetMask(), nullptr);
    EXPECT_NE(copy.GetMask(), sprite.GetMask());
    EXPECT_EQ(copy.GetMask()->Nodes().size(), 2u);
    EXPECT_TRUE(copy.Values().GetSetting(CString("ID"))->Equals(*sprite.Values().GetSetting(CString("ID"))));
    EXPECT_EQ(copy.GetTransformParent(), nullptr);
    EXPECT_EQ(std::string(copy.GetName().c_str()), "s");

    // A mesh does not copy its modifiers; an emitter makes a new instance of the same emitter.
    auto& mesh = static_cast<CPlaceMeshObject&>(*file.AddObject(layer, kPlaceMesh, CString("m")));
    document.Factory().AddModifier(&mesh, new CTestModifier(&mesh));
    auto& meshCopy = static_cast<CPlaceMeshObject&>(*file.AddObject(layer, kPlaceMesh, CString("m2")));
    mesh.CopyTo(meshCopy);
    EXPECT_TRUE(meshCopy.Modifiers().empty());
    auto& emitter = static_cast<CPlaceVulkObject&>(*file.AddObject(layer, kPlaceEmitter, CString("e")));
    document.AddEmitterInstance(emitter, "fx.vulk", "spark");
    auto& emitterCopy = static_cast<CPlaceVulkObject&>(*file.AddObject(layer, kPlaceEmitter, CString("e2")));
    emitter.CopyTo(emitterCopy);
    ASSERT_NE(emitterCopy.GetInstance(), nullptr);
    EXPECT_NE(emitterCopy.GetInstance(), emitter.GetInstance());
    EXPECT_EQ(emitterCopy.GetInstance()->GetFile(), emitter.GetInstance()->GetFile());
    EXPECT_EQ(std::string(emitterCopy.GetInstance()->GetEmitterName().c_str()), "spark");
}

TEST(PlaceObjectModel, LookupsAndFileServices)
{
    CModel m;
    EXPECT_EQ(m.file.FindObjectById(0), nullptr);
    EXPECT_EQ(m.file.FindLayerById(0), nullptr);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { m.file.FindObjectById(3); }), "Can't find object by ID : '3'");
    EXPECT_EQ(MessageOf<CPlaceException>([&] { m.file.FindLayerById(4); }), "Can't find layer by ID : '4'");
    EXPECT_EQ(m.file.LayerIndex(m.last), 2);

    // The description names the layer of each referring object's top-level ancestor.
    CFileChunk* reference = m.document.AddSpriteReference("a.spr", "x");
    auto* inGroup = static_cast<CPlaceSpriteObject*>(m.file.AddChild(m.h, kPlaceSprite, CString("deep")));
    auto* top = static_cast<CPlaceSpriteObject*>(m.file.AddObject(m.last, kPlaceSprite, CString("top")));
    inGroup->SetSprite(reference);
    top->SetSprite(reference);
    EXPECT_EQ(std::string(m.file.DescribeReferences(reference).c_str()),
              "(Layer: 'main', Object: 'deep') (Layer: 'last', Object: 'top')");

    // Smoothing touches sprites with a sprite and meshes only.
    auto* bare = static_cast<CPlaceSpriteObject*>(m.file.AddObject(m.last, kPlaceSpriteWithoutSprite, CString("bare")));
    auto* mesh = static_cast<CPlaceMeshObject*>(m.file.AddObject(m.last, kPlaceMesh, CString("mesh")));
    m.file.SetSmoothOnSpritesAndMeshes();
    EXPECT_TRUE(inGroup->smooth && top->smooth && mesh->smooth);
    EXPECT_FALSE(bare->smooth);

    // Clearing the file removes its layers from the cameras' lists, then destroys them.
    auto* camera = static_cast<CPlaceCameraObject*>(m.file.AddObject(m.last, kPlaceCamera, CString("cam")));
    camera->layers = {m.main, m.empty};
    m.file.Camera().activeCamera = camera;
    m.document.Factory().DestroyLayer(m.main);
    EXPECT_EQ(m.file.GetLayers().size(), 2u);
    EXPECT_EQ(camera->layers, std::vector<CPlaceLayer*>{m.empty});
    m.file.Clear();
    EXPECT_TRUE(m.file.GetLayers().empty());
    EXPECT_EQ(m.file.Camera().activeCamera, nullptr);
}

TEST(PlaceObjectModel, DestroyingAReferenceClearsTheSlotsThatHoldIt)
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(CString("l"));
    auto* sprite = static_cast<CPlaceSpriteObject*>(document.File().AddObject(layer, kPlaceSprite, CString("s")));
    auto* mesh = static_cast<CPlaceMeshObject*>(document.File().AddObject(layer, kPlaceMesh, CString("m")));
    auto* modifier = new CTestModifier(mesh);
    document.Factory().AddModifier(mesh, modifier);
    CFileChunk* reference = document.AddSpriteReference("a.spr", "x");
    sprite->SetSprite(reference);
    modifier->sprite = reference;
    document.File().SpriteReferences()[5] = reference;
    document.Sprites().RemoveSpriteFile(document.Sprites().GetSpriteFiles()[0]);
    EXPECT_EQ(sprite->GetSprite(), nullptr);
    EXPECT_EQ(sprite->GetKind(), kPlaceSpriteWithoutSprite);
    EXPECT_EQ(modifier->sprite, nullptr);
    EXPECT_TRUE(document.File().SpriteReferences().empty());
}
