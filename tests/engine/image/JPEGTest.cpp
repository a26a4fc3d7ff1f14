// The JPEG reader and writer, checked against libjpeg's own decode of the same bytes: grey,
// colour and progressive files, CMYK refused, files truncated in their scan data, the
// alpha-only mode (and what a failed alpha read keeps), quality limits and full streams.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "engine/image/JPEGImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// What libjpeg itself makes of a file: its components (grey or RGB) row by row.
struct LibjpegImage
{
    // Stays false unless DecodeGuarded runs to its end. After an error part-way, the other fields
    // can already hold values, so check this one first.
    bool ok = false;
    int width = 0;
    int height = 0;
    // Samples per pixel, and so the step from one pixel to the next in samples: 1 for grey, 3 for
    // RGB, 4 for a CMYK file.
    int components = 0;
    bool jfif = false;
    std::vector<uint8_t> samples;
};

// Keeps the jump target beside the decompressor. libjpeg hands its callbacks only cinfo, and
// client_data leads from there back to this struct.
struct LibjpegJob
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default handler ends the process. Jumping
// back to the setjmp in DecodeGuarded turns a fatal error into a false result there.
void OnError(j_common_ptr cinfo) { std::longjmp(static_cast<LibjpegJob*>(cinfo->client_data)->jump, 1); }
void OnMessage(j_common_ptr) {}

// Holds the setjmp in a frame of its own that has no local with a destructor, because a longjmp
// skips destructors. What must survive the jump lives in job and out, which belong to the caller,
// and the caller also destroys cinfo.
bool DecodeGuarded(LibjpegJob& job, const std::vector<uint8_t>& bytes, LibjpegImage& out)
{
    // setjmp gives 0 on the direct call and 1 when OnError jumps back, so this branch is the error
    // exit for all the libjpeg calls below.
    if (setjmp(job.jump))
        return false;
    jpeg_create_decompress(&job.cinfo);
    // The source reads straight from bytes, which must outlive the decode. When the data runs out
    // in the middle of a scan, libjpeg warns and supplies an end-of-image marker itself, so a cut
    // file still yields all its rows; an empty buffer is a fatal error.
    jpeg_mem_src(&job.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&job.cinfo, TRUE);
    jpeg_start_decompress(&job.cinfo);
    out.width = int(job.cinfo.output_width);
    out.height = int(job.cinfo.output_height);
    out.components = job.cinfo.output_components;
    out.jfif = job.cinfo.saw_JFIF_marker;
    // The output size is settled only by jpeg_start_decompress, so the buffer cannot be sized
    // earlier. Rows are packed without padding: 33 x 17 in RGB takes 33 * 17 * 3 = 1683 bytes.
    out.samples.resize(size_t(out.width) * size_t(out.height) * size_t(out.components));
    while (job.cinfo.output_scanline < job.cinfo.output_height)
    {
        // output_scanline moves on by one with each row read, so it serves as both loop counter
        // and row index. For 19 grey pixels per row, row 2 starts at sample 38.
        JSAMPROW row = out.samples.data() + size_t(job.cinfo.output_scanline) * size_t(out.width) * out.components;
        jpeg_read_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

LibjpegImage DecodeWithLibjpeg(const std::vector<uint8_t>& bytes)
{
    LibjpegImage out;
    LibjpegJob job;
    std::memset(&job.cinfo, 0, sizeof(job.cinfo));
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors. That call clears the struct but keeps err and client_data, so both can be set here.
    job.cinfo.err = jpeg_std_error(&job.error);
    job.error.error_exit = OnError;
    job.error.output_message = OnMessage;
    job.cinfo.client_data = &job;
    out.ok = DecodeGuarded(job, bytes, out);
    // Runs after success and after a jump alike, and releases what libjpeg allocated up to that
    // point.
    jpeg_destroy_decompress(&job.cinfo);
    return out;
}

// libjpeg's samples as the engine's pixels: grey spread over R, G and B, alpha 255.
std::vector<uint8_t> AsPixels(const LibjpegImage& raw)
{
    std::vector<uint8_t> pixels;
    // Meant for 1 or 3 components: a grey sample 77 becomes 77, 77, 77, 255, and an RGB triple
    // gains only the 255. A failed decode without samples gives an empty result and never divides
    // or steps by its zero components.
    for (size_t i = 0; i < raw.samples.size(); i += size_t(raw.components))
    {
        const uint8_t* s = &raw.samples[i];
        pixels.insert(pixels.end(), {s[0], s[raw.components == 3 ? 1 : 0], s[raw.components == 3 ? 2 : 0], 255});
    }
    return pixels;
}

// Takes the first components bytes of each four-byte pixel, so 1 gives the red bytes as grey, 3
// drops alpha and 4 keeps all of them. components must not exceed 4.
std::vector<uint8_t> Samples(int width, int height, int components, uint32_t seed)
{
    const std::vector<uint8_t> picture = ImageGen::TestPicture(width, height, seed);
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < picture.size(); i += 4)
        for (int c = 0; c < components; ++c)
            samples.push_back(picture[i + size_t(c)]);
    return samples;
}

// Demands identical bytes, with no tolerance, since both sides decode the same file. The ASSERT
// lines leave only this helper, so a caller goes on to its next file after a failure.
void ExpectMatchesLibjpeg(const std::vector<uint8_t>& file, const std::string& name)
{
    SCOPED_TRACE(name);
    const LibjpegImage raw = DecodeWithLibjpeg(file);
    ASSERT_TRUE(raw.ok);
    Decoded out;
    ASSERT_TRUE(DecodeBytes(file, out));
    ASSERT_EQ(out.image.width, raw.width);
    ASSERT_EQ(out.image.height, raw.height);
    EXPECT_EQ(out.image.format, DefaultPixelFormat);
    EXPECT_EQ(out.Bytes(), AsPixels(raw));
}

// channel -1 writes a colour file; 0 to 3 write a grey file from that byte of each pixel, 3 being
// alpha.
std::vector<uint8_t> EncodeJPEG(const CImageData& image, int32_t quality, int32_t channel)
{
    return Encoded([&](int32_t& s, uint8_t*& d) { return EncodeJPEGToMemory(image, quality, channel, s, d); });
}

} // namespace

