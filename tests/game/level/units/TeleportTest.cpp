// Teleports on a small generated level (tests/game/level/units/ButtonFixture.h): their questions,
// the units they admit, a real unit's passage from the click to the other end with the
// teleport's owned key, the inactive teleport, and the saved record.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/ButtonFixture.h"

namespace LevelTest {

namespace {

using HotelObjects::CHotelTeleport;
using HotelObjects::CHotelUnit;

// The question test also takes the two ids after this one, 18832 and 18833, for its extra lifts,
// so the gate and the key start at 18834.
constexpr int32_t kTeleportsLift = 18831;
constexpr int32_t kTeleportsGate = 18834;
constexpr int32_t kTeleportsKey = 18835;
// The same number is written as the lift's "ownedtrigger" and as the gate's "trigger". That shared
// value is what joins the two objects, so both must change together.
constexpr int32_t kTeleportsLiftKey = 90101;

// AddLift writes into the builder, so the tests call it before Load; AnswerYes steps an order that
// UseByUnit or UseBySelectedUnit has already given. The tests finish the passage with RunOrder
// after the answer.
class Teleports : public CButtonFixture
{
protected:
    // A teleport whose ends are the cells (104, 104) in the west room and (125, 105) in the east.
    PlaceSDK::CPlaceSpriteObject* AddLift(int32_t id, const char* className = "HotelObjects::CHotelTeleport")
    {
        // The scene object and the area in the "Location" layer get the same name. The id inside
        // it keeps several lifts apart on one level.
        const std::string name = "lift-" + std::to_string(id);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(115, 104);
        PlaceSDK::CPlaceSpriteObject* lift = m_builder->Object("ObjectsActive", name, className, id, p.x, p.y, 90, 170, "lift");
        const DemoGame::CPlaceBuilder::SPoint a = DemoGame::CellToWorld(104, 104);
        const DemoGame::CPlaceBuilder::SPoint b = DemoGame::CellToWorld(125, 105);
        PlaceSDK::CPlaceSpriteObject* location = m_builder->Area(m_builder->Layer("Location"), name, a.x, a.y, 4, 4);
        // "Control" is the west end and "Control1" the east one. A unit placed at (104, 104) is
        // therefore expected to come out at (125, 105).
        m_builder->WorldControlPoint(location, "Control", a.x, a.y);
        m_builder->WorldControlPoint(location, "Control1", b.x, b.y);
        return lift;
    }
    // Steps the order until its teleport command waits for the answer, then answers yes.
    void AnswerYes(CHotelUnit& unit)
    {
        // The ASSERT macros return from the function they stand in, so this helper has to stay
        // void.
        ASSERT_TRUE(RunUntilCommand(unit, HotelCommands::kTeleportCommandKind));
        // One short step lets the waiting command put up its question, and the order must still be
        // running afterwards. The answer is then written on the unit's pattern, not on the
        // balloon, and the caller has to run the order on.
        EXPECT_TRUE(StepOrder(unit, 0.1));
        ASSERT_EQ(unit.Balloon().questionShow, 1);
        unit.GetPattern()->answeredYes = 1;
    }
};

// Three lifts cover the ways to set the texts: no message at all, "AskMessage2" alone and
// "AskMessage" alone.
TEST_F(Teleports, EachWayAsksItsOwnQuestionOrTheDefaultOne)
{
    AddLift(kTeleportsLift);
    m_builder->String(AddLift(kTeleportsLift + 1), "AskMessage2", "LIFT_ASK_DOWN");
    m_builder->String(AddLift(kTeleportsLift + 2), "AskMessage", "LIFT_ASK_UP");
    Load();
    // The two set texts are looked up through the locale, so their wording may change without
    // touching the test. The default question is compared word for word.
    const std::string up = GetHotelLocale()->FindString("LIFT_ASK_UP").c_str();
    const std::string down = GetHotelLocale()->FindString("LIFT_ASK_DOWN").c_str();
    const struct
    {
        // "AskMessage2" alone changes the way back and leaves the way there on the default, while
        // "AskMessage" alone serves both ways. Direction 0 of GetQuestion is the way there and 1
        // the way back.
        int32_t id;
        std::string there;
        std::string back;
    } cases[] = {{kTeleportsLift, "Use this teleport?", "Use this teleport?"},
                 {kTeleportsLift + 1, "Use this teleport?", down},
                 {kTeleportsLift + 2, up, up}};
    for (const auto& c : cases) {
        auto* lift = Get<CHotelTeleport>(c.id);
        ASSERT_TRUE(lift) << c.id;
        EXPECT_EQ(std::string(lift->GetQuestion(0).c_str()), c.there) << c.id;
        EXPECT_EQ(std::string(lift->GetQuestion(1).c_str()), c.back) << c.id;
    }
}

TEST_F(Teleports, AUnitOutsideTheMaskGetsTheErrorTextAndStaysWhileTheOthersGoThrough)
{
    PlaceSDK::CPlaceSpriteObject* lift = AddLift(kTeleportsLift);
    // With the mask 3 the dog is refused and unit 50002 is admitted. The two halves of the test
    // use the same lift, so the mask is what tells them apart.
    m_builder->Int(lift, "UnitMask", 3);
    m_builder->String(lift, "ErrorMessage", "LIFT_REFUSED");
    Load();
    auto* teleport = Get<CHotelTeleport>(kTeleportsLift);
    ASSERT_TRUE(teleport);
    // The dog already stands at the west end. Its unchanged cell at the end then means that it was
    // refused, not that it was still on its way.
    ref_ptr<CHotelUnit> dog = PlaceUnit(HotelObjects::kDogId, 104, 104, kWest);
    teleport->UseByUnit(dog);
    // The bound keeps the refused order short: it has to end by itself, without a question being
    // put and without an answer from the test.
    EXPECT_LT(RunOrder(*dog), 20);
    ExpectAt(*dog, {104, 104});
    EXPECT_EQ(dog->Balloon().questionShow, 0);
    const std::string refused = GetHotelLocale()->FindString("LIFT_REFUSED").c_str();
    EXPECT_GE(LogCount(refused), 1u) << "the error text was shown";
    EXPECT_EQ(teleport->used, 0);

    // The refusal left "used" at 0, so the 1 checked at the end comes from this unit's passage
    // alone.
    ref_ptr<CHotelUnit> guest = PlaceUnit(50002, 104, 104, kWest);
    teleport->UseByUnit(guest);
    AnswerYes(*guest);
    RunOrder(*guest);
    ExpectAt(*guest, {125, 105});
    EXPECT_EQ(teleport->used, 1);
}

TEST_F(Teleports, TheSelectedUnitGoesThroughAndTheTeleportFiresItsOwnedKey)
{
    PlaceSDK::CPlaceSpriteObject* lift = AddLift(kTeleportsLift);
    m_builder->Int(lift, "ownedtrigger", kTeleportsLiftKey);
    // A gate that the key opens (used on its trigger).
    PlaceSDK::CPlaceSpriteObject* gate =
        AddAt("HotelObjects::CGameActivePlaceObject", "gate", kTeleportsGate, {126, 103}, {126, 104}, "door-a");
    m_builder->Int(gate, "trigger", kTeleportsLiftKey);
    m_builder->Int(gate, "SetOnTrigger", 0x40);
    Load();
    auto* teleport = Get<CHotelTeleport>(kTeleportsLift);
    ASSERT_TRUE(teleport);
    EXPECT_TRUE(teleport->IsHoverable());
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    unit->room = m_level->Rooms().FindRoom(kWest);
    // SelectUnit is called just when the unit is not selected yet, because the left side of the
    // condition is tested first.
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    ref_ptr<CHotelUnit> dog = m_level->Units().GetDog();
    // The dog's hint names this teleport and the quests' hint clock is set to 40, a value that
    // cannot be mistaken for the 0 expected once the unit is through.
    dog->Hint().hintTargetId = kTeleportsLift;
    Quests().dogHintClock = 40.0f;

    // The count is taken before the click and compared as a difference, so the test does not
    // depend on orders dropped earlier.
    const int32_t drops = m_level->PointerInput().GetDropOrderCount();
    teleport->UseBySelectedUnit(0, 0, nullptr, nullptr, true);
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), drops + 1);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTeleportPatternKind);
    AnswerYes(*unit);
    // Saying yes is not yet a passage: "used" and the owned key belong to the end of the order.
    // This check sits between the answer and RunOrder to hold that sequence.
    EXPECT_EQ(teleport->used, 0) << "not before the unit is through";
    RunOrder(*unit);
    ExpectAt(*unit, {125, 105});
    // The unit must be fully opaque again when it comes out, whatever the passage did to its
    // alpha.
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(teleport->used, 1);
    EXPECT_EQ(teleport->ownedTriggerFired, 1);
    EXPECT_EQ(Get(kTeleportsGate)->activated, 1) << "the owned key reached the gate";
    EXPECT_EQ(Quests().dogHintClock, 0.0f) << "the dog pointed at this teleport";
}

