// Fuzz target of local bitmaps: any bytes opened as a C library file and decoded as a picture
// file is, then the decoded pixels built into atlas pages of a sprite library the way a
// loaded sprite file adds them (trimming, splitting, packing, pixel copy). The mutator keeps
// PNG chunk checksums right (see fuzz/support/ChecksumMutators.h).
#include <cstdio>

#include "engine/render2d/sprites/TexturePacker.h"
#include "fuzz/support/ChecksumMutators.h"
#include "fuzz/support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Engine::Graphics;
    if (size == 0 || size > size_t(INT32_MAX) || ImageFuzz::DeclaredPixels(data, size) > ImageFuzz::kMaxPixels)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    if (!file)
        return 0;
    CImageData image;
    image.Init();
    const bool decoded = DecodeImageFromFile(image, file);
    std::fclose(file);
    if (decoded && image.HoldsDefaultPixels())
    {
        SprSDK::CSprSpriteLib library;
        AnimSDK::CTexturePacker::PackLocalBitmap(library, "local", reinterpret_cast<const uint32_t*>(image.pixels),
                                                 image.width, image.height);
    }
    image.Release();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return Fuzz::MutatePng(data, size, maxSize, seed);
}
