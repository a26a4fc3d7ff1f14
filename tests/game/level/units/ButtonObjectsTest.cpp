// Floor buttons, statues, sword holders and the security terminal on a small generated level
// (tests/game/level/units/ButtonFixture.h): real units walk to them and press, turn, fill or use
// them; the quest manager hears every trigger.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelInventory.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/ButtonFixture.h"

namespace LevelTest {

namespace {

using HotelObjects::CHotelFloorButton;
using HotelObjects::CHotelStatueButton;
using HotelObjects::CHotelSwordButton;
using HotelObjects::CHotelUnit;
using Trigger = std::pair<bool, int32_t>;

// The swords take four ids in a row from kButtonsFirstSword, 18821 to 18824, so another object of
// these tests must stay clear of that range.
constexpr int32_t kButtonsPlateA = 18811;
constexpr int32_t kButtonsPlateB = 18812;
constexpr int32_t kButtonsStatue = 18813;
constexpr int32_t kButtonsHolder = 18814;
constexpr int32_t kButtonsFirstSword = 18821;
constexpr int32_t kButtonsTerminal = 18815;
constexpr int32_t kButtonsCard = 18816;

// A test adds its objects to the builder first, then Load() makes the level, and after that Get
// finds the objects by id. PlaceUnit and Carry also need the loaded level. Buttons are worked in
// two ways: through a unit's order, which covers the walk and the work, or by a direct call such
// as SetPressed, Turn or InsertSword, which skips both.
class Buttons : public CButtonFixture
{
protected:
    // The first cell given to AddAt is the object's place and the second is where a unit stands to
    // use it. A plate passes the same cell for both, so a unit sent to it ends up on top of it.
    // The id is part of the name to keep two plates of one level apart.
    PlaceSDK::CPlaceSpriteObject* AddPlate(int32_t id, CVector2 at, int32_t frame = 0)
    {
        PlaceSDK::CPlaceSpriteObject* plate = AddAt("HotelObjects::CHotelFloorButton", "plate-" + std::to_string(id),
                                                    id, at, at, "floor-button");
        plate->SetFrame(frame);
        return plate;
    }
    // The correct frame goes into the level data as a property, while the starting frame is set on
    // the placed sprite itself. How many frames a turn runs through depends on the sprite:
    // "statue" has four, "bell" has one.
    PlaceSDK::CPlaceSpriteObject* AddStatue(int32_t correctFrame, int32_t frame = 0, const char* sprite = "statue")
    {
        PlaceSDK::CPlaceSpriteObject* statue =
            AddAt("HotelObjects::CHotelStatueButton", "statue", kButtonsStatue, {103, 102}, {103, 103}, sprite);
        m_builder->Int(statue, "CorrectFrame", correctFrame);
        statue->SetFrame(frame);
        return statue;
    }
    // The holder of the swords kButtonsFirstSword .. kButtonsFirstSword + 2, the second one right, and the
    // swords lying in the west room (with one more sword outside the series).
    void AddHolderAndSwords()
    {
        PlaceSDK::CPlaceSpriteObject* holder = AddAt("HotelObjects::CHotelSwordButton", "holder", kButtonsHolder,
                                                     {108, 102}, {108, 103}, "sword-holder");
        // The series includes both ends: 18821 to 18823, with 18822 as the right sword.
        m_builder->Int(holder, "FirstID", kButtonsFirstSword);
        m_builder->Int(holder, "LastID", kButtonsFirstSword + 2);
        m_builder->Int(holder, "CorrectID", kButtonsFirstSword + 1);
        // The loop runs one past the series: i = 3 gives id 18824, one more than LastID, for the
        // test of a sword that does not belong.
        for (int32_t i = 0; i < 4; ++i)
            AddAt("HotelObjects::CInventoryItem", "sword-" + std::to_string(i), kButtonsFirstSword + i, {102.0f + i, 108},
                  {102.0f + i, 108}, "sword");
    }
    // The unit carries the item, which is in the inventory (as a picked-up item is).
    void Carry(CHotelUnit& unit, HotelObjects::IGameObject* item)
    {
        // The inventory and the unit are told separately. Being in the inventory makes the item
        // owned, and being the unit's target object makes it the thing brought to the button, so a
        // test that needs a carried item needs both.
        m_level->GetInventory()->AddItem(item);
        item->SetVisible(false, true);
        unit.SetTargetObject(item);
    }
    // The unit works the button to the end of its order (work is instant).
    void UseAndFinish(CHotelUnit& unit, HotelObjects::IGameObject& object)
    {
        // The developer switch kDevWork must be on before this is called, since that is what makes
        // the work instant; the tests using this helper set it right after loading.
        object.UseByUnit(ref_ptr<CHotelUnit>(&unit));
        EXPECT_LT(RunOrder(unit), 300);
        // A unit whose order has ended has no pattern left, so this tells a finished order from
        // one that merely stopped being stepped.
        EXPECT_FALSE(unit.GetPattern());
    }
};

// ---- Floor buttons ----

TEST_F(Buttons, AFloorButtonIsPressedByAUnitStandingOnItAndReleasedWhenItLeaves)
{
    AddPlate(kButtonsPlateA, {104, 107});
    Load();
    auto* plate = Get<CHotelFloorButton>(kButtonsPlateA);
    ASSERT_TRUE(plate);
    EXPECT_TRUE(plate->IsHoverable());
    // The flag is masked out before it is compared, so other bits of the word may be set without
    // failing the check.
    EXPECT_EQ(plate->flagWord & HotelObjects::kFlagFloorButton, HotelObjects::kFlagFloorButton);
    EXPECT_EQ(plate->initialFrame, 0);
    // The field holds the index of the pressing character, not its id: 0 for unit 50001, 1 for
    // unit 50002, and -1 while nobody presses.
    EXPECT_EQ(plate->pressingUnit, -1);

    // The second character walks there and holds it for the data's time.
    ref_ptr<CHotelUnit> unit = PlaceUnit(50002, 102.5f, 104.5f, kWest);
    plate->UseByUnit(unit);
    // This stops where the walk is over and the hold is next. The single step after it starts the
    // hold, so the pressed state can be looked at before the wait runs out.
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kFloorButtonCommandKind));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(plate->pressingUnit, 1);
    EXPECT_EQ(ShownFrame(*plate), 1);
    EXPECT_EQ(Quests().triggers, (std::vector<Trigger>{{true, kButtonsPlateA}}));
    const int steps = RunOrder(*unit);
    // The wait time is in seconds and a step is 0.1 s, hence the factor 10. The slack of 2 steps
    // allows for the step already taken above and for rounding at the end.
    EXPECT_NEAR(steps, 10 * std::stof(DemoGame::CommandGlobalValues().at("FLOOR_BUTTON_WAIT_TIME")), 2);
    EXPECT_EQ(plate->pressingUnit, -1);
    EXPECT_EQ(ShownFrame(*plate), 0);
    // The list keeps growing through the test, so the press is still in front of the release.
    EXPECT_EQ(Quests().triggers, (std::vector<Trigger>{{true, kButtonsPlateA}, {false, kButtonsPlateA}}));
}

