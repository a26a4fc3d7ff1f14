/*
 * Blends 32-bit pixels into a target in software, one row at a time, in either a table-driven form
 * or a 16-bit word form. The rectangle routines turn float edges into pixel ranges, clip them to
 * the target and to the source image, and pass each remaining row to a row function picked by
 * blend type, form and modulation. The form flag and the lookup tables are shared by the whole
 * process. The tables start as zeros, so SetMmxForm or FillSoftwareTables has to run before blends
 * that read them. The stretching copy first gathers its texels into a small buffer, so it can use
 * the same row functions.
 */
#include "engine/graphics/software/Blend_SFTW.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/Cpu.h"

namespace Engine::Graphics {

// Indexed by the sum of two bytes, at most 255 + 255 = 510, so 512 entries cover the sums formed
// by BlendPlain without a range check.
uint8_t SaturateTable[512];
// The factor is stored less one: f = 255 returns x unchanged and f = 0 returns 0 for any byte x.
// Callers that want a weight of 256 - a therefore look up 255 - a.
uint8_t MultiplyTable[256 * 256];
uint16_t MmxInvAlphaTable[256][4];
uint16_t MmxAlphaTable[256][4];
uint16_t MmxAlphaPlusOneTable[256][4];

namespace {

// Picks the first index of kTexelRows and the path inside FillRowOf. Change it through SetMmxForm,
// which makes sure the tables of the new form exist first.
bool g_mmxForm = false;
bool g_plainTablesFilled = false;
bool g_mmxTablesFilled = false;

// Texels gathered for one call of BlendTexelRow by the stretching copy.
constexpr int32_t kGatherChunk = 256;

inline uint32_t ByteOf(uint32_t pixel, int index) { return (pixel >> (8 * index)) & 0xFFu; }
// Both arguments must be bytes, since they are joined into one 16-bit index. The order matters: x
// is the value and f the factor, so Mul(255, 0) is 0 while Mul(128, 255) is 128.
inline uint32_t Mul(uint32_t x, uint32_t f) { return MultiplyTable[(x << 8) | f]; }

// ---- Plain form: the two tables ----

inline uint32_t ModulatePlain(uint32_t texel, uint32_t color)
{
    return Mul(ByteOf(texel, 0), ByteOf(color, 0)) | (Mul(ByteOf(texel, 1), ByteOf(color, 1)) << 8) |
           (Mul(ByteOf(texel, 2), ByteOf(color, 2)) << 16) | (Mul(ByteOf(texel, 3), ByteOf(color, 3)) << 24);
}

template <int Type>
inline uint32_t BlendPlain(uint32_t d, uint32_t s)
{
    if constexpr (Type == SFTW_BLEND_COPY)
        return s;
    const uint32_t a = s >> 24;
    uint32_t result = 0;
    if constexpr (Type == SFTW_BLEND_ALPHA)
    {
        // No saturation is needed here. The two weights add up to 257, so the sum is at most 255 *
        // 257 / 256, which is still below 256, and no carry can spill into the next channel.
        for (int i = 0; i < 3; ++i)
            result |= (Mul(ByteOf(s, i), a) + Mul(ByteOf(d, i), 255 - a)) << (8 * i);
        return result | (a << 24);
    }
    else
    {
        // Unlike the alpha blend, these types treat byte 3 like the colour bytes, so the
        // destination's alpha is blended too. Each sum is at most 510 and goes through
        // SaturateTable.
        for (int i = 0; i < 4; ++i)
        {
            uint32_t value;
            if constexpr (Type == SFTW_BLEND_ADD)
                value = SaturateTable[ByteOf(d, i) + ByteOf(s, i)];
            else if constexpr (Type == SFTW_BLEND_PREMULTIPLIED)
                value = SaturateTable[ByteOf(s, i) + Mul(ByteOf(d, i), 255 - a)];
            else
                value = SaturateTable[ByteOf(d, i) + Mul(ByteOf(s, i), a)];
            result |= value << (8 * i);
        }
        return result;
    }
}

// ---- MMX form, one pixel: the 16-bit word arithmetic of the MMX instructions ----

// The high 16 bits of the signed product of two words.
inline int32_t MulHigh(int32_t a, int32_t b) { return int32_t(int16_t(a)) * int32_t(int16_t(b)) >> 16; }
// Does for one word what the packus instruction does for eight, so the scalar pixels of a row
// match the SSE2 ones.
inline uint32_t PackUnsigned(int32_t word) { return uint32_t(std::clamp(word, 0, 255)); }

// Gives the same bytes as ModulatePlain without the table. The largest product, 255 * 256 = 65280,
// still fits an unsigned 16-bit word, so the mask loses nothing.
inline uint32_t ModulateMmx(uint32_t texel, uint32_t color)
{
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
        result |= (((ByteOf(texel, i) * (ByteOf(color, i) + 1)) & 0xFFFFu) >> 8) << (8 * i);
    return result;
}

template <int Type>
inline uint32_t BlendMmx(uint32_t d, uint32_t s)
{
    if constexpr (Type == SFTW_BLEND_COPY)
        return s;
    const uint32_t a = s >> 24;
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int32_t dc = int32_t(ByteOf(d, i));
        const int32_t sc = int32_t(ByteOf(s, i));
        int32_t value;
        // Bytes are shifted up by 7, not 8, because 255 << 7 = 32640 still fits a signed word. The
        // table factors are doubled to make up for it, so taking the high 16 bits amounts to a
        // division by 256. With d = 200 and a = 128 the premultiplied term is (25600 * 256) >> 16
        // = 100. The shift rounds negative differences down, so an alpha blend of s = 0 over d =
        // 200 with a = 0 gives 199.
        if constexpr (Type == SFTW_BLEND_ADD)
            value = dc + sc; // unsigned saturating byte add
        else if constexpr (Type == SFTW_BLEND_PREMULTIPLIED)
            value = MulHigh(dc << 7, MmxInvAlphaTable[a][i]) + sc;
        else if constexpr (Type == SFTW_BLEND_ALPHA)
            value = dc + MulHigh((sc - dc) << 7, MmxAlphaTable[a][i]);
        else
            value = dc + MulHigh(sc << 7, MmxAlphaTable[a][i]);
        // The sums can reach 510, so they are clamped before being packed. Otherwise the excess
        // would run into the neighbouring byte.
        result |= PackUnsigned(value) << (8 * i);
    }
    return result;
}

#if defined(__SSE2__)
// ---- MMX form, four pixels: the same words, two pixels in each half of a register ----

inline __m128i ModulateWords(__m128i texels, __m128i colorPlusOne)
{
    // Interleaving with zero widens the bytes to words. The products reach 65280, which is
    // negative as a signed word, so the shift has to be the logical one. After it every word is at
    // most 255 and the pack changes no value.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), colorPlusOne), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), colorPlusOne), 8);
    return _mm_packus_epi16(low, high);
}

// Each pixel's alpha word in all four of its words.
inline __m128i AlphaWords(__m128i words)
{
    // Word 3 of each half register is the alpha of one pixel. The low and high halves need
    // separate shuffles because each instruction moves words within one half only.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

template <int Type>
inline __m128i BlendHalf(__m128i d, __m128i s)
{
    const __m128i a = AlphaWords(s);
    if constexpr (Type == SFTW_BLEND_PREMULTIPLIED)
    {
        // Computes the same value as MmxInvAlphaTable, 512 down to 2, directly in the register. It
        // stays positive as a signed word, as the signed high multiply requires.
        const __m128i invAlpha = _mm_sub_epi16(_mm_set1_epi16(512), _mm_slli_epi16(a, 1));
        return _mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(d, 7), invAlpha), s);
    }
    else
    {
        // The same factor as MmxAlphaTable, from 2 to 512. The word sums below stay within 0 to
        // 510, and BlendFour saturates them when it packs.
        const __m128i alpha = _mm_add_epi16(_mm_slli_epi16(a, 1), _mm_set1_epi16(2));
        if constexpr (Type == SFTW_BLEND_ALPHA)
            return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), alpha));
        else
            return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(s, 7), alpha));
    }
}