TEST(JPEGReader, GreyColourAndProgressiveFilesMatchLibjpeg)
{
    // Neither 19 x 13 nor 33 x 17 is a multiple of JPEG's 8-pixel block, so the blocks at the
    // right and bottom edges are only partly picture.
    ExpectMatchesLibjpeg(ImageGen::JpegFile(19, 13, 1, Samples(19, 13, 1, 2)), "grey");
    ExpectMatchesLibjpeg(ImageGen::JpegFile(33, 17, 3, Samples(33, 17, 3, 3)), "colour");
    ExpectMatchesLibjpeg(ImageGen::JpegFile(40, 24, 3, Samples(40, 24, 3, 4), 70, true), "progressive colour");
    ExpectMatchesLibjpeg(ImageGen::JpegFile(1, 1, 1, {77}), "one grey pixel");

    Decoded grey;
    ASSERT_TRUE(DecodeBytes(ImageGen::JpegFile(8, 8, 1, Samples(8, 8, 1, 5)), grey));
    for (int32_t i = 0; i < 64; ++i)
    {
        const uint32_t p = grey.Pixel(i % 8, i / 8);
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        ASSERT_EQ(p >> 24, 255u);
    }
}

TEST(JPEGReader, CmykIsRefused)
{
    const std::vector<uint8_t> cmyk = ImageGen::JpegFile(8, 8, 4, Samples(8, 8, 4, 6));
    // Shows that libjpeg can read the file, so the refusal below comes from the reader and not
    // from a broken input.
    ASSERT_EQ(DecodeWithLibjpeg(cmyk).components, 4);
    Decoded out;
    EXPECT_FALSE(DecodeBytes(cmyk, out));
    EXPECT_TRUE(out.Empty());
}

