// The unit's saved record: its layout, a store -> load -> store round trip that gives the same
// bytes, what loading resets (alpha, balloon alpha) and looks up (points of interest), and the
// refusals of damaged records: short reads anywhere, negative or impossible counts.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "game/level/SceneObjects.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

namespace {

constexpr const char* kShortRead = "Archive serialization error: Cannot read ";
const std::string kLoaded = TestSupport::kNoException;

std::vector<uint8_t> Store(CHotelUnit& unit)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    EXPECT_TRUE(unit.Serialize(archive, 0));
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Loads the bytes into the unit; the exception's text, or kLoaded when it loads.
std::string Load(CHotelUnit& unit, std::vector<uint8_t> bytes)
{
    Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
    ::CArchive archive(&file, false);
    return TestSupport::MessageOf([&] { unit.Serialize(archive, 0); });
}

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <class T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The object part (42 bytes) and the unit's fixed fields before its two strings.
constexpr size_t kObjectPartSize = 42;
constexpr size_t kPositionOffset = 127;
constexpr size_t kFreshRecordSize = 252;

} // namespace

class UnitSave : public CUnitFixture
{
protected:
    // Every saved field of the unit set to a value of its own.
    void FillUnit(CHotelUnit& unit)
    {
        unit.Hint().hintActive = 1;
        unit.Hint().hintGlided = 1;
        unit.Hint().japCounter = 7;
        unit.Hint().hintTargetId = kItemId;
        unit.Hint().hintSecondId = 3;
        unit.Hint().hintTargetPoint = {1.5f, 2.5f};
        unit.Hint().hintCamera = 1;
        unit.Hint().hintHasPoint = 1;
        unit.Hint().hintCameraPoint = {3.5f, 4.5f};
        unit.Balloon().balloonSize = {120, 45};
        unit.shadowStyle = 1;
        unit.facing = 2.25f;
        unit.RoomTitle().titleRoomId = 8503;
        unit.animationClock = 5.5f;
        unit.rememberedCell = {131.0f, 129.0f};
        unit.state = 5; // dancing: a state the record keeps as it is
        unit.idleClock = 1.25f;
        unit.talkClock = 2.75f;
        unit.poiWait = 9.0f;
        unit.talkThreshold = 4.0f;
        unit.roomId = 8503;
        unit.position = {132.5f, 130.25f};
        unit.inCold = true;
        unit.Relax().relaxing = 1;
        unit.Relax().relaxClock = 3.0f;
        unit.Relax().timeUntilRelax = 6.5f;
        unit.Relax().relaxVariant = 2;
        unit.lastPatternKind = 15;
        unit.lookAtPending = 1;
        unit.lookAtPoint = {-10.0f, 20.0f};
        unit.Balloon().helpText = "Find the key";
        unit.Balloon().balloonText = "Hungry!";
        unit.Balloon().hintTextWidth = 170;
        unit.Balloon().balloonClock = 12.5f;
        unit.Balloon().helpShowTime = 4;
        unit.Balloon().helpHideTime = 6;
        unit.Balloon().needCycleIndex = 2;
        unit.Balloon().balloonShowsNeed = 1;
        unit.Balloon().balloonVisible = 1;
        unit.Balloon().balloonAlpha = 0.75f;
        unit.holdPosition = 1;
        unit.Hint().barkEnabled = 1;
        unit.Needs().needFallFactor = 1.5f;
        for (int32_t i = 0; i < 3; ++i) {
            unit.Needs().chargeGauge[i] = 0.1f * float(i + 1);
            unit.Needs().chargeFull[i] = uint8_t(i % 2);
            unit.Needs().SetNeed(i, 0.2f * float(i + 1));
        }
        ref_ptr<HotelObjects::IGameObject> spot = m_level->Objects().GetObjectById(kPointOfInterestId);
        unit.SetPointsOfInterest(spot.Get(), spot.Get());
        unit.Balloon().AddHelpItem(HotelObjects::CUnitBalloon::CHelpItem("Anywhere", false, -1, 0.0f, {}));
        unit.Balloon().AddHelpItem(HotelObjects::CUnitBalloon::CHelpItem("Near the key", true, kItemId, 3.0f, {8503, 18501}));
        unit.Balloon().SetBalloonItemIds({18021, 18022, 18023}, 4);
    }
};

