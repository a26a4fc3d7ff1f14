/*
 * Cuts a ribbon along the mesh object's spline against the rectangles of a sprite's parts and
 * lights it through a moving window. Build does the costly work: it tessellates the overlap of
 * each ribbon segment with each part, then finds the arc position of every resulting vertex.
 * Update copies that cached ribbon into the mesh and sets the alphas from the arc positions. The
 * cached vertices and arc positions run in parallel and have to keep equal lengths. The spline's
 * length table has to be current before Build, because the arc positions are read from it.
 */
#include "engine/modifiers/SplineHighlightModifier.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/SplineRibbon.h"
#include "engine/place/PlaceFile.h"

namespace PlaceSDK {

using Engine::Geometry::CBezierPath;
using Engine::Geometry::CMatrix34;
using Engine::Geometry::CTessellator;
using Engine::Geometry::CVector3;

namespace {

// These bits are stored in the record, so their values are part of the file format.
enum EHighlightFlags : int32_t
{
    kNormalizeSpline = 1,
    kBothDirections = 2,
};

// GLU_TESS_WINDING_ABS_GEQ_TWO: only where the ribbon quad and a part rectangle overlap.
constexpr uint32_t kWindingAbsGeqTwo = 100134;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

// A part's rectangle in the mesh object's unit square and its texture rectangle.
struct CPlaceMeshSplineHighlightModifier::CPartRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    // Without a sprite frame the part keeps these defaults: the whole unit square, with u and v
    // zero everywhere.
    CMeshTextureRect texture{0.0f, 0.0f, 0.0f, 0.0f};
    // A part or frame of zero width or height covers nothing.
    bool empty = false;
};

// The ribbon's quads at one part: the aspect, the tessellator and the path they are cut from.
class CRibbonCutter
{
public:
    CRibbonCutter(const CBezierPath& path, int32_t segments, float width, float aspect, bool normalized)
        : path(path), segments(segments), width(width), aspect(aspect), normalized(normalized)
    {
        // Set once, as the same tessellator serves every part and segment of a build.
        tessellator.SetWindingRule(kWindingAbsGeqTwo);
    }

