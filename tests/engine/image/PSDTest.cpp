// PSD: hand-built documents (tools/imagegen's writer) in RGB and CMYK at 8, 16 and 32 bits,
// raw and PackBits, with and without alpha; the 32-bit clamp; the channel ids; PackBits
// and zip channels; refused headers and damaged files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/image/PSDImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// A document of `channels` planes whose sample i of channel c is value(c, i), stored in
// `bits` bits big-endian.
template <typename TValue>
ImageGen::PsdSpec Document(uint16_t channels, uint32_t width, uint32_t height, uint16_t bits, uint16_t mode,
                           TValue value)
{
    // The spec comes back complete, so a test can change single fields afterwards; the planes are
    // not rebuilt then and keep the size they were made with.
    ImageGen::PsdSpec spec;
    spec.channels = channels;
    spec.width = width;
    spec.height = height;
    spec.bits = bits;
    spec.colorMode = mode;
    // Filled sections put the planes behind data the reader has to step over by its stored
    // lengths, so a wrong skip shows up as wrong pixels.
    spec.resources = {'r', 'e', 's'};
    spec.layers = std::vector<uint8_t>(10, 0x77);
    // The planes are stored one after another, not interleaved: all samples of channel 0 come
    // first, row by row, then those of channel 1.
    for (uint16_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < width * height; ++i)
        {
            const uint32_t v = value(c, i);
            // The high byte goes first: at 16 bits 0x1234 is stored as 0x12, 0x34. At 8 bits only
            // the low byte of v is kept, so values above 255 would wrap.
            for (int b = bits / 8 - 1; b >= 0; --b)
                spec.planes.push_back(uint8_t(v >> (8 * b)));
        }
    return spec;
}

uint32_t FloatBits(float f)
{
    // Copying the bytes gives the bit pattern without breaking the aliasing rules; 1.0f becomes
    // 0x3F800000, which Document then stores like any integer sample.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

bool ReadPsdBytes(const std::vector<uint8_t>& bytes, Decoded& out)
{
    // Calls the PSD reader directly, where DecodeBytes is the tests' shared entry. The stream's
    // length is an int32_t, so the bytes must stay below 2 GB.
    CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    return ReadPSDImage(out.image, stream);
}

} // namespace

TEST(PSD, EightBitRGBRawAndPackBits)
{
    // The first row is a run of five 200s, the second starts with one more, and the rest climb by
    // 3 without repeating, so PackBits meets both runs and literals. The largest sample, channel 5
    // at i = 14, is 200 + 42 = 242 and still fits a byte.
    auto sample = [](uint16_t c, uint32_t i) { return uint32_t(i < 6 ? 200 : c * 40 + i * 3); };
    for (uint16_t compression : {0, 1})
    {
        // Without alpha: alpha 255.
        ImageGen::PsdSpec spec = Document(3, 5, 3, 8, 3, sample);
        spec.compression = compression;
        Decoded out;
        ASSERT_TRUE(DecodeBytes(ImageGen::PsdFile(spec), out)) << "compression " << compression;
        ASSERT_EQ(out.image.width, 5);
        ASSERT_EQ(out.image.height, 3);
        // Sample i of a plane belongs to column i % 5 and row i / 5, so i = 7 is pixel (2, 1).
        for (uint32_t i = 0; i < 15; ++i)
            EXPECT_EQ(out.Pixel(int32_t(i % 5), int32_t(i / 5)), Pack(sample(0, i), sample(1, i), sample(2, i), 255));

        // A fourth channel is the alpha; a sixth (an extra channel) is read and left out.
        ImageGen::PsdSpec withAlpha = Document(6, 5, 3, 8, 3, sample);
        withAlpha.compression = compression;
        Decoded alpha;
        ASSERT_TRUE(DecodeBytes(ImageGen::PsdFile(withAlpha), alpha));
        // Channels 4 and 5 have samples of their own here, so an extra plane taken for alpha would
        // give a different value from sample(3, i).
        for (uint32_t i = 0; i < 15; ++i)
            EXPECT_EQ(alpha.Pixel(int32_t(i % 5), int32_t(i / 5)),
                      Pack(sample(0, i), sample(1, i), sample(2, i), sample(3, i)));
    }
}

