// The two list routines of the saved records: their bytes, reading over a filled list, counts
// of zero and below, streams that end early, and counts far beyond the stream; and the refusal
// of a stored record count larger than the records built to receive it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace SerializerTests {

using TestSupport::MessageOf;

// Pins down the stored form of integer and flag lists and the errors raised when a stream is too
// short or a count too large. One serialize call works in both directions: Written collects the
// bytes it produces, and ReadBack hands bytes to the same call for reading. IntBytes puts raw
// integers into a stream without any list logic, so a test can announce a count that does not
// match the elements after it. Failures arrive as exceptions, whose text MessageOf returns for
// comparison.
std::vector<uint8_t> IntBytes(std::initializer_list<int32_t> values)
{
    return Written([&](CArchive& ar) {
        for (int32_t v : values)
            ar.WriteInt(v);
    });
}

// The values are picked for their bytes: -2 must come out as FE FF FF FF, and 0x01020304 as 4, 3,
// 2, 1, which shows the byte order.
TEST(HotelSerializer, IntListsAreCountThenElementsLittleEndianAndReadOverWhatWasThere)
{
    std::vector<int32_t> values{7, -2, 0x01020304};
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, values); });
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 0, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));

    // The target starts with four values, one more than is stored, so a read that appended or
    // forgot to shrink the list would fail the comparison.
    std::vector<int32_t> read{99, 98, 97, 96};
    ReadBack(bytes, [&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, read); });
    EXPECT_EQ(read, values);

    std::vector<int32_t> empty;
    EXPECT_EQ(Written([&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, empty); }),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    ReadBack({0, 0, 0, 0}, [&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, read); });
    EXPECT_TRUE(read.empty()) << "an empty stored list empties the list read into";
}

TEST(HotelSerializer, FlagListsAreCountThenOneBytePerFlagAndAnyNonZeroByteIsTrue)
{
    std::vector<bool> flags{true, false, true};
    EXPECT_EQ(Written([&](CArchive& ar) { CHotelSerializer::SerializeBoolVector(ar, flags); }),
              (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 1}));
    std::vector<bool> read{false};
    // The byte 2 is neither 0 nor 1 and must still read as true; the list's own single false has
    // to be gone afterwards.
    ReadBack({3, 0, 0, 0, 2, 0, 1}, [&](CArchive& ar) { CHotelSerializer::SerializeBoolVector(ar, read); });
    EXPECT_EQ(read, (std::vector<bool>{true, false, true}));
}

TEST(HotelSerializer, ACountOfZeroOrBelowReadsOnlyTheCount)
{
    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(count);
        // The 55 after the count is bait: reading it as an element would leave the position at 8
        // instead of 4.
        std::vector<uint8_t> bytes = IntBytes({count, 55});
        // The file is opened here by hand because the test needs its position after the read.
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        std::vector<int32_t> ints{1};
        CHotelSerializer::SerializeIntVector(archive, ints);
        EXPECT_TRUE(ints.empty());
        EXPECT_EQ(file.Tell(), 4) << "only the count is consumed";
        // Going back to the start lets the flag list read the same count through the same archive.
        file.Seek(0, 0);
        std::vector<bool> flags{true};
        CHotelSerializer::SerializeBoolVector(archive, flags);
        EXPECT_TRUE(flags.empty());
        EXPECT_EQ(file.Tell(), 4);
    }
}

TEST(HotelSerializer, AStreamEndingInsideAnElementThrowsTheReadErrorAndKeepsTheElementsRead)
{
    // Three elements announced; the third is cut after 0 to 3 of its bytes.
    for (int32_t cut = 0; cut < 4; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes = IntBytes({3, 10, 20});
        // With cut = 3 the stream holds 4 + 8 + 3 = 15 bytes, so the last read finds 3 of its 4
        // bytes and the message must name that 3.
        for (int32_t i = 0; i < cut; ++i)
            bytes.push_back(0x30);
        std::vector<int32_t> read;
        const std::string message =
            MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, read); }); });
        EXPECT_EQ(message, "Archive serialization error: Cannot read 4 bytes, " + std::to_string(cut) + " readed");
        // Elements join the list one by one as they are read, so the two complete ones survive the
        // exception and the cut one leaves no trace.
        EXPECT_EQ(read, (std::vector<int32_t>{10, 20}));
    }
    std::vector<bool> flags;
    EXPECT_EQ(MessageOf([&] {
                  ReadBack({2, 0, 0, 0, 1}, [&](CArchive& ar) { CHotelSerializer::SerializeBoolVector(ar, flags); });
              }),
              "Archive serialization error: Cannot read 1 bytes, 0 readed");
    EXPECT_EQ(flags, (std::vector<bool>{true}));
}

TEST(HotelSerializer, ACountFarBeyondTheStreamEndsInTheReadErrorWithoutReservingForIt)
{
    // 2^31 - 1 elements announced over a stream of two: the read fails where the bytes end (a
    // list reserved from the count would ask for 8 GiB first and fail differently).
    const int32_t huge = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> ints;
    EXPECT_EQ(MessageOf([&] {
                  ReadBack(IntBytes({huge, 1, 2}), [&](CArchive& ar) { CHotelSerializer::SerializeIntVector(ar, ints); });
              }),
              "Archive serialization error: Cannot read 4 bytes, 0 readed");
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 2}));
    // Two appended elements need next to no room; a large capacity would mean that the announced
    // count had been used for reserving.
    EXPECT_LT(ints.capacity(), 1024u);
    std::vector<bool> flags;
    EXPECT_EQ(MessageOf([&] {
                  // FF FF FF 7F is 2^31 - 1 in little-endian order, followed by a single flag.
                  ReadBack({0xFF, 0xFF, 0xFF, 0x7F, 1}, [&](CArchive& ar) { CHotelSerializer::SerializeBoolVector(ar, flags); });
              }),
              "Archive serialization error: Cannot read 1 bytes, 0 readed");
}

TEST(HotelSerializer, AStoredRecordCountAboveTheBuiltRecordsIsRefusedWithTheReadError)
{
    // The refusal borrows the wording of the read error, with the stored count 3 and the built
    // count 2 in the places of the byte numbers.
    EXPECT_EQ(MessageOf([] { CHotelSerializer::CheckStoredCount(3, 2); }),
              "Archive serialization error: Cannot read 3 bytes, 2 readed");
    // Equal, smaller and even negative counts pass; MessageOf answers "<no exception>" when
    // nothing was thrown.
    for (int32_t stored : {-5, 0, 1, 2})
        EXPECT_EQ(MessageOf([&] { CHotelSerializer::CheckStoredCount(stored, 2); }), "<no exception>") << stored;
}

} // namespace SerializerTests

} // namespace QuestTest
