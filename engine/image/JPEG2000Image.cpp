/*
 * Converts between JP2 data and default-format pixels by running OpenJPEG over a block in memory.
 * Reading loads the rest of the stream into the block, decodes it through the callbacks and
 * converts the samples into a new pixel buffer, which reaches the image only on success. Writing
 * copies the pixels into a library image, encodes that into an empty block and sends the finished
 * bytes to the stream in one call. The block is shared state: it must outlive the library stream
 * that points to it, and its position is moved by each callback.
 */
#include "engine/image/JPEG2000Image.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Engine::Graphics {

namespace {

// A block in memory seen through the library's stream callbacks: the whole file for the
// reader, a growing buffer for the writer.
struct SMemoryBlock
{
    // The vector's size is the end of the content: fixed for the reader, the furthest byte written
    // for the writer.
    std::vector<uint8_t> bytes;
    // May lie past the end after a skip or seek; ReadBlock then reports the end, while WriteBlock
    // fills the gap.
    size_t position = 0;
};

OPJ_SIZE_T ReadBlock(void* buffer, OPJ_SIZE_T size, void* user)
{
    auto* block = static_cast<SMemoryBlock*>(user);
    // The library takes -1, not 0, as the end of the stream.
    if (block->position >= block->bytes.size())
        return OPJ_SIZE_T(-1);
    const size_t count = std::min<size_t>(size, block->bytes.size() - block->position);
    std::memcpy(buffer, block->bytes.data() + block->position, count);
    block->position += count;
    return count;
}

OPJ_SIZE_T WriteBlock(void* buffer, OPJ_SIZE_T size, void* user)
{
    auto* block = static_cast<SMemoryBlock*>(user);
    // Grows only when the write passes the end. The encoder seeks back to fill in box lengths, and
    // those writes must leave the later bytes in place. A gap left by a skip is filled with zeros
    // by resize.
    if (block->position + size > block->bytes.size())
        block->bytes.resize(block->position + size);
    std::memcpy(block->bytes.data() + block->position, buffer, size);
    block->position += size;
    return size;
}

OPJ_OFF_T SkipBlock(OPJ_OFF_T count, void* user)
{
    auto* block = static_cast<SMemoryBlock*>(user);
    // The sum is signed so that a skip back past the start shows as negative instead of wrapping
    // to a huge position.
    const OPJ_OFF_T target = OPJ_OFF_T(block->position) + count;
    if (target < 0)
        return -1;
    block->position = size_t(target);
    return count;
}

OPJ_BOOL SeekBlock(OPJ_OFF_T offset, void* user)
{
    auto* block = static_cast<SMemoryBlock*>(user);
    if (offset < 0)
        return OPJ_FALSE;
    block->position = size_t(offset);
    return OPJ_TRUE;
}

// Takes the library's messages and drops them; failures are told by return values alone.
void Quiet(const char*, void*) {}

opj_stream_t* OpenStream(SMemoryBlock& block, bool input)
{
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return nullptr;
    // The null argument is the function that would free the user data: the block belongs to the
    // caller and survives opj_stream_destroy.
    opj_stream_set_user_data(stream, &block, nullptr);
    if (input)
    {
        // The callbacks cannot tell the library how long the input is, so the length is given here
        // for its checks on how much data is left.
        opj_stream_set_user_data_length(stream, block.bytes.size());
        opj_stream_set_read_function(stream, ReadBlock);
    }
    else
        opj_stream_set_write_function(stream, WriteBlock);
    opj_stream_set_skip_function(stream, SkipBlock);
    opj_stream_set_seek_function(stream, SeekBlock);
    return stream;
}

opj_codec_t* CreateCodec(bool decoder)
{
    opj_codec_t* codec = decoder ? opj_create_decompress(OPJ_CODEC_JP2) : opj_create_compress(OPJ_CODEC_JP2);
    if (codec)
    {
        // Set before the codec is used, so that header and setup messages are silenced too.
        opj_set_info_handler(codec, Quiet, nullptr);
        opj_set_warning_handler(codec, Quiet, nullptr);
        opj_set_error_handler(codec, Quiet, nullptr);
    }
    return codec;
}

// The whole image stream from its position; false when it cannot be read.
bool LoadStream(IImageStream& stream, SMemoryBlock& block)
{
    const int32_t start = stream.Tell();
    const int32_t remaining = stream.GetRemaining();
    if (start < 0 || remaining <= 0)
        return false;
    block.bytes.resize(size_t(remaining));
    return stream.Read(block.bytes.data(), remaining) == remaining;
}

// The decoded image as default-format pixels, or null when its components do not cover the
// image area sample for sample.
PixelBufferPtr ConvertDecoded(const opj_image_t& decoded, int32_t& width, int32_t& height)
{
    if (decoded.x1 <= decoded.x0 || decoded.y1 <= decoded.y0 || decoded.numcomps == 0 || !decoded.comps)
        return nullptr;
    // The test above guarantees that neither unsigned subtraction wraps. An area from x0 = 16 to
    // x1 = 272 is 256 wide, wherever its origin lies.
    const uint32_t w = decoded.x1 - decoded.x0, h = decoded.y1 - decoded.y0;
    if (!IsImageSizeAllowed(w, h))
        return nullptr;
    // Only the components that are read are checked: with 2 or 4 components just the first one
    // counts, and the others may have any size.
    const uint32_t used = decoded.numcomps == 3 ? 3 : 1;
    for (uint32_t k = 0; k < used; ++k)
    {
        if (decoded.comps[k].w != w || decoded.comps[k].h != h || !decoded.comps[k].data)
            return nullptr;
    }
    const size_t count = size_t(w) * h;
    PixelBufferPtr pixels(AllocatePixelBuffer(count * 4));
    if (!pixels)
        return nullptr;
    const OPJ_INT32* red = decoded.comps[0].data;
    // With one component used, all three pointers name component 0, so the loop needs no case for
    // grey.
    const OPJ_INT32* green = decoded.comps[used == 3 ? 1 : 0].data;
    const OPJ_INT32* blue = decoded.comps[used == 3 ? 2 : 0].data;
    uint8_t* out = pixels.get();
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        // The cast keeps the low 8 bits and does not scale by the precision: a sample of 300
        // becomes 44.
        out[0] = uint8_t(red[i]);
        out[1] = uint8_t(green[i]);
        out[2] = uint8_t(blue[i]);
        out[3] = 255;
    }
    width = int32_t(w);
    height = int32_t(h);
    return pixels;
}

