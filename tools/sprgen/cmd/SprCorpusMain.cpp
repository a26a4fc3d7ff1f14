// sprcorpus: writes the seed corpus of the sprite-file fuzz target (fuzz/corpus/spr_reader/)
// with the sprite-file writer, or with --check fails when the committed seeds are not what it
// makes today.
//   sprcorpus <corpus folder>          writes every seed
//   sprcorpus --check <corpus folder>  fails when a seed is missing or differs
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sprgen/SprWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One 8 x 8 lossless bitmap cut into two 4 x 8 frames; the second frame's piece has a mesh.
Bytes LosslessSeed()
{
    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(8, 8, 4);
    AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(library, 8, 8, pixels.data());
    SprSDK::CSprSprite* sprite = SprTools::AddStripSprite(library, "strip", bitmap, 4, 8, 2, 12.0f);
    sprite->timing.pingPong = true;
    sprite->frames[1].pieces[0].mesh.vertices = {{0, 0, 0, 0}, {4, 0, 1, 0}, {0, 8, 0, 1}};
    sprite->frames[1].pieces[0].mesh.indices = {0, 1, 2};
    return SprTools::SprFileBytes(library);
}

// Two profiles: a JPEG colour stream with a PNG alpha stream, and a raw 4444 stream.
Bytes SplitStreamsSeed()
{
    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* split = library.AddProfile();
    split->colorCodec = AnimSDK::COLOR_CODEC_JPEG;
    split->alphaCodec = AnimSDK::ALPHA_CODEC_PNG;
    AnimSDK::CCompressionProfile* raw = library.AddProfile();
    raw->colorCodec = AnimSDK::COLOR_CODEC_RAW;
    raw->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    raw->rawPixelFormatIndex = 6;
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(8, 4, 2, 0x80);
    AnimSDK::CAnimBitmap* first = SprTools::AddBitmap(library, 8, 4, pixels.data(), split);
    AnimSDK::CAnimBitmap* second = SprTools::AddBitmap(library, 8, 4, pixels.data(), raw);
    SprTools::AddStripSprite(library, "a", first, 8, 4, 1);
    SprTools::AddStripSprite(library, "b", second, 4, 4, 2);
    return SprTools::SprFileBytes(library);
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check)
    {
        std::fprintf(stderr, "usage: sprcorpus [--check] <corpus folder holding one folder per target>\n");
        return 2;
    }
    const std::string folder = std::string(argv[argc - 1]) + "/spr_reader";
    const struct
    {
        const char* name;
        Bytes bytes;
    } seeds[] = {{"lossless.spr", LosslessSeed()}, {"split_streams.spr", SplitStreamsSeed()}};
    bool ok = true;
    for (const auto& seed : seeds)
    {
        const std::string path = folder + "/" + seed.name;
        if (check)
        {
            if (ReadAll(path) != seed.bytes)
            {
                std::fprintf(stderr, "sprcorpus: %s: missing or not what the writer makes\n", path.c_str());
                ok = false;
            }
            continue;
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "sprcorpus: %s: cannot be written\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
