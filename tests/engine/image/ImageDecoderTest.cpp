// The decoding entry: format detection and its order, the dispatch to the readers (with the
// PVR keep switch), alpha-only reads through readers that give whole
// pixels, the C library file entry and the encoders into memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/ImageDecoder.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t size = 64)
{
    bytes.resize(std::max(bytes.size(), size), 0);
    return bytes;
}

int32_t Detect(const std::vector<uint8_t>& bytes, int32_t* position = nullptr)
{
    CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    const int32_t format = DetectImageFormat(stream);
    if (position)
        *position = stream.Tell();
    return format;
}

std::vector<uint8_t> PvrHeader()
{
    std::vector<uint8_t> bytes(52, 0);
    bytes[0] = 52;
    bytes[44] = 'P', bytes[45] = 'V', bytes[46] = 'R', bytes[47] = '!';
    return bytes;
}

} // namespace

TEST(DetectImageFormat, MagicsInTheirOrder)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t format;
    } kCases[] = {
        {"PNG", Padded({0x89, 'P', 'N', 'G'}), IMAGE_FORMAT_PNG},
        {"JPEG by its first two bytes", Padded({0xFF, 0xD8, 0x12, 0x34}), IMAGE_FORMAT_JPEG},
        {"PSD", Padded({'8', 'B', 'P', 'S'}), IMAGE_FORMAT_PSD},
        {"DDS", Padded({'D', 'D', 'S', ' '}), IMAGE_FORMAT_DDS},
        {"KIMG", Padded({'K', 'I', 'M', 'G'}), IMAGE_FORMAT_KIMG},
        {"JPEG 2000", Padded({0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20}), IMAGE_FORMAT_JPEG2000},
        {"PNG before the JPEG 2000 box", Padded({0x89, 'P', 'N', 'G', 0x6A, 0x50, 0x20, 0x20}), IMAGE_FORMAT_PNG},
        {"PVR", PvrHeader(), IMAGE_FORMAT_PVR},
        {"nothing known", Padded({'h', 'e', 'l', 'l', 'o'}, 8), IMAGE_FORMAT_NONE},
        {"fewer than 8 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'}, IMAGE_FORMAT_NONE},
        {"empty", {}, IMAGE_FORMAT_NONE},
    };
    for (const auto& c : kCases)
    {
        int32_t position = -1;
        EXPECT_EQ(Detect(c.bytes, &position), c.format) << c.name;
        EXPECT_EQ(position, 0) << c.name << ": the position is restored";
    }

    // A TGA header is accepted (and left behind) before the PVR test: a PVR header whose
    // bytes also make a TGA header is a TGA.
    std::vector<uint8_t> both = PvrHeader();
    both[12] = 4, both[14] = 4, both[16] = 32;
    int32_t position = -1;
    EXPECT_EQ(Detect(both, &position), IMAGE_FORMAT_TGA);
    EXPECT_EQ(position, 18);
    // The PVR tag is looked for only when the first word is 52.
    std::vector<uint8_t> untagged = PvrHeader();
    untagged[0] = 53;
    EXPECT_EQ(Detect(untagged), IMAGE_FORMAT_NONE);
    // Detection starts where the stream stands.
    std::vector<uint8_t> later = Padded({1, 2, 3, 0x89, 'P', 'N', 'G'});
    CImageMemoryStream stream(later.data(), int32_t(later.size()));
    stream.Seek(3, IImageStream::kSeekBegin);
    EXPECT_EQ(DetectImageFormat(stream), IMAGE_FORMAT_PNG);
    EXPECT_EQ(stream.Tell(), 3);
}

TEST(DecodeImage, BareSignaturesOfEveryFormatFail)
{
    // What the detector recognises but the reader cannot read is a failure that leaves the
    // description empty.
    const std::vector<uint8_t> kCases[] = {
        Padded({0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20}),
        Padded({'8', 'B', 'P', 'S'}),
        PvrHeader(),
        Padded({'D', 'D', 'S', ' '}),
        Padded({'?'}),
    };
    for (size_t c = 0; c < std::size(kCases); ++c)
    {
        Decoded out;
        EXPECT_FALSE(DecodeBytes(kCases[c], out)) << "case " << c;
        EXPECT_TRUE(out.Empty()) << "case " << c;
    }
}