TEST_F(UnitSave, AFreshRecordHasItsFieldsWhereTheLayoutPutsThem)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50002);
    unit->position = {140.25f, 121.5f};
    unit->Hint().japCounter = 0x01020304;
    unit->alpha = 0.3f;
    const std::vector<uint8_t> bytes = Store(*unit);
    ASSERT_EQ(bytes.size(), kFreshRecordSize);
    EXPECT_EQ(At<int32_t>(bytes, 0), HotelObjects::kFlagUnit);
    EXPECT_EQ(At<float>(bytes, 34), 1.0f) << "the alpha is saved as 1.0";
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(At<uint8_t>(bytes, kObjectPartSize), 0) << "hint active";
    EXPECT_EQ(At<int32_t>(bytes, kObjectPartSize + 2), 0x01020304) << "the jap counter";
    EXPECT_EQ(At<int32_t>(bytes, kObjectPartSize + 6), -1) << "hint target id";
    EXPECT_EQ(At<float>(bytes, kPositionOffset), 140.25f);
    EXPECT_EQ(At<float>(bytes, kPositionOffset + 4), 121.5f);
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 16), -1) << "no last point of interest";
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 12), -1) << "no point-of-interest target";
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 8), 0) << "no help items";
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 4), 0) << "no balloon item ids";
    // The needs end the fixed part, before the points of interest.
    unit->Needs().SetNeed(HotelObjects::kNeedFun, 0.625f);
    EXPECT_EQ(At<float>(Store(*unit), kFreshRecordSize - 20), 0.625f);
}

TEST_F(UnitSave, StoreLoadStoreGivesTheSameBytes)
{
    LoadLobby();
    ref_ptr<CHotelUnit> saved = Unit(50001);
    FillUnit(*saved);
    const std::vector<uint8_t> first = Store(*saved);

    ref_ptr<CHotelUnit> loaded = Unit(50002);
    loaded->alpha = 0.5f;
    ASSERT_EQ(Load(*loaded, first), kLoaded);
    EXPECT_EQ(loaded->alpha, 1.0f);
    EXPECT_EQ(loaded->Balloon().balloonAlpha, 0.0f) << "a loaded balloon starts hidden";
    EXPECT_EQ(loaded->position.x, 132.5f);
    EXPECT_EQ(loaded->Balloon().helpText, "Find the key");
    EXPECT_FLOAT_EQ(loaded->Needs().GetNeed(2), 0.6f);
    EXPECT_EQ(loaded->GetLastPointOfInterest().Get(), m_level->Objects().GetObjectById(kPointOfInterestId).Get());
    ASSERT_EQ(loaded->Balloon().GetHelpItems().size(), 2u);
    EXPECT_EQ(loaded->Balloon().GetHelpItems()[1].rooms, (std::vector<int32_t>{8503, 18501}));
    EXPECT_FLOAT_EQ(loaded->Balloon().GetHelpItems()[1].squaredRadius, 9.0f);
    EXPECT_EQ(loaded->Balloon().GetBalloonItemIds(), (std::vector<int32_t>{18021, 18022, 18023}));

    // The balloon alpha is the one field that loading resets.
    loaded->Balloon().balloonAlpha = 0.75f;
    EXPECT_EQ(Store(*loaded), first);
}

// The record holds no pattern: a unit saved while its command ran (a guest searching the car in
// the tutorial's car lesson: state 3) would come back in that pose with no command to show or
// end it. Every state that only a command carries loads as standing; the others as they were.
TEST_F(UnitSave, AStateOfARunningCommandLoadsAsStanding)
{
    LoadLobby();
    ref_ptr<CHotelUnit> saved = Unit(50001);
    const int32_t loadedAs[8] = {0, 1, 1, 1, 1, 5, 1, 1};
    for (int32_t state = 0; state < 8; ++state) {
        saved->state = state;
        const std::vector<uint8_t> bytes = Store(*saved);
        EXPECT_EQ(saved->state, state) << "storing leaves the running unit alone";
        ref_ptr<CHotelUnit> loaded = Unit(50002);
        ASSERT_FALSE(loaded->HasPattern());
        ASSERT_EQ(Load(*loaded, bytes), kLoaded);
        EXPECT_EQ(loaded->state, loadedAs[state]) << "saved in state " << state;
    }
}

TEST_F(UnitSave, PointsOfInterestAreSavedAndLoadedOnlyWhileTheyAreTheLevelsLivePoints)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    // A point that the level does not hold (it has gone from the level) is saved as -1.
    ref_ptr<HotelObjects::IGameObject> stray(new HotelObjects::CHotelPOI);
    stray->id = 99999;
    unit->SetPointsOfInterest(stray.Get(), m_level->Objects().GetObjectById(kPointOfInterestId).Get());
    std::vector<uint8_t> bytes = Store(*unit);
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 16), -1);
    EXPECT_EQ(At<int32_t>(bytes, kFreshRecordSize - 12), kPointOfInterestId);
    // An id that names an object of another class, or nothing, loads as no point of interest.
    Put<int32_t>(bytes, kFreshRecordSize - 16, kItemId);
    Put<int32_t>(bytes, kFreshRecordSize - 12, 424242);
    ASSERT_EQ(Load(*unit, bytes), kLoaded);
    EXPECT_FALSE(unit->GetLastPointOfInterest());
    EXPECT_FALSE(unit->GetPointOfInterestTarget());
}

