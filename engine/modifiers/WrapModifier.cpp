#include "engine/modifiers/WrapModifier.h"

#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"

namespace PlaceSDK {

using Engine::Geometry::CVector2;
using CControlPoint = CPlaceMeshWrapModifier::CControlPoint;

namespace {

// The third of the control-grid and the inner control points, in single precision.
constexpr float kThird = 0.33333334f;

CVector2 Lerp(const CVector2& a, const CVector2& b, float t)
{
    return a + (b - a) * t;
}

// The cubic Bernstein weights at t.
void Bernstein(float t, float (&weights)[4])
{
    const float s = 1.0f - t;
    weights[0] = s * s * s;
    weights[1] = 3.0f * t * s * s;
    weights[2] = 3.0f * t * t * s;
    weights[3] = t * t * t;
}

// The 4 x 4 control net of the patch with corners a (top left), b (top right), c (bottom
// left), d (bottom right): edges from the corners' control vectors, the inner points as the
// bilinearly blended surface of the edges.
void BuildControlNet(const CControlPoint& a, const CControlPoint& b, const CControlPoint& c, const CControlPoint& d,
                     CVector2 (&net)[4][4])
{
    enum { kPoint = CControlPoint::kPoint, kLeft = CControlPoint::kLeft, kUp = CControlPoint::kUp,
           kRight = CControlPoint::kRight, kDown = CControlPoint::kDown };
    net[0][0] = a.vectors[kPoint];
    net[0][3] = b.vectors[kPoint];
    net[3][0] = c.vectors[kPoint];
    net[3][3] = d.vectors[kPoint];
    net[0][1] = a.vectors[kPoint] + a.vectors[kRight];
    net[0][2] = b.vectors[kPoint] + b.vectors[kLeft];
    net[3][1] = c.vectors[kPoint] + c.vectors[kRight];
    net[3][2] = d.vectors[kPoint] + d.vectors[kLeft];
    net[1][0] = a.vectors[kPoint] + a.vectors[kDown];
    net[2][0] = c.vectors[kPoint] + c.vectors[kUp];
    net[1][3] = b.vectors[kPoint] + b.vectors[kDown];
    net[2][3] = d.vectors[kPoint] + d.vectors[kUp];
    for (int r = 1; r <= 3; ++r) {
        for (int col = 1; col <= 3; ++col) {
            const float u = float(col) * kThird;
            const float v = float(r) * kThird;
            const CVector2 bilinear = Lerp(Lerp(net[0][0], net[0][3], u), Lerp(net[3][0], net[3][3], u), v);
            net[r][col] = Lerp(net[r][0], net[r][3], u) + Lerp(net[0][col], net[3][col], v) - bilinear;
        }
    }
}

CVector2 EvaluatePatch(const CVector2 (&net)[4][4], float s, float t)
{
    float rowWeights[4];
    float columnWeights[4];
    Bernstein(t, rowWeights);
    Bernstein(s, columnWeights);
    CVector2 point{0.0f, 0.0f};
    for (int col = 0; col < 4; ++col) {
        CVector2 column{0.0f, 0.0f};
        for (int r = 0; r < 4; ++r)
            column = column + net[r][col] * rowWeights[r];
        point = point + column * columnWeights[col];
    }
    return point;
}

} // namespace

void CPlaceMeshWrapModifier::SetSegmentsX(int32_t value)
{
    if (m_segmentsX != 0 || value == 0)
        return;
    m_segmentsX = value;
    if (m_segmentsY != 0)
        InitialiseControlGrid();
}

void CPlaceMeshWrapModifier::SetSegmentsY(int32_t value)
{
    if (m_segmentsY != 0 || value == 0)
        return;
    m_segmentsY = value;
    if (m_segmentsX != 0)
        InitialiseControlGrid();
}

void CPlaceMeshWrapModifier::InitialiseControlGrid()
{
    // A negative count (only a setter can give one) or a grid beyond the meshes' reach leaves
    // the list empty; drawing then stays flat.
    m_points.clear();
    if (m_segmentsX < 1 || m_segmentsY < 1 || (int64_t(m_segmentsX) + 1) * (int64_t(m_segmentsY) + 1) > kMaxMeshVertices)
        return;
    const float dx = 1.0f / float(m_segmentsX);
    const float dy = 1.0f / float(m_segmentsY);
    m_points.resize(size_t(m_segmentsX + 1) * size_t(m_segmentsY + 1));
    for (int32_t i = 0; i <= m_segmentsY; ++i) {
        for (int32_t j = 0; j <= m_segmentsX; ++j) {
            CControlPoint& point = m_points[size_t(i) * size_t(m_segmentsX + 1) + size_t(j)];
            point.vectors[CControlPoint::kPoint] = {float(j) * dx, float(i) * dy};
            point.vectors[CControlPoint::kLeft] = {-kThird * dx, 0.0f};
            point.vectors[CControlPoint::kUp] = {0.0f, -kThird * dy};
            point.vectors[CControlPoint::kRight] = {kThird * dx, 0.0f};
            point.vectors[CControlPoint::kDown] = {0.0f, kThird * dy};
        }
    }
}

void CPlaceMeshWrapModifier::Reset()
{
    if (m_segmentsX == 0 || m_segmentsY == 0)
        return;
    RefreshModifierWrapper(*this);
}

void CPlaceMeshWrapModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, sprite);
        for (int32_t value : {m_segmentsX, m_segmentsY, splitX, splitY})
            archive.WriteInt(value);
        archive.WriteInt(static_cast<int32_t>(m_points.size()));
        for (const CControlPoint& point : m_points)
            for (int k = 0; k < CControlPoint::kFloatCount; ++k)
                archive.WriteFloat(point.Float(k));
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId, "Unable to deserialize morph modifier");
    // The identifier is resolved after the points, as the record is laid out.
    const int32_t spriteId = archive.ReadInt();
    for (int32_t* value : {&m_segmentsX, &m_segmentsY, &splitX, &splitY})
        archive.ReadInt(*value);
    m_points.assign(size_t(ReadPlaceCount(archive, CControlPoint::kStoredSize, "wrap points")), CControlPoint{});
    for (CControlPoint& point : m_points)
        for (int k = 0; k < CControlPoint::kFloatCount; ++k)
            archive.ReadFloat(point.Float(k));
    sprite = GetMesh()->GetFile()->FindSpriteReference(spriteId);
}

