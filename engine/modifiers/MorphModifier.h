#pragma once
// PlaceSDK::CPlaceMeshMorphModifier: blends several shapes of one mesh. It keeps the triangles
// and the per-vertex colour and texture coordinates once, and a list of targets, each a full
// set of vertex positions with a weight; every frame the positions are the weighted mean of
// the targets' positions.
//
// Chunk 0x28F3, version 0x101: sprite identifier, vertex count and per vertex colour, u, v;
// index count and the 16-bit indices (checked against the vertex count); target count and one
// chunk 0x28F4 (version 0x101) per target: the weight, then x, y, z of every vertex. A wrong
// chunk id throws PlaceSDK::CPlaceException "Unable to deserialize morph modifier".
#include <memory>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CPlaceMeshMorphModifier;

// One shape of a morph modifier, with its own animation link (its wrapper animates the
// weight).
class CPlaceMeshMorphTarget : public CPlaceBaseObject, public CPlaceObjectLink
{
    ORV_CLASS_DESC_BASES(CPlaceMeshMorphTarget, CPlaceBaseObject, CPlaceObjectLink)

public:
    static constexpr int32_t kChunkId = 0x28F4;
    static constexpr int32_t kChunkVersion = 0x101;

    explicit CPlaceMeshMorphTarget(CPlaceMeshMorphModifier* owner) : m_owner(owner) {}

    // The weight and one position per vertex of the owner; reading sizes the positions by the
    // owner's vertex count.
    virtual void Serialize(::CArchive& archive, int32_t version);

    // The wrapper is made while the owner's wrapper lives, and joins it as a sub-animation.
    void Reset() override;

    CPlaceMeshMorphModifier* GetOwner() const { return m_owner; }
    // Positions are present once read (or set); a target without them takes no part in the
    // blend.
    bool HasPositions() const;

    // Only the ratios of the weights count.
    float weight = 1.0f;
    std::vector<Engine::Geometry::CVector3> positions;

private:
    CPlaceMeshMorphModifier* m_owner;
};

// Colour and texture coordinates of a vertex; u and v in 0 to 1 of the sprite's rectangle.
struct CPlaceMorphBaseVertex
{
    uint32_t color = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

class CPlaceMeshMorphModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshMorphModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x28F3;
    static constexpr int32_t kChunkVersion = 0x101;

    explicit CPlaceMeshMorphModifier(CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}
    // Removes the targets first to last.
    ~CPlaceMeshMorphModifier() override;

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }

    // A new target (weight 1, no positions) at the end of the list; the modifier's wrapper,
    // when alive, sends message 19 (added) to its dependents.
    CPlaceMeshMorphTarget* AddTarget();
    // Takes the first target out, has the modifier's wrapper send message 18 (taken apart),
    // lets go of the target's wrapper and destroys it.
    void RemoveFirstTarget();
    const std::vector<std::unique_ptr<CPlaceMeshMorphTarget>>& GetTargets() const { return m_targets; }
    // The weight of target `index`; an index outside the list throws PlaceSDK::CPlaceException.
    float GetTargetWeight(int32_t index) const;
    void SetTargetWeight(int32_t index, float weight);

    size_t GetVertexCount() const { return baseVertices.size(); }

    // The reflected "Sprite" property: the setter only stores.
    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }

    CFileChunk* sprite = nullptr;
    std::vector<CPlaceMorphBaseVertex> baseVertices;
    std::vector<uint16_t> indices;

private:
    CPlaceMeshMorphTarget& TargetAt(int32_t index) const;

    std::vector<std::unique_ptr<CPlaceMeshMorphTarget>> m_targets;
};

} // namespace PlaceSDK
