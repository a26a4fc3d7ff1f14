// The generator's call, its store and its input checks: loading, adjacency and boundary
// curves, corners and region flags, the output, and the refusals (each a message on standard
// output and a CMeshGenException, never the end of the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "MeshFixtures.h"
#include "MeshInvariants.h"
#include "engine/modifiers/meshgen/MeshGen.h"
#include "engine/modifiers/meshgen/Refinement.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

// Counts its runs and leaves the store alone, so a test can show that a refused or empty call did
// not get as far as its steps.
class CCountingStep : public CMeshGenStep
{
public:
    void Run() override { ++runs; }
    int runs = 0;
};

// The outcome of one glmesh2 call: the arrays (owned), or the exception's text; and what
// was printed.
struct CCallResult
{
    std::vector<CMeshGenVertex> vertices;
    std::vector<uint16_t> indices;
    bool threw = false;
    // True when both pointers and both counts came back as null and zero.
    bool outputsNull = false;
    std::string error;
    std::string printed;
};

// A count of -2 stands for the mesh's own count, which leaves -1 free to be passed on as a bad
// count. Exceptions other than CMeshGenException are not caught here and fail the test.
CCallResult Call(const CInputMesh& mesh, const std::vector<CMeshGenStep*>& steps, int32_t vertexCount = -2,
                 int32_t indexCount = -2)
{
    CCallResult result;
    // The outputs start as non-null pointers and counts of -1, so outputsNull can become true only
    // if glmesh2 has cleared them itself.
    CMeshGenVertex* outVertices = reinterpret_cast<CMeshGenVertex*>(0x1);
    uint16_t* outIndices = reinterpret_cast<uint16_t*>(0x1);
    int32_t outVertexCount = -1;
    int32_t outIndexCount = -1;
    // The exception is caught inside the captured call. If it left the lambda, CaptureOutput would
    // rethrow it and the printed text would be lost.
    result.printed = CaptureOutput([&]() {
        try
        {
            glmesh2(vertexCount == -2 ? mesh.VertexCount() : vertexCount,
                    indexCount == -2 ? mesh.IndexCount() : indexCount, steps, mesh.vertices.data(),
                    mesh.indices.data(), outVertices, outVertexCount, outIndices, outIndexCount);
        }
        catch (const CMeshGenException& e)
        {
            result.threw = true;
            result.error = e.what();
        }
    });
    // Evaluated before the arrays are freed and for failed calls too, since a refusal has to clear
    // the outputs as well.
    result.outputsNull = outVertices == nullptr && outIndices == nullptr && outVertexCount == 0 && outIndexCount == 0;
    if (!result.threw && outVertices != nullptr)
    {
        result.vertices.assign(outVertices, outVertices + outVertexCount);
        result.indices.assign(outIndices, outIndices + outIndexCount);
    }
    // The caller owns the arrays. Deleting null does nothing, but the start values above are no
    // valid pointers, so this depends on glmesh2 overwriting them on every path, including those
    // that throw.
    delete[] outVertices;
    delete[] outIndices;
    return result;
}

// a, b, c counter-clockwise; (b, a, d) counter-clockwise too.
const std::vector<Point> kFourPoints = {{0, 0}, {1, 0}, {0.5, 1}, {0.5, -1}};

} // namespace

TEST(MeshStoreTest, IndexCountZeroGivesNullArraysAndRunsNoStep)
{
    CCountingStep step;
    // The mesh holds a valid triangle; it is the index count of 0 passed along with it that makes
    // the input empty.
    const CCallResult result = Call(MakeMesh(kFourPoints, {0, 1, 2}), {&step}, 4, 0);
    EXPECT_FALSE(result.threw);
    EXPECT_TRUE(result.outputsNull);
    EXPECT_EQ(step.runs, 0);
    EXPECT_EQ(result.printed, "");
}

