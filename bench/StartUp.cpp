// Linked into every benchmark executable: before main runs, the allocator is set up as the
// program sets it up (Engine::Graphics::KeepFrameMemory), so that what a benchmark measures
// does not depend on the allocation history of its process, and the references measured in
// the same process get the same settings.
#include "engine/graphics/FrameMemory.h"

namespace {

const bool g_frameMemoryKept = [] {
    Engine::Graphics::KeepFrameMemory();
    return true;
}();

} // namespace
