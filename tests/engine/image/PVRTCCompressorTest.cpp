// The PVRTC compressor: refused sizes and shapes, output sizes and block order, flat colours,
// the quality of a picture after decoding, punch-through blocks, mipmaps (averaged, read from
// the source, debugging colours), its messages, the resampling types, running out of memory,
// and the dominant-eigenvector step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/PVRImage.h"
#include "engine/image/PVRTCCompressor.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;

namespace {

// B, G, R, A bytes of an R, G, B, A picture, as the compressor takes them.
std::vector<uint8_t> ToBGRA(std::vector<uint8_t> rgba)
{
    // Red and blue change places, green and alpha stay. The parameter is a copy, so the caller's
    // picture is untouched; its size must be a multiple of 4, or the last step would index past
    // the end.
    for (size_t i = 0; i < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

// The status is 1 for a compressed image and 0 for a refused one; in the second case decoded stays
// empty, so tests assert the status before they index it.
struct SResult
{
    int status = 0;
    std::vector<uint8_t> blocks;
    std::vector<uint8_t> decoded; // R, G, B, A
};

SResult Compress(const std::vector<uint8_t>& rgba, int size, bool twoBit, bool alpha, int mipmaps = 0,
                 int shape = 0, int height = 0)
{
    // A height of 0 stands for a square image, which lets most callers pass the size alone.
    height = height ? height : size;
    SResult result;
    // Sized for the whole chain when mipmaps are asked for, and filled with 0xCD so that bytes the
    // compressor leaves out do not pass for zeros.
    result.blocks.assign(size_t(GetPVRTCDataSize(size, height, mipmaps != 0, twoBit)), 0xCD);
    const std::vector<uint8_t> source = ToBGRA(rgba);
    result.status = CompressPVRTC(source.data(), result.blocks.data(), size, height, mipmaps, alpha, shape, twoBit);
    if (result.status == 1)
    {
        result.decoded.resize(size_t(size) * size_t(height) * 4);
        // Only the top level is decoded, since it lies at the start of the blocks. The decoder
        // gives R, G, B, A, so the result compares directly with the picture passed in, before its
        // swap.
        DecompressPVRTC(result.blocks.data(), twoBit, size, height, result.decoded.data());
    }
    return result;
}

// The mean absolute difference per byte. Both pictures must have the same size and must not be
// empty, as the count divides the total.
double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool withAlpha)
{
    double total = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Alpha bytes are left out of the count as well as the sum; otherwise an opaque picture's
        // matching alpha would lower the mean by a quarter.
        if (i % 4 == 3 && !withAlpha)
            continue;
        total += std::abs(int(a[i]) - int(b[i]));
        ++count;
    }
    return total / double(count);
}

std::vector<uint8_t> Flat(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

} // namespace

TEST(PVRTCCompressor, RefusedSizes)
{
    // Holds 64 x 64 pixels, enough for each size that is accepted below but far too little for
    // 4096 x 4096.
    std::vector<uint8_t> small(64 * 64 * 4, 0x80);
    std::vector<uint8_t> out(8192, 0xCD);
    // Sizes are checked before any pixel is read.
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4096, 4096, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 100, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0, false), 0);
    // 0x70 and 0xF0 differ only in the bit 0x80, so it is this bit that lets a 64 x 32 image
    // through; the other three do not.
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0x70, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0xF0, false), 1) << "shape flags allow it";
    // Too small for a block row: 2 x 2 in both modes, 4 x 4 in 2-bit mode.
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 2, 2, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 2, 2, 0, false, 0, true), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 4, 0, false, 0, true), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 4, 0, false, 0, false), 1);
    // A refused image writes nothing.
    std::vector<uint8_t> untouched(64, 0xCD);
    EXPECT_EQ(CompressPVRTC(small.data(), untouched.data(), 2, 2, 0, false, 0, false), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xCD));
}

