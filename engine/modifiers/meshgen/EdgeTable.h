#pragma once
// The directed edges of the generator's input triangles, each a pair of vertex numbers (from,
// to) with a value, in one flat array with open addressing (linear probing, at most half
// full): the load pairs the triangles through it.
//
// The array's memory stays with the thread from one table to the next: a table takes the
// thread's spare array when it is made and gives it back when it goes, so a call of the
// generator allocates nothing for its table once the thread has met as large an input. Nor
// does a new fill clear the array: every entry carries the number of the fill that wrote it,
// and an entry of an earlier fill counts as empty. A table is used on the thread that made it.
#include <cstdint>
#include <vector>

namespace Engine::MeshGen {

class CEdgeTable
{
public:
    CEdgeTable();
    ~CEdgeTable();
    CEdgeTable(const CEdgeTable&) = delete;
    CEdgeTable& operator=(const CEdgeTable&) = delete;

    // Empties the table and makes room for `count` edges. Must come before the first search.
    // Throws std::bad_alloc.
    void Reset(int32_t count);
    // The value of edge (from, to); -1 when the table does not hold it.
    int32_t Find(int32_t from, int32_t to) const
    {
        const uint64_t key = Key(from, to);
        for (uint32_t i = Home(key);; i = (i + 1) & m_mask)
        {
            const SEntry& entry = m_entries[i];
            if (entry.fill != m_fill)
                return -1;
            if (entry.key == key)
                return entry.value;
        }
    }
    // Adds edge (from, to) with its value; an edge the table holds keeps its value. At most the
    // count given to Reset may be added.
    void Insert(int32_t from, int32_t to, int32_t value);

private:
    struct SSpare;
    struct SEntry
    {
        uint64_t key;
        int32_t value;
        // The fill that wrote the entry; any other number marks an empty place.
        uint32_t fill;
    };

    static uint64_t Key(int32_t from, int32_t to)
    {
        return (uint64_t{static_cast<uint32_t>(from)} << 32) | static_cast<uint32_t>(to);
    }
    // Fibonacci hashing: the top bits of the key times 2^64 / golden ratio.
    uint32_t Home(uint64_t key) const { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    static SSpare& Spare();

    std::vector<SEntry> m_entries;
    uint32_t m_fill = 0;
    uint32_t m_mask = 0;
    int m_shift = 63;
};

} // namespace Engine::MeshGen
