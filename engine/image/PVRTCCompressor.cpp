#include "engine/image/PVRTCCompressor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/image/PVRImage.h"

namespace {

using Engine::Graphics::DecompressPVRTC;
using Engine::Graphics::GetPVRTCBlockIndex;
using Engine::Graphics::GetPVRTCDataSize;

constexpr int kMaxSide = 2048;
constexpr int kBlockHeight = 4;

std::FILE* g_messages = nullptr;

void Message(const char* format, ...)
{
    if (!g_messages)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(g_messages, format, arguments);
    va_end(arguments);
}

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int Wrap(int value, int size) { return ((value % size) + size) % size; }

float Clamp255(float value) { return std::min(255.0f, std::max(0.0f, value)); }

// --- Buffers ----------------------------------------------------------------------------------

// Every buffer of the compressor is allocated here, so that running out of memory anywhere
// can be reproduced: a test names one allocation by its number and that one fails as if
// memory had run out. Running out of memory refuses the image instead of ending the process.
std::atomic<long> g_allocationCount{0};
std::atomic<long> g_failingAllocation{-1};

template <class T> struct CCompressorAllocator
{
    using value_type = T;

    CCompressorAllocator() = default;
    template <class U> CCompressorAllocator(const CCompressorAllocator<U>&) {}

    T* allocate(size_t count)
    {
        if (g_allocationCount.fetch_add(1, std::memory_order_relaxed) == g_failingAllocation.load())
        {
            g_failingAllocation = -1;
            throw std::bad_alloc();
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, size_t count) { std::allocator<T>().deallocate(pointer, count); }
    template <class U> bool operator==(const CCompressorAllocator<U>&) const { return true; }
};

template <class T> using TBuffer = std::vector<T, CCompressorAllocator<T>>;

// --- Images -----------------------------------------------------------------------------------

// An image of `channels` floats a pixel.
struct CFloatImage
{
    int width = 0;
    int height = 0;
    int channels = 4;
    TBuffer<float> data;

    void Create(int w, int h, int c = 4)
    {
        width = w;
        height = h;
        channels = c;
        data.assign(size_t(w) * size_t(h) * size_t(c), 0.0f);
    }
    float* At(int x, int y) { return data.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels); }
    const float* At(int x, int y) const
    {
        return data.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
    }
    float* AtWrapped(int x, int y) { return At(Wrap(x, width), Wrap(y, height)); }
    const float* AtWrapped(int x, int y) const { return At(Wrap(x, width), Wrap(y, height)); }
};

CFloatImage Transpose(const CFloatImage& in)
{
    CFloatImage out;
    out.Create(in.height, in.width, in.channels);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            std::memcpy(out.At(y, x), in.At(x, y), sizeof(float) * size_t(in.channels));
    return out;
}

// --- Resampling -------------------------------------------------------------------------------

// A line of samples, each `channels` floats; coordinates wrap around it.
class CLine
{
public:
    CLine(TBuffer<float> samples, int channels) : m_samples(std::move(samples)), m_channels(channels) {}

    int Count() const { return int(m_samples.size()) / m_channels; }
    int Channels() const { return m_channels; }
    float Get(int i, int c) const { return m_samples[size_t(Wrap(i, Count())) * m_channels + c]; }
    const TBuffer<float>& Samples() const { return m_samples; }

    // A line of `count` samples, each channel c of sample i made by value(i, c).
    template <class F> void Replace(int count, F value)
    {
        TBuffer<float> next(size_t(count) * m_channels);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < m_channels; ++c)
                next[size_t(i) * m_channels + c] = value(i, c);
        m_samples.swap(next);
    }

private:
    TBuffer<float> m_samples;
    int m_channels;
};

// Sample i comes from i + shift.
void Rotate(CLine& line, int shift)
{
    const CLine old = line;
    line.Replace(old.Count(), [&](int i, int c) { return old.Get(i + shift, c); });
}

// The odd sample 2k + 1 predicted from the even ones: their average, or with the four-point
// prediction (9 (b + c) - (a + d)) / 16.
float PredictOdd(const CLine& line, int k, int c, bool fourPoint)
{
    const float b = line.Get(2 * k, c), d = line.Get(2 * k + 2, c);
    if (!fourPoint)
        return (b + d) / 2;
    return (9 * (b + d) - (line.Get(2 * k - 2, c) + line.Get(2 * k + 4, c))) / 16;
}

// Halving by lifting: odd samples lose their prediction from the even ones, then even
// samples gain a quarter of the sum of their new odd neighbours; the even samples remain.
void HalveLifting(CLine& line, bool fourPoint)
{
    const CLine old = line;
    const int half = std::max(old.Count() / 2, 1);
    line.Replace(half, [&](int k, int c) {
        const auto detail = [&](int j) {
            const int wrapped = Wrap(j, half);
            return old.Get(2 * wrapped + 1, c) - PredictOdd(old, wrapped, c, fourPoint);
        };
        return old.Get(2 * k, c) + (detail(k - 1) + detail(k)) / 4;
    });
}

// Doubling by lifting with no detail: even positions keep the samples, odd ones their
// prediction (linear interpolation, or the four-point prediction).
void DoubleLifting(CLine& line, bool fourPoint)
{
    const CLine old = line;
    line.Replace(old.Count() * 2, [&](int i, int c) {
        const int k = i / 2;
        if (i % 2 == 0)
            return old.Get(k, c);
        const float b = old.Get(k, c), d = old.Get(k + 1, c);
        return fourPoint ? (9 * (b + d) - (old.Get(k - 1, c) + old.Get(k + 2, c))) / 16 : (b + d) / 2;
    });
}

// Sample 2k becomes 1/4 s(2k - 1) + 1/2 s(2k) + 1/4 s(2k + 1) (type 5), or the minimum or the
// maximum of those three (types 6 to 8; type 8 takes the minimum in even channels and the
// maximum in odd ones); the even samples remain.
void HalveThreeTaps(CLine& line, int type)
{
    const CLine old = line;
    line.Replace(std::max(old.Count() / 2, 1), [&](int k, int c) {
        const float a = old.Get(2 * k - 1, c), b = old.Get(2 * k, c), d = old.Get(2 * k + 1, c);
        const bool minimum = type == 6 || (type == 8 && c % 2 == 0);
        if (type == 5)
            return 0.25f * a + 0.5f * b + 0.25f * d;
        return minimum ? std::min({a, b, d}) : std::max({a, b, d});
    });
}

