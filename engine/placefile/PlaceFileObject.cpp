/*
 * Ties place-model objects to their engine companions. A companion links itself to its object on
 * construction and destroys that object in its own destructor. Emitter companions hook into their
 * emitter instance, so that placed effects or single particles are shifted by an emission offset.
 * Sprite objects redirect their frame to the companion's sprite instance, and BuildObjectLists
 * gathers the companions that the per-step updates walk.
 */
#include "engine/placefile/PlaceFileObject.h"

#include "engine/placefile/PlaceObjectArena.h"

namespace Engine::Graphics::PlaceFile {

CPlaceFileObject::CPlaceFileObject(PlaceSDK::CPlaceObject* object, CPlaceObjectArena* arena)
    : m_object(object), m_arena(arena)
{
    object->SetCompanion(this);
}

CPlaceFileObject::~CPlaceFileObject()
{
    // Unlinking comes first: Destroy ends the object, and m_object must not be used after it.
    m_object->SetCompanion(nullptr);
    m_arena->Destroy(m_object);
}

void CPlaceFileObject::GetTopLeft(float& x, float& y)
{
    const PlaceSDK::CPlaceTransform& t = m_object->Transform();
    // The pivot is a fraction of the scaled size: position 100, size 40, scale 2 and pivot 0.5
    // give 100 - 80 * 0.5 = 60.
    x = t.position.x - t.size.x * t.scale.x * t.pivot.x;
    y = t.position.y - t.size.y * t.scale.y * t.pivot.y;
}

void CPlaceFileObject::GetSize(float& width, float& height)
{
    const PlaceSDK::CPlaceTransform& t = m_object->Transform();
    width = t.size.x * t.scale.x;
    height = t.size.y * t.scale.y;
}

CPlaceFileEmitterInstance* CPlaceFileEmitterObject::GetInstance() const
{
    // Every instance of a loaded file comes from the engine's factory.
    return static_cast<CPlaceFileEmitterInstance*>(static_cast<PlaceSDK::CPlaceVulkObject*>(GetObject())->GetInstance());
}

void CPlaceFileEmitterObject::BindCallbacks()
{
    if (CPlaceFileEmitterInstance* instance = GetInstance()) {
        instance->listener = static_cast<IPlacePlacementListener*>(this);
        // The user pointer has to be a CPlaceFileEmitterObject*, because OnParticleEmitted casts
        // the void* back to exactly that type.
        instance->SetEmissionCallback(SPlaceEmissionCallback{&CPlaceFileEmitterObject::OnParticleEmitted, this});
    }
}

void CPlaceFileEmitterObject::OnEffectPlaced(SPlaceEffectRecord& record)
{
    auto* object = static_cast<PlaceSDK::CPlaceVulkObject*>(GetObject());
    if (!object->multipleInstances || !object->fillMaskShape)
        return;
    const Geometry::CVector3 offset = object->GetEmissionOffset();
    // Stored in the record, so UpdateEffectRecord adds the same offset again at every step outside
    // local space.
    record.offset[0] += offset.x;
    record.offset[1] += offset.y;
    record.offset[2] += offset.z;
}

void CPlaceFileEmitterObject::OnParticleEmitted(VulkParticles::SVulkEmitRecord* record, void* user)
{
    auto* object = static_cast<PlaceSDK::CPlaceVulkObject*>(static_cast<CPlaceFileEmitterObject*>(user)->GetObject());
    // The test of multipleInstances is the reverse of the one in OnEffectPlaced, so an emitter is
    // never shifted by both callbacks.
    if (object->multipleInstances || !object->fillMaskShape)
        return;
    const Geometry::CVector3 offset = object->GetEmissionOffset();
    const float by[3] = {offset.x, offset.y, offset.z};
    for (int axis = 0; axis < 3; ++axis) {
        record->position[axis] += by[axis];
        record->origin[axis] += by[axis];
    }
}

SprFile::CAnimSpriteInstance* CPlaceEngineSpriteObject::GetInstance() const
{
    auto* companion = static_cast<CPlaceFileSpriteObject*>(GetCompanion());
    return companion ? companion->instance : nullptr;
}

int32_t CPlaceEngineSpriteObject::GetFrame() const
{
    if (SprFile::CAnimSpriteInstance* instance = GetInstance())
        return instance->GetPrototype().frame;
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    return PlaceSDK::CPlaceSpriteObject::GetFrame();
}

void CPlaceEngineSpriteObject::SetFrame(int32_t frame)
{
    if (SprFile::CAnimSpriteInstance* instance = GetInstance()) {
        instance->GetPrototype().frame = frame;
        return;
    }
    PlaceSDK::CPlaceSpriteObject::SetFrame(frame);
}

void BuildObjectLists(PlaceSDK::CPlaceFile& file, SPlaceObjectLists& lists)
{
    // Starting from empty lists makes a second call replace the entries instead of doubling them.
    // The lists hold plain pointers, valid only while the companions live.
    lists = SPlaceObjectLists();
    PlaceSDK::ForEachObject(&file, [&](PlaceSDK::CPlaceObject* object) {
        auto* mesh = dynamic_cast<PlaceSDK::CPlaceMeshObject*>(object);
        if (mesh && !mesh->Modifiers().empty())
            lists.modifiedMeshes.push_back(static_cast<CPlaceFileMeshObject*>(CPlaceFileObject::Of(object)));
    });
    PlaceSDK::ForEachObject(&file, [&](PlaceSDK::CPlaceObject* object) {
        auto* sprite = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object);
        // The cast alone also accepts the other sprite kind, hence the test of the kind.
        if (sprite && sprite->GetKind() == PlaceSDK::kPlaceSprite && sprite->animated)
            lists.animatedSprites.push_back(static_cast<CPlaceFileSpriteObject*>(CPlaceFileObject::Of(object)));
    });
    PlaceSDK::ForEachObject(&file, [&](PlaceSDK::CPlaceObject* object) {
        if (object->GetKind() == PlaceSDK::kPlaceEmitter)
            lists.emitters.push_back(static_cast<CPlaceFileEmitterObject*>(CPlaceFileObject::Of(object)));
    });
}

} // namespace Engine::Graphics::PlaceFile
