/*
 * Decodes the merged picture of a Photoshop file into 8-bit RGBA. The reader checks the header,
 * skips three sections, reads one plane per channel into the document, and then blends the planes
 * into a single composed buffer that the image takes over. Planes are turned from big-endian to
 * native order as they are read, so the composing code relies on native samples. Any failure along
 * the way clears the document. The channel decoder also handles zlib data with and without
 * prediction, which the merged picture path does not accept.
 */
#include "engine/image/PSDImage.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Engine::Graphics {

namespace {

constexpr int32_t kPsdHeaderSize = 26;
constexpr int32_t kMaxChannels = 24;
constexpr int32_t kModeRGB = 3;
constexpr int32_t kModeCMYK = 4;
constexpr int32_t kAlphaId = -1;

// File numbers are big-endian: bytes 01 02 give 0x0102 = 258.
uint16_t Load16(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }
uint32_t PsdLoad32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

struct SPsdHeader
{
    int32_t channels = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    int32_t colorMode = 0;
};

// Bytes 6 to 11 are passed over, and height is stored ahead of width. Zero sizes are refused here,
// so later code can count on at least one row, one column and one channel.
bool ReadHeader(IImageStream& stream, SPsdHeader& header)
{
    uint8_t bytes[kPsdHeaderSize];
    if (stream.Read(bytes, kPsdHeaderSize) != kPsdHeaderSize || std::memcmp(bytes, "8BPS", 4) != 0 ||
        Load16(bytes + 4) != 1)
        return false;
    header.channels = Load16(bytes + 12);
    const uint32_t height = PsdLoad32(bytes + 14), width = PsdLoad32(bytes + 18);
    header.bits = Load16(bytes + 22);
    header.colorMode = Load16(bytes + 24);
    if (header.channels < 1 || header.channels > kMaxChannels || width == 0 || height == 0 ||
        !IsImageSizeAllowed(width, height) || (header.bits != 8 && header.bits != 16 && header.bits != 32))
        return false;
    header.width = int32_t(width);
    header.height = int32_t(height);
    return true;
}

// Skips one section: a 32-bit length and that many bytes, which the stream must hold.
bool SkipSection(IImageStream& stream)
{
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4)
        return false;
    const uint32_t length = PsdLoad32(bytes);
    // Checking the length before the cast keeps the target inside the stream, so a huge declared
    // length fails here instead of becoming a negative offset.
    if (length > uint32_t(stream.GetRemaining()))
        return false;
    const int32_t target = stream.Tell() + int32_t(length);
    stream.Seek(target, IImageStream::kSeekBegin);
    return stream.Tell() == target;
}

int64_t RowBytes(int32_t width, int32_t bits)
{
    // One-bit rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, while 10
    // pixels of 16 bits take 20.
    return bits == 1 ? (int64_t(width) + 7) / 8 : int64_t(width) * bits / 8;
}

// Reads `size` bytes after checking that the stream holds them.
PixelBufferPtr ReadExactly(IImageStream& stream, int64_t size)
{
    // A size of zero counts as a failure, so a null result always means that there is no usable
    // data.
    if (size <= 0 || size > stream.GetRemaining() || size > INT32_MAX)
        return nullptr;
    PixelBufferPtr data(AllocatePixelBuffer(size_t(size)));
    if (data && stream.Read(data.get(), int32_t(size)) != int32_t(size))
        data.reset();
    return data;
}

// Expects one byte count per row and the packed rows back to back. The caller has already made
// sure that height is above zero, which the dereference of max_element depends on.
PixelBufferPtr ReadPackBitsRows(IImageStream& stream, int32_t height, int64_t rowSize, const uint16_t* counts)
{
    if (!counts)
        return nullptr;
    const uint16_t largest = *std::max_element(counts, counts + height);
    int64_t total = 0;
    for (int32_t y = 0; y < height; ++y)
        total += counts[y];
    if (total > stream.GetRemaining())
        return nullptr;
    PixelBufferPtr data(AllocatePixelBuffer(size_t(height * rowSize)));
    // One buffer of the largest packed row serves every row; the minimum of 1 keeps it non-empty
    // when all counts are zero.
    std::vector<uint8_t> scratch(std::max<size_t>(largest, 1));
    if (!data)
        return nullptr;
    // Rows may decode short, and the bytes they do not reach must be zero rather than
    // uninitialised.
    std::memset(data.get(), 0, size_t(height * rowSize));
    for (int32_t y = 0; y < height; ++y)
    {
        if (stream.Read(scratch.data(), counts[y]) != counts[y])
            return nullptr;
        // A row that decodes short keeps what it produced, as the rest of the file may be fine.
        DecodePackBits(int32_t(rowSize), data.get() + y * rowSize, scratch.data(), counts[y]);
    }
    return data;
}

