#pragma once
// Truevision TGA images: read in their common variants (colour-mapped, true-colour and grey,
// plain or run-length encoded, in any of the four row and column orders) into
// default-format pixels, and written as uncompressed 32-bit images.
//
// The probe and the reader share one static record (the 18 header bytes and the run
// state): one TGA decode at a time, on one thread, with nothing else read from the stream
// between the probe and the reader.
#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Reads the 18-byte header and accepts it when bits per pixel is 8, 16, 24 or 32 and width
// and height are above 0, leaving the stream behind the header; otherwise the stream goes
// back where it was and false is returned.
bool ProbeTGA(IImageStream& stream);

// Reads the image whose header the last successful probe of this same stream kept (false
// without one). Colour maps give at most 256 entries (pixel bytes index them; longer maps
// are skipped past). On failure the description is left empty.
bool ReadTGA(CImageData& image, IImageStream& stream);

// Writes default-format pixels as an uncompressed 32-bit TGA, bottom row first. False for
// an empty description, a side above 65535, or a stream that takes fewer bytes than written.
bool WriteTGA(IImageStream& stream, const CImageData& image);

} // namespace Engine::Graphics
