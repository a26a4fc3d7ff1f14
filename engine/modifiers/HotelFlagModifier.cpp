/*
 * Rebuilds a flat grid on every update, displaces it with a sine wave and writes the isometric
 * result back over the grid. Two matrices drive this: one turns and projects the displaced points,
 * the other only supplies the wave's phase. Because each update starts from a new flat grid,
 * displacements do not build up over time. The same settings are stored in a chunk whose later
 * fields depend on its version.
 */
#include "engine/modifiers/HotelFlagModifier.h"

#include <cmath>

#include "engine/place/PlaceGeometry.h"

namespace PlaceSDK {

using Engine::Geometry::CMatrix34;

namespace {

enum EFixBits : int32_t
{
    kFixLeft = 1,
    kFixRight = 2,
    kFixTop = 4,
    kFixBottom = 8,
};

// The isometric projection: the sheet's z is folded into x and y, and z comes out 0.
CMatrix34 IsometricProjection()
{
    CMatrix34 p;
    // For example, (1, 0, 0) lands at (1, 0.5), (0, 1, 0) at (-1, 0.5), and a height of 1 moves a
    // point by -1 in y.
    const float rows[3][4] = {{1.0f, -1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = rows[r][c];
    return p;
}

// Rx(a) x Ry(b).
CMatrix34 SheetTurn(float a, float b)
{
    // Only the entries that a rotation changes are set, so both matrices rely on starting as the
    // identity.
    CMatrix34 rx;
    rx.m[1][1] = std::cos(a);
    rx.m[1][2] = -std::sin(a);
    rx.m[2][1] = std::sin(a);
    rx.m[2][2] = std::cos(a);
    CMatrix34 ry;
    ry.m[0][0] = std::cos(b);
    ry.m[0][2] = std::sin(b);
    ry.m[2][0] = -std::sin(b);
    ry.m[2][2] = std::cos(b);
    CMatrix34 turn;
    rx.Multiply(turn, ry);
    return turn;
}

float ApplyRow(const CMatrix34& m, int row, float x, float y, float z)
{
    return m.m[row][0] * x + m.m[row][1] * y + m.m[row][2] * z + m.m[row][3];
}

} // namespace

void CPlaceMeshHotelFlagModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, sprite);
        archive.WriteInt(segments.x);
        archive.WriteInt(segments.y);
        for (float value : {xAngle, yAngle, size.x, size.y, start.x, start.y, waveAmp, waveDir.x, waveDir.y})
            archive.WriteFloat(value);
        archive.WriteInt((fixLeft ? kFixLeft : 0) | (fixRight ? kFixRight : 0) | (fixTop ? kFixTop : 0) |
                         (fixBottom ? kFixBottom : 0));
        archive.WriteFloat(speed);
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadModifierChunk(archive, kChunkId);
    SerializeSpriteId(archive, *this, sprite);
    archive.ReadInt(segments.x);
    archive.ReadInt(segments.y);
    for (float* value : {&xAngle, &yAngle, &size.x, &size.y, &start.x, &start.y})
        archive.ReadFloat(*value);
    // Fields are read in the order they were written, and an older record ends earlier, so reading
    // past its version would take bytes that belong to whatever follows.
    if (header.version >= 0x101) {
        for (float* value : {&waveAmp, &waveDir.x, &waveDir.y})
            archive.ReadFloat(*value);
        const int32_t fix = archive.ReadInt();
        fixLeft = (fix & kFixLeft) != 0;
        fixRight = (fix & kFixRight) != 0;
        fixTop = (fix & kFixTop) != 0;
        fixBottom = (fix & kFixBottom) != 0;
    }
    if (header.version >= 0x102)
        archive.ReadFloat(speed);
}

// Each fixed edge multiplies in the distance to it, so fixing more edges also changes the height
// in between. With waveAmp 0.03, size 1 and y = 0.5, fixTop alone gives 0.015, and fixTop with
// fixBottom gives 0.0075.
float CPlaceMeshHotelFlagModifier::AmplitudeAt(float x, float y) const
{
    float a = waveAmp;
    if (fixTop)
        a *= y;
    if (fixLeft)
        a *= x;
    if (fixRight)
        a *= size.x - x;
    if (fixBottom)
        a *= size.y - y;
    return a;
}

void CPlaceMeshHotelFlagModifier::Update(double time, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    SetDrawRangeCount(mesh, 1);
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, *this, 0);
    // If the grid is refused the mesh is empty, so the triangle count becomes 0 and the loop below
    // does nothing.
    BuildMeshGrid(mesh, size.x, size.y, segments.x, segments.y, start.x, start.y, rect);
    mesh.sections[0].triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);

    const CMatrix34 projection = IsometricProjection();
    CMatrix34 output;
    projection.Multiply(output, SheetTurn(xAngle, yAngle));
    // The matrix the mesh is drawn with: its vertices are in the object's unit space.
    CMatrix34 phaseMatrix;
    GetUnitToWorldMatrix(mesh).Multiply(phaseMatrix, projection);

    for (CPlaceMeshVertex& vertex : mesh.vertices) {
        const float p = ApplyRow(phaseMatrix, 0, vertex.x, vertex.y, vertex.z);
        const float q = ApplyRow(phaseMatrix, 1, vertex.x, vertex.y, vertex.z);
        // The sum is made in double and narrowed once at the end, so a large time loses less of
        // the phase.
        const auto phase = static_cast<float>(double(p) * waveDir.x + time * speed + double(q) * waveDir.y);
        const float w = std::sin(phase) * AmplitudeAt(vertex.x, vertex.y);
        // Kept aside because vertex.x is overwritten before the other two rows need it.
        const float x = vertex.x;
        const float y = vertex.y;
        vertex.x = ApplyRow(output, 0, x, y, w);
        vertex.y = ApplyRow(output, 1, x, y, w);
        vertex.z = ApplyRow(output, 2, x, y, w);
    }
}

void CPlaceMeshHotelFlagModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
}

} // namespace PlaceSDK
