// Reading the sprite-file container.
#include "engine/render2d/sprites/SprFileFormat.h"

#include "engine/core/base/Exception.h"
#include "engine/render2d/sprites/SprReadLimits.h"

namespace Engine::Graphics::SprFile {

// Checks the container's magic and version, jumps over the leading chunk, and hands the rest to
// the library reader, so nothing reaches the library until the container has passed its checks.
void LoadSprFile(CArchive& ar, SprSDK::CSprSpriteLib& library)
{
    uint32_t magic = 0;
    ar.ReadInt(magic);
    if (magic != kSprFileMagic)
        throw CException(".spr File ID is Wrong");
    uint32_t version = 0;
    ar.ReadInt(version);
    if (version > kMaxSprFileVersion)
        throw CException(".spr File Version does not Supported");

    CArchive::CChunkHeader leading;
    ar.ReadChunkHeader(leading);
    // The size comes from the file, so it is held against the bytes left before the seek relies on
    // it.
    SprSDK::CheckReadCount(ar, leading.size, 1, "leading chunk size");
    ar.GetStream()->Seek(leading.size, CAbstractFile::kSeekCurrent);

    CArchive::CChunkHeader part;
    ar.ReadChunkHeader(part);
    if (uint32_t(part.id) != kSprPartId)
        throw CException(".spr SPR Part of File ID is Wrong");
    SprSDK::CSprSpriteLib::Serialize(ar, library, part.version);
}

} // namespace Engine::Graphics::SprFile
