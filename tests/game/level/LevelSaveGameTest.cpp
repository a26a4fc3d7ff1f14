// The level's saved game on the demo hotel of the data set, with its real units, objects,
// rooms and roof parts: the round trip after some play, the fields the record settles on its
// own, and a table of damaged records that must be refused with an exception (never read out
// of step).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "game/level/HotelRoom.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/RoofPart.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

using SavedBytes = std::vector<uint8_t>;
using namespace DemoGame::HotelIds;

// Fixed places of the record (fields 1 - 22 have fixed widths).
constexpr size_t kSavedIntroAt = 38;
// Like the offset above, these hold only while no field before the units changes its width or
// place. The intro flag is a single byte; the track counter, zoom target and selected unit are
// four bytes each. A field added in front shifts every later offset, including the start of the
// units, from which MapSavedRecord begins its walk.
constexpr size_t kSavedTrackCounterAt = 26;
constexpr size_t kSavedZoomTargetAt = 18;
constexpr size_t kSavedSelectedUnitAt = 52;
constexpr size_t kSavedUnitsAt = 59;
// The room id in an object's record (after the flag word, 13 bytes, quantity, active byte,
// three ints and alpha).
constexpr size_t kSavedObjectRoomAt = 38;

// Runs a writer against an archive in memory and returns a copy of what it wrote. It serves twice:
// for whole records in Save, and in MapSavedRecord for measuring how many bytes a single unit,
// object or roof part takes.
template <class F>
SavedBytes SaveStored(F&& write)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    write(archive);
    return SavedBytes(file.GetData(), file.GetData() + file.GetSize());
}

// Copied with memcpy because fields lie at unaligned places such as 59. There is no range check:
// the four bytes from the offset on must exist.
int32_t SavedIntAt(const SavedBytes& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Overwrites in place and keeps the length, so every offset in a map made from the undamaged
// record stays valid.
void PutSavedInt(SavedBytes& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
void PutSavedFloat(SavedBytes& bytes, size_t at, float value) { std::memcpy(bytes.data() + at, &value, 4); }

// Where the variable parts of a level's record lie, found by walking the record with the
// records' own writers.
struct SSavedRecordMap
{
    // The "count" offsets point at the four-byte number itself; the first entry of the list
    // follows four bytes later.
    size_t objectCountAt = 0;
    // Runs parallel to objectIds: the same index names the same saved object.
    std::vector<size_t> objectAt; // each object's id
    std::vector<int32_t> objectIds;
    size_t roomCountAt = 0;
    size_t roofCountAt = 0;
    size_t achievementsAt = 0;
    size_t puzzlesAt = 0;
    // Offset of the item count; the item ids follow it, four bytes each.
    size_t inventoryAt = 0;
    size_t tutorialAt = 0;
};

// Finds the offsets by adding up widths. Those of units, objects and roof parts come from
// serializing the live ones again, so the level must be the one that was saved and must not have
// changed since. The record must be undamaged: its counts and ids are used without checks.
SSavedRecordMap MapSavedRecord(CHotelLevel& level, const SavedBytes& record)
{
    SSavedRecordMap map;
    size_t at = kSavedUnitsAt;
    // The units stand in this fixed order with neither a count nor ids before them, so only their
    // own widths are added.
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId, HotelObjects::kDogId}) {
        const ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(id);
        at += SaveStored([&](::CArchive& ar) { unit->Serialize(ar, 0); }).size();
    }
    map.objectCountAt = at;
    const int32_t objects = SavedIntAt(record, at);
    at += 4;
    for (int32_t i = 0; i < objects; ++i) {
        map.objectAt.push_back(at);
        const int32_t id = SavedIntAt(record, at);
        map.objectIds.push_back(id);
        // The id is written by the level in front of the object's own data, hence the extra four
        // bytes.
        at += 4 + SaveStored([&](::CArchive& ar) { level.Objects().GetObjectById(id)->Serialize(ar, 0); }).size();
    }
    map.roomCountAt = at;
    // Rooms have a fixed width of an id and four more bytes: with three rooms the section takes 4
    // + 3 * 8 = 28 bytes.
    at += 4 + size_t(SavedIntAt(record, at)) * (4 + 4);
    map.roofCountAt = at;
    const int32_t roofs = SavedIntAt(record, at);
    at += 4;
    for (int32_t i = 0; i < roofs; ++i) {
        const int32_t id = SavedIntAt(record, at);
        // As with the objects, the id in front is not part of what the roof part writes.
        at += 4 + SaveStored([&](::CArchive& ar) { level.RoofParts().Find(id)->Serialize(ar, 0); }).size();
    }
    map.achievementsAt = at;
    // Achievements have no count: pairs of kind and count run until a kind of -1, whose pair is
    // skipped as well. {3, 2} and {9, 1} take 24 bytes, an empty map takes 8.
    while (SavedIntAt(record, at) != -1)
        at += 8;
    at += 8;
    map.puzzlesAt = at;
    // The puzzle count and two more four-byte fields come first, then the four camera limits in 16
    // bytes, so the inventory starts 28 bytes after the puzzle count.
    map.inventoryAt = at + 4 + 4 + 4 + 16;
    // Steps over the item count and the ids: one carried item makes 8 bytes.
    at = map.inventoryAt + 4 + 4 * size_t(SavedIntAt(record, map.inventoryAt));
    // The quests of a level without quests: stage, clock, flag, two clocks, a double, no stages.
    map.tutorialAt = at + 4 + 4 + 1 + 4 + 4 + 8 + 4;
    return map;
}

