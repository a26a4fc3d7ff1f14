#pragma once
// Checksums of the formats whose readers refuse damaged data before they look at it: Ogg
// pages and PNG chunks. A byte changed by the fuzzer anywhere in a page or a chunk breaks its
// checksum, and the reader then drops the page (Ogg) or the whole image (PNG, for a critical
// chunk): the fields behind the checksum, such as the sample rate and channels of a Vorbis
// stream or the size and colour type of a PNG, would hardly ever be varied. The custom
// mutators of those targets (fuzz/support/ChecksumMutators.h) change a header field on
// purpose now and then, and make every checksum right again after each mutation.
//
// Plain functions on byte buffers without any library, so that tests/fuzz checks them against
// the libraries' own readers.
//
//   Ogg page: "OggS", version, header type, granule position (8), serial number (4), page
//     sequence number (4), CRC (4, little-endian, at 22), segment count n (at 26), n lacing
//     values, then the body of as many bytes as the lacing values add up to. The CRC is the
//     CRC-32 with polynomial 0x04C11DB7, initial value 0, bits not reflected, no final
//     inversion, over the whole page with the CRC field set to 0.
//   PNG: the 8-byte signature, then chunks of length (4, big-endian), type (4), data
//     (length bytes) and CRC (4, big-endian): the CRC-32 of zlib (reflected polynomial
//     0xEDB88320, initial value and final inversion 0xFFFFFFFF) over the type and the data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