TEST_F(Buttons, APressedFloorButtonShowsTheNextFrameWrappingAndTheLastPressWins)
{
    AddPlate(kButtonsPlateA, {104, 107}, 1);
    Load();
    auto* plate = Get<CHotelFloorButton>(kButtonsPlateA);
    ASSERT_TRUE(plate);
    ASSERT_EQ(plate->initialFrame, 1);
    // Both units stand on the plate without orders, so no order presses or releases it behind the
    // direct calls below.
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 104, 107, kWest);
    ref_ptr<CHotelUnit> second = PlaceUnit(50002, 104, 107, kWest);
    // Frames 0 and 1 from 1: pressed shows 0.
    plate->SetPressed(true, first.Get());
    EXPECT_EQ(ShownFrame(*plate), 0);
    EXPECT_EQ(plate->pressingUnit, 0);
    plate->SetPressed(true, second.Get());
    EXPECT_EQ(plate->pressingUnit, 1) << "the last press wins";
    plate->SetPressed(false, first.Get());
    EXPECT_EQ(plate->pressingUnit, -1) << "either unit's release lets it go";
    // Letting go brings back the frame the plate was loaded with, here 1, and not simply frame 0.
    EXPECT_EQ(ShownFrame(*plate), 1);
}

TEST_F(Buttons, PressingTheButtonTheDogPointsAtRestartsTheDogHintClock)
{
    AddPlate(kButtonsPlateA, {104, 107});
    AddPlate(kButtonsPlateB, {106, 107});
    Load();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104, 107, kWest);
    ref_ptr<CHotelUnit> dog = m_level->Units().GetDog();
    ASSERT_TRUE(dog);
    dog->Hint().hintTargetId = kButtonsPlateA;
    // The value just has to differ from 0, so that a restart of the clock can be seen.
    Quests().dogHintClock = 50.0f;
    // The other plate goes first: once plate A has set the clock to 0, a wrong restart by plate B
    // would no longer show.
    Get<CHotelFloorButton>(kButtonsPlateB)->SetPressed(true, unit.Get());
    EXPECT_EQ(Quests().dogHintClock, 50.0f) << "not the dog's target";
    Get<CHotelFloorButton>(kButtonsPlateA)->SetPressed(true, unit.Get());
    EXPECT_EQ(Quests().dogHintClock, 0.0f);
}