// Each test saves from one hotel and reads into another, both made by LoadHotel. The fixture holds
// only one level at a time, so a reference from an earlier LoadHotel must not be used after the
// next call.
class LevelSaveGame : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        // A fatal failure in the base only leaves the base's own SetUp, so it has to be asked for
        // here before going on.
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
    }

    // A freshly loaded hotel, as the game screen has it before a saved game is read into it.
    CHotelLevel& LoadHotel()
    {
        // The old level is let go before the data it was loaded with, and both before the new
        // level is made, so nothing played earlier leaks into the fresh hotel.
        m_level.reset();
        m_data.Reset();
        CHotelLevel& level = MakeLevel();
        level.SetGameScreen(&m_screen);
        level.SetGameInterface(&m_interface);
        level.Load();
        // A level in play: the intro was played or skipped (a saved game reads the flag as
        // false whatever it holds).
        level.Intro().SetPending(false);
        return level;
    }
    static SavedBytes Save(CHotelLevel& level)
    {
        // The check sits inside the writer, so a failed save marks the test as failed but still
        // returns the bytes written so far.
        return SaveStored([&](::CArchive& ar) { EXPECT_TRUE(level.Serialize(ar)); });
    }
    // The bytes are taken by value because the memory file wants a writable buffer; the caller's
    // record stays as it was. The result of Serialize is not looked at, since a refusal arrives as
    // an exception.
    static void Read(CHotelLevel& level, SavedBytes bytes)
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        level.Serialize(archive);
    }
    // The message with which reading the bytes into a fresh hotel stops.
    std::string ReadFailure(const SavedBytes& bytes)
    {
        // Gives TestSupport::kNoException when the reading succeeds. The hotel is loaded inside
        // the guarded call, so an exception while loading would show up as the message too.
        return MessageOf([&] { Read(LoadHotel(), bytes); });
    }
    // Steps of a tenth of a second: 30 steps are about 3 seconds. The clock belongs to the fixture
    // and runs on when another level is loaded.
    void Play(CHotelLevel& level, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i) {
            m_time += 0.1;
            level.Update(0.1, m_time);
        }
    }
    // Counts in the whole log text, so messages from earlier loads in the same test are included.
    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }

    CScreenRecorder m_screen;
    // Takes only the address of the list, which is declared below and not yet constructed at this
    // point; nothing may be recorded before the fixture is complete.
    CInterfaceRecorder m_interface{&m_events};
    EventList m_events;
    double m_time = 0.0;
};