// One doubling or halving with types 1 to 4 (1: pair average and difference, 2 and 4:
// lifting with the linear prediction, 3: lifting with the four-point prediction); any
// other type leaves the line unchanged.
bool ScaleByTwo(CLine& line, int type, bool enlarge)
{
    if (type < 1 || type > 4)
    {
        std::fputs("Invalid Interpolation type for 2x scale\n", stderr);
        return false;
    }
    if (type == 1)
    {
        // The pair difference is dropped when halving and taken as zero when doubling.
        const CLine old = line;
        if (enlarge)
            line.Replace(old.Count() * 2, [&](int i, int c) { return old.Get(i / 2, c); });
        else
            line.Replace(std::max(old.Count() / 2, 1),
                         [&](int k, int c) { return (old.Get(2 * k, c) + old.Get(2 * k + 1, c)) / 2; });
        return true;
    }
    if (enlarge)
        DoubleLifting(line, type == 3);
    else
        HalveLifting(line, type == 3);
    return true;
}

// Shrinks or enlarges a line by `factor` (a power of two) with a resampling type: 1 to 4 as
// ScaleByTwo, repeated; 5 shrinks by three taps and enlarges linearly; 6 to 8 shrink to
// minima or maxima and cannot enlarge. The line is rotated by half the factor before
// shrinking and back after enlarging, so that block-resolution samples sit at the block
// centres as in the decoder. A type that cannot do the step leaves the line unchanged.
void ScaleLine(CLine& line, int factor, int type, bool enlarge)
{
    if (factor < 2)
        return;
    if (type >= 6 && type <= 8 && enlarge)
    {
        std::fputs("!! You can't use LinearMinOrMax to scale up!!!\n", stderr);
        return;
    }
    if (type < 1 || type > 8 || (factor == 2 && type > 4))
    {
        ScaleByTwo(line, type, enlarge); // only reports the type
        return;
    }
    if (!enlarge)
        Rotate(line, factor / 2);
    for (int step = factor; step > 1; step /= 2)
    {
        if (type <= 4)
            ScaleByTwo(line, type, enlarge);
        else if (enlarge)
            DoubleLifting(line, false);
        else
            HalveThreeTaps(line, type);
    }
    if (enlarge)
        Rotate(line, -factor / 2);
}

// The compressor shrinks with type 5 and enlarges with type 4.
constexpr int kShrinkType = 5;
constexpr int kEnlargeType = 4;

// Every row scaled by `factor`.
CFloatImage ScaleRows(const CFloatImage& in, int factor, bool enlarge)
{
    CFloatImage out;
    out.Create(enlarge ? in.width * factor : std::max(in.width / factor, 1), in.height, in.channels);
    for (int y = 0; y < in.height; ++y)
    {
        CLine line(TBuffer<float>(in.At(0, y), in.At(0, y) + size_t(in.width) * in.channels), in.channels);
        ScaleLine(line, factor, enlarge ? kEnlargeType : kShrinkType, enlarge);
        std::copy(line.Samples().begin(), line.Samples().end(), out.At(0, y));
    }
    return out;
}

// Pixel resolution to block resolution and back (blocks of blockWidth x 4 pixels).
CFloatImage Shrink(const CFloatImage& in, int blockWidth)
{
    return Transpose(ScaleRows(Transpose(ScaleRows(in, blockWidth, false)), kBlockHeight, false));
}

CFloatImage Enlarge(const CFloatImage& in, int blockWidth)
{
    return Transpose(ScaleRows(Transpose(ScaleRows(in, blockWidth, true)), kBlockHeight, true));
}

void Clamp(CFloatImage& image)
{
    for (float& value : image.data)
        value = Clamp255(value);
}

// Clamps to 0..255, handing a quarter of each clipped amount to the same channel of the four
// direct neighbours inside the image, in scan order.
void ClampWithDiffusion(CFloatImage& image)
{
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < image.channels; ++c)
            {
                float& value = image.At(x, y)[c];
                const float clipped = value - Clamp255(value);
                if (clipped == 0.0f)
                    continue;
                value -= clipped;
                for (const auto& step : kNeighbours)
                {
                    const int nx = x + step[0], ny = y + step[1];
                    if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height)
                        image.At(nx, ny)[c] += clipped * 0.25f;
                }
            }
}

// --- Block colours ------------------------------------------------------------------------

// A stored level of `bits` bits widened to 8 bits. Alpha is stored in 3 bits as the top
// three of a 4-bit value.
int Expand(int level, int bits, bool alpha)
{
    if (alpha)
    {
        const int v = level << 1;
        return v | v << 4;
    }
    int five = level;
    if (bits == 4)
        five = level << 1 | level >> 3;
    else if (bits == 3)
        five = level << 2 | level >> 1;
    return five << 3 | five >> 2;
}

// The stored levels just below and above an 8-bit value.
void Bracket(float value, int bits, bool alpha, int& below, int& above)
{
    const int top = (1 << bits) - 1;
    below = 0;
    while (below < top && Expand(below + 1, bits, alpha) <= value)
        ++below;
    above = below;
    if (Expand(above, bits, alpha) < value && above < top)
        ++above;
}

// Colours A and B of a block as the format stores them.
struct SQuantised
{
    bool opaque = true;
    int levelA[4] = {};
    int levelB[4] = {};
    float valueA[4] = {};
    float valueB[4] = {};

    uint32_t ColourWord(bool modeBit) const
    {
        uint32_t a, b;
        if (opaque)
        {
            a = 0x8000u | uint32_t(levelA[0]) << 10 | uint32_t(levelA[1]) << 5 | uint32_t(levelA[2]) << 1;
            b = 0x8000u | uint32_t(levelB[0]) << 10 | uint32_t(levelB[1]) << 5 | uint32_t(levelB[2]);
        }
        else
        {
            a = uint32_t(levelA[3]) << 12 | uint32_t(levelA[0]) << 8 | uint32_t(levelA[1]) << 4 |
                uint32_t(levelA[2]) << 1;
            b = uint32_t(levelB[3]) << 12 | uint32_t(levelB[0]) << 8 | uint32_t(levelB[1]) << 4 | uint32_t(levelB[2]);
        }
        return b << 16 | a | (modeBit ? 1u : 0u);
    }
};

