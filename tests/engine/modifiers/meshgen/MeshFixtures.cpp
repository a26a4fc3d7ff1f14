/*
 * Builds the input meshes of the tests and manages the capture of standard output. Outline
 * functions return bare points, which TessellateOutline turns into triangles, while MakeGrid lays
 * out its own triangles and passes them to MakeMesh. Both ways end in a CInputMesh, whose arrays
 * Load hands to a store.
 */
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/geometry/Polygon.h"
#include "engine/core/geometry/Tessellator.h"

namespace MeshGenTest {

// Indices are narrowed to 16 bits without a range check, so a value above 65535 would wrap.
CInputMesh MakeMesh(const std::vector<Point>& points, const std::vector<int>& indices)
{
    CInputMesh mesh;
    for (const Point& p : points)
    {
        CMeshGenVertex v;
        v.x = static_cast<float>(p.first);
        v.y = static_cast<float>(p.second);
        // z and colour get fixed values here, whereas TessellateOutline leaves them as
        // CMeshGenVertex sets them.
        v.z = 7.0f;
        v.colour = 0x12345678u;
        v.u = static_cast<float>(p.first / 10.0);
        v.v = static_cast<float>(p.second / 10.0);
        mesh.vertices.push_back(v);
    }
    for (int i : indices)
        mesh.indices.push_back(static_cast<uint16_t>(i));
    return mesh;
}

CInputMesh TessellateOutline(const Outline& outline)
{
    Engine::Geometry::CPolygon::PointList points;
    for (const Point& p : outline)
        points.push_back({static_cast<float>(p.first), static_cast<float>(p.second), 0.0f});
    Engine::Geometry::CTessellator tessellator;
    tessellator.TessellatePolygon(Engine::Geometry::CPolygon(points));
    // Compact comes before the vertices and indices are read, so that both arrays describe the
    // same numbering.
    tessellator.Compact();
    CInputMesh mesh;
    for (const auto& v : tessellator.Vertices())
    {
        CMeshGenVertex out;
        out.x = v.x;
        out.y = v.y;
        out.u = v.x / 10.0f;
        out.v = v.y / 10.0f;
        mesh.vertices.push_back(out);
    }
    mesh.indices = tessellator.Indices();
    return mesh;
}

CInputMesh MakeGrid(int columns, int rows, double width, double height)
{
    std::vector<Point> points;
    std::vector<int> indices;
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= columns; ++c)
            points.emplace_back(width * c / columns, height * r / rows);
    }
    const int stride = columns + 1;
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // With 6 columns the stride is 7, so cell r = 1, c = 2 has a = 9, b = 10, d = 16, e =
            // 17 and gives (9, 10, 17) and (9, 17, 16), both counter-clockwise.
            const int a = r * stride + c;
            const int b = a + 1;
            const int d = a + stride;
            const int e = d + 1;
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
    }
    return MakeMesh(points, indices);
}

Outline RegularPolygon(int corners, double radius, double cx, double cy)
{
    Outline outline;
    for (int i = 0; i < corners; ++i)
    {
        // The angle stops one step short of the full turn, so the first point is not repeated.
        const double a = 2.0 * std::numbers::pi * i / corners;
        outline.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return outline;
}

Outline Star(int spikes, double outer, double inner)
{
    Outline outline;
    for (int i = 0; i < 2 * spikes; ++i)
    {
        const double a = std::numbers::pi * i / spikes;
        // Even points are tips and odd ones notches: 7 spikes give 14 points.
        const double r = i % 2 == 0 ? outer : inner;
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

Outline WavyOutline(int count, double radius, int waves, double depth)
{
    Outline outline;
    for (int i = 0; i < count; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / count;
        // A depth below 1 keeps the radius positive; radius 50 with depth 0.2 ripples between 40
        // and 60.
        const double r = radius * (1.0 + depth * std::sin(waves * a));
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

void Load(CMeshStore& store, const CInputMesh& mesh)
{
    store.Load(mesh.VertexCount(), mesh.IndexCount(), mesh.vertices.data(), mesh.indices.data());
}

std::string StartCapture()
{
    // Flushing first keeps text printed earlier out of the capture. GoogleTest allows one capture
    // of standard output at a time, so EndCapture has to follow before the next start.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    return {};
}

std::string EndCapture()
{
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace MeshGenTest