TEST(MeshStoreTest, SingleTriangleLoadsWithThreeCornersAndOneCurve)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}));
    EXPECT_EQ(store.nv, 3);
    EXPECT_EQ(store.nt, 1);
    EXPECT_EQ(store.nc, 1);
    EXPECT_EQ(store.nb, 3);
    EXPECT_EQ(store.ne, 3);
    EXPECT_EQ(store.nmax, 12);
    EXPECT_EQ(store.ncorner, 3);
    // All three vertices are turns of the outline, so each one is a corner, and they lie within
    // the region polygon built around their own bounds.
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(store.cornerFlag[v], 1);
        EXPECT_EQ(store.regionFlag[v], 1);
    }
    EXPECT_DOUBLE_EQ(store.extent, 1.2);
    EXPECT_NEAR(store.cos2Min, 0.8830222215594891, 1e-15);
    EXPECT_NEAR(store.offFactor, 2.7222152734165013, 1e-14);
    EXPECT_TRUE(CheckInvariants(store, CaptureReference(store)));
}

TEST(MeshStoreTest, TessellatedOutlinesLoadConsistently)
{
    for (const Outline& outline : {RegularPolygon(12, 5.0), Star(7, 10.0, 3.0), WavyOutline(200, 50.0, 9, 0.2)})
    {
        CMeshStore store;
        const CInputMesh mesh = TessellateOutline(outline);
        Load(store, mesh);
        EXPECT_EQ(store.nc, 1);
        // Each outline point becomes one boundary vertex, and a closed curve has as many edges as
        // vertices: 12, 14 and 200 here.
        EXPECT_EQ(store.nb, static_cast<int32_t>(outline.size()));
        EXPECT_TRUE(CheckInvariants(store, CaptureReference(store)));
    }
}

// Interior edges are numbered first, in the order of the pairwise search; boundary edges
// after them, curve by curve.
TEST(MeshStoreTest, EdgeNumbersFollowThePairSearchThenTheBoundaryWalk)
{
    CMeshStore store;
    // A square with its centre: triangles around the centre 4.
    Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}));
    // Four spokes to the centre and four outer sides.
    ASSERT_EQ(store.ne, 8);
    // (1, 0) share 1-4, (2, 1) share 2-4, (3, 0) share 0-4, (3, 2) share 3-4.
    EXPECT_EQ(store.tris[1].e[1], 0);
    // An edge is stored in the slot opposite to it. Edge 1-4 is opposite vertex 2 in triangle (1,
    // 2, 4), which is slot 1, and opposite vertex 0 in triangle (0, 1, 4), which is slot 0.
    EXPECT_EQ(store.tris[0].e[0], 0);
    EXPECT_EQ(store.tris[2].e[1], 1);
    EXPECT_EQ(store.tris[3].e[0], 2);
    EXPECT_EQ(store.tris[3].e[1], 3);
    // The centre is in slot 2 of each triangle, so the outer side is found there. The spokes use
    // up 0 to 3, which leaves 4 and above for the boundary.
    for (int t = 0; t < 4; ++t)
        EXPECT_GE(store.tris[t].e[2], 4) << "the outer edge of triangle " << t;
    EXPECT_TRUE(CheckStructure(store));
}