TEST(PVRTCCompressor, MessagesGoWhereTheyAreSent)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Both calls below are refused, the first for its shape and the second, which is square, for
    // its size, so each leads to a different message.
    SetPVRTCMessageStream(file);
    std::vector<uint8_t> pixels(64 * 32 * 4, 0);
    std::vector<uint8_t> out(1024);
    CompressPVRTC(pixels.data(), out.data(), 64, 32, 0, false, 0, false);
    CompressPVRTC(pixels.data(), out.data(), 4096, 4096, 0, false, 0, false);
    // The stream is reset before the file is closed, or later messages would go to a closed file.
    SetPVRTCMessageStream(nullptr);
    // C requires a repositioning between writing and reading the same stream; it also takes the
    // reading back to the first message.
    std::rewind(file);
    char text[512] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    const std::string messages(text, length);
    EXPECT_NE(messages.find("\nERROR: Only square textures supported.\n"), std::string::npos);
    EXPECT_NE(messages.find("\nERROR: Texture too big. Maximum dimension is 2048.\n"), std::string::npos);
}

TEST(PVRTCCompressor, FlatColoursSurviveWithinQuantisation)
{
    for (bool twoBit : {false, true})
    {
        const std::vector<uint8_t> flat = Flat(32, 200, 100, 30);
        const SResult result = Compress(flat, 32, twoBit, false);
        ASSERT_EQ(result.status, 1);
        // A 4-bit block covers 4 x 4 pixels and a 2-bit block 8 x 4, each in 8 bytes: 64 blocks
        // make 512 bytes and 32 blocks make 256.
        EXPECT_EQ(result.blocks.size(), twoBit ? 256u : 512u);
        // Every pixel decodes to the colour within the step of a 5-bit level.
        for (size_t i = 0; i < flat.size(); ++i)
            ASSERT_NEAR(result.decoded[i], flat[i], 8) << "byte " << i << (twoBit ? " 2-bit" : " 4-bit");
    }
}

TEST(PVRTCCompressor, APictureDecodesClose)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(64, 64);
    // The picture is made opaque because it is compressed without alpha and its error is measured
    // on the colours alone.
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    const SResult fourBit = Compress(picture, 64, false, false);
    const SResult twoBit = Compress(picture, 64, true, false);
    ASSERT_EQ(fourBit.status, 1);
    ASSERT_EQ(twoBit.status, 1);
    // Both limits are in levels of 0 to 255 per colour byte. They are bounds on quality, not exact
    // results, so a change to the compressor may move the errors below them.
    const double fourBitError = MeanError(picture, fourBit.decoded, false);
    const double twoBitError = MeanError(picture, twoBit.decoded, false);
    EXPECT_LT(fourBitError, 6.0);
    EXPECT_LT(twoBitError, 10.0);
    EXPECT_LE(fourBitError, twoBitError) << "twice the bits do no worse";
}

TEST(PVRTCCompressor, PunchThroughWhereTransparentBordersOpaque)
{
    // Left half opaque red, right half fully transparent.
    std::vector<uint8_t> pixels;
    // Both halves have the same red, so alpha is the only thing that changes at the border.
    // Decoding wraps around the image, so columns 0 and 31 are neighbours and form a second
    // border.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.insert(pixels.end(), {220, 40, 40, uint8_t(x < 16 ? 255 : 0)});
    const SResult result = Compress(pixels, 32, false, true);
    ASSERT_EQ(result.status, 1);
    int punchBlocks = 0;
    // A block is 8 bytes, four of modulation and then the colour word, low byte first. Bit 0 of
    // byte 4 is thus the mode bit that turns on punch-through.
    for (size_t block = 0; block < result.blocks.size(); block += 8)
        punchBlocks += result.blocks[block + 4] & 1;
    EXPECT_GT(punchBlocks, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint8_t alpha = result.decoded[(size_t(y) * 32 + size_t(x)) * 4 + 3];
            // No pixel may blend across the border: even columns 15 and 16 have to stay clearly
            // opaque and clearly transparent.
            if (x < 16)
                ASSERT_GT(alpha, 200) << x << "," << y;
            else
                ASSERT_LT(alpha, 56) << x << "," << y;
        }
}