void CPlaceMeshWrapModifier::SamplePatch(int64_t i, int64_t j)
{
    const int64_t stride = int64_t(m_segmentsX) + 1;
    CVector2 net[4][4];
    BuildControlNet(m_points[size_t(i * stride + j)], m_points[size_t(i * stride + j + 1)],
                    m_points[size_t((i + 1) * stride + j)], m_points[size_t((i + 1) * stride + j + 1)], net);
    const int64_t rows = splitY + (i == m_segmentsY - 1 ? 1 : 0);
    const int64_t columns = splitX + (j == m_segmentsX - 1 ? 1 : 0);
    const int64_t gridStride = int64_t(splitX) * m_segmentsX + 1;
    std::vector<CPlaceMeshVertex>& vertices = GetMesh()->vertices;
    for (int64_t k = 0; k < rows; ++k) {
        const float t = float(k) / float(splitY);
        for (int64_t l = 0; l < columns; ++l) {
            const float s = float(l) / float(splitX);
            const CVector2 point = EvaluatePatch(net, s, t);
            CPlaceMeshVertex& vertex = vertices[size_t((k + splitY * i) * gridStride + l + splitX * j)];
            vertex.x = point.x;
            vertex.y = point.y;
        }
    }
}

void CPlaceMeshWrapModifier::Update(double, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    SetDrawRangeCount(mesh, 1);
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, *this, 0);
    // Each count on its own must be at least 1: two negative factors would make a positive grid.
    const bool counts = m_segmentsX >= 1 && m_segmentsY >= 1 && splitX >= 1 && splitY >= 1;
    const int64_t columns = counts ? int64_t(splitX) * m_segmentsX : 0;
    const int64_t rows = counts ? int64_t(splitY) * m_segmentsY : 0;
    const bool built = BuildMeshGrid(mesh, 1.0f, 1.0f, columns, rows, 0.0f, 0.0f, rect);
    // A point list that does not cover the control grid (a record written with other counts)
    // leaves the grid flat rather than reading past the list.
    if (built && m_points.size() >= size_t(m_segmentsX + 1) * size_t(m_segmentsY + 1)) {
        for (int64_t i = 0; i < m_segmentsY; ++i)
            for (int64_t j = 0; j < m_segmentsX; ++j)
                SamplePatch(i, j);
    }
    mesh.sections[0].triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
}

void CPlaceMeshWrapModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
}

} // namespace PlaceSDK
