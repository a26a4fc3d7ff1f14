// Writes the seed corpora of the image fuzz targets into <folder>/<target>/ (or, with
// --check, fails when the committed ones are not what it makes today): files made by
// the engine's own writers (PNG, JPEG, JPEG 2000, TGA, raw, DDS, PVR) and by the generators
// of the variants the writers do not make (PNG depths, palettes, transparency and
// interlacing; grey and progressive JPEGs; colour-mapped, grey and run-length encoded TGAs;
// uncompressed DDS; JPEG 2000 of other component counts, origins and subsampling; PSDs,
// which the engine does not write).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/image/ImageDecoder.h"
#include "tools/imagegen/ImageGen.h"

namespace {

using namespace Engine::Graphics;

// A small picture in a description for the engine's writers.
struct Picture
{
    // Declared before image, whose pointer leads into it, so it is built first and destroyed last.
    std::vector<uint8_t> pixels;
    CImageData image;

    Picture(int width, int height) : pixels(ImageGen::TestPicture(width, height))
    {
        image.Init();
        image.width = width;
        image.height = height;
        // The pointer refers to this object's own vector, so image may be used only while the
        // Picture exists.
        image.pixels = pixels.data();
        image.borrowed = 1;
    }
};

// Takes over an encoder's malloc buffer and frees it whether or not the encoder succeeded; freeing
// null does nothing. A failure comes back as an empty vector, which WriteOrCheck later reports
// under the seed's name.
std::vector<uint8_t> Take(bool ok, int32_t size, uint8_t* data)
{
    std::vector<uint8_t> bytes;
    if (ok && data)
        bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

// The seeds, each under its target's folder.
class Seeds
{
public:
    // A seed of one reader's target; with alsoForDecoder one of the decoding entry's and of
    // local bitmaps (decoded, then packed into atlas pages) too.
    void Add(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes,
             bool alsoForDecoder = false)
    {
        // The bytes are copied, so the caller's buffers may go. A name must be unique within its
        // target, also among the copies below: two seeds sharing a path would overwrite each
        // other, and a check could then not match both.
        m_seeds.push_back({target, name, bytes});
        if (alsoForDecoder)
        {
            m_seeds.push_back({"image_decoder", name, bytes});
            m_seeds.push_back({"local_bitmap", name, bytes});
        }
    }

    // Writes every seed into root/<target>/, or checks that the files there hold them.
    bool WriteOrCheck(const std::string& root, bool check) const
    {
        bool ok = true;
        // Carries on after a problem, so that one run reports every bad seed.
        for (const Seed& seed : m_seeds)
        {
            const std::string folder = root + "/" + seed.target, path = folder + "/" + seed.name;
            const char* problem = nullptr;
            // Tested before the comparison, because ReadFile also returns nothing for a missing
            // file: an empty seed would otherwise pass the check.
            if (seed.bytes.empty())
                problem = "the writer failed";
            else if (check)
                problem = ImageGen::ReadFile(path) == seed.bytes ? nullptr : "missing or not what the writers make";
            else
            {
                // The error code keeps this call from throwing on a file system error. It is not
                // read, since a missing folder makes WriteFile fail and that is reported.
                std::error_code error;
                std::filesystem::create_directories(folder, error);
                problem = ImageGen::WriteFile(path, seed.bytes) ? nullptr : "cannot be written";
            }
            if (problem)
            {
                std::fprintf(stderr, "imagegen: %s: %s\n", path.c_str(), problem);
                ok = false;
            }
        }
        return ok;
    }

private:
    struct Seed
    {
        std::string target;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Seed> m_seeds;
};

void AddPngSeeds(Seeds& seeds, const CImageData& image)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    // The encoder runs in its own statement because it fills size and data, which are then passed
    // to Take by value; in a single call the order of evaluation would not be fixed.
    bool ok = EncodePNGToMemory(image, true, -1, size, data);
    seeds.Add("png_reader", "rgba.png", Take(ok, size, data), true);
    ok = EncodePNGToMemory(image, false, 3, size, data);
    seeds.Add("png_reader", "alpha_grey.png", Take(ok, size, data));

    ImageGen::PngDesc palette;
    palette.width = palette.height = 5;
    palette.colorType = 3;
    palette.bitDepth = 4;
    // Four colours but only three alphas: PNG treats entries beyond the tRNS chunk as opaque.
    palette.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.paletteAlpha = {0, 128, 255};
    // 5 rows of 3 bytes, two 4-bit indices to a byte. The mask leaves each index at 0 or 2, inside
    // the palette: i = 1 gives 0x20 and i = 3 gives 0x22. The last half byte of a row is padding.
    for (uint32_t i = 0; i < 5 * ImageGen::PngRowBytes(palette); ++i)
        palette.rows.push_back(uint8_t((i * 0x21) & 0x22));
    seeds.Add("png_reader", "palette_trns.png", ImageGen::PngFile(palette));

    ImageGen::PngDesc grey;
    // One more than the 8 by 8 pattern of Adam7, so the passes reach into a second tile in both
    // directions.
    grey.width = grey.height = 9;
    grey.colorType = 0;
    grey.bitDepth = 1;
    grey.interlaced = true;
    // A row of 9 one-bit pixels takes 2 bytes, and only the top bit of the second is a pixel.
    grey.rows.assign(9 * ImageGen::PngRowBytes(grey), 0xA5);
    seeds.Add("png_reader", "grey1_interlaced.png", ImageGen::PngFile(grey));

    ImageGen::PngDesc deep;
    deep.width = deep.height = 3;
    deep.colorType = 6;
    deep.bitDepth = 16;
    // 3 rows of 24 bytes, wrapping at 256. Neighbouring bytes differ, so swapping the two halves
    // of a sample would change it: the first one is 0x0007.
    for (uint32_t i = 0; i < 3 * ImageGen::PngRowBytes(deep); ++i)
        deep.rows.push_back(uint8_t(i * 7));
    seeds.Add("png_reader", "rgba16.png", ImageGen::PngFile(deep));
}

void AddJpegSeeds(Seeds& seeds, const CImageData& image)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    bool ok = EncodeJPEGToMemory(image, 80, -1, size, data);
    // Kept in a variable because the truncated seed is cut from the same bytes.
    const std::vector<uint8_t> colour = Take(ok, size, data);
    seeds.Add("jpeg_reader", "colour.jpg", colour, true);
    ok = EncodeJPEGToMemory(image, 60, 3, size, data);
    seeds.Add("jpeg_reader", "alpha_grey.jpg", Take(ok, size, data));
    // Ends in the middle of the file. If the encoder failed, half of nothing is empty too, and
    // both seeds are reported.
    seeds.Add("jpeg_reader", "truncated.jpg", std::vector<uint8_t>(colour.begin(), colour.begin() + colour.size() / 2));
    // 256 samples, so every grey level occurs exactly once.
    std::vector<uint8_t> samples(16 * 16);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i);
    seeds.Add("jpeg_reader", "grey_progressive.jpg", ImageGen::JpegFile(16, 16, 1, samples, 75, true));
}

