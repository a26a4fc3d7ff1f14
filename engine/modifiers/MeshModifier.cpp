/*
 * Holds the steps that the mesh modifiers share. For an update, a modifier sizes the draw ranges,
 * binds its sprite to one of them and passes the returned texture rectangle on to its geometry.
 * For storage, one function per field handles both directions, chosen by the archive's mode, so
 * the written and read layouts must be changed together. The last part links a modifier's wrapper
 * into the scene objects around it.
 */
#include "engine/modifiers/MeshModifier.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/ReferenceTarget.h"

namespace PlaceSDK {

void SetDrawRangeCount(CPlaceMeshObject& mesh, size_t count)
{
    // Ranges that already exist keep their contents, so callers set the triangle count again after
    // building the geometry.
    mesh.sections.resize(count);
}

CMeshTextureRect ApplySpriteToRange(CFileChunk* sprite, CPlaceBaseMeshModifier& modifier, size_t range)
{
    CMeshTextureRect rect;
    CFileChunk* texture = nullptr;
    const SprSDK::CSprSprite* bound = sprite ? sprite->GetSprite() : nullptr;
    // A missing sprite, one without frames or a first frame without pieces all leave texture null
    // and the rectangle at the full 0 to 1, which maps coordinates to themselves.
    if (bound && !bound->frames.empty() && !bound->frames.front().pieces.empty()) {
        // The range names the sprite reference; the drawing takes frame 0, part 0's bitmap.
        texture = sprite;
        bound->frames.front().pieces.front().GetTexCoords(rect.uMin, rect.vMin, rect.uMax, rect.vMax);
    }
    std::vector<CPlaceMeshSection>& sections = modifier.GetMesh()->sections;
    // The range must already exist, so SetDrawRangeCount comes first; otherwise only the rectangle
    // is returned and no range changes.
    if (range < sections.size()) {
        sections[range].sprite = texture;
        sections[range].piece = 0;
    }
    return rect;
}

void ClearMeshGeometry(CPlaceMeshObject& mesh)
{
    mesh.vertices.clear();
    mesh.indices.clear();
}

namespace {

// Writes two triangles per quad, with n its first corner and m the one a row further on. With 2
// columns, the first quad has n = 0 and m = 3 and gives 0, 4, 3 and 0, 1, 4. The output needs room
// for columns x rows x 6 indices.
void BuildGridIndices(uint16_t* out, int64_t columns, int64_t rows)
{
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            // The narrowing loses nothing because BuildMeshGrid admits at most 65536 vertices,
            // which makes 65535 the highest index.
            const auto n = static_cast<uint16_t>(r * (columns + 1) + c);
            const auto m = static_cast<uint16_t>(n + columns + 1);
            const uint16_t quad[6] = {n, static_cast<uint16_t>(m + 1), m, n, static_cast<uint16_t>(n + 1),
                                      static_cast<uint16_t>(m + 1)};
            for (uint16_t index : quad)
                *out++ = index;
        }
    }
}

void BuildGridVertices(CPlaceMeshVertex* out, float width, float height, int64_t columns, int64_t rows,
                       float startX, float startY, const CMeshTextureRect& rect)
{
    const float stepX = width / float(columns);
    const float stepY = height / float(rows);
    const float stepU = (rect.uMax - rect.uMin) / float(columns);
    const float stepV = (rect.vMax - rect.vMin) / float(rows);
    float y = startY;
    float v = rect.vMin;
    // Both loops include their upper bound, since n quads in a line need n + 1 points. The
    // row-by-row order is the one BuildGridIndices counts on.
    for (int64_t r = 0; r <= rows; ++r) {
        float x = startX;
        float u = rect.uMin;
        for (int64_t c = 0; c <= columns; ++c) {
            *out++ = CPlaceMeshVertex{x, y, 0.0f, 0xFFFFFFFFu, u, v};
            x += stepX;
            u += stepU;
        }
        y += stepY;
        v += stepV;
    }
}

} // namespace

bool BuildMeshGrid(CPlaceMeshObject& mesh, float width, float height, int64_t columns, int64_t rows, float startX,
                   float startY, const CMeshTextureRect& rect)
{
    // Counts are checked one at a time so that the product cannot overflow.
    if (columns < 1 || rows < 1 || columns + 1 > kMaxMeshVertices || rows + 1 > kMaxMeshVertices ||
        (columns + 1) * (rows + 1) > kMaxMeshVertices) {
        ClearMeshGeometry(mesh);
        return false;
    }
    // A grid of 10 x 10 quads takes 121 vertices and 600 indices. The largest square grid is 255 x
    // 255, whose 256 x 256 vertices reach the limit exactly.
    mesh.vertices.resize(static_cast<size_t>((columns + 1) * (rows + 1)));
    mesh.indices.resize(static_cast<size_t>(columns * rows * 6));
    BuildGridIndices(mesh.indices.data(), columns, rows);
    BuildGridVertices(mesh.vertices.data(), width, height, columns, rows, startX, startY, rect);
    return true;
}

