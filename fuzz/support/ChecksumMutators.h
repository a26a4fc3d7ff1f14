#pragma once
// Custom mutators for the targets whose formats carry checksums (Ogg pages, PNG chunks): a
// target defines
//     extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
//                                               unsigned int seed)
// and returns one of the functions below. Each mutates as libFuzzer does by default
// (LLVMFuzzerMutate), or, one time in four, gives a field of the format's header a new value
// instead; then every checksum is made right again (fuzz/support/ChecksumRepair.h), so that
// the reader gets past its checksum test to the fields.
#include <cstddef>
#include <cstdint>
#include <random>

#include "fuzz/support/ChecksumRepair.h"

// libFuzzer's default mutation, for custom mutators.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace Fuzz {

template <class THeaderMutation, class TRepair>
size_t MutateAndRepair(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, THeaderMutation mutateHeader,
                       TRepair repair)
{
    std::minstd_rand random(seed);
    if (random() % 4 != 0 || !mutateHeader(data, size, random))
        size = LLVMFuzzerMutate(data, size, maxSize);
    repair(data, size);
    return size;
}

// For Ogg Vorbis files: the identification header's fields, the page checksums.
inline size_t MutateOggVorbis(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateAndRepair(data, size, maxSize, seed, MutateVorbisHeaderField<std::minstd_rand>, RepairOggPages);
}

// For PNG files and files that hold PNG streams: the header chunk's fields, the chunk
// checksums.
inline size_t MutatePng(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateAndRepair(data, size, maxSize, seed, MutatePngHeaderField<std::minstd_rand>, RepairPngChunks);
}

} // namespace Fuzz