TEST(PSD, SixteenBitsKeepTheHighByte)
{
    // Channel c starts at 0x1234 * (c + 1), that is 0x1234, 0x2468 and 0x369C, and each pixel adds
    // 1 to the high byte. The low byte is dropped, not rounded: 0x369C gives 0x36, not 0x37.
    const ImageGen::PsdSpec spec =
        Document(3, 2, 2, 16, 3, [](uint16_t c, uint32_t i) { return 0x1234u * (c + 1) + i * 0x100; });
    Decoded out;
    ASSERT_TRUE(ReadPsdBytes(ImageGen::PsdFile(spec), out));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(out.Pixel(int32_t(i % 2), int32_t(i / 2)),
                  Pack((0x1234u + i * 0x100) >> 8, (0x2468u + i * 0x100) >> 8, (0x369Cu + i * 0x100) >> 8, 255));
}

TEST(PSD, ThirtyTwoBitFloatsAreClampedFirst)
{
    const float kInf = std::numeric_limits<float>::infinity();
    // Values outside 0 to 1 go to the nearer end, infinities included, and NaN becomes 0. The
    // scaled value is cut off, not rounded: 0.5 * 255 = 127.5 gives 127.
    const float values[] = {1.0f, 0.5f, 0.0f, 2.0f, -1.0f, std::nanf(""), kInf, -kInf};
    const uint8_t expected[] = {255, 127, 0, 255, 0, 0, 255, 0};
    // Channel 3 is the alpha and stays at 1.0, so that it decodes to 255 whatever the colour
    // channels hold.
    const ImageGen::PsdSpec spec =
        Document(4, 8, 1, 32, 3, [&](uint16_t c, uint32_t i) { return FloatBits(c == 3 ? 1.0f : values[i]); });
    Decoded out;
    ASSERT_TRUE(ReadPsdBytes(ImageGen::PsdFile(spec), out));
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(out.Pixel(int32_t(i), 0), Pack(expected[i], expected[i], expected[i], 255)) << "value " << values[i];
}

TEST(PSD, CMYK)
{
    // No ink at all: 255 x 255 >> 8 = 254.
    Decoded white;
    ASSERT_TRUE(
        ReadPsdBytes(ImageGen::PsdFile(Document(4, 3, 2, 8, 4, [](uint16_t, uint32_t) { return 255u; })), white));
    // The last pixel of the 3 x 2 image is checked, and with four channels there is no alpha
    // plane, so alpha is 255.
    EXPECT_EQ(white.Pixel(2, 1), Pack(254, 254, 254, 255));

    // A fifth channel is the alpha; 16 and 32 bits use the most significant byte.
    auto sample = [](uint16_t c, uint32_t) {
        return uint32_t(c == 0 ? 100 : c == 1 ? 200 : c == 2 ? 50 : c == 3 ? 128 : 77);
    };
    // Each colour is multiplied by the black channel and divided by 256: 100 * 128 >> 8 = 50, then
    // 100 and 25. The alpha 77 is taken as it is, without that product.
    const uint32_t expected = Pack(100 * 128 >> 8, 200 * 128 >> 8, 50 * 128 >> 8, 77);
    for (uint16_t bits : {8, 16, 32})
    {
        // Moves the sample into the top byte: 77 is stored as 0x4D00 at 16 bits. The same result
        // is expected at 32 bits, so CMYK samples are not read as floats there, unlike the RGB
        // ones.
        const int shift = bits - 8;
        Decoded out;
        ASSERT_TRUE(ReadPsdBytes(ImageGen::PsdFile(Document(
                                     5, 2, 2, bits, 4, [&](uint16_t c, uint32_t i) { return sample(c, i) << shift; })),
                                 out))
            << bits;
        EXPECT_EQ(out.Pixel(1, 1), expected) << bits;
    }
}

TEST(PSD, ChannelIds)
{
    // The colour channels keep their index as id, the first channel after them is the alpha with
    // id -1, and later ones get 10000 plus the index. Index 3 is therefore alpha in RGB (mode 3)
    // but the black channel in CMYK (mode 4), where alpha moves to index 4.
    const struct
    {
        int32_t index;
        int32_t rgb;
        int32_t cmyk;
    } kCases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, -1, 3}, {4, 10004, -1}, {5, 10005, 10005}, {23, 10023, 10023}};
    for (const auto& c : kCases)
    {
        int32_t id = 0;
        EXPECT_TRUE(GetPSDChannelId(c.index, 3, id));
        EXPECT_EQ(id, c.rgb) << c.index;
        EXPECT_TRUE(GetPSDChannelId(c.index, 4, id));
        EXPECT_EQ(id, c.cmyk) << c.index;
    }
    // Mode 1 is neither RGB nor CMYK, so even index 0 has no id and the call reports failure.
    int32_t id = 0;
    EXPECT_FALSE(GetPSDChannelId(0, 1, id));
}

