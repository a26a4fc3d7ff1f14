#pragma once
// The engine's factory of place-model layers and objects: every layer, object, transform
// record and path lives in the place file's arena, and every layer and object gets its
// companion beside it. Emitter instances come from the heap; the emitter object that
// receives one owns it.
#include "engine/place/PlaceFile.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/placefile/PlaceObjectArena.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceFileObjectFactory : public PlaceSDK::IPlaceObjectFactory
{
public:
    CPlaceFileObjectFactory() = default;
    CPlaceFileObjectFactory(const CPlaceFileObjectFactory&) = delete;
    CPlaceFileObjectFactory& operator=(const CPlaceFileObjectFactory&) = delete;
    virtual ~CPlaceFileObjectFactory() = default;

    void BindEmitterCallbacks(PlaceSDK::CPlaceVulkObject* object) override;
    void AddModifier(PlaceSDK::CPlaceMeshObject* mesh, PlaceSDK::CPlaceBaseMeshModifier* modifier) override;
    void RemoveModifier(PlaceSDK::CPlaceMeshObject* mesh, PlaceSDK::CPlaceBaseMeshModifier* modifier) override;
    PlaceSDK::CPlaceLayer* CreateLayer(PlaceSDK::CPlaceFile* file) override;
    void DestroyLayer(PlaceSDK::CPlaceLayer* layer) override;
    void DestroyObject(PlaceSDK::CPlaceObject* object) override;
    void InsertLayer(PlaceSDK::CPlaceFile* file, PlaceSDK::CPlaceLayer* layer, int index) override;
    PlaceSDK::CPlaceObject* CreateSpriteObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreateSplineObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreateGroupObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreatePointObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreateCameraObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreateEmitterObject(PlaceSDK::CPlaceFile* file) override;
    PlaceSDK::CPlaceObject* CreateMeshObject(PlaceSDK::CPlaceFile* file) override;
    void AddToGroup(PlaceSDK::CPlaceGroupObject* group, PlaceSDK::CPlaceObject* object, int index) override;
    void AddToLayer(PlaceSDK::CPlaceLayer* layer, PlaceSDK::CPlaceObject* object, int index) override;
    void RemoveFromGroup(PlaceSDK::CPlaceObject* object) override;
    void RemoveFromLayer(PlaceSDK::CPlaceObject* object) override;
    PlaceSDK::CPlaceTransform* CreateTransform() override;
    void DestroyTransform(PlaceSDK::CPlaceTransform* transform) override;
    PlaceSDK::CPlaceEmitterInstance* CreateEmitterInstance(PlaceSDK::CPlaceEmitterFile* file,
                                                           const CString& emitter) override;
    Geometry::CBezierPath* CreatePath() override;
    void DestroyPath(Geometry::CBezierPath* path) override;

    CPlaceObjectArena& GetArena() { return m_arena; }

private:
    // The place-model object and its companion, linked; null when memory ran out.
    template <class TObject, class TCompanion>
    PlaceSDK::CPlaceObject* CreateWithCompanion(PlaceSDK::CPlaceFile* file);

    // Declared first: it is destroyed last, after whatever a derived file destroys.
    CPlaceObjectArena m_arena;
};

} // namespace Engine::Graphics::PlaceFile
