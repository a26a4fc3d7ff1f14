#pragma once
// Layout of the data archive ("KPAK") and the two scrambling routines shared by the
// reader (CPakFile, Engine::CFile) and the archive writer under tools/pak.
//
// Archive layout, all integers little-endian, no padding:
//   0   4   magic "KPAK"
//   4   4   version (int32, logged only)
//   8   4   flags (int32): bit 0 index scrambled, bit 1 contents substituted
//   12  4   file count N (int32)
//   16  73*N index entries: 65-byte zero-terminated name, int32 offset, int32 size
//   ... file data at the offsets the entries give
#include <cstddef>
#include <cstdint>

namespace Engine {
namespace Pak {

constexpr char kMagic[4] = {'K', 'P', 'A', 'K'};
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kEntrySize = 73;
constexpr int32_t kNameSize = 65;          // name bytes in an entry, terminator included
constexpr int32_t kMaxNameLength = kNameSize - 1;
constexpr int32_t kVersion = 0x00010000;   // what the writer stores; the reader only logs it

constexpr int32_t kFlagIndexScrambled = 1;      // bit 0
constexpr int32_t kFlagContentsSubstituted = 2; // bit 1

struct Header
{
    char magic[4];
    int32_t version;
    int32_t flags;
    int32_t count;
};

struct Entry
{
    char name[kNameSize]; // always zero-terminated after DecodeEntry
    int32_t offset;
    int32_t size;
};

// Little-endian helpers.
int32_t ReadLE32(const uint8_t* bytes);
void WriteLE32(uint8_t* bytes, int32_t value);

void DecodeHeader(const uint8_t* bytes, Header& header);
void EncodeHeader(const Header& header, uint8_t* bytes);
// Decodes one 73-byte entry. The stored name may fill all 65 bytes without a terminator;
// the decoded name is cut to 64 characters so that it is always terminated.
void DecodeEntry(const uint8_t* bytes, Entry& entry);
void EncodeEntry(const Entry& entry, uint8_t* bytes);

// Scrambles or unscrambles the index bytes in place. The routine is its own inverse: a
// byte-wise keystream, seeded from fixed values and from the low byte of a value derived
// from the index length, is combined with the data by exclusive or.
void ScrambleIndex(uint8_t* data, size_t length);

// The content substitution: the writer stores every content byte b as Substitute()[b];
// the reader maps it back through Unsubstitute(). The two tables are inverse permutations.
const uint8_t* SubstituteTable();
const uint8_t* UnsubstituteTable();

} // namespace Pak
} // namespace Engine
