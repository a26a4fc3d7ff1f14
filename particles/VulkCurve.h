#pragma once
// Curves of the particle kit: a scalar value over time (linear or smoothstep between keys) and
// a four-component colour over a particle's life. Times are in the kit's units of 1/50 second
// (emitter curves) or the particle's relative age 0..1 (over-life curves).
//
// A curve without keys evaluates to 0 (a valid file never leaves one unevaluated, but a damaged
// one must not make the evaluation read outside the key array).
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
    float Evaluate(float time) const;

    // Key count, keys and the smooth flag of the file.
    void Read(CVulkReader& reader);
    // Every key value times the factor (the shape width of files without a shape height).
    void ScaleValues(float factor);

    int32_t GetKeyCount() const { return int32_t(m_keys.size()); }
    const std::vector<SVulkKey>& GetKeys() const { return m_keys; }
    bool IsSmooth() const { return m_smooth; }
    void SetKeys(std::vector<SVulkKey> keys, bool smooth)
    {
        m_keys = std::move(keys);
        m_smooth = smooth;
    }

private:
    std::vector<SVulkKey> m_keys;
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