// --- Chunk fields -----------------------------------------------------------------------------

Engine::CArchive::CChunkHeader ReadModifierChunk(::CArchive& archive, int32_t id)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != id)
        throw Engine::CException("Can't read modifier chunk");
    // The header goes back to the caller, which uses its version to decide which fields follow.
    return header;
}

void SerializeSpriteId(::CArchive& archive, const CPlaceBaseMeshModifier& modifier, CFileChunk*& sprite)
{
    // The modifier needs a mesh object that belongs to a file, as both are used unchecked in
    // either direction.
    CPlaceFile* file = modifier.GetMesh()->GetFile();
    if (archive.IsStoring())
        archive.WriteInt(file->WriteId(sprite));
    else
        sprite = file->FindSpriteReference(archive.ReadInt());
}

void SerializeMeshVertices(::CArchive& archive, std::vector<CPlaceMeshVertex>& vertices)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(vertices.size()));
        for (const CPlaceMeshVertex& vertex : vertices) {
            archive.WriteFloat(vertex.x);
            archive.WriteFloat(vertex.y);
            archive.WriteFloat(vertex.z);
            archive.WriteInt(static_cast<int32_t>(vertex.color));
            archive.WriteFloat(vertex.u);
            archive.WriteFloat(vertex.v);
        }
        return;
    }
    // A stored vertex takes 24 bytes: five floats and a 32-bit colour. This figure must follow any
    // change to the fields in ReadMeshVertex.
    vertices.resize(static_cast<size_t>(ReadPlaceCount(archive, 24, "mesh vertices")));
    for (CPlaceMeshVertex& vertex : vertices)
        ReadMeshVertex(archive, vertex);
}

void ReadMeshVertex(::CArchive& archive, CPlaceMeshVertex& vertex)
{
    archive.ReadFloat(vertex.x);
    archive.ReadFloat(vertex.y);
    archive.ReadFloat(vertex.z);
    archive.ReadInt(vertex.color);
    archive.ReadFloat(vertex.u);
    archive.ReadFloat(vertex.v);
}

void SerializeMeshIndices(::CArchive& archive, std::vector<uint16_t>& indices, size_t vertexCount)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(indices.size()));
        for (uint16_t index : indices)
            archive.WriteUInt16(index);
        return;
    }
    indices.resize(static_cast<size_t>(ReadPlaceCount(archive, 2, "mesh indices")));
    for (uint16_t& index : indices) {
        archive.ReadUInt16(index);
        // With no vertices, even index 0 is refused. The throw leaves the array at its new size
        // with only part of it read.
        if (index >= vertexCount)
            throw CPlaceException("Mesh index %d is out of range (%d vertices)", int(index), int(vertexCount));
    }
}

void VisitSpriteSlot(IPlaceReferenceVisitor& visitor, CFileChunk*& sprite, IPlaceReferenceEnumerator* referrer)
{
    // An empty slot is not reported, so visitors meet only slots that hold a sprite.
    if (!sprite)
        return;
    CPlacePointerSlot<CFileChunk> slot(sprite);
    visitor.Visit(slot, referrer);
}

// --- Wrappers -------------------------------------------------------------------------------------

void AttachWrapper(Engine::CReferenced& owner, CPlaceObjectLink& link)
{
    auto* target = Engine::DynamicCast<Engine::Scene::CReferenceTarget>(&owner);
    const Engine::ref_ptr<Engine::CReferenced> wrapper = link.GetObject();
    auto* added = Engine::DynamicCast<Engine::Scene::CReferenceTarget>(wrapper.Get());
    if (!target || !added)
        return;
    // The reference is added before the message goes out, so dependents that react to it find the
    // new wrapper already in place.
    target->AddReference(added, 0);
    target->NotifyDependents(Engine::Scene::kMessageAdded, true);
}

void RefreshModifierWrapper(CPlaceBaseMeshModifier& modifier)
{
    CPlaceMeshObject* mesh = modifier.GetMesh();
    const Engine::ref_ptr<Engine::CReferenced> meshWrapper = mesh ? mesh->GetObject() : nullptr;
    auto* animatable = Engine::DynamicCast<Engine::Scene::CAnimatable>(meshWrapper.Get());
    // Checked before CreateObject, so no wrapper is made for a modifier whose mesh object has none
    // alive.
    if (!meshWrapper.IsAlive() || !animatable)
        return;
    // Must come before AttachWrapper, which takes the wrapper from the modifier's link.
    modifier.CreateObject();
    const int index = animatable->FindAnySubAnimByName("ModifierList");
    // Without a sub-animation of that name the list stays null, and the new wrapper is left
    // unattached.
    const Engine::ref_ptr<Engine::Scene::CAnimatable> list = index >= 0 ? animatable->GetSubAnim(index) : nullptr;
    if (list)
        AttachWrapper(*list, modifier);
}

} // namespace PlaceSDK
