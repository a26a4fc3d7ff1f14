// Fuzz target of the WAV reader: the bytes as a ".wav" file on the game's road of a sound
// file (opened by name, prepared, read whole, streamed from memory).
#include "fuzz/support/SampleFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return SampleFileFuzz::ReadSoundFile(data, size, "fuzz.wav");
}
