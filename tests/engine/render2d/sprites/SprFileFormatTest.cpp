// The sprite-file format: whole files written by the tool and read back, hand-built old
// layouts (unchunked records, tile grids, frame versions 3 and 4, old profile records), the
// format's errors and malformed counts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/SprFileFormat.h"
#include "tests/support/AllocationCount.h"
#include "tools/sprgen/SprWriter.h"

namespace {

using namespace SprSDK;
using AnimSDK::CCompressionProfile;
using Engine::CArchive;
using Engine::CMemoryFile;
using Bytes = std::vector<uint8_t>;

// Reads bytes as a sprite file into the library; the exception text, empty on success.
std::string Load(const Bytes& bytes, CSprSpriteLib& library)
{
    // The bytes are wrapped in place, so `bytes` has to outlive this call's archive. The false
    // opens the archive for reading; Build below passes true to write.
    CMemoryFile memory(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    CArchive ar(memory, false);
    try
    {
        Engine::Graphics::SprFile::LoadSprFile(ar, library);
    }
    catch (const Engine::CException& e)
    {
        // The text is copied into the returned string before the exception object goes away.
        // Exceptions of other types are not caught here and fail the running test. After an error
        // the library may hold whatever was read up to that point, so the error tests compare only
        // the text.
        return e.GetMessage().c_str();
    }
    return {};
}

// Bytes written by hand through an archive.
Bytes Build(const std::function<void(CArchive&)>& write)
{
    CMemoryFile memory;
    CArchive ar(memory, true);
    write(ar);
    // The bytes are copied out because the memory file and its buffer end with this function.
    return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
}

// The container up to the "spr" chunk header (left open).
void BeginContainer(CArchive& ar, int32_t fileVersion, int32_t recordVersion)
{
    ar.WriteInt(0x6D696E61);
    ar.WriteInt(fileVersion);
    ar.BeginChunk(0x77, 3);
    ar.WriteInt(12345); // leading chunk content, skipped
    ar.EndChunk();
    // The caller has to close this chunk with one more EndChunk after the body. The tests pair
    // record version 4117 with sprite records that have no chunk of their own, and 4120 with
    // records in chunks. The leading chunk has a 4-byte body here, so this header starts at byte
    // 24, not at 20 as in the files that ContainerErrors patches.
    ar.BeginChunk(0x00727073, recordVersion);
}

// A library body of version 0x1002 with one default profile and one bitmap of the given
// streams, then the sprites chunk whose content `sprites` writes.
void WriteBody(CArchive& ar, const Bytes& color, const std::function<void(CArchive&)>& sprites)
{
    ar.BeginChunk(0x1413, 0x1002);
    // A body of version 0x1002 starts with a chunk of profiles and gives each bitmap a profile id.
    // The 0x1001 bodies further down have neither and begin directly with the bitmap count.
    ar.BeginChunk(0xE140, 0x1001);
    ar.WriteInt(1);
    CCompressionProfile profile;
    CCompressionProfile::Serialize(ar, profile);
    ar.EndChunk();
    ar.WriteInt(1);
    // The id of the bitmap's profile. The reader numbers profiles of this kind from 1001 in file
    // order, so this names the single profile written above.
    ar.WriteInt(1001);
    ar.WriteInt(int32_t(color.size()));
    ar.Write(color.data(), int32_t(color.size()));
    // An alpha stream of size 0 has no bytes after it, so the next integer, 8, is already the
    // alpha bits.
    ar.WriteInt(0);
    ar.WriteInt(8);
    ar.EndChunk();
    ar.BeginChunk(0x1100, 0x1001);
    sprites(ar);
    ar.EndChunk();
}

// The fields up to the frame count, in file order; the caller must write exactly `frames` frames
// next. The first bool is read as `reverse`. Despite the name, the chunked sprites of the later
// tests use the same head inside their 0x1202 chunk.
void WriteUnchunkedSpriteHead(CArchive& ar, const char* name, int32_t frames)
{
    ar.WriteString(name);
    ar.WriteFloat(12.0f);
    ar.WriteInt(2);
    ar.WriteBool(true);
    ar.WriteBool(false);
    ar.WriteInt(3); // release-pixels and texture-option
    ar.WriteInt(frames);
}

// Two bitmaps with the same pixels but different profiles, one keeping alpha within the colour PNG
// and one in a separate stream, so that a round trip covers both ways of storing alpha. The
// sprites differ in frame count, bitmap and flags, which shows up values that stick at a default
// or land on the wrong sprite.
struct SLibraryFixture
{
    CSprSpriteLib library;
    AnimSDK::CAnimBitmap* atlas = nullptr;
    SLibraryFixture()
    {
        CCompressionProfile* lossless = library.AddProfile();
        lossless->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
        lossless->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
        lossless->name = "lossless";
        CCompressionProfile* split = library.AddProfile();
        split->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGB;
        split->alphaCodec = AnimSDK::ALPHA_CODEC_PNG;
        // Zero is a real threshold here, not "unset", and has to survive the file. A stored 0 is
        // read as 128 (see ProfileRecords), so the writer has to store this one as 1.
        split->alphaThreshold = 0;
        const std::vector<uint32_t> pixels = SprTools::PatternPixels(64, 32, 8, 0x80);
        atlas = SprTools::AddBitmap(library, 64, 32, pixels.data(), lossless);
        SprTools::AddBitmap(library, 64, 32, pixels.data(), split);
        CSprSprite* walk = SprTools::AddStripSprite(library, "walk", atlas, 16, 32, 4, 10.0f);
        walk->timing.loopCount = 3;
        walk->timing.pingPong = true;
        walk->textureOption = true;
        // Only frame 1 gets a mesh, so frames with and without one follow each other in the same
        // sprite record.
        CSprFramePiece& piece = walk->frames[1].pieces[0];
        piece.mesh.vertices = {{0, 0, 0, 0}, {16, 0, 1, 0}, {0, 32, 0, 1}};
        piece.mesh.indices = {0, 1, 2};
        CSprSprite* still = SprTools::AddStripSprite(library, "still", library.GetBitmaps()[1], 64, 32, 1);
        still->releasePixels = false;
    }
};

TEST(SprFileFormat, WrittenFileReadsBackEqual)
{
    SLibraryFixture fixture;
    const Bytes bytes = SprTools::SprFileBytes(fixture.library);
    CSprSpriteLib read;
    ASSERT_EQ(Load(bytes, read), "");

    ASSERT_EQ(read.GetProfiles().size(), 2u);
    // Ids start at 1001 and follow the order in which the fixture added the profiles.
    EXPECT_EQ(read.GetProfiles()[0]->id, 1001);
    EXPECT_EQ(read.GetProfiles()[1]->id, 1002);
    EXPECT_STREQ(read.GetProfiles()[0]->name.c_str(), "lossless");
    EXPECT_EQ(read.GetProfiles()[1]->alphaThreshold, 0);
    EXPECT_EQ(read.GetProfiles()[1]->alphaCodec, AnimSDK::ALPHA_CODEC_PNG);
    ASSERT_EQ(read.GetBitmaps().size(), 2u);
    // A pointer comparison: the id stored with the bitmap must have been resolved to the profile
    // object of the library just read, not merely to one with equal values.
    EXPECT_EQ(read.GetBitmaps()[1]->profile, read.GetProfiles()[1]);
    EXPECT_EQ(read.GetBitmaps()[0]->pixels, nullptr); // decoded on demand only

    ASSERT_EQ(read.GetSprites().size(), 2u);
    const CSprSprite* walk = read.FindSprite("walk");
    ASSERT_NE(walk, nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(read.FindSprite("Walk"), nullptr);
    EXPECT_FLOAT_EQ(walk->timing.framesPerSecond, 10.0f);
    EXPECT_EQ(walk->timing.loopCount, 3u);
    EXPECT_TRUE(walk->timing.pingPong);
    EXPECT_FALSE(walk->timing.reverse);
    EXPECT_TRUE(walk->releasePixels);
    EXPECT_TRUE(walk->textureOption);
    ASSERT_EQ(walk->frames.size(), 4u);
    // The strip is cut into frames 16 wide, so frame 2 spans 2 * 16 = 32 to 48 on the atlas.
    const CSprFramePiece& piece = walk->frames[2].pieces.at(0);
    EXPECT_EQ(walk->frames[2].GetPieceBitmapIndex(0), 0);
    EXPECT_EQ(piece.left, 32);
    EXPECT_EQ(piece.right, 48);
    EXPECT_EQ(piece.bottom, 32);
    EXPECT_TRUE(piece.placed);
    ASSERT_EQ(walk->frames[1].pieces[0].mesh.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(walk->frames[1].pieces[0].mesh.vertices[1].x, 16.0f);
    EXPECT_EQ(walk->frames[1].pieces[0].mesh.indices, (Engine::CPooledVector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(read.FindSprite("still")->releasePixels);
    EXPECT_EQ(read.FindSprite("still")->frames[0].GetPieceBitmapIndex(0), 1);

    // The packed streams decode to the written pixels (PNG is lossless; the second bitmap's
    // alpha comes from its own stream).
    CMemoryFile memory(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    // Loading left the pixels null, and decoding goes back to the file for the packed streams.
    // `memory` must therefore wrap the same bytes that Load parsed.
    for (size_t b = 0; b < 2; ++b)
    {
        AnimSDK::CAnimBitmap& bitmap = *read.GetBitmaps()[b];
        bitmap.LoadImageFromSprFile(memory);
        ASSERT_EQ(bitmap.width, 64);
        ASSERT_EQ(bitmap.height, 32);
        EXPECT_EQ(std::memcmp(bitmap.pixels, fixture.library.GetBitmaps()[b]->pixels, 64 * 32 * 4), 0) << b;
    }
}

TEST(SprFileFormat, ContainerErrors)
{
    SLibraryFixture fixture;
    const Bytes good = SprTools::SprFileBytes(fixture.library);
    struct SCase
    {
        size_t offset;
        uint32_t value;
        const char* error;
    };
    // Offsets: magic 0, version 4, leading chunk 8..20 (empty body), "spr" header 20..32,
    // library chunk header 32.
    const SCase cases[] = {
        {4, 4120, ""},
        {4, 4121, ".spr File Version does not Supported"},
        {4, 0xFFFFFFFFu, ".spr File Version does not Supported"},
        {0, 0x6D696E62, ".spr File ID is Wrong"},
        {20, 0x00727074, ".spr SPR Part of File ID is Wrong"},
        {32, 0x1414, "SPR File ID is Wrong"},
    };
    // Each case overwrites one 4-byte field in a fresh copy of a good file, so an error can come
    // only from that field. Version 4120 is the newest accepted and 4121 the first refused;
    // 0xFFFFFFFF is -1 when read as a signed number and must not pass as an old version.
    for (const SCase& c : cases)
    {
        Bytes bytes = good;
        // The value is copied in host byte order, which matches the file on a little-endian
        // machine.
        std::memcpy(&bytes[c.offset], &c.value, 4);
        CSprSpriteLib read;
        EXPECT_EQ(Load(bytes, read), c.error) << c.offset << " " << c.value;
    }
    // A leading chunk that claims more than the file holds.
    Bytes bytes = good;
    // The size is the third integer of the leading chunk's header: id at 8, version at 12, size at
    // 16. The content would start at byte 20, so the error has to report good.size() - 20 bytes as
    // the amount that could be read.
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(&bytes[16], &huge, 4);
    CSprSpriteLib read;
    EXPECT_EQ(Load(bytes, read), "Archive serialization error: Cannot read 2147483647 bytes, " +
                                     std::to_string(good.size() - 20) + " readed");
    // Truncated anywhere: the archive's short-read text, never a crash.
    for (size_t cut : {size_t(3), size_t(30), good.size() / 2, good.size() - 1})
    {
        // A cut at 3 ends inside the magic number and one at 30 inside the "spr" header (20..32);
        // the other two fall in the body and on the last byte. The message contains byte counts
        // that depend on the cut, so only its fixed part is searched for.
        CSprSpriteLib partial;
        EXPECT_NE(Load(Bytes(good.begin(), good.begin() + long(cut)), partial).find("Archive serialization error"),
                  std::string::npos)
            << cut;
    }
}

// An old file of one unchunked sprite "grid" with one tile-grid frame; each tile is
// {top, left, bottom, right} on bitmap 0, which holds `png`.
Bytes TileGridFile(const Bytes& png, int32_t columns, int32_t rows, const std::vector<std::array<int32_t, 4>>& tiles)
{
    // The caller must pass columns * rows tiles, listed row by row, since the file stores no
    // separate tile count.
    return Build([&](CArchive& ar) {
        BeginContainer(ar, 4000, 4117);
        WriteBody(ar, png, [&](CArchive& ar) {
            ar.WriteInt(1);
            WriteUnchunkedSpriteHead(ar, "grid", 1);
            ar.WriteInt(30); // frame width
            ar.WriteInt(25);
            ar.WriteInt(columns);
            ar.WriteInt(rows);
            ar.WriteInt(99); // ignored
            for (const auto& t : tiles)
            {
                ar.WriteInt(0); // bitmap
                for (int32_t value : t)
                    ar.WriteInt(value);
            }
        });
        // Closes the "spr" chunk that BeginContainer left open.
        ar.EndChunk();
    });
}

Bytes SmallPng()
{
    CSprSpriteLib library;
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(8, 8, 4);
    AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(library, 8, 8, pixels.data());
    int32_t size = 0;
    uint8_t* data = nullptr;
    AnimSDK::CCompressionProfile profile;
    profile.colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and do not
    // compile in a function that returns one. The compressed buffer belongs to the caller and is
    // released with std::free once its bytes are copied.
    EXPECT_TRUE(bitmap->CompressImage(profile, size, data));
    Bytes bytes(data, data + size);
    std::free(data);
    return bytes;
}

TEST(SprFileFormat, UnchunkedRecordsWithTileGrid)
{
    // With tiles as {top, left, bottom, right}, the widths are 10, 20, 4 and 3 and the heights 5,
    // 7, 12 and 2. That puts the tiles at (0,0), (10,0), (0,7) and (4,7).
    const Bytes file = TileGridFile(SmallPng(), 2, 2, {{0, 0, 5, 10}, {0, 0, 7, 20}, {1, 2, 13, 6}, {1, 1, 3, 4}});
    CSprSpriteLib read;
    ASSERT_EQ(Load(file, read), "");
    const CSprSprite* sprite = read.FindSprite("grid");
    ASSERT_NE(sprite, nullptr);
    // The head stores 3 as its flags, which sets both releasePixels and textureOption.
    EXPECT_TRUE(sprite->timing.reverse);
    EXPECT_EQ(sprite->timing.loopCount, 2u);
    EXPECT_TRUE(sprite->releasePixels);
    EXPECT_TRUE(sprite->textureOption);
    const CSprFrame& frame = sprite->frames.at(0);
    EXPECT_EQ(frame.width, 30);
    ASSERT_EQ(frame.pieces.size(), 4u);
    // The second tile follows the first one's width; the next row starts below the
    // height of the last tile of the row (7).
    EXPECT_EQ(frame.pieces[1].x, 10);
    EXPECT_EQ(frame.pieces[1].y, 0);
    EXPECT_EQ(frame.pieces[2].x, 0);
    EXPECT_EQ(frame.pieces[2].y, 7);
    // The third tile runs from left 2 to right 6, so the next one starts at its width, 4, and not
    // at its right edge.
    EXPECT_EQ(frame.pieces[3].x, 4);
    EXPECT_EQ(frame.pieces[3].y, 7);
    EXPECT_EQ(frame.pieces[2].top, 1);
    EXPECT_EQ(frame.pieces[2].left, 2);
    EXPECT_TRUE(frame.pieces[3].placed);
    EXPECT_TRUE(frame.pieces[3].mesh.vertices.empty());
}

// Tile positions add up the tiles' sizes; a damaged grid whose sum leaves the 32-bit range
// is refused as a bad grid instead of wrapping round.
TEST(SprFileFormat, TileGridPositionsOutOfRangeAreRefused)
{
    const Bytes png = SmallPng();
    const int32_t wide = 0x7FFFFFFF;
    CSprSpriteLib atTheEdge;
    // The second tile starts exactly at the largest position: still accepted.
    ASSERT_EQ(Load(TileGridFile(png, 2, 1, {{0, 0, 1, wide}, {0, 0, 1, 1}}), atTheEdge), "");
    // The first tile is 0x7FFFFFFF - 0 wide, so the second one's x is exactly the largest int32_t.
    // This fixes the limit from the accepted side; the cases below go past it.
    EXPECT_EQ(atTheEdge.FindSprite("grid")->frames.at(0).pieces.at(1).x, wide);

    struct SCase
    {
        const char* what;
        int32_t columns, rows;
        std::vector<std::array<int32_t, 4>> tiles;
        std::string error;
    };
    // In "columns" the third tile would start at 2 * 2147483647 = 4294967294, and in "rows" the
    // third row would. In "negative widths" the first tile is 0 - 2147483647 wide, which still
    // fits, but the second is -2147483647 - 2147483647 = -4294967294, so even the subtraction of
    // one tile's edges leaves the range before anything is added.
    const SCase cases[] = {
        {"columns", 3, 1, {{0, 0, 1, wide}, {0, 0, 1, wide}, {0, 0, 1, 1}}, "SPR File : Invalid tile grid 3 x 1"},
        {"negative widths", 3, 1, {{0, wide, 1, 0}, {0, wide, 1, -wide}, {0, 0, 1, 1}},
         "SPR File : Invalid tile grid 3 x 1"},
        {"rows", 1, 3, {{0, 0, wide, 1}, {0, 0, wide, 1}, {0, 0, 1, 1}}, "SPR File : Invalid tile grid 1 x 3"},
    };
    for (const SCase& c : cases)
    {
        CSprSpriteLib read;
        EXPECT_EQ(Load(TileGridFile(png, c.columns, c.rows, c.tiles), read), c.error) << c.what;
    }
}

TEST(SprFileFormat, FrameVersionsThreeAndFour)
{
    const Bytes color(16, 0xAB); // never decoded here
    const Bytes file = Build([&](CArchive& ar) {
        BeginContainer(ar, 4120, 4120);
        WriteBody(ar, color, [](CArchive& ar) {
            ar.WriteInt(1);
            ar.BeginChunk(0x1202, 0x101);
            WriteUnchunkedSpriteHead(ar, "pieces", 2);
            // Both layouts go into one sprite, so a frame of version 3 read too long or too short
            // would also spoil the version 4 frame after it. The two rounds match the frame count
            // of 2 in the head.
            for (int32_t version : {3, 4})
            {
                ar.BeginChunk(0x4321, version); // any frame chunk id is accepted
                ar.WriteInt(16);
                ar.WriteInt(8);
                ar.WriteInt(1);
                // The values are all different, so two fields read in swapped order cannot pass
                // the checks below.
                for (int32_t value : {0, 1, 2, 3, 4, 5, 6})
                    ar.WriteInt(value); // bitmap, top, left, bottom, right, x, y
                ar.WriteInt(0); // placed as stored: ignored
                ar.WriteInt(0);
                // Version 4 appends one more integer to the piece and then its mesh; version 3
                // ends before them and must read as a piece without a mesh.
                if (version == 4)
                {
                    ar.WriteInt(0);
                    ar.WriteInt(0); // no vertices
                    ar.WriteInt(0); // no indices
                }
                ar.EndChunk();
            }
            ar.EndChunk();
        });
        ar.EndChunk();
    });
    CSprSpriteLib read;
    ASSERT_EQ(Load(file, read), "");
    const CSprSprite* sprite = read.FindSprite("pieces");
    ASSERT_EQ(sprite->frames.size(), 2u);
    for (const CSprFrame& frame : sprite->frames)
    {
        const CSprFramePiece& piece = frame.pieces.at(0);
        EXPECT_EQ(piece.top, 1);
        EXPECT_EQ(piece.left, 2);
        EXPECT_EQ(piece.bottom, 3);
        EXPECT_EQ(piece.right, 4);
        EXPECT_EQ(piece.x, 5);
        EXPECT_EQ(piece.y, 6);
        // The file stored 0 for this flag; the reader sets it by itself.
        EXPECT_TRUE(piece.placed);
        EXPECT_TRUE(piece.mesh.vertices.empty());
    }
    // The bitmap without alpha bytes: its alpha bits follow the alpha size directly.
    EXPECT_EQ(read.GetBitmaps()[0]->alphaStreamSize, 0);
    EXPECT_EQ(read.GetBitmaps()[0]->colorStreamSize, 16);
}

TEST(SprFileFormat, ProfileRecords)
{
    // Writes a record as a given version laid it out. The fields that came with later versions sit
    // in the middle as well as at the end, so a wrong version check in the reader shifts every
    // field behind it. The height comes before the width.
    auto writeProfile = [](CArchive& ar, int32_t version, int32_t codec, int32_t threshold) {
        ar.BeginChunk(0x1001, version);
        if (version >= 4119)
            ar.WriteString("p");
        ar.WriteInt(256); // max height
        ar.WriteInt(128); // max width
        ar.WriteInt(codec);
        ar.WriteInt(8);
        ar.WriteInt(90);
        ar.WriteInt(60);
        ar.WriteInt(3);
        if (version >= 4121)
            ar.WriteInt(1);
        ar.WriteUInt16(4);
        ar.WriteUInt16(threshold);
        ar.WriteBool(true);
        if (version >= 4120)
        {
            ar.WriteInt(2);
            ar.WriteInt(1);
            ar.WriteInt(6);
        }
        // The flags 6 are 2 + 4: trimming is off and fitOutline on, while border, whose bit is
        // clear, reads as false.
        if (version >= 4118)
            ar.WriteInt(6); // no-trim, fit-outline
        ar.EndChunk();
    };
    const Bytes file = Build([&](CArchive& ar) {
        BeginContainer(ar, 4120, 4120);
        ar.BeginChunk(0x1413, 0x1002);
        ar.BeginChunk(0xE140, 0x1001);
        ar.WriteInt(4);
        // The stored threshold is the real one plus 1, and 0 means that none was stored. The three
        // records therefore read as 128 (the default), 201 - 1 = 200 and 1 - 1 = 0.
        writeProfile(ar, 4121, 12, 0);
        writeProfile(ar, 4118, 5, 201);
        writeProfile(ar, 4100, 10, 1);
        // The older kind of record, told apart by its chunk id. It carries its own profile id and
        // stores the width before the height, the other way round from the records above.
        ar.BeginChunk(0xE071, 1);
        for (int32_t value : {77, 1024, 2048, 1, 3, 0})
            ar.WriteInt(value); // id, max width, max height, alpha bits, colour codec, alpha codec
        ar.EndChunk();
        ar.EndChunk();
        ar.WriteInt(0);
        ar.EndChunk();
        ar.BeginChunk(0x1100, 0x1001);
        ar.WriteInt(0);
        ar.EndChunk();
        ar.EndChunk();
    });
    CSprSpriteLib read;
    ASSERT_EQ(Load(file, read), "");
    const auto& profiles = read.GetProfiles();
    ASSERT_EQ(profiles.size(), 4u);
    EXPECT_EQ(profiles[0]->id, 1001);
    EXPECT_EQ(profiles[1]->id, 1002);
    EXPECT_EQ(profiles[2]->id, 1003);
    // This id comes from the file; the three before it were numbered by the reader.
    EXPECT_EQ(profiles[3]->id, 77);
    EXPECT_EQ(profiles[0]->colorCodec, 10); // 12 reads as 10
    EXPECT_EQ(profiles[0]->alphaThreshold, 128); // stored 0
    EXPECT_EQ(profiles[0]->pvrtc4Bit, 1);
    EXPECT_EQ(profiles[0]->rawPixelFormatIndex, 6);
    EXPECT_EQ(profiles[0]->maxTextureHeight, 256);
    EXPECT_EQ(profiles[0]->maxTextureWidth, 128);
    EXPECT_FALSE(profiles[0]->trim);
    EXPECT_TRUE(profiles[0]->fitOutline);
    EXPECT_FALSE(profiles[0]->border);
    EXPECT_TRUE(profiles[0]->alignTo8);
    EXPECT_EQ(profiles[1]->alphaThreshold, 200);
    EXPECT_STREQ(profiles[1]->name.c_str(), "Default Profile"); // no name before 4119
    EXPECT_EQ(profiles[1]->colorDitherMode, 1);                  // no dither fields before 4120
    EXPECT_TRUE(profiles[2]->trim);                              // no flags before 4118
    EXPECT_FALSE(profiles[2]->fitOutline);
    EXPECT_EQ(profiles[2]->alphaThreshold, 0);
    EXPECT_EQ(profiles[3]->maxTextureWidth, 1024);
    EXPECT_EQ(profiles[3]->colorCodec, 3);
    EXPECT_EQ(profiles[3]->alphaCodec, 0);
    EXPECT_EQ(profiles[3]->colorQuality, 75); // kept its default

    // The profile record written reads back with its values.
    SLibraryFixture fixture;
    // The values are changed before SprFileBytes writes the library. The threshold of 200 also
    // covers the stored plus 1 from the writing side.
    CCompressionProfile& p = *fixture.library.GetProfiles()[0];
    p.border = true;
    p.trim = false;
    p.dxtVariant = 4;
    p.alphaThreshold = 200;
    p.rawPixelFormatIndex = 5;
    CSprSpriteLib again;
    ASSERT_EQ(Load(SprTools::SprFileBytes(fixture.library), again), "");
    const CCompressionProfile& q = *again.GetProfiles()[0];
    EXPECT_TRUE(q.border);
    EXPECT_FALSE(q.trim);
    EXPECT_EQ(q.dxtVariant, 4);
    EXPECT_EQ(q.alphaThreshold, 200);
    EXPECT_EQ(q.rawPixelFormatIndex, 5);
}

TEST(SprFileFormat, RecordErrorsAndMalformedCounts)
{
    const Bytes color(8, 1);
    // Puts a sprites chunk into a container that is otherwise valid, with a single bitmap, so that
    // index 0 is the only one in range.
    auto withSprites = [&](const std::function<void(CArchive&)>& sprites) {
        return Build([&](CArchive& ar) {
            BeginContainer(ar, 4120, 4120);
            WriteBody(ar, color, sprites);
            ar.EndChunk();
        });
    };
    auto chunkedSprite = [](int32_t id, const std::function<void(CArchive&)>& frames) {
        // Captured by value: the returned function runs after `id` and `frames` of this call are
        // gone. The same holds for frameWith below.
        return [=](CArchive& ar) {
            ar.WriteInt(1);
            ar.BeginChunk(id, 0x101);
            WriteUnchunkedSpriteHead(ar, "s", 1);
            frames(ar);
            ar.EndChunk();
        };
    };
    auto frameWith = [](int32_t bitmapIndex, int32_t pieceCount, int32_t vertexCount) {
        return [=](CArchive& ar) {
            ar.BeginChunk(0xCCCC, 4);
            ar.WriteInt(4);
            ar.WriteInt(4);
            ar.WriteInt(pieceCount);
            // One piece is written whatever `pieceCount` claims, and no vertices whatever
            // `vertexCount` claims, so a large count promises data that the file does not hold.
            // The order is bitmap, top, left, bottom, right, x, y, placed, two more integers and
            // the vertex count; the index count follows.
            for (int32_t value : {bitmapIndex, 0, 0, 4, 4, 0, 0, 1, 0, 0, vertexCount})
                ar.WriteInt(value);
            ar.WriteInt(0);
            ar.EndChunk();
        };
    };
    struct SCase
    {
        const char* what;
        Bytes file;
        std::string error;
    };
    // Counts that are too large are expected to end in the archive's short-read error, and
    // negative ones in a message that names the count.
    const SCase cases[] = {
        {"sprite chunk id", withSprites(chunkedSprite(0x1203, frameWith(0, 1, 0))), "Sprite Loading ERROR!"},
        {"bitmap index", withSprites(chunkedSprite(0x1202, frameWith(1, 1, 0))),
         "SPR File : Bitmap index 1 is out of range"},
        {"negative bitmap index", withSprites(chunkedSprite(0x1202, frameWith(-1, 1, 0))),
         "SPR File : Bitmap index -1 is out of range"},
        {"piece count", withSprites(chunkedSprite(0x1202, frameWith(0, 1000000, 0))),
         "Archive serialization error"},
        {"negative piece count", withSprites(chunkedSprite(0x1202, frameWith(0, -2, 0))),
         "SPR File : Invalid piece count -2"},
        {"vertex count", withSprites(chunkedSprite(0x1202, frameWith(0, 1, 0x10000000))),
         "Archive serialization error"},
        {"sprite count", withSprites([](CArchive& ar) { ar.WriteInt(0x7FFFFFFF); }), "Archive serialization error"},
        {"profile chunk", Build([&](CArchive& ar) {
             BeginContainer(ar, 4120, 4120);
             ar.BeginChunk(0x1413, 0x1002);
             ar.BeginChunk(0xE140, 0x1001);
             ar.WriteInt(1);
             // A chunk id that is neither of the two kinds of profile record. The zeros give it
             // content, so the refusal comes from the id and not from running out of data.
             ar.BeginChunk(0x1002, 1);
             for (int i = 0; i < 12; ++i)
                 ar.WriteInt(0);
             ar.EndChunk();
             ar.EndChunk();
             ar.EndChunk();
             ar.EndChunk();
         }),
         "File Format not Supported"},
        {"bitmap count", Build([&](CArchive& ar) {
             BeginContainer(ar, 4120, 4120);
             ar.BeginChunk(0x1413, 0x1001); // no profile chunk
             ar.WriteInt(0x40000000);
             ar.EndChunk();
             ar.EndChunk();
         }),
         "Archive serialization error"},
        {"colour stream size", Build([&](CArchive& ar) {
             BeginContainer(ar, 4120, 4120);
             ar.BeginChunk(0x1413, 0x1001);
             ar.WriteInt(1);
             ar.WriteInt(-5);
             ar.WriteInt(0);
             ar.WriteInt(8);
             ar.EndChunk();
             ar.EndChunk();
         }),
         "SPR File : Invalid colour stream size count -5"},
    };
    for (const SCase& c : cases)
    {
        CSprSpriteLib read;
        const std::string error = Load(c.file, read);
        // Only the start is compared, since the archive's messages go on with byte counts. A file
        // that loads without an error gives an empty text and fails too, as no expected text here
        // is empty.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error;
    }
}

TEST(SprFileFormat, OldBodyWithoutProfilesUsesADefaultProfile)
{
    const Bytes file = Build([&](CArchive& ar) {
        BeginContainer(ar, 4100, 4120);
        ar.BeginChunk(0x1413, 0x1001);
        ar.WriteInt(1);
        // In this older body a bitmap is just its colour size, colour bytes, alpha size and alpha
        // bits, without a profile id. The next integer is the 4-byte colour stream itself, which
        // is never decoded here.
        ar.WriteInt(4);
        ar.WriteInt(0x01020304);
        ar.WriteInt(0);
        ar.WriteInt(5); // alpha bits, stored into the profile
        ar.EndChunk();
        ar.BeginChunk(0x1100, 0x1001);
        ar.WriteInt(0);
        ar.EndChunk();
        ar.EndChunk();
    });
    CSprSpriteLib read;
    ASSERT_EQ(Load(file, read), "");
    ASSERT_EQ(read.GetProfiles().size(), 1u);
    EXPECT_EQ(read.GetProfiles()[0]->id, 1001);
    // With no profile in the file, the reader makes one for the bitmap and moves the bitmap's
    // alpha bits into it.
    EXPECT_EQ(read.GetProfiles()[0]->alphaBits, 5);
    EXPECT_EQ(read.GetBitmaps().at(0)->profile, read.GetProfiles()[0]);
    EXPECT_EQ(read.GetBitmaps()[0]->colorStreamSize, 4);
}

TEST(SprFileFormat, LibraryNameMapAndClear)
{
    CSprSpriteLib library;
    CSprSprite* first = library.CreateSprite();
    first->name = "a";
    library.AddSprite(first);
    CSprSprite* second = library.CreateSprite();
    second->name = "a";
    library.AddSprite(second);
    EXPECT_EQ(library.FindSprite("a"), second); // the later one takes the name over
    EXPECT_EQ(library.GetSprites().size(), 2u);
    library.AddProfile();
    // Moving the only profile to 1002 frees 1001. A new profile takes the lowest free id from 1001
    // up, so the next two get 1001 and then, skipping the used 1002, 1003.
    library.GetProfiles()[0]->id = 1002;
    EXPECT_EQ(library.AddProfile()->id, 1001);
    EXPECT_EQ(library.AddProfile()->id, 1003);
    library.Clear();
    EXPECT_TRUE(library.GetSprites().empty());
    EXPECT_TRUE(library.GetProfiles().empty());
    // Clear has to empty the name map together with the sprites, or the lookup would return a
    // sprite that is no longer in the library.
    EXPECT_EQ(library.FindSprite("a"), nullptr);
}

} // namespace

// One-element frame and piece vectors live in the process-wide pools of their element size:
// a block given back is the next one taken, growing past one element gives the block back,
// a one-element vector makes no heap call, and reading the same file again takes no further
// chunk.
TEST(SprFileFormat, OneElementFramesAndPiecesComeFromThePools)
{
    Engine::CFixedSizePool& framePool = Engine::CSingleElementPoolAllocator<CSprFrame>::GetPool();
    Engine::CFixedSizePool& piecePool = Engine::CSingleElementPoolAllocator<CSprFramePiece>::GetPool();
    ASSERT_NE(&framePool, &piecePool) << "one pool per element size";

    // Taking a block and giving it straight back makes it the next one the pool hands out, so its
    // address is known before the vector asks for it.
    void* freed = framePool.Take();
    framePool.Return(freed);
    CSprSprite sprite;
    sprite.frames.emplace_back();
    EXPECT_EQ(static_cast<void*>(sprite.frames.data()), freed) << "the single frame is the pool's free block";
    void* pieceBlock = piecePool.Take();
    piecePool.Return(pieceBlock);
    sprite.frames[0].pieces.emplace_back();
    EXPECT_EQ(static_cast<void*>(sprite.frames[0].pieces.data()), pieceBlock);

    sprite.frames.emplace_back(); // two frames: a heap block, the one-frame block goes back
    EXPECT_NE(static_cast<void*>(sprite.frames.data()), freed);
    EXPECT_EQ(sprite.frames[0].pieces.size(), 1u) << "the piece moved with its frame";
    EXPECT_EQ(framePool.Take(), freed) << "given back on growing";
    // The check above really took the block, so it has to be returned to leave the pool as it was.
    framePool.Return(freed);

    // With the pools' chunks in place, a frame of one piece costs no heap call.
    TestSupport::StartCountingAllocations();
    {
        // The inner scope ends both vectors before the counting stops. `sprite` still holds a
        // piece block, so this one needs another free block from a chunk that already exists.
        Engine::CPooledVector<CSprFrame> frames;
        frames.emplace_back().pieces.emplace_back();
    }
    EXPECT_EQ(TestSupport::StopCountingAllocations(), 0u);

    SLibraryFixture fixture;
    const Bytes bytes = SprTools::SprFileBytes(fixture.library);
    {
        // This first load lets the pools grow to what the file needs. The library is destroyed at
        // the end of the scope, so its blocks are free again before the chunk counts are taken.
        CSprSpriteLib first;
        ASSERT_EQ(Load(bytes, first), "");
        const CSprSprite& still = *first.FindSprite("still");
        ASSERT_EQ(still.frames.size(), 1u);
        EXPECT_EQ(still.frames.capacity(), 1u) << "the reader reserves the frame count";
    }
    const size_t frameChunks = framePool.GetChunkCount();
    const size_t pieceChunks = piecePool.GetChunkCount();
    // Blocks lost on each load would add up over the rounds until a pool needs a new chunk. The
    // mesh check makes sure that the file was really read each time.
    for (int round = 0; round < 3; ++round)
    {
        CSprSpriteLib again;
        ASSERT_EQ(Load(bytes, again), "");
        EXPECT_EQ(again.FindSprite("walk")->frames[1].pieces[0].mesh.indices.size(), 3u);
    }
    EXPECT_EQ(framePool.GetChunkCount(), frameChunks) << "blocks of the freed library were taken again";
    EXPECT_EQ(piecePool.GetChunkCount(), pieceChunks);
}
