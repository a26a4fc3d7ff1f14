#pragma once
// The engine companions of a loaded place file's layers and objects: what game code holds,
// finds by name and asks for typed properties. Every companion points at its place-model
// layer or object and back. Objects of the sprite kinds are of the engine's own sprite class,
// whose frame is the companion's sprite instance's frame once it has one.
#include <cstdint>
#include <vector>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/placefile/PlaceFileEmitters.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceObjectArena;

// What the typed property getters take: files, layers and objects.
class IPlacePropertyOwner
{
public:
    virtual ::CPlacePropertyValues& GetPropertySet() = 0;
    virtual void GetTopLeft(float& x, float& y) = 0;
    virtual void GetSize(float& width, float& height) = 0;

protected:
    ~IPlacePropertyOwner() = default;
};

class CPlaceFileLayer : public IPlacePropertyOwner
{
public:
    explicit CPlaceFileLayer(PlaceSDK::CPlaceLayer* layer) : m_layer(layer) { layer->SetCompanion(this); }
    CPlaceFileLayer(const CPlaceFileLayer&) = delete;
    CPlaceFileLayer& operator=(const CPlaceFileLayer&) = delete;
    virtual ~CPlaceFileLayer() = default;

    ::CPlacePropertyValues& GetPropertySet() override { return m_layer->Values(); }
    void GetTopLeft(float& x, float& y) override { x = y = 0.0f; }
    void GetSize(float& width, float& height) override { width = height = 1.0f; }

    PlaceSDK::CPlaceLayer* GetLayer() const { return m_layer; }
    const CString& GetName() const { return m_layer->GetName(); }
    // The companion of a place-model layer.
    static CPlaceFileLayer* Of(const PlaceSDK::CPlaceLayer* layer)
    {
        return layer ? static_cast<CPlaceFileLayer*>(layer->GetCompanion()) : nullptr;
    }

private:
    PlaceSDK::CPlaceLayer* m_layer;
};

// The companion of one object; the plain variant (splines, points, cameras).
class CPlaceFileObject : public IPlacePropertyOwner
{
public:
    CPlaceFileObject(PlaceSDK::CPlaceObject* object, CPlaceObjectArena* arena);
    CPlaceFileObject(const CPlaceFileObject&) = delete;
    CPlaceFileObject& operator=(const CPlaceFileObject&) = delete;
    // Unlinks itself and destroys its object in place (the memory stays in the arena).
    virtual ~CPlaceFileObject();

    ::CPlacePropertyValues& GetPropertySet() override { return m_object->Values(); }
    // (x - w*sx*px, y - h*sy*py) and (w*sx, h*sy) of the transform record.
    void GetTopLeft(float& x, float& y) override;
    void GetSize(float& width, float& height) override;

    PlaceSDK::CPlaceObject* GetObject() const { return m_object; }
    const CString& GetName() const { return m_object->GetName(); }
    int32_t GetKind() const { return m_object->GetKind(); }
    static CPlaceFileObject* Of(const PlaceSDK::CPlaceObject* object)
    {
        return object ? static_cast<CPlaceFileObject*>(object->GetCompanion()) : nullptr;
    }

private:
    PlaceSDK::CPlaceObject* m_object;
    CPlaceObjectArena* m_arena;
};

// Kinds 1 and 3: the sprite instance, null until bound after loading (and for kind 3 always).
// The instance belongs to its sprite file.
class CPlaceFileSpriteObject : public CPlaceFileObject
{
public:
    using CPlaceFileObject::CPlaceFileObject;
    SprFile::CAnimSpriteInstance* instance = nullptr;
};

class CPlaceFileGroupObject : public CPlaceFileObject
{
public:
    using CPlaceFileObject::CPlaceFileObject;
};

// Kind 6: the placement callback (it is the instance's listener) and the emission callback
// of its emitter instance both point back here.
class CPlaceFileEmitterObject : public CPlaceFileObject, public IPlacePlacementListener
{
public:
    using CPlaceFileObject::CPlaceFileObject;

    // With multiple instances and fill mask shape, a new record starts at its own random
    // point of the mask polygon.
    void OnEffectPlaced(SPlaceEffectRecord& record) override;
    // The kit's per-particle callback: without multiple instances and with fill mask shape,
    // a new particle moves by an emission offset.
    static void OnParticleEmitted(VulkParticles::SVulkEmitRecord* record, void* user);
    // Stores the callbacks in the object's emitter instance and its records.
    void BindCallbacks();
    // The instance when it is the engine's (null when the object has none).
    CPlaceFileEmitterInstance* GetInstance() const;
};

// Kind 8: the time its modifiers skipped while culled, and its device buffers with the counts
// they were made for.
class CPlaceFileMeshObject : public CPlaceFileObject
{
public:
    using CPlaceFileObject::CPlaceFileObject;
    double skippedTime = 0.0;
    ref_ptr<CVertexBuffer> vertexBuffer;
    int32_t vertexCount = 0;
    ref_ptr<CIndexBuffer> indexBuffer;
    int32_t indexCount = 0;
};

// The engine's sprite object: its frame is the companion's instance's once there is one.
class CPlaceEngineSpriteObject : public PlaceSDK::CPlaceSpriteObject
{
    ORV_CLASS_DESC_BASE(CPlaceEngineSpriteObject, PlaceSDK::CPlaceSpriteObject)

public:
    using PlaceSDK::CPlaceSpriteObject::CPlaceSpriteObject;

    int32_t GetFrame() const override;
    // Stored as it is in the instance (no wrap), or in the object without one.
    void SetFrame(int32_t frame) override;

private:
    SprFile::CAnimSpriteInstance* GetInstance() const;
};

// The companions the per-frame work walks, in the order of the object walk (groups entered).
struct SPlaceObjectLists
{
    std::vector<CPlaceFileMeshObject*> modifiedMeshes; // meshes with at least one modifier
    std::vector<CPlaceFileSpriteObject*> animatedSprites; // kind 1 with the animated flag
    std::vector<CPlaceFileEmitterObject*> emitters;
};
// Built once after loading.
void BuildObjectLists(PlaceSDK::CPlaceFile& file, SPlaceObjectLists& lists);

} // namespace Engine::Graphics::PlaceFile