// Decodes the file held by the block; null on any failure.
PixelBufferPtr Decode(SMemoryBlock& block, int32_t& width, int32_t& height)
{
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_codec_t* codec = CreateCodec(true);
    if (!codec)
        return nullptr;
    // Each step below runs only if the one before it succeeded, and the cleanup after them is
    // reached either way, so a failure at any step releases what exists by then.
    opj_stream_t* stream = OpenStream(block, true);
    opj_image_t* decoded = nullptr;
    PixelBufferPtr pixels;
    // The declared area is checked against the bitmap limit before the library allocates it.
    if (stream && opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &decoded) &&
        decoded->x1 > decoded->x0 && decoded->y1 > decoded->y0 &&
        IsImageSizeAllowed(decoded->x1 - decoded->x0, decoded->y1 - decoded->y0) &&
        opj_decode(codec, stream, decoded) && opj_end_decompress(codec, stream))
        pixels = ConvertDecoded(*decoded, width, height);
    // The header step can have created the image even when a later step failed.
    if (decoded)
        opj_image_destroy(decoded);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return pixels;
}

// The image to encode: three sRGB components or one grey one, 8 bits, the pixels' bytes.
opj_image_t* CreateImage(const CImageData& source, int32_t channel)
{
    const uint32_t components = channel < 0 ? 3 : 1;
    opj_image_cmptparm_t parameters[3];
    // Clears the fields that are not set below, and the two unused entries of a grey image.
    std::memset(parameters, 0, sizeof(parameters));
    for (uint32_t k = 0; k < components; ++k)
    {
        // A step of 1 in both directions means no subsampling, the only layout ConvertDecoded
        // accepts when reading back.
        parameters[k].dx = parameters[k].dy = 1;
        parameters[k].w = uint32_t(source.width);
        parameters[k].h = uint32_t(source.height);
        parameters[k].prec = 8;
        parameters[k].sgnd = 0;
    }
    opj_image_t* image =
        opj_image_create(components, parameters, components == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image)
        return nullptr;
    image->x0 = image->y0 = 0;
    // With the origin at 0 the exclusive end of the area equals the size.
    image->x1 = uint32_t(source.width);
    image->y1 = uint32_t(source.height);
    const size_t count = size_t(source.width) * size_t(source.height);
    for (uint32_t k = 0; k < components; ++k)
    {
        // Starts at the wanted byte of the first pixel and then steps by 4: channel 2 reads bytes
        // 2, 6, 10 and so on. For colour, component k takes byte k.
        const uint8_t* in = source.pixels + (channel < 0 ? k : uint32_t(channel));
        OPJ_INT32* samples = image->comps[k].data;
        for (size_t i = 0; i < count; ++i)
            samples[i] = in[i * 4];
    }
    return image;
}

