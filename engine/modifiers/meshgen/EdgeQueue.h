#pragma once
// The refinement's first-in first-out ring of boundary edges to split, each with the start
// and end vertex it had when queued: when the edge has changed since, the entry is stale and
// is dropped when it comes out. A full ring doubles (from at least 1), keeping the order.
#include <cstdint>
#include <vector>

namespace Engine::MeshGen {

struct CQueuedEdge
{
    int32_t edge = -1;
    int32_t start = -1;
    int32_t end = -1;
};

class CEdgeQueue
{
public:
    // Empties the ring and gives it `capacity` places.
    void Reset(int32_t capacity);
    void Enqueue(int32_t edge, int32_t start, int32_t end);
    // Takes out the oldest entry. The queue must not be empty.
    CQueuedEdge Dequeue();

    int32_t neq() const { return m_neq; }
    int32_t Capacity() const { return m_capacity; }

private:
    std::vector<CQueuedEdge> m_ring;
    int32_t m_capacity = 0;
    int32_t m_head = 0;
    int32_t m_tail = -1;
    int32_t m_neq = 0;
};

} // namespace Engine::MeshGen
