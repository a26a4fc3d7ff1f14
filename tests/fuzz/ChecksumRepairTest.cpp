// The checksum repair of the fuzz targets' custom mutators (fuzz/support/ChecksumRepair.h),
// checked against the libraries that read the formats: libogg computes Ogg page checksums
// and vorbisfile reads the identification header; zlib computes PNG chunk checksums and the
// engine's PNG reader (libpng) refuses a critical chunk whose checksum is wrong. The files
// are made by the project's writers (the sound writer's Ogg Vorbis, the image writer's PNG).
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageDecoder.h"
#include "fuzz/support/ChecksumRepair.h"
#include "tools/imagegen/ImageGen.h"
#include "tools/soundgen/SoundGen.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- Ogg ---------------------------------------------------------------------------------------

Bytes MonoOgg()
{
    return SoundGen::OggVorbis(SoundGen::TestSignal(4000, 1, 22050), 1, 22050);
}

// Where the whole pages lie, walked one after the other from the start.
std::vector<std::pair<size_t, size_t>> PagesOf(const Bytes& file)
{
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t at = 0; at < file.size();) {
        const size_t size = Fuzz::OggPageSizeAt(file.data(), file.size(), at);
        if (size == 0)
            break;
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

// The checksum libogg computes for the page at `at` (the bytes are left as they are).
uint32_t LiboggChecksum(const Bytes& file, size_t at, size_t size)
{
    Bytes copy(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + size));
    const size_t header = Fuzz::kOggHeaderSize + copy[26];
    ogg_page page;
    page.header = copy.data();
    page.header_len = long(header);
    page.body = copy.data() + header;
    page.body_len = long(size - header);
    ogg_page_checksum_set(&page);
    return uint32_t(copy[22]) | uint32_t(copy[23]) << 8 | uint32_t(copy[24]) << 16 | uint32_t(copy[25]) << 24;
}

uint32_t StoredChecksum(const Bytes& file, size_t at)
{
    return uint32_t(file[at + 22]) | uint32_t(file[at + 23]) << 8 | uint32_t(file[at + 24]) << 16 |
           uint32_t(file[at + 25]) << 24;
}

// The rate vorbisfile reads from the bytes, or -1 when it cannot open them.
long VorbisRate(const Bytes& file)
{
    struct SSource
    {
        const Bytes* bytes;
        size_t at = 0;
    } source{&file};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, size_t size, size_t count, void* data) -> size_t {
        auto* s = static_cast<SSource*>(data);
        const size_t n = std::min(size * count, s->bytes->size() - s->at);
        std::memcpy(out, s->bytes->data() + s->at, n);
        s->at += n;
        return size ? n / size : 0;
    };
    callbacks.seek_func = [](void* data, ogg_int64_t offset, int whence) -> int {
        auto* s = static_cast<SSource*>(data);
        const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->at) : ogg_int64_t(s->bytes->size());
        if (base + offset < 0 || base + offset > ogg_int64_t(s->bytes->size()))
            return -1;
        s->at = size_t(base + offset);
        return 0;
    };
    callbacks.tell_func = [](void* data) -> long { return long(static_cast<SSource*>(data)->at); };
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0)
        return -1;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const long rate = info ? info->rate : -1;
    ov_clear(&vorbis);
    return rate;
}

size_t IdentificationHeader(const Bytes& file)
{
    const uint8_t packet[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    return size_t(std::search(file.begin(), file.end(), packet, packet + 7) - file.begin());
}

TEST(OggChecksums, TheCrcIsLiboggs)
{
    const Bytes file = MonoOgg();
    const auto pages = PagesOf(file);
    ASSERT_GE(pages.size(), 3u);
    size_t covered = 0;
    for (const auto& [at, size] : pages) {
        Bytes page(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + size));
        std::fill(page.begin() + 22, page.begin() + 26, 0);
        EXPECT_EQ(Fuzz::OggCrc(page.data(), page.size()), StoredChecksum(file, at)) << "page at " << at;
        covered += size;
    }
    EXPECT_EQ(covered, file.size()) << "the pages make up the whole file";

    // A valid file is left exactly as it is.
    Bytes repaired = file;
    EXPECT_EQ(Fuzz::RepairOggPages(repaired.data(), repaired.size()), pages.size());
    EXPECT_EQ(repaired, file);
}

