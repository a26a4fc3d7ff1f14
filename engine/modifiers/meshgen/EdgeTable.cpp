#include "engine/modifiers/meshgen/EdgeTable.h"

namespace Engine::MeshGen {

// The array a thread keeps between tables, with the number of its last fill.
struct CEdgeTable::SSpare
{
    std::vector<SEntry> entries;
    uint32_t fill = 0;
};

CEdgeTable::SSpare& CEdgeTable::Spare()
{
    thread_local SSpare spare;
    return spare;
}

CEdgeTable::CEdgeTable()
{
    SSpare& spare = Spare();
    m_entries.swap(spare.entries);
    m_fill = spare.fill;
}

CEdgeTable::~CEdgeTable()
{
    // The larger array stays (a table made while another one held the spare has its own).
    SSpare& spare = Spare();
    if (m_entries.size() >= spare.entries.size())
    {
        spare.entries.swap(m_entries);
        spare.fill = m_fill;
    }
}

void CEdgeTable::Reset(int32_t count)
{
    uint32_t capacity = 16;
    int bits = 4;
    while (capacity < 2 * static_cast<uint64_t>(count > 0 ? count : 0))
    {
        capacity *= 2;
        ++bits;
    }
    if (m_entries.size() < capacity)
        m_entries.assign(capacity, SEntry{0, 0, 0});
    // Only a prefix of a larger array is used: a small input keeps a small working set.
    m_mask = capacity - 1;
    m_shift = 64 - bits;
    if (++m_fill == 0)
    {
        // After 2^32 fills the numbers come round: every entry is emptied once.
        for (SEntry& entry : m_entries)
            entry.fill = 0;
        m_fill = 1;
    }
}

void CEdgeTable::Insert(int32_t from, int32_t to, int32_t value)
{
    const uint64_t key = Key(from, to);
    for (uint32_t i = Home(key);; i = (i + 1) & m_mask)
    {
        SEntry& entry = m_entries[i];
        if (entry.fill != m_fill)
        {
            entry = SEntry{key, value, m_fill};
            return;
        }
        if (entry.key == key)
            return;
    }
}

} // namespace Engine::MeshGen