// The adjacency search pairs triangles through a table of directed edges; it must give the
// numbering and the first error of the search over all pairs that it stands for.
namespace {

// The plain search that the store's result is measured against: it compares every pair of
// triangles edge by edge, fills in neighbours and interior edge numbers, and returns the first
// error's text, or an empty string. The loop order is part of the result, since it decides both
// the numbering and which error comes first. Slots without a partner keep the values of a default
// CMeshTriangle.
std::string QuadraticAdjacency(const CInputMesh& mesh, std::vector<CMeshTriangle>& tris, int32_t& ne)
{
    const int32_t nt = mesh.IndexCount() / 3;
    tris.assign(nt, CMeshTriangle{});
    for (int32_t t = 0; t < nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
            tris[t].v[k] = mesh.indices[3 * t + k];
    }
    ne = 0;
    for (int32_t i = 1; i < nt; ++i)
    {
        for (int32_t j = 0; j < i; ++j)
        {
            for (int k = 0; k < 3; ++k)
            {
                for (int l = 0; l < 3; ++l)
                {
                    CMeshTriangle& A = tris[i];
                    CMeshTriangle& B = tris[j];
                    // k to k1 and l to l1 are the directed edges being compared; k2 and l2 are the
                    // slots opposite to them, where neighbour and edge number are stored.
                    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3, l1 = (l + 1) % 3, l2 = (l + 2) % 3;
                    // Two counter-clockwise triangles on either side of an edge run along it in
                    // opposite directions. The same direction means that both lie on the same
                    // side.
                    if (A.v[k] == B.v[l] && A.v[k1] == B.v[l1])
                        return "glmesh2:  Two or more triangles have the same pair of adjacent vertex indices.";
                    if (A.v[k] == B.v[l1] && A.v[k1] == B.v[l])
                    {
                        // The same third vertex makes it one triangle listed in both directions,
                        // such as (0, 1, 2) and (0, 2, 1).
                        if (A.v[k2] == B.v[l2])
                            return "glmesh2:  The same triple of vertex indices occurs\n with both cyclical orderings.";
                        // The edge of B already has a neighbour, so A would be the third triangle
                        // on it. With (1, 0, 3), (0, 1, 2), (0, 1, 2) the second triangle takes
                        // edge 0-1 of the first; the third then meets that neighbour, finds vertex
                        // 2 in it as well and is reported as a duplicate.
                        if (B.n[l2] >= 0)
                        {
                            if (A.v[k2] == tris[B.n[l2]].v[k2])
                                return "glmesh2:  Duplicate vertex index triples.";
                            return "glmesh2:  Two or more triangles have the same pair of adjacent vertex indices.";
                        }
                        A.n[k2] = j;
                        B.n[l2] = i;
                        // Both triangles get the same number, and numbers are given out in the
                        // order in which the pairs are found.
                        A.e[k2] = B.e[l2] = ne++;
                    }
                }
            }
        }
    }
    return "";
}

// Tells the errors of the pair search from the store's other refusals, such as inconsistent
// counts, which QuadraticAdjacency knows nothing about.
bool IsAdjacencyMessage(const std::string& text)
{
    return text.find("adjacent vertex indices") != std::string::npos ||
           text.find("cyclical orderings") != std::string::npos || text.find("Duplicate vertex") != std::string::npos;
}

} // namespace

TEST(MeshStoreTest, AdjacencyMatchesTheSearchOverAllPairs)
{
    // The fixed seed gives the same sequence of random numbers in each run, so a failing round can
    // be repeated.
    std::mt19937 random(31);
    // Valid meshes: a grid with its triangles shuffled and their vertex lists rotated.
    for (int round = 0; round < 20; ++round)
    {
        CInputMesh mesh = MakeGrid(6, 5, 6.0, 5.0);
        const int nt = mesh.IndexCount() / 3;
        std::vector<int> order(nt);
        for (int t = 0; t < nt; ++t)
            order[t] = t;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<uint16_t> indices;
        for (int t : order)
        {
            // Rotating a triangle's list, for example (a, b, c) to (b, c, a) with r = 1, keeps it
            // counter-clockwise but moves its edges to other slots. Together with the shuffle this
            // varies the order in which the search meets the edges.
            const int r = static_cast<int>(random() % 3);
            for (int k = 0; k < 3; ++k)
                indices.push_back(mesh.indices[3 * t + (k + r) % 3]);
        }
        mesh.indices = indices;
        std::vector<CMeshTriangle> expected;
        int32_t interior = 0;
        ASSERT_EQ(QuadraticAdjacency(mesh, expected, interior), "");
        CMeshStore store;
        Load(store, mesh);
        for (int t = 0; t < nt; ++t)
        {
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(store.tris[t].n[k], expected[t].n[k]);
                // The pair search numbers interior edges alone. For the others the test asks only
                // that the store's number comes after them: the grid has 42 vertices, 22 boundary
                // edges and 101 edges in all, so interior is 79 and boundary edges start there.
                if (expected[t].e[k] >= 0)
                    EXPECT_EQ(store.tris[t].e[k], expected[t].e[k]);
                else
                    EXPECT_GE(store.tris[t].e[k], interior);
            }
        }
    }
    // Triangle soups over a few points: the same first error, or none.
    const std::vector<Point> points = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 1}, {1, 2}};
    for (int round = 0; round < 400; ++round)
    {
        std::vector<int> indices;
        // Two to five triangles over six points: few enough points that shared and repeated edges
        // come up often.
        const int nt = 2 + static_cast<int>(random() % 4);
        for (int t = 0; t < nt; ++t)
        {
            int a = 0, b = 0, c = 0;
            // Draws again until the three points are distinct and not in line, and the swap below
            // turns clockwise ones round. Otherwise the store could refuse the soup for a single
            // bad triangle, and the adjacency error would not be reached. The coordinates are
            // small whole numbers, so the comparison with zero is exact.
            do
            {
                a = static_cast<int>(random() % 6);
                b = static_cast<int>(random() % 6);
                c = static_cast<int>(random() % 6);
            } while (a == b || b == c || c == a ||
                     Cross({points[b].first - points[a].first, points[b].second - points[a].second},
                           {points[c].first - points[a].first, points[c].second - points[a].second}) == 0.0);
            if (Cross({points[b].first - points[a].first, points[b].second - points[a].second},
                      {points[c].first - points[a].first, points[c].second - points[a].second}) < 0.0)
                std::swap(b, c);
            indices.insert(indices.end(), {a, b, c});
        }
        const CInputMesh mesh = MakeMesh(points, indices);
        std::vector<CMeshTriangle> expected;
        int32_t interior = 0;
        const std::string expectedError = QuadraticAdjacency(mesh, expected, interior);
        CMeshStore store;
        std::string error;
        // The capture keeps the messages of the many refused soups out of the test's own output.
        CaptureOutput([&]() {
            try
            {
                Load(store, mesh);
            }
            catch (const CMeshGenException& e)
            {
                error = e.what();
            }
        });
        // A soup that passes the pair search may still be refused for another reason, for instance
        // because its triangles are not connected. Such an error is accepted as long as it is not
        // one of the adjacency messages.
        if (!expectedError.empty())
            EXPECT_EQ(error, expectedError) << "round " << round;
        else
            EXPECT_FALSE(IsAdjacencyMessage(error)) << "round " << round << ": " << error;
    }
}

