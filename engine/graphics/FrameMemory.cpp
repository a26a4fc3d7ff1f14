#include "engine/graphics/FrameMemory.h"

#include <malloc.h>

namespace Engine::Graphics {

void KeepFrameMemory()
{
    // Setting either threshold also stops the C library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

} // namespace Engine::Graphics
