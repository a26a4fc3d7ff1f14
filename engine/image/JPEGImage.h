#pragma once
// JPEG images decoded into default-format pixels (bytes R, G, B, A) and encoded from them
// with libjpeg, connected to an image stream by a source and a destination manager of our
// own. Readers and writers return false on failure and throw nothing; the library's
// messages are not logged.
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Reads a greyscale or colour JPEG (one or three components; CMYK is refused). A stream
// that ends inside the scan data still decodes: the library gets an end-of-image code and
// fills what is missing.
//
// Normal mode: the description takes R, G, B (grey spread over the three) with alpha 255;
// on failure it is left empty.
//
// Alpha-only mode: the description already holds default-format colour pixels of the
// JPEG's size, and the JPEG's grey value (its red sample for a colour JPEG) becomes their
// alpha byte. A size that differs or a damaged file returns false and leaves the colour
// bytes as they were.
bool ReadJPEG(CImageData& image, IImageStream& stream, bool alphaOnly);

// Writes default-format pixels as a JFIF file: colour from bytes 0, 1, 2 for channel -1,
// else byte `channel` (0..3) of every pixel as a greyscale JPEG. Quality 1..100 (lower
// counts as 1, higher as 100). False when the description holds no such pixels, the channel
// is out of range, or the stream takes fewer bytes than written.
bool WriteJPEG(const CImageData& image, IImageStream& stream, int32_t quality, int32_t channel);

} // namespace Engine::Graphics