// One input that has to be refused. The name also becomes the suffix of the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct CRefusal
{
    const char* name;
    std::vector<Point> points;
    std::vector<int> indices;
    const char* message; // as printed
};

// GoogleTest finds this function through the parameter's type and uses it to describe a parameter;
// without it the object would be shown as raw bytes.
void PrintTo(const CRefusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class MeshStoreRefusalTest : public testing::TestWithParam<CRefusal>
{
};

// Runs one refusal through the whole call and checks its three signs: the exception, the cleared
// outputs and the printed message, with the counting step left untouched.
TEST_P(MeshStoreRefusalTest, PrintsItsMessageAndThrowsWithNothingReturned)
{
    const CRefusal& refusal = GetParam();
    CCountingStep step;
    const CCallResult result = Call(MakeMesh(refusal.points, refusal.indices), {&step});
    ASSERT_TRUE(result.threw);
    EXPECT_TRUE(result.outputsNull);
    EXPECT_EQ(step.runs, 0);
    // Searches for the message instead of comparing the whole text, because warnings may be
    // printed before it.
    EXPECT_NE(result.printed.find(refusal.message), std::string::npos) << result.printed;
    std::string text = refusal.message;
    // The printed message ends in a newline and the exception's text does not; the rest has to be
    // identical.
    text.pop_back();
    EXPECT_EQ(result.error, text);
}

// Points: a, b, c, d as in kFourPoints; the pinched region is an outline touching a hole.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MeshStoreRefusalTest,
    testing::Values(
        CRefusal{"DuplicateTriples", kFourPoints, {1, 0, 3, 0, 1, 2, 0, 1, 2}, "glmesh2:  Duplicate vertex index triples.\n"},
        CRefusal{"SameDirectedEdge",
                 kFourPoints,
                 {0, 1, 2, 1, 0, 3, 0, 1, 2},
                 "glmesh2:  Two or more triangles have the same pair of adjacent vertex indices.\n"},
        CRefusal{"BothOrderings",
                 {{0, 0}, {1, 0}, {2, 0}},
                 {0, 1, 2, 0, 2, 1},
                 "glmesh2:  The same triple of vertex indices occurs\n with both cyclical orderings.\n"},
        CRefusal{"TwoSeparateTriangles",
                 {{0, 0}, {1, 0}, {0, 1}, {5, 0}, {6, 0}, {5, 1}},
                 {0, 1, 2, 3, 4, 5},
                 "glmesh2:  Inconsistent counts:  nv = 6, nb = 6, nc = 2, nt = 2, ne = 6\n"},
        CRefusal{"UnusedVertex",
                 {{0, 0}, {1, 0}, {0, 1}, {5, 5}},
                 {0, 1, 2},
                 "glmesh2:  Inconsistent counts:  nv = 4, nb = 3, nc = 1, nt = 1, ne = 3\n"},
        CRefusal{"IndexNotBelowVertexCount",
                 {{0, 0}, {1, 0}, {0, 1}},
                 {0, 1, 2, 2, 1, 3},
                 "glmesh2:  Vertex index 3 of triangle 1 is not below the vertex count 3.\n"},
        CRefusal{"RepeatedIndex", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 1}, "glmesh2:  Triangle 0 repeats a vertex index.\n"},
        CRefusal{"Clockwise", {{0, 0}, {1, 0}, {0, 1}}, {0, 2, 1}, "glmesh2:  Triangle 0 is not counter-clockwise.\n"},
        CRefusal{"NotANumber",
                 {{0, 0}, {1, 0}, {0, std::nan("")}},
                 {0, 1, 2},
                 "glmesh2:  Vertex 2 has a coordinate that is not a finite number.\n"},
        CRefusal{"Infinite",
                 {{0, 0}, {HUGE_VAL, 0}, {0, 1}},
                 {0, 1, 2},
                 "glmesh2:  Vertex 1 has a coordinate that is not a finite number.\n"},
        CRefusal{"TooManyTriangles",
                 {{0, 0}, {1, 0}, {0, 1}},
                 {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2},
                 "glmesh2:  Invalid input:  vertexCount = 3, indexCount = 18\n"},
        // A square outline with a triangular hole whose corner P (vertex 1) lies on the outline:
        // the counts hold, but P starts two boundary edges.
        CRefusal{"PinchedBoundary",
                 {{0, 0}, {1.5, 0}, {3, 0}, {3, 3}, {0, 3}, {2, 1}, {1, 1}, {0.8333, 0.3333}},
                 {0, 1, 7, 1, 2, 5, 2, 3, 5, 5, 3, 6, 3, 4, 6, 4, 0, 6, 1, 6, 7, 6, 0, 7},
                 "glmesh2:  Pinched boundary at vertex 1.\n"}),
    [](const testing::TestParamInfo<CRefusal>& info) { return std::string(info.param.name); });