PixelBufferPtr ReadZipChannel(IImageStream& stream, int32_t compressedLength, int64_t size)
{
    // A compressed length of zero or less is refused by ReadExactly, so nothing is inflated in
    // that case.
    PixelBufferPtr compressed = ReadExactly(stream, compressedLength);
    if (!compressed || size > INT32_MAX)
        return nullptr;
    PixelBufferPtr data(AllocatePixelBuffer(size_t(size)));
    if (!data || !InflatePSDChannel(compressed.get(), compressedLength, data.get(), int32_t(size)))
        return nullptr;
    return data;
}

// Undoes the row prediction of compression 3.
void UndoPrediction(uint8_t* data, int32_t width, int32_t height, int32_t bits, int64_t rowSize)
{
    std::vector<uint8_t> groups(static_cast<size_t>(rowSize));
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = data + y * rowSize;
        if (bits == 16)
        {
            for (int32_t x = 1; x < width; ++x)
            {
                // The sum is taken over whole 16-bit samples so that carries cross the byte
                // border: a previous value 0x00FF and a difference 0x0001 give 0x0100.
                const uint16_t value = uint16_t(Load16(row + 2 * x) + Load16(row + 2 * x - 2));
                row[2 * x] = uint8_t(value >> 8);
                row[2 * x + 1] = uint8_t(value);
            }
            continue;
        }
        // For 8 and 32 bits the differences are between neighbouring bytes, wrapping at 256: 250
        // followed by 10 becomes 4. For 32 bits this sum must finish before the bytes are
        // regrouped.
        for (int64_t i = 1; i < rowSize; ++i)
            row[i] = uint8_t(row[i] + row[i - 1]);
        if (bits == 32)
        {
            // Byte k of pixel j lies in group k at position j.
            std::memcpy(groups.data(), row, size_t(rowSize));
            // With width 2, the row holds the top bytes of pixels 0 and 1, then their second
            // bytes, and so on. Byte 2 of pixel 1 comes from position 2 * 2 + 1 = 5 and goes to 4
            // * 1 + 2 = 6. The copy in groups is needed because the row is overwritten while it is
            // rearranged.
            for (int32_t j = 0; j < width; ++j)
                for (int32_t k = 0; k < 4; ++k)
                    row[4 * j + k] = groups[size_t(k) * size_t(width) + size_t(j)];
        }
    }
}

// Reverses the bytes of each sample, which makes them native on a little-endian machine; 8-bit
// data stays as it is.
void ToNativeOrder(uint8_t* data, int64_t size, int32_t bits)
{
    if (bits == 16)
        for (int64_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    else if (bits == 32)
        for (int64_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}

float LoadFloat(const uint8_t* at)
{
    float value;
    // Copying the bytes avoids reading a float through a pointer of another type.
    std::memcpy(&value, at, 4);
    return value;
}

// A stored float as a byte: values outside 0..1 (and NaN) are clamped first, as the product
// with 255.5 would otherwise not fit a byte.
uint8_t FloatToByte(float value)
{
    // The negated test also catches NaN, for which every comparison is false. Above zero, 1.0
    // gives 255.5 and is cut to 255, and 0.5 gives 127.75 and is cut to 127.
    if (!(value > 0.0f))
        return 0;
    return uint8_t(int32_t(std::min(value, 1.0f) * 255.5f));
}

// The most significant byte of a channel value in native order.
uint8_t HighByte(const uint8_t* data, size_t index, int32_t bits)
{
    const size_t bytes = size_t(bits / 8);
    // In little-endian order the top byte is the last one: the 16-bit sample 0x1234 lies as 34 12,
    // and index 3 reads byte 3 * 2 + 1 = 7.
    return data[index * bytes + bytes - 1];
}

// Fills the document's composed buffer: `colour` writes R, G, B of pixel i, alpha is the
// alpha channel's byte (through `toByte`) or 255.
template <typename TToByte, typename TColour>
bool ComposeEach(CPsdDocument& document, TToByte toByte, TColour colour)
{
    // The callbacks index each plane by i without a bounds check, so every plane used must hold as
    // many samples as the document's rectangle has pixels.
    const size_t count = size_t(document.right - document.left) * size_t(document.bottom - document.top);
    PixelBufferPtr pixels(AllocatePixelBuffer(count * 4));
    if (!pixels)
        return false;
    const SPsdChannel* alpha = document.FindChannel(kAlphaId);
    uint8_t* out = pixels.get();
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        colour(i, out);
        out[3] = alpha ? toByte(*alpha, i) : 255;
    }
    // The buffer is handed over only once it is complete, so a failed allocation leaves the
    // previous one in place.
    document.composed = std::move(pixels);
    return true;
}

bool IsComposableDepth(int32_t bits) { return bits == 8 || bits == 16 || bits == 32; }

} // namespace

