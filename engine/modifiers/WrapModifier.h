#pragma once
// PlaceSDK::CPlaceMeshWrapModifier: bends a textured unit square through a grid of control
// points. The square is divided into segments x by segments y patches; each patch is a bicubic
// Bezier surface whose corners are control points and whose edge handles are the points'
// control vectors, sampled into split x by split y quads.
//
// Chunk 0x2193, version 0x100: sprite identifier, segments x, y, split x, y (int32), the point
// count and per point ten floats (the point, then its left, up, right and down control
// vectors). A point list that does not cover the grid leaves the flat grid undeformed.
#include <vector>

#include "engine/modifiers/MeshModifier.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"

namespace PlaceSDK {

class CPlaceMeshWrapModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshWrapModifier, CPlaceBaseMeshModifier)

public:
    using CControlPoint = Engine::Scene::CVector2PointWithControls;

    static constexpr int32_t kChunkId = 0x2193;
    static constexpr int32_t kChunkVersion = 0x100;

    explicit CPlaceMeshWrapModifier(CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made only once both segment counts are set.
    void Reset() override;

    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }
    // A segment count is set once: the setter stores only while the count is 0 and the new
    // value is not; when both are then set, the control grid becomes the flat unit square.
    int32_t GetSegmentsX() const { return m_segmentsX; }
    void SetSegmentsX(int32_t value);
    int32_t GetSegmentsY() const { return m_segmentsY; }
    void SetSegmentsY(int32_t value);
    int32_t GetSegmentSplitX() const { return splitX; }
    void SetSegmentSplitX(int32_t value) { splitX = value; }
    int32_t GetSegmentSplitY() const { return splitY; }
    void SetSegmentSplitY(int32_t value) { splitY = value; }

    // Control point (row i, column j) is entry i x (segments x + 1) + j.
    std::vector<CControlPoint>& Points() { return m_points; }

    CFileChunk* sprite = nullptr;
    int32_t splitX = 4;
    int32_t splitY = 4;

private:
    void InitialiseControlGrid();
    // Samples patch (i, j) into its block of grid vertices.
    void SamplePatch(int64_t i, int64_t j);

    int32_t m_segmentsX = 0;
    int32_t m_segmentsY = 0;
    std::vector<CControlPoint> m_points;
};

} // namespace PlaceSDK