TEST(MeshStoreTest, CountsOutsideTheRangeOfTheInputAreRefused)
{
    const CInputMesh mesh = MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
    struct Case
    {
        int32_t vertexCount;
        int32_t indexCount;
        const char* error;
    };
    // The counts are replaced while the arrays still hold three vertices and three indices. A
    // count of 70000 therefore has to be refused before that many vertices are read.
    for (const Case& c : {Case{-1, 3, "glmesh2:  Invalid input:  vertexCount = -1, indexCount = 3"},
                          Case{3, -3, "glmesh2:  Invalid input:  vertexCount = 3, indexCount = -3"},
                          Case{70000, 3, "glmesh2:  Too many vertices for 16-bit indices:  nv = 70000"}})
    {
        const CCallResult result = Call(mesh, {}, c.vertexCount, c.indexCount);
        EXPECT_TRUE(result.threw);
        EXPECT_TRUE(result.outputsNull);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(MeshStoreTest, TwoBoundaryEdgesInOneTriangleWarnAndGoOn)
{
    const CCallResult result = Call(MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}), {});
    EXPECT_FALSE(result.threw);
    // The lone triangle has three boundary edges, and the warning is expected exactly twice.
    // Comparing the whole output also rules out any other text.
    EXPECT_EQ(result.printed, "glmesh2:  WARNING:  Triangle 0 has two boundary edges.\n"
                              "glmesh2:  WARNING:  Triangle 0 has two boundary edges.\n");
}

