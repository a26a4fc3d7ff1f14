#pragma once
// One requested refinement is two steps: insertCentroids splits every region triangle into
// three at its centroid; refineRd repairs the shape of the triangles. refineRd makes the mesh
// Delaunay, splits the boundary edges that a neighbouring vertex encroaches upon, then works
// through the bad triangles (an angle below 20° or above 160°) smallest first, inserting for
// each its circumcentre or, when that lies farther, an off-centre on the bisector of its
// shortest edge. A point beyond the outline, or one that would encroach upon a boundary edge,
// is not kept: the boundary edge is split instead, at its middle or, near a corner, at a
// power-of-two distance from it. Every insertion is followed by Delaunay swaps around the new
// vertex. One refineRd inserts at most 301 vertices; the mesh keeps whatever bad triangles
// remain then, and a message on standard output says so.
//
// Two things keep a refinement from ending silently short of the bound: a new vertex that
// would fall on an existing one (the off-centres of one edge for two triangles are one
// point) is not inserted, with a message; and when the queue of bad triangles runs dry
// after vertices were added, the triangles are looked at again, since a triangle that a
// reversed insertion gave back may have lost its queue record.
#include <cstdint>

#include "engine/modifiers/meshgen/BadTriangleHeap.h"
#include "engine/modifiers/meshgen/EdgeQueue.h"

namespace Engine::MeshGen {

class CMeshStore;
struct CMeshPoint;

void insertCentroids(CMeshStore& store);
void refineRd(CMeshStore& store);

// The state of one refineRd and the operations that share it.
class CRefinement
{
public:
    // Insertions after which a refinement stops.
    static constexpr int32_t kMaxInsertions = 300;

    explicit CRefinement(CMeshStore& store) : m_store(store) {}

    void refineRd();

    // Swaps the edges facing vertex p where the Delaunay test asks for it, queues the
    // encroached boundary edges it faces and, with pushBad, pushes the bad triangles around
    // it. Returns the number of swaps; the swapped edges are in the store's scratch, in order.
    int32_t restoreAroundVertex(int32_t p, bool pushBad);
    // Splits the queued boundary edges (and those the splits encroach upon) until the queue
    // is empty or the insertions reach their limit.
    void splitEdges(bool pushBad);
    // Queues every bad region triangle.
    void heapBuild();
    // One turn of the main loop for the bad triangle r: its off-centre is inserted, or the
    // boundary edge in its way (or the one it would encroach upon) is split and r waits for
    // another turn. False when the refinement must stop.
    bool refineTriangle(const CBadTriangle& r);

    CBadTriangleHeap badHeap;
    CEdgeQueue edgeQueue;
    int32_t insertCount = 0;

private:
    void enqueueIfEncroached(int32_t E);
    void pushTriangle(int32_t t, int32_t shortSlot, double key);
    void splitWeights(int32_t t, int k, int32_t s, int32_t e, double& a, double& b) const;
    void refineBadTriangles();
    // The vertex of triangle t at point p (within 1e-9 extent), or -1.
    int32_t vertexAt(int32_t t, const CMeshPoint& p) const;

    CMeshStore& m_store;
};

} // namespace Engine::MeshGen
