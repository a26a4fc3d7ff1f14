// Writing sprite files and building libraries from pixels.
#include "tools/sprgen/SprWriter.h"

#include <cstdio>
#include <cstring>

#include "engine/core/io/AbstractFile.h"

namespace SprTools {

using Engine::CArchive;

// The archive must be open for writing. The chunks are written one after the other, each closed
// before the next begins.
void WriteSprFile(CArchive& ar, SprSDK::CSprSpriteLib& library)
{
    ar.WriteInt(int32_t(Engine::Graphics::SprFile::kSprFileMagic));
    ar.WriteInt(kWrittenFileVersion);
    ar.BeginChunk(0, 0); // the leading chunk that readers skip
    ar.EndChunk();
    ar.BeginChunk(int32_t(Engine::Graphics::SprFile::kSprPartId), SprSDK::kSpriteRecordVersion);
    // Gets the same version as the chunk header above. If the two differed, a reader would parse
    // the body by the wrong layout.
    SprSDK::CSprSpriteLib::Serialize(ar, library, SprSDK::kSpriteRecordVersion);
    ar.EndChunk();
}

std::vector<uint8_t> SprFileBytes(SprSDK::CSprSpriteLib& library)
{
    Engine::CMemoryFile memory;
    CArchive ar(memory, true);
    WriteSprFile(ar, library);
    const uint8_t* data = memory.GetData();
    // The bytes are copied out because the memory file ends with this function.
    return std::vector<uint8_t>(data, data + memory.GetSize());
}

bool SaveSprFile(const std::string& path, SprSDK::CSprSpriteLib& library)
{
    // Serialising comes before fopen, which empties an existing file: if the library's writing
    // throws, the old file on disk is still whole.
    const std::vector<uint8_t> bytes = SprFileBytes(library);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result counts too, since
    // buffered bytes may reach the disk only there.
    return std::fclose(file) == 0 && written;
}

// Reads width * height * 4 bytes from pixels, rows packed without gaps. They are copied, so the
// caller may free its buffer afterwards.
AnimSDK::CAnimBitmap* AddBitmap(SprSDK::CSprSpriteLib& library, int32_t width, int32_t height,
                                const uint32_t* pixels, AnimSDK::CCompressionProfile* profile)
{
    // Runs even when the caller passes a profile, and makes sure that front() below has an element
    // to return.
    if (library.GetProfiles().empty())
        library.AddProfile();
    AnimSDK::CAnimBitmap* bitmap = library.CreateBitmap();
    bitmap->Allocate(width, height);
    std::memcpy(bitmap->pixels, pixels, size_t(width) * size_t(height) * 4);
    bitmap->profile = profile ? profile : library.GetProfiles().front();
    library.AddBitmap(bitmap);
    return bitmap;
}

// The bitmap should be at least frameCount * frameWidth wide, as nothing here compares the two. A
// frameCount of 0 adds a sprite without frames.
SprSDK::CSprSprite* AddStripSprite(SprSDK::CSprSpriteLib& library, const char* name, AnimSDK::CAnimBitmap* bitmap,
                                   int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                                   float framesPerSecond)
{
    SprSDK::CSprSprite* sprite = library.CreateSprite();
    sprite->name = name;
    sprite->timing.framesPerSecond = framesPerSecond;
    for (int32_t i = 0; i < frameCount; ++i)
    {
        SprSDK::CSprFrame frame;
        frame.owner = sprite;
        frame.width = frameWidth;
        frame.height = frameHeight;
        SprSDK::CSprFramePiece piece;
        piece.bitmap = bitmap;
        // Right and bottom lie one past the last pixel: with frames 4 wide, frame 0 covers 0 to 4
        // and frame 1 covers 4 to 8.
        piece.left = i * frameWidth;
        piece.top = 0;
        piece.right = piece.left + frameWidth;
        piece.bottom = frameHeight;
        frame.pieces.push_back(piece);
        sprite->frames.push_back(frame);
    }
    library.AddSprite(sprite);
    return sprite;
}

// The cell size must not be 0, because it divides the coordinates.
std::vector<uint32_t> PatternPixels(int32_t width, int32_t height, int32_t cell, uint8_t alpha)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t cx = uint32_t(x / cell);
            const uint32_t cy = uint32_t(y / cell);
            // The factors are odd, so red takes 256 different values before it repeats over the
            // columns, and green does the same over the rows.
            const uint32_t red = (cx * 67u + 40u) & 0xFFu;
            const uint32_t green = (cy * 91u + 20u) & 0xFFu;
            const uint32_t blue = ((cx + cy) * 53u + 100u) & 0xFFu;
            // Red is the lowest byte and alpha the highest. The first cell has red 40, green 20
            // and blue 100, which gives 0xFF641428 when opaque.
            pixels[size_t(y) * size_t(width) + size_t(x)] = red | green << 8 | blue << 16 | uint32_t(alpha) << 24;
        }
    return pixels;
}

} // namespace SprTools
