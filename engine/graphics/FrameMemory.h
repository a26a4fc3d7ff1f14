#pragma once
// The C library's allocator as frames on a software rasteriser need it. Mesa's llvmpipe takes
// and gives back its scene memory (bins and vertex data, megabytes at thousands of sprites)
// every frame. With the C library's default thresholds, which move with the allocation
// history, blocks of that size are mapped and unmapped, or the top of the heap is given back
// to the kernel and taken again, and the page faults of every frame land on the main thread or
// on the rasteriser's threads depending on what the process allocated before: the same frame
// then costs the main thread several times as much in one process as in another. Fixed
// thresholds keep that memory in the process from frame to frame.
namespace Engine::Graphics {

// Fixes the allocator's thresholds: blocks up to 32 MB come from the heap (not from maps of
// their own), and up to 128 MB of free memory at the heap's top is kept. Called once, first
// thing at start-up (the program and the benchmarks), before any thread allocates.
void KeepFrameMemory();

} // namespace Engine::Graphics