TEST(PSD, PackBits)
{
    // A header n up to 127 is followed by n + 1 literal bytes; one above 128 repeats the next byte
    // 257 - n times. So 2 copies three bytes, and 0xFE repeats 'x' three times. A packet that does
    // not fit is refused whole: in the failing cases the output keeps its zeros.
    const struct
    {
        std::vector<uint8_t> input;
        int32_t outputSize;
        bool ok;
        std::vector<uint8_t> output;
    } kCases[] = {
        {{2, 'a', 'b', 'c', 0xFE, 'x'}, 6, true, {'a', 'b', 'c', 'x', 'x', 'x'}},
        {{128, 0, 'q'}, 1, true, {'q'}},                      // 128 is skipped
        {{3, 'a', 'b'}, 4, false, {0, 0, 0, 0}},              // a literal beyond the input
        {{0xFD, 'z'}, 3, false, {0, 0, 0}},                   // a repeat beyond the output
        {{0xFF}, 2, false, {0, 0}},                           // a repeat without its byte
        {{1, 'a', 'b', 1, 'c', 'd'}, 2, true, {'a', 'b'}},    // stops when the output is full
    };
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        std::vector<uint8_t> output(size_t(kCases[i].outputSize), 0);
        EXPECT_EQ(DecodePackBits(kCases[i].outputSize, output.data(), kCases[i].input.data(),
                                 int32_t(kCases[i].input.size())),
                  kCases[i].ok)
            << "case " << i;
        EXPECT_EQ(output, kCases[i].output) << "case " << i;
    }
    // The writer's packets decode back to the row.
    std::vector<uint8_t> row(300);
    // 140 equal bytes and then 160 changing ones: both stretches are longer than the 128 bytes one
    // packet can hold, so the writer has to split a run and a literal.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = i < 140 ? 9 : uint8_t(i * 7);
    const std::vector<uint8_t> packed = ImageGen::PackBits(row.data(), row.size());
    std::vector<uint8_t> back(row.size());
    EXPECT_TRUE(DecodePackBits(int32_t(back.size()), back.data(), packed.data(), int32_t(packed.size())));
    EXPECT_EQ(back, row);
}