// The field behind the checksum reaches the reader only once the checksum is made again: the
// unrepaired first page is dropped by libogg, and the stream has no header then.
TEST(OggChecksums, ARepairedRateReachesVorbisfile)
{
    const Bytes file = MonoOgg();
    ASSERT_EQ(VorbisRate(file), 22050);
    const size_t header = IdentificationHeader(file);
    ASSERT_LT(header + 30, file.size());
    for (const uint32_t rate : {11025u, 48000u, 200001u, 2147483647u}) {
        Bytes changed = file;
        Fuzz::StoreLittleEndian32(changed.data() + header + 12, rate);
        EXPECT_EQ(VorbisRate(changed), -1) << rate << ": the checksum no longer matches";
        EXPECT_EQ(Fuzz::RepairOggPages(changed.data(), changed.size()), PagesOf(file).size());
        EXPECT_EQ(VorbisRate(changed), long(rate));
    }
}

// Pages are found wherever they stand; bytes that are no whole page are left alone.
TEST(OggChecksums, OnlyWholePagesAreRepaired)
{
    const Bytes file = MonoOgg();
    const auto pages = PagesOf(file);
    const size_t last = pages.back().first;
    // Junk in front, the last page cut short (by five bytes, one more than the lone "OggS"
    // after it gives back), that "OggS" at the very end, and a broken checksum on the first
    // page.
    Bytes bytes = {'x', 'y', 'z'};
    const size_t shift = bytes.size();
    bytes.insert(bytes.end(), file.begin(), file.end() - 5);
    for (const uint8_t b : {'O', 'g', 'g', 'S'})
        bytes.push_back(b);
    bytes[shift + 22] ^= 0x5A;
    const Bytes before = bytes;
    EXPECT_EQ(Fuzz::RepairOggPages(bytes.data(), bytes.size()), pages.size() - 1);
    EXPECT_EQ(StoredChecksum(bytes, shift), StoredChecksum(file, 0)) << "the first page's checksum made right";
    EXPECT_TRUE(std::equal(bytes.begin() + std::ptrdiff_t(shift + last), bytes.end(),
                           before.begin() + std::ptrdiff_t(shift + last)))
        << "the page cut short and the bytes after it are untouched";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(shift), before.begin()));
}

// Whatever a mutation did (bytes changed, inserted, removed, a header field varied), every
// whole page found afterwards carries the checksum libogg computes for it.
TEST(OggChecksums, AfterAnyMutationEveryWholePageChecksOut)
{
    const Bytes file = MonoOgg();
    std::minstd_rand random(20261214);
    size_t pagesChecked = 0;
    for (int round = 0; round < 200; ++round) {
        Bytes bytes = file;
        for (int edit = 0; edit < 4; ++edit) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = uint8_t(random()); break;
            case 1: bytes.insert(bytes.begin() + std::ptrdiff_t(at), uint8_t(random())); break;
            case 2: bytes.erase(bytes.begin() + std::ptrdiff_t(at)); break;
            default: Fuzz::MutateVorbisHeaderField(bytes.data(), bytes.size(), random); break;
            }
        }
        Fuzz::RepairOggPages(bytes.data(), bytes.size());
        for (size_t at = 0; at < bytes.size(); ++at) {
            const size_t size = Fuzz::OggPageSizeAt(bytes.data(), bytes.size(), at);
            if (size == 0)
                continue;
            EXPECT_EQ(StoredChecksum(bytes, at), LiboggChecksum(bytes, at, size)) << "round " << round << " at " << at;
            ++pagesChecked;
            at += size - 1;
        }
    }
    EXPECT_GT(pagesChecked, 200u);
}

