#pragma once
// One requested optimisation is two steps: optimizeDelaunay swaps the diagonals of the
// region's interior edges towards a Delaunay triangulation (at most four passes), and
// smoothVertices moves every free vertex towards the centre of its neighbourhood, never
// closer than a margin to the far edges around it. Neither adds or removes anything.
namespace Engine::MeshGen {

class CMeshStore;

void optimizeDelaunay(CMeshStore& store);
void smoothVertices(CMeshStore& store);

} // namespace Engine::MeshGen