// Some play on the hotel: the characters moved and the first one selected, the brass key
// picked up, the kitchen opened by its key (its door, its room, the stove's glow), a need
// activated, a few counters and flags changed, and time passed so that fades have ended.
void PlayTheHotelAWhile(CHotelLevel& level, const std::function<void(int32_t)>& play)
{
    // These coordinates have exact float values, which lets the round trip compare them with plain
    // equality.
    level.Units().FindUnit(HotelObjects::kFirstCharacterId)->position = {131.0f, 129.0f};
    level.Units().FindUnit(HotelObjects::kDogId)->position = {126.5f, 133.25f};
    // A fatal check here leaves only this function, so the caller has to ask HasFatalFailure
    // before it relies on the played state.
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(level.Objects().GetObjectById(kKey).Get());
    ASSERT_NE(key, nullptr);
    key->PickUp(false, nullptr, false);
    level.ApplyTriggerKey(kKitchenKey, false, nullptr);
    level.Needs().ApplyStartLowNeed(1);
    level.Camera().SetCameraPosition({812.0f, 433.5f});
    level.Music().SetTrackCounter(3);
    level.DogHint().bonesCollected = 2;
    level.Achievements().achievementsCollected = {{3, 2}, {9, 1}};
    level.MiniGames().SetSolvedCount(4);
    level.DogHint().hintHighlightedObject = kBell;
    level.DogHint().dogHintsUsed = 1;
    level.DogHint().firstBoneFound = true;
    // The stepping is passed in because this free function cannot reach the fixture's protected
    // Play and its clock.
    play(30);
}

