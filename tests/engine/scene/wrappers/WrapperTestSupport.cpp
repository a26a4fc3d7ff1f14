/*
 * Builds the place document that the wrapper tests work on and passes scene data through archives
 * in memory. A global test environment makes the engine registrations before the first test runs.
 * Written and ReadBack share one scene archive context and empty its object table around each use,
 * so that objects of one archive are not taken for those of the next.
 */
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/io/AbstractFile.h"
#include "engine/scene/SceneArchive.h"
#include "tests/support/EngineRegistration.h"

namespace WrapperTest {

namespace {

// Only the initialiser's effect matters. GoogleTest owns the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CEngineRegistrationEnvironment);

// The cast is unchecked: the kind must be one for which AddObject creates a T.
template <class T>
T* Add(PlaceSDK::CPlaceFile& file, PlaceSDK::CPlaceLayer* layer, int32_t kind, const char* name)
{
    return static_cast<T*>(file.AddObject(layer, kind, Engine::CString(name)));
}

} // namespace

CWrapperPlace::CWrapperPlace()
{
    layer = file.AddLayer(Engine::CString("main"));
    dot = file.AddObject(layer, PlaceSDK::kPlacePoint, Engine::CString("Dot"));
    hero = Add<PlaceSDK::CPlaceSpriteObject>(file, layer, PlaceSDK::kPlaceSpriteWithoutSprite, "Hero");
    PlaceSDK::CFileChunk* reference = document.AddSpriteReference("spr/hero.spr", "hero");
    reference->SetSprite(&sprite);
    hero->SetSprite(reference);
    SetFrameCount(20);
    blank = Add<PlaceSDK::CPlaceSpriteObject>(file, layer, PlaceSDK::kPlaceSpriteWithoutSprite, "Blank");
    smoke = Add<PlaceSDK::CPlaceVulkObject>(file, layer, PlaceSDK::kPlaceEmitter, "Smoke");
    document.AddEmitterInstance(*smoke, "vulk/smoke.vlk", "smoke");
    idle = Add<PlaceSDK::CPlaceVulkObject>(file, layer, PlaceSDK::kPlaceEmitter, "Idle");
    eye = Add<PlaceSDK::CPlaceCameraObject>(file, layer, PlaceSDK::kPlaceCamera, "Eye");
}

// Members are destroyed in reverse order of declaration, so the sprite dies while the document
// still holds the reference. The hero must still have that reference here.
CWrapperPlace::~CWrapperPlace()
{
    // The sprite goes before the document: no reference may point at it afterwards.
    hero->GetSprite()->SetSprite(nullptr);
}

void CWrapperPlace::SetFrameCount(int count)
{
    // Clearing first makes every record a fresh one; resize alone would keep the old ones. The
    // count must not be negative.
    sprite.frames.clear();
    sprite.frames.resize(size_t(count));
}

std::vector<uint8_t> Written(const std::function<void(::CArchive&)>& write)
{
    Engine::Scene::CSceneArchiveContext::GetInstance()->ClearObjects();
    Engine::CMemoryFile file;
    {
        ::CArchive archive(&file, true);
        write(archive);
    }
    Engine::Scene::CSceneArchiveContext::GetInstance()->ClearObjects();
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void ReadBack(const std::vector<uint8_t>& bytes, const std::function<void(::CArchive&)>& read)
{
    Engine::Scene::CSceneArchiveContext* context = Engine::Scene::CSceneArchiveContext::GetInstance();
    context->ClearObjects();
    // The memory file takes a non-const pointer, so it gets a copy, which outlives both file and
    // archive.
    std::vector<uint8_t> copy = bytes;
    Engine::CMemoryFile file(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(&file, false);
    try {
        read(archive);
    } catch (...) {
        // After a failure the objects are discarded instead of cleared, and the exception goes on
        // to the test.
        context->DiscardObjects();
        throw;
    }
    context->ClearObjects();
}

void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    // Lowest byte first: 258 gives 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> (8 * i)));
}

std::vector<uint8_t> Chunk(int32_t id, int32_t version, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, id);
    PutInt(bytes, version);
    // The size counts the body without the 12 header bytes: a 4-byte body gives 16 bytes in all.
    PutInt(bytes, static_cast<int32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace WrapperTest