TEST_F(Teleports, ACarriedItemIsAppliedToTheTeleportInsteadOfGoingThrough)
{
    AddLift(kTeleportsLift);
    AddAt("HotelObjects::CInventoryItem", "key", kTeleportsKey, {102, 108}, {102, 108}, "key");
    Load();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ASSERT_TRUE(m_level->Units().GetSelectedUnit().Get() == unit.Get() || m_level->Units().SelectUnit(unit.Get()));
    // The item is put straight into the unit's hands as its target object, without a walk to pick
    // it up. That is enough for the click to give the pattern that tries the item instead of the
    // passage.
    unit->SetTargetObject(Get(kTeleportsKey));
    Get<CHotelTeleport>(kTeleportsLift)->UseBySelectedUnit(0, 0, nullptr, nullptr, false);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kTryOpenPatternKind);
}

// Being clickable and being passable are separate here: the hover and point tests both fail, while
// UseByUnit, which needs no click, still builds the order.
TEST_F(Teleports, AnInactiveTeleportCannotBeClickedButStillTakesAUnitSentThrough)
{
    AddLift(kTeleportsLift, "HotelObjects::CHotelInactiveTeleport");
    Load();
    auto* teleport = Get<CHotelTeleport>(kTeleportsLift);
    ASSERT_TRUE(teleport);
    EXPECT_FALSE(teleport->IsHoverable());
    EXPECT_FALSE(teleport->ContainsPoint(int32_t(teleport->screenPosition.x), int32_t(teleport->screenPosition.y) - 10));
    // A unit in a room of neither end enters at the first end.
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104, 104, kCellar);
    teleport->UseByUnit(unit);
    ASSERT_TRUE(unit->GetPattern());
    // The passage is the last command of the pattern, so back() reaches it. The order is not run;
    // the end chosen while it was built is what counts.
    const auto* passage = Engine::DynamicCast<HotelCommands::CTeleport>(unit->GetPattern()->GetCommands().back().get());
    ASSERT_TRUE(passage);
    EXPECT_EQ(passage->end, 0);
}