// Encodes the image into the block, which the caller passes in empty. On failure the block may
// hold part of a file, so its content counts only when true is returned.
bool Encode(opj_image_t* image, int32_t rate, SMemoryBlock& block)
{
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A compression ratio, not a quality: 10 aims at a tenth of the raw size, and 0 asks for
    // lossless coding.
    parameters.tcp_rates[0] = float(rate);
    // Makes the encoder allocate its layers by the rates above.
    parameters.cp_disto_alloc = 1;
    // The colour transform works across three components, so it must be off for a grey image.
    parameters.tcp_mct = image->numcomps == 3 ? 1 : 0;
    // The library refuses more resolution levels than the smaller side can be halved into
    // (its default of 6 needs 32 pixels): small images get as many as they can have.
    const uint32_t smaller = std::min(image->x1 - image->x0, image->y1 - image->y0);
    // Counts one level plus one for each halving that leaves at least a pixel, up to the default.
    // A smaller side of 5 gives 5, 2, 1 and so 3 levels; a side of 1 gives 1.
    int levels = 1;
    while (levels < parameters.numresolution && (smaller >> levels) > 0)
        ++levels;
    parameters.numresolution = levels;
    opj_codec_t* codec = CreateCodec(false);
    if (!codec)
        return false;
    opj_stream_t* stream = OpenStream(block, false);
    // The order is the library's: setup, start, encode, end. Ending writes what is still buffered,
    // so a failure there fails the whole encoding.
    const bool ok = stream && opj_setup_encoder(codec, &parameters, image) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return ok;
}

} // namespace

bool ReadJPEG2000(IImageStream& stream, CImageData& image)
{
    SMemoryBlock block;
    if (!LoadStream(stream, block))
        return false;
    int32_t width = 0, height = 0;
    PixelBufferPtr pixels = Decode(block, width, height);
    if (!pixels)
        return false;
    // release() gives up the buffer so that it is not freed here. This is the first touch of the
    // image, which keeps it unchanged on each failure above.
    image.Assign(pixels.release(), width, height, DefaultPixelFormat);
    return true;
}

bool WriteJPEG2000(const CImageData& image, IImageStream& stream, int32_t rate, int32_t channel)
{
    if (!image.HoldsDefaultPixels() || channel < -1 || channel > 3 || rate < 0)
        return false;
    opj_image_t* encoded = CreateImage(image, channel);
    if (!encoded)
        return false;
    SMemoryBlock block;
    // Encoding goes to the block first, so an encoder failure leaves the stream untouched.
    const bool ok = Encode(encoded, rate, block);
    opj_image_destroy(encoded);
    if (!ok || block.bytes.empty())
        return false;
    // The encoder's output ends at its furthest write.
    const int32_t size = int32_t(block.bytes.size());
    return stream.Write(block.bytes.data(), size) == size;
}

} // namespace Engine::Graphics