void AddTgaSeeds(Seeds& seeds, const CImageData& image)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    const bool ok = EncodeTGAToMemory(image, size, data);
    seeds.Add("tga_reader", "rgba32.tga", Take(ok, size, data), true);

    ImageGen::TgaDesc mapped;
    mapped.width = 6;
    mapped.height = 3;
    // Colour-mapped, 1, plus 8 for run-length encoding, so EncodeRuns packs the indices.
    mapped.imageType = 9;
    mapped.bitsPerPixel = 8;
    mapped.descriptor = 0x20;
    mapped.mapType = 1;
    mapped.mapLength = 4;
    mapped.mapEntryBits = 24;
    // Four entries of 3 bytes, blue first as TGA stores them: red, green, blue and a dark grey.
    mapped.colourMap = {0, 0, 255, 0, 255, 0, 255, 0, 0, 9, 9, 9};
    // 18 indices for 6 x 3 pixels. The five 3s start at the end of the first row and go on into
    // the second, so one run packet crosses a row boundary.
    mapped.values = {0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 1, 2, 0, 1, 2, 3, 3, 3};
    seeds.Add("tga_reader", "mapped_rle.tga", ImageGen::TgaFile(mapped), true);

    ImageGen::TgaDesc grey;
    grey.width = 4;
    grey.height = 2;
    grey.imageType = 3;
    grey.bitsPerPixel = 8;
    // Right to left, and without 0x20 the bottom row comes first, so the first value belongs to
    // the bottom right pixel.
    grey.descriptor = 0x10;
    grey.id = "grey";
    grey.values = {0, 32, 64, 96, 128, 160, 192, 224};
    seeds.Add("tga_reader", "grey_right_to_left.tga", ImageGen::TgaFile(grey));

    ImageGen::TgaDesc wide;
    wide.width = 3;
    wide.height = 2;
    wide.imageType = 10;
    wide.bitsPerPixel = 16;
    // Low byte first, 5 bits per channel: two white, blue, red, two green. By whole 2-byte values
    // that is a run of 2, a raw packet of 2 and a run of 2.
    wide.values = {0xFF, 0x7F, 0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C, 0xE0, 0x03, 0xE0, 0x03};
    seeds.Add("tga_reader", "rgb16_rle.tga", ImageGen::TgaFile(wide));
}

