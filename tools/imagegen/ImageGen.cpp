#include "tools/imagegen/ImageGen.h"

#include <png.h>

// libjpeg's header needs the C library's FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ImageGen {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// --- PNG through libpng -------------------------------------------------------------------

void AppendPng(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of; the buffers live in the caller.
bool WritePngGuarded(png_structp png, png_infop info, const PngSpec& spec, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(spec.palette.data()), int(spec.palette.size() / 3));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.transparentGrey >= 0)
    {
        png_color_16 colour = {};
        colour.gray = png_uint_16(spec.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// --- JPEG through libjpeg -----------------------------------------------------------------

struct JpegError
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

struct JpegJob
{
    jpeg_compress_struct cinfo;
    JpegError error;
    unsigned char* out = nullptr;
    unsigned long size = 0;
};

bool WriteJpegGuarded(JpegJob& job, int width, int height, int components, const uint8_t* samples, int quality,
                      bool progressive)
{
    if (setjmp(job.error.jump))
        return false;
    jpeg_compress_struct& cinfo = job.cinfo;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.out, &job.size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(samples + size_t(cinfo.next_scanline) * size_t(width) * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// --- TGA run-length packets ---------------------------------------------------------------

void EncodeRuns(const std::vector<uint8_t>& values, size_t bytes, std::vector<uint8_t>& out)
{
    const size_t count = bytes ? values.size() / bytes : 0;
    auto same = [&](size_t a, size_t b) { return std::memcmp(&values[a * bytes], &values[b * bytes], bytes) == 0; };
    size_t i = 0;
    while (i < count)
    {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2)
        {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), values.begin() + long(i * bytes), values.begin() + long((i + 1) * bytes));
            i += run;
            continue;
        }
        // Raw values until the next repeat begins.
        size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        out.insert(out.end(), values.begin() + long(i * bytes), values.begin() + long((i + raw) * bytes));
        i += raw;
    }
}

} // namespace

std::vector<uint8_t> TestPicture(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7) - 4;
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = clamp(x * 255 / (width > 1 ? width - 1 : 1) + noise);
            p[1] = clamp(y * 255 / (height > 1 ? height - 1 : 1) - noise);
            p[2] = clamp(((x + y) * 3) % 256 + noise);
            p[3] = clamp(255 - (x * y) % 200);
        }
    }
    return pixels;
}

size_t PngRowBytes(const PngSpec& spec)
{
    const int channels = spec.colorType == 2 ? 3 : spec.colorType == 4 ? 2 : spec.colorType == 6 ? 4 : 1;
    return (size_t(spec.width) * size_t(channels) * size_t(spec.bitDepth) + 7) / 8;
}

std::vector<uint8_t> PngFile(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    const size_t rowBytes = PngRowBytes(spec);
    if (spec.rows.size() < rowBytes * spec.height)
        return out;
    std::vector<png_bytep> rows(spec.height);
    for (uint32_t y = 0; y < spec.height; ++y)
        rows[y] = const_cast<png_bytep>(spec.rows.data() + size_t(y) * rowBytes);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info)
    {
        png_set_write_fn(png, &out, AppendPng, nullptr);
        ok = WritePngGuarded(png, info, spec, rows.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return out;
}

std::vector<uint8_t> JpegFile(int width, int height, int components, const std::vector<uint8_t>& samples,
                              int quality, bool progressive)
{
    std::vector<uint8_t> out;
    if (samples.size() < size_t(width) * size_t(height) * size_t(components))
        return out;
    JpegJob job;
    std::memset(&job.cinfo, 0, sizeof(job.cinfo));
    job.cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = OnJpegError;
    job.error.pub.output_message = OnJpegMessage;
    if (WriteJpegGuarded(job, width, height, components, samples.data(), quality, progressive))
        out.assign(job.out, job.out + job.size);
    jpeg_destroy_compress(&job.cinfo);
    std::free(job.out);
    return out;
}

std::vector<uint8_t> TgaFile(const TgaSpec& spec)
{
    std::vector<uint8_t> out;
    out.push_back(uint8_t(spec.id.size()));
    out.push_back(spec.mapType);
    out.push_back(spec.imageType);
    Put16(out, 0); // first colour-map index
    Put16(out, spec.mapLength);
    out.push_back(spec.mapEntryBits);
    Put16(out, 0); // x origin
    Put16(out, 0); // y origin
    Put16(out, spec.width);
    Put16(out, spec.height);
    out.push_back(spec.bitsPerPixel);
    out.push_back(spec.descriptor);
    out.insert(out.end(), spec.id.begin(), spec.id.end());
    out.insert(out.end(), spec.colourMap.begin(), spec.colourMap.end());
    if (spec.imageType & 8)
        EncodeRuns(spec.values, spec.bitsPerPixel / 8, out);
    else
        out.insert(out.end(), spec.values.begin(), spec.values.end());
    return out;
}

std::vector<uint8_t> DdsFile(const DdsSpec& spec)
{
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, spec.flags);
    Put32(out, spec.height);
    Put32(out, spec.width);
    Put32(out, spec.pitchOrLinearSize);
    Put32(out, spec.depth);
    Put32(out, 1); // mipmap count
    out.resize(out.size() + 44, 0);
    Put32(out, 32);
    Put32(out, spec.pixelFlags);
    uint8_t fourCC[4] = {};
    std::memcpy(fourCC, spec.fourCC.data(), std::min<size_t>(4, spec.fourCC.size()));
    out.insert(out.end(), fourCC, fourCC + 4);
    Put32(out, spec.bitsPerPixel);
    for (uint32_t mask : spec.masks)
        Put32(out, mask);
    Put32(out, spec.caps);
    Put32(out, spec.caps2);
    out.resize(out.size() + 12, 0);
    out.insert(out.end(), spec.data.begin(), spec.data.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace ImageGen
