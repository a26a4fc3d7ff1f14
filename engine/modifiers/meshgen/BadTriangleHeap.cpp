/*
 * Keeps a binary min-heap of record numbers, so sifting moves integers and leaves the records
 * where they are. Records are either appended in bulk and ordered by one Heapify, or pushed one at
 * a time into a heap already in order. Heap entry and record position must name each other after
 * each move, because Pop relies on that link to relocate a record.
 */
#include "engine/modifiers/meshgen/BadTriangleHeap.h"

#include <algorithm>

namespace Engine::MeshGen {

void CBadTriangleHeap::Reset(int32_t capacity)
{
    m_capacity = std::max(capacity, 0);
    m_records.assign(static_cast<size_t>(m_capacity), CBadTriangle{});
    m_heap.assign(static_cast<size_t>(m_capacity) + 1, -1);
    m_ntq = 0;
}

void CBadTriangleHeap::Grow()
{
    // Doubling from an empty heap would leave it empty.
    m_capacity = std::max(1, 2 * m_capacity);
    m_records.resize(static_cast<size_t>(m_capacity));
    m_heap.resize(static_cast<size_t>(m_capacity) + 1, -1);
}

void CBadTriangleHeap::Place(int32_t place, int32_t record)
{
    m_heap[place] = record;
    m_records[record].pos = place;
}

void CBadTriangleHeap::Append(int32_t tri, const int32_t verts[3], int32_t shortSlot, double key)
{
    if (m_ntq == m_capacity)
        Grow();
    CBadTriangle& r = m_records[m_ntq];
    r.tri = tri;
    std::copy(verts, verts + 3, r.verts);
    r.shortSlot = shortSlot;
    r.key = key;
    ++m_ntq;
    Place(m_ntq, m_ntq - 1);
}

void CBadTriangleHeap::Heapify()
{
    // Places beyond half the count have no children: with 5 records only places 2 and 1 are
    // sifted.
    for (int32_t place = m_ntq / 2; place >= 1; --place)
        SiftDown(place);
}

void CBadTriangleHeap::SiftDown(int32_t place)
{
    const int32_t record = m_heap[place];
    const double key = m_records[record].key;
    while (2 * place <= m_ntq)
    {
        int32_t child = 2 * place;
        if (child + 1 <= m_ntq && KeyAt(child) > KeyAt(child + 1))
            ++child;
        // Equal keys stop the descent, so ties cause no moves.
        if (!(key > KeyAt(child)))
            break;
        Place(place, m_heap[child]);
        place = child;
    }
    Place(place, record);
}

void CBadTriangleHeap::SiftUp(int32_t place)
{
    const int32_t record = m_heap[place];
    const double key = m_records[record].key;
    while (place > 1 && KeyAt(place / 2) > key)
    {
        Place(place, m_heap[place / 2]);
        place /= 2;
    }
    Place(place, record);
}

void CBadTriangleHeap::Push(int32_t tri, const int32_t verts[3], int32_t shortSlot, double key)
{
    Append(tri, verts, shortSlot, key);
    SiftUp(m_ntq);
}

CBadTriangle CBadTriangleHeap::Pop()
{
    const int32_t popped = m_heap[1];
    const CBadTriangle result = m_records[popped];
    // The last record of the array moves into the popped one's storage.
    const int32_t lastRecord = m_ntq - 1;
    if (popped != lastRecord)
    {
        m_records[popped] = m_records[lastRecord];
        // The copied position still names the moved record's heap place, which now gets the new
        // number. This must precede the read of the last place below, which may hold that very
        // record.
        m_heap[m_records[popped].pos] = popped;
    }
    Place(1, m_heap[m_ntq]);
    --m_ntq;
    if (m_ntq > 0)
        SiftDown(1);
    return result;
}

} // namespace Engine::MeshGen
