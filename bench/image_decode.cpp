// Decoding a 2048 x 2048 PNG and a 2048 x 2048 JPEG through the engine's decoding entry
// (DecodeImageFromMemory: format detection, the reader over a memory stream, default-format
// pixels) beside the library's own decode of the same bytes as the reference: libpng reading
// the RGBA file into rows, libjpeg decoding the colour file into RGB rows from memory. Both
// sides make their output buffer in every iteration, as every decode must. The files are
// written by the engine's writers from a generated picture; the rate is pixels per second.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/image/ImageDecoder.h"
#include "tools/imagegen/ImageGen.h"

namespace {

using namespace Engine::Graphics;

// The encoded files are made once, on first use, and the four benchmarks registered at the end
// only read them. This side length sizes the picture and also the item counts, 2048 * 2048 =
// 4,194,304 pixels per iteration, so the rates hold only while both use it.
constexpr int kSide = 2048;

struct SFiles
{
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;
};

const SFiles& Files()
{
    // Each benchmark asks for the files before its timed loop starts, so the encoding done by the
    // first caller is not measured.
    static const SFiles files = [] {
        SFiles made;
        std::vector<uint8_t> picture = ImageGen::TestPicture(kSide, kSide);
        CImageData image;
        image.Init();
        image.width = image.height = kSide;
        image.pixels = picture.data();
        image.borrowed = 1;
        int32_t size = 0;
        uint8_t* data = nullptr;
        if (!EncodePNGToMemory(image, true, -1, size, data))
            std::abort();
        made.png.assign(data, data + size);
        // The bytes are already copied into the vector; the pointer and size are then reused for
        // the JPEG.
        std::free(data);
        if (!EncodeJPEGToMemory(image, 90, -1, size, data))
            std::abort();
        made.jpeg.assign(data, data + size);
        std::free(data);
        return made;
    }();
    return files;
}

void DecodeWithEngine(benchmark::State& state, const std::vector<uint8_t>& file)
{
    for (auto _ : state)
    {
        CImageData image;
        image.Init();
        if (!DecodeImageFromMemory(file.data(), int32_t(file.size()), image, false, true, true))
            state.SkipWithError("the engine did not decode the file");
        benchmark::DoNotOptimize(image.pixels);
        // Releasing inside the loop puts the buffer's whole lifetime in the measured time, as with
        // the references' vectors.
        image.Release();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// ---- libpng ----

struct SPngSource
{
    const uint8_t* data;
    size_t size;
    // Read position, kept at or below size by ReadPngBytes.
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<SPngSource*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids the overflow that adding count to the position could
    // cause. png_error does not return: it jumps to the setjmp in DecodePngGuarded, so the copy is
    // never reached.
    if (count > source->size - source->at)
        png_error(png, "end of data");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// The vectors belong to the caller because a longjmp runs no destructors: on an error this
// function returns false and the caller's objects are still destroyed normally.
bool DecodePngGuarded(png_structp png, png_infop info, SPngSource* source, std::vector<png_bytep>* rows,
                      std::vector<uint8_t>* pixels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadPngBytes);
    png_read_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // An 8-bit RGBA row takes 2048 * 4 = 8192 bytes, 16,777,216 for the picture. The buffer must
    // have its final size before the row pointers are taken, since a later reallocation would
    // leave them dangling.
    pixels->resize(rowBytes * height);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = pixels->data() + size_t(y) * rowBytes;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

void DecodePngReference(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Files().png;
    for (auto _ : state)
    {
        SPngSource source = {file.data(), file.size(), 0};
        std::vector<png_bytep> rows;
        std::vector<uint8_t> pixels;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (!DecodePngGuarded(png, info, &source, &rows, &pixels))
            state.SkipWithError("libpng did not decode the file");
        // Reached after a failed decode too, so both libpng structures are freed in every
        // iteration.
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// ---- libjpeg ----

void DecodeJpegReference(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Files().jpeg;
    for (auto _ : state)
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error); // a valid file: the default exit is never taken
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // The output dimensions are valid only after jpeg_start_decompress; three components give
        // 2048 * 3 = 6144 bytes per row.
        const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
        std::vector<uint8_t> pixels(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            // jpeg_read_scanlines advances output_scanline, which both moves this pointer and ends
            // the loop.
            JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        // Must follow the last scanline; finishing earlier is an error in libjpeg.
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void DecodePngEngine(benchmark::State& state) { DecodeWithEngine(state, Files().png); }
void DecodeJpegEngine(benchmark::State& state) { DecodeWithEngine(state, Files().jpeg); }

} // namespace

// All four rows use wall-clock time, so each engine rate compares directly with its reference.
BENCHMARK(DecodePngReference)->Name("DecodePNG/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodePngEngine)->Name("DecodePNG/engine")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeJpegReference)->Name("DecodeJPEG/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeJpegEngine)->Name("DecodeJPEG/engine")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