// Quantises one channel pair, keeping the sign of B - A and, for large differences, its size.
void QuantiseChannel(float a, float b, int bitsA, int bitsB, bool alpha, int& levelA, int& levelB)
{
    int candidatesA[2], candidatesB[2];
    Bracket(a, bitsA, alpha, candidatesA[0], candidatesA[1]);
    Bracket(b, bitsB, alpha, candidatesB[0], candidatesB[1]);
    const float difference = b - a;
    float best = -1.0f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const float qa = float(Expand(candidatesA[i], bitsA, alpha));
            const float qb = float(Expand(candidatesB[j], bitsB, alpha));
            const float quantised = qb - qa;
            if ((difference > 0 && quantised < 0) || (difference < 0 && quantised > 0))
                continue;
            if (std::fabs(difference) > 32 &&
                std::fabs(quantised - difference) > std::max(4.0f, std::fabs(difference) / 8))
                continue;
            const float error = (a - qa) * (a - qa) + (b - qb) * (b - qb);
            if (best < 0 || error < best)
            {
                best = error;
                levelA = candidatesA[i];
                levelB = candidatesB[j];
            }
        }
    if (best < 0)
    {
        // Every pair departs from the difference: the nearest levels.
        levelA =
            std::fabs(Expand(candidatesA[0], bitsA, alpha) - a) <= std::fabs(Expand(candidatesA[1], bitsA, alpha) - a)
                ? candidatesA[0]
                : candidatesA[1];
        levelB =
            std::fabs(Expand(candidatesB[0], bitsB, alpha) - b) <= std::fabs(Expand(candidatesB[1], bitsB, alpha) - b)
                ? candidatesB[0]
                : candidatesB[1];
    }
}

SQuantised Quantise(const float* a, const float* b)
{
    SQuantised q;
    q.opaque = std::lround(Clamp255(a[3])) == 255 && std::lround(Clamp255(b[3])) == 255;
    const int bitsA[4] = {q.opaque ? 5 : 4, q.opaque ? 5 : 4, q.opaque ? 4 : 3, 3};
    const int bitsB[4] = {q.opaque ? 5 : 4, q.opaque ? 5 : 4, q.opaque ? 5 : 4, 3};
    const int channels = q.opaque ? 3 : 4;
    for (int c = 0; c < channels; ++c)
    {
        QuantiseChannel(Clamp255(a[c]), Clamp255(b[c]), bitsA[c], bitsB[c], c == 3, q.levelA[c], q.levelB[c]);
        q.valueA[c] = float(Expand(q.levelA[c], bitsA[c], c == 3));
        q.valueB[c] = float(Expand(q.levelB[c], bitsB[c], c == 3));
    }
    if (q.opaque)
        q.valueA[3] = q.valueB[3] = 255.0f;
    return q;
}

// --- One level --------------------------------------------------------------------------------

// The modulation mode a block is encoded in.
enum EBlockMode
{
    BLOCK_STANDARD = 0,     // 4-bit: weights 0, 3/8, 5/8, 1
    BLOCK_PUNCH = 1,        // 4-bit: weights 0, 1/2, 1 and transparent
    BLOCK_ONE_BIT = 2,      // 2-bit: weights 0 and 1
    BLOCK_INTERPOLATED = 3, // 2-bit: stored checkerboard, the rest from four neighbours
};

struct SBlock
{
    float axis[4] = {};
    float lower[4] = {};
    float upper[4] = {};
    SQuantised quantised;
    EBlockMode mode = BLOCK_STANDARD;
    uint8_t values[32] = {}; // the stored modulation value of every pixel, row by row
};

class CLevelCompressor
{
public:
    CLevelCompressor(const uint8_t* rgba, int width, int height, bool hasAlpha, bool twoBit)
        : m_rgba(rgba), m_width(width), m_height(height), m_alpha(hasAlpha), m_twoBit(twoBit),
          m_blockWidth(twoBit ? 8 : 4)
    {
    }

    // Compresses the level into `output` (its blocks in twiddled order); false when the
    // sizes are not whole power-of-two block counts.
    bool Run(uint8_t* output)
    {
        if (m_width % m_blockWidth || m_height % kBlockHeight)
            return false;
        m_xBlocks = m_width / m_blockWidth;
        m_yBlocks = m_height / kBlockHeight;
        if (!IsPowerOfTwo(m_xBlocks) || !IsPowerOfTwo(m_yBlocks))
            return false;
        LoadImage();
        FindPunchThroughPixels();
        FindLowPass();
        try
        {
            FindAxes();
        }
        catch (const std::bad_alloc&)
        {
            // The image is refused (below) instead of ending the process.
            std::fputs("Fatal Error. Out of mem in GetAxisImageFromDeltaSignal\n", stderr);
            throw;
        }
        StartValues();
        FindBounds();
        m_bounded = true;
        for (int i = 0; i < 8; ++i)
        {
            ChooseModulation(-0.75f, 1.75f);
            EncodeModulation();
            SolvePasses(3);
        }
        Anneal();
        EncodeModulation();
        WriteBlocks(output);
        return true;
    }

private:
    void LoadImage()
    {
        m_image.Create(m_width, m_height);
        for (size_t i = 0; i < size_t(m_width) * size_t(m_height); ++i)
            for (int c = 0; c < 4; ++c)
                m_image.data[i * 4 + c] = c == 3 && !m_alpha ? 255.0f : float(m_rgba[i * 4 + c]);
        m_blocks.assign(size_t(m_xBlocks) * size_t(m_yBlocks), SBlock());
        m_modulation.Create(m_width, m_height, 1);
        m_transparent.assign(size_t(m_width) * size_t(m_height), 0);
    }

    bool PunchThroughMode() const { return m_alpha && !m_twoBit; }