TEST(MeshStoreTest, SquareHasFourCornersAndAStraightOutlineVertexIsNone)
{
    CMeshStore square;
    Load(square, MakeMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(square.ncorner, 4);

    // A vertex 1e-7 off the bottom edge lies within 1e-7 x 1.2 x width of it: no corner. At
    // 1.5e-7 it is one.
    for (const auto& [offset, corner] : {std::pair{1.0e-7, false}, std::pair{1.5e-7, true}})
    {
        CMeshStore store;
        // The vertex lies just above the bottom side, and the three triangles fan out so that it
        // stays on the outline. With a width of 1 the limit is 1.2e-7, which the two offsets
        // enclose: 1.0e-7 is below it and 1.5e-7 above. The gap is wide enough for the rounding to
        // float in MakeMesh.
        Load(store, MakeMesh({{0, 0}, {0.5, offset}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 4, 1, 2, 3, 1, 3, 4}));
        EXPECT_EQ(store.cornerFlag[1] == 1, corner) << offset;
        EXPECT_EQ(store.ncorner, corner ? 5 : 4) << offset;
        for (int v : {0, 2, 3, 4})
            EXPECT_EQ(store.cornerFlag[v], 1);
    }
}

TEST(MeshStoreTest, RegionPolygonIsTheBoundsWithAMarginOfFivePercent)
{
    CMeshStore store;
    Load(store, MakeMesh({{1, 2}, {11, 2}, {11, 7}, {1, 7}}, {0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(store.npoly, 4);
    // The bounds are 10 wide and 5 high, so five percent adds 0.5 on the left and right and 0.25
    // below and above: x from 0.5 to 11.5 and y from 1.75 to 7.25.
    EXPECT_DOUBLE_EQ(store.regionPolygon[0].x, 0.5);
    EXPECT_DOUBLE_EQ(store.regionPolygon[0].y, 1.75);
    EXPECT_DOUBLE_EQ(store.regionPolygon[2].x, 11.5);
    EXPECT_DOUBLE_EQ(store.regionPolygon[2].y, 7.25);
    // The first point is outside the mesh but within the margin. The other two lie just beyond the
    // margin, one to the right and one below.
    EXPECT_TRUE(store.pointInPolygon({11.4, 7.2}));
    EXPECT_FALSE(store.pointInPolygon({11.6, 5.0}));
    EXPECT_FALSE(store.pointInPolygon({5.0, 1.7}));
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(store.regionFlag[v], 1);
}

// Three points in line give a triangle without area and bounds without width or height. No vertex
// is flagged as part of the region, and a full round of steps has to leave such a mesh as it was.
TEST(MeshStoreTest, ZeroWidthOrHeightLeavesNoRegionAndStepsChangeNothing)
{
    for (const std::vector<Point>& points :
         {std::vector<Point>{{0, 0}, {1, 0}, {3, 0}}, std::vector<Point>{{2, 0}, {2, 1}, {2, 3}}})
    {
        const CInputMesh mesh = MakeMesh(points, {0, 1, 2});
        CMeshStore store;
        Load(store, mesh);
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(store.regionFlag[v], 0);

        CCentroidStep centroid;
        CRefineStep refine;
        CDelaunayStep delaunay;
        CSmoothStep smooth;
        // This call loads the mesh into a store of its own; the one above served for reading the
        // flags.
        const CCallResult result = Call(mesh, {&centroid, &refine, &delaunay, &smooth});
        ASSERT_FALSE(result.threw) << result.error;
        ASSERT_EQ(result.vertices.size(), 3u);
        // Equal indices show that the triangle was neither split nor renumbered, which is why the
        // vertices can be compared one by one.
        EXPECT_EQ(result.indices, mesh.indices);
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_EQ(result.vertices[v].x, mesh.vertices[v].x);
            EXPECT_EQ(result.vertices[v].y, mesh.vertices[v].y);
        }
    }
}

TEST(MeshStoreTest, EmptyStepListGivesTheInputBack)
{
    const CInputMesh mesh = TessellateOutline(Star(9, 40.0, 15.0));
    const CCallResult result = Call(mesh, {});
    ASSERT_FALSE(result.threw) << result.error;
    ASSERT_EQ(result.vertices.size(), mesh.vertices.size());
    EXPECT_EQ(result.indices, mesh.indices);
    // Positions and texture coordinates have to come back exactly and in their old order, while z
    // and colour are expected at fixed values.
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
    {
        EXPECT_EQ(result.vertices[v].x, mesh.vertices[v].x);
        EXPECT_EQ(result.vertices[v].y, mesh.vertices[v].y);
        EXPECT_EQ(result.vertices[v].z, 0.0f);
        EXPECT_EQ(result.vertices[v].colour, 0xFFFFFFFFu);
        EXPECT_EQ(result.vertices[v].u, mesh.vertices[v].u);
        EXPECT_EQ(result.vertices[v].v, mesh.vertices[v].v);
    }
}

// An outline whose closing point is given again reaches the generator with two vertices at
// one place, joined by a zero-length boundary edge. Both would pass for points on a straight
// stretch (each lies on the segment from the other to its next neighbour), and smoothing
// would cut the corner off; they are one vertex instead, and a corner.
TEST(MeshStoreTest, RepeatedClosingPointIsOneCornerThatStays)
{
    Outline outline = RegularPolygon(9, 20.0);
    outline.push_back(outline.front());
    const CInputMesh mesh = TessellateOutline(outline);
    // Makes sure that the tessellator has kept both copies of the closing point. If it merged
    // them, the rest of the test would prove nothing about the store.
    ASSERT_EQ(mesh.vertices.size(), 10u);

    CMeshStore store;
    // The store is left with the 9 distinct points, and a polygon of 9 corners is cut into 9 - 2 =
    // 7 triangles.
    CaptureOutput([&]() { Load(store, mesh); });
    EXPECT_EQ(store.nv, 9);
    EXPECT_EQ(store.nt, 7);
    EXPECT_EQ(store.ncorner, 9);

    CCentroidStep centroid;
    CRefineStep refine;
    CDelaunayStep delaunay;
    CSmoothStep smooth;
    const CCallResult result = Call(mesh, {&centroid, &refine, &delaunay, &smooth, &delaunay, &smooth});
    ASSERT_FALSE(result.threw) << result.error;
    for (const CMeshGenVertex& corner : mesh.vertices)
    {
        // Steps may add vertices, so each corner is looked for by its place and not by its number.
        // The comparison is exact, as corners may not move at all.
        const bool kept = std::any_of(result.vertices.begin(), result.vertices.end(), [&](const CMeshGenVertex& v) {
            return v.x == corner.x && v.y == corner.y;
        });
        EXPECT_TRUE(kept) << corner.x << ", " << corner.y;
    }
}

TEST(MeshStoreTest, StepsOutsideACallDoNothing)
{
    // The test is meaningful only while no store is current, so this is asserted before the step
    // runs. Run then has to return without a store to work on, and without leaving one behind.
    ASSERT_EQ(CMeshStore::Current(), nullptr);
    CCentroidStep centroid;
    centroid.Run();
    EXPECT_EQ(CMeshStore::Current(), nullptr);
}

// Indices are 16 bits wide: a result of more than 65536 vertices is refused instead of
// being returned with its indices cut to the low 16 bits.
TEST(MeshStoreTest, ResultBeyondSixteenBitIndicesIsRefused)
{
    // Each centroid step on a single triangle: nv = 3 + (3^k - 1) / 2; the eleventh would make
    // 88576.
    std::vector<CCentroidStep> centroids(11);
    // The pointers refer to elements of centroids, so that vector has its full size before they
    // are taken and must not grow afterwards.
    std::vector<CMeshGenStep*> steps;
    for (CCentroidStep& step : centroids)
        steps.push_back(&step);
    const CCallResult result = Call(MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}), steps);
    ASSERT_TRUE(result.threw);
    EXPECT_TRUE(result.outputsNull);
    EXPECT_EQ(result.error, "glmesh2:  Too many vertices for 16-bit indices:  nv = 88576");
    EXPECT_NE(result.printed.find("glmesh2:  Too many vertices for 16-bit indices:  nv = 88576\n"), std::string::npos);

    // Ten steps stay within the range.
    steps.pop_back();
    // The formula gives 3 + (59049 - 1) / 2 = 29527 for ten steps.
    const CCallResult fits = Call(MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}), steps);
    ASSERT_FALSE(fits.threw) << fits.error;
    EXPECT_EQ(fits.vertices.size(), 29527u);
}

