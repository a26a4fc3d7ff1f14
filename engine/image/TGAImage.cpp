/*
 * Turns TGA data into 32-bit pixels with red in the low byte, and writes such pixels back. ReadTGA
 * passes to ReadTGAPixels, which takes the sizes from the header that ProbeTGA left in g_tga,
 * moves the stream past the id field and colour map, and checks size and stream before it
 * allocates. DecodePixels then draws values one at a time from ReadPixelValue and places them by
 * the header's orientation bits. The run state also sits in g_tga, so it has to be reset for each
 * image; WriteTGA uses none of it.
 */
#include "engine/image/TGAImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Engine::Graphics {

namespace {

constexpr int32_t kTgaHeaderSize = 18;
constexpr int32_t kMaxMapEntries = 256;
constexpr int32_t kMaxRunLength = 128;

// The record the probe fills and the reader uses.
struct STgaState
{
    uint8_t header[kTgaHeaderSize] = {};
    IImageStream* stream = nullptr; // the stream of the last accepted header
    bool rle = false;
    int32_t runLeft = 0;     // values left in the current packet
    bool inRun = false;      // the packet repeats one value
    uint8_t runPixel[4] = {};
    int32_t bytesPerPixel = 0;
};

STgaState g_tga;

// Low byte first, whatever the machine's byte order: bytes 0x80, 0x02 give 0x0280, which is 640.
uint32_t Word(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }

// The stream read in blocks, so that single pixels cost no stream call.
class CBufferedInput
{
public:
    explicit CBufferedInput(IImageStream& stream) : m_stream(stream), m_buffer(16384) {}

