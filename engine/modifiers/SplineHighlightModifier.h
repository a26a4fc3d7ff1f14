#pragma once
// PlaceSDK::CPlaceMeshSplineHighlightModifier: reveals a sprite along its mesh object's spline.
// It builds, once, a ribbon along the whole spline cut against the rectangles the parts of the
// sprite's frame 0 occupy in the object's unit square, so that the ribbon shows the sprite's
// pixels under it; each ribbon vertex keeps its arc-length position along the spline. Every
// frame only the vertex alphas change, from a window given by offset and length: an edge (dark
// before the window, an eased rise across it, lit after it) or, in both directions, a bump
// (lit inside the window only, brightest at its middle). Draw range i is part i's.
//
// Chunk 0x2CF5, version 0x103: sprite identifier, length, offset, width (floats), segments
// (int32), flags (32 bits: bit 0 normalise the spline, bit 1 both directions; before 0x103 one
// byte, the normalise flag), the part triangle counts (count, then int32 each), the cached
// vertices (count, then per vertex x, y, z, colour, u, v and its arc position) and the cached
// indices (count, then 16 bits each). A record whose part triangles do not fit its indices is
// refused.
#include <vector>

#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CRibbonCutter;

class CPlaceMeshSplineHighlightModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshSplineHighlightModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x2CF5;
    static constexpr int32_t kChunkVersion = 0x103;

    // Rebuilds the length table of the mesh object's spline, then builds the ribbon.
    explicit CPlaceMeshSplineHighlightModifier(CPlaceMeshObject* mesh);

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }
    // The reset after the file loaded: builds the ribbon again.
    void RefreshFromFile() override;
    // The spline changed: its length table is rebuilt, then the ribbon.
    void RefreshFromMesh() override;

    // The reflected properties' accessors. Width, segments and sprite rebuild when the value
    // changes; length, offset and both directions are read every frame; normalise is used by
    // the next build.
    float GetWidth() const { return m_width; }
    void SetWidth(float value);
    float GetLength() const { return length; }
    void SetLength(float value) { length = value; }
    float GetOffset() const { return offset; }
    void SetOffset(float value) { offset = value; }
    int32_t GetSegments() const { return m_segments; }
    void SetSegments(int32_t value);
    bool GetNormalizeSpline() const { return normalizeSpline; }
    void SetNormalizeSpline(bool value) { normalizeSpline = value; }
    bool GetBothDirections() const { return bothDirections; }
    void SetBothDirections(bool value) { bothDirections = value; }
    CFileChunk* GetSprite() const { return m_sprite; }
    void SetSprite(CFileChunk* value);

    // The alpha of a vertex at arc position coordinate (0 to 1) for the current window.
    float AlphaAt(float coordinate, bool closed) const;

    // The ribbon as built or read: vertices with their arc positions, indices, and the
    // triangles of each part in part order.
    const std::vector<CPlaceMeshVertex>& CachedVertices() const { return m_vertices; }
    const std::vector<float>& CachedCoordinates() const { return m_coordinates; }
    const std::vector<uint16_t>& CachedIndices() const { return m_indices; }
    const std::vector<int32_t>& PartTriangleCounts() const { return m_partTriangles; }

    float length = 0.5f;
    float offset = 0.0f;
    bool normalizeSpline = true;
    bool bothDirections = true;

private:
    struct CPartRect;

    // Stores a value the ribbon is built from; a changed value rebuilds it.
    template <class T>
    void StoreAndRebuild(T& field, T value);
    void Build();
    void ClearCaches();
    // Cuts the ribbon against one part's rectangle; false when the ribbon outgrows the
    // 16-bit indices.
    bool CutPart(CRibbonCutter& cutter, const CPartRect& part, size_t partIndex);
    // The arc position of every cached vertex by the nearest point of the aspect-scaled path.
    void ComputeCoordinates(const Engine::Geometry::CBezierPath& path, float aspect);
    void ReadCaches(::CArchive& archive);
    void WriteCaches(::CArchive& archive) const;

    float m_width = 0.02f;
    int32_t m_segments = 10;
    CFileChunk* m_sprite = nullptr;
    std::vector<CPlaceMeshVertex> m_vertices;
    std::vector<float> m_coordinates;
    std::vector<uint16_t> m_indices;
    std::vector<int32_t> m_partTriangles;
};

} // namespace PlaceSDK