// Comparing two saves shows that what is written is also read back in the same order and width. It
// cannot show a value that is never written, or one that is already the same in a fresh hotel, so
// the single checks after it compare with the state that was played.
TEST_F(LevelSaveGame, ARecordReadIntoAFreshHotelIsWrittenAgainByteForByte)
{
    CHotelLevel& played = LoadHotel();
    PlayTheHotelAWhile(played, [&](int32_t steps) { Play(played, steps); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(played.GetInventory()->Contains(played.Objects().GetObjectById(kKey).Get()));
    ASSERT_TRUE(played.Rooms().FindRoom(kKitchen)->active);
    // The camera position, the door's flag and the right limit are copied now, because the next
    // LoadHotel lets the played level go.
    const Engine::Geometry::CVector2 camera = played.Camera().GetCameraPosition();
    const uint8_t doorUsed = played.Objects().GetObjectById(kKitchenDoor)->activated;
    const int32_t limitsRight = played.Camera().GetCameraLimits().right;
    const SavedBytes first = Save(played);

    CHotelLevel& loaded = LoadHotel();
    // Without this the later check of the open kitchen would prove nothing: it could have been
    // open from the start.
    ASSERT_FALSE(loaded.Rooms().FindRoom(kKitchen)->active) << "a fresh hotel has the kitchen closed";
    Read(loaded, first);
    EXPECT_EQ(Save(loaded), first);

    // The state itself came back.
    EXPECT_EQ(loaded.Units().GetSelectedUnit()->id, HotelObjects::kFirstCharacterId);
    EXPECT_EQ(loaded.Units().FindUnit(HotelObjects::kFirstCharacterId)->position.x, 131.0f);
    EXPECT_EQ(loaded.Units().FindUnit(HotelObjects::kDogId)->position.y, 133.25f);
    ASSERT_EQ(loaded.GetInventory()->GetItems().size(), 1u);
    EXPECT_EQ(loaded.GetInventory()->GetItems()[0]->id, kKey);
    // The key lies in the inventory, so its object in the lobby must not reappear after loading.
    EXPECT_FALSE(loaded.Objects().GetObjectById(kKey)->IsVisible());
    EXPECT_TRUE(loaded.Rooms().FindRoom(kKitchen)->active);
    EXPECT_EQ(doorUsed, 1);
    EXPECT_EQ(loaded.Objects().GetObjectById(kKitchenDoor)->activated, 1) << "the kitchen door opened by its key";
    EXPECT_TRUE(loaded.Needs().IsStartLowNeedApplied(1));
    // The neighbouring need stays unapplied, which shows that the flags come back under their own
    // index.
    EXPECT_FALSE(loaded.Needs().IsStartLowNeedApplied(0));
    EXPECT_EQ(loaded.Camera().GetCameraPosition().x, camera.x);
    EXPECT_EQ(loaded.Camera().GetCameraPosition().y, camera.y);
    EXPECT_EQ(loaded.Music().GetTrackCounter(), 3);
    EXPECT_EQ(loaded.DogHint().bonesCollected, 2);
    EXPECT_EQ(loaded.Achievements().achievementsCollected, (std::map<int32_t, int32_t>{{3, 2}, {9, 1}}));
    EXPECT_EQ(loaded.MiniGames().GetSolvedCount(), 4);
    EXPECT_EQ(loaded.DogHint().hintHighlightedObject, kBell);
    EXPECT_EQ(loaded.DogHint().dogHintsUsed, 1);
    EXPECT_TRUE(loaded.DogHint().firstBoneFound);
    EXPECT_EQ(loaded.Camera().GetCameraLimits().right, limitsRight);
}

// These flags are set directly, without a running tutorial: they are the level's own state and
// must come back even though the level has no tutorial steps to set them again.
TEST_F(LevelSaveGame, TheFlagsOfTutorialStepsSurviveASaveMadeDuringTheTutorial)
{
    CHotelLevel& level = LoadHotel();
    level.inputEnabled = true;
    level.DogHint().dogHintOn = true;
    level.Panels().SetDashboardEnabled(3, true);
    level.Panels().SetDashboardEnabled(4, true);
    level.TutorialFlags().SetNeedHighlighted(2, true);
    level.TutorialFlags().SetSelectedUnitHighlight(true);
    const SavedBytes record = Save(level);

    CHotelLevel& loaded = LoadHotel();
    Read(loaded, record);
    EXPECT_TRUE(loaded.inputEnabled);
    EXPECT_TRUE(loaded.DogHint().dogHintOn);
    EXPECT_TRUE(loaded.Panels().IsDashboardEnabled(3)) << "goals button";
    EXPECT_TRUE(loaded.Panels().IsDashboardEnabled(4)) << "achievements button";
    // Need 0 was not highlighted before the save; together with need 2 it shows that the flags are
    // neither shifted nor all set.
    EXPECT_FALSE(loaded.TutorialFlags().IsNeedHighlighted(0));
    EXPECT_TRUE(loaded.TutorialFlags().IsNeedHighlighted(2));
    EXPECT_TRUE(loaded.TutorialFlags().IsSelectedUnitHighlightShown());
}

TEST_F(LevelSaveGame, TheIntroIsNeverReplayedAndAnEmptyAchievementMapIsOnePair)
{
    CHotelLevel& level = LoadHotel();
    // Set again because LoadHotel clears it; otherwise the byte below would be 0 and the test
    // would not show that the reader ignores a written 1.
    level.Intro().SetPending(true);
    const SavedBytes record = Save(level);
    EXPECT_EQ(record[kSavedIntroAt], 1) << "written as it is";
    const SSavedRecordMap map = MapSavedRecord(level, record);
    EXPECT_EQ(SavedIntAt(record, map.achievementsAt), -1);
    EXPECT_EQ(SavedIntAt(record, map.achievementsAt + 4), -1);
    EXPECT_EQ(map.puzzlesAt, map.achievementsAt + 8);

    CHotelLevel& loaded = LoadHotel();
    // Pending before the read, so the false expected afterwards can only come from reading the
    // record.
    loaded.Intro().SetPending(true);
    // A kind the record does not name keeps its count.
    loaded.Achievements().achievementsCollected[5] = 7;
    Read(loaded, record);
    EXPECT_FALSE(loaded.Intro().IsPending());
    // Reading merges into the map instead of replacing it: the closing pair of -1 and -1 adds no
    // entry and kind 5 keeps its 7.
    EXPECT_EQ(loaded.Achievements().achievementsCollected, (std::map<int32_t, int32_t>{{5, 7}}));
}

// Ids from 100000 on count as decorative here. Such an object enters the record only when at least
// one of its three trigger fields differs from -1.
TEST_F(LevelSaveGame, ADecorativeObjectIsSavedOnlyOnceItWaitsForATriggerKey)
{
    CHotelLevel& level = LoadHotel();
    HotelObjects::IGameObject* decorative = nullptr;
    // Looks for an object that fails all three conditions, so that setting a single field later is
    // the only reason for it to be saved.
    for (const auto& object : level.Objects().GetObjects())
        if (object->id >= 100000 && object->trigger == -1 && object->trigger2 == -1 && object->ownedTrigger == -1) {
            decorative = object.Get();
            break;
        }
    ASSERT_NE(decorative, nullptr) << "the hotel has objects without ids of their own";
    const SavedBytes before = Save(level);
    // Mapped before the object is changed, because the map measures the live level and has to
    // match this record.
    const SSavedRecordMap plain = MapSavedRecord(level, before);
    EXPECT_EQ(std::count(plain.objectIds.begin(), plain.objectIds.end(), decorative->id), 0);
    // The opposite direction: each decorative object that did get into the record has a trigger to
    // show for it.
    for (int32_t id : plain.objectIds)
        if (id >= 100000) {
            const auto object = level.Objects().GetObjectById(id);
            EXPECT_TRUE(object->trigger != -1 || object->trigger2 != -1 || object->ownedTrigger != -1) << id;
        }

    decorative->ownedTrigger = 4242;
    const SavedBytes after = Save(level);
    const SSavedRecordMap keyed = MapSavedRecord(level, after);
    // Exactly one more object: the new key brings in this object and no other.
    EXPECT_EQ(SavedIntAt(after, keyed.objectCountAt), SavedIntAt(before, plain.objectCountAt) + 1);
    EXPECT_EQ(std::count(keyed.objectIds.begin(), keyed.objectIds.end(), decorative->id), 1);
}

// Saving is not free of side effects: it clears the target of the unit in the running level too,
// not just in the record.
TEST_F(LevelSaveGame, SavingDropsTheUnitsTargetsAndTheDashboardFollowsTheRecord)
{
    CHotelLevel& level = LoadHotel();
    const ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(HotelObjects::kSecondCharacterId);
    unit->SetTargetObject(level.Objects().GetObjectById(kKey).Get());
    unit->targetInUse = 1;
    level.Panels().SetDashboardEnabled(1, true); // the love button's flag: kept, never set by the level
    level.Panels().SetDashboardEnabled(2, true);
    const SavedBytes record = Save(level);
    EXPECT_FALSE(unit->GetTargetObject()) << "the running game goes on without the target";
    EXPECT_EQ(unit->targetInUse, 0);

    CHotelLevel& loaded = LoadHotel();
    // Emptied after loading the hotel, so that only the refreshes caused by reading the record are
    // counted.
    m_events.clear();
    Read(loaded, record);
    EXPECT_FALSE(loaded.Units().FindUnit(HotelObjects::kSecondCharacterId)->GetTargetObject());
    EXPECT_TRUE(loaded.Panels().IsDashboardEnabled(1));
    EXPECT_TRUE(loaded.Panels().IsDashboardEnabled(2));
    EXPECT_FALSE(loaded.Panels().IsDashboardEnabled(0));
    // One refresh for the whole set of flags, not one for each button.
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "dashboard"), 1) << "the buttons follow the record";
}

