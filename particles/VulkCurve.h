#pragma once
// Curves of the particle kit: a scalar value over time (linear or smoothstep between keys) and
// a four-component colour over a particle's life. Times are in the kit's units of 1/50 second
// (emitter curves) or the particle's relative age 0..1 (over-life curves).
//
// A curve without keys evaluates to 0 (a valid file never leaves one unevaluated, but a damaged
// one must not make the evaluation read outside the key array).
#include <algorithm>
#include <cstdint>
#include <vector>

namespace VulkParticles {

class CVulkReader;

struct SVulkKey
{
    float time = 0.0f;
    float value = 0.0f;
    // Carried with the key, not used by the evaluation (file order: fields 2, 3, 5, 4, 6).
    float extra[5] = {};
};

class CVulkCurve
{
public:
    // Curves of up to this many keys (nearly all of them) keep their keys inside the record, so
    // that evaluating one reads no memory elsewhere; longer ones keep them on the heap.
    static constexpr int32_t kInlineKeys = 3;

    // Inline: the particle loops evaluate the curves that vary with age for every particle.
    float Evaluate(float time) const
    {
        const int32_t count = m_count;
        if (count == 0)
            return 0.0f;
        const SVulkKey* keys = GetKeys();
        if (count == 1 || time <= keys[0].time)
            return keys[0].value;
        if (time >= keys[count - 1].time)
            return keys[count - 1].value;
        int32_t k = 0;
        while (k + 2 < count && time >= keys[k + 1].time)
            ++k;
        const float span = keys[k + 1].time - keys[k].time;
        const float u = span > 0.0f ? (time - keys[k].time) / span : 1.0f;
        const float s = m_smooth ? (3.0f - 2.0f * u) * u * u : u;
        return keys[k].value + (keys[k + 1].value - keys[k].value) * s;
    }
    // Whether the curve has one value at every time (no key or one key): its users evaluate it
    // once per update instead of once per particle.
    bool IsConstant() const { return m_count <= 1; }

    // Key count, keys and the smooth flag of the file.
    void Read(CVulkReader& reader);
    // Every key value times the factor (the shape width of files without a shape height).
    void ScaleValues(float factor);

    int32_t GetKeyCount() const { return m_count; }
    const SVulkKey* GetKeys() const { return m_count <= kInlineKeys ? m_inline : m_more.data(); }
    bool IsSmooth() const { return m_smooth; }
    void SetKeys(const std::vector<SVulkKey>& keys, bool smooth)
    {
        std::copy(keys.begin(), keys.end(), Resize(int32_t(keys.size())));
        m_smooth = smooth;
    }

private:
    SVulkKey* Resize(int32_t count);

    SVulkKey m_inline[kInlineKeys];
    std::vector<SVulkKey> m_more; // the keys of a curve of more than kInlineKeys
    int32_t m_count = 0;
    bool m_smooth = false;
};

struct SVulkColor
{
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct SVulkColorKey
{
    float time = 0.0f;
    SVulkColor color;
};

class CVulkColorCurve
{
public:
    SVulkColor Evaluate(float position) const;
    void Read(CVulkReader& reader);

    std::vector<SVulkColorKey> keys;
    int32_t repeat = 0;
    bool randomStart = false;
};

} // namespace VulkParticles
