// JPEG 2000: round trips through the writer (colour, one channel as grey, lossy), files of
// other component counts, an image area away from the origin, subsampled components, damaged
// files and refused writes.
#include <gtest/gtest.h>

#include <openjpeg.h>

#include <vector>

#include "engine/image/JPEG2000Image.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// A channel of -1 writes colour and 0 to 3 writes that one channel; a rate of 0 is lossless. The
// result is empty when the encoder fails.
std::vector<uint8_t> EncodeJp2(std::vector<uint8_t>& rgba, int32_t width, int32_t height, int32_t rate,
                               int32_t channel)
{
    return Encoded([&](int32_t& s, uint8_t*& d) {
        return EncodeJPEG2000ToMemory(Lend(rgba, width, height), rate, channel, s, d);
    });
}

// Calls the reader directly, without format detection, so a failure here comes from the JPEG 2000
// code itself.
bool ReadJp2(const std::vector<uint8_t>& bytes, Decoded& out)
{
    CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    return ReadJPEG2000(stream, out.image);
}

// The defaults double as the failure result: a file the library can't decode leaves 0 components.
struct SHeader
{
    uint32_t components = 0;
    OPJ_COLOR_SPACE space = OPJ_CLRSPC_UNKNOWN;
    bool equalSizes = true;
};

// Read callback for OpenJPEG. The user pointer is a pair of the file's bytes and the offset of the
// next one, which advances with each call.
OPJ_SIZE_T ReadVector(void* buffer, OPJ_SIZE_T size, void* user)
{
    auto* source = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(user);
    const size_t left = source->first->size() - source->second;
    // OpenJPEG expects -1 cast to its size type at the end of the data, not 0.
    if (left == 0)
        return OPJ_SIZE_T(-1);
    const size_t count = std::min<size_t>(size, left);
    std::memcpy(buffer, source->first->data() + source->second, count);
    source->second += count;
    return count;
}

// What the library itself reads from a file.
SHeader ReadHeaderDirectly(const std::vector<uint8_t>& bytes)
{
    SHeader header;
    // Lives on this function's stack and is used by the stream until that is destroyed.
    std::pair<const std::vector<uint8_t>*, size_t> source(&bytes, 0);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    // No free function is given, because the library must not release a local variable.
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, bytes.size());
    opj_stream_set_read_function(stream, ReadVector);
    // Stays null if the header can't be read, which the clean-up below tests before destroying it.
    opj_image_t* image = nullptr;
    // The colour space is known once the image is decoded.
    if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
        opj_decode(codec, stream, image))
    {
        header.components = image->numcomps;
        header.space = image->color_space;
        // Compares each later component with the first, so a file with one component counts as
        // equal.
        for (uint32_t k = 1; k < image->numcomps; ++k)
            header.equalSizes = header.equalSizes && image->comps[k].w == image->comps[0].w &&
                                image->comps[k].h == image->comps[0].h;
    }
    if (image)
        opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return header;
}

} // namespace

// Checks the file twice: with the library alone, to see what was written, and then through the
// engine's decoder, to see that the pixels return exactly.
TEST(JPEG2000, ColourRoundTripIsLosslessAtRateZero)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(13, 9);
    const std::vector<uint8_t> bytes = EncodeJp2(picture, 13, 9, 0, -1);
    ASSERT_FALSE(bytes.empty());

    const SHeader header = ReadHeaderDirectly(bytes);
    EXPECT_EQ(header.components, 3u);
    EXPECT_EQ(header.space, OPJ_CLRSPC_SRGB);
    EXPECT_TRUE(header.equalSizes);

    Decoded out;
    ASSERT_TRUE(DecodeBytes(bytes, out)) << "through format detection";
    ASSERT_EQ(out.image.width, 13);
    ASSERT_EQ(out.image.height, 9);
    std::vector<uint8_t> expected = picture;
    // Only three components are stored, so the picture's alpha is lost and the reader fills in
    // 255.
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(JPEG2000, OneChannelIsWrittenAsGrey)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(6, 5);
    // Channel 3 is alpha. It is stored as the single grey component and comes back in red, green
    // and blue, with an opaque alpha.
    const std::vector<uint8_t> bytes = EncodeJp2(picture, 6, 5, 0, 3);
    const SHeader header = ReadHeaderDirectly(bytes);
    EXPECT_EQ(header.components, 1u);
    EXPECT_EQ(header.space, OPJ_CLRSPC_GRAY);
    Decoded out;
    ASSERT_TRUE(ReadJp2(bytes, out));
    for (int32_t i = 0; i < 30; ++i)
    {
        const uint8_t alpha = picture[size_t(i) * 4 + 3];
        EXPECT_EQ(out.Pixel(i % 6, i / 6), Pack(alpha, alpha, alpha, 255)) << "pixel " << i;
    }
}

// Two bounds keep the lossy path honest: the file must be smaller than the lossless one, and the
// mean error must stay under 12 levels.
TEST(JPEG2000, LossyRateStaysClose)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(32, 32);
    const std::vector<uint8_t> lossless = EncodeJp2(picture, 32, 32, 0, -1);
    const std::vector<uint8_t> lossy = EncodeJp2(picture, 32, 32, 10, -1);
    ASSERT_FALSE(lossy.empty());
    EXPECT_LT(lossy.size(), lossless.size());
    Decoded out;
    ASSERT_TRUE(ReadJp2(lossy, out));
    std::vector<uint8_t> expected = picture;
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    long total = 0;
    const std::vector<uint8_t> decoded = out.Bytes();
    for (size_t i = 0; i < decoded.size(); ++i)
        total += std::abs(int(decoded[i]) - int(expected[i]));
    // Alpha is 255 on both sides and adds nothing to the total, so the mean is taken over the 32 *
    // 32 * 3 = 3072 colour samples only.
    EXPECT_LT(double(total) / double(32 * 32 * 3), 12.0);
}