void CPsdDocument::Clear()
{
    channels.clear();
    composed.reset();
    top = left = bottom = right = 0;
}

// Returns the first match when an id occurs twice. The pointer leads into the channel vector, so
// adding or clearing channels can invalidate it.
const SPsdChannel* CPsdDocument::FindChannel(int32_t id) const
{
    for (const SPsdChannel& channel : channels)
        if (channel.id == id)
            return &channel;
    return nullptr;
}

bool GetPSDChannelId(int32_t index, int32_t colorMode, int32_t& id)
{
    if (colorMode != kModeRGB && colorMode != kModeCMYK)
        return false;
    // In RGB mode index 3 becomes the alpha id -1 and index 4 becomes 10004; in CMYK mode index 4
    // is alpha and index 5 becomes 10005. The offset keeps extra channels from being taken for
    // colour or alpha.
    const int32_t alphaIndex = colorMode == kModeRGB ? 3 : 4;
    if (index < alphaIndex)
        id = index;
    else if (index == alphaIndex)
        id = kAlphaId;
    else
        id = index + 10000;
    return true;
}

// Returns false when a run would pass the end of either buffer, with earlier runs already written.
// Input that ends cleanly between runs returns true even if the output is not full, so true does
// not promise a complete row.
bool DecodePackBits(int32_t outputSize, uint8_t* output, const uint8_t* input, int32_t inputLength)
{
    int32_t in = 0, out = 0;
    while (out < outputSize && in < inputLength)
    {
        const int32_t header = input[in++];
        if (header < 128)
        {
            // Header 2 copies the next 3 bytes as they are.
            const int32_t count = header + 1;
            if (count > inputLength - in || count > outputSize - out)
                return false;
            std::memcpy(output + out, input + in, size_t(count));
            in += count;
            out += count;
        }
        else if (header > 128)
        {
            // Header 254 repeats the next byte 257 - 254 = 3 times. Header 128 matches neither
            // branch and is skipped as a no-op.
            const int32_t count = 257 - header;
            if (in >= inputLength || count > outputSize - out)
                return false;
            std::memset(output + out, input[in++], size_t(count));
            out += count;
        }
    }
    return true;
}

bool InflatePSDChannel(const uint8_t* input, int32_t inputLength, uint8_t* output, int32_t outputSize)
{
    z_stream zip;
    std::memset(&zip, 0, sizeof(zip));
    if (inflateInit(&zip) != Z_OK)
        return false;
    zip.next_in = const_cast<uint8_t*>(input);
    zip.avail_in = uInt(inputLength);
    zip.next_out = output;
    zip.avail_out = uInt(outputSize);
    const int result = inflate(&zip, Z_FINISH);
    const bool full = zip.avail_out == 0;
    inflateEnd(&zip);
    // The channel must be whole: data that ends early would leave bytes undefined.
    return full && (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR);
}

// The compressed length matters only for compression 2 and 3, and the row counts only for 1. The
// result holds rowSize * height bytes in native order, or is null.
PixelBufferPtr ReadPSDChannel(int32_t compressedLength, IImageStream& stream, int32_t width, int32_t height,
                              int32_t bits, int32_t compression, const uint16_t* rowByteCounts)
{
    if (compression < 0 || compression > 3 || width <= 0 || height <= 0)
        return nullptr;
    const int64_t rowSize = RowBytes(width, bits);
    const int64_t size = rowSize * height;
    if (rowSize <= 0 || size > INT32_MAX)
        return nullptr;
    PixelBufferPtr data;
    if (compression == 0)
        data = ReadExactly(stream, size);
    else if (compression == 1)
        data = ReadPackBitsRows(stream, height, rowSize, rowByteCounts);
    else
        data = ReadZipChannel(stream, compressedLength, size);
    if (!data)
        return nullptr;
    // Prediction is undone before the byte swap, as it adds up big-endian samples and relies on
    // the file's byte grouping.
    if (compression == 3)
        UndoPrediction(data.get(), width, height, bits, rowSize);
    ToNativeOrder(data.get(), size, bits);
    return data;
}

