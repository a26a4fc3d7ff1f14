/*
 * Each Update rebuilds the ribbon and the particle quad from the mesh object's spline in two
 * member buffers, then copies them into the mesh. The ray's indices go in first and the particle's
 * after them, while the vertex buffer is sized once for both, so the particle always starts at
 * vertex 2 x segments + 2. Parts outside an open path are left out through the index list and the
 * triangle counts, never by moving vertices. Positions along the path depend on the spline's
 * length table, which the constructor and RefreshFromMesh rebuild.
 */
#include "engine/modifiers/SplineRayModifier.h"

#include <algorithm>
#include <cmath>

#include "engine/modifiers/SplineRibbon.h"

namespace PlaceSDK {

using Engine::Geometry::CBezierPath;
using Engine::Geometry::CVector3;

namespace {

// Stored bits of the flags byte. The second is inverted, so a byte of 0 reads as a normalised
// spline with no particle.
enum ERayFlags : uint8_t
{
    kShowParticle = 1,
    kNotNormalized = 2,
};

constexpr uint32_t kRayWhite = 0xFFFFFFFFu;

} // namespace

// The mesh is dereferenced here, so it must not be null.
CPlaceMeshSplineRayModifier::CPlaceMeshSplineRayModifier(CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh)
{
    RebuildRibbonLengthTable(*mesh);
}

// Reads and writes must keep the same field order. Reading goes by the version in the chunk
// header, not by the parameter.
void CPlaceMeshSplineRayModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, sprite);
        archive.WriteInt(segments);
        archive.WriteFloat(length);
        archive.WriteFloat(offset);
        archive.WriteFloat(width);
        SerializeSpriteId(archive, *this, particleSprite);
        archive.WriteByte((showParticle ? kShowParticle : 0) | (normalizeSpline ? 0 : kNotNormalized));
        archive.WriteFloat(particleOffset);
        archive.WriteFloat(particleSize);
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadModifierChunk(archive, kChunkId);
    SerializeSpriteId(archive, *this, sprite);
    archive.ReadInt(segments);
    archive.ReadFloat(length);
    archive.ReadFloat(offset);
    archive.ReadFloat(width);
    if (header.version >= 0x102) {
        SerializeSpriteId(archive, *this, particleSprite);
        uint8_t flags = 0;
        archive.ReadByte(flags);
        showParticle = (flags & kShowParticle) != 0;
        normalizeSpline = (flags & kNotNormalized) == 0;
        archive.ReadFloat(particleOffset);
        archive.ReadFloat(particleSize);
    }
}

// An open path keeps a quad only if it touches 0..1. With offset -0.12, length 0.5 and 10 segments
// the step is 0.05: quads 1 and 2 end at -0.07 and -0.02 and are skipped, quad 3 ends at 0.03 and
// stays. A closed path keeps every quad.
int32_t CPlaceMeshSplineRayModifier::BuildRayTriangles(bool closed, float start, float step)
{
    int32_t triangles = 0;
    for (int32_t i = 1; i <= segments; ++i) {
        if (!closed && !(start + step * float(i) >= 0.0f && start + step * float(i - 1) <= 1.0f))
            continue;
        // Quad i joins the vertex pairs i - 1 and i, numbered as BuildRayVertices lays them out.
        // Skipped quads still have their vertices, so this numbering holds.
        const auto a = static_cast<uint16_t>(2 * i - 2);
        const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1),
                                  uint16_t(a + 3)};
        m_indices.insert(m_indices.end(), quad, quad + 6);
        triangles += 2;
    }
    return triangles;
}

void CPlaceMeshSplineRayModifier::BuildRayVertices(const CBezierPath& path, float start, float step, float aspect,
                                                   const CMeshTextureRect& rect)
{
    const bool closed = path.IsClosed();
    for (int32_t i = 0; i <= segments; ++i) {
        float t = start + step * float(i);
        // Clamping cuts a partly outside quad at the path's end: a pair at -0.02 lands on 0.
        // Skipped quads' vertices collapse there too.
        t = closed ? WrapPathUnit(t) : std::clamp(t, 0.0f, 1.0f);
        const CRibbonCrossSection section = RibbonCrossSection(path, t, normalizeSpline, width, aspect);
        // The texture follows the window, not the path: u depends on i alone, so the sprite spans
        // the whole window even where part of it is clamped.
        const float u = rect.uMin + float(i) * (rect.uMax - rect.uMin) / float(segments);
        const CVector3 minus = section.Minus();
        const CVector3 plus = section.Plus();
        m_vertices[size_t(2 * i)] = CPlaceMeshVertex{minus.x, minus.y, minus.z, kRayWhite, u, rect.vMin};
        m_vertices[size_t(2 * i + 1)] = CPlaceMeshVertex{plus.x, plus.y, plus.z, kRayWhite, u, rect.vMax};
    }
}

