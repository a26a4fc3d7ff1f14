/*
 * Extends the wrapper of a place object with one more sub-animation, the list of the mesh's
 * modifiers. Calls for the index just past the registered properties are answered here, and other
 * indices go to the base class. The list keeps no modifiers of its own: each call goes from its
 * owner to the target mesh and that mesh's vector, then through the modifier's link to its
 * wrapper. It is therefore empty whenever the owner has no mesh as target.
 */
#include "engine/scene/wrappers/AniMeshObject.h"

#include "engine/place/PlaceModifier.h"
#include "engine/scene/wrappers/AniMeshModifiers.h"

using Engine::Scene::CAnimatable;
using Engine::Scene::CController;

// --- Mesh wrapper ---------------------------------------------------------------------------------

CAniMeshObject::CAniMeshObject(PlaceSDK::CPlaceBaseObject* pTarget)
    : CAniPlaceBaseObject(pTarget), m_modifierList(new CAniMeshModifierList(this))
{
    AddReference(m_modifierList, 0);
    InitWrapper(this);
}

CAniMeshObject::~CAniMeshObject()
{
    m_modifierList.Reset();
}

bool CAniMeshObject::Serialize(::CArchive& archive, int version)
{
    // The order matters on reading: the base part finds the place object by its identity and sets
    // it as target, and the list then checks its entries against that mesh's modifiers. Read the
    // other way round, the indices would be checked against the wrong target or none.
    if (!CAniPlaceBaseObject::Serialize(archive, version))
        return false;
    // Older scenes kept no modifier wrappers.
    if (version >= kModifierListVersion)
        m_modifierList->Serialize(archive, version);
    return true;
}

PlaceSDK::CPlaceMeshObject* CAniMeshObject::GetMesh() const
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // The kind is compared before the cast, so both the object's kind and its class must say mesh.
    if (!object || object->GetKind() != PlaceSDK::kPlaceMesh)
        return nullptr;
    return Engine::DynamicCast<PlaceSDK::CPlaceMeshObject>(object);
}

Engine::ref_ptr<CController> CAniMeshObject::GetController(int index)
{
    return index == ModifierListIndex() ? nullptr : CAniPlaceBaseObject::GetController(index);
}

void CAniMeshObject::StoreController(Engine::ref_ptr<CController> controller, int index)
{
    // The modifier list takes no controller: one handed in for it is released.
    if (index != ModifierListIndex())
        CAniPlaceBaseObject::StoreController(std::move(controller), index);
}

int CAniMeshObject::GetSubAnimCount()
{
    // One more than the properties: with ten of them the list sits at index 10 and the count is
    // 11.
    return ModifierListIndex() + 1;
}

Engine::ref_ptr<CAnimatable> CAniMeshObject::GetSubAnim(int index)
{
    if (index == ModifierListIndex())
        return m_modifierList;
    return CAniPlaceBaseObject::GetSubAnim(index);
}

void CAniMeshObject::GetSubAnimName(Engine::CString& name, int index)
{
    if (index == ModifierListIndex())
        name = Engine::CString("ModifierList");
    else
        CAniPlaceBaseObject::GetSubAnimName(name, index);
}

Engine::Reflection::CPropertyInfo* CAniMeshObject::GetSubAnimProperty(int index)
{
    return index == ModifierListIndex() ? nullptr : CAniPlaceBaseObject::GetSubAnimProperty(index);
}

// --- Modifier list --------------------------------------------------------------------------------

CAniMeshModifierList::CAniMeshModifierList(CAniMeshObject* owner) : m_owner(owner)
{
    SetSelf(this);
    ResetSubAnims();
}

void CAniMeshModifierList::GetName(Engine::CString& name)
{
    name = Engine::CString("Modifiers");
}

std::vector<PlaceSDK::CPlaceBaseMeshModifier*>* CAniMeshModifierList::Modifiers() const
{
    // Looked up on each call because the owner's target can change, through Discard or a scene
    // read. The pointer leads into the mesh's own vector, so it should not be kept.
    PlaceSDK::CPlaceMeshObject* mesh = m_owner ? m_owner->GetMesh() : nullptr;
    return mesh ? &mesh->Modifiers() : nullptr;
}

PlaceSDK::CPlaceBaseMeshModifier* CAniMeshModifierList::ModifierAt(int index) const
{
    const std::vector<PlaceSDK::CPlaceBaseMeshModifier*>* modifiers = Modifiers();
    if (!modifiers || index < 0 || static_cast<size_t>(index) >= modifiers->size())
        return nullptr;
    return (*modifiers)[size_t(index)];
}

// The pointers are copied because a vector of modifier pointers does not convert to a vector of
// base pointers. Problems with the entries show up as exceptions, never as a false result.
bool CAniMeshModifierList::Serialize(::CArchive& archive, int version)
{
    std::vector<PlaceSDK::CPlaceBaseObject*> things;
    if (const std::vector<PlaceSDK::CPlaceBaseMeshModifier*>* modifiers = Modifiers())
        things.assign(modifiers->begin(), modifiers->end());
    SerializeWrapperEntries(archive, version, *this, things, "Modifier list");
    return true;
}

Engine::ref_ptr<CController> CAniMeshModifierList::GetController(int)
{
    return nullptr;
}

void CAniMeshModifierList::StoreController(Engine::ref_ptr<CController>, int)
{
    // The modifiers' wrappers carry the controllers; one handed in here is released.
}

int CAniMeshModifierList::GetSubAnimCount()
{
    const std::vector<PlaceSDK::CPlaceBaseMeshModifier*>* modifiers = Modifiers();
    return modifiers ? static_cast<int>(modifiers->size()) : 0;
}

Engine::ref_ptr<CAnimatable> CAniMeshModifierList::GetSubAnim(int index)
{
    // An index out of range becomes a null modifier, which GetLinkWrapper turns into a null
    // wrapper.
    return GetLinkWrapper(ModifierAt(index));
}

void CAniMeshModifierList::GetSubAnimName(Engine::CString& name, int index)
{
    PlaceSDK::CPlaceBaseMeshModifier* modifier = ModifierAt(index);
    // An index without a modifier clears the name instead of leaving the caller's old text in it.
    name = modifier ? Engine::Reflection::CReflectionRegistry::GetInstance()
                          ->FindType(modifier->GetClassDescriptor())
                          ->GetName()
                    : Engine::CString();
}

Engine::Reflection::CPropertyInfo* CAniMeshModifierList::GetSubAnimProperty(int)
{
    return nullptr;
}
