#pragma once
// Writer of sprite files for the tests, the fuzz seeds and the demo data: the container
// ("anim", version, an empty leading chunk, the "spr" chunk) around the library body that
// SprSDK::CSprSpriteLib writes, and helpers that build a library from pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/SprFileFormat.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace SprTools {

// The container version and the sprite-record version written.
inline constexpr int32_t kWrittenFileVersion = 4120;

// Writes a whole sprite file (container and library body) into an archive opened for
// writing. Throws what the library's writing throws.
void WriteSprFile(Engine::CArchive& ar, SprSDK::CSprSpriteLib& library);
// The whole file as bytes.
std::vector<uint8_t> SprFileBytes(SprSDK::CSprSpriteLib& library);
// Writes the bytes to a file on disk; false when it cannot be written.
bool SaveSprFile(const std::string& path, SprSDK::CSprSpriteLib& library);

// A bitmap of the library holding a copy of width x height default-format pixels, with the
// given profile (the first profile, made when the library has none, for null).
AnimSDK::CAnimBitmap* AddBitmap(SprSDK::CSprSpriteLib& library, int32_t width, int32_t height,
                                const uint32_t* pixels, AnimSDK::CCompressionProfile* profile = nullptr);

// A sprite whose frames are `frameCount` cells of frameWidth x frameHeight taken left to
// right from the bitmap, one placed piece each.
SprSDK::CSprSprite* AddStripSprite(SprSDK::CSprSpriteLib& library, const char* name, AnimSDK::CAnimBitmap* bitmap,
                                   int32_t frameWidth, int32_t frameHeight, int32_t frameCount,
                                   float framesPerSecond = 15.0f);

// width x height pixels of a pattern that differs per cell of `cell` pixels (opaque unless
// alpha is given): colours a test can tell apart after lossless packing.
std::vector<uint32_t> PatternPixels(int32_t width, int32_t height, int32_t cell, uint8_t alpha = 0xFF);

} // namespace SprTools