TEST(DecodeImage, ThePVRSwitchKeepsOrDecodesBlocks)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(16, 16);
    const std::vector<uint8_t> pvr =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePVRToMemory(Lend(picture, 16, 16), true, s, d); });
    Decoded kept, decoded;
    ASSERT_TRUE(DecodeImageFromMemory(pvr.data(), int32_t(pvr.size()), kept.image, false, true, false));
    EXPECT_EQ(kept.image.format.kind, PIXEL_KIND_PVRTC);
    ASSERT_TRUE(DecodeImageFromMemory(pvr.data(), int32_t(pvr.size()), decoded.image, false, false, true));
    EXPECT_EQ(decoded.image.format, DefaultPixelFormat);
}

TEST(DecodeImage, AlphaOnlyThroughAWholePixelReader)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(4, 3);
    const std::vector<uint8_t> tga =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodeTGAToMemory(Lend(picture, 4, 3), s, d); });
    const std::vector<uint8_t> colour(4 * 3 * 4, 0x11);

    // A TGA gives whole pixels, which replace the colour pixels when it is read whole...
    Decoded whole;
    whole.Set(colour, 4, 3);
    ASSERT_TRUE(DecodeBytes(tga, whole, true));
    EXPECT_EQ(whole.Bytes(), picture);

    // ...and leave them as they were when it is not.
    Decoded kept;
    kept.Set(colour, 4, 3);
    EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(tga.begin(), tga.end() - 3), kept, true));
    ASSERT_NE(kept.image.pixels, nullptr);
    EXPECT_EQ(kept.Bytes(), colour);
}

TEST(DecodeImage, FromACLibraryFileWithBlocksDecoded)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(8, 8);
    const std::vector<uint8_t> dds =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodeDDSToMemory(Lend(picture, 8, 8), 4, s, d); });
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(dds.data(), 1, dds.size(), file), dds.size());
    std::rewind(file);
    Decoded out;
    EXPECT_TRUE(DecodeImageFromFile(out.image, file));
    EXPECT_EQ(out.image.format, DefaultPixelFormat) << "DXT decoded";
    EXPECT_EQ(out.image.width, 8);
    std::fclose(file);
}

TEST(EncodeToMemory, HandsOverTheBytesOrNothing)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(5, 5);
    const CImageData image = Lend(picture, 5, 5);
    for (int kind = 0; kind < 6; ++kind)
    {
        auto encode = [&](const CImageData& what, int32_t& size, uint8_t*& data) {
            switch (kind)
            {
            case 0: return EncodePNGToMemory(what, true, -1, size, data);
            case 1: return EncodeJPEGToMemory(what, 90, -1, size, data);
            case 2: return EncodeTGAToMemory(what, size, data);
            case 3: return EncodeKIMGToMemory(what, size, data);
            case 4: return EncodeJPEG2000ToMemory(what, 0, -1, size, data);
            default: return EncodeDDSToMemory(what, 0, size, data);
            }
        };
        const std::vector<uint8_t> bytes = Encoded([&](int32_t& s, uint8_t*& d) { return encode(image, s, d); });
        Decoded out;
        EXPECT_TRUE(DecodeBytes(bytes, out)) << "encoder " << kind;
        EXPECT_EQ(out.image.width, 5) << "encoder " << kind;

        // A writer that fails: no data, size 0 (checked by Encoded).
        CImageData broken = image;
        broken.format = CPixelFormat::FromMasks(24, 0xFF, 0xFF00, 0xFF0000, 0);
        EXPECT_TRUE(Encoded([&](int32_t& s, uint8_t*& d) { return encode(broken, s, d); }).empty())
            << "encoder " << kind;
    }
}
