#pragma once
// The custom mutator of the configuration record's target (fuzz/config_record.cpp). An input is
// a whole configuration file as the game writes it: the scrambled body and the checksum of the
// unscrambled body. A byte changed anywhere breaks the checksum, and the scrambler hides the
// fields from byte-wise mutation, so the mutator works on the unscrambled body and seals it
// again (checksum recomputed, body scrambled) after every mutation.
//
// It knows the record's layout (game/shell/HotelConfig.h): identity and version twice, three
// options, two volumes, the generator state, the profile count, the profiles (name; first and
// second look from version 0x12000; saved-game size and bytes from 0x11000) and the current
// index. When the body parses, it mostly mutates with that knowledge, so that the reading gets
// past the record to the saved games:
//   - the bytes of one saved game mutated as libFuzzer does, with its size field made right
//     again (the record stays whole, and the saved-game reader gets new input);
//   - a 4-byte word inside one saved game set to a value from the edges of the int32 range;
//   - one of the record's int32 fields (versions, count, looks, saved-game sizes, current index)
//     set to such a value, or moved by a little;
//   - a profile's record doubled or dropped, with the count made right again.
// Otherwise, or when the body does not parse, libFuzzer's own mutation runs over the body.
//
// Plain functions on byte buffers, so that tests/fuzz can check them against the game's record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/io/ConfigFile.h"

// libFuzzer's default mutation, for custom mutators.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace Fuzz {

// The record's versions: profiles hold saved games from the first, looks from the second.
inline constexpr int32_t kRecordSavedGameVersion = 0x11000;
inline constexpr int32_t kRecordLooksVersion = 0x12000;
// Offsets in the body: the versions, the profile count, the first profile.
inline constexpr size_t kRecordVersionAt = 4;
inline constexpr size_t kRecordInnerVersionAt = 12;
inline constexpr size_t kRecordCountAt = 39;
inline constexpr size_t kRecordProfilesAt = 43;

inline uint32_t LoadLittleEndian32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

inline void PutLittleEndian32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Where a profile's parts lie in the body.
struct SProfileSpan
{
    size_t start = 0;      // the name's length byte
    size_t looks = 0;      // the first look (0 when the version has none)
    size_t sizeField = 0;  // the saved-game size (0 when the version has none)
    size_t saved = 0;      // the saved game's first byte
    size_t savedSize = 0;
    size_t end = 0;        // the byte after the profile
};

struct SRecordLayout
{
    int32_t version = 0;
    std::vector<SProfileSpan> profiles;
    size_t currentAt = 0;
};

// Reads the layout of an unscrambled body; false when the body does not hold a whole record
// up to its current index (at most 64 profiles are followed).
inline bool ParseRecord(const uint8_t* body, size_t size, SRecordLayout& layout)
{
    layout = SRecordLayout{};
    if (size < kRecordProfilesAt)
        return false;
    layout.version = int32_t(LoadLittleEndian32(body + kRecordVersionAt));
    const int32_t count = int32_t(LoadLittleEndian32(body + kRecordCountAt));
    if (count < 0 || count > 64)
        return false;
    size_t at = kRecordProfilesAt;
    for (int32_t i = 0; i < count; ++i) {
        SProfileSpan span;
        span.start = at;
        if (size - at < 1)
            return false;
        size_t length = body[at++];
        if (length == 255) {
            if (size - at < 2)
                return false;
            length = size_t(body[at]) | size_t(body[at + 1]) << 8;
            at += 2;
            if (length >= 0xFFFE) {
                if (size - at < 4)
                    return false;
                length = LoadLittleEndian32(body + at);
                at += 4;
            }
        }
        if (size - at < length)
            return false;
        at += length;
        if (layout.version >= kRecordLooksVersion) {
            if (size - at < 8)
                return false;
            span.looks = at;
            at += 8;
        }
        if (layout.version >= kRecordSavedGameVersion) {
            if (size - at < 4)
                return false;
            span.sizeField = at;
            const int32_t saved = int32_t(LoadLittleEndian32(body + at));
            at += 4;
            if (saved < 0 || size - at < size_t(saved))
                return false;
            span.saved = at;
            span.savedSize = size_t(saved);
            at += size_t(saved);
        }
        span.end = at;
        layout.profiles.push_back(span);
    }
    if (size - at < 4)
        return false;
    layout.currentAt = at;
    return true;
}

// The body of an image: unscrambled (the stored checksum dropped); empty for an image below
// the smallest size.
inline std::vector<uint8_t> OpenImage(const uint8_t* data, size_t size)
{
    if (size < size_t(Engine::CConfigFile::kMinimumImageSize))
        return {};
    std::vector<uint8_t> body(data, data + size - 4);
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    return body;
}

// The image of a body: the body scrambled, then its checksum. Nothing (0) when it does not fit.
inline size_t SealImage(const std::vector<uint8_t>& body, uint8_t* out, size_t maxSize)
{
    if (body.size() + 4 > maxSize)
        return 0;
    const uint32_t checksum = Engine::CConfigFile::Checksum(body.data(), int32_t(body.size()));
    std::memcpy(out, body.data(), body.size());
    Engine::CConfigFile::Scramble(out, int32_t(body.size()));
    PutLittleEndian32(out + body.size(), checksum);
    return body.size() + 4;
}