void AddKImgSeeds(Seeds& seeds, const CImageData& image)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    bool ok = EncodeKIMGToMemory(image, size, data);
    seeds.Add("kimg_reader", "rgba.kimg", Take(ok, size, data), true);
    // 12 pixels of 2 bytes. The vector has to stay alive until the encoder call below has read it.
    std::vector<uint8_t> words(4 * 3 * 2, 0x5A);
    CImageData packed;
    packed.Init();
    packed.width = 4;
    packed.height = 3;
    packed.format = PixelFormatRGBA4444;
    packed.pixels = words.data();
    packed.borrowed = 1;
    ok = EncodeKIMGToMemory(packed, size, data);
    seeds.Add("kimg_reader", "rgba4444.kimg", Take(ok, size, data));
}

void AddDdsSeeds(Seeds& seeds, const CImageData& image)
{
    static const char* const kNames[5] = {"dxt1.dds", "dxt2.dds", "dxt3.dds", "dxt4.dds", "dxt5.dds"};
    // The variant number is also the index of the name, so the two orders must agree. Only the
    // last variant goes to the decoder and bitmap targets as well.
    for (int32_t variant = 0; variant < 5; ++variant)
    {
        int32_t size = 0;
        uint8_t* data = nullptr;
        const bool ok = EncodeDDSToMemory(image, variant, size, data);
        seeds.Add("dds_reader", kNames[variant], Take(ok, size, data), variant == 4);
    }
    ImageGen::DdsDesc plain;
    plain.width = 3;
    plain.height = 2;
    plain.flags = 0x100F; // with the pitch
    // 3 pixels of 2 bytes; the data below is two such rows, 12 bytes.
    plain.pitchOrLinearSize = 6;
    plain.pixelFlags = 0x41; // RGB with alpha pixels
    plain.bitsPerPixel = 16;
    plain.masks[0] = 0x0F00;
    plain.masks[1] = 0x00F0;
    plain.masks[2] = 0x000F;
    plain.masks[3] = 0xF000;
    // Each pixel has its low byte first: 0x12, 0x8F is 0x8F12, which the masks split into alpha 8,
    // red 15, green 1 and blue 2.
    plain.data = {0x00, 0xF0, 0x12, 0x8F, 0xFF, 0xFF, 0x34, 0x12, 0x0F, 0x00, 0xF0, 0x0F};
    seeds.Add("dds_reader", "argb4444.dds", ImageGen::DdsFile(plain), true);
}

void AddJpeg2000Seeds(Seeds& seeds, const CImageData& image)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    bool ok = EncodeJPEG2000ToMemory(image, 0, -1, size, data);
    seeds.Add("jpeg2000_reader", "colour.jp2", Take(ok, size, data), true);
    ok = EncodeJPEG2000ToMemory(image, 20, 3, size, data);
    seeds.Add("jpeg2000_reader", "alpha_grey_lossy.jp2", Take(ok, size, data));
    ImageGen::Jp2Desc offset;
    // The area runs from (3, 1) to (9, 6), so it does not start at the origin, and four components
    // leave the colour space unspecified.
    offset.x0 = 3;
    offset.y0 = 1;
    offset.width = 6;
    offset.height = 5;
    offset.components = 4;
    seeds.Add("jpeg2000_reader", "four_components_offset.jp2", ImageGen::Jp2File(offset));
    ImageGen::Jp2Desc subsampled;
    subsampled.width = subsampled.height = 8;
    // The third of the default three components is stored as 4 x 4 samples beside two of 8 x 8.
    subsampled.lastComponentStep = 2;
    seeds.Add("jpeg2000_reader", "subsampled.jp2", ImageGen::Jp2File(subsampled));
}