    // Held by reference, so the path has to outlive the cutter; Build keeps the cutter local for
    // that reason.
    const CBezierPath& path;
    const int32_t segments;
    const float width;
    const float aspect;
    const bool normalized;
    CTessellator tessellator;
};

CPlaceMeshSplineHighlightModifier::CPlaceMeshSplineHighlightModifier(CPlaceMeshObject* mesh)
    : CPlaceBaseMeshModifier(mesh)
{
    RebuildRibbonLengthTable(*mesh);
    // Runs with the default width and segment count and no sprite, so the first ribbon is cut
    // against one untextured part.
    Build();
}

void CPlaceMeshSplineHighlightModifier::SetWidth(float value)
{
    // An equal value skips the costly rebuild. A width that is not a number compares unequal even
    // to itself, so setting it rebuilds each time and gives an empty ribbon.
    if (value == m_width)
        return;
    m_width = value;
    Build();
}

void CPlaceMeshSplineHighlightModifier::SetSegments(int32_t value)
{
    if (value == m_segments)
        return;
    m_segments = value;
    Build();
}

void CPlaceMeshSplineHighlightModifier::SetSprite(CFileChunk* value)
{
    // Compares the pointer alone: new content behind the same sprite needs RefreshFromFile to
    // reach the ribbon.
    if (value == m_sprite)
        return;
    m_sprite = value;
    Build();
}

// The part triangle counts are left alone, so a caller that drops the ribbon has to reset them as
// well, or they would describe indices that are gone.
void CPlaceMeshSplineHighlightModifier::ClearCaches()
{
    m_vertices = {};
    m_coordinates = {};
    m_indices = {};
}

// --- Build ------------------------------------------------------------------------------------

namespace {

// Null when there is no sprite, nothing is bound to it or it has no frames. Build then makes one
// part, and Update draws it without a texture.
const SprSDK::CSprFrame* FrameZero(CFileChunk* sprite)
{
    const SprSDK::CSprSprite* bound = sprite ? sprite->GetSprite() : nullptr;
    return bound && !bound->frames.empty() ? &bound->frames.front() : nullptr;
}

CTessellator::Vertex ContourVertex(float x, float y, float z, float u, float v)
{
    CTessellator::Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.value = kWhite;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

} // namespace

// Appends the overlap of one part with each ribbon segment to the caches. On false the caches hold
// part of a ribbon and this part's triangle count is not written, so the caller has to clear them.
bool CPlaceMeshSplineHighlightModifier::CutPart(CRibbonCutter& cutter, const CPartRect& part, size_t partIndex)
{
    CTessellator& tessellator = cutter.tessellator;
    const CMeshTextureRect& tex = part.texture;
    const float spanX = part.right - part.left;
    const float spanY = part.bottom - part.top;
    // Carries a ribbon point into the part's texture rectangle. For a part from 0.25 to 0.75 with
    // u from 0 to 0.5, x = 0.5 gives u = 0.25. Points outside the part get values outside the
    // rectangle, but the cut removes them. The spans are divisors, so Build skips empty parts
    // before coming here.
    const auto ribbonVertex = [&](const CVector3& p) {
        return ContourVertex(p.x, p.y, p.z, (p.x - part.left) / spanX * (tex.uMax - tex.uMin) + tex.uMin,
                             (p.y - part.top) / spanY * (tex.vMax - tex.vMin) + tex.vMin);
    };
    size_t indicesBefore = m_indices.size();
    for (int32_t j = 0; j < cutter.segments; ++j) {
        // With 10 segments, j = 3 covers 0.3 to 0.4. Neighbouring quads meet at the same cross
        // section but each gets its own vertices.
        const float t0 = float(j) / float(cutter.segments);
        const float t1 = t0 + 1.0f / float(cutter.segments);
        const CRibbonCrossSection s0 = RibbonCrossSection(cutter.path, t0, cutter.normalized, cutter.width, cutter.aspect);
        const CRibbonCrossSection s1 = RibbonCrossSection(cutter.path, t1, cutter.normalized, cutter.width, cutter.aspect);
        // The corners go round the quad without crossing over. The winding numbers of both
        // contours add up to 2 in absolute value where they overlap if they turn the same way;
        // opposite turns would cancel to 0 and leave nothing.
        const CVector3 quad[4] = {s0.Plus(), s0.Minus(), s1.Minus(), s1.Plus()};
        // A width, size or path that is not a number leaves nothing to cut.
        if (!std::all_of(std::begin(quad), std::end(quad),
                         [](const CVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
            continue;

        // Drops the previous segment's output, which has already been copied to the caches and
        // would otherwise be appended again.
        tessellator.FreeBuffers();
        tessellator.BeginPolygon();
        tessellator.BeginContour();
        for (const CVector3& p : quad)
            tessellator.AddVertex(ribbonVertex(p));
        tessellator.EndContour();
        tessellator.BeginContour();
        tessellator.AddVertex(ContourVertex(part.left, part.top, 0.0f, tex.uMin, tex.vMin));
        tessellator.AddVertex(ContourVertex(part.right, part.top, 0.0f, tex.uMax, tex.vMin));
        tessellator.AddVertex(ContourVertex(part.right, part.bottom, 0.0f, tex.uMax, tex.vMax));
        tessellator.AddVertex(ContourVertex(part.left, part.bottom, 0.0f, tex.uMin, tex.vMax));
        tessellator.EndContour();
        tessellator.EndPolygon();
        // The rectangle's corners outside the ribbon are fed but not used.
        tessellator.Compact();

        // The tessellator numbers its vertices from 0, so each index is shifted by what is already
        // cached: with 8 cached vertices, index 2 becomes 10. The limit is tested before anything
        // is appended, so the shifted index still fits 16 bits.
        const size_t base = m_vertices.size();
        if (base + tessellator.Vertices().size() > size_t(kMaxMeshVertices))
            return false;
        for (const CTessellator::Vertex& v : tessellator.Vertices())
            m_vertices.push_back(CPlaceMeshVertex{v.x, v.y, v.z, v.value, v.u, v.v});
        for (uint16_t index : tessellator.Indices())
            m_indices.push_back(static_cast<uint16_t>(base + index));
    }
    // Covers all segments of this part, whose indices lie together in the cache because Build
    // finishes one part before it starts the next.
    m_partTriangles[partIndex] = static_cast<int32_t>((m_indices.size() - indicesBefore) / 3);
    return true;
}

void CPlaceMeshSplineHighlightModifier::ComputeCoordinates(const CBezierPath& path, float aspect)
{
    // Nearest points are found where the ribbon keeps its width on screen: y scaled by 1 / aspect.
    CMatrix34 squash;
    squash.ScaleRows(1.0f, 1.0f / aspect, 1.0f);
    CBezierPath squashed = path;
    squashed.Transform(squash);
    m_coordinates.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const CPlaceMeshVertex& v = m_vertices[i];
        int segment = -1;
        float t = 0.0f;
        // Scaling a Bezier path moves its points but keeps their parameters, so a segment and t
        // found on the squashed copy name the same place on the original. The length is therefore
        // read from the original path.
        squashed.FindNearest(CVector3{v.x, v.y / aspect, v.z}, segment, t);
        // Stays 0 when no nearest segment is found, which places the vertex at the start of the
        // path.
        float coordinate = 0.0f;
        if (segment >= 0)
            path.LengthAtParam(segment, t, coordinate);
        m_coordinates[i] = coordinate;
    }
}

void CPlaceMeshSplineHighlightModifier::Build()
{
    ClearCaches();
    CPlaceMeshObject& mesh = *GetMesh();
    const CBezierPath* path = GetRibbonPath(mesh);
    // The ribbon's 2 x segments + 2 side points must stay within the 16-bit indices; this also
    // bounds the work a stored segment count can ask for.
    if (!path || m_segments <= 0 || 2 * int64_t(m_segments) + 2 > kMaxMeshVertices) {
        m_partTriangles = {};
        return;
    }
    const SprSDK::CSprFrame* frame = FrameZero(m_sprite);
    const size_t partCount = frame ? frame->pieces.size() : 1;
    // Every part gets an entry, and an empty one keeps 0, so that entry i still belongs to part i
    // when parts are skipped.
    m_partTriangles.assign(partCount, 0);
    const float aspect = RibbonAspect(mesh);
    try {
        CRibbonCutter cutter(*path, m_segments, m_width, aspect, normalizeSpline);
        for (size_t i = 0; i < partCount; ++i) {
            CPartRect part;
            if (frame) {
                const SprSDK::CSprFramePiece& piece = frame->pieces[i];
                // Also keeps zero out of the divisions here and in CutPart.
                part.empty = frame->width == 0 || frame->height == 0 || piece.right == piece.left ||
                             piece.bottom == piece.top;
                if (!part.empty) {
                    part.left = float(piece.x) / float(frame->width);
                    part.top = float(piece.y) / float(frame->height);
                    // The right edge is the position plus the part's width: x 10, left 5 and right
                    // 55 in a frame 100 wide give 0.1 to 0.6. The 64-bit sum keeps large file
                    // values from overflowing.
                    part.right = float(int64_t(piece.x) + piece.right - piece.left) / float(frame->width);
                    part.bottom = float(int64_t(piece.y) + piece.bottom - piece.top) / float(frame->height);
                    piece.GetTexCoords(part.texture.uMin, part.texture.vMin, part.texture.uMax, part.texture.vMax);
                }
            }
            if (part.empty)
                continue;
            if (!CutPart(cutter, part, i)) {
                // Beyond the 16-bit indices: no ribbon at all rather than a wrapped one.
                ClearCaches();
                m_partTriangles.assign(partCount, 0);
                return;
            }
        }
    } catch (const Engine::CException&) {
        // The tessellator refused the outline (points that are not numbers): no ribbon.
        ClearCaches();
        m_partTriangles.assign(partCount, 0);
        return;
    }
    // Runs once all parts are cut, since it sizes the arc positions by the final vertex count.
    ComputeCoordinates(*path, aspect);
}

// --- Frames -----------------------------------------------------------------------------------

float CPlaceMeshSplineHighlightModifier::AlphaAt(float coordinate, bool closed) const
{
    // Distance from the start of the window. On a closed path it is wrapped before the window
    // tests.
    float d = coordinate - offset;
    if (closed)
        d = WrapPathUnit(d);
    if (length == 0.0f) {
        // A window of no length is a hard edge: lit from the offset on, and no bump at all.
        return bothDirections || !(d >= 0.0f) ? 0.0f : 1.0f;
    }
    // Distance as a share of the window: offset 0.2 and length 0.5 put coordinate 0.325 at e =
    // 0.25. The negated test below also catches a value that is not a number, which could not be
    // turned into a colour byte.
    const float e = d * (1.0f / length);
    if (!(e >= 0.0f))
        return 0.0f;
    if (bothDirections) {
        if (e > 1.0f)
            return 0.0f;
        // Rises to 1 at the middle of the window and falls back to 0 at its end, then is eased: e
        // = 0.25 and e = 0.75 both give f = 0.5 and alpha 0.75.
        const float f = e > 0.5f ? 2.0f - 2.0f * e : 2.0f * e;
        return f * (2.0f - f);
    }
    return e >= 1.0f ? 1.0f : Engine::EaseInOutQuad(e);
}

void CPlaceMeshSplineHighlightModifier::Update(double, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    const CBezierPath* path = GetRibbonPath(mesh);
    if (!path || m_segments <= 0 || m_vertices.size() > size_t(kMaxMeshVertices)) {
        SetDrawRangeCount(mesh, 1);
        mesh.sections[0].triangleCount = 0;
        ClearMeshGeometry(mesh);
        return;
    }
    // Copied afresh on each call, so the alphas below go into the mesh and the cached ribbon stays
    // as built or read.
    mesh.vertices.assign(m_vertices.begin(), m_vertices.end());
    mesh.indices.assign(m_indices.begin(), m_indices.end());

    // Has to come before the loop, which writes one section per part.
    SetDrawRangeCount(mesh, m_partTriangles.size());
    const SprSDK::CSprFrame* frame = FrameZero(m_sprite);
    for (size_t i = 0; i < m_partTriangles.size(); ++i) {
        CPlaceMeshSection& section = mesh.sections[i];
        section.triangleCount = m_partTriangles[i];
        // The counts can come from a record or an earlier build, so the frame may have fewer parts
        // than there are entries; those beyond it are drawn without a sprite.
        const bool textured = frame && frame->pieces.size() > i;
        section.sprite = textured ? m_sprite : nullptr;
        section.piece = textured ? static_cast<int32_t>(i) : 0;
    }

    const bool closed = path->IsClosed();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const float alpha = AlphaAt(m_coordinates[i], closed);
        // Alpha lies in 0 to 1, and the factor with truncation maps 1 to 255 and 0.75 to 191
        // without reaching 256. The colour part stays white.
        mesh.vertices[i].color = (static_cast<uint32_t>(alpha * 255.5f) << 24) | 0xFFFFFFu;
    }
}

void CPlaceMeshSplineHighlightModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, m_sprite, this);
}

void CPlaceMeshSplineHighlightModifier::RefreshFromFile()
{
    Build();
}

void CPlaceMeshSplineHighlightModifier::RefreshFromMesh()
{
    // The table comes first because Build reads arc positions from it.
    RebuildRibbonLengthTable(*GetMesh());
    Build();
}

// --- Record -----------------------------------------------------------------------------------

void CPlaceMeshSplineHighlightModifier::WriteCaches(::CArchive& archive) const
{
    archive.WriteInt(static_cast<int32_t>(m_partTriangles.size()));
    for (int32_t count : m_partTriangles)
        archive.WriteInt(count);
    archive.WriteInt(static_cast<int32_t>(m_vertices.size()));
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const CPlaceMeshVertex& vertex = m_vertices[i];
        for (float value : {vertex.x, vertex.y, vertex.z})
            archive.WriteFloat(value);
        // This is the cached white, not the alpha of the current window.
        archive.WriteInt(static_cast<int32_t>(vertex.color));
        archive.WriteFloat(vertex.u);
        archive.WriteFloat(vertex.v);
        archive.WriteFloat(m_coordinates[i]);
    }
    archive.WriteInt(static_cast<int32_t>(m_indices.size()));
    for (uint16_t index : m_indices)
        archive.WriteUInt16(index);
}

