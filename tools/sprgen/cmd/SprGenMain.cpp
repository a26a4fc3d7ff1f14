// sprgen: makes a sprite file from image files, one bitmap and one single-frame sprite per
// image, the sprite named after the file name without folder and extension. The bitmaps are
// packed losslessly (PNG with alpha).
//   sprgen <output .spr> <image> [<image>...]
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/image/ImageDecoder.h"
#include "tools/sprgen/SprWriter.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: sprgen <output .spr> <image> [<image>...]\n");
        return 2;
    }
    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    for (int i = 2; i < argc; ++i)
    {
        std::FILE* file = std::fopen(argv[i], "rb");
        if (!file)
        {
            std::fprintf(stderr, "sprgen: %s: cannot be opened\n", argv[i]);
            return 1;
        }
        Engine::Graphics::CImageData image;
        image.Init();
        const bool decoded = Engine::Graphics::DecodeImageFromFile(image, file);
        std::fclose(file);
        if (!decoded || !image.HoldsDefaultPixels())
        {
            image.Release();
            std::fprintf(stderr, "sprgen: %s: not an image this engine reads\n", argv[i]);
            return 1;
        }
        AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(library, image.width, image.height,
                                                           reinterpret_cast<const uint32_t*>(image.pixels), profile);
        const std::string name = std::filesystem::path(argv[i]).stem().string();
        SprTools::AddStripSprite(library, name.c_str(), bitmap, image.width, image.height, 1);
        image.Release();
    }
    try
    {
        if (!SprTools::SaveSprFile(argv[1], library))
        {
            std::fprintf(stderr, "sprgen: %s: cannot be written\n", argv[1]);
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "sprgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