    // A nearly transparent pixel with enough visible pixels around it.
    void FindPunchThroughPixels()
    {
        m_flagged.assign(size_t(m_width) * size_t(m_height), 0);
        m_punchThrough = false;
        if (!PunchThroughMode())
            return;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                if (m_image.At(x, y)[3] >= 8)
                    continue;
                int visible = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        if ((dx || dy) && m_image.AtWrapped(x + dx, y + dy)[3] > 64)
                            ++visible;
                if (visible > 2)
                {
                    m_flagged[size_t(y) * m_width + x] = 1;
                    m_punchThrough = true;
                }
            }
        m_transparent = m_flagged;
    }

    bool Flagged(int x, int y) const { return m_flagged[size_t(y) * m_width + x] != 0; }

    void FindLowPass()
    {
        m_lowPass = Shrink(m_image, m_blockWidth);
        Clamp(m_lowPass);
        for (int round = 0; m_punchThrough && round < 3; ++round)
        {
            // Flagged pixels take the low-pass alpha, so that they do not darken it.
            const CFloatImage enlarged = Enlarge(m_lowPass, m_blockWidth);
            CFloatImage target = m_image;
            for (int y = 0; y < m_height; ++y)
                for (int x = 0; x < m_width; ++x)
                    if (Flagged(x, y))
                        target.At(x, y)[3] = enlarged.At(x, y)[3];
            m_lowPass = Shrink(target, m_blockWidth);
            Clamp(m_lowPass);
        }
        m_lowPassUp = Enlarge(m_lowPass, m_blockWidth);
        m_delta = m_image;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                for (int c = 0; c < 4; ++c)
                    m_delta.At(x, y)[c] =
                        c == 3 && Flagged(x, y) ? 0.0f : m_image.At(x, y)[c] - m_lowPassUp.At(x, y)[c];
    }

    // GetAxisImageFromDeltaSignal: the global and per-block principal axes of the delta.
    void FindAxes()
    {
        static constexpr int kProducts[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                                 {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
        CFloatImage covariance;
        covariance.Create(m_width, m_height, 10);
        double sums[10] = {};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                for (int p = 0; p < 10; ++p)
                {
                    const float product = m_delta.At(x, y)[kProducts[p][0]] * m_delta.At(x, y)[kProducts[p][1]];
                    covariance.At(x, y)[p] = product;
                    sums[p] += product;
                }
        float global[4];
        float mean[10];
        for (int p = 0; p < 10; ++p)
            mean[p] = float(sums[p] / (double(m_width) * m_height));
        AxisOf(mean, 1.0f, 1.0f, global);
        Normalise(global);
        for (float& component : global)
            if (std::fabs(component) < 0.0001f)
                component = component < 0 ? -0.0001f : 0.0001f;
        Normalise(global);
        if (global[0] + global[1] + global[2] + 100 * global[3] < 0)
            for (float& component : global)
                component = -component;

        const CFloatImage blockCovariance = Shrink(covariance, m_blockWidth);
        CFloatImage axes;
        axes.Create(m_xBlocks, m_yBlocks);
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
            {
                float* axis = axes.At(bx, by);
                AxisOf(blockCovariance.At(bx, by), 0.00001f, 0.00000001f, axis);
                if (1.0f * axis[0] * global[0] + 1.5f * axis[1] * global[1] + 0.7f * axis[2] * global[2] +
                        10.0f * axis[3] * global[3] <
                    0)
                    for (int c = 0; c < 4; ++c)
                        axis[c] = -axis[c];
                for (int c = 0; c < 4; ++c)
                {
                    axis[c] += global[c] / 32;
                    Block(bx, by).axis[c] = axis[c];
                }
            }
        m_axes = Enlarge(axes, m_blockWidth);
    }

    // The dominant eigenvector of a covariance (upper triangle of ten) scaled by the square
    // root of its eigenvalue; a degenerate covariance gives the fallback axis.
    static void AxisOf(const float* upper, float fallbackColour, float fallbackAlpha, float axis[4])
    {
        bool degenerate = true;
        for (int p = 0; p < 10; ++p)
            degenerate = degenerate && std::fabs(upper[p]) <= 1e-20f;
        if (degenerate)
        {
            axis[0] = axis[1] = axis[2] = fallbackColour;
            axis[3] = fallbackAlpha;
            return;
        }
        float matrix[4][4];
        int p = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = r; c < 4; ++c, ++p)
                matrix[r][c] = matrix[c][r] = upper[p];
        double value = 0;
        PVRTCCompressor::FindDominantEigenvector(matrix, axis, value);
        const float scale = float(std::sqrt(value));
        for (int c = 0; c < 4; ++c)
            axis[c] *= scale;
    }

    static void Normalise(float v[4])
    {
        const double length =
            std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] + double(v[3]) * v[3]);
        if (length > 0)
            for (int c = 0; c < 4; ++c)
                v[c] = float(v[c] / length);
    }

    SBlock& Block(int bx, int by) { return m_blocks[size_t(by) * m_xBlocks + bx]; }

    void Reenlarge()
    {
        m_upA = Enlarge(m_a, m_blockWidth);
        m_upB = Enlarge(m_b, m_blockWidth);
    }

    void StartValues()
    {
        m_a = m_lowPass;
        m_b = m_lowPass;
        Reenlarge();
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                float dot = 0;
                for (int c = 0; c < 4; ++c)
                    dot += m_delta.At(x, y)[c] * m_axes.At(x, y)[c];
                *m_modulation.At(x, y) = dot >= 0 ? 1.0f : 0.0f;
            }
        m_bounded = false;
        SolvePasses(2);
        // Clipping at full resolution hands the clipped amounts to neighbouring pixels
        // before A and B return to block resolution.
        for (const auto& [up, block] : {std::pair(&m_upA, &m_a), std::pair(&m_upB, &m_b)})
        {
            ClampWithDiffusion(*up);
            *block = Shrink(*up, m_blockWidth);
            Clamp(*block);
            *up = Enlarge(*block, m_blockWidth);
            Clamp(*up);
        }
    }

    void FindBounds()
    {
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
            {
                SBlock& block = Block(bx, by);
                const int x0 = bx * m_blockWidth, y0 = by * kBlockHeight, centre = x0 + m_blockWidth / 2;
                float low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
                for (int y = y0 - 1; y <= y0 + 5; ++y)
                    for (int x = centre - (m_blockWidth - 1); x <= centre + m_blockWidth - 1; ++x)
                        for (int c = 0; c < 4; ++c)
                        {
                            low[c] = std::min(low[c], m_image.AtWrapped(x, y)[c]);
                            high[c] = std::max(high[c], m_image.AtWrapped(x, y)[c]);
                        }
                for (int c = 0; c < 4; ++c)
                {
                    block.lower[c] = std::max(low[c] - 8, 0.0f);
                    block.upper[c] = std::min(high[c] + 8, 255.0f);
                }
            }
    }

    // Least squares for A and B given the modulation, `passes` times.
    void SolvePasses(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            SolveOnce();
            Reenlarge();
        }
    }

    void SolveOnce()
    {
        enum { SUM_MM, SUM_M, SUM_W, SUM_R, SUM_MR = SUM_R + 4, SUM_COUNT = SUM_MR + 4 };
        CFloatImage sums;
        sums.Create(m_width, m_height, SUM_COUNT);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const float weight = m_transparent[size_t(y) * m_width + x] ? 0.0f : 1.0f;
                const float m = *m_modulation.At(x, y);
                float* s = sums.At(x, y);
                s[SUM_MM] = weight * m * m;
                s[SUM_M] = weight * m;
                s[SUM_W] = weight;
                for (int c = 0; c < 4; ++c)
                {
                    const float r = m_image.At(x, y)[c] - (1 - m) * m_upA.At(x, y)[c] - m * m_upB.At(x, y)[c];
                    s[SUM_R + c] = weight * r;
                    s[SUM_MR + c] = weight * m * r;
                }
            }
        const CFloatImage blockSums = Shrink(sums, m_blockWidth);
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
            {
                const float* s = blockSums.At(bx, by);
                if (s[SUM_W] < 0.00001f)
                    continue;
                const float mean = s[SUM_M] / s[SUM_W];
                const float variance = s[SUM_MM] / s[SUM_W] - mean * mean;
                float* a = m_a.At(bx, by);
                float* b = m_b.At(bx, by);
                for (int c = 0; c < 4; ++c)
                {
                    const float meanR = s[SUM_R + c] / s[SUM_W];
                    if (variance >= 1e-10f)
                    {
                        const float slope = (s[SUM_MR + c] / s[SUM_W] - mean * meanR) / variance;
                        const float offset = meanR - mean * slope;
                        a[c] += std::clamp(offset, -200.0f, 200.0f);
                        b[c] += std::clamp(offset + slope, -200.0f, 200.0f);
                        continue;
                    }
                    const float newA = Clamp255(a[c] + (1 - mean) * meanR);
                    const float newB = Clamp255(b[c] + mean * meanR);
                    float spread = newB - newA;
                    if (std::fabs(spread) < 1)
                        spread = 0;
                    a[c] = newA + mean * spread / 2;
                    b[c] = newB - (1 - mean) * spread / 2;
                }
            }
        ClampWithDiffusion(m_a);
        ClampWithDiffusion(m_b);
        if (!m_bounded)
            return;
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
                for (int c = 0; c < 4; ++c)
                    m_a.At(bx, by)[c] = std::clamp(m_a.At(bx, by)[c], Block(bx, by).lower[c], Block(bx, by).upper[c]);
    }

    float PixelError(int x, int y, const float* a, const float* b, float weight, bool transparent) const
    {
        float error = 0;
        for (int c = 0; c < 4; ++c)
        {
            float value = a[c] + weight * (b[c] - a[c]);
            if (transparent && c == 3)
                value = 0;
            const float d = m_image.At(x, y)[c] - value;
            error += d * d;
        }
        return error;
    }

    // The weight of each pixel between A and B, limited to low..high, and the transparent
    // choice where punch-through is on.
    void ChooseModulation(float low, float high)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const float* a = m_upA.At(x, y);
                const float* b = m_upB.At(x, y);
                float along = 0, length = 0;
                for (int c = 0; c < 4; ++c)
                {
                    const float d = b[c] - a[c];
                    along += (m_image.At(x, y)[c] - a[c]) * d;
                    length += d * d;
                }
                float m = length < 0.0001f ? float((x + y) % 2) : along / length;
                m = std::clamp(m, low, high);
                uint8_t& transparent = m_transparent[size_t(y) * m_width + x];
                transparent = 0;
                if (m_punchThrough)
                {
                    float middle[4];
                    for (int c = 0; c < 4; ++c)
                        middle[c] = (a[c] + b[c]) / 2;
                    if (PixelError(x, y, middle, middle, 0, true) <= PixelError(x, y, a, b, m, false))
                    {
                        transparent = 1;
                        m = 0.5f;
                    }
                }
                *m_modulation.At(x, y) = m;
            }
    }

    // Pulls A and B `weight` of the way to their stored colours; equal channels are first
    // pushed apart along the block's axis so that the modulation can tell them apart.
    void Refine(float weight)
    {
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
            {
                float* a = m_a.At(bx, by);
                float* b = m_b.At(bx, by);
                const SBlock& block = Block(bx, by);
                for (int c = 0; c < 4; ++c)
                    if (a[c] == b[c])
                    {
                        a[c] = Clamp255(a[c] - block.axis[c]);
                        b[c] = Clamp255(b[c] + block.axis[c]);
                    }
                const SQuantised q = Quantise(a, b);
                for (int c = 0; c < 4; ++c)
                {
                    a[c] += weight * (q.valueA[c] - a[c]);
                    b[c] += weight * (q.valueB[c] - b[c]);
                }
            }
        Reenlarge();
    }

    void Anneal()
    {
        Refine(0.1f);
        ChooseModulation(-0.75f, 1.75f);
        for (int j = 8; j >= 0; --j)
        {
            const float weight = std::clamp((1.0f - float(j) / 8) * 3.75f + 0.25f, 0.0f, 1.0f);
            EncodeModulation();
            SolvePasses(3);
            Refine(weight);
            ChooseModulation(-0.25f, 1.25f);
        }
    }

    // --- Final encoding ---------------------------------------------------------------------

    // The blocks as stored (modulation words zero or all set) in twiddled order over at
    // least 2 x 2 blocks, repeating the level's blocks when it has only one in a direction.
    void WriteColours(TBuffer<uint8_t>& data, uint32_t modulation) const
    {
        const int xOut = std::max(m_xBlocks, 2), yOut = std::max(m_yBlocks, 2);
        data.assign(size_t(xOut) * yOut * 8, 0);
        for (int by = 0; by < yOut; ++by)
            for (int bx = 0; bx < xOut; ++bx)
            {
                const SBlock& block = m_blocks[size_t(by % m_yBlocks) * m_xBlocks + bx % m_xBlocks];
                uint8_t* at = data.data() + size_t(GetPVRTCBlockIndex(bx, by, xOut, yOut)) * 8;
                Store32(at, modulation);
                Store32(at + 4, block.quantised.ColourWord(false));
            }
    }

    static void Store32(uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = uint8_t(value >> (8 * i));
    }

    // Colours A and B at every pixel exactly as the decoder interpolates the stored colours.
    void Reconstruct(CFloatImage& a, CFloatImage& b) const
    {
        TBuffer<uint8_t> data, pixels(size_t(m_width) * m_height * 4);
        CFloatImage* targets[2] = {&a, &b};
        for (int which = 0; which < 2; ++which)
        {
            WriteColours(data, which ? 0xFFFFFFFFu : 0u);
            DecompressPVRTC(data.data(), m_twoBit, m_width, m_height, pixels.data());
            targets[which]->Create(m_width, m_height);
            for (size_t i = 0; i < pixels.size(); ++i)
                targets[which]->data[i] = pixels[i];
        }
    }

    static int QuantiseStandard(float m) { return m < 0.1875f ? 0 : m < 0.5f ? 1 : m < 0.8125f ? 2 : 3; }
    static float StandardWeight(int value)
    {
        static constexpr float kWeights[4] = {0.0f, 0.375f, 0.625f, 1.0f};
        return kWeights[value];
    }

    void EncodeModulation()
    {
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
                Block(bx, by).quantised = Quantise(m_a.At(bx, by), m_b.At(bx, by));
        CFloatImage a, b;
        Reconstruct(a, b);
        for (int by = 0; by < m_yBlocks; ++by)
            for (int bx = 0; bx < m_xBlocks; ++bx)
            {
                if (m_twoBit)
                    EncodeTwoBitBlock(bx, by, a, b);
                else
                    EncodeFourBitBlock(bx, by, a, b);
            }
    }

    void EncodeFourBitBlock(int bx, int by, const CFloatImage& a, const CFloatImage& b)
    {
        SBlock& block = Block(bx, by);
        const int x0 = bx * 4, y0 = by * 4;
        bool anyTransparent = false;
        float standardError = 0, punchError = 0;
        uint8_t standard[16], punch[16];
        for (int i = 0; i < 16; ++i)
        {
            const int x = x0 + i % 4, y = y0 + i / 4;
            const float m = *m_modulation.At(x, y);
            const bool transparent = m_punchThrough && m_transparent[size_t(y) * m_width + x];
            anyTransparent = anyTransparent || transparent;
            standard[i] = uint8_t(QuantiseStandard(m));
            punch[i] = transparent ? 2 : m < 0.25f ? 0 : m < 0.75f ? 1 : 3;
            standardError += PixelError(x, y, a.At(x, y), b.At(x, y), StandardWeight(standard[i]), false);
            const float punchWeight = punch[i] == 0 ? 0.0f : punch[i] == 3 ? 1.0f : 0.5f;
            punchError += PixelError(x, y, a.At(x, y), b.At(x, y), punchWeight, punch[i] == 2);
        }
        block.mode = anyTransparent || punchError < standardError ? BLOCK_PUNCH : BLOCK_STANDARD;
        for (int i = 0; i < 16; ++i)
        {
            block.values[i] = block.mode == BLOCK_PUNCH ? punch[i] : standard[i];
            const float weight = block.mode == BLOCK_PUNCH ? (punch[i] == 0 ? 0.0f : punch[i] == 3 ? 1.0f : 0.5f)
                                                           : StandardWeight(standard[i]);
            *m_modulation.At(x0 + i % 4, y0 + i / 4) = weight;
        }
    }

    // The interpolated mode's residual at a pixel that is not stored.
    float Residual(int x, int y) const
    {
        const float around = (*m_modulation.AtWrapped(x - 1, y) + *m_modulation.AtWrapped(x + 1, y) +
                              *m_modulation.AtWrapped(x, y - 1) + *m_modulation.AtWrapped(x, y + 1)) /
                             4;
        return *m_modulation.AtWrapped(x, y) - around;
    }

    // The stored value of a checkerboard pixel in the interpolated mode: its weight plus an
    // eighth of its neighbours' residuals, quantised.
    int InterpolatedValue(int x, int y, int x0, int y0) const
    {
        const float target = *m_modulation.AtWrapped(x, y) +
                             (Residual(x - 1, y) + Residual(x + 1, y) + Residual(x, y - 1) + Residual(x, y + 1)) / 8;
        int value = QuantiseStandard(target);
        // The first stored value of a block loses its low bit to the mode: 0 or 3 only.
        if (x == x0 && y == y0)
            value = value == 1 ? 0 : value == 2 ? 3 : value;
        return value;
    }

    void EncodeTwoBitBlock(int bx, int by, const CFloatImage& a, const CFloatImage& b)
    {
        SBlock& block = Block(bx, by);
        const int x0 = bx * 8, y0 = by * 4;
        float oneBitError = 0, interpolatedError = 0;
        uint8_t oneBit[32], stored[32];
        float interpolatedWeight[32];
        for (int i = 0; i < 32; ++i)
        {
            const int x = x0 + i % 8, y = y0 + i / 8;
            oneBit[i] = *m_modulation.At(x, y) >= 0.5f ? 3 : 0;
            oneBitError += PixelError(x, y, a.At(x, y), b.At(x, y), oneBit[i] ? 1.0f : 0.0f, false);
            if (((x + y) & 1) == 0)
            {
                stored[i] = uint8_t(InterpolatedValue(x, y, x0, y0));
                interpolatedWeight[i] = StandardWeight(stored[i]);
            }
        }
        for (int i = 0; i < 32; ++i)
        {
            const int x = x0 + i % 8, y = y0 + i / 8;
            if (((x + y) & 1) == 0)
                continue;
            float sum = 0;
            static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& step : kNeighbours)
            {
                const int nx = x + step[0], ny = y + step[1];
                const bool inside = nx >= x0 && nx < x0 + 8 && ny >= y0 && ny < y0 + 4;
                sum += inside ? interpolatedWeight[(ny - y0) * 8 + (nx - x0)]
                              : StandardWeight(InterpolatedValue(Wrap(nx, m_width), Wrap(ny, m_height), -1, -1));
            }
            interpolatedWeight[i] = std::clamp(std::round(sum / 4 * 8) / 8, 0.0f, 1.0f);
            stored[i] = 0;
        }
        for (int i = 0; i < 32; ++i)
        {
            const int x = x0 + i % 8, y = y0 + i / 8;
            interpolatedError += PixelError(x, y, a.At(x, y), b.At(x, y), interpolatedWeight[i], false);
        }
        const bool interpolated = interpolatedError < oneBitError;
        block.mode = interpolated ? BLOCK_INTERPOLATED : BLOCK_ONE_BIT;
        for (int i = 0; i < 32; ++i)
        {
            block.values[i] = interpolated ? stored[i] : oneBit[i];
            *m_modulation.At(x0 + i % 8, y0 + i / 8) = interpolated ? interpolatedWeight[i] : (oneBit[i] ? 1.0f : 0.0f);
        }
    }

    uint32_t ModulationWord(const SBlock& block) const
    {
        uint32_t word = 0;
        if (!m_twoBit)
        {
            for (int i = 0; i < 16; ++i)
                word |= uint32_t(block.values[i]) << (2 * i);
            return word;
        }
        if (block.mode == BLOCK_ONE_BIT)
        {
            for (int i = 0; i < 32; ++i)
                word |= uint32_t(block.values[i] ? 1 : 0) << i;
            return word;
        }
        int shift = 0;
        for (int i = 0; i < 32; ++i)
            if (((i % 8 + i / 8) & 1) == 0)
            {
                word |= uint32_t(block.values[i]) << shift;
                shift += 2;
            }
        return word & ~1u; // four-neighbour interpolation
    }

    void WriteBlocks(uint8_t* output) const
    {
        const int xOut = std::max(m_xBlocks, 2), yOut = std::max(m_yBlocks, 2);
        for (int by = 0; by < yOut; ++by)
            for (int bx = 0; bx < xOut; ++bx)
            {
                const SBlock& block = m_blocks[size_t(by % m_yBlocks) * m_xBlocks + bx % m_xBlocks];
                const bool modeBit = block.mode == BLOCK_PUNCH || block.mode == BLOCK_INTERPOLATED;
                uint8_t* at = output + size_t(GetPVRTCBlockIndex(bx, by, xOut, yOut)) * 8;
                Store32(at, ModulationWord(block));
                Store32(at + 4, block.quantised.ColourWord(modeBit));
            }
    }

    const uint8_t* m_rgba;
    int m_width;
    int m_height;
    bool m_alpha;
    bool m_twoBit;
    int m_blockWidth;
    int m_xBlocks = 0;
    int m_yBlocks = 0;
    bool m_punchThrough = false;
    bool m_bounded = false;
    CFloatImage m_image;
    CFloatImage m_lowPass;
    CFloatImage m_lowPassUp;
    CFloatImage m_delta;
    CFloatImage m_axes;
    CFloatImage m_a;
    CFloatImage m_b;
    CFloatImage m_upA;
    CFloatImage m_upB;
    CFloatImage m_modulation;
    TBuffer<uint8_t> m_flagged;
    TBuffer<uint8_t> m_transparent;
    TBuffer<SBlock> m_blocks;
};

