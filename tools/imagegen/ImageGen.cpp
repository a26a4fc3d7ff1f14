/*
 * Builds image files in memory and returns each as a vector of bytes; in the PNG, JPEG and JP2
 * paths an empty vector means failure. Those three run a library encoder that writes into memory,
 * while TGA, DDS and PSD are laid out field by field with the little-endian and big-endian Put
 * helpers. libpng and libjpeg report errors by a long jump, so their call sequences sit in guarded
 * functions without C++ objects to destroy, and the callers own the buffers and release the
 * library structs on both outcomes.
 */
#include "tools/imagegen/ImageGen.h"

#include <png.h>

// libjpeg's header needs the C library's FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <openjpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ImageGen {

namespace {

// Low byte first, as TGA and DDS store numbers: 0x1234 becomes 34 12, and bits above the low 16
// are dropped.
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
    // The io pointer is the vector PngFile registered with png_set_write_fn. libpng hands the file
    // over in pieces and in order, so each piece goes at the end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng requires that an error handler never returns; the jump lands at the setjmp in
// WritePngGuarded, which then returns false.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// The empty handler keeps libpng from printing warnings to stderr; a warning does not fail the
// file.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of; the buffers live in the caller.
bool WritePngGuarded(png_structp png, png_infop info, const PngSpec& spec, png_bytep* rows)
{
    // This has to precede the libpng calls below, because their errors jump back here. A local
    // with a destructor must not be added to this function, since the jump would skip it.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Entries are three plain bytes, the layout of png_color, so a cast is enough. libpng wants
    // the number of entries: 12 bytes are 4 colours.
    if (!spec.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(spec.palette.data()), int(spec.palette.size() / 3));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    // 0 is a real grey level, black, which is why a negative number means no transparent colour.
    if (spec.transparentGrey >= 0)
    {
        png_color_16 colour = {};
        colour.gray = png_uint_16(spec.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // Writes the chunks that go ahead of the pixels, so the header, palette and transparency must
    // all be set by now.
    png_write_info(png, info);
    // png_write_image makes the Adam7 passes itself, so the rows are whole, non-interlaced ones in
    // both modes.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// --- JPEG through libjpeg -----------------------------------------------------------------

struct JpegError
{
    // Must stay the first member: libjpeg knows only the address of pub, and OnJpegError casts
    // that address back to the whole JpegError to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// What one encoding needs on both sides of the jump. It lives in JpegFile, outside the function
// that calls setjmp, so its members keep their values after a longjmp.
struct JpegJob
{
    jpeg_compress_struct cinfo;
    JpegError error;
    // Null and a size of 0 make jpeg_mem_dest allocate the buffer with malloc and grow it as
    // needed; JpegFile copies the result and frees it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
};

bool WriteJpegGuarded(JpegJob& job, int width, int height, int components, const uint8_t* samples, int quality,
                      bool progressive)
{
    // Set before jpeg_create_compress, because that call can already fail through OnJpegError.
    if (setjmp(job.error.jump))
        return false;
    jpeg_compress_struct& cinfo = job.cinfo;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.out, &job.size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // jpeg_set_defaults derives the file's colour space and sampling from this field, so it has to
    // be set first.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The scan script depends on the components that jpeg_set_defaults has set up, so this cannot
    // move above it.
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // jpeg_write_scanlines advances next_scanline, which drives both the loop and this offset.
        // For RGB 16 wide, row 2 starts at byte 2 * 16 * 3 = 96.
        JSAMPROW row = const_cast<JSAMPROW>(samples + size_t(cinfo.next_scanline) * size_t(width) * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// --- TGA run-length packets ---------------------------------------------------------------

void EncodeRuns(const std::vector<uint8_t>& values, size_t bytes, std::vector<uint8_t>& out)
{
    // Whole values only: a remainder shorter than one value is ignored, and a value size of 0
    // writes nothing instead of dividing by zero.
    const size_t count = bytes ? values.size() / bytes : 0;
    auto same = [&](size_t a, size_t b) { return std::memcmp(&values[a * bytes], &values[b * bytes], bytes) == 0; };
    size_t i = 0;
    while (i < count)
    {
        // The header byte keeps the length minus one in its low 7 bits, hence the limit of 128
        // values. A longer run simply continues in the next packet: 130 equal values become
        // packets of 128 and 2.
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2)
        {
            // The top bit marks a run, and the value follows once: five equal values give 0x84 and
            // one value.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), values.begin() + long(i * bytes), values.begin() + long((i + 1) * bytes));
            i += run;
            continue;
        }
        // Raw values until the next repeat begins.
        size_t raw = 1;
        // Looks one value ahead, so the first value of a repeat is left for the run packet. With
        // 1, 2, 3, 3 the raw packet stops after 2. The last value has no successor and is always
        // taken if there is room.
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
    // The generator below is a xorshift, which would stay at 0 forever if started there; the added
    // 1 gives seed 0 a usable state.
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // From -4 to 3. The state moves on once per pixel in row order, so the same size and
            // seed always give the same bytes.
            const int noise = int(state & 7) - 4;
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            // The gradient runs from 0 to 255 across the width: at width 13, x = 6 gives 6 * 255 /
            // 12 = 127 before the noise. A width of 1 divides by 1 instead of 0.
            p[0] = clamp(x * 255 / (width > 1 ? width - 1 : 1) + noise);
            p[1] = clamp(y * 255 / (height > 1 ? height - 1 : 1) - noise);
            p[2] = clamp(((x + y) * 3) % 256 + noise);
            // Alpha stays between 56 and 255, since the remainder is at most 199.
            p[3] = clamp(255 - (x * y) % 200);
        }
    }
    return pixels;
}

size_t PngRowBytes(const PngSpec& spec)
{
    // Grey and palette images, types 0 and 3, have one channel and take the last branch.
    const int channels = spec.colorType == 2 ? 3 : spec.colorType == 4 ? 2 : spec.colorType == 6 ? 4 : 1;
    // Rounds up to whole bytes, because each PNG row starts on a byte boundary: 5 palette pixels
    // of 4 bits are 20 bits, so 3 bytes.
    return (size_t(spec.width) * size_t(channels) * size_t(spec.bitDepth) + 7) / 8;
}

std::vector<uint8_t> PngFile(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    const size_t rowBytes = PngRowBytes(spec);
    // libpng would read past the end of a short buffer, so it is refused here. Surplus bytes are
    // ignored.
    if (spec.rows.size() < rowBytes * spec.height)
        return out;
    std::vector<png_bytep> rows(spec.height);
    // The pointers refer to the spec's own bytes; libpng's signature is not const, but it only
    // reads them.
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
    // Accepts null structs, so it also covers a failed creation.
    png_destroy_write_struct(&png, &info);
    // An error can come after the signature and some chunks were already appended, and half a file
    // must not look like a result.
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
    // Zeroed first so that jpeg_destroy_compress finds no memory manager to release if creation
    // itself failed.
    std::memset(&job.cinfo, 0, sizeof(job.cinfo));
    // jpeg_std_error fills in all the handlers, so the two replacements must come after it; the
    // default error_exit would end the process.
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
    // Bit 3 of the type selects the packets: 9 is 1 + 8, colour-mapped and encoded. The header is
    // the same either way.
    if (spec.imageType & 8)
        EncodeRuns(spec.values, spec.bitsPerPixel / 8, out);
    else
        out.insert(out.end(), spec.values.begin(), spec.values.end());
    return out;
}

std::vector<uint8_t> DdsFile(const DdsSpec& spec)
{
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    // The description's own size. The 7 numbers from here take 28 bytes, the reserved space 44,
    // the pixel format 32, the two caps 8 and the tail 12, which makes 124.
    Put32(out, 124);
    Put32(out, spec.flags);
    // Height comes before width in this format.
    Put32(out, spec.height);
    Put32(out, spec.width);
    Put32(out, spec.pitchOrLinearSize);
    Put32(out, spec.depth);
    Put32(out, 1); // mipmap count
    out.resize(out.size() + 44, 0);
    Put32(out, 32);
    Put32(out, spec.pixelFlags);
    // A shorter code is padded with zeros and a longer one cut to 4 bytes, so the fields after it
    // keep their offsets.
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

namespace {

OPJ_SIZE_T AppendJp2(void* buffer, OPJ_SIZE_T size, void* user)
{
    // The pair is the file so far and the write position. OpenJPEG seeks back to fill in box
    // lengths, so a write may overwrite earlier bytes and must not simply append.
    auto* out = static_cast<std::pair<std::vector<uint8_t>, size_t>*>(user);
    if (out->second + size > out->first.size())
        out->first.resize(out->second + size);
    std::memcpy(out->first.data() + out->second, buffer, size);
    out->second += size;
    return size;
}

OPJ_OFF_T SkipJp2(OPJ_OFF_T count, void* user)
{
    // Moves only the position; if a later write starts past the end, its resize fills the gap with
    // zeros.
    static_cast<std::pair<std::vector<uint8_t>, size_t>*>(user)->second += size_t(count);
    return count;
}

OPJ_BOOL SeekJp2(OPJ_OFF_T offset, void* user)
{
    static_cast<std::pair<std::vector<uint8_t>, size_t>*>(user)->second = size_t(offset);
    return OPJ_TRUE;
}

} // namespace

// The sum wraps at 256. Component 1 at (2, 3) gives 60 + 18 + 51 = 129.
uint8_t Jp2Sample(int component, uint32_t x, uint32_t y) { return uint8_t(component * 60 + x * 9 + y * 17); }

std::vector<uint8_t> Jp2File(const Jp2Spec& spec)
{
    std::vector<opj_image_cmptparm_t> parameters(size_t(spec.components));
    for (int k = 0; k < spec.components; ++k)
    {
        opj_image_cmptparm_t& p = parameters[size_t(k)];
        std::memset(&p, 0, sizeof(p));
        // The step is a divisor below, so it must be at least 1. In a one-component image it
        // applies to that component.
        p.dx = p.dy = k == spec.components - 1 ? spec.lastComponentStep : 1;
        p.x0 = spec.x0;
        p.y0 = spec.y0;
        // Counts the multiples of dx inside the area, each bound being divided rounding up. With
        // x0 = 3, width 6 and dx 2 it is 5 - 2 = 3: columns 4, 6 and 8.
        p.w = (spec.x0 + spec.width + p.dx - 1) / p.dx - (spec.x0 + p.dx - 1) / p.dx;
        p.h = (spec.y0 + spec.height + p.dy - 1) / p.dy - (spec.y0 + p.dy - 1) / p.dy;
        p.prec = 8;
    }
    const OPJ_COLOR_SPACE space =
        spec.components == 3 ? OPJ_CLRSPC_SRGB : spec.components < 3 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_UNSPECIFIED;
    opj_image_t* image = opj_image_create(OPJ_UINT32(spec.components), parameters.data(), space);
    if (!image)
        return {};
    image->x0 = spec.x0;
    image->y0 = spec.y0;
    image->x1 = spec.x0 + spec.width;
    image->y1 = spec.y0 + spec.height;
    for (int k = 0; k < spec.components; ++k)
        for (uint32_t y = 0; y < parameters[size_t(k)].h; ++y)
            for (uint32_t x = 0; x < parameters[size_t(k)].w; ++x)
                image->comps[k].data[y * parameters[size_t(k)].w + x] = Jp2Sample(k, x, y);
    opj_cparameters_t encoder;
    opj_set_default_encoder_parameters(&encoder);
    encoder.tcp_numlayers = 1;
    // A rate of 0 in the single layer means no bytes are discarded, which keeps the file lossless.
    encoder.tcp_rates[0] = 0;
    encoder.cp_disto_alloc = 1;
    const uint32_t smaller = std::min(spec.width, spec.height);
    // Adds a resolution while the shorter side can still be halved without reaching 0, up to 6: a
    // side of 8 gives 4, a side of 5 gives 3.
    encoder.numresolution = 1;
    while (encoder.numresolution < 6 && (smaller >> encoder.numresolution) > 0)
        ++encoder.numresolution;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    std::pair<std::vector<uint8_t>, size_t> out;
    // No free function is passed, because the pair is a local here; it has to outlive the stream
    // that writes to it.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, AppendJp2);
    opj_stream_set_skip_function(stream, SkipJp2);
    opj_stream_set_seek_function(stream, SeekJp2);
    // Stops at the first step that fails; the cleanup below runs in both cases.
    const bool ok = opj_setup_encoder(codec, &encoder, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? out.first : std::vector<uint8_t>();
}

namespace {

void PutBig16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    PutBig16(out, value >> 16);
    PutBig16(out, value & 0xFFFF);
}

// A length and then the bytes; an empty section is still written, as a length of 0.
void PutSection(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    PutBig32(out, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

std::vector<uint8_t> PackBits(const uint8_t* row, size_t size)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < size)
    {
        size_t run = 1;
        while (i + run < size && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2)
        {
            // Runs of 2 to 128 give 255 down to 129 and literals give 0 to 127, so 128, which
            // PackBits leaves without a meaning, never appears. The row 5, 5, 5, 7, 8 becomes 254,
            // 5, 1, 7, 8.
            out.push_back(uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        // Ends the literal where two equal bytes begin, so that they go into a repeat.
        while (i + literal < size && literal < 128 &&
               !(i + literal + 1 < size && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(uint8_t(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
    return out;
}

std::vector<uint8_t> PsdFile(const PsdSpec& spec)
{
    std::vector<uint8_t> out = {'8', 'B', 'P', 'S'};
    PutBig16(out, spec.version);
    out.resize(out.size() + 6, 0);
    PutBig16(out, spec.channels);
    PutBig32(out, spec.height);
    PutBig32(out, spec.width);
    PutBig16(out, spec.bits);
    PutBig16(out, spec.colorMode);
    PutSection(out, spec.colorModeData);
    PutSection(out, spec.resources);
    PutSection(out, spec.layers);
    PutBig16(out, spec.compression);
    if (spec.compression != 1)
    {
        out.insert(out.end(), spec.planes.begin(), spec.planes.end());
        return out;
    }
    const size_t rowSize = size_t(spec.width) * spec.bits / 8;
    // Counts the rows of all channels together, and a row size of 0 gives none. Three 16-bit
    // channels of 5 x 3 hold 90 bytes in rows of 10, so 9 rows.
    const size_t rows = rowSize ? spec.planes.size() / rowSize : 0;
    // The byte counts of all rows stand before the first packed row, so the packed data is
    // collected here and added after the loop.
    std::vector<uint8_t> packed;
    for (size_t r = 0; r < rows; ++r)
    {
        const std::vector<uint8_t> row = PackBits(spec.planes.data() + r * rowSize, rowSize);
        PutBig16(out, uint32_t(row.size()));
        packed.insert(packed.end(), row.begin(), row.end());
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that did not open leaves the stream in a failed state, so this reports that as well
    // as a failed write.
    return bool(file);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take the raw bytes; formatted ones would skip whitespace. A file
    // that did not open yields no bytes.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace ImageGen