// A value from the edges of the int32 range, or a small one.
template <class TRandom>
uint32_t EdgeValue(TRandom& random)
{
    static const uint32_t kValues[] = {0u,          1u,          2u,          3u,          5u,          0xFFFFFFFFu,
                                       0xFFFFFFFEu, 0x7FFFFFFFu, 0x7FFFFFFEu, 0x80000000u, 0x00FFFFFFu, 0x01000000u,
                                       0x01000001u, 0x00010009u, 0x00011000u, 0x00012000u, 0x00012001u, 0x00010000u};
    return kValues[random() % (sizeof kValues / sizeof kValues[0])];
}

// One mutation with the layout's knowledge; false when it found nothing to do.
template <class TRandom>
bool MutateRecordField(std::vector<uint8_t>& body, const SRecordLayout& layout, size_t maxBody, TRandom& random)
{
    std::vector<const SProfileSpan*> withSaved;
    for (const SProfileSpan& span : layout.profiles)
        if (span.savedSize > 0)
            withSaved.push_back(&span);
    const int choice = int(random() % 10);
    if (choice < 5 && !withSaved.empty()) {
        // The saved game's bytes as libFuzzer mutates them, within what the body may grow to.
        const SProfileSpan& span = *withSaved[random() % withSaved.size()];
        const size_t room = maxBody > body.size() ? maxBody - body.size() : 0;
        std::vector<uint8_t> saved(body.begin() + std::ptrdiff_t(span.saved),
                                   body.begin() + std::ptrdiff_t(span.saved + span.savedSize));
        saved.resize(span.savedSize + room);
        const size_t newSize = LLVMFuzzerMutate(saved.data(), span.savedSize, span.savedSize + room);
        saved.resize(newSize);
        body.erase(body.begin() + std::ptrdiff_t(span.saved), body.begin() + std::ptrdiff_t(span.saved + span.savedSize));
        body.insert(body.begin() + std::ptrdiff_t(span.saved), saved.begin(), saved.end());
        PutLittleEndian32(body.data() + span.sizeField, uint32_t(newSize));
        return true;
    }
    if (choice < 7 && !withSaved.empty()) {
        // A word inside a saved game (counts and counters are int32 words).
        const SProfileSpan& span = *withSaved[random() % withSaved.size()];
        if (span.savedSize < 4)
            return false;
        const size_t at = span.saved + random() % (span.savedSize - 3);
        PutLittleEndian32(body.data() + at, EdgeValue(random));
        return true;
    }
    if (choice < 9) {
        // A field of the record.
        std::vector<size_t> fields = {kRecordVersionAt, kRecordCountAt, layout.currentAt};
        for (const SProfileSpan& span : layout.profiles) {
            if (span.looks) {
                fields.push_back(span.looks);
                fields.push_back(span.looks + 4);
            }
            if (span.sizeField)
                fields.push_back(span.sizeField);
        }
        const size_t at = fields[random() % fields.size()];
        uint32_t value = EdgeValue(random);
        if (random() % 2)
            value = LoadLittleEndian32(body.data() + at) + uint32_t(int32_t(random() % 33) - 16);
        PutLittleEndian32(body.data() + at, value);
        // Both versions together, mostly: the record refuses two that differ.
        if (at == kRecordVersionAt && random() % 4 != 0)
            PutLittleEndian32(body.data() + kRecordInnerVersionAt, value);
        return true;
    }
    if (layout.profiles.empty())
        return false;
    // A profile doubled or dropped.
    const SProfileSpan& span = layout.profiles[random() % layout.profiles.size()];
    const int32_t count = int32_t(layout.profiles.size());
    if (random() % 2 && body.size() + (span.end - span.start) <= maxBody) {
        std::vector<uint8_t> copy(body.begin() + std::ptrdiff_t(span.start), body.begin() + std::ptrdiff_t(span.end));
        body.insert(body.begin() + std::ptrdiff_t(span.end), copy.begin(), copy.end());
        PutLittleEndian32(body.data() + kRecordCountAt, uint32_t(count + 1));
    } else {
        body.erase(body.begin() + std::ptrdiff_t(span.start), body.begin() + std::ptrdiff_t(span.end));
        PutLittleEndian32(body.data() + kRecordCountAt, uint32_t(count - 1));
    }
    return true;
}

inline size_t MutateConfigRecord(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (maxSize < size_t(Engine::CConfigFile::kMinimumImageSize))
        return LLVMFuzzerMutate(data, size, maxSize);
    const size_t maxBody = maxSize - 4;
    std::vector<uint8_t> body = OpenImage(data, size);
    SRecordLayout layout;
    const bool parsed = ParseRecord(body.data(), body.size(), layout);
    if (!(parsed && random() % 8 != 0 && MutateRecordField(body, layout, maxBody, random))) {
        if (body.empty())
            body.push_back(0);
        const size_t used = body.size();
        body.resize(maxBody);
        body.resize(LLVMFuzzerMutate(body.data(), used, maxBody));
    }
    if (body.size() + 4 < size_t(Engine::CConfigFile::kMinimumImageSize))
        body.resize(size_t(Engine::CConfigFile::kMinimumImageSize) - 4, 0);
    return SealImage(body, data, maxSize);
}

} // namespace Fuzz