// The header mutation varies the fields of the identification header and nothing else.
TEST(OggChecksums, HeaderMutationVariesTheIdentificationFields)
{
    const Bytes file = MonoOgg();
    const size_t header = IdentificationHeader(file);
    std::minstd_rand random(7);
    std::set<uint32_t> rates;
    std::set<uint8_t> channels;
    for (int i = 0; i < 300; ++i) {
        Bytes bytes = file;
        ASSERT_TRUE(Fuzz::MutateVorbisHeaderField(bytes.data(), bytes.size(), random));
        for (size_t j = 0; j < bytes.size(); ++j) {
            if (j < header + 7 || j >= header + 30) {
                ASSERT_EQ(bytes[j], file[j]) << "byte " << j << " outside the header's fields";
            }
        }
        rates.insert(uint32_t(bytes[header + 12]) | uint32_t(bytes[header + 13]) << 8 |
                     uint32_t(bytes[header + 14]) << 16 | uint32_t(bytes[header + 15]) << 24);
        channels.insert(bytes[header + 11]);
    }
    EXPECT_GT(rates.size(), 5u);
    EXPECT_GT(channels.size(), 3u);
    EXPECT_TRUE(rates.count(2147483647u)) << "the limits readers stumble over come up";

    Bytes wave = SoundGen::PcmWave(SoundGen::TestSignal(10, 1, 8000), 1, 8000, 16);
    EXPECT_FALSE(Fuzz::MutateVorbisHeaderField(wave.data(), wave.size(), random)) << "no Vorbis header";
}

// --- PNG ---------------------------------------------------------------------------------------

// A 2 x 1 palette image: entries red and green, pixels 0 and 1.
Bytes PalettePng()
{
    ImageGen::PngDesc desc;
    desc.width = 2;
    desc.height = 1;
    desc.colorType = 3;
    desc.palette = {255, 0, 0, 0, 255, 0};
    desc.rows = {0, 1};
    return ImageGen::PngFile(desc);
}

struct SChunk
{
    size_t at;
    uint32_t length;
    std::string type;
};

std::vector<SChunk> ChunksOf(const Bytes& file, size_t start = 0)
{
    std::vector<SChunk> chunks;
    for (size_t at = start + 8; at + 12 <= file.size();) {
        const uint32_t length = Fuzz::LoadBigEndian32(file.data() + at);
        chunks.push_back({at, length, std::string(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8))});
        at += 12 + length;
        if (chunks.back().type == "IEND")
            break;
    }
    return chunks;
}

uint32_t ZlibCrc(const Bytes& file, const SChunk& chunk)
{
    return uint32_t(crc32(0L, file.data() + chunk.at + 4, uInt(chunk.length + 4)));
}

bool Decodes(const Bytes& file, std::vector<uint32_t>& pixels)
{
    Engine::Graphics::CImageData image;
    image.Init();
    const bool decoded = Engine::Graphics::DecodeImageFromMemory(file.data(), int32_t(file.size()), image, false, true, true);
    pixels.clear();
    if (decoded && image.HoldsDefaultPixels())
        for (int32_t i = 0; i < image.width * image.height; ++i) {
            uint32_t pixel;
            std::memcpy(&pixel, image.pixels + 4 * i, 4);
            pixels.push_back(pixel);
        }
    image.Release();
    return decoded;
}

TEST(PngChecksums, TheCrcIsZlibs)
{
    const Bytes file = PalettePng();
    const auto chunks = ChunksOf(file);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (const SChunk& chunk : chunks) {
        const uint32_t stored = Fuzz::LoadBigEndian32(file.data() + chunk.at + 8 + chunk.length);
        EXPECT_EQ(stored, ZlibCrc(file, chunk)) << chunk.type;
        EXPECT_EQ(Fuzz::PngCrc(file.data() + chunk.at + 4, chunk.length + 4), stored) << chunk.type;
    }
    Bytes repaired = file;
    EXPECT_EQ(Fuzz::RepairPngChunks(repaired.data(), repaired.size()), chunks.size());
    EXPECT_EQ(repaired, file) << "a valid file is left as it is";
}