template <int Type>
inline __m128i BlendFour(__m128i d, __m128i s)
{
    if constexpr (Type == SFTW_BLEND_COPY)
        return s;
    else if constexpr (Type == SFTW_BLEND_ADD)
        return _mm_adds_epu8(d, s);
    else
    {
        // Two pixels go through each half. Unpacking low and high and then packing in that order
        // puts the four pixels back in their original places.
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = BlendHalf<Type>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i high = BlendHalf<Type>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        return _mm_packus_epi16(low, high);
    }
}

inline __m128i ColorPlusOneWords(uint32_t color)
{
    // The factors run up to 256, which no longer fits a byte, so they are kept as words. The four
    // are repeated because a register holds two widened pixels.
    const short c0 = short(ByteOf(color, 0) + 1), c1 = short(ByteOf(color, 1) + 1);
    const short c2 = short(ByteOf(color, 2) + 1), c3 = short(ByteOf(color, 3) + 1);
    return _mm_setr_epi16(c0, c1, c2, c3, c0, c1, c2, c3);
}
#endif

// ---- Rows ----

template <int Type, bool Modulated>
void TexelRowPlain(uint32_t* dest, const uint32_t* texels, int32_t count, uint32_t color)
{
    if constexpr (Type == SFTW_BLEND_COPY)
    {
        // The plain copy takes the texels as they are, modulated or not.
        std::memcpy(dest, texels, size_t(count) * 4);
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Modulation comes before the blend, so the alpha that weights the blend is the
            // modulated one.
            const uint32_t s = Modulated ? ModulatePlain(texels[i], color) : texels[i];
            dest[i] = BlendPlain<Type>(dest[i], s);
        }
    }
}