TEST(JPEGReader, TruncatedScanDataStillGivesTheWholeImage)
{
    const std::vector<uint8_t> file = ImageGen::JpegFile(64, 48, 3, Samples(64, 48, 3, 7), 90);
    // The scan data begins after the start-of-scan segment (FF DA and its length).
    size_t scan = 2;
    // Starts after the two-byte start-of-image marker and hops from segment to segment. A length
    // is big-endian and counts its own two bytes but not the marker: FF E0 00 10 moves on by 2 +
    // 16 = 18.
    while (scan + 3 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA))
        scan += 2 + (size_t(file[scan + 2]) << 8 | file[scan + 3]);
    ASSERT_LT(scan + 3, file.size());
    scan += 2 + (size_t(file[scan + 2]) << 8 | file[scan + 3]);
    // These cuts drop the end-of-image marker, half of the scan data, and all but its first 10
    // bytes.
    for (size_t cut : {file.size() - 2, scan + (file.size() - scan) / 2, scan + 10})
    {
        const std::vector<uint8_t> truncated(file.begin(), file.begin() + long(cut));
        ExpectMatchesLibjpeg(truncated, "cut at " + std::to_string(cut));
    }
    // Cut inside the header, or nothing at all: no image.
    for (size_t cut : {size_t(0), size_t(2), size_t(20), scan - 5})
    {
        // The last cut, scan - 5, falls inside the start-of-scan segment, so the header is still
        // incomplete there.
        const std::vector<uint8_t> truncated(file.begin(), file.begin() + long(cut));
        CImageMemoryStream stream(truncated.data(), int32_t(truncated.size()));
        Decoded out;
        EXPECT_FALSE(ReadJPEG(out.image, stream, false)) << "cut at " << cut;
        EXPECT_TRUE(out.Empty()) << "cut at " << cut;
    }
}

TEST(JPEGReader, DamagedFilesDecodeWholeOrFailEmpty)
{
    const std::vector<uint8_t> file = ImageGen::JpegFile(16, 16, 3, Samples(16, 16, 3, 8), 80);
    for (size_t at = 2; at < file.size(); ++at)
    {
        std::vector<uint8_t> damaged = file;
        // XOR with a non-zero value changes the byte whatever it was. The loop starts at 2 to
        // leave the start-of-image marker intact.
        damaged[at] ^= 0xA5;
        Decoded out;
        // Damage in the frame header can change the size instead of failing, so the pixel count is
        // checked against libjpeg's for the same damaged bytes, not against 16 x 16.
        if (DecodeBytes(damaged, out))
            EXPECT_EQ(size_t(out.image.width) * size_t(out.image.height), DecodeWithLibjpeg(damaged).samples.size() / 3)
                << "byte " << at;
        else
            EXPECT_TRUE(out.Empty()) << "byte " << at;
    }
}

TEST(JPEGReader, AlphaOnlyTakesGreyOrTheRedSample)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(24, 16);
    const std::vector<uint8_t> alphaFile = EncodeJPEG(Lend(picture, 24, 16), 95, 3);
    ASSERT_EQ(DecodeWithLibjpeg(alphaFile).components, 1);

    std::vector<uint8_t> colour = picture;
    Decoded out;
    out.Set(colour, 24, 16);
    ASSERT_TRUE(DecodeBytes(alphaFile, out, true));
    const std::vector<uint8_t> result = out.Bytes();
    const LibjpegImage grey = DecodeWithLibjpeg(alphaFile);
    for (size_t p = 0; p < picture.size() / 4; ++p)
    {
        // The stored alpha must equal libjpeg's decode exactly; the looser bound of 12 further
        // down compares with the picture before encoding and allows for JPEG loss.
        ASSERT_EQ(result[p * 4 + 3], grey.samples[p]) << "pixel " << p;
        ASSERT_EQ(result[p * 4], picture[p * 4]) << "colour kept at " << p;
        ASSERT_LE(std::abs(int(result[p * 4 + 3]) - int(picture[p * 4 + 3])), 12) << "alpha close at " << p;
    }

    // A colour JPEG gives its red samples.
    const std::vector<uint8_t> colourFile = ImageGen::JpegFile(24, 16, 3, Samples(24, 16, 3, 9));
    const LibjpegImage rgb = DecodeWithLibjpeg(colourFile);
    Decoded red;
    red.Set(colour, 24, 16);
    ASSERT_TRUE(DecodeBytes(colourFile, red, true));
    for (size_t p = 0; p < picture.size() / 4; ++p)
        ASSERT_EQ(red.image.pixels[p * 4 + 3], rgb.samples[p * 3]) << "pixel " << p;
}

