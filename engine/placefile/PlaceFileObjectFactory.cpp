/*
 * Creates and destroys the parts of a place model inside one arena, pairing each layer and object
 * with an engine companion. The object creators go through CreateWithCompanion, which picks the
 * model class and companion class and undoes a half-made pair. Destruction differs by type: an
 * object goes down through its companion, while a layer and its companion are destroyed
 * separately. Failed allocations are turned into null results, and insertion and removal are
 * handed on to the place model.
 */
#include "engine/placefile/PlaceFileObjectFactory.h"

#include <algorithm>
#include <new>

#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceModifier.h"

namespace Engine::Graphics::PlaceFile {

// TCompanion must fit what later code casts the companion to: CPlaceFileObject::Of gives only the
// base type, and BuildObjectLists and the emitter code cast down from it unchecked.
template <class TObject, class TCompanion>
PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateWithCompanion(PlaceSDK::CPlaceFile* file)
{
    // Declared outside the try block so that the handler can tell which allocation failed: still
    // null means the object itself, otherwise its companion.
    TObject* object = nullptr;
    try {
        object = m_arena.Create<TObject>(file);
        // The result is not kept, because the companion's constructor stores itself in the object
        // and can be found from there.
        m_arena.Create<TCompanion>(object, &m_arena);
    } catch (const std::bad_alloc&) {
        // The place model fails with its own errors on a null object.
        if (object)
            m_arena.Destroy(static_cast<PlaceSDK::CPlaceObject*>(object));
        return nullptr;
    }
    return object;
}

void CPlaceFileObjectFactory::BindEmitterCallbacks(PlaceSDK::CPlaceVulkObject* object)
{
    // A null object or one without a companion is passed over. Binding is needed again whenever
    // the object gets another emitter instance, since the callbacks are stored in the instance.
    if (auto* companion = static_cast<CPlaceFileEmitterObject*>(CPlaceFileObject::Of(object)))
        companion->BindCallbacks();
}

void CPlaceFileObjectFactory::AddModifier(PlaceSDK::CPlaceMeshObject* mesh, PlaceSDK::CPlaceBaseMeshModifier* modifier)
{
    // BuildObjectLists lists only meshes that have a modifier when it runs, so a first modifier
    // added after that does not bring the mesh into UpdateModifiers.
    mesh->Modifiers().push_back(modifier);
}

void CPlaceFileObjectFactory::RemoveModifier(PlaceSDK::CPlaceMeshObject* mesh,
                                             PlaceSDK::CPlaceBaseMeshModifier* modifier)
{
    auto found = std::find(mesh->Modifiers().begin(), mesh->Modifiers().end(), modifier);
    // Erasing end() is undefined, so an unknown modifier leaves the list as it is. If the modifier
    // is listed twice, one call takes out only the first entry.
    if (found != mesh->Modifiers().end())
        mesh->Modifiers().erase(found);
}

PlaceSDK::CPlaceLayer* CPlaceFileObjectFactory::CreateLayer(PlaceSDK::CPlaceFile* file)
{
    PlaceSDK::CPlaceLayer* layer = nullptr;
    try {
        layer = m_arena.Create<PlaceSDK::CPlaceLayer>(file);
        m_arena.Create<CPlaceFileLayer>(layer);
    } catch (const std::bad_alloc&) {
        // Here the layer exists but its companion could not be made, so the layer is taken back
        // rather than returned without one.
        if (layer)
            m_arena.Destroy(layer);
        return nullptr;
    }
    return layer;
}

void CPlaceFileObjectFactory::DestroyLayer(PlaceSDK::CPlaceLayer* layer)
{
    // The companion has to be read before the layer is destroyed, because the link to it is stored
    // in the layer. CPlaceFileLayer does not destroy its layer, so both need a call here.
    CPlaceFileLayer* companion = CPlaceFileLayer::Of(layer);
    m_arena.Destroy(layer);
    m_arena.Destroy(companion);
}

// Destroying the object here as well would run its destructor twice.
void CPlaceFileObjectFactory::DestroyObject(PlaceSDK::CPlaceObject* object)
{
    // The companion destroys the object.
    m_arena.Destroy(CPlaceFileObject::Of(object));
}

void CPlaceFileObjectFactory::InsertLayer(PlaceSDK::CPlaceFile* file, PlaceSDK::CPlaceLayer* layer, int index)
{
    file->InsertLayerAt(layer, index);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateSpriteObject(PlaceSDK::CPlaceFile* file)
{
    // The engine's sprite class is used in place of the model's own, so that GetFrame and SetFrame
    // reach the companion's sprite instance.
    return CreateWithCompanion<CPlaceEngineSpriteObject, CPlaceFileSpriteObject>(file);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateSplineObject(PlaceSDK::CPlaceFile* file)
{
    return CreateWithCompanion<PlaceSDK::CPlaceSplineObject, CPlaceFileObject>(file);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateGroupObject(PlaceSDK::CPlaceFile* file)
{
    return CreateWithCompanion<PlaceSDK::CPlaceGroupObject, CPlaceFileGroupObject>(file);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreatePointObject(PlaceSDK::CPlaceFile* file)
{
    return CreateWithCompanion<PlaceSDK::CPlaceObject, CPlaceFileObject>(file);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateCameraObject(PlaceSDK::CPlaceFile* file)
{
    return CreateWithCompanion<PlaceSDK::CPlaceCameraObject, CPlaceFileObject>(file);
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateEmitterObject(PlaceSDK::CPlaceFile* file)
{
    PlaceSDK::CPlaceObject* object = CreateWithCompanion<PlaceSDK::CPlaceVulkObject, CPlaceFileEmitterObject>(file);
    // A null object means memory ran out. BindCallbacks does nothing while the object has no
    // instance; BindEmitterCallbacks makes the connection once there is one.
    if (object)
        static_cast<CPlaceFileEmitterObject*>(CPlaceFileObject::Of(object))->BindCallbacks();
    return object;
}

PlaceSDK::CPlaceObject* CPlaceFileObjectFactory::CreateMeshObject(PlaceSDK::CPlaceFile* file)
{
    return CreateWithCompanion<PlaceSDK::CPlaceMeshObject, CPlaceFileMeshObject>(file);
}

void CPlaceFileObjectFactory::AddToGroup(PlaceSDK::CPlaceGroupObject* group, PlaceSDK::CPlaceObject* object,
                                         int index)
{
    group->InsertChild(object, index);
}

void CPlaceFileObjectFactory::AddToLayer(PlaceSDK::CPlaceLayer* layer, PlaceSDK::CPlaceObject* object, int index)
{
    layer->InsertObject(object, index);
}

void CPlaceFileObjectFactory::RemoveFromGroup(PlaceSDK::CPlaceObject* object)
{
    PlaceSDK::CPlaceGroupObject::RemoveFromGroup(object);
}

void CPlaceFileObjectFactory::RemoveFromLayer(PlaceSDK::CPlaceObject* object)
{
    PlaceSDK::CPlaceLayer::RemoveFromLayer(object);
}

PlaceSDK::CPlaceTransform* CPlaceFileObjectFactory::CreateTransform()
{
    try {
        return m_arena.Create<PlaceSDK::CPlaceTransform>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CPlaceFileObjectFactory::DestroyTransform(PlaceSDK::CPlaceTransform* transform)
{
    m_arena.Destroy(transform);
}

PlaceSDK::CPlaceEmitterInstance* CPlaceFileObjectFactory::CreateEmitterInstance(PlaceSDK::CPlaceEmitterFile* file,
                                                                                const CString& emitter)
{
    // CPlaceFileEmitterObject::GetInstance casts to this class without a check, so any other type
    // returned here would break it. The nothrow form gives null when the allocation fails, as the
    // arena creators do.
    return new (std::nothrow) CPlaceFileEmitterInstance(file, emitter);
}

Geometry::CBezierPath* CPlaceFileObjectFactory::CreatePath()
{
    try {
        return m_arena.Create<Geometry::CBezierPath>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CPlaceFileObjectFactory::DestroyPath(Geometry::CBezierPath* path)
{
    // The path was made in the arena, so it has to go back through the arena and never through
    // delete.
    m_arena.Destroy(path);
}

} // namespace Engine::Graphics::PlaceFile
