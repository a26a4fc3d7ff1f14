#pragma once
// Photoshop documents used as images: the merged (flattened) image that a PSD file stores
// after its layer section, in RGB or CMYK colour mode with 8, 16 or 32 bits per channel,
// read into default-format pixels (bytes R, G, B, A). Layers, masks, colour-mode data and
// image resources are skipped. Every multi-byte field of the file is big-endian:
//
//   offset  field
//   0       "8BPS"
//   4       version               must be 1
//   6       six reserved bytes
//   12      channel count         1..24
//   14, 18  height, width         above 0, within the bitmap limit
//   22      bits per channel      8, 16 or 32
//   24      colour mode           3 RGB, 4 CMYK
//   26      colour-mode data, image resources, layer and mask information: each a 32-bit
//           length and that many bytes (skipped; a length beyond the stream is refused)
//   then    the merged image: compression (16-bit: 0 raw, 1 PackBits); for PackBits the
//           byte count of every row of every channel (channels x height 16-bit counts);
//           then the channels one after another, each height rows of width x bits / 8 bytes.
#include <cstdint>
#include <vector>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// One channel of the merged image: height rows of width x bits / 8 bytes, 16-bit and 32-bit
// values in native (little-endian) byte order.
struct SPsdChannel
{
    int32_t id = 0;
    PixelBufferPtr data;
};

// What the reader builds: the channels and the composed pixels (width x height x 4 bytes).
class CPsdDocument
{
public:
    CPsdDocument() = default;
    ~CPsdDocument() { Clear(); }
    CPsdDocument(const CPsdDocument&) = delete;
    CPsdDocument& operator=(const CPsdDocument&) = delete;

    // Frees the channels and the composed buffer (unless it was taken over).
    void Clear();
    // Hands the composed buffer over (freed with FreePixelBuffer); the document keeps none.
    uint8_t* TakeComposed() { return composed.release(); }
    const SPsdChannel* FindChannel(int32_t id) const;

    PixelBufferPtr composed;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    std::vector<SPsdChannel> channels;
};

// The id of channel `index` in a colour mode (0 red/cyan, 1 green/magenta, 2 blue/yellow,
// 3 black, -1 alpha, index + 10000 for extra channels); false for a colour mode other than
// 3 (RGB) and 4 (CMYK).
bool GetPSDChannelId(int32_t index, int32_t colorMode, int32_t& id);

// The decoding entry: reads a document and moves its composed pixels into the description
// (its earlier pixels freed). On failure the description is left untouched.
bool ReadPSDImage(CImageData& image, IImageStream& stream);

// Header, sections, channels and composition. On failure the document is cleared.
bool ReadPSD(IImageStream& stream, CPsdDocument& document);

// Reads one channel: compression 0 raw, 1 PackBits (rows of the counted bytes), 2 zip and
// 3 zip with prediction (compressedLength bytes inflated). Null for another compression, a
// short read or data that does not decode to the whole channel.
PixelBufferPtr ReadPSDChannel(int32_t compressedLength, IImageStream& stream, int32_t width, int32_t height,
                              int32_t bits, int32_t compression, const uint16_t* rowByteCounts);

// PackBits: header h of 0..127 copies h + 1 bytes, 129..255 repeats the next byte 257 - h
// times, 128 is skipped. Stops when the output is full or the input used up; false when a
// run needs more input or output than is left (the output keeps what was produced).
bool DecodePackBits(int32_t outputSize, uint8_t* output, const uint8_t* input, int32_t inputLength);

// zlib inflate of the whole input into the output; true when the output is filled (data
// that ends before that is a failure, not a channel with undefined bytes).
bool InflatePSDChannel(const uint8_t* input, int32_t inputLength, uint8_t* output, int32_t outputSize);

// Composes the channels into the document's composed buffer.
bool ComposePSD(CPsdDocument& document, int32_t bits, int32_t colorMode);
// RGB: channels 0, 1, 2 and the alpha channel when present; 8 bits copied, 16 bits their
// high byte, 32-bit floats clamped to 0..1 (NaN as 0) and scaled by 255.5.
bool ComposePSDRGB(CPsdDocument& document, int32_t bits);
// CMYK: channels 0..3 as stored (255 meaning no ink), R = C x K >> 8 and so on; 16 and
// 32 bits use their most significant byte.
bool ComposePSDCMYK(CPsdDocument& document, int32_t bits);

} // namespace Engine::Graphics
