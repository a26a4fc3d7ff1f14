#include "engine/graphics/software/Triangle_SFTW.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/graphics/software/Blend_SFTW.h"

namespace Engine::Graphics {

namespace {

// One pointer per texture row. It grows with the tallest texture drawn (a fixed table would be
// overrun by taller textures) and is filled again only when another texture comes.
struct SRowTable
{
    std::vector<const uint32_t*> rows;
    const uint32_t* texture = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

SRowTable& GetRowTable()
{
    static SRowTable table;
    return table;
}

const uint32_t* const* FillRowTable(const uint32_t* texture, int32_t textureWidth, int32_t textureHeight)
{
    SRowTable& table = GetRowTable();
    if (table.rows.size() < size_t(textureHeight))
        table.rows.resize(size_t(textureHeight));
    if (table.texture != texture || table.textureWidth != textureWidth || table.textureHeight != textureHeight)
    {
        for (int32_t j = 0; j < textureHeight; ++j)
            table.rows[size_t(j)] = texture + int64_t(j) * textureWidth;
        table.texture = texture;
        table.textureWidth = textureWidth;
        table.textureHeight = textureHeight;
    }
    return table.rows.data();
}

struct SCorner
{
    float x, y, s, t;
};

// Where an edge crosses a row: x and the 16.16 texture coordinates.
struct SEdgePoint
{
    float x, s, t;
};

SEdgePoint Along(const SCorner& a, const SCorner& b, float fraction)
{
    return SEdgePoint{a.x + (b.x - a.x) * fraction, a.s + (b.s - a.s) * fraction, a.t + (b.t - a.t) * fraction};
}

// One row's run of pixels: the first column, the count, and the 16.16 coordinates of the
// first pixel with their steps.
struct SSpan
{
    int32_t column = 0;
    int32_t count = 0;
    int64_t s = 0;
    int64_t t = 0;
    int64_t ds = 0;
    int64_t dt = 0;
};

// Drops the pixels at both ends of the span whose coordinate (s or t, chosen by the member
// pointers) would fall outside the texture; the range comes from the coordinate's values at the
// span's two edge points. A pixel not drawn keeps its place: the next one stays at its column.
void TrimToTexture(SSpan& span, int64_t SSpan::*value, int64_t SSpan::*step, float leftValue, float rightValue,
                   int32_t size)
{
    const int64_t last = (int64_t(size) << 16) - 1;
    const bool growing = rightValue >= leftValue;
    const int64_t lo = std::max<int64_t>(TruncateToInt(growing ? leftValue : rightValue), 0);
    const int64_t hi = std::min<int64_t>(last, TruncateToInt(growing ? rightValue : leftValue));
    auto outsideAtStart = [&](int64_t v) { return growing ? v < lo : v > hi; };
    auto outsideAtEnd = [&](int64_t v) { return growing ? v > hi : v < lo; };
    while (span.count > 0 && outsideAtStart(span.*value))
    {
        ++span.column;
        --span.count;
        span.s += span.ds;
        span.t += span.dt;
    }
    while (span.count > 0 && outsideAtEnd(span.*value + int64_t(span.count - 1) * span.*step))
        --span.count;
}

} // namespace

int32_t GetRowTableSize() { return int32_t(GetRowTable().rows.size()); }

void DrawTriangleSFTW(int32_t height, uint32_t* target, int32_t width, int32_t pitch, const uint32_t* texture,
                      int32_t textureWidth, int32_t textureHeight, float x0, float y0, float s0, float t0, float x1,
                      float y1, float s1, float t1, float x2, float y2, float s2, float t2, uint32_t color,
                      int32_t blendType)
{
    if (!target || !texture || textureWidth <= 0 || textureHeight <= 0 || blendType < 0 || blendType > 4)
        return;
    // Sort the corners by y.
    SCorner v[3] = {{x0, y0, s0, t0}, {x1, y1, s1, t1}, {x2, y2, s2, t2}};
    if (v[1].y < v[0].y)
        std::swap(v[0], v[1]);
    if (v[2].y < v[0].y)
        std::swap(v[0], v[2]);
    if (v[2].y < v[1].y)
        std::swap(v[1], v[2]);

    const int32_t r0 = PixelEdge(v[0].y);
    const int32_t r2 = PixelEdge(v[2].y);
    if (r2 < 0 || r0 >= height || r0 == r2)
        return;
    for (SCorner& c : v)
    {
        c.s *= 65536.0f;
        c.t *= 65536.0f;
    }
    const uint32_t* const* rowTable = FillRowTable(texture, textureWidth, textureHeight);

    auto reciprocal = [](float d) { return d != 0.0f ? 1.0f / d : 0.0f; };
    const float longScale = reciprocal(v[2].y - v[0].y);
    const float upperScale = reciprocal(v[1].y - v[0].y);
    const float lowerScale = reciprocal(v[2].y - v[1].y);
    constexpr int32_t kChunk = 256;
    uint32_t gathered[kChunk];

    for (int32_t row = std::max(r0, 0); row < std::min(r2, height); ++row)
    {
        const float yc = float(row) + 0.5f;
        const SEdgePoint longEdge = Along(v[0], v[2], (yc - v[0].y) * longScale);
        const SEdgePoint shortEdge =
            yc < v[1].y ? Along(v[0], v[1], (yc - v[0].y) * upperScale) : Along(v[1], v[2], (yc - v[1].y) * lowerScale);
        // The end with the smaller x is the left one; on equal x the short edge is.
        const bool shortIsLeft = shortEdge.x <= longEdge.x;
        const SEdgePoint& l = shortIsLeft ? shortEdge : longEdge;
        const SEdgePoint& r = shortIsLeft ? longEdge : shortEdge;

        // The span's pixels and their coordinates.
        const int32_t xl = PixelEdge(l.x);
        const int32_t xr = PixelEdge(r.x);
        if (xr - xl <= 0 || xl >= width || xr <= 0)
            continue;
        const float run = r.x - l.x;
        const float f = (float(xl) + 0.5f - l.x) / run;
        SSpan span;
        span.column = xl;
        span.count = xr - xl;
        span.s = TruncateToInt(l.s + f * (r.s - l.s));
        span.t = TruncateToInt(l.t + f * (r.t - l.t));
        span.ds = TruncateToInt((r.s - l.s) / run);
        span.dt = TruncateToInt((r.t - l.t) / run);

        // Screen clipping.
        if (span.column < 0)
        {
            const int32_t skipped = -span.column;
            span.s += int64_t(skipped) * span.ds;
            span.t += int64_t(skipped) * span.dt;
            span.count -= skipped;
            span.column = 0;
        }
        if (xr > width)
            span.count -= xr - width;

        // Texture-range trimming, first for s, then for t.
        TrimToTexture(span, &SSpan::s, &SSpan::ds, l.s, r.s, textureWidth);
        TrimToTexture(span, &SSpan::t, &SSpan::dt, l.t, r.t, textureHeight);
        if (span.count <= 0)
            continue;

        uint32_t* dest =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + int64_t(row) * pitch) + span.column;
        int64_t s = span.s;
        int64_t t = span.t;
        for (int32_t done = 0; done < span.count;)
        {
            const int32_t n = std::min(span.count - done, kChunk);
            for (int32_t i = 0; i < n; ++i, s += span.ds, t += span.dt)
                gathered[i] = rowTable[uint64_t(t) >> 16][uint64_t(s) >> 16];
            BlendTexelRow(dest + done, gathered, n, blendType, color);
            done += n;
        }
    }
}

} // namespace Engine::Graphics