TEST_F(Buttons, TheDogsHintNamesTheCharacterNotYetOnTheQuestsButtons)
{
    AddPlate(kButtonsPlateA, {104, 107});
    AddPlate(kButtonsPlateB, {106, 107});
    Load();
    auto* a = Get<CHotelFloorButton>(kButtonsPlateA);
    auto* b = Get<CHotelFloorButton>(kButtonsPlateB);
    ASSERT_TRUE(a && b);
    // The hint is the index of the character still needed, minus 1000. With character 0 on plate
    // A, character 1 is needed: 1 - 1000 = -999. With character 1 on it, or nobody, character 0 is
    // needed: -1000.
    const struct
    {
        int32_t heldByA;
        int32_t hint;
    } cases[] = {{0, -999}, {1, -1000}, {-1, -1000}};
    for (const auto& c : cases) {
        // Writing the field directly sets up who stands on plate A without firing a trigger or
        // changing its picture.
        a->pressingUnit = c.heldByA;
        // The outputs start with values that no case expects, true here and -5 for the character,
        // so a call that leaves them untouched fails.
        bool showObject = true;
        std::vector<int32_t> items;
        std::vector<int32_t> missing;
        int32_t character = -5;
        // The question goes to plate B, which nobody holds, and the answer is plate B's own id in
        // all three cases, even when plate A is free too.
        EXPECT_EQ(b->CheckButtonGroup({kButtonsPlateA, kButtonsPlateB}, showObject, items, character, {}, missing), kButtonsPlateB);
        EXPECT_FALSE(showObject);
        EXPECT_EQ(items, std::vector<int32_t>{c.hint}) << c.heldByA;
        EXPECT_EQ(character, c.hint + 1000);
    }
}

TEST_F(Buttons, TheSelectedUnitDroppedOnAFloorButtonCountsOneDragAndHoldsItForTheSettingsTime)
{
    AddPlate(kButtonsPlateA, {104, 107});
    Load();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> other = PlaceUnit(50002, 102.5f, 105.5f, kWest);
    // The unit may already be the selected one after it is placed, so selecting it is tried only
    // if it is not.
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    // The count is compared with its value before the drop, so the test does not depend on where
    // it starts.
    const int32_t drops = m_level->PointerInput().GetDropOrderCount();
    auto* plate = Get<CHotelFloorButton>(kButtonsPlateA);
    plate->UseBySelectedUnit(0, 0, other, nullptr, true);
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), drops + 1);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kFloorButtonPatternKind);
    EXPECT_FALSE(other->GetPattern()) << "the unit passed in is not the one sent";
    // The hold is the last command of the order, after the walk to the plate, so it is taken from
    // the back of the list.
    const auto* hold =
        Engine::DynamicCast<HotelCommands::CFloorButton>(unit->GetPattern()->GetCommands().back().get());
    ASSERT_TRUE(hold);
    // The length of the hold is fixed when the order is built, so it can be read before the unit
    // has taken a step.
    EXPECT_FLOAT_EQ(hold->total, std::stof(DemoGame::CommandGlobalValues().at("FLOOR_BUTTON_WAIT_TIME")));
    // A second drop in the same run of drags counts no more.
    plate->UseBySelectedUnit(0, 0, nullptr, nullptr, true);
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), drops + 1);
}

