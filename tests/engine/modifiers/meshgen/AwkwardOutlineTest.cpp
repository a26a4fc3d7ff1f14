// Outlines that are hard to mesh, triangulated by the engine's tessellator as the spline-noise
// modifier does it, then put through the modifier's step sequence with the invariant checker
// after every operation. Every refinement must end with the quality bound met (no region
// triangle with an angle below 20° or above 160°, other than an outline angle between two
// boundary edges) or with the refinement's own message that it stopped, and the whole call
// must end with a mesh or a clean error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "MeshFixtures.h"
#include "MeshInvariants.h"
#include "engine/modifiers/meshgen/MeshGen.h"
#include "engine/modifiers/meshgen/Optimization.h"
#include "engine/modifiers/meshgen/Refinement.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

// Cases that name only an outline run one refinement and two optimization rounds.
struct COutlineCase
{
    const char* name;
    Outline outline;
    int refinements = 1;
    int optimizations = 2;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const COutlineCase& c, std::ostream* out)
{
    *out << c.name;
}

// Triangles outside the region are skipped, since the quality bound does not apply to them.
int BadRegionTriangles(const CMeshStore& store)
{
    int bad = 0;
    for (int32_t t = 0; t < store.nt; ++t)
    {
        if (store.inRegion(t) && store.triangleQuality(t).bad)
            ++bad;
    }
    return bad;
}

// The result is the squared length, which is enough for the comparison with 0. Triangles outside
// the region count too, and a store without triangles gives HUGE_VAL.
double ShortestEdge(const CMeshStore& store)
{
    double shortest = HUGE_VAL;
    for (int32_t t = 0; t < store.nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const CMeshPoint d = store.coords[store.tris[t].v[(k + 1) % 3]] - store.coords[store.tris[t].v[k]];
            shortest = std::min(shortest, Dot(d, d));
        }
    }
    return shortest;
}

// The bottom and right sides get perSide points each, shifted across the side by up to jitter; the
// last two corners are exact. With perSide 15 the points are 10 / 15 = 0.67 apart and the outline
// has 32. The fixed seed keeps the outline the same from run to run.
Outline NearCollinear(int perSide, double jitter, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-jitter, jitter);
    Outline outline;
    for (int i = 0; i < perSide; ++i)
        outline.emplace_back(10.0 * i / perSide, noise(random));
    for (int i = 0; i < perSide; ++i)
        outline.emplace_back(10.0 + noise(random), 10.0 * i / perSide);
    outline.emplace_back(10.0, 10.0);
    outline.emplace_back(0.0, 10.0);
    return outline;
}

// The first point again at the end, or a hair beside it.
Outline WithClosingPoint(Outline outline, double offset = 0.0)
{
    // Needs at least one point. Offset 0 repeats the first point exactly; 1e-4 leaves a closing
    // edge about 1.4e-4 long.
    outline.emplace_back(outline.front().first - offset, outline.front().second + offset);
    return outline;
}

Outline WithDoubledPoints(Outline outline)
{
    Outline doubled;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        doubled.push_back(outline[i]);
        // Points 1, 4, 7 and so on appear twice in a row, giving edges of zero length; 12 points
        // would become 16.
        if (i % 3 == 1)
            doubled.push_back(outline[i]);
    }
    return doubled;
}

// The angle rises steadily and the radius stays positive, so the outline cannot cross itself. With
// 40 points the directions are 9° apart while the radius jumps between 5 and 30, which makes
// narrow spikes.
Outline RandomStarShape(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> radius(5.0, 30.0);
    Outline outline;
    for (int i = 0; i < count; ++i)
    {
        const double a = 2.0 * 3.141592653589793 * i / count;
        const double r = radius(random);
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

std::vector<COutlineCase> Cases()
{
    std::vector<COutlineCase> cases = {
        {"SliverTriangle", {{0, 0}, {10, 0}, {5, 0.3}}},
        {"ThinRectangle", {{0, 0}, {20, 0}, {20, 1}, {0, 1}}},
        {"NeedleStar", Star(5, 30.0, 4.0)},
        {"NearCollinearSides", NearCollinear(15, 1e-4, 1)},
        {"AlmostStraightSides", NearCollinear(25, 1e-9, 2)},
        {"ClosingPointRepeated", WithClosingPoint(RegularPolygon(9, 20.0))},
        {"ClosingPointAlmostRepeated", WithClosingPoint(RegularPolygon(9, 20.0), 1e-4)},
        {"PointsRepeated", WithDoubledPoints(Star(6, 25.0, 10.0))},
        {"CShape", {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 8}, {10, 8}, {10, 10}, {0, 10}}},
        {"Wavy", WavyOutline(150, 100.0, 9, 0.15), 2, 2},
        {"TwoRefinements", RegularPolygon(7, 10.0), 2, 1},
    };
    // These six share a name; the index added where the suite is instantiated tells them apart.
    for (unsigned seed = 1; seed <= 6; ++seed)
        cases.push_back({"RandomStar", RandomStarShape(40, seed), 1, 2});
    return cases;
}

} // namespace