TEST(MeshStoreTest, ExactlySixtyFiveThousandFiveHundredThirtySixVerticesAreReturned)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}));
    while (store.nv < CMeshStore::kMaxVertices)
    {
        // Room is reserved before each insertion. Every insertion adds one vertex, so the loop
        // ends exactly at kMaxVertices; always splitting the last triangle makes its shape
        // irrelevant to the cost.
        store.reserveVertices(1);
        store.insertInTriangle(store.nt - 1, 0.25, 0.25, 0.5);
    }
    CMeshGenVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    store.Output(vertices, vertexCount, indices, indexCount);
    EXPECT_EQ(vertexCount, 65536);
    EXPECT_EQ(indexCount, 3 * store.nt);
    // The last vertex has the highest number that 16 bits can hold, so this shows that no index
    // was cut off.
    EXPECT_EQ(*std::max_element(indices, indices + indexCount), 65535);
    // Output hands the arrays over to its caller, who has to free them.
    delete[] vertices;
    delete[] indices;

    std::string error;
    CaptureOutput([&]() {
        try
        {
            // The store is full, so asking for one more vertex has to fail, and the message names
            // the count that would have resulted.
            store.reserveVertices(1);
        }
        catch (const CMeshGenException& e)
        {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "glmesh2:  Too many vertices for 16-bit indices:  nv = 65537");
}

// A failed allocation anywhere in the call ends it with the memory message; the store is
// freed (the leak checker of the test build would report it otherwise) and nothing is
// returned.
TEST(MeshStoreTest, FailedAllocationsEndTheCallCleanly)
{
    const CInputMesh triangle = MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
    // With a height of 0.4 over a base of 10, the two angles at the base are below 5 degrees,
    // which gives the refinement work to do.
    const CInputMesh sliver = MakeMesh({{0, 0}, {10, 0}, {5, 0.4}}, {0, 1, 2});
    CCentroidStep centroid;
    CRefineStep refine;
    struct Case
    {
        const char* name;
        const CInputMesh* mesh;
        std::vector<CMeshGenStep*> steps;
        int failing; // allocation number: 1 the store, then growths, then the two outputs
    };
    // Three centroid steps on one triangle grow the store of 12 vertices in the third; the
    // refinement of a sliver grows it inside refineRd. Allocation 2 is then that growth.
    for (const auto& [mesh, run] : {std::pair<const CInputMesh*, void (*)(CMeshStore&)>{&triangle,
                                                                                        [](CMeshStore& s) {
                                                                                            insertCentroids(s);
                                                                                            insertCentroids(s);
                                                                                            insertCentroids(s);
                                                                                        }},
                                    std::pair<const CInputMesh*, void (*)(CMeshStore&)>{&sliver, &refineRd}})
    {
        // Checks first that both runs really enlarge the store, since the cases below count on
        // allocation 2 being that growth. The centroid steps take the vertex count from 3 to 4, 7
        // and 16, and the last of these exceeds the 12 places.
        CMeshStore store;
        // A structured binding is named in the capture list: an implicit capture of one is
        // not taken by every compiler yet.
        CaptureOutput([&store, mesh = mesh, run = run]() {
            Load(store, *mesh);
            const int32_t capacity = store.nmax;
            run(store);
            EXPECT_GT(store.nmax, capacity);
        });
    }
    for (const Case& c : {Case{"the store", &triangle, {}, 1},
                          Case{"a growth in a centroid step", &triangle, {&centroid, &centroid, &centroid}, 2},
                          Case{"a growth in a refinement", &sliver, {&refine}, 2},
                          Case{"the output vertices", &triangle, {}, 2},
                          Case{"the output indices", &triangle, {}, 3}})
    {
        // Set right before the call, so that the numbering of allocations starts with that call's
        // store. With no growth in between, the two outputs are allocations 2 and 3.
        FailStoreAllocationForTesting(c.failing);
        const CCallResult result = Call(*c.mesh, c.steps);
        // Reset before anything is checked, so that later calls and tests allocate normally.
        FailStoreAllocationForTesting(0);
        EXPECT_TRUE(result.threw) << c.name;
        EXPECT_TRUE(result.outputsNull) << c.name;
        EXPECT_EQ(result.error, "glmesh2:  Unable to allocate sufficient memory.") << c.name;
        EXPECT_NE(result.printed.find("glmesh2:  Unable to allocate sufficient memory.\n"), std::string::npos)
            << c.name;
    }
}

TEST(MeshStoreTest, TheExceptionIsAnEngineException)
{
    try
    {
        // CaptureOutput ends its capture before it passes the exception on, so standard output is
        // restored by the time the handler runs. Catching the base class by reference is what
        // proves the inheritance.
        CaptureOutput([]() { FailMeshGen("glmesh2:  Open boundary curve.\n"); });
        FAIL() << "nothing thrown";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "glmesh2:  Open boundary curve.");
    }
}