// --- Entry ------------------------------------------------------------------------------------

// Nearly transparent pixels take the colour of their neighbours (visible ones counting ten
// times), so that punch-through blocks do not bleed a hidden colour into visible pixels.
void PreprocessPunchThrough(TBuffer<uint8_t>& image, int width, int height)
{
    const TBuffer<uint8_t> original = image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = image.data() + (size_t(y) * width + x) * 4;
            if (pixel[3] > 8)
                continue;
            int sums[3] = {}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if (!dx && !dy)
                        continue;
                    const uint8_t* other =
                        original.data() + (size_t(Wrap(y + dy, height)) * width + Wrap(x + dx, width)) * 4;
                    const int w = other[3] >= 216 ? 10 : 1;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += other[c] * w;
                    weight += w;
                }
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t((sums[c] + weight / 2) / weight);
            pixel[3] = 0;
        }
}

// A level's pixels (R, G, B, A) with its size.
struct SLevelImage
{
    int width = 0;
    int height = 0;
    TBuffer<uint8_t> pixels;

    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int x, int y) const
    {
        return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// The source's B, G, R, A pixels of one level as R, G, B, A.
SLevelImage FromSource(const uint8_t* source, int width, int height)
{
    SLevelImage level{width, height, TBuffer<uint8_t>(source, source + size_t(width) * size_t(height) * 4)};
    for (size_t i = 0; i < level.pixels.size(); i += 4)
        std::swap(level.pixels[i], level.pixels[i + 2]);
    return level;
}

// The level below by averaging 2 x 2 pixels; a side of one pixel averages with itself.
SLevelImage HalveLevel(const SLevelImage& image)
{
    SLevelImage half{std::max(image.width / 2, 1), std::max(image.height / 2, 1), {}};
    half.pixels.resize(size_t(half.width) * size_t(half.height) * 4);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
        {
            const int x0 = Wrap(2 * x, image.width), x1 = Wrap(2 * x + 1, image.width);
            const int y0 = Wrap(2 * y, image.height), y1 = Wrap(2 * y + 1, image.height);
            for (int c = 0; c < 4; ++c)
                half.At(x, y)[c] = uint8_t(
                    (image.At(x0, y0)[c] + image.At(x1, y0)[c] + image.At(x0, y1)[c] + image.At(x1, y1)[c] + 2) >> 2);
        }
    return half;
}

// A flat colour per level, so that the level a texture is drawn from can be seen.
SLevelImage DebugLevel(int width, int height, int level)
{
    static constexpr uint8_t kColours[][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                              {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
                                              {255, 255, 255, 255}};
    SLevelImage flat{width, height, {}};
    const uint8_t* colour = kColours[(level - 1) % std::size(kColours)];
    for (int i = 0; i < width * height; ++i)
        flat.pixels.insert(flat.pixels.end(), colour, colour + 4);
    return flat;
}

// The image repeated sideways and downwards to at least the smallest size a level is
// stored at (one block row of 2 x 2 blocks).
SLevelImage Repeat(const SLevelImage& image, int minimumWidth, int minimumHeight)
{
    SLevelImage tiled{std::max(image.width, minimumWidth), std::max(image.height, minimumHeight), {}};
    tiled.pixels.resize(size_t(tiled.width) * size_t(tiled.height) * 4);
    for (int y = 0; y < tiled.height; ++y)
        for (int x = 0; x < tiled.width; ++x)
            std::memcpy(tiled.At(x, y), image.At(x % image.width, y % image.height), 4);
    return tiled;
}

bool CompressLevel(const SLevelImage& image, TBuffer<uint8_t>& result, int dataSize, bool hasAlpha, bool twoBit)
{
    TBuffer<uint8_t> levelData(size_t(dataSize), 0);
    if (!CLevelCompressor(image.pixels.data(), image.width, image.height, hasAlpha, twoBit).Run(levelData.data()))
        return false;
    result.insert(result.end(), levelData.begin(), levelData.end());
    return true;
}

// Mipmap mode 1 makes each level below by averaging; bit 2 replaces the levels below with
// flat debugging colours; the other modes read each level from the data following the
// previous one in the source.
bool CompressAll(const uint8_t* source, uint8_t* output, int width, int height, int mipmapMode, bool hasAlpha,
                 bool twoBit)
{
    SLevelImage image = FromSource(source, width, height);
    source += image.pixels.size();
    if (hasAlpha && !twoBit)
    {
        Message("Doing \"Punch-Through\" preprocess of top map.....\n");
        PreprocessPunchThrough(image.pixels, width, height);
    }
    Message("Compressing top map (%d * %d).....\n", width, height);
    TBuffer<uint8_t> result;
    if (!CompressLevel(image, result, int(GetPVRTCDataSize(width, height, false, twoBit)), hasAlpha, twoBit))
        return false;
    const int minimumWidth = twoBit ? 16 : 8, minimumHeight = 8;
    for (int level = 1; mipmapMode != 0 && (image.width > 1 || image.height > 1); ++level)
    {
        const int levelWidth = std::max(image.width / 2, 1), levelHeight = std::max(image.height / 2, 1);
        if (mipmapMode & 4)
            image = DebugLevel(levelWidth, levelHeight, level);
        else if (mipmapMode == 1)
            image = HalveLevel(image);
        else
        {
            image = FromSource(source, levelWidth, levelHeight);
            source += image.pixels.size();
        }
        Message("\nDoing Level %d (%d x %d).....\n", level, levelWidth, levelHeight);
        const int dataSize = int(GetPVRTCDataSize(levelWidth, levelHeight, false, twoBit));
        if (!CompressLevel(Repeat(image, minimumWidth, minimumHeight), result, dataSize, hasAlpha, twoBit))
            return false;
    }
    std::memcpy(output, result.data(), result.size());
    return true;
}

} // namespace

void SetPVRTCMessageStream(std::FILE* stream) { g_messages = stream; }

int CompressPVRTC(const uint8_t* source, uint8_t* output, int width, int height, int mipmapMode, bool hasAlpha,
                  int shapeFlags, bool twoBit)
{
    if (width > kMaxSide || height > kMaxSide)
    {
        Message("\nERROR: Texture too big. Maximum dimension is %d.\n", kMaxSide);
        return 0;
    }
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        Message("\nERROR: Texture dimensions are not power of two.\n");
        return 0;
    }
    if (width != height && (shapeFlags & 0xF0) != 0xF0)
    {
        Message("\nERROR: Only square textures supported.\n");
        return 0;
    }
    Message("\nCompressing data. Please wait...\n\n");
    try
    {
        return CompressAll(source, output, width, height, mipmapMode, hasAlpha, twoBit) ? 1 : 0;
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory refuses the image instead of ending the process.
        return 0;
    }
}

