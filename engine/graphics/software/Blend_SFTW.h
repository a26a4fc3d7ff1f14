#pragma once
// The software renderer's pixel arithmetic and its three rectangle routines: a solid fill, a
// one-to-one image copy and a stretched image copy, all into 32-bit pixels (bytes 0 to 2 are
// colour channels treated alike, byte 3 is alpha; images are kept in the frame buffer's byte
// order, so nothing here asks which byte is red).
//
// Every routine exists in two forms with the results stated below: the plain form, built on
// two lookup tables, and the form that works on the four bytes of a pixel at once as 16-bit
// words, the one processors with MMX took. The MMX form is written here with SSE2 (two pixels
// per 128-bit register half, as MMX held one per 64-bit register), with a scalar rendering of
// the same word arithmetic for the odd pixels of a row and for builds without SSE2. Which form
// runs is read on every call (SetMmxForm); the driver chooses it from the processor's MMX flag.
//
// Blend types (destination D, source S after modulation, source alpha a = S's byte 3):
//   0 copy               D = S (the plain form copies texels unmodulated, the MMX form
//                        modulates them)
//   1 add                D = min(D + S, 255) per byte
//   2 premultiplied over D = min(S + ((D * (256 - a)) >> 8), 255) per byte
//   3 alpha blend        plain: D = ((S * (a + 1)) >> 8) + ((D * (256 - a)) >> 8) for the
//                        colour bytes, byte 3 = a; MMX: D = D + floor((S - D) * (a + 1) / 256)
//                        for all four bytes
//   4 add with alpha     D = min(D + ((S * (a + 1)) >> 8), 255) per byte
// Any other type draws nothing. Modulation by a colour M (unless M is 0xFFFFFFFF, which means
// none) makes every byte S = (T * (M + 1)) >> 8 of the texel T.
//
// Coverage: a pixel (c, r) belongs to a rectangle when its centre (c + 0.5, r + 0.5) lies in
// [x0, x1) x [y0, y1); drawing is clipped to [0, W) x [0, H). Texels are sampled nearest, and a
// pixel whose texel lies outside the source image (coordinates beyond 0..1, or a copy a little
// larger than the image) is left untouched rather than read from outside the image.
#include <cstdint>

namespace Engine::Graphics {

enum ESoftwareBlendType : int32_t
{
    SFTW_BLEND_COPY = 0,
    SFTW_BLEND_ADD = 1,
    SFTW_BLEND_PREMULTIPLIED = 2,
    SFTW_BLEND_ALPHA = 3,
    SFTW_BLEND_ADD_ALPHA = 4,
};

// The colour that means "no modulation".
constexpr uint32_t kSoftwareNoModulation = 0xFFFFFFFFu;

// ---- Tables (process-wide) ----
// SaturateTable[i] = min(i, 255); MultiplyTable[x * 256 + f] = (x * (f + 1)) >> 8;
// MmxInvAlphaTable[a] = 512 - 2a, MmxAlphaTable[a] = 2a + 2, MmxAlphaPlusOneTable[a] = a + 1,
// each in four 16-bit words.
extern uint8_t SaturateTable[512];
extern uint8_t MultiplyTable[256 * 256];
extern uint16_t MmxInvAlphaTable[256][4];
extern uint16_t MmxAlphaTable[256][4];
extern uint16_t MmxAlphaPlusOneTable[256][4];

// Fills the two plain tables, and the three MMX tables when mmx is set; filling again gives
// the same contents.
void FillSoftwareTables(bool mmx);
// True when the processor reports MMX (CPUID leaf 1, EDX bit 23).
bool ProcessorHasMmx();
// The form the routines take from now on; the tables the form needs are filled when they are
// not yet (the driver fills them first, in InitSFTW).
void SetMmxForm(bool mmx);
bool IsMmxForm();

// ---- Rows (shared with the triangle routine) ----
// Blends count texels into count destination pixels by the type, modulated by the colour.
void BlendTexelRow(uint32_t* dest, const uint32_t* texels, int32_t count, int32_t blendType, uint32_t color);
// Blends the colour into count destination pixels by the type (type 0 stores the colour).
void FillRow(uint32_t* dest, int32_t count, int32_t blendType, uint32_t color);

// ---- Rectangles ----
// target: the destination pixels, W x H, pitch bytes from one row to the next.
void FillRectSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, float x0, float y0, float x1,
                  float y1, int32_t blendType, uint32_t color);
// One texel per pixel: (s0, t0) are the 16.16 source coordinates of the corner (x0, y0). The
// source is sourceWidth texels per row and sourceHeight rows.
void BlitSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, const uint32_t* source,
              int32_t sourceWidth, int32_t sourceHeight, float x0, float y0, float x1, float y1, int32_t s0, int32_t t0,
              int32_t blendType, uint32_t color);
// (s0, t0) and (s1, t1) are the 16.16 source coordinates of the corners (x0, y0) and (x1, y1).
void StretchBlitSFTW(uint32_t* target, int32_t width, int32_t height, int32_t pitch, const uint32_t* source,
                     int32_t sourceWidth, int32_t sourceHeight, float x0, float y0, float x1, float y1, int32_t s0,
                     int32_t t0, int32_t s1, int32_t t1, int32_t blendType, uint32_t color);

// ---- Helpers of the software routines ----
// ceil(v - 0.5): the first pixel whose centre is at or after v (computed exactly, limited to
// +-2^30 so that far-away geometry cannot overflow).
int32_t PixelEdge(double v);
// A value truncated towards zero into an int, limited to the int range.
int32_t TruncateToInt(double v);

} // namespace Engine::Graphics
