/*
 * Stores a ready-made mesh and its sprite, and on every update copies that mesh into the mesh
 * object with texture coordinates moved into the sprite's rectangle.
 */
#include "engine/modifiers/EditableMeshModifier.h"

namespace PlaceSDK {

void CPlaceEditableMeshModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
    } else {
        ReadModifierChunk(archive, kChunkId);
    }
    SerializeSpriteId(archive, *this, sprite);
    SerializeMeshVertices(archive, vertices);
    // The vertices go first because their count is the limit for the indices read here.
    SerializeMeshIndices(archive, indices, vertices.size());
    if (archive.IsStoring())
        archive.EndChunk();
}

void CPlaceEditableMeshModifier::Update(double, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    SetDrawRangeCount(mesh, 1);
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, *this, 0);
    if (int64_t(vertices.size()) > kMaxMeshVertices)
        ClearMeshGeometry(mesh);
    else {
        mesh.vertices.assign(vertices.begin(), vertices.end());
        mesh.indices.assign(indices.begin(), indices.end());
        // Only the copy is mapped; mapping the stored vertices would shrink their coordinates
        // again on every frame.
        for (CPlaceMeshVertex& vertex : mesh.vertices) {
            vertex.u = rect.MapU(vertex.u);
            vertex.v = rect.MapV(vertex.v);
        }
    }
    // An emptied mesh gives 0 triangles here.
    mesh.sections[0].triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
}

void CPlaceEditableMeshModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
}

} // namespace PlaceSDK