TEST_F(Buttons, AFloorButtonWhosePictureIsNoSpriteStopsTheLoad)
{
    // The null sprite name gives the plate a picture that is no sprite, which is what the load
    // refuses.
    AddAt("HotelObjects::CHotelFloorButton", "plate", kButtonsPlateA, {104, 107}, {104, 107}, nullptr);
    m_builder->Layer("PostObjectsLayer");
    // LoadFailure runs the load and returns the text of its failure, so this test does not call
    // Load() and has no level to look into.
    EXPECT_EQ(LoadFailure(*m_builder), "Incompatible region type in 'plate', SpriteObject requested");
}

TEST_F(Buttons, AStatueWithoutItsCorrectFrameStopsTheLoad)
{
    // AddStatue would write the CorrectFrame property, so the statue is added directly through
    // AddAt.
    AddAt("HotelObjects::CHotelStatueButton", "statue", kButtonsStatue, {103, 102}, {103, 103}, "statue");
    m_builder->Layer("PostObjectsLayer");
    EXPECT_EQ(LoadFailure(*m_builder), "Property 'CorrectFrame' of object 'statue' : FAILED : the property is missing");
}

// ---- Statues ----

TEST_F(Buttons, AStatueTurnsOneFrameFurtherEachTimeAUnitWorksOnIt)
{
    // The correct frame is 0 and the statue starts at 3, one turn before it. The first turn is
    // therefore right and the second wrong.
    AddStatue(0, 3);
    Load();
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, true);
    auto* statue = Get<CHotelStatueButton>(kButtonsStatue);
    ASSERT_TRUE(statue);
    EXPECT_TRUE(statue->IsHoverable());
    EXPECT_EQ(statue->flagWord & HotelObjects::kFlagStatueButton, HotelObjects::kFlagStatueButton);
    EXPECT_EQ(statue->frame, 3);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    // 4 frames at 3: the turn wraps to 0, the correct frame.
    UseAndFinish(*unit, *statue);
    EXPECT_EQ(statue->frame, 0);
    EXPECT_EQ(ShownFrame(*statue), 0);
    // A statue that stands right can still be used. Turning it away from the correct frame reports
    // false, which takes the earlier success back.
    UseAndFinish(*unit, *statue);
    EXPECT_EQ(statue->frame, 1);
    EXPECT_EQ(Quests().triggers, (std::vector<Trigger>{{true, kButtonsStatue}, {false, kButtonsStatue}}));
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

TEST_F(Buttons, AStatueOfOneFrameStaysAndIsRightOnEveryTurn)
{
    AddStatue(0, 0, "bell");
    Load();
    auto* statue = Get<CHotelStatueButton>(kButtonsStatue);
    ASSERT_TRUE(statue);
    // With one frame the turn wraps onto itself: (0 + 1) % 1 = 0, the correct frame. The report is
    // sent for every turn and not just for a change, so two turns give two true triggers.
    statue->Turn();
    statue->Turn();
    EXPECT_EQ(statue->frame, 0);
    EXPECT_EQ(Quests().triggers, (std::vector<Trigger>{{true, kButtonsStatue}, {true, kButtonsStatue}}));
}

