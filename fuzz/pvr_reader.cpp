// Fuzz target of the PVR reader: inputs that the decoding entry detects as PVR, on the
// game's roads of an image file (see fuzz/support/ImageFuzz.h).
#include "fuzz/support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ImageFuzz::DecodeImageBytes(data, size, Engine::Graphics::IMAGE_FORMAT_PVR);
}