template <int Type, bool Modulated>
void TexelRowMmx(uint32_t* dest, const uint32_t* texels, int32_t count, uint32_t color)
{
    // Only the unmodulated copy can skip the arithmetic. A modulated copy goes through the loops
    // below, where the blend step just returns the modulated source.
    if constexpr (Type == SFTW_BLEND_COPY && !Modulated)
    {
        std::memcpy(dest, texels, size_t(count) * 4);
        return;
    }
    // Shared by both loops: the vector loop advances in fours and the scalar loop finishes the
    // last zero to three pixels. Without SSE2 the scalar loop does the whole row. A row may start
    // at any pixel, hence the unaligned loads and stores.
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i colorPlusOne = Modulated ? ColorPlusOneWords(color) : _mm_setzero_si128();
    for (; i + 4 <= count; i += 4)
    {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        if constexpr (Modulated)
            s = ModulateWords(s, colorPlusOne);
        __m128i* out = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(out, BlendFour<Type>(_mm_loadu_si128(out), s));
    }
#endif
    for (; i < count; ++i)
    {
        const uint32_t s = Modulated ? ModulateMmx(texels[i], color) : texels[i];
        dest[i] = BlendMmx<Type>(dest[i], s);
    }
}

#if defined(__SSE2__)
// The MMX form of a fill, with the source's part of the arithmetic worked out once for the row
// (same results as BlendFour, fewer operations per pixel). The bytes of four pixels are taken in
// two sets of 16-bit words, the even bytes and the odd ones, so that nothing is unpacked:
// - add with alpha: D + ((S * (a + 1)) >> 8) is a saturating byte add of a constant;
// - alpha blend: D + floor((S - D) * k / 256) with k = a + 1 equals (D * (256 - k) + S * k) >> 8,
//   whose sum stays below 65536;
// - premultiplied: (D * (256 - a)) >> 8 stays within a byte; S is added with byte saturation.
template <int Type>
int32_t FillFourAtOnce(uint32_t* dest, int32_t count, uint32_t color)
{
    const uint32_t a = color >> 24;
    int32_t i = 0;
    if constexpr (Type == SFTW_BLEND_ADD || Type == SFTW_BLEND_ADD_ALPHA)
    {
        uint32_t added = color;
        if constexpr (Type == SFTW_BLEND_ADD_ALPHA)
        {
            // The constant is scaled once and then only added. For 0x80FF4020, a + 1 is 129 and
            // the bytes become 0x40802010. No product exceeds 255 * 256, so each scaled byte stays
            // in its own place.
            added = 0;
            for (int c = 0; c < 4; ++c)
                added |= ((ByteOf(color, c) * (a + 1)) >> 8) << (8 * c);
        }
        const __m128i constant = _mm_set1_epi32(int32_t(added));
        for (; i + 4 <= count; i += 4)
        {
            __m128i* out = reinterpret_cast<__m128i*>(dest + i);
            _mm_storeu_si128(out, _mm_adds_epu8(_mm_loadu_si128(out), constant));
        }
    }
    else
    {
        const __m128i evenMask = _mm_set1_epi16(0x00FF);
        const __m128i oddMask = _mm_set1_epi16(short(0xFF00));
        // The alpha blend uses 256 - k, which is 255 - a, so its weights add up to exactly 256 and
        // the word sum is at most 65280. With S = 200, D = 100 and a = 127 this gives (100 * 128 +
        // 200 * 128) >> 8 = 150, the same as BlendMmx.
        const __m128i factor = _mm_set1_epi16(short(Type == SFTW_BLEND_ALPHA ? 255 - a : 256 - a));
        const __m128i source = _mm_set1_epi32(int32_t(color));
        // Alpha blend: S * k for the even and the odd bytes.
        const __m128i k = _mm_set1_epi16(short(a + 1));
        const __m128i evenTerm = _mm_mullo_epi16(_mm_and_si128(source, evenMask), k);
        const __m128i oddTerm = _mm_mullo_epi16(_mm_srli_epi16(source, 8), k);
        auto blend = [&](__m128i d) {
            __m128i even = _mm_mullo_epi16(_mm_and_si128(d, evenMask), factor);
            __m128i odd = _mm_mullo_epi16(_mm_srli_epi16(d, 8), factor);
            if constexpr (Type == SFTW_BLEND_ALPHA)
            {
                even = _mm_add_epi16(even, evenTerm);
                odd = _mm_add_epi16(odd, oddTerm);
            }
            // The even results are shifted down into their byte. The odd ones already sit in the
            // high byte of their word, so masking off the low byte replaces both the shift down
            // and the shift back.
            const __m128i result = _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, oddMask));
            if constexpr (Type == SFTW_BLEND_PREMULTIPLIED)
                return _mm_adds_epu8(result, source);
            else
                return result;
        };
        // Eight pixels a step: two independent chains of multiplies.
        for (; i + 8 <= count; i += 8)
        {
            __m128i* out = reinterpret_cast<__m128i*>(dest + i);
            const __m128i first = _mm_loadu_si128(out);
            const __m128i second = _mm_loadu_si128(out + 1);
            _mm_storeu_si128(out, blend(first));
            _mm_storeu_si128(out + 1, blend(second));
        }
        for (; i + 4 <= count; i += 4)
        {
            __m128i* out = reinterpret_cast<__m128i*>(dest + i);
            _mm_storeu_si128(out, blend(_mm_loadu_si128(out)));
        }
    }
    // The number of pixels done, a multiple of four. The caller must blend the rest.
    return i;
}
#endif

