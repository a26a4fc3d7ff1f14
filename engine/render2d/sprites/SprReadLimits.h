#pragma once
// Checks of the counts and sizes a sprite file gives before anything is reserved or skipped
// for them: a count is refused when it is negative or when its records, at their smallest,
// cannot fit in what is left of the stream.
#include <cstdint>

#include "engine/core/io/Archive.h"

namespace SprSDK {

// Bytes from the archive stream's position to its end (0 when at or past it).
int32_t GetRemainingBytes(Engine::CArchive& ar);

// Throws Engine::CException "SPR File : Invalid %s count %d" for a negative count, and the
// archive's short-read text "Archive serialization error: Cannot read %d bytes, %d readed"
// (the bytes the records need at least, the bytes left) when they cannot fit.
void CheckReadCount(Engine::CArchive& ar, int64_t count, int32_t minRecordBytes, const char* what);

} // namespace SprSDK