    // One request may span several refills. On false, out may already be partly filled.
    bool Read(uint8_t* out, int32_t count)
    {
        while (count > 0)
        {
            if (m_at == m_filled)
            {
                // A block can reach past the last pixel, so the stream's position after a decode
                // does not mark the end of the image.
                m_filled = m_stream.Read(m_buffer.data(), int32_t(m_buffer.size()));
                m_at = 0;
                if (m_filled <= 0)
                {
                    // A negative count left here would differ from m_at, and the next call would
                    // copy a negative length.
                    m_filled = 0;
                    return false;
                }
            }
            const int32_t n = std::min(count, m_filled - m_at);
            std::memcpy(out, m_buffer.data() + m_at, size_t(n));
            m_at += n;
            out += n;
            count -= n;
        }
        return true;
    }

private:
    IImageStream& m_stream;
    std::vector<uint8_t> m_buffer;
    int32_t m_filled = 0;
    int32_t m_at = 0;
};

// The next pixel value in file order: read directly, or out of run-length packets, which
// continue across rows.
bool ReadPixelValue(CBufferedInput& input, uint8_t* value)
{
    STgaState& state = g_tga;
    if (!state.rle)
        return input.Read(value, state.bytesPerPixel);
    if (state.runLeft == 0)
    {
        uint8_t packet;
        if (!input.Read(&packet, 1))
            return false;
        // The top bit marks a run and the low seven bits hold the count less one: 0x83 repeats one
        // value 4 times, 0x03 announces 4 separate values.
        state.inRun = packet >= 128;
        state.runLeft = (packet & 0x7F) + 1;
        // A run's value is read once, here; separate values are read one per call below.
        if (state.inRun && !input.Read(state.runPixel, state.bytesPerPixel))
            return false;
    }
    --state.runLeft;
    if (state.inRun)
    {
        std::memcpy(value, state.runPixel, size_t(state.bytesPerPixel));
        return true;
    }
    return input.Read(value, state.bytesPerPixel);
}

// Callers pass the file's bytes in reverse, since the file stores blue first.
uint32_t TgaPack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// A 1-5-5-5 word; the top bit is not alpha here.
uint32_t From1555(uint32_t w) { return TgaPack(((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3, 255); }

// Reads the colour map into the table: at most 256 entries, the rest skipped.
bool ReadColourMap(IImageStream& stream, int32_t length, int32_t entryBits, uint32_t* table)
{
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return false;
    // Rounded up, so that a 15-bit entry takes 2 bytes.
    const int32_t entryBytes = (entryBits + 7) / 8;
    const int32_t kept = std::min(length, kMaxMapEntries);
    std::vector<uint8_t> bytes(size_t(kept) * size_t(entryBytes));
    if (stream.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
        return false;
    for (int32_t i = 0; i < kept; ++i)
    {
        const uint8_t* e = bytes.data() + size_t(i) * size_t(entryBytes);
        // Bytes 0x10, 0x20, 0x30 are blue, green, red and become 0xFF102030.
        table[i] = entryBytes == 2   ? From1555(Word(e))
                   : entryBytes == 3 ? TgaPack(e[2], e[1], e[0], 255)
                                     : TgaPack(e[2], e[1], e[0], e[3]);
    }
    // Brings the stream to the first pixel: a map of 300 three-byte entries leaves 44 * 3 = 132
    // bytes to skip.
    const int32_t skipped = (length - kept) * entryBytes;
    return skipped == 0 || stream.Seek(skipped, IImageStream::kSeekCurrent) >= 0;
}

// The stream must hold the pixel data: every value uncompressed, or at least one packet
// (header byte and value) per 128 values.
bool StreamCanHoldPixels(IImageStream& stream, int64_t count, int32_t bytesPerPixel, bool rle)
{
    // A lower bound only. For 300 run-length encoded 24-bit pixels it is (300 + 127) / 128 = 3
    // packets of 4 bytes, 12 in all; a stream that passes can still run out during decoding.
    const int64_t needed = rle ? (count + kMaxRunLength - 1) / kMaxRunLength * (1 + bytesPerPixel)
                               : count * bytesPerPixel;
    return needed <= stream.GetRemaining();
}

bool DecodePixels(CBufferedInput& input, uint32_t* pixels, int32_t width, int32_t height, int32_t bitsPerPixel,
                  bool grey, const uint32_t* table)
{
    const uint8_t* header = g_tga.header;
    // A clear bit 0x20 means the file starts with the bottom row; with height 3, file row 0 then
    // goes to row 2.
    const bool bottomUp = (header[17] & 0x20) == 0;
    const bool rightToLeft = (header[17] & 0x10) != 0;
    uint8_t v[4];
    for (int32_t fileRow = 0; fileRow < height; ++fileRow)
    {
        const int32_t row = bottomUp ? height - 1 - fileRow : fileRow;
        // Right-to-left rows start at their last column and are filled backwards.
        uint32_t* out = pixels + size_t(row) * size_t(width) + (rightToLeft ? width - 1 : 0);
        const ptrdiff_t step = rightToLeft ? -1 : 1;
        for (int32_t x = 0; x < width; ++x, out += step)
        {
            if (!ReadPixelValue(input, v))
                return false;
            switch (bitsPerPixel)
            {
            // The table has 256 entries, so a pixel byte cannot index outside it.
            case 8: *out = grey ? TgaPack(v[0], v[0], v[0], 255) : table[v[0]]; break;
            case 16: *out = From1555(Word(v)); break;
            case 24: *out = TgaPack(v[2], v[1], v[0], 255); break;
            // The probe lets only 8, 16, 24 and 32 bits through, so this is the 32-bit case.
            default: *out = TgaPack(v[2], v[1], v[0], v[3]); break;
            }
        }
    }
    return true;
}

bool ReadTGAPixels(CImageData& image, IImageStream& stream)
{
    const uint8_t* header = g_tga.header;
    const int32_t idLength = header[0];
    const bool mapPresent = header[1] == 1;
    // Bit 3 is the run-length flag, taken separately below: type 10 gives 2 with runs, type 11
    // gives 3 (grey) with runs.
    const int32_t type = header[2] & 7;
    const int32_t mapLength = int32_t(Word(header + 5));
    const int32_t mapEntryBits = header[7];
    const int32_t width = int32_t(Word(header + 12));
    const int32_t height = int32_t(Word(header + 14));
    const int32_t bitsPerPixel = header[16];
    if (!IsImageSizeAllowed(width, height))
        return false;

    g_tga.rle = (header[2] & 8) != 0;
    g_tga.bytesPerPixel = bitsPerPixel / 8;
    // A decode that failed inside a packet leaves values pending, which would otherwise become the
    // first pixels of this image.
    g_tga.runLeft = 0;
    g_tga.inRun = false;

    if (idLength > 0 && stream.Seek(idLength, IImageStream::kSeekCurrent) < 0)
        return false;
    const bool grey = type == 3;
    // Zeroed, so that pixel bytes beyond a shorter map give 0.
    uint32_t table[kMaxMapEntries] = {};
    if (bitsPerPixel == 8 && !grey)
    {
        if (!ReadColourMap(stream, mapLength, mapEntryBits, table))
            return false;
    }
    else if (mapPresent && mapLength > 0)
    {
        // A colour map that the pixels do not use still lies before them.
        if (stream.Seek(mapLength * ((mapEntryBits + 7) / 8), IImageStream::kSeekCurrent) < 0)
            return false;
    }
    // Checked after the id field and map are passed, so that only what follows them counts, and
    // before allocating, so that a header with large sizes on a short stream costs no memory.
    if (!StreamCanHoldPixels(stream, int64_t(width) * height, g_tga.bytesPerPixel, g_tga.rle))
        return false;

    PixelBufferPtr pixels(AllocatePixelBuffer(size_t(width) * size_t(height) * 4));
    if (!pixels)
        return false;
    // Created only now: the steps above read and seek on the stream itself, which must not have
    // been read ahead.
    CBufferedInput input(stream);
    if (!DecodePixels(input, reinterpret_cast<uint32_t*>(pixels.get()), width, height, bitsPerPixel, grey, table))
        return false;
    // The image takes over the buffer only after a full decode; the returns above leave it with
    // the local pointer.
    image.Assign(pixels.release(), width, height, DefaultPixelFormat);
    return true;
}

} // namespace

bool ProbeTGA(IImageStream& stream)
{
    const int32_t position = stream.Tell();
    // Cleared first, because the read below overwrites the header that an earlier probe kept.
    g_tga.stream = nullptr;
    if (stream.Read(g_tga.header, kTgaHeaderSize) == kTgaHeaderSize)
    {
        const uint8_t bits = g_tga.header[16];
        if ((bits == 8 || bits == 16 || bits == 24 || bits == 32) && Word(g_tga.header + 12) > 0 &&
            Word(g_tga.header + 14) > 0)
        {
            g_tga.stream = &stream;
            return true;
        }
    }
    stream.Seek(position, IImageStream::kSeekBegin);
    return false;
}

bool ReadTGA(CImageData& image, IImageStream& stream)
{
    // Only right after the probe accepted this stream's header.
    const bool probed = g_tga.stream == &stream;
    // One probe serves one read: a second call without a new probe fails.
    g_tga.stream = nullptr;
    if (!probed || !ReadTGAPixels(image, stream))
    {
        image.Clear();
        return false;
    }
    return true;
}

bool WriteTGA(IImageStream& stream, const CImageData& image)
{
    if (!image.HoldsDefaultPixels() || image.width > 0xFFFF || image.height > 0xFFFF)
        return false;
    // The colour-map length field holds 0x0400 although no colour map follows (map type 0):
    // files written so far carry it, and readers ignore it.
    const uint8_t header[kTgaHeaderSize] = {0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, uint8_t(image.width),
                                         uint8_t(image.width >> 8), uint8_t(image.height),
                                         uint8_t(image.height >> 8), 32, 0};
    if (stream.Write(header, kTgaHeaderSize) != kTgaHeaderSize)
        return false;
    const size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> row(rowBytes);
    // The last header byte is 0, which declares the bottom row first, hence the walk from the last
    // row up.
    for (int32_t y = image.height - 1; y >= 0; --y)
    {
        const uint8_t* in = image.pixels + size_t(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4)
        {
            // Red and blue change places, from R, G, B, A in memory to the file's B, G, R, A.
            row[i] = in[i + 2];
            row[i + 1] = in[i + 1];
            row[i + 2] = in[i];
            row[i + 3] = in[i + 3];
        }
        if (stream.Write(row.data(), int32_t(rowBytes)) != int32_t(rowBytes))
            return false;
    }
    return true;
}

} // namespace Engine::Graphics
