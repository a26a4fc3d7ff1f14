#include "engine/image/PNGImage.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>

namespace Engine::Graphics {

namespace {

// Deflate puts at most 1032 bytes into one byte of input (a 258-byte match coded in two
// bits), so a stream smaller than the image's rows by more than that cannot hold it.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kZlibOverhead = 64;

// libpng reports errors by a long jump back to the guard below; the messages are not
// logged, and warnings are dropped.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<IImageStream*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || stream->Read(data, int32_t(length)) != int32_t(length))
        png_error(png, "read Error");
}

void WriteToStream(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<IImageStream*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || stream->Write(data, int32_t(length)) != int32_t(length))
        png_error(png, "read Error");
}

void FlushStream(png_structp) {}

// The ancillary chunks the reader has no use for, five bytes each (the name and its end).
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                      "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = int(sizeof(kSkippedChunks) / 5);

// The state of one read or write. It lives in the caller of the guard, so a long jump out
// of libpng skips no frame that owns anything: every buffer is freed by Free.
struct SPngJob
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    CImageData* image = nullptr;
    const CImageData* source = nullptr;
    IImageStream* stream = nullptr;
    bool alphaOnly = false;
    bool withAlpha = false;
    int32_t channel = -1;
    uint8_t* pixels = nullptr; // the new pixels of a normal read
    uint8_t* rowData = nullptr;
    png_bytep* rows = nullptr;

    void Free()
    {
        FreePixelBuffer(pixels);
        FreePixelBuffer(rowData);
        FreePixelBuffer(rows);
        pixels = rowData = nullptr;
        rows = nullptr;
    }
};

// Runs the steps under libpng's jump target: false when libpng failed or a step refused.
bool RunGuarded(SPngJob& job, bool (*steps)(SPngJob&))
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    return steps(job);
}

png_bytep* AllocateRows(uint32_t height)
{
    return reinterpret_cast<png_bytep*>(AllocatePixelBuffer(size_t(height) * sizeof(png_bytep)));
}

// Normal mode: libpng turns every colour type and depth into 8-bit RGBA.
void RequestRGBA(png_structp png, png_infop info, int colorType, int bitDepth)
{
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png); // the high byte of every sample
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

bool ReadSteps(SPngJob& job)
{
    png_structp png = job.png;
    png_infop info = job.info;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!IsImageSizeAllowed(width, height))
        return false;
    const uint64_t packedBytes = uint64_t(png_get_rowbytes(png, info)) * height + height;
    if (packedBytes > uint64_t(job.stream->GetRemaining()) * kMaxDeflateRatio + kZlibOverhead)
        return false;

    CImageData& image = *job.image;
    if (job.alphaOnly)
    {
        if (colorType != PNG_COLOR_TYPE_GRAY || !image.pixels || image.format != DefaultPixelFormat ||
            image.width != int32_t(width) || image.height != int32_t(height))
            return false;
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (bitDepth == 16)
            png_set_strip_16(png);
    }
    else
        RequestRGBA(png, info, colorType, bitDepth);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(width) * (job.alphaOnly ? 1 : 4) || png_get_bit_depth(png, info) != 8)
        return false;
    job.rows = AllocateRows(height);
    uint8_t* target = AllocatePixelBuffer(rowBytes * height);
    (job.alphaOnly ? job.rowData : job.pixels) = target;
    if (!job.rows || !target)
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = target + size_t(y) * rowBytes;
    png_read_image(png, job.rows);
    png_read_end(png, nullptr);

    if (job.alphaOnly)
    {
        const size_t count = size_t(width) * height;
        for (size_t i = 0; i < count; ++i)
            image.pixels[i * 4 + 3] = job.rowData[i];
    }
    return true;
}

bool WriteSteps(SPngJob& job)
{
    png_structp png = job.png;
    const CImageData& image = *job.source;
    const int colorType = job.withAlpha         ? PNG_COLOR_TYPE_RGB_ALPHA
                          : job.channel == -1 ? PNG_COLOR_TYPE_RGB
                                              : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, job.info, png_uint_32(image.width), png_uint_32(image.height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job.info);

    const size_t width = size_t(image.width);
    if (!job.withAlpha)
    {
        job.rowData = AllocatePixelBuffer(width * 3);
        if (!job.rowData)
            return false;
    }
    for (int32_t y = 0; y < image.height; ++y)
    {
        uint8_t* pixel = image.pixels + size_t(y) * width * 4;
        if (job.withAlpha)
        {
            png_write_row(png, pixel);
            continue;
        }
        uint8_t* out = job.rowData;
        for (size_t x = 0; x < width; ++x, pixel += 4)
        {
            if (job.channel == -1)
            {
                *out++ = pixel[0];
                *out++ = pixel[1];
                *out++ = pixel[2];
            }
            else
                *out++ = pixel[job.channel];
        }
        png_write_row(png, job.rowData);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool ReadPNG(CImageData& image, IImageStream& stream, bool alphaOnly)
{
    SPngJob job;
    job.image = &image;
    job.stream = &stream;
    job.alphaOnly = alphaOnly;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    bool ok = false;
    if (job.png && job.info)
    {
        png_set_read_fn(job.png, &stream, ReadFromStream);
        // libpng reads a text or palette-suggestion chunk into a buffer of the length the chunk
        // declares before reading its data: a few bytes declaring a chunk of a gigabyte would
        // take that much memory. The pictures need none of these chunks (only the header, the
        // palette, the transparency and the image data), so libpng skips the others unread.
        png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
        ok = RunGuarded(job, ReadSteps);
    }
    if (ok && !alphaOnly)
    {
        image.Assign(job.pixels, int32_t(png_get_image_width(job.png, job.info)),
                     int32_t(png_get_image_height(job.png, job.info)), DefaultPixelFormat);
        job.pixels = nullptr;
    }
    job.Free();
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    // A failed colour read leaves no pixels; a failed alpha read keeps the colour.
    if (!ok && !alphaOnly)
        image.Clear();
    return ok;
}

bool WritePNG(const CImageData& image, IImageStream& stream, bool withAlpha, int32_t channel)
{
    if (!image.HoldsDefaultPixels() || channel < -1 || channel > 3)
        return false;
    SPngJob job;
    job.source = &image;
    job.stream = &stream;
    job.withAlpha = withAlpha;
    job.channel = channel;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    bool ok = false;
    if (job.png && job.info)
    {
        png_set_write_fn(job.png, &stream, WriteToStream, FlushStream);
        ok = RunGuarded(job, WriteSteps);
    }
    job.Free();
    png_destroy_write_struct(&job.png, &job.info);
    return ok;
}

} // namespace Engine::Graphics
