/*
 * Loads a place stream into a model, gives its sprite objects instances of their own and then
 * answers name lookups and scene evaluations on the result. Load fixes the order: the model and
 * its scene are read, the stream's end is checked, emitters are verified, sprites bound and lists
 * built, and textures and meshes are prepared unless that is deferred. Reports of the sprite and
 * emitter libraries turn into exceptions in the error sink, so the first one ends the load. The
 * sprite files hold the instances and the objects only point at them, so instances are given back
 * before the model is cleared.
 */
#include "engine/placefile/PlaceFile.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceGeneratedClass.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// The lookup rule of layer and object names: ignoring case; null finds only the unnamed.
bool NameMatches(const CString& stored, const char* name)
{
    if (!name)
        return stored.GetLength() == 0;
    // An empty, non-null name finds nothing: an unnamed item is refused here, and a named one
    // cannot compare equal to it.
    if (stored.GetLength() == 0)
        return false;
    return stored.CompareNoCase(name) == 0;
}

// Moves the group's children into the layer from position `at` on (advanced past each one),
// a nested group's children before the nested group.
void MoveChildrenIntoLayer(PlaceSDK::CPlaceLayer& layer, PlaceSDK::CPlaceGroupObject& group, int& at)
{
    PlaceSDK::IPlaceObjectFactory* factory = layer.GetFile()->GetFactory();
    // Walks a copy, because each AddToLayer takes a child out of the group's own list.
    const std::vector<PlaceSDK::CPlaceObject*> children = group.GetChildren();
    for (PlaceSDK::CPlaceObject* child : children) {
        // The position is shared by reference through the recursion. With at = 1 and the children
        // A and N, where N holds B, A goes to 1, B to 2 and N to 3.
        if (auto* nested = Engine::DynamicCast<PlaceSDK::CPlaceGroupObject>(child))
            MoveChildrenIntoLayer(layer, *nested, at);
        factory->AddToLayer(&layer, child, at++);
    }
}

} // namespace

void CPlaceFile::CErrorSink::Report(const CString& text)
{
    // The text goes in as an argument, so a percent sign in a file name is not read as a format.
    throw CException("%s", text.c_str());
}

// Members are built in declaration order, so both libraries exist when the model takes their
// addresses; the links back to the model can only be set in the body. A null device leaves the
// emitter library without a particle manager.
CPlaceFile::CPlaceFile(CGraphics* device, const CString& name)
    : m_name(NormalizeFileName(name)),
      m_emitters(device && GetPlaceFileManager(*device) ? GetPlaceFileManager(*device)->GetVulkFileManager() : nullptr),
      m_device(device),
      m_sprFiles(new SprFile::CSprFileLocalManager(device)),
      m_model(std::make_unique<PlaceSDK::CPlaceFile>(this, &m_sprites, &m_emitters))
{
    // The drawing code gets from an object back to this file through this companion pointer.
    m_model->SetCompanion(this);
    m_sprites.SetPlaceFile(m_model.get());
    m_sprites.SetErrorSink(&m_errorSink);
    m_emitters.SetFile(m_model.get());
    m_emitters.SetReportSink(&m_errorSink);
    if (IPlaceSceneProvider* provider = GetPlaceSceneProvider())
        m_scene = provider->CreateScene();
}

CPlaceFile::~CPlaceFile()
{
    // The scene first, so that no controller outlives the objects it animates.
    m_scene.reset();
    // The objects' own sprite instances while their sprite files are surely held.
    FreeObjectInstances();
    // Objects (their sprite slots are cleared as references go), then the sprite
    // records with their instances, then the files they held. The arena goes last, with the
    // factory base.
    m_model->Clear();
    m_sprites.RemoveAll();
    m_sprFiles.Reset();
    m_model.reset();
}

