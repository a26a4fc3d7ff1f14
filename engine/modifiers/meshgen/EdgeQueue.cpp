/*
 * Keeps the queue in a circular array with a separate entry count, since head and tail stand alike
 * when it is full and when it is empty.
 */
#include "engine/modifiers/meshgen/EdgeQueue.h"

#include <algorithm>

namespace Engine::MeshGen {

void CEdgeQueue::Reset(int32_t capacity)
{
    m_capacity = std::max(capacity, 0);
    m_ring.assign(static_cast<size_t>(m_capacity), CQueuedEdge{});
    m_head = 0;
    m_tail = -1;
    m_neq = 0;
}

void CEdgeQueue::Enqueue(int32_t edge, int32_t start, int32_t end)
{
    if (m_neq == m_capacity)
    {
        // Doubling an empty ring would leave no place (and a division by zero).
        const int32_t capacity = std::max(1, 2 * m_capacity);
        std::vector<CQueuedEdge> ring(static_cast<size_t>(capacity));
        // Copies oldest first: with capacity 4 and head 3, places 3, 0, 1, 2 become 0, 1, 2, 3.
        for (int32_t i = 0; i < m_neq; ++i)
            ring[i] = m_ring[(m_head + i) % m_capacity];
        m_ring.swap(ring);
        m_head = 0;
        // Uses the old capacity, so it must come before the update.
        m_tail = m_capacity - 1;
        m_capacity = capacity;
    }
    m_tail = (m_tail + 1) % m_capacity;
    m_ring[m_tail] = {edge, start, end};
    ++m_neq;
}

CQueuedEdge CEdgeQueue::Dequeue()
{
    const CQueuedEdge entry = m_ring[m_head];
    m_head = (m_head + 1) % m_capacity;
    --m_neq;
    return entry;
}

} // namespace Engine::MeshGen
