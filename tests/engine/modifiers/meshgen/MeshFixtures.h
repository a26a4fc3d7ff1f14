#pragma once
// Inputs for the mesh generator tests: hand-made triangle lists, outlines triangulated by the
// engine's tessellator (the way the spline-noise modifier feeds the generator), and a store
// loaded from either.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/modifiers/meshgen/MeshStore.h"

namespace MeshGenTest {

using Engine::MeshGen::CMeshGenVertex;
using Engine::MeshGen::CMeshStore;

using Point = std::pair<double, double>;
using Outline = std::vector<Point>;

struct CInputMesh
{
    std::vector<CMeshGenVertex> vertices;
    std::vector<uint16_t> indices;

    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
    int32_t IndexCount() const { return static_cast<int32_t>(indices.size()); }
};

// Vertices at the points (texture coordinates u = x / 10, v = y / 10) and the given triangles.
CInputMesh MakeMesh(const std::vector<Point>& points, const std::vector<int>& indices);

// The outline triangulated with the non-zero winding rule by the engine's tessellator,
// with unused vertices removed.
CInputMesh TessellateOutline(const Outline& outline);

// A (columns + 1) x (rows + 1) grid over [0, width] x [0, height], each cell cut in two.
CInputMesh MakeGrid(int columns, int rows, double width, double height);

// Outlines.
Outline RegularPolygon(int corners, double radius, double cx = 0.0, double cy = 0.0);
Outline Star(int spikes, double outer, double inner);
// A closed curve of `count` points whose radius ripples (the benchmark's outline too).
Outline WavyOutline(int count, double radius, int waves, double depth);

// Loads the mesh into the store (throws what the store throws).
void Load(CMeshStore& store, const CInputMesh& mesh);

// Runs `call` with standard output captured and returns what it printed.
template <typename Call>
std::string CaptureOutput(Call call);

std::string StartCapture();
std::string EndCapture();

template <typename Call>
std::string CaptureOutput(Call call)
{
    StartCapture();
    try
    {
        call();
    }
    catch (...)
    {
        EndCapture();
        throw;
    }
    return EndCapture();
}

} // namespace MeshGenTest