TEST_F(Teleports, ATeleportSavesItsTwoBytesAfterTheObjectsRecord)
{
    AddLift(kTeleportsLift);
    Load();
    auto* teleport = Get<CHotelTeleport>(kTeleportsLift);
    ASSERT_TRUE(teleport);
    // The two bytes are given different values, 1 and 0, so that a record with them swapped would
    // be noticed when it is read back.
    teleport->used = 1;
    // The inner scope destroys the writing archive before the size of the file is looked at.
    Engine::CMemoryFile stored;
    {
        ::CArchive archive(stored, true);
        EXPECT_TRUE(teleport->Serialize(archive, 0));
    }
    // The interface's record (flag word, 13 bytes, quantity, flag 8, three ints, alpha, room)
    // and one byte each.
    EXPECT_EQ(stored.GetSize(), 4 + 13 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 2);
    // Both bytes are turned round before loading. A load that skipped either of them would leave
    // the wrong value standing.
    teleport->used = 0;
    teleport->ownedTriggerFired = 1;
    // Writing left the file position at the end, so it goes back to the start before the same
    // record is read.
    stored.Seek(0, 0);
    {
        ::CArchive archive(stored, false);
        EXPECT_TRUE(teleport->Serialize(archive, 0));
    }
    EXPECT_EQ(teleport->used, 1);
    EXPECT_EQ(teleport->ownedTriggerFired, 0);
    // The full record has 42 bytes of the interface and 2 of the teleport, 44 in all. The copy
    // holds 43, so the object's part still reads whole and the last single byte fails.
    Engine::CMemoryFile cut(stored.GetData(), stored.GetSize() - 1);
    ::CArchive archive(cut, false);
    EXPECT_EQ(MessageOf([&] { teleport->Serialize(archive, 0); }), "Archive serialization error: Cannot read 1 bytes, 0 readed");
}

} // namespace

} // namespace LevelTest