TEST(PVRTCCompressor, MipmapsByAveraging)
{
    const std::vector<uint8_t> flat = Flat(16, 40, 160, 240);
    const SResult result = Compress(flat, 16, false, false, 1);
    ASSERT_EQ(result.status, 1);
    // Levels 16, 8, 4, 2 and 1 follow each other; each holds the flat colour.
    int64_t offset = 0;
    // With four bits the levels take 128, 32, 32, 32 and 32 bytes, because a level never takes
    // less than 32; the offsets are 0, 128, 160, 192 and 224.
    for (int size = 16; size >= 1; size /= 2)
    {
        std::vector<uint8_t> decoded(size_t(size) * size * 4);
        DecompressPVRTC(result.blocks.data() + offset, false, size, size, decoded.data());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_NEAR(decoded[i], flat[i % 4], 8) << "level " << size << " byte " << i;
        offset += GetPVRTCDataSize(size, size, false, false);
    }
    // The walk has to end exactly at the buffer's end, 256 bytes; any other sum would mean that
    // levels overlap or leave a gap.
    EXPECT_EQ(offset, int64_t(result.blocks.size()));
}

// The pixels of every level after decoding, each level starting behind the one before.
std::vector<std::vector<uint8_t>> DecodeLevels(const std::vector<uint8_t>& blocks, int size, bool twoBit)
{
    // Works for square images only, as each level is taken as side x side down to 1 x 1.
    std::vector<std::vector<uint8_t>> levels;
    int64_t offset = 0;
    for (int side = size; side >= 1; side /= 2)
    {
        levels.emplace_back(size_t(side) * size_t(side) * 4);
        DecompressPVRTC(blocks.data() + offset, twoBit, side, side, levels.back().data());
        offset += GetPVRTCDataSize(side, side, false, twoBit);
    }
    // EXPECT is used since ASSERT returns without a value and cannot stand in a function that
    // returns one. Callers therefore go on even when the sizes disagree.
    EXPECT_EQ(offset, int64_t(blocks.size()));
    return levels;
}

TEST(PVRTCCompressor, MipmapsFromTheDataAfterTheSource)
{
    // A picture on top, then each smaller level in a flat colour of its own, B, G, R, A.
    const uint8_t kColours[][4] = {{200, 40, 10, 255}, {10, 220, 90, 255}, {60, 60, 230, 255},
                                   {240, 240, 30, 255}, {120, 0, 200, 255}};
    for (bool twoBit : {false, true})
    {
        std::vector<uint8_t> picture = ImageGen::TestPicture(32, 32);
        for (size_t i = 3; i < picture.size(); i += 4)
            picture[i] = 255;
        std::vector<uint8_t> source = ToBGRA(picture);
        // The colours are kept in R, G, B order for comparison with the decoded pixels and are
        // swapped here for the compressor. The levels follow the picture without gaps: 256 + 64 +
        // 16 + 4 + 1 = 341 more pixels.
        for (int side = 16, level = 0; side >= 1; side /= 2, ++level)
            for (int i = 0; i < side * side; ++i)
                source.insert(source.end(), {kColours[level][2], kColours[level][1], kColours[level][0], 255});
        // Modes 2 and 3 must both take the levels from the source: averaging the picture would not
        // give these unrelated colours.
        for (int mode : {2, 3})
        {
            std::vector<uint8_t> blocks(size_t(GetPVRTCDataSize(32, 32, true, twoBit)));
            ASSERT_EQ(CompressPVRTC(source.data(), blocks.data(), 32, 32, mode, false, 0, twoBit), 1);
            const std::vector<std::vector<uint8_t>> levels = DecodeLevels(blocks, 32, twoBit);
            ASSERT_EQ(levels.size(), 6u);
            EXPECT_LT(MeanError(picture, levels[0], false), twoBit ? 10.0 : 6.0);
            // Level 0 is the picture, so level n is compared with colour n - 1: the 16 x 16 level
            // with the first entry, the 1 x 1 level with the fifth.
            for (size_t level = 1; level < levels.size(); ++level)
                for (size_t i = 0; i < levels[level].size(); ++i)
                    ASSERT_NEAR(levels[level][i], kColours[level - 1][i % 4], 8)
                        << "mode " << mode << " level " << level << " byte " << i << (twoBit ? " 2-bit" : " 4-bit");
        }
    }
}