namespace Fuzz {

// --- CRCs ------------------------------------------------------------------------------------

inline uint32_t OggCrc(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

inline uint32_t PngCrc(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return crc ^ 0xFFFFFFFFu;
}

inline uint32_t LoadBigEndian32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

inline void StoreBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

inline void StoreLittleEndian32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

// --- Ogg pages -------------------------------------------------------------------------------

constexpr size_t kOggHeaderSize = 27;
constexpr size_t kOggCrcAt = 22;

// The size of the whole page (header, lacing values and body) that starts at `at`, or 0
// when no page starts there or the page does not end within the bytes.
inline size_t OggPageSizeAt(const uint8_t* data, size_t size, size_t at)
{
    if (at > size || size - at < kOggHeaderSize || std::memcmp(data + at, "OggS", 4) != 0)
        return 0;
    const size_t segments = data[at + 26];
    if (size - at - kOggHeaderSize < segments)
        return 0;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
        body += data[at + kOggHeaderSize + i];
    const size_t page = kOggHeaderSize + segments + body;
    return size - at < page ? 0 : page;
}

// Makes the CRC of every whole page right: a page is looked for at every "OggS", since a
// mutation may have moved, cut or doubled pages; the search goes on after each page found.
// The number of pages repaired.
inline size_t RepairOggPages(uint8_t* data, size_t size)
{
    size_t repaired = 0;
    for (size_t at = 0; at + kOggHeaderSize <= size;) {
        const size_t page = OggPageSizeAt(data, size, at);
        if (page == 0) {
            ++at;
            continue;
        }
        StoreLittleEndian32(data + at + kOggCrcAt, 0);
        StoreLittleEndian32(data + at + kOggCrcAt, OggCrc(data + at, page));
        ++repaired;
        at += page;
    }
    return repaired;
}

// --- PNG chunks ------------------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Makes the CRC of every whole chunk right, after every PNG signature in the bytes (sprite
// files hold PNG streams inside their own container): the chunks are walked from the
// signature until one does not fit or the "IEND" chunk has been repaired, so that the bytes
// after an embedded image stay as they are. The number of chunks repaired.
inline size_t RepairPngChunks(uint8_t* data, size_t size)
{
    size_t repaired = 0;
    for (size_t start = 0; start + sizeof kPngSignature <= size; ++start) {
        if (std::memcmp(data + start, kPngSignature, sizeof kPngSignature) != 0)
            continue;
        size_t at = start + sizeof kPngSignature;
        while (size - at >= 12) {
            const uint32_t length = LoadBigEndian32(data + at);
            if (length > size - at - 12)
                break;
            StoreBigEndian32(data + at + 8 + length, PngCrc(data + at + 4, size_t(length) + 4));
            ++repaired;
            const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
            at += 12 + size_t(length);
            if (end)
                break;
        }
        start = at - 1;
    }
    return repaired;
}

// --- Header fields ---------------------------------------------------------------------------

// A value for a field of `bytes` bytes: now and then one of the values readers stumble over
// (0, 1, the largest, the sign bit, a few near the limits the engine's readers check), else
// any value.
template <class TRandom>
uint32_t InterestingValue(TRandom& random, size_t bytes)
{
    static constexpr uint32_t kValues[] = {0u,          1u,          2u,          3u,         7u,
                                           8u,          16u,         255u,        256u,       8000u,
                                           44100u,      200000u,     200001u,     65535u,     65536u,
                                           0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
    const uint32_t mask = bytes >= 4 ? 0xFFFFFFFFu : (uint32_t(1) << (8 * bytes)) - 1;
    if (random() % 2 == 0)
        return kValues[random() % (sizeof kValues / sizeof kValues[0])] & mask;
    return uint32_t(random()) & mask;
}

// The identification header of a Vorbis stream in the bytes: packet type 1 and "vorbis", then
// version (4), channels (1), rate (4), maximum, nominal and minimum bit rates (4 each), the
// two block sizes (1) and the framing bit (1), all little-endian. One of its fields is given
// a new value; false when the bytes hold no such header.
template <class TRandom>
bool MutateVorbisHeaderField(uint8_t* data, size_t size, TRandom& random)
{
    static constexpr uint8_t kPacket[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    struct SField
    {
        size_t at;
        size_t bytes;
    };
    static constexpr SField kFields[] = {{7, 4}, {11, 1}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 1}, {29, 1}};
    for (size_t at = 0; at + 30 <= size; ++at) {
        if (std::memcmp(data + at, kPacket, sizeof kPacket) != 0)
            continue;
        const SField& field = kFields[random() % (sizeof kFields / sizeof kFields[0])];
        const uint32_t value = InterestingValue(random, field.bytes);
        for (size_t i = 0; i < field.bytes; ++i)
            data[at + field.at + i] = uint8_t(value >> (8 * i));
        return true;
    }
    return false;
}

// The header chunk of a PNG in the bytes ("IHDR" right after the signature): width (4),
// height (4), bit depth, colour type, compression, filter and interlace method (1 each), all
// big-endian. One of its fields is given a new value; false when the bytes hold no such
// chunk.
template <class TRandom>
bool MutatePngHeaderField(uint8_t* data, size_t size, TRandom& random)
{
    struct SField
    {
        size_t at;
        size_t bytes;
    };
    // Offsets from the start of the chunk's data.
    static constexpr SField kFields[] = {{0, 4}, {4, 4}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}};
    for (size_t start = 0; start + 8 + 8 + 13 <= size; ++start) {
        if (std::memcmp(data + start, kPngSignature, sizeof kPngSignature) != 0 ||
            std::memcmp(data + start + 12, "IHDR", 4) != 0)
            continue;
        uint8_t* fields = data + start + 16;
        const SField& field = kFields[random() % (sizeof kFields / sizeof kFields[0])];
        uint32_t value = InterestingValue(random, field.bytes);
        // Sizes stay small most of the time: the targets skip images beyond their pixel
        // budget, so a huge size would mostly be thrown away unread.
        if (field.bytes == 4 && random() % 4 != 0)
            value %= 257;
        for (size_t i = 0; i < field.bytes; ++i)
            fields[field.at + i] = uint8_t(value >> (8 * (field.bytes - 1 - i)));
        return true;
    }
    return false;
}

} // namespace Fuzz
