// Count checks of the sprite-file reader.
#include "engine/render2d/sprites/SprReadLimits.h"

#include <limits>

#include "engine/core/base/Exception.h"

namespace SprSDK {

// Compares counts taken from a file with the bytes its stream still holds, so that a damaged count
// is refused before memory is reserved or a seek is made for it.
int32_t GetRemainingBytes(Engine::CArchive& ar)
{
    Engine::CAbstractFile* stream = ar.GetStream();
    const int32_t position = stream->Tell();
    const int32_t size = stream->GetSize();
    if (position < 0 || size <= position)
        return 0;
    return size - position;
}

void CheckReadCount(Engine::CArchive& ar, int64_t count, int32_t minRecordBytes, const char* what)
{
    if (count < 0)
        throw Engine::CException("SPR File : Invalid %s count %lld", what, static_cast<long long>(count));
    const int32_t remaining = GetRemainingBytes(ar);
    // A count above the bytes left fails before the product could overflow.
    const int64_t needed = count > remaining ? count : count * minRecordBytes;
    // With 100 bytes left, five records of 20 bytes pass and six, needing 120, are refused.
    if (needed > remaining)
    {
        // The message prints an int, so a need of 3000000000 bytes is shown as 2147483647.
        const int64_t shown = needed > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                           : needed;
        throw Engine::CException("Archive serialization error: Cannot read %d bytes, %d readed",
                                 static_cast<int>(shown), static_cast<int>(remaining));
    }
}

} // namespace SprSDK