TEST(PVRTCCompressor, MipmapDebuggingColours)
{
    // Mid grey is far from any strong colour, so a debugging colour can be told from a level
    // averaged out of the image.
    const std::vector<uint8_t> flat = Flat(32, 128, 128, 128);
    for (int mode : {4, 5, 6})
    {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        SetPVRTCMessageStream(file);
        // Only the top level is read from the source: the levels below are never read.
        const SResult result = Compress(flat, 32, false, false, mode);
        // Reset before the first check on the result, since a failing ASSERT leaves the test and
        // the compressor would keep writing to this file.
        SetPVRTCMessageStream(nullptr);
        ASSERT_EQ(result.status, 1) << "mode " << mode;
        const std::vector<std::vector<uint8_t>> levels = DecodeLevels(result.blocks, 32, false);
        for (size_t i = 0; i < levels[0].size(); ++i)
            ASSERT_NEAR(levels[0][i], flat[i], 8) << "the top level is the image, byte " << i;
        for (size_t level = 1; level < levels.size(); ++level)
        {
            const std::vector<uint8_t>& pixels = levels[level];
            // Each byte is compared with the same channel of the level's first pixel, which shows
            // that the level is flat without fixing its colour.
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_NEAR(pixels[i], pixels[i % 4], 8) << "level " << level << " is flat, byte " << i;
            EXPECT_GT(std::abs(int(pixels[0]) - 128) + std::abs(int(pixels[1]) - 128) + std::abs(int(pixels[2]) - 128),
                      64)
                << "level " << level << " is not the image's grey";
            // The three colour differences are summed, so neighbouring levels may share one or two
            // channels as long as the whole colour differs by more than 64.
            const std::vector<uint8_t>& above = levels[level - 1];
            EXPECT_GT(std::abs(int(pixels[0]) - above[0]) + std::abs(int(pixels[1]) - above[1]) +
                          std::abs(int(pixels[2]) - above[2]),
                      64)
                << "level " << level << " differs from the level above";
        }
        std::rewind(file);
        char text[1024] = {};
        const std::string messages(text, std::fread(text, 1, sizeof(text) - 1, file));
        std::fclose(file);
        // The whole text is compared, so the order, the blank lines and the absence of other
        // messages count as well. A 32 x 32 image has five levels below the top.
        EXPECT_EQ(messages, "\nCompressing data. Please wait...\n\nCompressing top map (32 * 32).....\n"
                            "\nDoing Level 1 (16 x 16).....\n\nDoing Level 2 (8 x 8).....\n"
                            "\nDoing Level 3 (4 x 4).....\n\nDoing Level 4 (2 x 2).....\n"
                            "\nDoing Level 5 (1 x 1).....\n");
    }
}

