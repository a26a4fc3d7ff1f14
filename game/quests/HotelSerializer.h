#pragma once
// CHotelSerializer: the common second base of the records that write and read their own state
// in a saved game (the quests, the tutorial steps, the units' help items). It holds no data;
// it gives these records a common class identity for the engine's class descriptors and owns
// the two routines that move a list of integers and a list of flags through the archive.
//
// Layouts (little-endian): an int list is int32 n then n x int32; a flag list is int32 n then
// n bytes (1 true, 0 false; any non-zero byte reads as true). A stored count of zero or below
// reads as an empty list.
//
// A saved game is outside data: a stored count is never used to reserve memory. The lists
// grow one element per element actually read, so a count far beyond the stream ends in the
// archive's short-read exception after the bytes that are there; the elements read before it
// stay in the list and the caller abandons the load.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/ClassDesc.h"
#include "engine/core/io/Archive.h"

class CHotelSerializer
{
    ORV_CLASS_DESC(CHotelSerializer)

public:
    CHotelSerializer() = default;
    virtual ~CHotelSerializer() = default;

    static void SerializeIntVector(CArchive& archive, std::vector<int32_t>& values);
    static void SerializeBoolVector(CArchive& archive, std::vector<bool>& flags);

    // Refuses a stored record count larger than the records built to receive it (the records
    // are matched by position, so the extra ones could not be placed): throws the archive's
    // read exception with the stored and the built count.
    static void CheckStoredCount(int32_t stored, size_t built);
};
