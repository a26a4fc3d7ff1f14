// The triangle-mesh generator beside the engine's GLU tessellator on a closed outline of 1,000
// points (a rippled circle, as a flattened spline gives it), both measured in the same run:
// - MeshGen.optimise: the spline-noise modifier's default steps (two Delaunay and smoothing
//   pairs, no refinement);
// - MeshGen.refine: one centroid and refinement pair before them.
// An iteration of either side turns the outline into one mesh, as the spline-noise modifier
// does when it builds: the reference tessellates it with a tessellator made for the call, the
// generator runs its steps on the tessellator's triangles (its input, made once) and returns
// new arrays. Items are outlines meshed, so the ratio compares the time each side takes for
// one outline; the triangles each side returns are shown beside (the refinement returns more
// than three times as many as the tessellation: the ratio of the refine case is the price of
// that work, not a rate of like with like).
// Each case prints the generator's rate as a ratio of the reference's at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/modifiers/meshgen/MeshGen.h"

namespace {

using Engine::Geometry::CPolygon;
using Engine::Geometry::CTessellator;
using namespace Engine::MeshGen;

constexpr int kOutlinePoints = 1000;

CPolygon Outline()
{
    CPolygon::PointList points;
    for (int i = 0; i < kOutlinePoints; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / kOutlinePoints;
        const double r = 400.0 * (1.0 + 0.12 * std::sin(23.0 * a));
        points.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
    }
    return CPolygon(points);
}

struct CInput
{
    std::vector<CMeshGenVertex> vertices;
    std::vector<uint16_t> indices;
};

CInput Tessellated(const CPolygon& outline)
{
    CTessellator tessellator;
    tessellator.TessellatePolygon(outline);
    tessellator.Compact();
    CInput input;
    for (const CTessellator::Vertex& v : tessellator.Vertices())
    {
        CMeshGenVertex out;
        out.x = v.x;
        out.y = v.y;
        input.vertices.push_back(out);
    }
    input.indices = tessellator.Indices();
    return input;
}

void Reference(benchmark::State& state)
{
    const CPolygon outline = Outline();
    int64_t triangles = 0;
    for (auto _ : state)
    {
        CTessellator tessellator;
        tessellator.TessellatePolygon(outline);
        triangles = static_cast<int64_t>(tessellator.Indices().size() / 3);
        benchmark::DoNotOptimize(tessellator.Indices().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
}

void Generator(benchmark::State& state, int refinements)
{
    const CInput input = Tessellated(Outline());
    std::vector<std::unique_ptr<CMeshGenStep>> owned;
    for (int r = 0; r < refinements; ++r)
    {
        owned.push_back(std::make_unique<CCentroidStep>());
        owned.push_back(std::make_unique<CRefineStep>());
    }
    for (int o = 0; o < 2; ++o)
    {
        owned.push_back(std::make_unique<CDelaunayStep>());
        owned.push_back(std::make_unique<CSmoothStep>());
    }
    std::vector<CMeshGenStep*> steps;
    for (const auto& step : owned)
        steps.push_back(step.get());

    // The generator's diagnostics (its warnings about ears, refinement limits) go to standard
    // output; they are kept out of the report while it runs.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, STDOUT_FILENO);
    int64_t triangles = 0;
    for (auto _ : state)
    {
        CMeshGenVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
        glmesh2(static_cast<int32_t>(input.vertices.size()), static_cast<int32_t>(input.indices.size()), steps,
                input.vertices.data(), input.indices.data(), vertices, vertexCount, indices, indexCount);
        triangles = indexCount / 3;
        delete[] vertices;
        delete[] indices;
    }
    std::fflush(stdout);
    if (saved >= 0)
    {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0)
        close(null);
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
}


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const char* name : {"MeshGen.optimise", "MeshGen.refine"})
    {
        const int refinements = std::string(name) == "MeshGen.refine" ? 1 : 0;
        benchmark::RegisterBenchmark((std::string(name) + "/glmesh2").c_str(), &Generator, refinements)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(), &Reference)
            ->Unit(benchmark::kMillisecond);
    }
    Bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"MeshGen.optimise", "MeshGen.refine"})
        reporter.PrintRatio(name, "glmesh2", "outlines");
    benchmark::Shutdown();
    return 0;
}
