#pragma once
// The refinement's priority queue of bad triangles, smallest key (the squared length of the
// shortest edge) first. The records live densely in one array; a second array is the heap,
// place i having the children 2i and 2i+1 (place 0 stays empty), and holds record numbers.
// A record remembers the triangle's vertices when it was made: when the triangle has
// changed since, the record is stale and its popper skips it.
#include <cstdint>
#include <vector>

namespace Engine::MeshGen {

struct CBadTriangle
{
    // The record's place in the heap, from 1.
    int32_t pos = 0;
    int32_t tri = -1;
    int32_t verts[3] = {-1, -1, -1};
    int32_t shortSlot = 0;
    double key = 0.0;
};

class CBadTriangleHeap
{
public:
    // Empties the heap and makes room for `capacity` records.
    void Reset(int32_t capacity);
    // Appends a record without ordering it (the first half of heapBuild).
    void Append(int32_t tri, const int32_t verts[3], int32_t shortSlot, double key);
    // Orders the appended records: places ntq/2 down to 1 are sifted down.
    void Heapify();
    // Adds a record and sifts it up; a full heap doubles (from at least 1).
    void Push(int32_t tri, const int32_t verts[3], int32_t shortSlot, double key);
    // Takes out the record with the smallest key. The heap must not be empty.
    CBadTriangle Pop();

    int32_t ntq() const { return m_ntq; }
    int32_t Capacity() const { return m_capacity; }

private:
    void Grow();
    void SiftDown(int32_t place);
    void SiftUp(int32_t place);
    double KeyAt(int32_t place) const { return m_records[m_heap[place]].key; }
    void Place(int32_t place, int32_t record);

    std::vector<CBadTriangle> m_records;
    std::vector<int32_t> m_heap;
    int32_t m_capacity = 0;
    int32_t m_ntq = 0;
};

} // namespace Engine::MeshGen
