// Fuzz target of sprite files: the bytes are read as a sprite file into a library through the
// engine's reading entry; when that succeeds, every bitmap's packed streams are decoded as a
// loaded file decodes them and moved into a device bitmap, and the sprites are walked as
// drawing and animation walk them.
//
// The mutator keeps the checksums of the PNG streams inside the file right (see
// fuzz/support/ChecksumMutators.h).
//
// Seeds: fuzz/corpus/spr_reader/, written by tools/sprgen (sprcorpus).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/image/Bitmap.h"
#include "engine/render2d/sprites/SprFile.h"
#include "fuzz/support/ChecksumMutators.h"
#include "fuzz/support/ImageFuzz.h"

namespace {

using namespace Engine::Graphics;

// Decodes the bitmap unless one of its streams declares more pixels than the fuzzer affords.
void DecodeBitmap(AnimSDK::CAnimBitmap& bitmap, const uint8_t* data, size_t size, Engine::CMemoryFile& file)
{
    for (auto [position, length] : {std::pair{bitmap.colorStreamPosition, bitmap.colorStreamSize},
                                    std::pair{bitmap.alphaStreamPosition, bitmap.alphaStreamSize}})
        if (position >= 0 && length > 0 && size_t(position) + size_t(length) <= size &&
            ImageFuzz::DeclaredPixels(data + position, size_t(length)) > ImageFuzz::kMaxPixels)
            return;
    try
    {
        bitmap.LoadImageFromSprFile(file);
    }
    catch (const Engine::CException&)
    {
        return;
    }
    Engine::ref_ptr<CBitmap> device = new CBitmap;
    device->TakePixels(bitmap.width, bitmap.height, bitmap.pixels, bitmap.pixelFormat);
}

void WalkSprites(const SprSDK::CSprSpriteLib& library)
{
    for (const SprSDK::CSprSprite* sprite : library.GetSprites())
    {
        for (double t : {0.0, 0.37, 12.5, 1.0e9})
            (void)SprFile::CAnimSprite::GetFrameAtTime(t, int32_t(sprite->frames.size()), sprite->timing);
        for (const SprSDK::CSprFrame& frame : sprite->frames)
            for (size_t i = 0; i < frame.pieces.size(); ++i)
            {
                float u0, v0, u1, v1;
                frame.pieces[i].GetTexCoords(u0, v0, u1, v1);
                (void)frame.GetPieceBitmapIndex(int32_t(i));
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(INT32_MAX))
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    Engine::CMemoryFile file(copy.data(), int32_t(copy.size()));
    Engine::CArchive ar(file, false);
    SprSDK::CSprSpriteLib library;
    try
    {
        SprFile::CSprFile::Load(ar, library);
    }
    catch (const Engine::CException&)
    {
        return 0;
    }
    for (AnimSDK::CAnimBitmap* bitmap : library.GetBitmaps())
        DecodeBitmap(*bitmap, data, size, file);
    WalkSprites(library);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return Fuzz::MutatePng(data, size, maxSize, seed);
}
