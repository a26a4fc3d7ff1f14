#pragma once
// The sprite-file container (".spr", folder "spr/") around the library body:
//
//   offset  size  field
//   0       4     magic "anim"
//   4       4     file version, unsigned, at most 4120
//   8       12    header of a leading chunk of any id and version
//   20      size  its body, skipped unread
//   next    12    chunk header: id "spr\0", version V = the sprite-record version, size
//   next    rest  library body (SprSpriteLib.h)
#include <cstdint>

#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace Engine::Graphics::SprFile {

inline constexpr uint32_t kSprFileMagic = 0x6D696E61;   // "anim"
inline constexpr uint32_t kSprPartId = 0x00727073;      // "spr\0"
inline constexpr uint32_t kMaxSprFileVersion = 4120;

// Reads a whole sprite file from an archive opened for reading into an empty library.
// Throws Engine::CException ".spr File ID is Wrong", ".spr File Version does not Supported",
// ".spr SPR Part of File ID is Wrong" or the library's own errors; the library then keeps
// what was read and the caller discards it.
void LoadSprFile(Engine::CArchive& ar, SprSDK::CSprSpriteLib& library);

} // namespace Engine::Graphics::SprFile
