#pragma once
// PlaceSDK::CPlaceEditableMeshModifier: a fixed, hand-made mesh copied into its mesh object
// every frame, its texture coordinates mapped into the sprite's rectangle.
//
// Chunk 0x21F3, version 0x101: sprite identifier, vertex count and the vertices (x, y, z,
// colour, u, v), index count and the 16-bit indices. Indices are checked against the vertex
// count when read.
#include <vector>

#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CPlaceEditableMeshModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceEditableMeshModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x21F3;
    static constexpr int32_t kChunkVersion = 0x101;

    explicit CPlaceEditableMeshModifier(CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }

    // The reflected "Sprite" property: the setter only stores.
    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }

    CFileChunk* sprite = nullptr;
    // u and v in 0 to 1 of the sprite's rectangle.
    std::vector<CPlaceMeshVertex> vertices;
    std::vector<uint16_t> indices;
};

} // namespace PlaceSDK
