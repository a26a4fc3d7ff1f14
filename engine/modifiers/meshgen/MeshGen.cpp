/*
 * Each step fetches the thread's current working store and passes it to one mesh algorithm, or
 * does nothing when no store is current. glmesh2 makes that store current, loads the region and
 * runs the steps in list order, each on the mesh the previous one left. The result is copied out
 * only after the last step.
 */
#include "engine/modifiers/meshgen/MeshGen.h"

#include <new>

#include "engine/modifiers/meshgen/Optimization.h"
#include "engine/modifiers/meshgen/Refinement.h"

namespace Engine::MeshGen {

void CCentroidStep::Run()
{
    if (CMeshStore* store = CMeshStore::Current())
        insertCentroids(*store);
}

void CRefineStep::Run()
{
    if (CMeshStore* store = CMeshStore::Current())
        refineRd(*store);
}

void CDelaunayStep::Run()
{
    if (CMeshStore* store = CMeshStore::Current())
        optimizeDelaunay(*store);
}

void CSmoothStep::Run()
{
    if (CMeshStore* store = CMeshStore::Current())
        smoothVertices(*store);
}

void glmesh2(int32_t vertexCount, int32_t indexCount, const std::vector<CMeshGenStep*>& steps,
             const CMeshGenVertex* vertices, const uint16_t* indices, CMeshGenVertex*& outVertices,
             int32_t& outVertexCount, uint16_t*& outIndices, int32_t& outIndexCount)
{
    // Cleared first, so a throw leaves null arrays and zero counts; Output assigns them only once
    // both its allocations have succeeded.
    outVertices = nullptr;
    outVertexCount = 0;
    outIndices = nullptr;
    outIndexCount = 0;
    if (indexCount == 0)
        return;
    try
    {
        CMeshStore store;
        // Declared after the store, so it is destroyed first and the previous current store is
        // back before this one is freed.
        CMeshStore::CCurrentScope current(store);
        store.Load(vertexCount, indexCount, vertices, indices);
        for (CMeshGenStep* step : steps)
        {
            if (step != nullptr)
                step->Run();
        }
        store.Output(outVertices, outVertexCount, outIndices, outIndexCount);
    }
    catch (const std::bad_alloc&)
    {
        // Any work list that could not grow; the store is gone by now.
        FailMeshGen("glmesh2:  Unable to allocate sufficient memory.\n");
    }
}

} // namespace Engine::MeshGen