// The first field keeps the goals list open only when the interface calls it open (visible,
// not transparent, not fading out); a list that is merely visible, fading out, is saved closed.
// Read back, the field is the level's reopen request.
TEST_F(LevelSaveGame, TheGoalsListIsSavedOpenOnlyWhenTheInterfaceCallsItOpen)
{
    // Adds the two goals questions that the plain recorder leaves to the interface's defaults; the
    // end of the test uses those defaults on purpose.
    class CGoalsAnswers : public CInterfaceRecorder
    {
    public:
        using CInterfaceRecorder::CInterfaceRecorder;
        bool IsGoalsDialogVisible() const override { return visible; }
        bool IsGoalsDialogOpen() const override { return open; }
        bool visible = false;
        bool open = false;
    };
    const struct
    {
        bool visible, open;
        uint8_t saved;
    } cases[] = {{false, false, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : cases) {
        CGoalsAnswers answers(&m_events);
        answers.visible = c.visible;
        answers.open = c.open;
        CHotelLevel& level = LoadHotel();
        level.SetGameInterface(&answers);
        const SavedBytes record = Save(level);
        // The answers live only for this round of the loop while the level lasts until the next
        // LoadHotel, so the pointer is taken back first.
        level.SetGameInterface(&m_interface);
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(record[0], c.saved) << "visible " << c.visible << ", open " << c.open;
        CHotelLevel& loaded = LoadHotel();
        // Starts from the opposite of the expected value. With a saved 1 the request begins as
        // false and must become true, with a saved 0 it begins as true and must become false, so a
        // reader that leaves the field alone fails in every case.
        loaded.StageFlow().reopenGoalsDialog = !c.saved;
        Read(loaded, record);
        EXPECT_EQ(loaded.StageFlow().reopenGoalsDialog, c.saved != 0) << "visible " << c.visible << ", open " << c.open;
    }
    // An interface without the goals list (the refusing default) and a level without any
    // interface save the list closed.
    CHotelLevel& level = LoadHotel();
    EXPECT_EQ(Save(level)[0], 0);
    // Saving has to cope with a null interface; the recorder is put back afterwards for the rest
    // of the level's life.
    level.SetGameInterface(nullptr);
    EXPECT_EQ(Save(level)[0], 0);
    level.SetGameInterface(&m_interface);
}

TEST_F(LevelSaveGame, TheSelectionFieldSelectsAKnownUnitAndIgnoresAnythingElse)
{
    CHotelLevel& level = LoadHotel();
    // The dog is chosen because a fresh hotel has the second character selected, so the restored
    // selection cannot be mistaken for the starting one.
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kDogId));
    SavedBytes record = Save(level);
    EXPECT_EQ(SavedIntAt(record, kSavedSelectedUnitAt), HotelObjects::kDogId);

    Read(LoadHotel(), record);
    // LoadHotel returned the level straight into Read, so it is reached through the fixture's
    // member here.
    EXPECT_EQ(m_level->Units().GetSelectedUnit()->id, HotelObjects::kDogId);

    // -1 (none) and an id the level does not have leave the selection of the fresh level.
    for (int32_t id : {-1, 50009}) {
        PutSavedInt(record, kSavedSelectedUnitAt, id);
        Read(LoadHotel(), record);
        EXPECT_EQ(m_level->Units().GetSelectedUnit()->id, HotelObjects::kSecondCharacterId) << id;
    }
    // Only the unknown id is logged; -1 is a normal value and passes without a word.
    EXPECT_EQ(LogCount("selects unit 50009, which the level does not have: ignored"), 1u);
}