void CPlaceFile::Load(CAbstractFile& stream, const CString& shownName, bool deferPreparation)
{
    {
        ::CArchive archive(stream, false);
        // Must come before Clear, since the instances are reached through the objects that Clear
        // removes.
        FreeObjectInstances();
        m_model->Clear();
        m_model->Serialize(archive);
        ReadScene(archive);
        m_model->ResolveAfterLoad();
    }
    // The readers must use up the stream exactly: 1000 bytes read only to 996 fail with Position =
    // 996, Expected = 1000.
    const int32_t position = stream.Tell();
    const int32_t size = stream.GetSize();
    if (position != size)
        throw CException("Invalid or corrupted .place file '%s' (Position = %d, Expected = %d)", shownName.c_str(),
                         position, size);
    // Emitters missing from their particle files end the load (through the error sink).
    if (GetParticleFileManager())
        m_emitters.VerifyEmitters();
    // The emitter identifiers served only while reading.
    m_emitters.ClearTable();
    BindObjects(deferPreparation);
    BuildObjectLists(*m_model, m_lists);
    m_sprites.CheckReferecenes();
    if (!deferPreparation)
        Prepare();
    if (!AttachGeneratedClass(*this, shownName.c_str()) && m_scene)
        m_scene->EvaluateAtLoad(0.0);
}

void CPlaceFile::ReadScene(::CArchive& archive)
{
    if (!m_scene) {
        m_model->SerializeSceneTrailer(archive);
        return;
    }
    PlaceSDK::CPlaceFile::ReadSceneTrailerHead(archive);
    // A named local, so that the model stays published until the scene has been read.
    CPublishedPlaceModel published(m_model.get());
    m_scene->Read(archive);
}

void CPlaceFile::Prepare()
{
    // Only the particle textures are guarded; meshes are refreshed on each call. The flag is set
    // afterwards, so a preparation that throws can be tried again.
    if (!m_prepared)
        m_emitters.PrepareParticleFiles();
    m_prepared = true;
    m_model->RefreshMeshes();
}

void CPlaceFile::BindObjects(bool deferTextures)
{
    // A second pass would overwrite each object's instance pointer and lose the instance it held.
    if (m_objectsBound)
        return;
    ResolveSpriteFiles(m_sprites, *m_sprFiles, deferTextures);
    PlaceSDK::ForEachObject(m_model.get(), [](PlaceSDK::CPlaceObject* object) {
        if (object->GetKind() != PlaceSDK::kPlaceSprite)
            return;
        auto* sprite = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
        auto* reference = static_cast<CPlaceSpriteRef*>(sprite->GetSprite());
        // Such an object keeps a null instance, which the drawing code skips.
        if (!reference || !reference->GetInstance())
            return;
        SprFile::CAnimSprite* animSprite = reference->GetAnimSprite();
        const int32_t stored = sprite->GetFrame();
        const int32_t frames = animSprite->GetFrameCount();
        SprFile::CAnimSpriteInstance* instance = animSprite->GetFile()->AddInstance(animSprite);
        // With 5 frames a stored 7 becomes 4 and a stored -1 becomes 0; a sprite without frames
        // gets 0.
        instance->GetPrototype().frame = frames > 0 ? std::clamp(stored, 0, frames - 1) : 0;
        static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(object))->instance = instance;
    });
    m_objectsBound = true;
}

void CPlaceFile::FreeObjectInstances()
{
    std::vector<CPlaceFileSpriteObject*> owners;
    PlaceSDK::ForEachObject(m_model.get(), [&owners](PlaceSDK::CPlaceObject* object) {
        if (object->GetKind() != PlaceSDK::kPlaceSprite)
            return;
        auto* companion = static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(object));
        if (companion && companion->instance)
            owners.push_back(companion);
    });
    // Newest first: the sprite file finds each at the end of its list.
    for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner) {
        // The pointer is cleared first, so a second call finds nothing left to give back.
        SprFile::CAnimSpriteInstance* instance = (*owner)->instance;
        (*owner)->instance = nullptr;
        auto* sprite = static_cast<SprFile::CAnimSprite*>(instance->GetAnimSprite());
        SprFile::CSprFile* file = sprite ? sprite->GetFile() : nullptr;
        if (!file)
            continue;
        instance->Release();
        file->FreeInstance(instance);
    }
}

void CPlaceFile::InheritGroupProperties()
{
    // Passing values down several levels depends on the walk reaching a group before its children:
    // a nested group must have its outer group's values before its own children merge from it.
    PlaceSDK::ForEachObject(m_model.get(), [](PlaceSDK::CPlaceObject* object) {
        if (PlaceSDK::CPlaceGroupObject* group = object->GetParentGroup())
            object->Values().Merge(group->Values());
    });
}