void CPlaceMeshSplineHighlightModifier::ReadCaches(::CArchive& archive)
{
    m_partTriangles.resize(size_t(ReadPlaceCount(archive, 4, "highlight parts")));
    for (int32_t& count : m_partTriangles)
        archive.ReadInt(count);
    // 28 is seven fields of four bytes: x, y, z, colour, u, v and the arc position.
    const auto vertexCount = size_t(ReadPlaceCount(archive, 28, "highlight vertices"));
    m_vertices.resize(vertexCount);
    m_coordinates.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        CPlaceMeshVertex& vertex = m_vertices[i];
        for (float* value : {&vertex.x, &vertex.y, &vertex.z})
            archive.ReadFloat(*value);
        archive.ReadInt(vertex.color);
        archive.ReadFloat(vertex.u);
        archive.ReadFloat(vertex.v);
        archive.ReadFloat(m_coordinates[i]);
    }
    SerializeMeshIndices(archive, m_indices, vertexCount);
    // The part counts become draw ranges over the indices: together they must fit them.
    int64_t triangles = 0;
    for (int32_t count : m_partTriangles) {
        // A negative count is refused before it can lower the sum, which is 64 bits wide so that
        // it cannot overflow. With 12 indices, counts 3 and 1 pass (12), while 3 and 2 throw (15).
        if (count < 0 || (triangles += count) * 3 > int64_t(m_indices.size()))
            throw CPlaceException("Highlight part triangles do not fit the %d indices", int(m_indices.size()));
    }
}

void CPlaceMeshSplineHighlightModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, m_sprite);
        archive.WriteFloat(length);
        archive.WriteFloat(offset);
        archive.WriteFloat(m_width);
        archive.WriteInt(m_segments);
        archive.WriteInt((normalizeSpline ? kNormalizeSpline : 0) | (bothDirections ? kBothDirections : 0));
        WriteCaches(archive);
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadModifierChunk(archive, kChunkId);
    SerializeSpriteId(archive, *this, m_sprite);
    // The fields are written directly, not through the setters, which would rebuild a ribbon that
    // the record already holds.
    archive.ReadFloat(length);
    archive.ReadFloat(offset);
    archive.ReadFloat(m_width);
    archive.ReadInt(m_segments);
    if (header.version >= 0x103) {
        const int32_t flags = archive.ReadInt();
        normalizeSpline = (flags & kNormalizeSpline) != 0;
        bothDirections = (flags & kBothDirections) != 0;
    } else {
        // Older records have no bit for both directions, so that setting keeps the value it had.
        uint8_t normalize = 0;
        archive.ReadByte(normalize);
        normalizeSpline = normalize != 0;
    }
    ReadCaches(archive);
}

} // namespace PlaceSDK