TEST(JPEG2000, ComponentCounts)
{
    // One and two components read as grey from the first; four as grey from the first too;
    // three as colour.
    for (int components : {1, 2, 3, 4})
    {
        ImageGen::Jp2Spec spec;
        spec.width = 5;
        spec.height = 4;
        spec.components = components;
        Decoded out;
        ASSERT_TRUE(ReadJp2(ImageGen::Jp2File(spec), out)) << components;
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 5; ++x)
            {
                const uint8_t r = ImageGen::Jp2Sample(0, x, y);
                // With four components the second to fourth are ignored, so the result is opaque
                // grey and not colour with alpha.
                const uint32_t expected = components == 3 ? Pack(r, ImageGen::Jp2Sample(1, x, y),
                                                                 ImageGen::Jp2Sample(2, x, y), 255)
                                                          : Pack(r, r, r, 255);
                EXPECT_EQ(out.Pixel(int32_t(x), int32_t(y)), expected) << components << " at " << x << "," << y;
            }
    }
}

TEST(JPEG2000, AnAreaAwayFromTheOriginIsSizedByItsExtent)
{
    // The image covers (3, 2) to (8, 6): 5 x 4 pixels, not 8 x 6 with samples out of place.
    ImageGen::Jp2Spec spec;
    spec.x0 = 3;
    spec.y0 = 2;
    spec.width = 5;
    spec.height = 4;
    Decoded out;
    ASSERT_TRUE(ReadJp2(ImageGen::Jp2File(spec), out));
    EXPECT_EQ(out.image.width, 5);
    EXPECT_EQ(out.image.height, 4);
    // The last pixel of the area, at (7, 5) on the file's grid. Samples are addressed from the
    // area's own corner, so a reader that added the offset would miss it.
    EXPECT_EQ(out.Pixel(4, 3), Pack(ImageGen::Jp2Sample(0, 4, 3), ImageGen::Jp2Sample(1, 4, 3),
                                    ImageGen::Jp2Sample(2, 4, 3), 255));
}

TEST(JPEG2000, ComponentsOfAnotherSizeAreRefused)
{
    // A subsampled third component holds fewer samples than the image has pixels.
    ImageGen::Jp2Spec spec;
    spec.width = 8;
    spec.height = 8;
    spec.components = 3;
    // A step of 2 halves the last component both ways: 4 x 4 = 16 samples for 64 pixels. Reading
    // it at the full size would run past its data.
    spec.lastComponentStep = 2;
    const std::vector<uint8_t> bytes = ImageGen::Jp2File(spec);
    ASSERT_FALSE(bytes.empty());
    Decoded out;
    EXPECT_FALSE(ReadJp2(bytes, out));
    EXPECT_TRUE(out.Empty());

    // A subsampled fourth component is not used, so the file reads.
    spec.components = 4;
    Decoded grey;
    // The step of 2 still applies, now to the fourth component. Four components read as grey from
    // the first, which has its full size.
    EXPECT_TRUE(ReadJp2(ImageGen::Jp2File(spec), grey));
}

// Starts each read with a 4 x 4 picture already in the description, so a reader that released or
// overwrote it before succeeding would be caught.
TEST(JPEG2000, DamagedFilesFailAndLeaveTheDescription)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(16, 16);
    const std::vector<uint8_t> bytes = EncodeJp2(picture, 16, 16, 0, -1);
    std::vector<uint8_t> garbled = bytes;
    // The first 40 bytes stay intact, and from there every third byte is altered.
    for (size_t i = 40; i < garbled.size(); i += 3)
        garbled[i] ^= 0x5A;
    // The order matters: the garbled file must stay at index 3, the only case allowed to decode
    // below.
    const std::vector<std::vector<uint8_t>> kCases = {
        {},
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + int(bytes.size() / 3)),
        garbled,
    };
    const std::vector<uint8_t> colour(4 * 4 * 4, 0x33);
    for (size_t c = 0; c < kCases.size(); ++c)
    {
        Decoded out;
        out.Set(colour, 4, 4);
        if (!ReadJp2(kCases[c], out))
        {
            EXPECT_EQ(out.Bytes(), colour) << "case " << c;
            EXPECT_EQ(out.image.width, 4) << "case " << c;
        }
        else
        {
            // The library may mend a garbled code stream: then the image is whole.
            EXPECT_EQ(c, 3u);
            // A successful read replaces the 4 x 4 picture with one of the file's own width.
            EXPECT_EQ(out.image.width, 16);
        }
    }
}

TEST(JPEG2000, RefusedWrites)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(4, 4);
    CImageData image = Lend(picture, 4, 4);
    CImageMemoryStream stream;
    // 4 and -2 lie just outside the accepted channels, -1 to 3.
    EXPECT_FALSE(WriteJPEG2000(image, stream, 0, 4));
    EXPECT_FALSE(WriteJPEG2000(image, stream, 0, -2));
    CImageData other = image;
    other.format = PixelFormatRGBA4444;
    EXPECT_FALSE(WriteJPEG2000(other, stream, 0, -1));
    // The refusals come before any output, so the shared stream is still empty after three
    // attempts.
    EXPECT_EQ(stream.GetSize(), 0);

    // A stream that takes only part of the file is a failure, not a success.
    CShortStream shortStream(20);
    // The arguments are valid this time, so the failure can only come from the stream, which stops
    // accepting data after 20 bytes.
    EXPECT_FALSE(WriteJPEG2000(image, shortStream, 0, -1));
}
