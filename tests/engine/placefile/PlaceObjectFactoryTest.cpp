// The engine's object factory: the arena's blocks and counts, companions of the right
// variant for every kind read from a file, the engine sprite object's frame, the object lists.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/place/PlaceEmitters.h"
#include "engine/placefile/PlaceFileObjectFactory.h"
#include "engine/placefile/PlaceSpriteFileRef.h"
#include "tools/placedata/PlaceSamples.h"
#include "tests/support/EngineRegistration.h"

using namespace Engine::Graphics::PlaceFile;

namespace {

// The variable exists only so that the call runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it.
const ::testing::Environment* const registration =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CEngineRegistrationEnvironment);

TEST(PlaceObjectArena, BlocksCountsAndNoSplitObjects)
{
    CPlaceObjectArena arena;
    // A new arena holds no block; the first request makes one.
    EXPECT_EQ(arena.GetBlockCount(), 0);
    void* first = arena.Allocate(100);
    EXPECT_EQ(arena.GetBlockCount(), 1);
    void* second = arena.Allocate(16);
    // Both requests come from the same block, so the distance between the pointers is meaningful.
    // By the rounding used below, 100 bytes occupy (100 + 15) / 16 * 16 = 112.
    EXPECT_GE(static_cast<char*>(second) - static_cast<char*>(first), 100) << "no overlap";
    const size_t left = arena.GetBytesLeft();
    // A request just larger than the rest takes a new block; the rest stays empty.
    void* third = arena.Allocate(left + 1);
    EXPECT_EQ(arena.GetBlockCount(), 2);
    // Requests are rounded up to a multiple of 16 before they are taken from the block. With 896
    // bytes left, for example, the request is 897 and takes (897 + 15) / 16 * 16 = 912 from the
    // new block.
    EXPECT_EQ(arena.GetBytesLeft(), size_t(CPlaceObjectArena::kBlockSize) - (left + 1 + 15) / 16 * 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(third) % alignof(std::max_align_t), 0u);
    // A whole block fits exactly into a new one.
    arena.Allocate(size_t(CPlaceObjectArena::kBlockSize));
    // The second block already had bytes taken from it, so a request of a full block cannot fit
    // there and opens a third. It also shows that a block's whole size can be handed out.
    EXPECT_EQ(arena.GetBlockCount(), 3);
    // Each successful Allocate counts as one live object: the requests of 100, 16, left + 1 and a
    // whole block make four.
    EXPECT_EQ(arena.GetLiveObjects(), 4);
    // This total adds up the sizes as requested, before rounding: the first request adds 100, not
    // 112.
    EXPECT_EQ(arena.GetBytesHandedOut(), int32_t(100 + 16 + left + 1 + CPlaceObjectArena::kBlockSize));
    EXPECT_THROW(arena.Allocate(size_t(CPlaceObjectArena::kBlockSize) + 1), Engine::CException);
    EXPECT_EQ(arena.GetLiveObjects(), 4) << "a refused request counts nothing";

    // Its constructor throws an int, a type the arena itself has no reason to throw, so the check
    // below sees the constructor's own exception pass through Create unchanged.
    struct CThrows
    {
        CThrows() { throw 1; }
    };
    EXPECT_THROW(arena.Create<CThrows>(), int);
    EXPECT_EQ(arena.GetLiveObjects(), 4) << "a failed constructor counts nothing";
}

// A place file read from the writer's sample through the engine factory.
class EngineFactory : public ::testing::Test
{
protected:
    // The sprite library must know its place file before reading starts. The body and the scene
    // trailer are then read from one archive in the order they lie in the stream, and references
    // are resolved once both are in.
    void SetUp() override
    {
        m_file = std::make_unique<PlaceSDK::CPlaceFile>(&m_factory, &m_sprites, &m_emitters);
        m_sprites.SetPlaceFile(m_file.get());
        std::vector<uint8_t> bytes = Tools::MakePlaceSamples()[0].bytes;
        Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(stream, false);
        m_file->Serialize(archive);
        m_file->SerializeSceneTrailer(archive);
        m_file->ResolveAfterLoad();
    }
    // The objects live in the factory's arena, so the file is cleared while the factory still
    // exists. The sprite records go next, and the file object last.
    void TearDown() override
    {
        m_file->Clear();
        m_sprites.RemoveAll();
        m_file.reset();
    }

    // The walk does not stop at a match, so of several objects with one name the last visited is
    // returned, and null if there is none.
    PlaceSDK::CPlaceObject* Find(const char* name)
    {
        PlaceSDK::CPlaceObject* found = nullptr;
        PlaceSDK::ForEachObject(m_file.get(), [&](PlaceSDK::CPlaceObject* object) {
            if (object->GetName() == Engine::CString(name))
                found = object;
        });
        return found;
    }

    // The file keeps pointers to the factory and both libraries. It is declared after them so that
    // it would be destroyed first even without TearDown.
    CPlaceFileObjectFactory m_factory;
    CPlaceSpriteFileLib m_sprites;
    PlaceSDK::CPlaceEmitterLibrary m_emitters;
    std::unique_ptr<PlaceSDK::CPlaceFile> m_file;
};