TEST_F(Buttons, AStatueIsSavedWithItsFrameAndShowsItAfterLoading)
{
    // The statue starts at 1 and is turned to 2, its correct frame, before it is stored.
    AddStatue(2, 1);
    Load();
    auto* statue = Get<CHotelStatueButton>(kButtonsStatue);
    ASSERT_TRUE(statue);
    statue->Turn();
    Engine::CMemoryFile stored;
    {
        ::CArchive archive(stored, true);
        // The block ends the writing archive before the file is rewound and read.
        EXPECT_TRUE(statue->Serialize(archive, 0));
    }
    // Turning on to 3 makes the live frame differ from the stored 2, so a 2 after reading can only
    // come from the record.
    statue->Turn();
    ASSERT_EQ(statue->frame, 3);
    stored.Seek(0, 0);
    {
        ::CArchive archive(stored, false);
        EXPECT_TRUE(statue->Serialize(archive, 0));
    }
    EXPECT_EQ(statue->frame, 2);
    EXPECT_EQ(statue->correctFrame, 2);
    // The field and the picture are separate state: reading has to set the sprite's frame as well,
    // or the statue would look different from what it counts as.
    EXPECT_EQ(ShownFrame(*statue), 2);
    // A record cut short in the statue's part.
    Engine::CMemoryFile cut(stored.GetData(), stored.GetSize() - 2);
    ::CArchive archive(cut, false);
    // Two bytes less leave half of the last 4-byte value, so its read gets 2 bytes and throws.
    EXPECT_EQ(MessageOf([&] { statue->Serialize(archive, 0); }),
              "Archive serialization error: Cannot read 4 bytes, 2 readed");
}

// ---- Sword holders ----

TEST_F(Buttons, ASwordHolderTakesTheCarriedSwordAndSendsTheOldOneBack)
{
    AddHolderAndSwords();
    Load();
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, true);
    auto* holder = Get<CHotelSwordButton>(kButtonsHolder);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->IsHoverable());
    EXPECT_EQ(holder->flagWord & HotelObjects::kFlagSwordButton, HotelObjects::kFlagSwordButton);
    EXPECT_EQ(holder->correctId, kButtonsFirstSword + 1);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    CHotelInventory& inventory = *m_level->GetInventory();
    HotelObjects::IGameObject* wrong = Get(kButtonsFirstSword);
    HotelObjects::IGameObject* right = Get(kButtonsFirstSword + 1);

    // Empty, nothing carried: stays empty and wrong.
    UseAndFinish(*unit, *holder);
    // An insertedId of 0 means an empty holder.
    EXPECT_EQ(holder->insertedId, 0);
    EXPECT_EQ(ShownFrame(*holder), 0);
    // The wrong sword goes in: out of the inventory, shown as frame 1, still wrong.
    Carry(*unit, wrong);
    UseAndFinish(*unit, *holder);
    EXPECT_EQ(holder->insertedId, kButtonsFirstSword);
    // A sword is either in the holder or in the inventory: putting it in takes it out of the
    // inventory, and replacing it brings it back.
    EXPECT_FALSE(inventory.Contains(wrong));
    // The frames seen in this test fit the inserted id minus FirstID plus 1: 18821 gives 1 and
    // 18822 gives 2, while 0 is the empty holder.
    EXPECT_EQ(ShownFrame(*holder), 1);
    EXPECT_EQ(holder->solved, 0);
    EXPECT_TRUE(holder->IsHoverable()) << "a wrong sword can be replaced";
    // The right one replaces it: the wrong one flies back into the inventory.
    Carry(*unit, right);
    UseAndFinish(*unit, *holder);
    EXPECT_EQ(holder->insertedId, kButtonsFirstSword + 1);
    // The unit now carries the right sword, so the return of the wrong one does not rest on the
    // unit still holding it as its target.
    EXPECT_TRUE(inventory.Contains(wrong));
    EXPECT_FALSE(inventory.Contains(right));
    EXPECT_EQ(ShownFrame(*holder), 2);
    EXPECT_EQ(holder->solved, 1);
    EXPECT_FALSE(holder->IsHoverable()) << "solved: no longer clickable";
    // Every use reports once, including the one with nothing carried: false for the empty holder,
    // false for the wrong sword, true for the right one.
    EXPECT_EQ(Quests().triggers,
              (std::vector<Trigger>{{false, kButtonsHolder}, {false, kButtonsHolder}, {true, kButtonsHolder}}));
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

