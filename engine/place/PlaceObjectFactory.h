#pragma once
// CPlaceStdObjectFactory: the plain factory of the place model, for the tools that write
// place files and for tests. Layers, objects, transform records, paths and emitter
// instances are allocated on the heap and destroyed through the same factory; the membership
// slots forward to the model's own operations, and the emitter and modifier notifications do
// nothing beyond attaching the modifier. The engine side has its own factory.
#include "engine/place/PlaceFile.h"

namespace PlaceSDK {

class CPlaceStdObjectFactory : public IPlaceObjectFactory
{
public:
    CPlaceStdObjectFactory() = default;
    virtual ~CPlaceStdObjectFactory() = default;

    void BindEmitterCallbacks(CPlaceVulkObject* object) override;
    void AddModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier) override;
    void RemoveModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier) override;
    CPlaceLayer* CreateLayer(CPlaceFile* file) override;
    void DestroyLayer(CPlaceLayer* layer) override;
    void DestroyObject(CPlaceObject* object) override;
    void InsertLayer(CPlaceFile* file, CPlaceLayer* layer, int index) override;
    CPlaceObject* CreateSpriteObject(CPlaceFile* file) override;
    CPlaceObject* CreateSplineObject(CPlaceFile* file) override;
    CPlaceObject* CreateGroupObject(CPlaceFile* file) override;
    CPlaceObject* CreatePointObject(CPlaceFile* file) override;
    CPlaceObject* CreateCameraObject(CPlaceFile* file) override;
    CPlaceObject* CreateEmitterObject(CPlaceFile* file) override;
    CPlaceObject* CreateMeshObject(CPlaceFile* file) override;
    void AddToGroup(CPlaceGroupObject* group, CPlaceObject* object, int index) override;
    void AddToLayer(CPlaceLayer* layer, CPlaceObject* object, int index) override;
    void RemoveFromGroup(CPlaceObject* object) override;
    void RemoveFromLayer(CPlaceObject* object) override;
    CPlaceTransform* CreateTransform() override;
    void DestroyTransform(CPlaceTransform* transform) override;
    CPlaceEmitterInstance* CreateEmitterInstance(CPlaceEmitterFile* file, const Engine::CString& emitter) override;
    Engine::Geometry::CBezierPath* CreatePath() override;
    void DestroyPath(Engine::Geometry::CBezierPath* path) override;
};

} // namespace PlaceSDK