TEST(PVRTCCompressor, ResamplingTypes)
{
    // Two channels of eight samples; the enlarged lines are the first four of them.
    const std::vector<float> line = {1, 10, 3, 0, 9, 6, 5, 2, 7, 8, 2, 12, 0, 4, 4, 16};
    // Samples are interleaved, so eight floats are four samples of two channels. Channel 0 is 1,
    // 3, 9, 5 and then 7, 2, 0, 4 in the full line.
    const std::vector<float> shortLine(line.begin(), line.begin() + 8);
    const struct
    {
        int type;
        int factor;
        bool enlarge;
        std::vector<float> channel0;
        std::vector<float> channel1;
    } kCases[] = {
        {1, 2, false, {6, 6, 1, 2.5f}, {3, 5, 8, 13}},
        {2, 2, false, {3.625f, 7.125f, 2.125f, 2.625f}, {1.75f, 3.5f, 9.75f, 14}},
        {3, 2, false, {3.59375f, 7.09375f, 2.15625f, 2.65625f}, {2.125f, 3.9375f, 9.375f, 13.5625f}},
        {4, 4, false, {7.5f, 0.25f}, {4.75f, 9.75f}},
        {5, 4, false, {5.125f, 2.625f}, {5.875f, 8.625f}},
        {6, 4, false, {1, 0}, {0, 0}},
        {7, 4, false, {9, 7}, {16, 16}},
        {8, 4, false, {1, 0}, {16, 16}},
        {1, 2, true, {5, 1, 1, 3, 3, 9, 9, 5}, {2, 10, 10, 0, 0, 6, 6, 2}},
        {3, 2, true, {2.625f, 1, 1.375f, 3, 6.375f, 9, 7.625f, 5}, {6.375f, 10, 5.125f, 0, 2.625f, 6, 3.875f, 2}},
        {4, 4, true, {3, 2, 1, 1.5f, 2, 2.5f, 3, 4.5f, 6, 7.5f, 9, 8, 7, 6, 5, 4},
         {6, 8, 10, 7.5f, 5, 2.5f, 0, 1.5f, 3, 4.5f, 6, 5, 4, 3, 2, 4}},
    };
    // Lines wrap at their ends. Type 1 averages pairs from the second sample on: (3 + 9) / 2 = 6,
    // and last (4 + 1) / 2 = 2.5. Type 5 weighs seven samples 1, 2, 3, 4, 3, 2, 1 over 16: 4, 1,
    // 3, 9, 5, 7, 2 give 82 / 16 = 5.125. Types 6 and 7 take the smallest and the largest sample
    // nearby; type 8 does the first for channel 0 and the second for channel 1.
    for (const auto& c : kCases)
    {
        // Types that cannot scale report on stderr, so it is captured to show that these cases run
        // without a message. Each capture has to be ended before the next begins.
        testing::internal::CaptureStderr();
        const std::vector<float> result =
            PVRTCCompressor::ResampleLine(c.enlarge ? shortLine : line, 2, c.factor, c.type, c.enlarge);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "type " << c.type;
        // The count is asserted first because the loop indexes the result by the expected length:
        // four samples after halving eight, sixteen after enlarging four by 4.
        ASSERT_EQ(result.size(), c.channel0.size() * 2) << "type " << c.type << (c.enlarge ? " enlarging" : "");
        for (size_t i = 0; i < c.channel0.size(); ++i)
        {
            EXPECT_FLOAT_EQ(result[2 * i], c.channel0[i]) << "type " << c.type << " sample " << i;
            EXPECT_FLOAT_EQ(result[2 * i + 1], c.channel1[i]) << "type " << c.type << " sample " << i;
        }
    }
}

TEST(PVRTCCompressor, ResamplingTypesThatCannotScale)
{
    const std::vector<float> line = {1, 10, 3, 0, 9, 6, 5, 2};
    // The smallest-or-largest types 6 and 8 cannot enlarge, and types 5 and 7, which do shrink by
    // 4 above, have no form for a factor of 2.
    const struct
    {
        int type;
        int factor;
        bool enlarge;
        const char* message;
    } kCases[] = {
        {6, 4, true, "!! You can't use LinearMinOrMax to scale up!!!\n"},
        {8, 2, true, "!! You can't use LinearMinOrMax to scale up!!!\n"},
        {5, 2, false, "Invalid Interpolation type for 2x scale\n"},
        {7, 2, false, "Invalid Interpolation type for 2x scale\n"},
        {5, 2, true, "Invalid Interpolation type for 2x scale\n"},
    };
    for (const auto& c : kCases)
    {
        testing::internal::CaptureStderr();
        // There is no status to check: the message and an unchanged line of the original length
        // are the only signs of failure.
        const std::vector<float> result = PVRTCCompressor::ResampleLine(line, 2, c.factor, c.type, c.enlarge);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << "type " << c.type;
        EXPECT_EQ(result, line) << "type " << c.type << ": the line is left unchanged";
    }
}

