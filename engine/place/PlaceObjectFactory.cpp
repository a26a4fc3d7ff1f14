/*
 * Backs the place model's factory interface with plain new and delete, and passes list changes on
 * to the object that holds the list. The class has no state: a created pointer is returned without
 * being recorded, so its lifetime is entirely in the hands of whoever receives it. The object
 * makers return the base pointer CPlaceObject, whatever class they build, so callers treat the
 * kinds alike and free them through a single call.
 */
#include "engine/place/PlaceObjectFactory.h"

#include <algorithm>

#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceModifier.h"

namespace PlaceSDK {

void CPlaceStdObjectFactory::BindEmitterCallbacks(CPlaceVulkObject*) {}

void CPlaceStdObjectFactory::AddModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier)
{
    // Appends without looking for the pointer first, so adding the same modifier twice leaves two
    // entries.
    mesh->Modifiers().push_back(modifier);
}

void CPlaceStdObjectFactory::RemoveModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier)
{
    // Drops every entry equal to the pointer, so a modifier added twice disappears in one call; an
    // absent one leaves the list as it was.
    std::erase(mesh->Modifiers(), modifier);
}

CPlaceLayer* CPlaceStdObjectFactory::CreateLayer(CPlaceFile* file)
{
    return new CPlaceLayer(file);
}

void CPlaceStdObjectFactory::DestroyLayer(CPlaceLayer* layer)
{
    delete layer;
}

void CPlaceStdObjectFactory::DestroyObject(CPlaceObject* object)
{
    // One delete serves sprites, splines, groups, cameras, emitters and meshes, which relies on
    // CPlaceObject having a virtual destructor.
    delete object;
}

void CPlaceStdObjectFactory::InsertLayer(CPlaceFile* file, CPlaceLayer* layer, int index)
{
    file->InsertLayerAt(layer, index);
}

CPlaceObject* CPlaceStdObjectFactory::CreateSpriteObject(CPlaceFile* file)
{
    return new CPlaceSpriteObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreateSplineObject(CPlaceFile* file)
{
    return new CPlaceSplineObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreateGroupObject(CPlaceFile* file)
{
    return new CPlaceGroupObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreatePointObject(CPlaceFile* file)
{
    // A point has no class of its own; it is a bare CPlaceObject.
    return new CPlaceObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreateCameraObject(CPlaceFile* file)
{
    return new CPlaceCameraObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreateEmitterObject(CPlaceFile* file)
{
    // The concrete class is the one BindEmitterCallbacks takes, though the caller receives it as a
    // CPlaceObject.
    return new CPlaceVulkObject(file);
}

CPlaceObject* CPlaceStdObjectFactory::CreateMeshObject(CPlaceFile* file)
{
    return new CPlaceMeshObject(file);
}

void CPlaceStdObjectFactory::AddToGroup(CPlaceGroupObject* group, CPlaceObject* object, int index)
{
    group->InsertChild(object, index);
}

void CPlaceStdObjectFactory::AddToLayer(CPlaceLayer* layer, CPlaceObject* object, int index)
{
    layer->InsertObject(object, index);
}

void CPlaceStdObjectFactory::RemoveFromGroup(CPlaceObject* object)
{
    // No group is passed in, so the static call has only the object from which to find its parent.
    CPlaceGroupObject::RemoveFromGroup(object);
}

void CPlaceStdObjectFactory::RemoveFromLayer(CPlaceObject* object)
{
    CPlaceLayer::RemoveFromLayer(object);
}

CPlaceTransform* CPlaceStdObjectFactory::CreateTransform()
{
    return new CPlaceTransform();
}

void CPlaceStdObjectFactory::DestroyTransform(CPlaceTransform* transform)
{
    delete transform;
}

CPlaceEmitterInstance* CPlaceStdObjectFactory::CreateEmitterInstance(CPlaceEmitterFile* file,
                                                                     const Engine::CString& emitter)
{
    return new CPlaceEmitterInstance(file, emitter);
}

Engine::Geometry::CBezierPath* CPlaceStdObjectFactory::CreatePath()
{
    return new Engine::Geometry::CBezierPath();
}

void CPlaceStdObjectFactory::DestroyPath(Engine::Geometry::CBezierPath* path)
{
    delete path;
}

} // namespace PlaceSDK
