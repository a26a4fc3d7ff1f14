/*
 * Stores scenes as the scene chunk of a place file and builds the animated sample from sprites, an
 * emitter and keyed wrappers. A scene refers to place objects by identities that exist only once
 * the body has been written, so WritePlaceWithScene writes the document twice around the storing
 * of the scene. Object ids come from a counter shared by the process, which CFixedObjectIds resets
 * for the time a sample is made. SceneBytes uses the shared archive context and clears it after
 * each scene.
 */
#include "tools/placedata/PlaceSceneWriter.h"

#include <functional>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/controllers/Controller.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "engine/scene/wrappers/AniVulkObject.h"

namespace Tools {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Reflection::CValue;
using Engine::Scene::CAnimatable;
using Engine::Scene::CScene;
using Engine::Scene::CSubScene;

namespace {

// Stores the scene into memory and then clears the objects from the shared context, so that the
// next scene stored does not meet those of this one. The result is a copy, because the buffer
// belongs to the local file.
std::vector<uint8_t> SceneBytes(CScene& scene)
{
    Engine::Scene::CSceneArchiveContext* context = Engine::Scene::CSceneArchiveContext::GetInstance();
    Engine::CMemoryFile file;
    {
        ::CArchive archive(&file, true);
        scene.SerializeScene(archive);
    }
    context->ClearObjects();
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Uses an existing reference to the sprite where there is one: "mover" and "fader" share the
// reference to "red", and "walker" adds one for "walk".
PlaceSDK::CPlaceSpriteObject* AddSprite(CPlaceDocument& document, PlaceSDK::CPlaceLayer* layer, const char* name,
                                        const char* sprite, float x, float y, float size)
{
    auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(
        document.File().AddObject(layer, PlaceSDK::kPlaceSprite, CString(name)));
    PlaceSDK::CPlaceSpriteFile* record = document.Sprites().FindSpriteFile(CString("spr/Sprites.spr"));
    PlaceSDK::CFileChunk* reference = record ? record->FindReference(CString(sprite)) : nullptr;
    object->SetSprite(reference ? reference : document.AddSpriteReference("spr/Sprites.spr", sprite));
    object->Transform().position = {x, y, 0.0f};
    object->Transform().size = {size, size, 0.0f};
    object->SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 1.0f));
    return object;
}

// Numbers the scene objects made meanwhile from the first object id, so that a sample is the
// same whatever the process made before; the counter is put back afterwards.
class CFixedObjectIds
{
public:
    // The counter is saved in the initialiser, before the body resets it. Uses may nest: while
    // MakeAnimatedPlace holds one, its first Write has no scene yet and calls EmptySceneBytes,
    // whose own instance puts back the outer count when it ends. Copying is ruled out because a
    // copy would put the counter back a second time.
    CFixedObjectIds() : m_saved(CAnimatable::GetIdCounter()) { CAnimatable::SetIdCounter(CAnimatable::kFirstObjectId); }
    ~CFixedObjectIds() { CAnimatable::SetIdCounter(m_saved); }
    CFixedObjectIds(const CFixedObjectIds&) = delete;
    CFixedObjectIds& operator=(const CFixedObjectIds&) = delete;

private:
    int32_t m_saved;
};

} // namespace

std::vector<uint8_t> EmptySceneBytes()
{
    // Declared before the scene, so the scene takes its id from the fixed start and is released
    // before the counter is put back.
    const CFixedObjectIds ids;
    ref_ptr<CScene> scene(new CScene);
    return SceneBytes(*scene);
}

// The bytes of the first write are thrown away; only the identities it gives matter. The scene
// chunk stays set in the document afterwards, so a later Write stores it again.
std::vector<uint8_t> WritePlaceWithScene(CPlaceDocument& document, CScene& scene)
{
    // The identities are given while the body is written and stay until the next write,
    // which gives every object the same one again.
    document.Write();
    document.File().SetSceneBytes(SceneBytes(scene));
    return document.Write();
}

