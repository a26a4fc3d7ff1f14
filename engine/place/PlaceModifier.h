#pragma once
// The place side of mesh modifiers: the two base classes every modifier derives from, and
// their creation from a reflected type name while a mesh block is read.
//
// A modifier's class descriptor names the common place base and, as second base, the
// animation link it shares with place objects. Every modifier type registered with the
// reflection system derives from CPlaceBaseMeshModifier and has a constructor with the one
// parameter "pMeshObject" (a PlaceSDK::CPlaceMeshObject pointer).
#include <cstdint>

#include "engine/core/io/Archive.h"
#include "engine/place/PlaceBaseObject.h"
#include "engine/place/PlaceObject.h"
#include "engine/reflection/Reflection.h"

namespace PlaceSDK {

class CPlaceBaseModifier : public CPlaceBaseObject, public CPlaceObjectLink, public IPlaceReferenceEnumerator
{
    ORV_CLASS_DESC_BASES(CPlaceBaseModifier, CPlaceBaseObject, CPlaceObjectLink)

public:
    CPlaceBaseModifier() = default;
    // Reports nothing here; modifiers that use sprites or objects report their slots.
    void EnumerateReferences(IPlaceReferenceVisitor&) override {}
};

class CPlaceBaseMeshModifier : public CPlaceBaseModifier
{
    ORV_CLASS_DESC_BASE(CPlaceBaseMeshModifier, CPlaceBaseModifier)

public:
    explicit CPlaceBaseMeshModifier(CPlaceMeshObject* mesh) : m_mesh(mesh) {}

    // Writes or reads the modifier's own data right after its type name.
    virtual void Serialize(::CArchive& archive, int32_t version) = 0;
    // Once per frame, in the order of the mesh's modifier list.
    virtual void Update(double time, double step) = 0;
    // The refresh requests from the file and from the mesh object.
    virtual void RefreshFromFile() {}
    virtual void RefreshFromMesh() {}

    CPlaceMeshObject* GetMesh() const { return m_mesh; }

private:
    CPlaceMeshObject* m_mesh;
};

// Creates a modifier of the type registered under the full name, with the mesh as its
// constructor argument. An unregistered name throws Engine::CException "Can't find modifier
// by type name '%s'"; a registered type that is not a mesh modifier throws
// PlaceSDK::CPlaceException naming it.
CPlaceBaseMeshModifier* CreateMeshModifier(const Engine::CString& typeName, const Engine::Reflection::CValueList& arguments);

// The full reflected type name of a modifier ("namespace::Class"); a modifier whose class is
// not registered throws PlaceSDK::CPlaceException.
Engine::CString GetModifierTypeName(const CPlaceBaseMeshModifier& modifier);

// Registers the two base classes and the mesh object's pointer type with the reflection
// registry.
void RegisterModifierTypes();

} // namespace PlaceSDK