TEST(PSD, ZipChannelsWithAndWithoutPrediction)
{
    // Three pixels a row, two rows. Prediction stores differences along the row (32-bit
    // values split into their four byte groups first).
    const struct
    {
        int32_t bits;
        std::vector<uint8_t> stored;   // big-endian, with the prediction applied for compression 3
        std::vector<uint8_t> expected; // native order
    } kCases[] = {
        {8, {10, 5, 250, 1, 1, 1}, {10, 15, 9, 1, 2, 3}},
        {16, {0x01, 0x00, 0x00, 0x10, 0xFF, 0xFF, 0, 0, 0, 1, 0, 1},
         {0x00, 0x01, 0x10, 0x01, 0x0F, 0x01, 0, 0, 1, 0, 2, 0}},
        {32, {0x3F, 0, 0, 0x41, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
          0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    // Sums start over on each row and wrap: 10, 10 + 5 = 15, 15 + 250 = 265, stored as 9. At 16
    // bits 0x0100, +0x0010, +0xFFFF gives 0x0100, 0x0110, 0x010F. At 32 bits the bytes are summed
    // across the whole row, giving 3F 3F 3F, 80 80 80 and zeros, which regroup to 0x3F800000, or
    // 1.0, three times.
    for (const auto& c : kCases)
    {
        // compress takes the buffer's capacity in size and puts the real length there, so the
        // buffer is cut to it before use; otherwise the stream would carry trailing zeros.
        uLongf size = compressBound(uLong(c.stored.size()));
        std::vector<uint8_t> zipped(size);
        ASSERT_EQ(compress(zipped.data(), &size, c.stored.data(), uLong(c.stored.size())), Z_OK);
        zipped.resize(size);
        CImageMemoryStream stream(zipped.data(), int32_t(zipped.size()));
        PixelBufferPtr channel = ReadPSDChannel(int32_t(zipped.size()), stream, 3, 2, c.bits, 3, nullptr);
        ASSERT_TRUE(channel) << c.bits;
        EXPECT_EQ(std::vector<uint8_t>(channel.get(), channel.get() + c.expected.size()), c.expected) << c.bits;

        // Too little data inflates short: refused. Compression 4 is unknown.
        CImageMemoryStream again(zipped.data(), int32_t(zipped.size()));
        // Asks for three rows where the data holds two: at 8 bits 9 bytes are needed and 6 come
        // out. Each attempt gets its own stream, because the one before has already been read.
        EXPECT_FALSE(ReadPSDChannel(int32_t(zipped.size()), again, 3, 3, c.bits, 2, nullptr)) << c.bits;
        CImageMemoryStream unknown(zipped.data(), int32_t(zipped.size()));
        EXPECT_FALSE(ReadPSDChannel(int32_t(zipped.size()), unknown, 3, 2, c.bits, 4, nullptr));
    }
}

TEST(PSD, RefusedAndDamagedDocumentsLeaveTheDescription)
{
    auto sample = [](uint16_t c, uint32_t i) { return uint32_t(c + i); };
    // The change is made after the planes are built, so a header field can disagree with the data
    // behind it; the planes stay those of a 4 x 4 image with three channels.
    auto with = [&](auto change) {
        ImageGen::PsdSpec spec = Document(3, 4, 4, 8, 3, sample);
        change(spec);
        return ImageGen::PsdFile(spec);
    };
    const std::vector<uint8_t> good = with([](ImageGen::PsdSpec&) {});
    std::vector<uint8_t> hugeSection = good;
    // The length is big-endian and this is its low byte, so it becomes at least 127, while the
    // planes hold only 48 bytes.
    hugeSection[29] = 0x7F; // the colour-mode data length (bytes 26..29) far beyond the file
    std::vector<uint8_t> packed = with([](ImageGen::PsdSpec& s) { s.compression = 1; });
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } kCases[] = {
        {"25 channels", with([](ImageGen::PsdSpec& s) { s.channels = 25; })},
        {"version 2", with([](ImageGen::PsdSpec& s) { s.version = 2; })},
        {"1 bit", with([](ImageGen::PsdSpec& s) { s.bits = 1; })},
        {"greyscale mode", with([](ImageGen::PsdSpec& s) { s.colorMode = 1; })},
        {"no channels", with([](ImageGen::PsdSpec& s) { s.channels = 0; })},
        {"zero width", with([](ImageGen::PsdSpec& s) { s.width = 0; })},
        {"beyond the bitmap limit", with([](ImageGen::PsdSpec& s) { s.width = s.height = 0x10000; })},
        {"zip merged image", with([](ImageGen::PsdSpec& s) { s.compression = 2; })},
        {"a colour channel missing", with([](ImageGen::PsdSpec& s) { s.channels = 2; })},
        {"a section beyond the file", hugeSection},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"short raw data", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"short PackBits data", std::vector<uint8_t>(packed.begin(), packed.end() - 1)},
        {"short row counts", std::vector<uint8_t>(packed.begin(), packed.begin() + 50)},
    };
    const std::vector<uint8_t> colour(2 * 2 * 4, 0x42);
    for (const auto& c : kCases)
    {
        Decoded out;
        // A known 2 x 2 image is put in first, so any field or pixel that a refused read changes
        // can be seen.
        out.Set(colour, 2, 2);
        EXPECT_FALSE(DecodeBytes(c.bytes, out)) << c.name;
        EXPECT_EQ(out.image.width, 2) << c.name;
        EXPECT_EQ(out.Bytes(), colour) << c.name;

        // The same bytes go through the document reader too, which must leave neither channels nor
        // composed pixels behind when it fails.
        CPsdDocument document;
        CImageMemoryStream stream(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_FALSE(ReadPSD(stream, document)) << c.name;
        EXPECT_TRUE(document.channels.empty()) << c.name;
        EXPECT_FALSE(document.composed) << c.name;
    }
    // The unchanged document still decodes, so the refusals above come from the changes and not
    // from the base document.
    Decoded out;
    EXPECT_TRUE(DecodeBytes(good, out));
}

TEST(PSD, TheDocumentHandsOverItsComposedPixels)
{
    const std::vector<uint8_t> bytes =
        ImageGen::PsdFile(Document(3, 3, 2, 8, 3, [](uint16_t, uint32_t) { return 9u; }));
    CPsdDocument document;
    CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    ASSERT_TRUE(ReadPSD(stream, document));
    EXPECT_EQ(document.right, 3);
    EXPECT_EQ(document.bottom, 2);
    ASSERT_EQ(document.channels.size(), 3u);
    // Ownership passes to the caller: the document no longer holds the pixels afterwards, and they
    // have to be released with FreePixelBuffer.
    uint8_t* pixels = document.TakeComposed();
    ASSERT_NE(pixels, nullptr);
    EXPECT_FALSE(document.composed);
    EXPECT_EQ(pixels[0], 9);
    FreePixelBuffer(pixels);
}
