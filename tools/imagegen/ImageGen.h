#pragma once
// Writers of image files for tests, fuzz seeds and benchmarks, made straight through the
// libraries (libpng, libjpeg) or byte by byte (TGA, DDS), so that the engine's readers are
// checked against files they did not write themselves: PNGs of every colour type and depth
// with palettes, transparency and interlacing; grey, colour and CMYK JPEGs; TGAs of every
// type, depth and orientation, plain or run-length encoded; DDS headers around any data;
// PSD files of any header with raw or PackBits channels; JP2 files of any component count,
// origin and subsampling through OpenJPEG.
#include <cstdint>
#include <string>
#include <vector>

namespace ImageGen {

// A deterministic RGBA picture (bytes R, G, B, A per pixel, rows top to bottom): smooth
// gradients with a little noise, so that it compresses like a photograph, and varying alpha.
std::vector<uint8_t> TestPicture(int width, int height, uint32_t seed = 1);

// --- PNG ------------------------------------------------------------------------------------

struct PngSpec
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 0; // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;      // R, G, B per entry
    std::vector<uint8_t> paletteAlpha; // a tRNS chunk for a palette image when not empty
    int32_t transparentGrey = -1;      // a tRNS chunk for a grey image when 0 or more
    // The samples row by row as the file holds them: packed below 8 bits, 16-bit samples
    // high byte first; ((width x channels x depth + 7) / 8) bytes a row.
    std::vector<uint8_t> rows;
};
// The file, or nothing when libpng refuses the description.
std::vector<uint8_t> PngFile(const PngSpec& spec);
// Bytes of one packed row of the spec.
size_t PngRowBytes(const PngSpec& spec);

// --- JPEG -----------------------------------------------------------------------------------

// A baseline JPEG of 1 (grey), 3 (RGB samples, stored as YCbCr) or 4 (CMYK) components from
// width x height x components samples; progressive on request.
std::vector<uint8_t> JpegFile(int width, int height, int components, const std::vector<uint8_t>& samples,
                              int quality = 90, bool progressive = false);

// --- TGA ------------------------------------------------------------------------------------

struct TgaSpec
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t imageType = 2; // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length encoded
    uint8_t bitsPerPixel = 32;
    uint8_t descriptor = 0; // 0x20 top row first, 0x10 right to left
    std::string id;
    uint8_t mapType = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    std::vector<uint8_t> colourMap; // mapLength entries of (mapEntryBits + 7) / 8 bytes
    // The pixel values in file order, bitsPerPixel / 8 bytes each; encoded into run and raw
    // packets (which cross rows) when the type is run-length encoded.
    std::vector<uint8_t> values;
};
std::vector<uint8_t> TgaFile(const TgaSpec& spec);

// --- DDS ------------------------------------------------------------------------------------

struct DdsSpec
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t flags = 0x1007;
    uint32_t pitchOrLinearSize = 0;
    uint32_t depth = 0;
    uint32_t pixelFlags = 0;
    std::string fourCC; // four characters, or empty
    uint32_t bitsPerPixel = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
    uint32_t caps = 0x1000;
    uint32_t caps2 = 0;
    std::vector<uint8_t> data;
};
// "DDS ", the 124-byte description of the spec, then the data.
std::vector<uint8_t> DdsFile(const DdsSpec& spec);

// --- JPEG 2000 ------------------------------------------------------------------------------

struct Jp2Spec
{
    uint32_t x0 = 0; // the image area is x0, y0 to x0 + width, y0 + height
    uint32_t y0 = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 3;
    uint32_t lastComponentStep = 1; // the last component is subsampled by this in both directions
};
// Sample k of the component k at (x, y) of the component's own grid: what Jp2File stores.
uint8_t Jp2Sample(int component, uint32_t x, uint32_t y);
// A lossless JP2 file (sRGB for 3 components, greyscale for 1 or 2, unspecified otherwise);
// nothing when the library refuses it.
std::vector<uint8_t> Jp2File(const Jp2Spec& spec);

// --- PSD ------------------------------------------------------------------------------------

struct PsdSpec
{
    uint16_t version = 1;
    uint16_t channels = 3;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 8;
    uint16_t colorMode = 3; // 3 RGB, 4 CMYK
    uint16_t compression = 0; // 0 raw; 1 PackBits, every row packed by PackBits below
    std::vector<uint8_t> colorModeData;
    std::vector<uint8_t> resources;
    std::vector<uint8_t> layers;
    // The merged image's channels one after another as the file holds them uncompressed:
    // height rows of width x bits / 8 bytes each, values big-endian.
    std::vector<uint8_t> planes;
};
// The header, the three sections (their lengths and bytes), the compression, for PackBits
// the row byte counts, then the channel data.
std::vector<uint8_t> PsdFile(const PsdSpec& spec);
// One row packed: runs of two or more equal bytes as repeats, the rest as literals (each
// packet at most 128 bytes).
std::vector<uint8_t> PackBits(const uint8_t* row, size_t size);

// --- Files ----------------------------------------------------------------------------------

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);

} // namespace ImageGen