namespace PVRTCCompressor {

std::vector<float> ResampleLine(const std::vector<float>& samples, int channels, int factor, int type, bool enlarge)
{
    CLine line(TBuffer<float>(samples.begin(), samples.end()), channels);
    ScaleLine(line, factor, type, enlarge);
    return std::vector<float>(line.Samples().begin(), line.Samples().end());
}

void FailAllocation(long index)
{
    g_allocationCount = 0;
    g_failingAllocation = index;
}

long CountAllocations() { return g_allocationCount; }

void FindDominantEigenvector(const float matrix[4][4], float vector[4], double& value)
{
    float m[4][4];
    std::memcpy(m, matrix, sizeof(m));
    // M = C^16, scaled at every squaring so that its entries stay small.
    for (int squaring = 0; squaring < 4; ++squaring)
    {
        double largest = 0;
        for (const auto& row : m)
            for (float entry : row)
                largest = std::max(largest, double(std::fabs(entry)));
        if (largest == 0)
        {
            std::fill(vector, vector + 4, 0.0f);
            value = 0;
            return;
        }
        const double factor = (1 / largest) * (1 / largest);
        float squared[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += double(m[r][k]) * double(m[k][c]);
                squared[r][c] = float(sum * factor);
            }
        std::memcpy(m, squared, sizeof(m));
    }
    // Power iteration from the row with the largest sum of squares.
    int start = 0;
    double startSum = -1;
    for (int r = 0; r < 4; ++r)
    {
        double sum = 0;
        for (int c = 0; c < 4; ++c)
            sum += double(m[r][c]) * m[r][c];
        if (sum > startSum)
        {
            startSum = sum;
            start = r;
        }
    }
    float v[4] = {m[start][0], m[start][1], m[start][2], m[start][3]};
    for (int iteration = 0; iteration < 40; ++iteration)
    {
        float w[4];
        double length = 0;
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(m[r][k]) * v[k];
            w[r] = float(sum);
            length += double(w[r]) * w[r];
        }
        if (length == 0)
            break;
        const float inverse = float(1 / std::sqrt(length));
        double change = 0;
        for (int k = 0; k < 4; ++k)
        {
            const float next = w[k] * inverse;
            change += std::fabs(double(next) - v[k]);
            v[k] = next;
        }
        if (change < 0.005)
            break;
    }
    float u[4];
    double length = 0;
    for (int r = 0; r < 4; ++r)
    {
        double sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += double(matrix[r][k]) * v[k];
        u[r] = float(sum);
        length += double(u[r]) * u[r];
    }
    value = std::sqrt(length);
    for (int k = 0; k < 4; ++k)
        vector[k] = value > 0 ? float(u[k] / value) : 0.0f;
}

} // namespace PVRTCCompressor
