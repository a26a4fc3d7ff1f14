#pragma once
// PlaceSDK::CPlaceMeshSplineNoiseModifier: fills the closed spline of its mesh object with a
// triangle mesh and makes it wobble. The outline is flattened, triangulated with the nonzero
// rule, refined and smoothed by the triangle-mesh generator, and kept as a cached mesh; every
// frame each cached vertex is pushed off its place by gradient noise that moves with time
// (1-D noise per axis, or 3-D noise over the position and time), scaled by its own weight.
//
// The cache is built at the first update that finds it empty while the spline has at least
// three nodes; the file's refresh (after loading, on a restart) and the mesh's refresh (its
// spline changed) drop it. A generator that fails is logged and the plain tessellation is
// used instead; an outline the tessellator refuses gives an empty mesh. Either failure is not
// retried until the cache is dropped again.
//
// Chunk 0x22F4, version 0x105: sprite identifier, strength x, strength y, speed, frequency,
// refinements, optimizations (int32), subdivide distance, 3-D noise (bit 0 of an int32), the
// cached vertices (count, six 32-bit values each), the weights (count, floats), the cached
// indices (count, 16 bits each). Older records: before 0x103 one strength for both axes;
// before 0x102 no refinements, optimizations or subdivide distance; before 0x104 no 3-D
// flag; up to 0x104 each vertex is followed by its weight and there is no weight list.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CPlaceMeshSplineNoiseModifier;

// The per-vertex weights of a spline noise modifier as the editor sees them: one weight per
// vertex of the generated mesh. An index outside the generated mesh reads as position 0 and
// weight 0, and setting it does nothing.
class CSplineNoiseVertexWeights
{
    ORV_CLASS_DESC(CSplineNoiseVertexWeights)

public:
    explicit CSplineNoiseVertexWeights(CPlaceMeshSplineNoiseModifier& modifier) : m_modifier(modifier) {}
    CSplineNoiseVertexWeights(const CSplineNoiseVertexWeights&) = delete;
    CSplineNoiseVertexWeights& operator=(const CSplineNoiseVertexWeights&) = delete;
    virtual ~CSplineNoiseVertexWeights() = default;

    virtual int32_t GetVertexCount() const;
    virtual Engine::Geometry::CVector3 GetVertexPosition(int32_t index) const;
    virtual float GetWeight(int32_t index) const;
    virtual void SetWeight(int32_t index, float weight);

private:
    CPlaceMeshSplineNoiseModifier& m_modifier;
};

class CPlaceMeshSplineNoiseModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshSplineNoiseModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x22F4;
    static constexpr int32_t kChunkVersion = 0x105;

    explicit CPlaceMeshSplineNoiseModifier(CPlaceMeshObject* mesh)
        : CPlaceBaseMeshModifier(mesh), m_weightAccessor(*this)
    {
    }

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }
    // Reset after loading and on a restart: the generated mesh is dropped.
    void RefreshFromFile() override { DropGeneratedMesh(); }
    // The mesh's spline changed: the generated mesh is dropped.
    void RefreshFromMesh() override { DropGeneratedMesh(); }

    // Frees the cached vertices and indices (the weights stay); the next update rebuilds the
    // mesh from the spline. Until then the mesh object keeps what it holds.
    void DropGeneratedMesh();

    // The reflected properties' accessors: every setter only stores, except SetVertexWeights,
    // which ignores its argument and drops the generated mesh.
    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }
    CSplineNoiseVertexWeights* GetVertexWeights() { return &m_weightAccessor; }
    void SetVertexWeights(CSplineNoiseVertexWeights*) { DropGeneratedMesh(); }
    float GetFrequency() const { return frequency; }
    void SetFrequency(float value) { frequency = value; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float GetStrenghtX() const { return strengthX; }
    void SetStrenghtX(float value) { strengthX = value; }
    float GetStrenghtY() const { return strengthY; }
    void SetStrenghtY(float value) { strengthY = value; }
    int32_t GetMeshRefinements() const { return refinements; }
    void SetMeshRefinements(int32_t value) { refinements = value; }
    int32_t GetMeshOptimizations() const { return optimizations; }
    void SetMeshOptimizations(int32_t value) { optimizations = value; }
    float GetSplineSubdivideDistance() const { return subdivideDistance; }
    void SetSplineSubdivideDistance(float value) { subdivideDistance = value; }
    bool Get3DNoise() const { return noise3D; }
    void Set3DNoise(bool value) { noise3D = value; }

    // The generated mesh, undeformed, and one weight per vertex (a record may carry fewer
    // weights than vertices: the missing ones count as 1).
    const std::vector<CPlaceMeshVertex>& CachedVertices() const { return m_cachedVertices; }
    const std::vector<uint16_t>& CachedIndices() const { return m_cachedIndices; }
    std::vector<float>& Weights() { return m_weights; }
    // Keeps the weights of the indices that exist; new ones are 1.
    void ResizeWeights(size_t count);

    CFileChunk* sprite = nullptr;
    float frequency = 2.0f;
    float speed = 0.15f;
    float strengthX = 0.2f;
    float strengthY = 0.2f;
    int32_t refinements = 0;
    int32_t optimizations = 2;
    float subdivideDistance = 0.1f;
    bool noise3D = false;

private:
    bool CanBuild() const;
    void BuildMesh();
    // Copies the caches into the mesh object's arrays.
    void CopyCacheToMesh();
    void Deform(float noiseTime, const CMeshTextureRect& rect);
    float WeightOf(size_t index) const { return index < m_weights.size() ? m_weights[index] : 1.0f; }
    void ReadCachedVertices(::CArchive& archive, int32_t version);

    CSplineNoiseVertexWeights m_weightAccessor;
    std::vector<CPlaceMeshVertex> m_cachedVertices;
    std::vector<uint16_t> m_cachedIndices;
    std::vector<float> m_weights;
    // A build ran since the cache was last dropped or read: one that failed or gave nothing is
    // not run again every frame.
    bool m_built = false;
};

} // namespace PlaceSDK
