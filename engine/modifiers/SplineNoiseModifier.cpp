/*
 * Fills the mesh object's mask outline with triangles and shifts their vertices by noise over
 * time. The first Update with a usable outline and no cached mesh triangulates it, lets the mesh
 * generator refine the result and caches it; if the generator fails, the plain triangulation is
 * kept. Each later Update computes positions from the cached rest shape, so shifts do not add up
 * from frame to frame. Weights belong to cached vertices by index and scale the shift of each. A
 * mesh read from a record takes the place of the build.
 */
#include "engine/modifiers/SplineNoiseModifier.h"

#include <algorithm>
#include <memory>

#include "engine/core/base/Exception.h"
#include "engine/core/geometry/BezierPath.h"
#include "engine/core/geometry/Noise.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/meshgen/MeshGen.h"
#include "engine/place/PlaceFile.h"

namespace PlaceSDK {

using Engine::Geometry::CTessellator;
using Engine::Geometry::CVector3;
using Engine::MeshGen::CMeshGenVertex;

// --- Weight accessor ---------------------------------------------------------------------------

int32_t CSplineNoiseVertexWeights::GetVertexCount() const
{
    // Counts the cached rest mesh, not the mesh object's arrays, which other modifiers may resize.
    return static_cast<int32_t>(m_modifier.CachedVertices().size());
}

CVector3 CSplineNoiseVertexWeights::GetVertexPosition(int32_t index) const
{
    const std::vector<CPlaceMeshVertex>& vertices = m_modifier.CachedVertices();
    if (index < 0 || size_t(index) >= vertices.size())
        return CVector3{0.0f, 0.0f, 0.0f};
    const CPlaceMeshVertex& vertex = vertices[size_t(index)];
    return CVector3{vertex.x, vertex.y, vertex.z};
}

float CSplineNoiseVertexWeights::GetWeight(int32_t index) const
{
    if (index < 0 || index >= GetVertexCount())
        return 0.0f;
    const std::vector<float>& weights = m_modifier.Weights();
    // A vertex without a stored weight counts as 1, matching what ResizeWeights fills in, so
    // reading before and after a resize gives the same answer.
    return size_t(index) < weights.size() ? weights[size_t(index)] : 1.0f;
}

void CSplineNoiseVertexWeights::SetWeight(int32_t index, float weight)
{
    if (index < 0 || index >= GetVertexCount())
        return;
    // The list may be shorter than the mesh, so it is grown to the full vertex count before the
    // write; the other new entries become 1.
    if (size_t(index) >= m_modifier.Weights().size())
        m_modifier.ResizeWeights(m_modifier.CachedVertices().size());
    m_modifier.Weights()[size_t(index)] = weight;
}

// --- Mesh build --------------------------------------------------------------------------------

namespace {

// Each refinement at least triples the triangles, so more than this many can never fit the
// 16-bit indices; optimisation passes change no counts and settle long before this many. The
// counts come from files: the limits keep a step list of billions of entries from being made.
constexpr int32_t kMaxRefinements = 10;
constexpr int32_t kMaxOptimizations = 64;

// The generator's working steps, owned for one call.
using CStepList = std::vector<std::unique_ptr<Engine::MeshGen::CMeshGenStep>>;

// The refinement pairs come first, so the optimisation passes work on the final set of triangles.
// Optimisations above the limit are cut down to it silently, and a negative count adds no steps.
CStepList MakeSteps(int32_t refinements, int32_t optimizations)
{
    CStepList steps;
    for (int32_t i = 0; i < refinements; ++i) {
        steps.push_back(std::make_unique<Engine::MeshGen::CCentroidStep>());
        steps.push_back(std::make_unique<Engine::MeshGen::CRefineStep>());
    }
    for (int32_t i = 0; i < std::min(optimizations, kMaxOptimizations); ++i) {
        steps.push_back(std::make_unique<Engine::MeshGen::CDelaunayStep>());
        steps.push_back(std::make_unique<Engine::MeshGen::CSmoothStep>());
    }
    return steps;
}

// The outline's triangles with the nonzero rule, without the vertices no triangle uses (the
// generator wants every vertex in some triangle).
void Tessellate(const Engine::Geometry::CBezierPath& path, float tolerance, CTessellator& tessellator)
{
    Engine::Geometry::CPolygon outline;
    // The curve becomes straight edges first, as the tessellator works on polygons; the tolerance
    // decides how closely they follow it.
    path.Flatten(outline.Points(), tolerance);
    tessellator.TessellatePolygon(outline);
    tessellator.Compact();
}

// A cached vertex: opaque white, texture coordinates equal to the position.
CPlaceMeshVertex CachedVertex(float x, float y, float z)
{
    // Holding the position as u and v lets Deform map it into whichever sprite rectangle applies
    // at that frame, without a new build.
    return CPlaceMeshVertex{x, y, z, 0xFFFFFFFFu, x, y};
}

// Runs the generator over the triangulation; false (the message logged) when it fails.
bool Generate(const CTessellator& tessellator, int32_t refinements, int32_t optimizations,
              std::vector<CPlaceMeshVertex>& vertices, std::vector<uint16_t>& indices)
{
    const std::vector<CTessellator::Vertex>& input = tessellator.Vertices();
    std::vector<CMeshGenVertex> points(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        points[i] = CMeshGenVertex{input[i].x, input[i].y, input[i].z, 0u, 0.0f, 0.0f};
    // Owns the steps, while the list below holds bare pointers to them, so it has to live until
    // the generator returns.
    const CStepList steps = MakeSteps(refinements, optimizations);
    std::vector<Engine::MeshGen::CMeshGenStep*> stepList;
    for (const auto& step : steps)
        stepList.push_back(step.get());

    CMeshGenVertex* outVertices = nullptr;
    uint16_t* outIndices = nullptr;
    int32_t outVertexCount = 0;
    int32_t outIndexCount = 0;
    // On failure the output vectors are still untouched, and the caller fills them from the
    // tessellation instead.
    try {
        if (refinements > kMaxRefinements)
            throw Engine::CException("%d refinements exceed the 16-bit mesh", int(refinements));
        Engine::MeshGen::glmesh2(static_cast<int32_t>(points.size()), static_cast<int32_t>(tessellator.Indices().size()),
                                 stepList, points.data(), tessellator.Indices().data(), outVertices, outVertexCount,
                                 outIndices, outIndexCount);
    } catch (const Engine::CException& error) {
        CLog::Get().WriteLine("Spline noise modifier: the mesh generator failed (%s), the plain tessellation is used",
                              error.GetMessage().c_str());
        return false;
    }
    // Ownership is taken before anything else can throw, so the generator's arrays are released
    // even if growing the vectors fails.
    const std::unique_ptr<CMeshGenVertex[]> ownedVertices(outVertices);
    const std::unique_ptr<uint16_t[]> ownedIndices(outIndices);
    vertices.resize(size_t(std::max(outVertexCount, 0)));
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = CachedVertex(outVertices[i].x, outVertices[i].y, outVertices[i].z);
    // Negative counts are treated as zero and an incomplete last triangle is dropped: 14 indices
    // keep 12.
    indices.assign(outIndices, outIndices + (std::max(outIndexCount, 0) / 3) * 3);
    return true;
}

} // namespace

// Needs a mask of at least three nodes, no cached mesh and no earlier attempt. A mesh read from a
// record therefore blocks a build, until DropGeneratedMesh clears both the cache and the flag.
bool CPlaceMeshSplineNoiseModifier::CanBuild() const
{
    const Engine::Geometry::CBezierPath* path = GetMesh()->GetMask();
    return path && path->Nodes().size() >= 3 && m_cachedVertices.empty() && !m_built;
}

// Uses the mask without testing it, so CanBuild has to have returned true just before. Each way
// out copies the cache to the mesh object, even when it is empty.
void CPlaceMeshSplineNoiseModifier::BuildMesh()
{
    // An outline that gives nothing is not tried again every frame.
    m_built = true;
    CTessellator tessellator;
    try {
        Tessellate(*GetMesh()->GetMask(), subdivideDistance, tessellator);
    } catch (const Engine::CException& error) {
        CLog::Get().WriteLine("Spline noise modifier: the outline cannot be triangulated (%s)", error.GetMessage().c_str());
        // Both arrays are emptied together, so the mesh object gets no indices without vertices.
        // The weights are kept.
        m_cachedVertices.clear();
        m_cachedIndices.clear();
        CopyCacheToMesh();
        return;
    }
    if (!Generate(tessellator, refinements, optimizations, m_cachedVertices, m_cachedIndices)) {
        m_cachedVertices.clear();
        for (const CTessellator::Vertex& vertex : tessellator.Vertices())
            m_cachedVertices.push_back(CachedVertex(vertex.x, vertex.y, vertex.z));
        // Rounded down to whole triangles, as in Generate.
        m_cachedIndices.assign(tessellator.Indices().begin(),
                               tessellator.Indices().begin() + std::ptrdiff_t(tessellator.Indices().size() / 3 * 3));
    }
    // Weights already set stay with their index, even though a build with other settings may place
    // a different vertex there.
    ResizeWeights(m_cachedVertices.size());
    CopyCacheToMesh();
}

void CPlaceMeshSplineNoiseModifier::CopyCacheToMesh()
{
    GetMesh()->vertices = m_cachedVertices;
    GetMesh()->indices = m_cachedIndices;
}

// Clearing the flag lets the next Update build again with the current settings. The weights are
// not touched, so they carry over to the new mesh by index.
void CPlaceMeshSplineNoiseModifier::DropGeneratedMesh()
{
    m_cachedVertices.clear();
    m_cachedVertices.shrink_to_fit();
    m_cachedIndices.clear();
    m_cachedIndices.shrink_to_fit();
    m_built = false;
}

void CPlaceMeshSplineNoiseModifier::ResizeWeights(size_t count)
{
    // Existing weights are kept: going from 3 to 5 vertices leaves the first three and adds two of
    // 1, while shrinking drops those at the end.
    if (m_weights.size() != count)
        m_weights.resize(count, 1.0f);
}

// --- Update ------------------------------------------------------------------------------------

void CPlaceMeshSplineNoiseModifier::Update(double time, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    SetDrawRangeCount(mesh, 1);
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, *this, 0);
    if (CanBuild())
        BuildMesh();
    // A modifier before this one may have left arrays of another size: the cached mesh is
    // given back to the mesh object rather than written past its vertices.
    if (mesh.vertices.size() != m_cachedVertices.size() && !m_cachedVertices.empty())
        CopyCacheToMesh();
    // Taken from the mesh object after a possible build or copy, so the range matches the indices
    // that will be drawn.
    mesh.sections[0].triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
    // Writes one mesh vertex per cached vertex without a size test, so it relies on the copy above
    // having matched the two arrays.
    Deform(speed * static_cast<float>(time), rect);
}

void CPlaceMeshSplineNoiseModifier::Deform(float noiseTime, const CMeshTextureRect& rect)
{
    using Engine::Geometry::Noise1;
    using Engine::Geometry::Noise3;
    const float du = rect.uMax - rect.uMin;
    const float dv = rect.vMax - rect.vMin;
    std::vector<CPlaceMeshVertex>& out = GetMesh()->vertices;
    for (size_t i = 0; i < m_cachedVertices.size(); ++i) {
        const CPlaceMeshVertex& cached = m_cachedVertices[i];
        CPlaceMeshVertex& vertex = out[i];
        const float weight = WeightOf(i);
        // The full reach of the shift: weight 0.5 and strength 0.1 give 0.05, so a noise value of
        // 0.4 moves x from 0.3 to 0.32.
        const float ax = weight * strengthX;
        const float ay = weight * strengthY;
        const float x = cached.x;
        const float y = cached.y;
        // Here both shifts depend on x and y together, with time as the third coordinate. In the
        // other branch each axis is shifted by noise of its own coordinate alone. The constants
        // added for y sample the noise at another place, so the two axes do not move in step.
        if (noise3D) {
            float nx = x;
            float ny = y;
            if (ax != 0.0f)
                nx = Noise3(frequency * x, frequency * y, noiseTime) * ax + x;
            if (ay != 0.0f)
                ny = Noise3(frequency * x, frequency * y, noiseTime + 77.0f) * ay + y;
            vertex.x = nx;
            vertex.y = ny;
        } else {
            if (ax != 0.0f)
                vertex.x = Noise1(frequency * x + noiseTime) * ax + x;
            if (ay != 0.0f)
                vertex.y = Noise1(frequency * y + noiseTime + 577.0f) * ay + y;
        }
        // Mapped from the rest position, so the picture is carried along with the shift: u = 0.5
        // in a rectangle from 0.25 to 0.75 gives 0.5.
        vertex.u = cached.u * du + rect.uMin;
        vertex.v = cached.v * dv + rect.vMin;
        vertex.color = cached.color;
    }
}

// --- Record ------------------------------------------------------------------------------------

void CPlaceMeshSplineNoiseModifier::ReadCachedVertices(::CArchive& archive, int32_t version)
{
    if (version >= 0x105) {
        SerializeMeshVertices(archive, m_cachedVertices);
        // The weights carry their own count, which need not equal the number of vertices; the
        // accessor returns 1 for those missing.
        m_weights.assign(size_t(ReadPlaceCount(archive, 4, "vertex weights")), 1.0f);
        for (float& weight : m_weights)
            archive.ReadFloat(weight);
        return;
    }
    // Older records keep each vertex's weight right after it.
    m_cachedVertices.assign(size_t(ReadPlaceCount(archive, 28, "mesh vertices")), CPlaceMeshVertex{});
    // Has to come before the loop, which writes the weights by index.
    ResizeWeights(m_cachedVertices.size());
    for (size_t i = 0; i < m_cachedVertices.size(); ++i) {
        ReadMeshVertex(archive, m_cachedVertices[i]);
        archive.ReadFloat(m_weights[i]);
    }
}

void CPlaceMeshSplineNoiseModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, sprite);
        // Serialize reads these four back one by one in the same order, so a change here needs the
        // same change below and a new version.
        for (float value : {strengthX, strengthY, speed, frequency})
            archive.WriteFloat(value);
        archive.WriteInt(refinements);
        archive.WriteInt(optimizations);
        archive.WriteFloat(subdivideDistance);
        archive.WriteInt(noise3D ? 1 : 0);
        SerializeMeshVertices(archive, m_cachedVertices);
        archive.WriteInt(static_cast<int32_t>(m_weights.size()));
        for (float weight : m_weights)
            archive.WriteFloat(weight);
        SerializeMeshIndices(archive, m_cachedIndices, m_cachedVertices.size());
        archive.EndChunk();
        return;
    }
    // The version comes from the chunk header, not from the parameter, and decides which fields
    // follow.
    const int32_t version = ReadPlaceChunk(archive, kChunkId, "Unable to deserialize morph modifier").version;
    SerializeSpriteId(archive, *this, sprite);
    archive.ReadFloat(strengthX);
    // Records before this version hold one strength, which then serves both axes.
    if (version >= 0x103)
        archive.ReadFloat(strengthY);
    else
        strengthY = strengthX;
    archive.ReadFloat(speed);
    archive.ReadFloat(frequency);
    // Older records lack these settings, so they keep the values they had.
    if (version >= 0x102) {
        archive.ReadInt(refinements);
        archive.ReadInt(optimizations);
        archive.ReadFloat(subdivideDistance);
    }
    if (version >= 0x104)
        noise3D = (archive.ReadInt() & 1) != 0;
    ReadCachedVertices(archive, version);
    // Follows the vertices, whose count is the bound for the indices.
    SerializeMeshIndices(archive, m_cachedIndices, m_cachedVertices.size());
    // An empty cache can then be built by the next Update, while one filled from the record still
    // stops CanBuild.
    m_built = false;
    // Gives the mesh object the stored shape at once, before the first Update.
    CopyCacheToMesh();
}

void CPlaceMeshSplineNoiseModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
}

} // namespace PlaceSDK
