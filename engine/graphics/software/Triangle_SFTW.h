#pragma once
// The software renderer's triangle routine: a flat-coloured, textured triangle, rasterised row
// by row with the pixel arithmetic of Blend_SFTW.h. The floating-point work is done once per
// row; inside a span the texture coordinates step as 16.16 integers and texel rows come from
// the row table (one pointer per texture row, sized for the texture at hand).
#include <cstdint>

namespace Engine::Graphics {

// H, target, W and pitch describe the destination; the texture is TW texels per row and TH
// rows. Positions are pixels, s and t texels (texture coordinate x TW or TH); the colour
// modulates every texel (0xFFFFFFFF for none). Pixels whose texel would lie outside the
// texture are left untouched.
void DrawTriangleSFTW(int32_t height, uint32_t* target, int32_t width, int32_t pitch, const uint32_t* texture,
                      int32_t textureWidth, int32_t textureHeight, float x0, float y0, float s0, float t0, float x1,
                      float y1, float s1, float t1, float x2, float y2, float s2, float t2, uint32_t color,
                      int32_t blendType);

// The number of rows the row table holds now (it grows to the tallest texture drawn).
int32_t GetRowTableSize();

} // namespace Engine::Graphics