TEST_F(Buttons, ASwordOutsideTheSeriesIsHeldButShowsTheEmptyHolderAndEmptyingWorks)
{
    AddHolderAndSwords();
    Load();
    auto* holder = Get<CHotelSwordButton>(kButtonsHolder);
    ASSERT_TRUE(holder);
    // Its id is 18824, one past LastID.
    HotelObjects::IGameObject* stranger = Get(kButtonsFirstSword + 3);
    m_level->GetInventory()->AddItem(stranger);
    holder->InsertSword(stranger);
    // The series decides what the picture shows and not what the holder accepts, so insertedId and
    // not the frame tells whether something is inside.
    EXPECT_EQ(holder->insertedId, kButtonsFirstSword + 3);
    EXPECT_EQ(ShownFrame(*holder), 0);
    // Used with nothing: the sword goes back and the holder is empty.
    holder->InsertSword(nullptr);
    EXPECT_EQ(holder->insertedId, 0);
    EXPECT_TRUE(m_level->GetInventory()->Contains(stranger));
    // The sword comes back hidden, as items in the inventory are, and does not reappear in the
    // room.
    EXPECT_FALSE(stranger->IsVisible());
}

TEST_F(Buttons, AHolderWhoseSwordTheLevelNoLongerHasIsEmptiedWithoutAPickUp)
{
    AddHolderAndSwords();
    Load();
    auto* holder = Get<CHotelSwordButton>(kButtonsHolder);
    ASSERT_TRUE(holder);
    const size_t items = m_level->GetInventory()->GetItems().size();
    // No object of this level has the id 18999, so the lookup of the old sword finds nothing. The
    // holder has to clear the field all the same.
    holder->insertedId = 18999;
    holder->InsertSword(nullptr);
    EXPECT_EQ(holder->insertedId, 0);
    EXPECT_EQ(m_level->GetInventory()->GetItems().size(), items) << "nothing was picked up";
}

TEST_F(Buttons, TheDogHintOfASwordHolderFollowsWhereTheRightSwordIs)
{
    AddHolderAndSwords();
    Load();
    auto* holder = Get<CHotelSwordButton>(kButtonsHolder);
    ASSERT_TRUE(holder);
    // Gathers the return value and the output parameters of one question, so that each case starts
    // from fresh, empty lists.
    struct SAnswer
    {
        int32_t target;
        bool showObject;
        std::vector<int32_t> needed;
        std::vector<int32_t> missing;
    };
    // The candidates are the ids the dog may point at. showObject starts as true, so a false in
    // the answer was written by the holder.
    auto ask = [&](const std::vector<int32_t>& candidates) {
        SAnswer answer;
        answer.showObject = true;
        int32_t counter = 0;
        answer.target = holder->CheckButtonGroup({}, answer.showObject, answer.needed, counter, candidates, answer.missing);
        return answer;
    };
    const int32_t right = kButtonsFirstSword + 1;
    // Lying somewhere the dog may show: the sword itself.
    SAnswer answer = ask({kButtonsFirstSword, right});
    EXPECT_EQ(answer.target, right);
    EXPECT_TRUE(answer.showObject);
    // Nowhere: missing.
    answer = ask({kButtonsFirstSword});
    // A target of -1 means there is nothing to point at; the id of the sword is then reported in
    // the missing list.
    EXPECT_EQ(answer.target, -1);
    EXPECT_EQ(answer.missing, std::vector<int32_t>{right});
    // In the inventory: the holder, with the sword needed.
    m_level->GetInventory()->AddItem(Get(right));
    answer = ask({});
    EXPECT_EQ(answer.target, kButtonsHolder);
    EXPECT_FALSE(answer.showObject);
    EXPECT_EQ(answer.needed, std::vector<int32_t>{right});
    // Any sword in the holder, even a wrong one: the holder.
    holder->InsertSword(Get(kButtonsFirstSword));
    answer = ask({right});
    // The right sword is both in the inventory and among the candidates here, yet nothing is
    // listed as needed: a sword in the holder is looked at before either of them.
    EXPECT_EQ(answer.target, kButtonsHolder);
    EXPECT_TRUE(answer.needed.empty());
}

