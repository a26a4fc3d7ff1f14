#pragma once
// JPEG 2000 images in the JP2 file format, decoded into default-format pixels (bytes R, G, B,
// A) and encoded from them with OpenJPEG 2.x. The library reads and writes through its
// stream object, which is connected here to a block in memory: the reader loads the whole
// image stream first, the writer encodes into a block of its own and then writes that to the
// image stream. The library's messages are not logged; readers and writers throw nothing.
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Reads a JP2 file from the stream's position to its end. The image is the area from
// (x0, y0) to (x1, y1): its size is (x1 - x0) x (y1 - y0), and every component used must be
// exactly that size (a subsampled component is refused). With 3 components, R, G, B are the
// low bytes of the samples of components 0, 1, 2; with any other count, R = G = B = the low
// byte of component 0. Alpha is 255. On failure the description is left untouched.
bool ReadJPEG2000(IImageStream& stream, CImageData& image);

// Writes default-format pixels as a JP2 file of one quality layer of the given rate (the
// library's compression ratio; 0 is lossless). Channel -1 writes three components (sRGB)
// from bytes 0, 1, 2 of every pixel; channel 0..3 writes that byte as one greyscale
// component. False, with nothing written, for a description without such pixels, another
// channel, or an encoder failure; false too when the stream takes fewer bytes than written.
bool WriteJPEG2000(const CImageData& image, IImageStream& stream, int32_t rate, int32_t channel);

} // namespace Engine::Graphics