TEST_F(EngineFactory, EveryLayerAndObjectHasItsCompanion)
{
    ASSERT_EQ(m_file->GetLayers().size(), 2u);
    for (PlaceSDK::CPlaceLayer* layer : m_file->GetLayers()) {
        CPlaceFileLayer* companion = CPlaceFileLayer::Of(layer);
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(companion->GetLayer(), layer);
        // The starting values of x, w and h differ from the expected 0, 1 and 1, so a getter that
        // wrote nothing would fail.
        float x = -1, y = -1, w = 0, h = 0;
        companion->GetTopLeft(x, y);
        companion->GetSize(w, h);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(w, 1.0f);
        EXPECT_EQ(h, 1.0f);
    }
    int objects = 0;
    PlaceSDK::ForEachObject(m_file.get(), [&](PlaceSDK::CPlaceObject* object) {
        ++objects;
        CPlaceFileObject* companion = CPlaceFileObject::Of(object);
        ASSERT_NE(companion, nullptr) << object->GetName().c_str();
        EXPECT_EQ(companion->GetObject(), object);
        // Both sprite kinds share one companion class, and for them the object itself must be the
        // engine's class too, since that class redirects the frame to a bound instance.
        switch (object->GetKind()) {
        case PlaceSDK::kPlaceSprite:
        case PlaceSDK::kPlaceSpriteWithoutSprite:
            EXPECT_NE(dynamic_cast<CPlaceFileSpriteObject*>(companion), nullptr);
            EXPECT_NE(dynamic_cast<CPlaceEngineSpriteObject*>(object), nullptr);
            break;
        case PlaceSDK::kPlaceGroup:
            EXPECT_NE(dynamic_cast<CPlaceFileGroupObject*>(companion), nullptr);
            break;
        case PlaceSDK::kPlaceEmitter:
            EXPECT_NE(dynamic_cast<CPlaceFileEmitterObject*>(companion), nullptr);
            break;
        case PlaceSDK::kPlaceMesh:
            EXPECT_NE(dynamic_cast<CPlaceFileMeshObject*>(companion), nullptr);
            break;
        default:
            // The exact type is compared because a dynamic_cast to the base class would also
            // accept any derived companion.
            EXPECT_EQ(typeid(*companion), typeid(CPlaceFileObject)) << object->GetName().c_str();
        }
    });
    // The walk's total guards the checks above: were it to visit nothing, they would all pass
    // unseen.
    EXPECT_EQ(objects, 12);

    // Layers count two (with companions), objects two, transforms and paths one each.
    EXPECT_GT(m_factory.GetArena().GetLiveObjects(), 2 * 2 + 2 * objects);
    // Clearing destroys the objects but keeps the memory: the live count drops to 0 while the
    // block count stays what it was just before.
    const int32_t blocks = m_factory.GetArena().GetBlockCount();
    m_file->Clear();
    EXPECT_EQ(m_factory.GetArena().GetLiveObjects(), 0) << "everything made was destroyed";
    EXPECT_EQ(m_factory.GetArena().GetBlockCount(), blocks) << "blocks stay until the file goes";
}

TEST_F(EngineFactory, PropertyOwnerGeometryOfAnObject)
{
    CPlaceFileObject* sky = CPlaceFileObject::Of(Find("sky"));
    ASSERT_NE(sky, nullptr);
    // Scale and pivot are chosen unequal on the two axes, so that swapped axes or an ignored pivot
    // would change the results.
    sky->GetObject()->Transform().scale = {2.0f, 0.5f, 1.0f};
    sky->GetObject()->Transform().pivot = {0.25f, 1.0f, 0.0f};
    float x = 0, y = 0, w = 0, h = 0;
    sky->GetTopLeft(x, y);
    sky->GetSize(w, h);
    EXPECT_FLOAT_EQ(w, 2048.0f);
    EXPECT_FLOAT_EQ(h, 384.0f);
    // The top left is the position minus the scaled size times the pivot: 512 - 2048 * 0.25 = 0
    // across and 384 - 384 * 1 = 0 down.
    EXPECT_FLOAT_EQ(x, 512.0f - 2048.0f * 0.25f);
    EXPECT_FLOAT_EQ(y, 384.0f - 384.0f);
    // Addresses are compared: the companion hands out the object's own property set, not a copy of
    // it.
    EXPECT_EQ(&sky->GetPropertySet(), &sky->GetObject()->Values());
}

TEST_F(EngineFactory, SpriteFrameGoesToTheInstanceOnceBound)
{
    auto* sky = static_cast<PlaceSDK::CPlaceSpriteObject*>(Find("sky"));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetFrame(), 4) << "the stored frame without an instance";
    sky->SetFrame(6);
    EXPECT_EQ(sky->GetFrame(), 6);

    Engine::Graphics::SprFile::CAnimSpriteInstance instance(nullptr);
    // Binding is a plain pointer assignment, so the instance must outlive the binding. Its frame 0
    // differs from the stored 6, which shows where GetFrame now reads.
    static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(sky))->instance = &instance;
    EXPECT_EQ(sky->GetFrame(), 0) << "the instance's frame";
    sky->SetFrame(9);
    EXPECT_EQ(instance.GetPrototype().frame, 9) << "set unchanged, not wrapped";
    // Unbinding uncovers the stored frame again, and leaves no pointer to the local instance when
    // the file is cleared in TearDown.
    static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(sky))->instance = nullptr;
    EXPECT_EQ(sky->GetFrame(), 6) << "the stored frame was left alone";
}

// The lists are built from the whole file, and an object enters one by its role: the sample yields
// one animated sprite and one emitter, while its mesh stays out for lack of modifiers.
TEST_F(EngineFactory, ObjectListsFollowTheWalk)
{
    SPlaceObjectLists lists;
    BuildObjectLists(*m_file, lists);
    ASSERT_EQ(lists.animatedSprites.size(), 1u);
    EXPECT_STREQ(lists.animatedSprites[0]->GetName().c_str(), "sky");
    ASSERT_EQ(lists.emitters.size(), 1u);
    EXPECT_STREQ(lists.emitters[0]->GetName().c_str(), "smoke");
    EXPECT_TRUE(lists.modifiedMeshes.empty()) << "a mesh without modifiers is not listed";
}

} // namespace
