#pragma once
// PNG images read into default-format pixels (bytes R, G, B, A) and written from them with
// libpng, driven over an image stream. Readers and writers return false on failure and
// throw nothing.
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Reads a PNG image.
//
// Normal mode: every colour type and depth becomes 8-bit R, G, B, A (palettes and grey
// looked up or widened, a transparency chunk turned into alpha, 16-bit samples cut to their
// high byte, interlaced images put together); the description takes the pixels and size. On
// failure the description is left empty.
//
// Alpha-only mode: the description already holds default-format colour pixels, and a
// greyscale PNG of the same size supplies their alpha bytes (the grey value, 16-bit samples
// by their high byte). Any other colour type, a size that differs or a damaged file returns
// false and leaves the colour bytes as they were.
bool ReadPNG(CImageData& image, IImageStream& stream, bool alphaOnly);

// Writes default-format pixels as an 8-bit PNG: RGBA with alpha; otherwise RGB for channel
// -1, or byte `channel` (0..3) of every pixel as a greyscale image. False when the
// description holds no such pixels, the channel is out of range, or the stream takes
// fewer bytes than written (the bytes written so far stay in the stream).
bool WritePNG(const CImageData& image, IImageStream& stream, bool withAlpha, int32_t channel);

} // namespace Engine::Graphics
