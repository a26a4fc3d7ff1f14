#pragma once
// CAniMeshObject: the wrapper of mesh objects (kind 8), and CAniMeshModifierList, the
// animatable through which a scene reaches the mesh's modifiers.
//
// The mesh wrapper has the nine properties of CAniPlaceBaseObject and "Opacity" (the colour's
// alpha in percent, as for sprites); after those ten its last sub-animation, "ModifierList",
// is the modifier list, which has no property and takes no controller, so evaluation and key
// recording walk into it. The list's sub-animations are the wrappers of the mesh's modifiers
// in list order, each named after its modifier's registered class ("CPlaceMeshWrapModifier");
// a list whose wrapper's target is no mesh has none.
//
// The mesh wrapper holds its list by a counted reference and as its first reference; the
// list knows the mesh wrapper by a plain pointer.
//
// Scene data after the mesh wrapper's chunk 0x4545, from scene version 0x105 on: the list's
// entries (count, then per entry the modifier's index and its wrapper as an object
// reference). An entry index outside the mesh's modifiers throws
// Engine::Scene::CSceneException.
#include "engine/scene/wrappers/AniPlaceBaseObject.h"

class CAniMeshModifierList;

class CAniMeshObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniMeshObject, CAniPlaceBaseObject)

public:
    // Scene versions from which the modifier list follows the wrapper's chunk.
    static constexpr int kModifierListVersion = 0x105;

    explicit CAniMeshObject(PlaceSDK::CPlaceBaseObject* pTarget);
    // Releases the modifier list.
    ~CAniMeshObject() override;

    bool Serialize(::CArchive& archive, int version) override;

    // Below the registered properties as for every animatable; at their count the modifier
    // list, named "ModifierList", without property or controller (a controller stored there
    // is released).
    Engine::ref_ptr<Engine::Scene::CController> GetController(int index) override;
    void StoreController(Engine::ref_ptr<Engine::Scene::CController> controller, int index) override;
    int GetSubAnimCount() override;
    Engine::ref_ptr<Engine::Scene::CAnimatable> GetSubAnim(int index) override;
    void GetSubAnimName(Engine::CString& name, int index) override;
    Engine::Reflection::CPropertyInfo* GetSubAnimProperty(int index) override;

    float GetOpacity() { return GetTargetOpacity(); }
    void SetOpacity(float value) { SetTargetOpacity(value); }

    // The target when it is a mesh object, else null.
    PlaceSDK::CPlaceMeshObject* GetMesh() const;
    CAniMeshModifierList* GetModifierList() const { return m_modifierList.Get(); }

private:
    // Index of the modifier list among the sub-animations: the number of properties.
    int ModifierListIndex() const { return static_cast<int>(GetSubAnims().size()); }

    Engine::ref_ptr<CAniMeshModifierList> m_modifierList;
};

class CAniMeshModifierList : public Engine::Scene::CAnimatable
{
    ORV_CLASS_DESC_BASE(CAniMeshModifierList, Engine::Scene::CAnimatable)

public:
    explicit CAniMeshModifierList(CAniMeshObject* owner);

    // "Modifiers".
    void GetName(Engine::CString& name) override;
    // The entries only: no chunk and no animatable part of its own (the mesh wrapper writes
    // them after its chunk).
    bool Serialize(::CArchive& archive, int version) override;

    Engine::ref_ptr<Engine::Scene::CController> GetController(int index) override;
    void StoreController(Engine::ref_ptr<Engine::Scene::CController> controller, int index) override;
    int GetSubAnimCount() override;
    // The wrapper of modifier index, or null.
    Engine::ref_ptr<Engine::Scene::CAnimatable> GetSubAnim(int index) override;
    // The short registered class name of modifier index.
    void GetSubAnimName(Engine::CString& name, int index) override;
    Engine::Reflection::CPropertyInfo* GetSubAnimProperty(int index) override;

    CAniMeshObject* GetOwner() const { return m_owner; }

private:
    // The mesh's modifiers, null when the owner's target is no mesh.
    std::vector<PlaceSDK::CPlaceBaseMeshModifier*>* Modifiers() const;
    PlaceSDK::CPlaceBaseMeshModifier* ModifierAt(int index) const;

    CAniMeshObject* m_owner;
};
