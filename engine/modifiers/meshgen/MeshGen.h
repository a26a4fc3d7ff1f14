#pragma once
// The triangle-mesh generator: turns a triangulated planar region (the triangles of a closed
// outline) into a finer, better-shaped triangulation of the same region, by a list of steps
// that the caller chooses. For each requested refinement the caller lists a CCentroidStep
// then a CRefineStep; for each requested optimisation a CDelaunayStep then a CSmoothStep.
//
// The input must be one connected region with closed boundary curves: every index below
// vertexCount, every vertex used by some triangle, every triangle counter-clockwise (zero
// area is accepted, a repeated index is not), no vertex where two boundary stretches touch.
// The two ends of an edge at one place (an outline's closing point given again) are merged
// into one vertex, and the flat triangles on such edges left out; apart from that the
// output keeps the input's vertices first, in their order. The outline's corners (the
// vertices where it bends) keep their exact positions through every step.
//
// Diagnostics go to standard output. Where the generator cannot go on (an inconsistent
// input, exhausted memory, a result beyond 16-bit indices, a refinement that cannot reverse
// an insertion) it prints its message and throws CMeshGenException; the working store is
// freed and the outputs stay null. The working store lives for one call; the steps reach it
// through CMeshStore::Current(), so a step's Run does nothing outside a call. What a thread
// keeps from one call to the next is only the memory of the load's edge table (EdgeTable.h).
#include <cstdint>
#include <vector>

#include "engine/modifiers/meshgen/MeshGenException.h"
#include "engine/modifiers/meshgen/MeshStore.h"

namespace Engine::MeshGen {

// One step of the generator. Steps carry no data: the caller creates them, keeps them in an
// ordered list and owns them.
class CMeshGenStep
{
public:
    virtual ~CMeshGenStep() = default;
    // Performs the step on the working store of the running call.
    virtual void Run() = 0;
};

// Splits every region triangle into three at its centroid.
class CCentroidStep : public CMeshGenStep
{
public:
    void Run() override;
};

// Delaunay refinement until no triangle has an angle below 20° (at most 301 insertions).
class CRefineStep : public CMeshGenStep
{
public:
    void Run() override;
};

// Swaps interior diagonals towards a Delaunay triangulation.
class CDelaunayStep : public CMeshGenStep
{
public:
    void Run() override;
};

// Moves the free vertices towards the centres of their neighbourhoods.
class CSmoothStep : public CMeshGenStep
{
public:
    void Run() override;
};

// Loads the region, runs the steps in order and returns the result in new arrays (array new;
// the caller releases them with delete[]). An index count of 0 gives null arrays and counts
// 0 and runs no step; a remainder of the index count below 3 is ignored. On output z is 0
// and the colour 0xFFFFFFFF; on input both are ignored. Throws CMeshGenException.
void glmesh2(int32_t vertexCount, int32_t indexCount, const std::vector<CMeshGenStep*>& steps,
             const CMeshGenVertex* vertices, const uint16_t* indices, CMeshGenVertex*& outVertices,
             int32_t& outVertexCount, uint16_t*& outIndices, int32_t& outIndexCount);

} // namespace Engine::MeshGen
