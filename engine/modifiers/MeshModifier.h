#pragma once
// What the mesh modifiers share: the sprite step that gives a draw range its texture and the
// texture rectangle of the sprite, the flat grid build, and the fields every modifier chunk
// stores the same way (sprite identifier, vertex and index arrays).
//
// Meshes are indexed with 16 bits, so a mesh may have at most kMaxMeshVertices vertices. A
// grid or stored mesh beyond that, or a grid with a count below 1, gives an empty mesh rather
// than indices that wrap around.
#include <cstdint>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/place/PlaceModifier.h"
#include "engine/place/PlaceSprites.h"

namespace PlaceSDK {

inline constexpr int64_t kMaxMeshVertices = 65536;

// The part of the texture a sprite's frame 0, part 0 covers; the whole texture by default.
struct CMeshTextureRect
{
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;

    // The coordinate (u, v) of the unit square mapped into the rectangle.
    float MapU(float u) const { return uMin + (uMax - uMin) * u; }
    float MapV(float v) const { return vMin + (vMax - vMin) * v; }
};

// Resizes the mesh's draw ranges to count; new ranges draw nothing with no sprite.
void SetDrawRangeCount(CPlaceMeshObject& mesh, size_t count);

// Gives draw range `range` of the modifier's mesh the sprite when its frame 0 has a part (no
// sprite otherwise) and returns the texture rectangle of that part.
CMeshTextureRect ApplySpriteToRange(CFileChunk* sprite, CPlaceBaseMeshModifier& modifier, size_t range);

// Replaces the mesh's vertices and indices by a flat grid of columns x rows quads from (startX,
// startY) over width x height, textured over the rectangle. Positions and texture coordinates
// step by single-precision sums. Counts below 1 or a grid beyond the 16-bit indices give an
// empty mesh. Returns whether the grid was built.
bool BuildMeshGrid(CPlaceMeshObject& mesh, float width, float height, int64_t columns, int64_t rows, float startX,
                   float startY, const CMeshTextureRect& rect);

// Empties the mesh's vertices and indices.
void ClearMeshGeometry(CPlaceMeshObject& mesh);

// --- Chunk fields -----------------------------------------------------------------------------

// Reads a modifier's chunk header; any version is taken, another id throws Engine::CException
// "Can't read modifier chunk".
Engine::CArchive::CChunkHeader ReadModifierChunk(::CArchive& archive, int32_t id);

// The sprite as its 32-bit identifier in the mesh's file: written as the file's identifier of
// the reference (0 for none), read back through the file's map (an unknown identifier is none).
void SerializeSpriteId(::CArchive& archive, const CPlaceBaseMeshModifier& modifier, CFileChunk*& sprite);

// A count, then each vertex as x, y, z, colour, u, v. The count is checked against the bytes
// left.
void SerializeMeshVertices(::CArchive& archive, std::vector<CPlaceMeshVertex>& vertices);

// One stored vertex: x, y, z, colour, u, v.
void ReadMeshVertex(::CArchive& archive, CPlaceMeshVertex& vertex);

// A count, then 16-bit indices. When read, an index at or beyond the vertex count throws
// PlaceSDK::CPlaceException.
void SerializeMeshIndices(::CArchive& archive, std::vector<uint16_t>& indices, size_t vertexCount);

// --- Wrappers -----------------------------------------------------------------------------------

// The link refresh of every modifier: while the mesh object has a live wrapper, the modifier's
// link makes a new wrapper, which then joins the modifier list of the mesh object's wrapper;
// otherwise nothing happens.
void RefreshModifierWrapper(CPlaceBaseMeshModifier& modifier);

// Attaches the wrapper that link holds below owner (a scene object): owner references it and
// tells its dependents that it was added (message 19). Nothing when the link holds none.
void AttachWrapper(Engine::CReferenced& owner, CPlaceObjectLink& link);

// Reports the sprite slot of a modifier to the visitor when it holds a sprite.
void VisitSpriteSlot(IPlaceReferenceVisitor& visitor, CFileChunk*& sprite, IPlaceReferenceEnumerator* referrer);

} // namespace PlaceSDK