template <int Type>
void FillRowOf(uint32_t* dest, int32_t count, uint32_t color, bool mmx)
{
    // Storing the colour is the same in both forms, so the form is not looked at.
    if constexpr (Type == SFTW_BLEND_COPY)
    {
        std::fill_n(dest, count, color);
        return;
    }
    if (!mmx)
    {
        for (int32_t i = 0; i < count; ++i)
            dest[i] = BlendPlain<Type>(dest[i], color);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    // Continues from wherever the vector part stopped, or from 0 without SSE2.
    i = FillFourAtOnce<Type>(dest, count, color);
#endif
    for (; i < count; ++i)
        dest[i] = BlendMmx<Type>(dest[i], color);
}

using TexelRowFunction = void (*)(uint32_t*, const uint32_t*, int32_t, uint32_t);

// [form][modulated][type]
const TexelRowFunction kTexelRows[2][2][5] = {
    {{&TexelRowPlain<0, false>, &TexelRowPlain<1, false>, &TexelRowPlain<2, false>, &TexelRowPlain<3, false>,
      &TexelRowPlain<4, false>},
     {&TexelRowPlain<0, true>, &TexelRowPlain<1, true>, &TexelRowPlain<2, true>, &TexelRowPlain<3, true>,
      &TexelRowPlain<4, true>}},
    {{&TexelRowMmx<0, false>, &TexelRowMmx<1, false>, &TexelRowMmx<2, false>, &TexelRowMmx<3, false>,
      &TexelRowMmx<4, false>},
     {&TexelRowMmx<0, true>, &TexelRowMmx<1, true>, &TexelRowMmx<2, true>, &TexelRowMmx<3, true>,
      &TexelRowMmx<4, true>}}};

TexelRowFunction ChooseTexelRow(int32_t blendType, uint32_t color)
{
    // Guards the table index. The null result is how the callers learn that nothing is to be
    // drawn.
    if (blendType < 0 || blendType > 4)
        return nullptr;
    // A modulation of 0xFFFFFFFF would multiply each byte by 256 / 256 and change nothing, so it
    // takes the cheaper unmodulated functions.
    return kTexelRows[g_mmxForm ? 1 : 0][color != kSoftwareNoModulation ? 1 : 0][blendType];
}

// The pixels a rectangle covers along one axis: [first, end) before clipping, and the part
// inside [0, limit).
struct SCoverage
{
    // The unclipped range is kept because source coordinates are worked out from the first pixel
    // before clipping. Starting from the clipped one would shift the image at the target's edge.
    int32_t first = 0;
    int32_t end = 0;
    // Both start at 0, so a coverage that was never clipped counts as empty.
    int32_t clippedFirst = 0;
    int32_t clippedEnd = 0;
    bool IsEmpty() const { return clippedEnd <= clippedFirst; }
};

SCoverage Cover(float v0, float v1, int32_t limit)
{
    SCoverage c;
    c.first = PixelEdge(v0);
    c.end = PixelEdge(v1);
    // Happens when no pixel centre lies between the edges, for instance from 1.6 to 2.4. Edges 1.5
    // and 3.5 give [1, 3): centre 1.5 is in and 3.5 is out, so rectangles sharing an edge do not
    // draw a pixel twice.
    if (c.first >= c.end)
        return c;
    c.clippedFirst = std::max(c.first, 0);
    c.clippedEnd = std::min(c.end, limit);
    return c;
}

// The steps k in [0, count) whose value start + k * step lies in [0, limit): [first, end).
void ValidRun(int64_t start, int64_t step, int32_t count, int64_t limit, int32_t& first, int32_t& end)
{
    first = 0;
    end = 0;
    if (count <= 0 || limit <= 0)
        return;
    int64_t lo = 0, hi = count; // candidate [lo, hi)
    // With no step every value equals start, so the run is either all of the steps or none.
    if (step == 0)
    {
        if (start < 0 || start >= limit)
            return;
    }
    else if (step > 0)
    {
        // Rounds up to the first step that is not negative. With start = -100, step = 30 and limit
        // = 100, lo is 129 / 30 = 4 (value 20) and hi is 199 / 30 + 1 = 7 (value 80 at step 6), so
        // the run is [4, 7).
        if (start < 0)
            lo = (-start + step - 1) / step;
        hi = start >= limit ? 0 : (limit - 1 - start) / step + 1;
    }
    else
    {
        // The mirrored case, for images drawn flipped. With start = 250, step = -30 and limit =
        // 100, lo is 180 / 30 = 6 (value 70) and hi is 250 / 30 + 1 = 9 (value 10 at step 8).
        const int64_t down = -step;
        if (start >= limit)
            lo = (start - (limit - 1) + down - 1) / down;
        hi = start < 0 ? 0 : start / down + 1;
    }
    // Clamping to count comes before the narrowing below, so the results fit 32 bits.
    lo = std::clamp<int64_t>(lo, 0, count);
    hi = std::clamp<int64_t>(hi, 0, count);
    if (hi > lo)
    {
        first = int32_t(lo);
        end = int32_t(hi);
    }
}

inline uint32_t* RowOf(uint32_t* target, int32_t pitch, int32_t row)
{
    // The pitch is in bytes, so the step is made on a byte pointer. The product is taken in 64
    // bits so that it cannot overflow an int.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + int64_t(row) * pitch);
}

} // namespace