TEST_F(UnitSave, EveryShortRecordIsRefusedWithTheArchivesReadError)
{
    LoadLobby();
    ref_ptr<CHotelUnit> saved = Unit(50001);
    FillUnit(*saved);
    const std::vector<uint8_t> bytes = Store(*saved);
    ref_ptr<CHotelUnit> unit = Unit(50002);
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::string message = Load(*unit, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)));
        EXPECT_EQ(message.rfind(kShortRead, 0), 0u) << "cut at " << length << ": " << message;
    }
}

TEST_F(UnitSave, NegativeAndImpossibleCountsAreRefusedBeforeAnythingIsMade)
{
    LoadLobby();
    ref_ptr<CHotelUnit> saved = Unit(50001);
    saved->Balloon().AddHelpItem(HotelObjects::CUnitBalloon::CHelpItem("Near", true, kItemId, 2.0f, {8503}));
    saved->Balloon().SetBalloonItemIds({18021}, 1);
    const std::vector<uint8_t> bytes = Store(*saved);
    // Offsets of the three counts: help items, the item's room list, item ids.
    const size_t helpCount = kFreshRecordSize - 8;
    const size_t roomCount = helpCount + 4 + 5 + 1 + 4 + 4; // "Near" as 1 + 4 bytes
    const size_t idCount = bytes.size() - 8;
    ASSERT_EQ(At<int32_t>(bytes, helpCount), 1);
    ASSERT_EQ(At<int32_t>(bytes, roomCount), 1);
    ASSERT_EQ(At<int32_t>(bytes, idCount), 1);
    struct SCase
    {
        size_t offset;
        int32_t count;
        const char* message;
    };
    const SCase cases[] = {
        {helpCount, -1, "Archive serialization error: Cannot read -1 bytes, 0 readed"},
        {helpCount, 0x7FFFFFFF, "Archive serialization error: Cannot read 2147483647 bytes, 30 readed"},
        {helpCount, 3, "Archive serialization error: Cannot read 42 bytes, 30 readed"},
        {roomCount, -5, "Archive serialization error: Cannot read -5 bytes, 0 readed"},
        {roomCount, 100000000, "Archive serialization error: Cannot read 400000000 bytes, 12 readed"},
        {idCount, -2, "Archive serialization error: Cannot read -2 bytes, 0 readed"},
        {idCount, 2, "Archive serialization error: Cannot read 8 bytes, 4 readed"},
    };
    ref_ptr<CHotelUnit> unit = Unit(50002);
    for (const SCase& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        Put<int32_t>(damaged, c.offset, c.count);
        EXPECT_EQ(Load(*unit, damaged), c.message) << c.offset << " " << c.count;
    }
    // The undamaged record still loads.
    EXPECT_EQ(Load(*unit, bytes), kLoaded);
    EXPECT_EQ(unit->Balloon().GetHelpItems().size(), 1u);
}

// Values the game goes on computing with are refused when they are no numbers or out of their
// range (found by the configuration record's fuzz target: a position that was not a number
// reached a conversion to int at the start of play); the unit's second room id must be its
// object part's (else the unit moved into a room nobody checked, and the next save of the game
// was refused).
TEST_F(UnitSave, ValuesTheGameComputesWithAreRefusedOutOfTheirRange)
{
    LoadLobby();
    ref_ptr<CHotelUnit> saved = Unit(50001);
    saved->position = {131.0f, 129.0f};
    const std::vector<uint8_t> bytes = Store(*saved);
    const size_t roomAt = kPositionOffset - 4;
    const size_t needsAt = kFreshRecordSize - 28;
    ASSERT_EQ(At<int32_t>(bytes, roomAt), saved->roomId);
    ASSERT_EQ(At<float>(bytes, needsAt + 8), saved->Needs().GetNeed(2));
    struct SCase
    {
        const char* what;
        size_t offset;
        float value;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {
        {"a position that is no number", kPositionOffset, nan,
         "CHotelUnit::Serialize(...) : FAILED : the saved record holds a value that is not a number"},
        {"a position far outside the world", kPositionOffset + 4, 4.0e11f,
         "CHotelUnit::Serialize(...) : FAILED : the saved point (131, 4e+11) lies farther than 1.67772e+07 from 0"},
        {"a need above full", needsAt + 8, 1.5f, "CNeed::Serialize(...) : FAILED : the saved need 1.5 is not within 0 .. 1"},
        {"a need that is no number", needsAt, nan, "CNeed::Serialize(...) : FAILED : the saved need nan is not within 0 .. 1"},
    };
    ref_ptr<CHotelUnit> unit = Unit(50002);
    for (const SCase& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        Put<float>(damaged, c.offset, c.value);
        EXPECT_EQ(Load(*unit, damaged), c.message) << c.what;
    }
    std::vector<uint8_t> otherRoom = bytes;
    Put<int32_t>(otherRoom, roomAt, 0);
    EXPECT_EQ(Load(*unit, otherRoom), "CHotelUnit::Serialize(...) : FAILED : unit 50002's record names room " +
                                          std::to_string(saved->roomId) + " and room 0");
    EXPECT_EQ(Load(*unit, bytes), kLoaded);
}

} // namespace UnitTest
