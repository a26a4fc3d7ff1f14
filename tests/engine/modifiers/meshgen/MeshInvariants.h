#pragma once
// The invariant checker of the mesh generator tests. It checks a store completely:
// - structure: counts within capacity, every triangle's vertices, neighbours and edges in
//   range, adjacency symmetric (the neighbour across an edge holds it the other way round
//   under the same number), every edge in one or two slots, edgeTri naming the higher
//   triangle, vertTri holding its vertex (and for a boundary vertex its outgoing boundary
//   edge), the boundary edges counted by nb, and the counts of a connected region with nc
//   closed curves;
// - orientation: every triangle counter-clockwise (or flat, where the input had flat ones).
//   In the middle of a step an insertion on (or, by rounding, a hair beyond) an edge leaves a
//   flat triangle that the swaps after it take away: with `inStep` the check allows flat
//   triangles and doubled areas down to -1e-12 times the squared longest edge, and still
//   catches every triangle turned over;
// - boundary intact, against the outline recorded when the store was loaded: every boundary
//   edge lies on one straight stretch of the original outline, the boundary is as long and
//   the region as large as they were, and the corners are the original ones at their exact
//   places.
// CInvariantWatch runs it (inStep) after every editing operation of a store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/modifiers/meshgen/MeshStore.h"

namespace MeshGenTest {

using Engine::MeshGen::CMeshPoint;
using Engine::MeshGen::CMeshStore;

struct CMeshReference
{
    struct Stretch
    {
        CMeshPoint a;
        CMeshPoint b;
    };
    std::vector<Stretch> stretches;
    std::vector<CMeshPoint> corners;
    double area = 0.0;
    double boundaryLength = 0.0;
    // The length scale of the tolerances.
    double scale = 1.0;
    int32_t nc = 0;
    bool flatTriangles = false;
};

// Records the outline of a freshly loaded store.
CMeshReference CaptureReference(const CMeshStore& store);

testing::AssertionResult CheckStructure(const CMeshStore& store);
testing::AssertionResult CheckInvariants(const CMeshStore& store, const CMeshReference& reference,
                                         bool inStep = false);

// Checks the store after each of its editing operations from construction until destruction,
// keeping the first failure.
class CInvariantWatch
{
public:
    explicit CInvariantWatch(CMeshStore& store);
    ~CInvariantWatch();
    CInvariantWatch(const CInvariantWatch&) = delete;
    CInvariantWatch& operator=(const CInvariantWatch&) = delete;

    // Success, or the first failure with the operation after which it was found.
    testing::AssertionResult Result() const;
    // Operations seen so far, and by name.
    int Operations() const { return m_operations; }
    int Operations(const std::string& name) const;
    const CMeshReference& Reference() const { return m_reference; }

private:
    static void Observe(CMeshStore& store, const char* operation, void* context);

    CMeshStore& m_store;
    CMeshReference m_reference;
    int m_operations = 0;
    std::vector<std::pair<std::string, int>> m_byName;
    std::string m_failure;
};

} // namespace MeshGenTest