// ---- Tables and forms ----

void FillSoftwareTables(bool mmx)
{
    for (int i = 0; i < 512; ++i)
        SaturateTable[i] = uint8_t(std::min(i, 255));
    for (int x = 0; x < 256; ++x)
        for (int f = 0; f < 256; ++f)
            MultiplyTable[x * 256 + f] = uint8_t((x * (f + 1)) >> 8);
    g_plainTablesFilled = true;
    if (!mmx)
        return;
    // The factor is repeated in all four words of an entry, one for each byte of a pixel.
    for (int a = 0; a < 256; ++a)
        for (int w = 0; w < 4; ++w)
        {
            MmxInvAlphaTable[a][w] = uint16_t(512 - 2 * a);
            MmxAlphaTable[a][w] = uint16_t(2 * a + 2);
            MmxAlphaPlusOneTable[a][w] = uint16_t(a + 1);
        }
    g_mmxTablesFilled = true;
}

bool ProcessorHasMmx()
{
    // Leaf 0 reports the highest leaf available in EAX, so it is asked before leaf 1. A failed
    // query counts as no MMX.
    Platform::CpuidWords words;
    if (!Platform::Cpuid(0, &words) || words.eax < 1)
        return false;
    if (!Platform::Cpuid(1, &words))
        return false;
    return (words.edx & (1u << 23)) != 0;
}

