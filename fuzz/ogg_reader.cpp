// Fuzz target of the Ogg Vorbis reader: the bytes as an ".ogg" file on the game's road of a
// sound file (opened by name, prepared, read whole, streamed from memory). The mutator makes
// the page checksums right after every mutation and now and then changes a field of the
// stream's identification header (channels, rate, block sizes), which the reader would never
// see behind a broken checksum.
#include "fuzz/support/ChecksumMutators.h"
#include "fuzz/support/SampleFileFuzz.h"

// The system's Ogg Vorbis file library keeps the serial-number list of a second stream whose
// headers fail to read while it opens a chained file (8 bytes, freed on no path of its open);
// the reader cannot reach that list, so it is not a leak of ours. The input that shows it is a
// regression seed of this target.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return SampleFileFuzz::ReadSoundFile(data, size, "fuzz.ogg");
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return Fuzz::MutateOggVorbis(data, size, maxSize, seed);
}
