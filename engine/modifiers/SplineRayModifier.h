#pragma once
// PlaceSDK::CPlaceMeshSplineRayModifier: draws a textured ribbon (the ray) along a window of
// its mesh object's spline, and optionally a small textured quad (the particle) at a point of
// that window. Animating the window's offset and length makes the ray travel along the path.
// The mesh is rebuilt every frame: draw range 0 is the ray, range 1 the particle.
//
// Positions along the path are path units, 0 to 1: fractions of the arc length when the spline
// is normalised, else of the curve parameter. A closed path wraps them, an open one clamps.
//
// Chunk 0x29F4, version 0x102: sprite identifier, segments (int32), length, offset, width
// (floats); from 0x102 the particle sprite identifier, a flags byte (bit 0 show particle, bit 1
// set when the spline is not normalised), particle offset, particle size. Fields an older
// record lacks keep their values.
#include <vector>

#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

class CPlaceMeshSplineRayModifier : public CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CPlaceMeshSplineRayModifier, CPlaceBaseMeshModifier)

public:
    static constexpr int32_t kChunkId = 0x29F4;
    static constexpr int32_t kChunkVersion = 0x102;

    // Rebuilds the length table of the mesh object's spline.
    explicit CPlaceMeshSplineRayModifier(CPlaceMeshObject* mesh);

    void Serialize(::CArchive& archive, int32_t version) override;
    void Update(double time, double step) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    // The wrapper is made while the mesh object's wrapper lives and joins its modifier list.
    void Reset() override { RefreshModifierWrapper(*this); }
    // The reset after the file loaded: frees the buffers.
    void RefreshFromFile() override;
    // The spline changed: its length table is rebuilt.
    void RefreshFromMesh() override;

    // The reflected properties' accessors: every setter only stores.
    CFileChunk* GetSprite() const { return sprite; }
    void SetSprite(CFileChunk* value) { sprite = value; }
    CFileChunk* GetParticleSprite() const { return particleSprite; }
    void SetParticleSprite(CFileChunk* value) { particleSprite = value; }
    int32_t GetSegments() const { return segments; }
    void SetSegments(int32_t value) { segments = value; }
    float GetLength() const { return length; }
    void SetLength(float value) { length = value; }
    float GetOffset() const { return offset; }
    void SetOffset(float value) { offset = value; }
    float GetWidth() const { return width; }
    void SetWidth(float value) { width = value; }
    bool GetShowParticle() const { return showParticle; }
    void SetShowParticle(bool value) { showParticle = value; }
    float GetParticleOffset() const { return particleOffset; }
    void SetParticleOffset(float value) { particleOffset = value; }
    float GetParticleSize() const { return particleSize; }
    void SetParticleSize(float value) { particleSize = value; }
    bool GetNormalizeSpline() const { return normalizeSpline; }
    void SetNormalizeSpline(bool value) { normalizeSpline = value; }

    int32_t segments = 10;
    CFileChunk* sprite = nullptr;
    float length = 0.5f;
    float offset = 0.0f;
    float width = 0.02f;
    bool showParticle = false;
    CFileChunk* particleSprite = nullptr;
    float particleOffset = 0.0f;
    float particleSize = 0.02f;
    bool normalizeSpline = true;

private:
    // The included quads' triangles; returns how many.
    int32_t BuildRayTriangles(bool closed, float start, float step);
    void BuildRayVertices(const Engine::Geometry::CBezierPath& path, float start, float step, float aspect,
                          const CMeshTextureRect& rect);
    // Appends the particle quad after the ray; returns whether it is shown.
    bool BuildParticle(const Engine::Geometry::CBezierPath& path, float aspect, const CMeshTextureRect& rect);

    std::vector<CPlaceMeshVertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

} // namespace PlaceSDK