void CPlaceFile::FlattenGroups()
{
    for (PlaceSDK::CPlaceLayer* layer : m_model->GetLayers()) {
        // Objects moved in are not groups, or are groups already emptied.
        for (size_t i = 0; i < layer->GetObjects().size(); ++i) {
            auto* group = Engine::DynamicCast<PlaceSDK::CPlaceGroupObject>(layer->GetObjects()[i]);
            // The size is read anew on each pass because the layer grows. A group at index 2 with
            // two plain children puts them at 3 and 4, where the loop then meets them.
            int at = int(i) + 1;
            if (group)
                MoveChildrenIntoLayer(*layer, *group, at);
        }
    }
}

void CPlaceFile::EvaluateScene(const char* name, double time)
{
    if (!m_scene)
        return;
    if (!name) {
        EvaluateSubScene(-1, time);
        return;
    }
    // Case matters here, unlike in layer lookups, and each sub-scene of that name runs. The time
    // is handed on unmapped, as EvaluateSubScene maps it.
    for (int i = 0; i < m_scene->GetSubSceneCount(); ++i) {
        if (std::strcmp(m_scene->GetSubSceneName(i), name) == 0)
            EvaluateSubScene(i, time);
    }
}

void CPlaceFile::EvaluateSubScene(int index, double time)
{
    if (!m_scene)
        return;
    double mapped = m_scene->MapTime(time);
    if (m_generatedClass) {
        // The reference keeps the scene node alive during the call. Without a node nothing is
        // evaluated, and the scene's own evaluation does not step in.
        if (ref_ptr<CReferenced> scene = m_scene->GetScene())
            m_generatedClass->Evaluate(*scene, mapped, index);
        return;
    }
    m_scene->Evaluate(index, mapped);
}

ref_ptr<CReferenced> CPlaceFile::GetScene() const
{
    return m_scene ? m_scene->GetScene() : nullptr;
}

CPlaceFileLayer* CPlaceFile::FindLayer(const char* name) const
{
    for (PlaceSDK::CPlaceLayer* layer : m_model->GetLayers()) {
        if (NameMatches(layer->GetName(), name))
            return CPlaceFileLayer::Of(layer);
    }
    return nullptr;
}

CPlaceFileLayer* CPlaceFile::GetLayer(const char* name) const
{
    if (CPlaceFileLayer* layer = FindLayer(name))
        return layer;
    // Null is shown as empty text, since a null pointer for %s is undefined.
    CLog::Get().WriteLine("Can't find layer '%s' in place file '%s'", name ? name : "", m_name.c_str());
    throw CException("Can't find layer '%s' in place file '%s'", name ? name : "", m_name.c_str());
}

CPlaceFileObject* CPlaceFile::GetObject(const char* name) const
{
    CPlaceFileLayer* layer = FindLayer("Switch");
    // A missing "Switch" layer ends in the same error as a missing object.
    if (CPlaceFileObject* object = layer ? FindObject(*layer, name) : nullptr)
        return object;
    CLog::Get().WriteLine("Can't find object '%s' in place file '%s'", name ? name : "", m_name.c_str());
    throw CException("Can't find object '%s' in place file '%s'", name ? name : "", m_name.c_str());
}

// Objects inside groups are found only once FlattenGroups has moved them into the layer.
CPlaceFileObject* FindObject(const CPlaceFileLayer& layer, const char* name)
{
    for (PlaceSDK::CPlaceObject* object : layer.GetLayer()->GetObjects()) {
        if (NameMatches(object->GetName(), name))
            return CPlaceFileObject::Of(object);
    }
    return nullptr;
}

CPlaceFileObject* GetObject(const CPlaceFileLayer& layer, const char* name)
{
    if (CPlaceFileObject* object = FindObject(layer, name))
        return object;
    throw CException("Can't find object '%s' in place layer '%s'", name ? name : "", layer.GetName().c_str());
}

} // namespace Engine::Graphics::PlaceFile
