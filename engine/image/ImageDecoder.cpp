/*
 * Recognises an image format from the first bytes of a stream and passes the stream to the
 * matching reader, or runs a writer into memory. DecodeImage is the centre: DetectImageFormat
 * peeks at the data, ReadByFormat dispatches on the result, and the file and memory variants only
 * wrap their source in a stream. The encoders share EncodeToMemory, which turns a writer's output
 * into a size and a block that the caller then holds.
 */
#include "engine/image/ImageDecoder.h"

#include <cstring>

#include "engine/image/DDSImage.h"
#include "engine/image/JPEG2000Image.h"
#include "engine/image/JPEGImage.h"
#include "engine/image/KImgImage.h"
#include "engine/image/PNGImage.h"
#include "engine/image/PSDImage.h"
#include "engine/image/PVRImage.h"
#include "engine/image/TGAImage.h"

namespace Engine::Graphics {

namespace {

constexpr uint8_t kPngMagic[4] = {0x89, 0x50, 0x4E, 0x47};
constexpr uint8_t kJp2Box[4] = {0x6A, 0x50, 0x20, 0x20};
constexpr int32_t kPvrHeaderSize = 52;
constexpr int32_t kPvrTagOffset = 44;

bool Starts(const uint8_t* bytes, const void* magic, size_t count) { return std::memcmp(bytes, magic, count) == 0; }

// The alpha-only flag reaches just the JPEG and PNG readers. TakesAlphaOnly has to list the same
// two, because DecodeImage relies on it to choose between a direct read and a separate
// description.
bool ReadByFormat(int32_t format, CImageData& image, IImageStream& stream, bool alphaOnly, bool decodeDDS,
                  bool decodePVR)
{
    switch (format)
    {
    case IMAGE_FORMAT_JPEG: return ReadJPEG(image, stream, alphaOnly);
    case IMAGE_FORMAT_JPEG2000: return ReadJPEG2000(stream, image);
    case IMAGE_FORMAT_TGA: return ReadTGA(image, stream);
    case IMAGE_FORMAT_DDS: return ReadDDS(image, stream, decodeDDS);
    case IMAGE_FORMAT_PSD: return ReadPSDImage(image, stream);
    case IMAGE_FORMAT_PNG: return ReadPNG(image, stream, alphaOnly);
    case IMAGE_FORMAT_KIMG: return ReadKIMGImage(image, stream);
    case IMAGE_FORMAT_PVR: return ReadPVR(image, stream, decodePVR);
    default: return false;
    }
}

bool TakesAlphaOnly(int32_t format) { return format == IMAGE_FORMAT_JPEG || format == IMAGE_FORMAT_PNG; }

// Runs a writer on a new memory stream and hands its block to the caller.
template <typename TWriter>
bool EncodeToMemory(int32_t& outSize, uint8_t*& outData, TWriter write)
{
    CImageMemoryStream stream;
    // Both outputs are set on failure as well, to null and 0, so that the caller sees no stale
    // values. Bytes written before the failure stay with the local stream.
    if (!write(stream))
    {
        outData = nullptr;
        outSize = 0;
        return false;
    }
    outSize = stream.GetSize();
    outData = stream.Detach();
    return true;
}

} // namespace

int32_t DetectImageFormat(IImageStream& stream)
{
    // The readers parse from the first byte again, so the position is restored even after a short
    // read. Anything under 8 bytes counts as no known format.
    const int32_t position = stream.Tell();
    uint8_t bytes[8];
    const bool complete = stream.Read(bytes, 4) == 4 && stream.Read(bytes + 4, 4) == 4;
    stream.Seek(position, IImageStream::kSeekBegin);
    if (!complete)
        return IMAGE_FORMAT_NONE;

    if (Starts(bytes, kPngMagic, 4))
        return IMAGE_FORMAT_PNG;
    if (bytes[0] == 0xFF && bytes[1] == 0xD8)
        return IMAGE_FORMAT_JPEG;
    if (Starts(bytes, "8BPS", 4))
        return IMAGE_FORMAT_PSD;
    if (Starts(bytes, "DDS ", 4))
        return IMAGE_FORMAT_DDS;
    if (Starts(bytes, "KIMG", 4))
        return IMAGE_FORMAT_KIMG;
    if (Starts(bytes + 4, kJp2Box, 4))
        return IMAGE_FORMAT_JPEG2000;
    if (ProbeTGA(stream))
        return IMAGE_FORMAT_TGA;

    // The header size alone is a weak sign, so a first little-endian word of 52 only leads to a
    // look at the tag, 44 bytes from the image's own start. A negative position or a failed seek
    // or read means no match.
    const uint32_t first = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    if (first == uint32_t(kPvrHeaderSize) && position >= 0)
    {
        uint8_t tag[4];
        const bool tagged = stream.Seek(position + kPvrTagOffset, IImageStream::kSeekBegin) >= 0 &&
                            stream.Read(tag, 4) == 4 && Starts(tag, "PVR!", 4);
        stream.Seek(position, IImageStream::kSeekBegin);
        if (tagged)
            return IMAGE_FORMAT_PVR;
    }
    return IMAGE_FORMAT_NONE;
}

bool DecodeImage(CImageData& image, IImageStream& stream, bool alphaOnly, bool decodeDDS, bool decodePVR)
{
    const int32_t format = DetectImageFormat(stream);
    // In alpha-only mode a format without support for it is read whole into a separate
    // description. An unknown format takes that way too and returns false with the caller's image
    // unchanged.
    if (!alphaOnly || TakesAlphaOnly(format))
        return ReadByFormat(format, image, stream, alphaOnly, decodeDDS, decodePVR);
    // Whole pixels in alpha-only mode: the colour pixels stay unless the read succeeds.
    CImageData whole;
    whole.Init();
    if (!ReadByFormat(format, whole, stream, false, decodeDDS, decodePVR))
    {
        whole.Release();
        return false;
    }
    // Assign frees the old pixels and takes the new buffer; whole has no destructor that would
    // free it a second time.
    image.Assign(whole.pixels, whole.width, whole.height, whole.format);
    return true;
}

bool DecodeImageFromFile(CImageData& image, std::FILE* file)
{
    // DXT data from a file arrives as default-format pixels, not as kept blocks, because decoding
    // is switched on here.
    CImageFileStream stream(file);
    return DecodeImage(image, stream, false, true, true);
}

bool DecodeImageFromMemory(const void* data, int32_t size, CImageData& image, bool alphaOnly, bool decodeDDS,
                           bool decodePVR)
{
    CImageMemoryStream stream(data, size);
    // With decodeDDS off a DXT file yields blocks, so the caller has to look at image.format
    // before using the pixels as words.
    return DecodeImage(image, stream, alphaOnly, decodeDDS, decodePVR);
}

bool EncodePNGToMemory(const CImageData& image, bool withAlpha, int32_t channel, int32_t& outSize,
                       uint8_t*& outData)
{
    // The lambda captures by reference, which holds because EncodeToMemory runs it before
    // returning.
    return EncodeToMemory(outSize, outData,
                          [&](IImageStream& stream) { return WritePNG(image, stream, withAlpha, channel); });
}

bool EncodeJPEGToMemory(const CImageData& image, int32_t quality, int32_t channel, int32_t& outSize,
                        uint8_t*& outData)
{
    return EncodeToMemory(outSize, outData,
                          [&](IImageStream& stream) { return WriteJPEG(image, stream, quality, channel); });
}

bool EncodeTGAToMemory(const CImageData& image, int32_t& outSize, uint8_t*& outData)
{
    return EncodeToMemory(outSize, outData, [&](IImageStream& stream) { return WriteTGA(stream, image); });
}

bool EncodeKIMGToMemory(const CImageData& image, int32_t& outSize, uint8_t*& outData)
{
    return EncodeToMemory(outSize, outData, [&](IImageStream& stream) { return WriteKIMGImage(image, stream); });
}

bool EncodeDDSToMemory(const CImageData& image, int32_t variant, int32_t& outSize, uint8_t*& outData)
{
    // A variant outside 0 to 4 makes WriteDDS refuse, which gives the caller null and 0.
    return EncodeToMemory(outSize, outData,
                          [&](IImageStream& stream) { return WriteDDS(variant, image, stream); });
}

bool EncodeJPEG2000ToMemory(const CImageData& image, int32_t rate, int32_t channel, int32_t& outSize,
                            uint8_t*& outData)
{
    return EncodeToMemory(outSize, outData,
                          [&](IImageStream& stream) { return WriteJPEG2000(image, stream, rate, channel); });
}

bool EncodePVRToMemory(const CImageData& image, bool fourBit, int32_t& outSize, uint8_t*& outData)
{
    return EncodeToMemory(outSize, outData, [&](IImageStream& stream) { return WritePVR(image, stream, fourBit); });
}

} // namespace Engine::Graphics