void SetMmxForm(bool mmx)
{
    // Filling happens only when a needed table is still missing, and before the flag changes.
    // BlendMmx would otherwise read zero factors.
    if (!g_plainTablesFilled || (mmx && !g_mmxTablesFilled))
        FillSoftwareTables(mmx || g_mmxTablesFilled);
    g_mmxForm = mmx;
}

bool IsMmxForm() { return g_mmxForm; }

int32_t PixelEdge(double v)
{
    constexpr double kLimit = double(1 << 30);
    const double edge = std::ceil(v - 0.5);
    // Written as a negated comparison so that a NaN also ends here, at the lower limit, and never
    // reaches the integer conversion.
    if (!(edge > -kLimit))
        return -(1 << 30);
    if (edge > kLimit)
        return 1 << 30;
    return int32_t(edge);
}

int32_t TruncateToInt(double v)
{
    // Converting a NaN or an out-of-range double to int is undefined in C++, so these cases are
    // settled before the cast.
    if (std::isnan(v))
        return 0;
    if (v <= double(INT32_MIN))
        return INT32_MIN;
    if (v >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(v);
}

// ---- Rows ----

void BlendTexelRow(uint32_t* dest, const uint32_t* texels, int32_t count, int32_t blendType, uint32_t color)
{
    if (count <= 0)
        return;
    if (TexelRowFunction row = ChooseTexelRow(blendType, color))
        row(dest, texels, count, color);
}

void FillRow(uint32_t* dest, int32_t count, int32_t blendType, uint32_t color)
{
    if (count <= 0)
        return;
    // Read once, so the whole row is drawn in one form.
    const bool mmx = g_mmxForm;
    switch (blendType)
    {
    case SFTW_BLEND_COPY: FillRowOf<SFTW_BLEND_COPY>(dest, count, color, mmx); break;
    case SFTW_BLEND_ADD: FillRowOf<SFTW_BLEND_ADD>(dest, count, color, mmx); break;
    case SFTW_BLEND_PREMULTIPLIED: FillRowOf<SFTW_BLEND_PREMULTIPLIED>(dest, count, color, mmx); break;
    case SFTW_BLEND_ALPHA: FillRowOf<SFTW_BLEND_ALPHA>(dest, count, color, mmx); break;
    case SFTW_BLEND_ADD_ALPHA: FillRowOf<SFTW_BLEND_ADD_ALPHA>(dest, count, color, mmx); break;
    default: break;
    }
}

// ---- Rectangles ----

void FillRectSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, float x0, float y0, float x1,
                  float y1, int32_t blendType, uint32_t color)
{
    // The negated comparisons also reject NaN edges, which a plain x1 <= x0 would let through.
    if (!target || blendType < 0 || blendType > 4 || !(x1 > x0) || !(y1 > y0))
        return;
    const SCoverage columns = Cover(x0, x1, width);
    const SCoverage rows = Cover(y0, y1, height);
    if (columns.IsEmpty() || rows.IsEmpty())
        return;
    const int32_t count = columns.clippedEnd - columns.clippedFirst;
    for (int32_t row = rows.clippedFirst; row < rows.clippedEnd; ++row)
        FillRow(RowOf(target, pitch, row) + columns.clippedFirst, count, blendType, color);
}

void BlitSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, const uint32_t* source,
              int32_t sourceWidth, int32_t sourceHeight, float x0, float y0, float x1, float y1, int32_t s0, int32_t t0,
              int32_t blendType, uint32_t color)
{
    const TexelRowFunction blendRow = ChooseTexelRow(blendType, color);
    if (!target || !source || !blendRow || sourceWidth <= 0 || sourceHeight <= 0 || !(x1 > x0) || !(y1 > y0))
        return;
    const SCoverage columns = Cover(x0, x1, width);
    const SCoverage rows = Cover(y0, y1, height);
    if (columns.IsEmpty() || rows.IsEmpty())
        return;
    // The texel of the first covered pixel, before clipping; every other pixel moves one texel
    // per pixel from there, so clipped pixels skip their texels.
    const int32_t column0 = TruncateToInt(double(s0) + (double(columns.first) + 0.5 - double(x0)) * 65536.0) >> 16;
    // The first covered centre lies less than one pixel past the edge, so a whole-texel t0 starts
    // on exactly that texel: y0 = 2.75 covers row 3 first, 0.75 past the edge, which is still
    // texel 0 for t0 = 0. The arithmetic shift rounds down, so coordinates of -1 and below become
    // negative rows and are cut off below.
    const int32_t row0 = TruncateToInt(double(t0) + (double(rows.first) + 0.5 - double(y0)) * 65536.0) >> 16;
    // Pixels whose texel lies outside the image are not drawn.
    const int64_t left = std::max<int64_t>(columns.clippedFirst, int64_t(columns.first) - column0);
    // Pixel c shows texel column0 + (c - columns.first), solved here for texels 0 to sourceWidth.
    // With first = 10, column0 = -2 and 8 texels, the image covers pixels 12 to 19.
    const int64_t right = std::min<int64_t>(columns.clippedEnd, int64_t(columns.first) - column0 + sourceWidth);
    const int64_t top = std::max<int64_t>(rows.clippedFirst, int64_t(rows.first) - row0);
    const int64_t bottom = std::min<int64_t>(rows.clippedEnd, int64_t(rows.first) - row0 + sourceHeight);
    if (right <= left || bottom <= top)
        return;
    const int32_t count = int32_t(right - left);
    const int64_t texelColumn = column0 + (left - columns.first);
    for (int64_t row = top; row < bottom; ++row)
    {
        // Not negative and below sourceHeight, because top and bottom were limited above. Source
        // rows are packed with no padding, so sourceWidth is also the distance between them.
        const int64_t texelRow = row0 + (row - rows.first);
        blendRow(RowOf(target, pitch, int32_t(row)) + left, source + texelRow * sourceWidth + texelColumn, count,
                 color);
    }
}

void StretchBlitSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, const uint32_t* source,
                     int32_t sourceWidth, int32_t sourceHeight, float x0, float y0, float x1, float y1, int32_t s0,
                     int32_t t0, int32_t s1, int32_t t1, int32_t blendType, uint32_t color)
{
    const TexelRowFunction blendRow = ChooseTexelRow(blendType, color);
    if (!target || !source || !blendRow || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // The edges are compared in 16.16 steps, so a rectangle thinner than that is dropped before
    // its width is used as a divisor. The values are limited to the int range, so two edges that
    // are both at 32768 or beyond compare equal and draw nothing.
    if (!(TruncateToInt(double(x0) * 65536.0) < TruncateToInt(double(x1) * 65536.0)) ||
        !(TruncateToInt(double(y0) * 65536.0) < TruncateToInt(double(y1) * 65536.0)))
        return;
    const SCoverage columns = Cover(x0, x1, width);
    const SCoverage rows = Cover(y0, y1, height);
    if (columns.IsEmpty() || rows.IsEmpty())
        return;
    const double spanX = double(x1) - double(x0);
    const double spanY = double(y1) - double(y0);
    // The 16.16 texel step per pixel, negative when the image is flipped. Drawing 64 texels over
    // 128 pixels from 0 gives ds = 32768 and a start of 16384, so pixels 0 and 1 take texel 0 and
    // pixel 2 takes texel 1. Both are held in 64 bits so that the multiplications by pixel counts
    // below do not overflow.
    const int64_t ds = TruncateToInt((double(s1) - double(s0)) / spanX);
    const int64_t dt = TruncateToInt((double(t1) - double(t0)) / spanY);
    int64_t sStart =
        TruncateToInt((double(s1) - double(s0)) * ((double(columns.first) + 0.5 - double(x0)) / spanX) + double(s0));
    int64_t t =
        TruncateToInt((double(t1) - double(t0)) * ((double(rows.first) + 0.5 - double(y0)) / spanY) + double(t0));
    // Clipped leading columns and rows move the start on.
    sStart += ds * (columns.clippedFirst - columns.first);
    t += dt * (rows.clippedFirst - rows.first);

    // The columns whose texel lies inside the image (the same for every row).
    const int32_t count = columns.clippedEnd - columns.clippedFirst;
    int32_t first = 0, end = 0;
    // Settling the valid columns once keeps the range check out of the inner loop. The reads from
    // texels rely on it.
    ValidRun(sStart, ds, count, int64_t(sourceWidth) << 16, first, end);
    if (end <= first)
        return;
    const int64_t rowLimit = int64_t(sourceHeight) << 16;
    uint32_t gathered[kGatherChunk];
    for (int32_t row = rows.clippedFirst; row < rows.clippedEnd; ++row, t += dt)
    {
        // Skips the row instead of stopping, since t may start outside the image and enter it
        // later. The loop header still advances t.
        if (t < 0 || t >= rowLimit)
            continue;
        const uint32_t* texels = source + (t >> 16) * sourceWidth;
        uint32_t* dest = RowOf(target, pitch, row) + columns.clippedFirst;
        // Restarts on every row at the first valid column, so rows do not inherit the position the
        // previous one ended on.
        int64_t s = sStart + ds * first;
        for (int32_t k = first; k < end;)
        {
            // The chunk size is a multiple of four, so only the last chunk of a row can leave
            // pixels for the scalar loop.
            const int32_t n = std::min(end - k, kGatherChunk);
            for (int32_t i = 0; i < n; ++i, s += ds)
                gathered[i] = texels[s >> 16];
            blendRow(dest + k, gathered, n, color);
            k += n;
        }
    }
}

} // namespace Engine::Graphics