bool CPlaceMeshSplineRayModifier::BuildParticle(const CBezierPath& path, float aspect, const CMeshTextureRect& rect)
{
    // The particle offset runs backwards from the window's end: 0 is the end, 1 the start. Offset
    // 0.2, length 0.5 and particle offset 0.25 give 0.7 - 0.125 = 0.575.
    float q = offset + length - length * particleOffset;
    bool shown = showParticle;
    if (path.IsClosed())
        q = WrapPathUnit(q);
    else if (q < 0.0f || q > 1.0f)
        shown = false;

    // The ray takes 2 x (segments + 1) vertices, so with 10 segments the particle uses 22 to 25.
    // The buffer must already have its full size here.
    const auto a = static_cast<uint16_t>(2 * segments + 2);
    const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), a, uint16_t(a + 3)};
    m_indices.insert(m_indices.end(), quad, quad + 6);

    // A hidden particle still sits on the path; without the particle it sits at the origin.
    CVector3 centre{0.0f, 0.0f, 0.0f};
    if (showParticle) {
        int segment = 0;
        float t = 0.0f;
        RibbonPathPosition(path, q, normalizeSpline, segment, t);
        centre = path.EvaluateSegment(segment, t);
    }
    const float e = particleSize;
    // The height is scaled by the aspect because positions are in the object's unit space; this
    // keeps the quad square on an object that isn't.
    const float f = particleSize * aspect;
    CPlaceMeshVertex* out = &m_vertices[a];
    out[0] = CPlaceMeshVertex{centre.x + e, centre.y + f, centre.z, kRayWhite, rect.uMin, rect.vMin};
    out[1] = CPlaceMeshVertex{centre.x - e, centre.y + f, centre.z, kRayWhite, rect.uMax, rect.vMin};
    out[2] = CPlaceMeshVertex{centre.x - e, centre.y - f, centre.z, kRayWhite, rect.uMax, rect.vMax};
    out[3] = CPlaceMeshVertex{centre.x + e, centre.y - f, centre.z, kRayWhite, rect.uMin, rect.vMax};
    return shown;
}

void CPlaceMeshSplineRayModifier::Update(double, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    SetDrawRangeCount(mesh, 2);
    const CMeshTextureRect rayRect = ApplySpriteToRange(sprite, *this, 0);
    const CMeshTextureRect particleRect = ApplySpriteToRange(particleSprite, *this, 1);
    // Zeroed before the early return below, so that a missing spline or a bad segment count leaves
    // neither range with triangles to draw.
    mesh.sections[0].triangleCount = 0;
    mesh.sections[1].triangleCount = 0;

    const CBezierPath* path = GetRibbonPath(mesh);
    // 2 x segments + 6 vertices must stay within the 16-bit indices.
    if (!path || segments <= 0 || 2 * int64_t(segments) + 6 > kMaxMeshVertices) {
        ClearMeshGeometry(mesh);
        return;
    }
    m_vertices.resize(size_t(2 * segments + 6));
    m_indices.clear();
    m_indices.reserve(size_t(6 * segments + 6));

    const float step = length / float(segments);
    // Only the start is wrapped here; BuildRayVertices wraps each position again, as start plus
    // length can pass 1.
    const float start = path->IsClosed() ? WrapPathUnit(offset) : offset;
    const float aspect = RibbonAspect(mesh);
    mesh.sections[0].triangleCount = BuildRayTriangles(path->IsClosed(), start, step);
    BuildRayVertices(*path, start, step, aspect, rayRect);
    mesh.sections[1].triangleCount = BuildParticle(*path, aspect, particleRect) ? 2 : 0;

    mesh.vertices.assign(m_vertices.begin(), m_vertices.end());
    mesh.indices.assign(m_indices.begin(), m_indices.end());
}

void CPlaceMeshSplineRayModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
    VisitSpriteSlot(visitor, particleSprite, this);
}

// The next Update sizes and fills both buffers again, so nothing needs to be kept.
void CPlaceMeshSplineRayModifier::RefreshFromFile()
{
    m_vertices = {};
    m_indices = {};
}

void CPlaceMeshSplineRayModifier::RefreshFromMesh()
{
    RebuildRibbonLengthTable(*GetMesh());
}

} // namespace PlaceSDK
