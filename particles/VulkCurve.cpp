#include "particles/VulkCurve.h"

#include <algorithm>
#include <cmath>

#include "particles/VulkReader.h"

namespace VulkParticles {

SVulkKey* CVulkCurve::Resize(int32_t count)
{
    m_count = count;
    if (count <= kInlineKeys)
    {
        m_more.clear();
        std::fill(m_inline, m_inline + kInlineKeys, SVulkKey{});
        return m_inline;
    }
    m_more.assign(size_t(count), SVulkKey{});
    return m_more.data();
}

void CVulkCurve::Read(CVulkReader& reader)
{
    const bool withExtras = reader.GetVersion() >= 0x16000;
    SVulkKey* keys = Resize(reader.ReadCount("curve key", withExtras ? 28 : 8));
    for (int32_t i = 0; i < m_count; ++i)
    {
        SVulkKey& key = keys[i];
        key.time = reader.ReadFloat();
        key.value = reader.ReadFloat();
        if (withExtras)
        {
            // Stored as key fields 2, 3, 5, 4, 6 in this file order.
            key.extra[0] = reader.ReadFloat();
            key.extra[1] = reader.ReadFloat();
            key.extra[3] = reader.ReadFloat();
            key.extra[2] = reader.ReadFloat();
            key.extra[4] = reader.ReadFloat();
        }
    }
    m_smooth = reader.ReadBool();
}

void CVulkCurve::ScaleValues(float factor)
{
    SVulkKey* keys = m_count <= kInlineKeys ? m_inline : m_more.data();
    for (int32_t i = 0; i < m_count; ++i)
        keys[i].value *= factor;
}

SVulkColor CVulkColorCurve::Evaluate(float position) const
{
    const size_t count = keys.size();
    if (count == 0)
        return SVulkColor{};
    const SVulkColorKey* k = keys.data();
    if (count == 1 || position <= k[0].time)
        return k[0].color;
    const float span = k[count - 1].time - k[0].time;
    // A cycle of zero length cannot repeat: the position stays as it is.
    if (repeat > 1 && span > 0.0f)
        position = std::fmod(position * float(repeat), span) + k[0].time;
    if (position >= k[count - 1].time)
        return k[count - 1].color;
    if (position <= k[0].time)
        return k[0].color;
    size_t i = 0;
    while (i + 2 < count && position >= k[i + 1].time)
        ++i;
    const float width = k[i + 1].time - k[i].time;
    const float u = width > 0.0f ? (position - k[i].time) / width : 1.0f;
    SVulkColor result;
    for (int c = 0; c < 4; ++c)
        result.c[c] = k[i].color.c[c] + (k[i + 1].color.c[c] - k[i].color.c[c]) * u;
    return result;
}

void CVulkColorCurve::Read(CVulkReader& reader)
{
    const int32_t count = reader.ReadCount("colour key", 20);
    keys.resize(size_t(count));
    for (SVulkColorKey& key : keys)
    {
        key.time = reader.ReadFloat();
        for (float& c : key.color.c)
            c = reader.ReadFloat();
    }
    repeat = reader.ReadInt();
    randomStart = reader.ReadBool();
}

} // namespace VulkParticles