class AwkwardOutlineTest : public testing::TestWithParam<COutlineCase>
{
};

TEST_P(AwkwardOutlineTest, RefinesToTheQualityBoundOrSaysItStopped)
{
    const COutlineCase& c = GetParam();
    const CInputMesh mesh = TessellateOutline(c.outline);
    CMeshStore store;
    CaptureOutput([&]() { Load(store, mesh); });
    // Set up after the load, so the watch follows the refinement and optimization of a mesh that
    // is already complete.
    CInvariantWatch watch(store);
    for (int r = 0; r < c.refinements; ++r)
    {
        // The output is kept because the printed text is the only sign this test has that a
        // refinement gave up early.
        const std::string output = CaptureOutput([&]() {
            insertCentroids(store);
            refineRd(store);
        });
        const int bad = BadRegionTriangles(store);
        // These must match the wording that the refinement prints. If a message is reworded, an
        // outline that stops early with bad triangles left fails here.
        const bool stopped = output.find("refineRd aborted") != std::string::npos ||
                             output.find("falls on vertex") != std::string::npos;
        EXPECT_TRUE(bad == 0 || stopped) << bad << " bad triangles after refinement " << r << " of " << store.nt
                                          << "; printed:\n"
                                          << output;
        // An ASSERT, as further steps on a mesh with broken invariants would only add misleading
        // failures.
        ASSERT_TRUE(watch.Result());
        EXPECT_TRUE(CheckInvariants(store, watch.Reference())) << "at the end of refinement " << r;
    }
    // The angle bound is not checked again after these rounds; from here on the test asks for
    // intact invariants, edges of nonzero length and a vertex count within the limit.
    for (int o = 0; o < c.optimizations; ++o)
    {
        CaptureOutput([&]() {
            optimizeDelaunay(store);
            smoothVertices(store);
        });
    }
    EXPECT_TRUE(watch.Result());
    EXPECT_TRUE(CheckInvariants(store, watch.Reference()));
    EXPECT_GT(ShortestEdge(store), 0.0) << "no two vertices of an edge at one place";
    EXPECT_LE(store.nv, CMeshStore::kMaxVertices);
}

TEST_P(AwkwardOutlineTest, TheCallEndsWithAMeshOrACleanError)
{
    const COutlineCase& c = GetParam();
    const CInputMesh mesh = TessellateOutline(c.outline);
    // The step list holds plain pointers, so owned has to outlive the glmesh2 call. The order is
    // that of the test above: all refinements, then all optimizations. Two of each make 8 steps.
    std::vector<std::unique_ptr<CMeshGenStep>> owned;
    std::vector<CMeshGenStep*> steps;
    for (int r = 0; r < c.refinements; ++r)
    {
        owned.push_back(std::make_unique<CCentroidStep>());
        owned.push_back(std::make_unique<CRefineStep>());
    }
    for (int o = 0; o < c.optimizations; ++o)
    {
        owned.push_back(std::make_unique<CDelaunayStep>());
        owned.push_back(std::make_unique<CSmoothStep>());
    }
    for (auto& step : owned)
        steps.push_back(step.get());
    // Null at the start, so that the error branch can tell that a failed call handed nothing out.
    CMeshGenVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    std::string error;
    CaptureOutput([&]() {
        // Only the mesh generator's own exception counts as a clean error; any other type escapes
        // and fails the test. An empty error text stands for success below.
        try
        {
            glmesh2(mesh.VertexCount(), mesh.IndexCount(), steps, mesh.vertices.data(), mesh.indices.data(), vertices,
                    vertexCount, indices, indexCount);
        }
        catch (const CMeshGenException& e)
        {
            error = e.what();
        }
    });
    if (error.empty())
    {
        ASSERT_NE(vertices, nullptr);
        // The steps may add vertices, but the result may not have fewer than the input.
        EXPECT_GE(vertexCount, mesh.VertexCount());
        EXPECT_EQ(indexCount % 3, 0);
        for (int32_t i = 0; i < indexCount; ++i)
            EXPECT_LT(indices[i], vertexCount);
    }
    else
    {
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(indices, nullptr);
    }
    // The arrays belong to the caller. After an error both pointers are expected to be null, and
    // delete[] on null does nothing.
    delete[] vertices;
    delete[] indices;
}

INSTANTIATE_TEST_SUITE_P(Outlines, AwkwardOutlineTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<COutlineCase>& info) {
                             // GoogleTest requires unique test names, and RandomStar occurs six
                             // times, so the index is added: RandomStar11 to RandomStar16.
                             return std::string(info.param.name) + std::to_string(info.index);
                         });
