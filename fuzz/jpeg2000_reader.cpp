// Fuzz target of the JPEG 2000 reader: inputs that the decoding entry detects as JPEG 2000, on the
// game's roads of an image file (see fuzz/support/ImageFuzz.h).
#include "fuzz/support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ImageFuzz::DecodeImageBytes(data, size, Engine::Graphics::IMAGE_FORMAT_JPEG2000);
}