// Throws when the wrapper has no such property or its value type has no default controller. The
// first key of a property creates the controller and later keys reuse it: "Position" gets one at
// time 0 and only another key at time 10.
void KeyProperty(CAnimatable& wrapper, const char* property, double t, const CValue& value)
{
    const int index = wrapper.FindSubAnimByName(property);
    if (index < 0)
        throw Engine::CException("No property '%s' to key", property);
    if (!wrapper.GetController(index).IsAlive()) {
        // Only the keyed properties get controllers, which keeps the stored scene small.
        Engine::Reflection::CType* type = Engine::Scene::CSceneArchiveContext::GetInstance()->FindDefaultController(
            wrapper.GetSubAnimValueType(index));
        if (!type)
            throw Engine::CException("No default controller for property '%s'", property);
        // The local reference holds the new controller until the wrapper has taken it.
        Engine::ref_ptr<CAnimatable> made = Engine::Scene::CreateAnimatable(type, nullptr);
        wrapper.SetSubAnimController(index, Engine::DynamicCast<Engine::Scene::CController>(made.Get()));
    }
    wrapper.GetController(index)->SetValue(t, value, 1);
}

std::vector<uint8_t> MakeAnimatedPlace()
{
    // Comes first so that the scene and the wrappers below are numbered from the fixed start. The
    // document is likewise declared before the wrappers, so the place objects are still there when
    // the wrappers are released.
    const CFixedObjectIds ids;
    CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("Room"));
    PlaceSDK::CPlaceSpriteObject* mover = AddSprite(document, layer, "mover", "red", 8.0f, 8.0f, 16.0f);
    PlaceSDK::CPlaceSpriteObject* walker = AddSprite(document, layer, "walker", "walk", 16.0f, 32.0f, 32.0f);
    PlaceSDK::CPlaceSpriteObject* fader = AddSprite(document, layer, "fader", "red", 48.0f, 32.0f, 32.0f);
    auto* smoke =
        static_cast<PlaceSDK::CPlaceVulkObject*>(file.AddObject(layer, PlaceSDK::kPlaceEmitter, CString("smoke")));
    smoke->Transform().position = {48.0f, 32.0f, 0.0f};
    document.AddEmitterInstance(*smoke, "vulk/effects.vulk", "Blue");

    ref_ptr<CScene> scene(new CScene);
    scene->SetName("Animated");
    ref_ptr<CSubScene> room(new CSubScene);
    room->SetName("Room");
    scene->AddItem(room);
    // The keys below go by index: 0 is the mover, 1 the walker, 2 the fader and 3 the smoke.
    const ref_ptr<CAnimatable> wrappers[] = {new CAniSpriteObject(mover), new CAniSpriteObject(walker),
                                             new CAniSpriteObject(fader), new CAniVulkObject(smoke)};
    KeyProperty(*wrappers[0], "Position", 0.0, CValue(Engine::Geometry::CVector2{8.0f, 8.0f}));
    KeyProperty(*wrappers[0], "Position", 10.0, CValue(Engine::Geometry::CVector2{56.0f, 8.0f}));
    KeyProperty(*wrappers[1], "Frame", 0.0, CValue(0.0f));
    KeyProperty(*wrappers[1], "Frame", 10.0, CValue(50.0f));
    KeyProperty(*wrappers[2], "Opacity", 0.0, CValue(100.0f));
    KeyProperty(*wrappers[2], "Opacity", 10.0, CValue(0.0f));
    KeyProperty(*wrappers[3], "IsEmitting", 0.0, CValue(true));
    KeyProperty(*wrappers[3], "IsEmitting", 10.0, CValue(false));
    KeyProperty(*wrappers[3], "Time", 0.0, CValue(0.0f));
    KeyProperty(*wrappers[3], "Time", 5.0, CValue(2.0f));
    KeyProperty(*wrappers[3], "Time", 10.0, CValue(0.0f));
    for (const ref_ptr<CAnimatable>& wrapper : wrappers)
        room->AddItem(wrapper);

    // The bytes have to be taken before the items are removed, or the stored scene would be empty.
    std::vector<uint8_t> bytes = WritePlaceWithScene(document, *scene);
    // Linked scene objects keep each other alive until taken apart.
    scene->RemoveAllItems();
    for (const ref_ptr<CAnimatable>& wrapper : wrappers)
        wrapper->Discard();
    return bytes;
}

} // namespace Tools
