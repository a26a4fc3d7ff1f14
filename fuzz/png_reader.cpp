// Fuzz target of the PNG reader: inputs that the decoding entry detects as PNG, on the
// game's roads of an image file (see fuzz/support/ImageFuzz.h).
// The mutator makes PNG chunk checksums right after every mutation and now and then changes
// a field of the header chunk (size, depth, colour type, interlacing), which the reader would
// never see behind a broken checksum.
#include "fuzz/support/ChecksumMutators.h"
#include "fuzz/support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ImageFuzz::DecodeImageBytes(data, size, Engine::Graphics::IMAGE_FORMAT_PNG);
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return Fuzz::MutatePng(data, size, maxSize, seed);
}