TEST(JPEGReader, AFailedAlphaReadKeepsTheColour)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(24, 16);
    const std::vector<uint8_t> alphaFile = EncodeJPEG(Lend(picture, 24, 16), 90, 3);
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
        int32_t width;
    } kCases[] = {
        {"another size", alphaFile, 23},
        {"CMYK", ImageGen::JpegFile(24, 16, 4, Samples(24, 16, 4, 1)), 24},
        {"a header cut short", std::vector<uint8_t>(alphaFile.begin(), alphaFile.begin() + 100), 24},
    };
    for (const auto& c : kCases)
    {
        // Sized from the case's own width: 23 gives an image of 23 x 16 that the 24 x 16 file does
        // not fit. The uniform fill makes a partial write show up in the comparison at the end.
        std::vector<uint8_t> start(size_t(c.width) * 16 * 4, 0x3C);
        Decoded out;
        out.Set(start, c.width, 16);
        EXPECT_FALSE(DecodeBytes(c.file, out, true)) << c.name;
        ASSERT_NE(out.image.pixels, nullptr) << c.name;
        EXPECT_EQ(out.image.width, c.width) << c.name;
        EXPECT_EQ(out.Bytes(), start) << c.name;
    }
}

TEST(JPEGWriter, ColourAndSingleChannelFiles)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(32, 20);
    const CImageData image = Lend(picture, 32, 20);

    const std::vector<uint8_t> colourFile = EncodeJPEG(image, 95, -1);
    const LibjpegImage colour = DecodeWithLibjpeg(colourFile);
    ASSERT_TRUE(colour.ok);
    EXPECT_EQ(colour.components, 3);
    EXPECT_TRUE(colour.jfif);
    Decoded back;
    ASSERT_TRUE(DecodeBytes(colourFile, back));
    // JPEG stores no alpha and the reader fills in 255, so the reference gets the same alpha and
    // only colour loss is measured.
    std::vector<uint8_t> opaque = picture;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    EXPECT_LE(MaxDifference(back.Bytes(), opaque), 24) << "colour kept up to the JPEG loss";

    for (int32_t channel = 0; channel < 4; ++channel)
    {
        const LibjpegImage grey = DecodeWithLibjpeg(EncodeJPEG(image, 95, channel));
        ASSERT_EQ(grey.components, 1);
        for (size_t p = 0; p < grey.samples.size(); ++p)
            ASSERT_LE(std::abs(int(grey.samples[p]) - int(picture[p * 4 + size_t(channel)])), 24)
                << "channel " << channel << ", pixel " << p;
    }

    // Qualities outside 1..100 count as the nearest end.
    EXPECT_EQ(EncodeJPEG(image, 0, -1), EncodeJPEG(image, 1, -1));
    EXPECT_EQ(EncodeJPEG(image, -20, 0), EncodeJPEG(image, 1, 0));
    EXPECT_EQ(EncodeJPEG(image, 150, -1), EncodeJPEG(image, 100, -1));
    // Without this check the equalities above would also hold for a writer that ignored quality.
    EXPECT_NE(EncodeJPEG(image, 50, -1), EncodeJPEG(image, 100, -1));
}

TEST(JPEGWriter, ShortWritesAndBadDescriptionsFail)
{
    // Large enough for more than one 16384-byte buffer.
    std::vector<uint8_t> picture = ImageGen::TestPicture(160, 160, 11);
    const CImageData image = Lend(picture, 160, 160);
    CImageMemoryStream whole;
    ASSERT_TRUE(WriteJPEG(image, whole, 100, -1));
    ASSERT_GT(whole.GetSize(), 16384);
    // The first three limits are too small for the first buffer, 16384 takes it exactly and fails
    // on what follows, and the last is one byte short of the whole file.
    for (int32_t limit : {0, 100, 16383, 16384, whole.GetSize() - 1})
    {
        CShortStream stream(limit);
        EXPECT_FALSE(WriteJPEG(image, stream, 100, -1)) << "limit " << limit;
    }
    CShortStream enough(whole.GetSize());
    EXPECT_TRUE(WriteJPEG(image, enough, 100, -1));

    CImageMemoryStream stream;
    // -1 is the lowest channel that means anything, so -2 must be refused.
    EXPECT_FALSE(WriteJPEG(image, stream, 90, -2));
    CImageData empty = image;
    empty.width = 0;
    EXPECT_FALSE(WriteJPEG(empty, stream, 90, -1));
    EXPECT_EQ(EncodeJPEG(empty, 90, -1), std::vector<uint8_t>()) << "an encoder whose writer fails hands out nothing";
}
