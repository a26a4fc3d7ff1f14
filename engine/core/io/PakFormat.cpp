#include "engine/core/io/PakFormat.h"

#include <array>
#include <cstring>

namespace Engine {
namespace Pak {

int32_t ReadLE32(const uint8_t* bytes)
{
    const uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                           (uint32_t(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

void WriteLE32(uint8_t* bytes, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    bytes[0] = uint8_t(v);
    bytes[1] = uint8_t(v >> 8);
    bytes[2] = uint8_t(v >> 16);
    bytes[3] = uint8_t(v >> 24);
}

void DecodeHeader(const uint8_t* bytes, Header& header)
{
    std::memcpy(header.magic, bytes, 4);
    header.version = ReadLE32(bytes + 4);
    header.flags = ReadLE32(bytes + 8);
    header.count = ReadLE32(bytes + 12);
}

void EncodeHeader(const Header& header, uint8_t* bytes)
{
    std::memcpy(bytes, header.magic, 4);
    WriteLE32(bytes + 4, header.version);
    WriteLE32(bytes + 8, header.flags);
    WriteLE32(bytes + 12, header.count);
}

void DecodeEntry(const uint8_t* bytes, Entry& entry)
{
    std::memcpy(entry.name, bytes, kNameSize);
    // A damaged index may leave the name without its terminator.
    entry.name[kNameSize - 1] = 0;
    entry.offset = ReadLE32(bytes + kNameSize);
    entry.size = ReadLE32(bytes + kNameSize + 4);
}

void EncodeEntry(const Entry& entry, uint8_t* bytes)
{
    std::memset(bytes, 0, kNameSize);
    const size_t length = strnlen(entry.name, kNameSize - 1);
    std::memcpy(bytes, entry.name, length);
    WriteLE32(bytes + kNameSize, entry.offset);
    WriteLE32(bytes + kNameSize + 4, entry.size);
}

void ScrambleIndex(uint8_t* data, size_t length)
{
    // Three 8-bit registers: two fixed seeds and one from the index length. Each step mixes
    // them into one key byte; exclusive or makes the routine its own inverse.
    uint8_t a = 0x6B;
    uint8_t b = 0xD2;
    uint8_t c = uint8_t((length * 0x9Du) ^ (length >> 8) ^ 0x37u);
    for (size_t i = 0; i < length; ++i) {
        a = uint8_t(a * 5u + 0x1Bu);
        b = uint8_t((b << 1) | (b >> 7));
        b = uint8_t(b ^ c);
        c = uint8_t(c + 0x4Fu + a);
        data[i] = uint8_t(data[i] ^ a ^ b);
    }
}

namespace {

struct Tables
{
    std::array<uint8_t, 256> forward;
    std::array<uint8_t, 256> inverse;

    Tables()
    {
        for (int i = 0; i < 256; ++i)
            forward[i] = uint8_t(i);
        // A fixed shuffle (Fisher-Yates driven by a small linear congruential generator),
        // so the table is a permutation and needs no stored data.
        uint32_t state = 0x2F6E2B1u;
        for (int i = 255; i > 0; --i) {
            state = state * 1103515245u + 12345u;
            const int j = int((state >> 16) % uint32_t(i + 1));
            const uint8_t t = forward[i];
            forward[i] = forward[j];
            forward[j] = t;
        }
        for (int i = 0; i < 256; ++i)
            inverse[forward[i]] = uint8_t(i);
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

const uint8_t* SubstituteTable()
{
    return GetTables().forward.data();
}

const uint8_t* UnsubstituteTable()
{
    return GetTables().inverse.data();
}

} // namespace Pak
} // namespace Engine