// A damaged record: how to damage the saved hotel's record, and what the refusal says.
struct SSavedDamage
{
    const char* name;
    // Changes a copy of the record, using offsets that were mapped before the damage.
    std::function<void(SavedBytes&, const SSavedRecordMap&)> damage;
    // The full expected message. An empty text means that only a part or the beginning is
    // compared; it must not be null, since its first character is read.
    const char* message;
};

// Every case damages one place of the same good record and reads it into a fresh hotel. The exact
// messages matter: they show that the reader stopped at the damaged field itself, not at some
// later field after misreading the bytes between.
TEST_F(LevelSaveGame, DamagedRecordsAreRefusedWithAnExceptionNotReadOutOfStep)
{
    CHotelLevel& level = LoadHotel();
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(level.Objects().GetObjectById(kKey).Get());
    // Puts one item into the inventory, so that there is an item id to damage behind the count.
    key->PickUp(false, nullptr, false);
    const SavedBytes record = Save(level);
    const SSavedRecordMap map = MapSavedRecord(level, record);
    // The cases use the first and second object, a roof part and the inventory item without
    // checks, so their presence is settled here.
    ASSERT_GE(map.objectAt.size(), 2u);
    ASSERT_GT(SavedIntAt(record, map.roofCountAt), 0) << "the hotel has roof parts";
    ASSERT_EQ(SavedIntAt(record, map.inventoryAt), 1);
    // The real counts, from which the "too many" cases make the smallest wrong value by adding
    // one.
    const int32_t objects = SavedIntAt(record, map.objectCountAt);
    const int32_t rooms = SavedIntAt(record, map.roomCountAt);
    const int32_t roofs = SavedIntAt(record, map.roofCountAt);

    auto truncate = [](size_t size) { return [size](SavedBytes& bytes, const SSavedRecordMap&) { bytes.resize(size); }; };
    const std::string read = "Archive serialization error: Cannot read";
    // Cuts show how far the reader came: with 5 bytes left, the camera value at offset 2 finds 3
    // of its 4 bytes. A wrong inventory id is not refused by name: it is logged, and the reading
    // then ends in a read error.
    const std::vector<SSavedDamage> cases = {
        {"empty", truncate(0), "Archive serialization error: Cannot read 1 bytes, 0 readed"},
        {"in the camera", truncate(5), "Archive serialization error: Cannot read 4 bytes, 3 readed"},
        {"in a unit", truncate(kSavedUnitsAt + 30), ""},
        {"in an object", [](SavedBytes& b, const SSavedRecordMap& m) { b.resize(m.objectAt[1] + 9); }, ""},
        {"in the achievements", [](SavedBytes& b, const SSavedRecordMap& m) { b.resize(m.achievementsAt + 6); }, ""},
        {"in the tutorial", [](SavedBytes& b, const SSavedRecordMap& m) { b.resize(m.tutorialAt + 2); }, ""},
        {"before the last flag", [](SavedBytes& b, const SSavedRecordMap&) { b.pop_back(); }, ""},
        {"unknown object", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.objectAt[1], 999999); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game names object 999999, which the level does not have"},
        {"unknown room", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.roomCountAt + 4, 424242); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game names room 424242, which the level does not have"},
        {"unknown roof part", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.roofCountAt + 4, 434343); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game names roof part 434343, which the level does not "
         "have"},
        {"unknown room in an object",
         [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.objectAt[0] + 4 + kSavedObjectRoomAt, 777777); }, ""},
        {"unknown inventory item", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.inventoryAt + 4, 999998); },
         "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {"negative object count", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.objectCountAt, -1); }, ""},
        {"too many objects", [=](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.objectCountAt, objects + 1); }, ""},
        {"negative room count", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.roomCountAt, -3); }, ""},
        {"too many rooms", [=](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.roomCountAt, rooms + 1); }, ""},
        {"too many roof parts", [=](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.roofCountAt, roofs + 1); }, ""},
        {"negative track counter", [](SavedBytes& b, const SSavedRecordMap&) { PutSavedInt(b, kSavedTrackCounterAt, -5); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's music track counter is -5, below 0"},
        {"negative achievement count", [](SavedBytes& b, const SSavedRecordMap& m) {
             // Puts a pair in front of the existing ones: kind 3 with count -1, lowest byte first.
             // The record grows by 8 bytes and stays well formed, so only the value can be the
             // reason for the refusal.
             b.insert(b.begin() + std::ptrdiff_t(m.achievementsAt), {3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
         }, "CHotelLevel::Serialize(...) : FAILED : the saved game's achievement count is -1, below 0"},
        {"tutorial steps without a tutorial", [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.tutorialAt + 5, 2); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game holds 2 tutorial steps, the level has no tutorial"},
        // Counters the game counts on from: one at the int32 limit would overflow with the next
        // track played (and every save after it would fail).
        {"track counter at the int32 limit",
         [](SavedBytes& b, const SSavedRecordMap&) { PutSavedInt(b, kSavedTrackCounterAt, 0x7FFFFFFF); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's music track counter is 2147483647, above 16777216"},
        {"puzzle count above the counters' range",
         [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.puzzlesAt, HotelLevel::kMostSavedCounter + 1); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's puzzle count is 16777217, above 16777216"},
        {"achievement count above the counters' range", [](SavedBytes& b, const SSavedRecordMap& m) {
             // The count bytes 01 00 00 01, lowest first, make 16777217, one above the highest
             // count allowed.
             b.insert(b.begin() + std::ptrdiff_t(m.achievementsAt), {3, 0, 0, 0, 0x01, 0x00, 0x00, 0x01});
         }, "CHotelLevel::Serialize(...) : FAILED : the saved game's achievement count is 16777217, above 16777216"},
        {"zoom above 1", [](SavedBytes& b, const SSavedRecordMap&) { PutSavedFloat(b, kSavedZoomTargetAt, 2.0f); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's zoom target is 2, outside 0 .. 1"},
        {"camera far outside the world", [](SavedBytes& b, const SSavedRecordMap&) { PutSavedFloat(b, 2, 1e30f); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's camera position is 1e+30, outside -1.67772e+07 .. "
         "1.67772e+07"},
        {"camera limit at the int32 edge",
         [](SavedBytes& b, const SSavedRecordMap& m) { PutSavedInt(b, m.puzzlesAt + 12, INT32_MIN); },
         "CHotelLevel::Serialize(...) : FAILED : the saved game's camera limits is -2.14748e+09, outside -1.67772e+07 "
         ".. 1.67772e+07"},
    };
    // Parts of messages for the cases whose full text depends on the hotel's data, looked up by
    // the case's name. A name missing here and without a message of its own is expected to fail
    // with a plain read error.
    const std::map<std::string, std::string> expectedParts = {
        {"negative object count", "the saved game's object count is -1, the level allows 0 .. "},
        {"too many objects", "the saved game's object count is " + std::to_string(objects + 1)},
        {"negative room count", "the saved game's room count is -3"},
        {"too many rooms", "the saved game's room count is " + std::to_string(rooms + 1)},
        {"too many roof parts", "the saved game's roof-part count is " + std::to_string(roofs + 1)},
        {"unknown room in an object", "into room 777777, which the level does not have"},
    };
    for (const SSavedDamage& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new copy for each case, so that damages do not add up.
        SavedBytes damaged = record;
        entry.damage(damaged, map);
        const std::string message = ReadFailure(damaged);
        // Strictest comparison first: the whole message, then a known part, and last only that the
        // message begins with the archive's read error, since the number of missing bytes depends
        // on where the cut falls.
        if (*entry.message)
            EXPECT_EQ(message, entry.message);
        else if (expectedParts.count(entry.name))
            EXPECT_NE(message.find(expectedParts.at(entry.name)), std::string::npos) << message;
        else
            EXPECT_EQ(message.rfind(read, 0), 0u) << message;
    }
    // The wrong item leaves its trace only in the log, as its exception speaks of missing bytes
    // and not of the item.
    EXPECT_GE(LogCount("the saved inventory names object 999998"), 1u);
    // The undamaged record still reads, and so does one whose counter is at the top of the range.
    EXPECT_EQ(ReadFailure(record), TestSupport::kNoException);
    // The limit itself is allowed: 16777216 reads, while 16777217 is refused for the counts above.
    SavedBytes highest = record;
    PutSavedInt(highest, kSavedTrackCounterAt, HotelLevel::kMostSavedCounter);
    EXPECT_EQ(ReadFailure(highest), TestSupport::kNoException);
}

} // namespace

} // namespace LevelTest