TEST_F(Buttons, ASwordHolderIsSavedWithItsSwordAndShowsItAfterLoading)
{
    AddHolderAndSwords();
    Load();
    auto* holder = Get<CHotelSwordButton>(kButtonsHolder);
    ASSERT_TRUE(holder);
    holder->InsertSword(Get(kButtonsFirstSword + 1));
    Engine::CMemoryFile stored;
    {
        ::CArchive archive(stored, true);
        EXPECT_TRUE(holder->Serialize(archive, 0));
    }
    // The state is wiped, picture included, so the values checked below have to come from the
    // record.
    holder->insertedId = 0;
    holder->solved = 0;
    SetShownFrame(*holder, 0);
    stored.Seek(0, 0);
    ::CArchive archive(stored, false);
    EXPECT_TRUE(holder->Serialize(archive, 0));
    EXPECT_EQ(holder->insertedId, kButtonsFirstSword + 1);
    EXPECT_EQ(holder->solved, 1);
    // The series was not wiped before reading, so these two checks show that reading leaves it
    // intact.
    EXPECT_EQ(holder->firstId, kButtonsFirstSword);
    EXPECT_EQ(holder->lastId, kButtonsFirstSword + 2);
    EXPECT_EQ(ShownFrame(*holder), 2);
}

// ---- The security terminal ----

TEST_F(Buttons, TheSelectedUnitAtTheTerminalShowsItsErrorTextUnlessItBringsATape)
{
    PlaceSDK::CPlaceSpriteObject* terminal =
        AddAt("HotelObjects::CHotelSecurityTerminal", "terminal", kButtonsTerminal, {107, 107}, {106, 107}, "terminal");
    // The property holds a text key, and the window shows the text the locale has for it.
    m_builder->String(terminal, "ErrorMessage", "CLICK_ANYWHERE");
    AddAt("HotelObjects::CInventoryItem", "card", kButtonsCard, {102, 108}, {102, 108}, "key");
    Load();
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, true);
    auto* station = Get<HotelObjects::CHotelSecurityTerminal>(kButtonsTerminal);
    HotelObjects::IGameObject* card = Get(kButtonsCard);
    ASSERT_TRUE(station && card);
    EXPECT_TRUE(station->IsHoverable());
    EXPECT_EQ(station->flagWord & HotelObjects::kFlagSecurityTerminal, HotelObjects::kFlagSecurityTerminal);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    // The message window is checked through its line in the log, built here with the same locale
    // text.
    const std::string shown = "CHotelLevel::ShowMessageWindow(\"" +
                              std::string(GetHotelLocale()->FindString("CLICK_ANYWHERE").c_str()) + "\")";

    // An item of another type: the error text; the item stays carried and in the inventory.
    Carry(*unit, card);
    const int32_t drops = m_level->PointerInput().GetDropOrderCount();
    station->UseBySelectedUnit(0, 0, nullptr, nullptr, true);
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), drops + 1);
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTerminalPatternKind);
    EXPECT_LT(RunOrder(*unit), 300);
    // The unit stops at the second cell given to AddAt, beside the terminal, and not at the
    // terminal's own cell 107, 107.
    ExpectAt(*unit, {106, 107});
    EXPECT_EQ(LogCount(shown), 1u);
    // No video has been asked for while the id is 0.
    EXPECT_EQ(m_level->VideoMessages().GetRequestedId(), 0);
    EXPECT_EQ(unit->GetTargetObject().Get(), card);
    EXPECT_TRUE(m_level->GetInventory()->Contains(card));

    // A tape (inventory type 4): its video, and no error text.
    card->inventoryType = 4;
    station->UseByUnit(unit);
    EXPECT_LT(RunOrder(*unit), 300);
    // The video is asked for by the tape's own object id.
    EXPECT_EQ(m_level->VideoMessages().GetRequestedId(), kButtonsCard);
    // The count is still the one from the first visit, so the tape added no error text.
    EXPECT_EQ(LogCount(shown), 1u);
    EXPECT_TRUE(m_level->GetInventory()->Contains(card)) << "the terminal does not take the tape";
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

} // namespace

} // namespace LevelTest