// A changed palette entry reaches the pixels only once its chunk's checksum is made again:
// libpng refuses a critical chunk whose checksum is wrong.
TEST(PngChecksums, ARepairedPaletteReachesThePixels)
{
    const Bytes file = PalettePng();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Decodes(file, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF0000FFu, 0xFF00FF00u}));

    Bytes changed = file;
    const auto chunks = ChunksOf(changed);
    const auto palette = std::find_if(chunks.begin(), chunks.end(), [](const SChunk& c) { return c.type == "PLTE"; });
    ASSERT_NE(palette, chunks.end());
    const size_t second = palette->at + 8 + 3;
    changed[second] = 0;
    changed[second + 1] = 0;
    changed[second + 2] = 255; // green becomes blue
    EXPECT_FALSE(Decodes(changed, pixels)) << "the palette's checksum no longer matches";
    Fuzz::RepairPngChunks(changed.data(), changed.size());
    ASSERT_TRUE(Decodes(changed, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF0000FFu, 0xFFFF0000u}));
}

// A PNG inside other bytes (as sprite files hold their streams): its chunks are repaired, and
// the walk ends at its "IEND", so bytes after it that happen to look like a chunk stay.
TEST(PngChecksums, EmbeddedImagesAreRepairedUpToTheirEnd)
{
    const Bytes png = PalettePng();
    Bytes bytes = {1, 2, 3};
    bytes.insert(bytes.end(), png.begin(), png.end());
    const Bytes after = {0, 0, 0, 0, 'a', 'b', 'c', 'd', 9, 9, 9, 9};
    bytes.insert(bytes.end(), after.begin(), after.end());
    const auto chunks = ChunksOf(bytes, 3);
    for (const SChunk& chunk : chunks)
        bytes[chunk.at + 4 + chunk.length + 7] ^= 0xFF; // every checksum broken
    EXPECT_EQ(Fuzz::RepairPngChunks(bytes.data(), bytes.size()), chunks.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), bytes.begin() + 3));
    EXPECT_TRUE(std::equal(after.begin(), after.end(), bytes.end() - std::ptrdiff_t(after.size())));

    // A chunk that runs past the end is not touched, nor anything after it.
    Bytes cut(png.begin(), png.end() - 5);
    const Bytes kept = cut;
    EXPECT_EQ(Fuzz::RepairPngChunks(cut.data(), cut.size()), chunks.size() - 1);
    EXPECT_EQ(cut, kept);
}

// The header mutation varies the fields of the header chunk and nothing else; after the
// repair every chunk's checksum is zlib's.
TEST(PngChecksums, HeaderMutationVariesTheHeaderFields)
{
    const Bytes file = PalettePng();
    std::minstd_rand random(11);
    std::set<uint32_t> widths;
    std::set<uint8_t> depths;
    std::set<uint8_t> colourTypes;
    for (int i = 0; i < 300; ++i) {
        Bytes bytes = file;
        ASSERT_TRUE(Fuzz::MutatePngHeaderField(bytes.data(), bytes.size(), random));
        for (size_t j = 0; j < bytes.size(); ++j) {
            if (j < 16 || j >= 29) {
                ASSERT_EQ(bytes[j], file[j]) << "byte " << j << " outside the header's fields";
            }
        }
        widths.insert(Fuzz::LoadBigEndian32(bytes.data() + 16));
        depths.insert(bytes[24]);
        colourTypes.insert(bytes[25]);
        Fuzz::RepairPngChunks(bytes.data(), bytes.size());
        for (const SChunk& chunk : ChunksOf(bytes))
            ASSERT_EQ(Fuzz::LoadBigEndian32(bytes.data() + chunk.at + 8 + chunk.length), ZlibCrc(bytes, chunk));
    }
    EXPECT_GT(widths.size(), 5u);
    EXPECT_GT(depths.size(), 3u);
    EXPECT_GT(colourTypes.size(), 3u);

    Bytes ogg = MonoOgg();
    EXPECT_FALSE(Fuzz::MutatePngHeaderField(ogg.data(), ogg.size(), random)) << "no PNG";
}

} // namespace