TEST(PVRTCCompressor, RunningOutOfMemoryRefusesTheImage)
{
    std::vector<uint8_t> picture = ToBGRA(ImageGen::TestPicture(8, 8));
    // Four levels, 8, 4, 2 and 1, at the minimum of 32 bytes each make 128 bytes.
    const std::vector<uint8_t> untouched(size_t(GetPVRTCDataSize(8, 8, true, false)), 0xCD);
    std::vector<uint8_t> out = untouched;
    // With -1 nothing fails, so this complete run gives the number of allocations; the indexes
    // that can fail are then 0 to total - 1.
    PVRTCCompressor::FailAllocation(-1);
    ASSERT_EQ(CompressPVRTC(picture.data(), out.data(), 8, 8, 1, true, 0, false), 1);
    const long total = PVRTCCompressor::CountAllocations();
    ASSERT_GT(total, 100);
    // Every early allocation (the level's images, the low-pass image, the principal axes) and
    // then a spread of the later ones, up to the last.
    bool axesReported = false;
    // Goes one by one through the first 300 and on until the axes' message has been seen, then in
    // steps of total / 29 + 1, which adds fewer than 30 runs however large the total is.
    for (long index = 0; index < total; index += index < 300 || !axesReported ? 1 : total / 29 + 1)
    {
        out = untouched;
        testing::internal::CaptureStderr();
        PVRTCCompressor::FailAllocation(index);
        const int status = CompressPVRTC(picture.data(), out.data(), 8, 8, 1, true, 0, false);
        // Turned off before the checks, so that an ASSERT leaving the test does not keep the
        // failure armed for later ones.
        PVRTCCompressor::FailAllocation(-1);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0) << "allocation " << index << " of " << total;
        // This holds for a failure in a late mipmap level too, so the compressor may write to the
        // caller's buffer only once all levels are done.
        ASSERT_EQ(out, untouched) << "allocation " << index << ": nothing is written";
        // Most places fail without a word; the principal axes are the only one allowed to report,
        // and with exactly this text.
        if (!errors.empty())
        {
            EXPECT_EQ(errors, "Fatal Error. Out of mem in GetAxisImageFromDeltaSignal\n") << "allocation " << index;
            axesReported = true;
        }
    }
    out = untouched;
    // The wide steps can jump over the final index, so it is tried on its own.
    PVRTCCompressor::FailAllocation(total - 1);
    EXPECT_EQ(CompressPVRTC(picture.data(), out.data(), 8, 8, 1, true, 0, false), 0) << "the last allocation";
    PVRTCCompressor::FailAllocation(-1);
    EXPECT_EQ(out, untouched);
    // Without this the loop could pass although it never reached the allocation that has a
    // message.
    EXPECT_TRUE(axesReported) << "an allocation of the principal axes failed";
    // The compressor works again afterwards.
    EXPECT_EQ(CompressPVRTC(picture.data(), out.data(), 8, 8, 1, true, 0, false), 1);
}

TEST(PVRTCCompressor, DominantEigenvector)
{
    // In the coupled case the upper block {2, 1}, {1, 2} has eigenvalues 3 and 1; the larger
    // belongs to (1, 1), which has length 1 as (0.7071, 0.7071). A zero matrix has no direction
    // and must give zeros, not the NaN of a division by a zero length.
    const struct
    {
        const char* name;
        float matrix[4][4];
        float vector[4];
        double value;
    } kCases[] = {
        {"diagonal", {{4, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, {1, 0, 0, 0}, 4},
        {"coupled", {{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.5f}}, {0.70710678f, 0.70710678f, 0, 0}, 3},
        {"zero", {}, {0, 0, 0, 0}, 0},
    };
    for (const auto& c : kCases)
    {
        // Start values that no case expects, so an output the function fails to set is noticed.
        float vector[4] = {9, 9, 9, 9};
        double value = -1;
        PVRTCCompressor::FindDominantEigenvector(c.matrix, vector, value);
        EXPECT_NEAR(value, c.value, 1e-4) << c.name;
        // The negated vector would be an eigenvector as well, but the components are compared with
        // their sign, so the positive direction is part of what is expected.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(vector[k], c.vector[k], 1e-4) << c.name << " component " << k;
    }
}
