/*
 * Moves raw pixel blocks and their format between a stream and memory, with no conversion on the
 * way. The image-level reader and writer wrap the record-level ones through a temporary record,
 * which frees its pixels when it goes out of scope. Reading and writing share one format check, so
 * a format the writer accepts also passes the reader's format test. Reading fills local variables
 * first and touches the caller's record only after the last check.
 */
#include "engine/image/KImgImage.h"

#include <climits>

namespace Engine::Graphics {

namespace {

// The file bytes 4B 49 4D 47 read as a little-endian number give this value.
constexpr uint32_t kKImgMagic = 0x474D494Bu; // "KIMG"
constexpr uint32_t kVersion = 0x10000;

// Five bits at shift 11 fit a 16-bit pixel, since 11 <= 16 - 5; shift 12 would run past its top
// bit.
bool IsChannelInside(int32_t bits, int32_t shift, int32_t bitsPerPixel)
{
    return bits >= 0 && bits <= 8 && shift >= 0 && shift <= bitsPerPixel - bits;
}

} // namespace

int64_t CKImgRecord::GetDataSize() const
{
    // The cast comes first so that the whole product is formed in 64 bits. A 16-bit pixel gives
    // (16 + 7) / 8 = 2 bytes.
    return int64_t((format.bitsPerPixel + 7) / 8) * width * height;
}

bool IsKImgFormat(const CPixelFormat& format)
{
    const int32_t bits = format.bitsPerPixel;
    return format.kind == PIXEL_KIND_MASKS && (bits == 16 || bits == 32) &&
           IsChannelInside(format.redBits, format.redShift, bits) &&
           IsChannelInside(format.greenBits, format.greenShift, bits) &&
           IsChannelInside(format.blueBits, format.blueShift, bits) &&
           IsChannelInside(format.alphaBits, format.alphaShift, bits);
}

bool ReadKIMG(CKImgRecord& record, IImageStream& stream)
{
    uint32_t magic, version, one, secondVersion;
    if (!stream.ReadUInt32(magic) || magic != kKImgMagic || !stream.ReadUInt32(version) || version > kVersion ||
        !stream.ReadUInt32(one) || one != 1 || !stream.ReadUInt32(secondVersion) || secondVersion > kVersion)
        return false;
    // Bits per pixel, the four channel widths, the four shifts, reserved, flag, width, height.
    uint32_t fields[13];
    for (uint32_t& field : fields)
    {
        if (!stream.ReadUInt32(field))
            return false;
    }
    // The file stores no pixel kind, so the default kind of a fresh format has to be the mask kind
    // for the check below to pass.
    CPixelFormat format;
    format.bitsPerPixel = int32_t(fields[0]);
    format.redBits = int32_t(fields[1]);
    format.greenBits = int32_t(fields[2]);
    format.blueBits = int32_t(fields[3]);
    format.alphaBits = int32_t(fields[4]);
    format.redShift = int32_t(fields[5]);
    format.greenShift = int32_t(fields[6]);
    format.blueShift = int32_t(fields[7]);
    format.alphaShift = int32_t(fields[8]);
    // A stored value above 0x7FFFFFFF turns negative here and goes to the size check in that form.
    const int32_t width = int32_t(fields[11]);
    const int32_t height = int32_t(fields[12]);
    if (!IsKImgFormat(format) || !IsImageSizeAllowed(width, height))
        return false;
    const int64_t size = int64_t(format.GetBytesPerPixel()) * width * height;
    if (size > stream.GetRemaining())
        return false;

    PixelBufferPtr pixels(AllocatePixelBuffer(size_t(size)));
    if (!pixels || stream.Read(pixels.get(), int32_t(size)) != int32_t(size))
        return false;
    // Nothing can fail from here on, so the old pixels may go.
    FreePixelBuffer(record.pixels);
    record.pixels = pixels.release();
    record.width = width;
    record.height = height;
    record.format = format;
    record.reserved = fields[9];
    record.flag = fields[10] != 0 ? 1 : 0;
    return true;
}

bool WriteKIMG(IImageStream& stream, const CKImgRecord& record)
{
    const CPixelFormat& f = record.format;
    if (!IsKImgFormat(f) || !IsImageSizeAllowed(record.width, record.height) ||
        (!record.pixels && record.GetDataSize() > 0))
        return false;
    const uint32_t fields[] = {kKImgMagic,
                               kVersion,
                               1,
                               kVersion,
                               uint32_t(f.bitsPerPixel),
                               uint32_t(f.redBits),
                               uint32_t(f.greenBits),
                               uint32_t(f.blueBits),
                               uint32_t(f.alphaBits),
                               uint32_t(f.redShift),
                               uint32_t(f.greenShift),
                               uint32_t(f.blueShift),
                               uint32_t(f.alphaShift),
                               record.reserved,
                               record.flag,
                               uint32_t(record.width),
                               uint32_t(record.height)};
    for (uint32_t field : fields)
    {
        if (!stream.WriteUInt32(field))
            return false;
    }
    const int64_t size = record.GetDataSize();
    // An empty image ends after its header. The INT32_MAX test guards the cast to the stream's
    // 32-bit length, and by then the header is already written.
    return size == 0 || (size <= INT32_MAX && stream.Write(record.pixels, int32_t(size)) == int32_t(size));
}

bool ReadKIMGImage(CImageData& image, IImageStream& stream)
{
    CKImgRecord record;
    record.reserved = 255;
    if (!ReadKIMG(record, stream))
    {
        image.Clear();
        return false;
    }
    image.Assign(record.pixels, record.width, record.height, record.format);
    // The image holds the pixels now; without this the record's destructor would free them.
    record.pixels = nullptr;
    return true;
}

bool WriteKIMGImage(const CImageData& image, IImageStream& stream)
{
    CKImgRecord record;
    record.width = image.width;
    record.height = image.height;
    record.format = image.format;
    record.pixels = image.pixels; // lent for the write
    record.reserved = 255;
    record.flag = 0;
    const bool ok = WriteKIMG(stream, record);
    // The pixels still belong to the caller's image, so the record must let go before its
    // destructor runs.
    record.pixels = nullptr;
    return ok;
}

} // namespace Engine::Graphics