// A small PSD of `channels` planes with samples made from their index.
ImageGen::PsdDesc PsdSeed(uint16_t channels, uint16_t bits, uint16_t mode, uint16_t compression)
{
    ImageGen::PsdDesc desc;
    desc.channels = channels;
    desc.width = 5;
    desc.height = 3;
    desc.bits = bits;
    desc.colorMode = mode;
    desc.compression = compression;
    // The three sections are not empty, so a reader has to step over them by their lengths to find
    // the image.
    desc.colorModeData = {1, 2};
    desc.resources = {'8', 'B', 'I', 'M'};
    desc.layers = {0, 0, 0, 0};
    // 15 samples, 5 x 3, for each channel.
    for (uint32_t i = 0; i < uint32_t(channels) * 15; ++i)
    {
        // The first two rows of the first channel are constant. With 8 bits PackBits turns each
        // into the two bytes 252, 0x80; the later samples change, which gives literals.
        uint32_t value = i < 10 ? 0x80u : i * 37;
        // 0x3F000000 is the float 0.5 and each index adds 1/4096, so with 4 channels the largest
        // is about 0.514.
        if (bits == 32)
            value = 0x3F000000u + (i << 12); // floats from 0.5 upwards
        // Highest byte first, as PsdFile expects its planes. With 8 bits only the low byte
        // remains: index 10 gives 370, stored as 0x72.
        for (int b = bits / 8 - 1; b >= 0; --b)
            desc.planes.push_back(uint8_t(value >> (8 * b)));
    }
    return desc;
}

void AddPsdSeeds(Seeds& seeds)
{
    // The four files cover 8, 16 and 32 bits, raw and packed data, and RGB and CMYK with an extra
    // channel.
    seeds.Add("psd_reader", "rgba8_raw.psd", ImageGen::PsdFile(PsdSeed(4, 8, 3, 0)), true);
    seeds.Add("psd_reader", "rgb16_packbits.psd", ImageGen::PsdFile(PsdSeed(3, 16, 3, 1)));
    seeds.Add("psd_reader", "rgba32_float.psd", ImageGen::PsdFile(PsdSeed(4, 32, 3, 0)));
    seeds.Add("psd_reader", "cmyka8_packbits.psd", ImageGen::PsdFile(PsdSeed(5, 8, 4, 1)));
}

void AddPvrSeeds(Seeds& seeds, const CImageData& square)
{
    int32_t size = 0;
    uint8_t* data = nullptr;
    bool ok = EncodePVRToMemory(square, true, size, data);
    seeds.Add("pvr_reader", "rgba_4bpp.pvr", Take(ok, size, data), true);
    ok = EncodePVRToMemory(square, false, size, data);
    seeds.Add("pvr_reader", "rgba_2bpp.pvr", Take(ok, size, data));
}

// Bare signatures of formats the decoding entry recognises, and bytes it does not know.
void AddSignatureSeeds(Seeds& seeds)
{
    // The complete 12-byte signature box that opens a JP2 file, with its own length first and no
    // box after it.
    std::vector<uint8_t> jp2 = {0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    seeds.Add("image_decoder", "jp2_signature.bin", jp2);
    // A header of 52 bytes that states its own size in the first byte and carries its tag at
    // offset 44; all other fields are 0, so it describes no pixels.
    std::vector<uint8_t> pvr(52, 0);
    pvr[0] = 52;
    pvr[44] = 'P', pvr[45] = 'V', pvr[46] = 'R', pvr[47] = '!';
    seeds.Add("image_decoder", "pvr_header.bin", pvr);
    // Signature, version 1 and the 6 reserved bytes: it ends just before the channel count and the
    // dimensions.
    seeds.Add("image_decoder", "psd_signature.bin", {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0});
    seeds.Add("image_decoder", "unknown.bin", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
}

} // namespace

int main(int argc, char** argv)
{
    // Only the three-argument form can be a check; any other count apart from a lone folder prints
    // the usage and returns 2, which keeps it apart from the 1 for bad seeds.
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check)
    {
        std::fprintf(stderr, "usage: imagegen [--check] <corpus folder holding one folder per target>\n");
        return 2;
    }
    Seeds seeds;
    // Neither side is a multiple of 4, so the picture does not divide evenly into the 4 x 4 blocks
    // of the DXT formats. The size and the default seed fix its pixels, which --check relies on
    // when it compares bytes.
    Picture picture(13, 7);
    AddPngSeeds(seeds, picture.image);
    AddJpegSeeds(seeds, picture.image);
    AddTgaSeeds(seeds, picture.image);
    AddKImgSeeds(seeds, picture.image);
    AddDdsSeeds(seeds, picture.image);
    AddJpeg2000Seeds(seeds, picture.image);
    AddPsdSeeds(seeds);
    Picture square(16, 16);
    AddPvrSeeds(seeds, square.image);
    AddSignatureSeeds(seeds);
    // The folder is the last argument in both forms. Nothing is written or compared before this
    // call, when all seeds are ready.
    return seeds.WriteOrCheck(argv[argc - 1], check) ? 0 : 1;
}