// Needs channels 0, 1 and 2; alpha is optional. 32-bit samples are treated as floats, the other
// depths by their top byte.
bool ComposePSDRGB(CPsdDocument& document, int32_t bits)
{
    const SPsdChannel* colour[3] = {document.FindChannel(0), document.FindChannel(1), document.FindChannel(2)};
    if (!colour[0] || !colour[1] || !colour[2] || !IsComposableDepth(bits))
        return false;
    auto toByte = [bits](const SPsdChannel& channel, size_t i) {
        return bits == 32 ? FloatToByte(LoadFloat(channel.data.get() + i * 4)) : HighByte(channel.data.get(), i, bits);
    };
    return ComposeEach(document, toByte, [&](size_t i, uint8_t* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = toByte(*colour[c], i);
    });
}

bool ComposePSDCMYK(CPsdDocument& document, int32_t bits)
{
    const SPsdChannel* ink[4] = {document.FindChannel(0), document.FindChannel(1), document.FindChannel(2),
                                 document.FindChannel(3)};
    if (!ink[0] || !ink[1] || !ink[2] || !ink[3] || !IsComposableDepth(bits))
        return false;
    auto toByte = [bits](const SPsdChannel& channel, size_t i) { return HighByte(channel.data.get(), i, bits); };
    return ComposeEach(document, toByte, [&](size_t i, uint8_t* out) {
        const uint32_t k = toByte(*ink[3], i);
        // Each colour is the stored ink value scaled by the stored black value, which works
        // without inversion because high stored values mean little ink. For example, 200 and 128
        // give 25600 >> 8 = 100.
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(toByte(*ink[c], i) * k >> 8);
    });
}

bool ComposePSD(CPsdDocument& document, int32_t bits, int32_t colorMode)
{
    if (colorMode == kModeRGB)
        return ComposePSDRGB(document, bits);
    if (colorMode == kModeCMYK)
        return ComposePSDCMYK(document, bits);
    return false;
}

bool ReadPSD(IImageStream& stream, CPsdDocument& document)
{
    document.Clear();
    SPsdHeader header;
    if (!ReadHeader(stream, header))
        return false;
    document.bottom = header.height;
    document.right = header.width;
    uint8_t bytes[2];
    // The sections are the colour mode data, the image resources and the layer data. They must be
    // passed in file order, as the compression code follows directly after the third.
    bool ok = SkipSection(stream) && SkipSection(stream) && SkipSection(stream) && stream.Read(bytes, 2) == 2;
    const int32_t compression = ok ? Load16(bytes) : -1;
    // The merged image has no compressed length: only raw and PackBits data can be read.
    ok = ok && (compression == 0 || compression == 1);
    std::vector<uint16_t> counts;
    if (ok && compression == 1)
    {
        // The row counts of all channels come in one table ahead of any pixel data, so the table
        // is read whole first. Three channels of 100 rows make 300 counts, or 600 bytes, checked
        // against the stream before allocation.
        const int64_t total = int64_t(header.channels) * header.height;
        ok = total * 2 <= stream.GetRemaining();
        std::vector<uint8_t> raw(ok ? size_t(total) * 2 : 0);
        ok = ok && stream.Read(raw.data(), int32_t(raw.size())) == int32_t(raw.size());
        for (size_t i = 0; ok && i < size_t(total); ++i)
            counts.push_back(Load16(raw.data() + 2 * i));
    }
    for (int32_t index = 0; ok && index < header.channels; ++index)
    {
        SPsdChannel channel;
        ok = GetPSDChannelId(index, header.colorMode, channel.id);
        // Channel `index` starts at entry index * height of the table, so with 100 rows channel 2
        // begins at entry 200. Raw data has no table and passes null.
        if (ok)
            channel.data = ReadPSDChannel(0, stream, header.width, header.height, header.bits, compression,
                                          counts.empty() ? nullptr : counts.data() + size_t(index) * header.height);
        ok = ok && channel.data;
        if (ok)
            document.channels.push_back(std::move(channel));
    }
    ok = ok && ComposePSD(document, header.bits, header.colorMode);
    if (!ok)
        document.Clear();
    return ok;
}

// The image is changed only after a complete read, so on failure it keeps what it held before.
bool ReadPSDImage(CImageData& image, IImageStream& stream)
{
    CPsdDocument document;
    if (!ReadPSD(stream, document))
        return false;
    image.Assign(document.TakeComposed(), document.right - document.left, document.bottom - document.top,
                 DefaultPixelFormat);
    return true;
}

} // namespace Engine::Graphics
