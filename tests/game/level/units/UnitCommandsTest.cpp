// The behaviour patterns that objects and the level build, run with real units on a small
// generated level (three rooms in a row, tests/game/level/units/UnitWalkFixture.h): the command
// lists of the builders, paths walked to the objects' stand points, the work before an
// action, the teleport's question, fade and move, the terminal's card, the floor button held
// and released (also when the order is replaced), the dog's bark, waiting for another unit,
// and the commands that refuse while the object's own operation is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/shell/HotelGameApplication.h"
#include "game/level/ChargeCommands.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelInventory.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/Level.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelCommands::CBaseComand;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;
using namespace HotelPatterns;

constexpr int32_t kItemId = 18801;
constexpr int32_t kTeleportId = 18802;
constexpr int32_t kTerminalId = 18803;
constexpr int32_t kFloorButtonId = 18804;
constexpr int32_t kStatueId = 18805;
constexpr int32_t kSwordId = 18806;
constexpr int32_t kCardId = 18807;
constexpr int32_t kSecondId = 18808;

// A named value of the data set, as the commands read it.
float DataValue(const char* name) { return std::stof(DemoGame::CommandGlobalValues().at(name)); }

class UnitCommands : public CUnitWalkFixture
{
protected:
    // An object of the class standing at a cell (its own use point there too) and used from
    // the stand cell (its location's control point).
    PlaceSDK::CPlaceSpriteObject* AddObject(const char* className, const std::string& name, int32_t id, CVector2 at,
                                            CVector2 stand, const char* sprite = nullptr)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(at.x, at.y);
        PlaceSDK::CPlaceSpriteObject* object =
            m_builder->Object("ObjectsActive", name, className, id, p.x, p.y, 10, 10, sprite);
        m_builder->WorldControlPoint(object, "Control", p.x, p.y);
        const DemoGame::CPlaceBuilder::SPoint s = DemoGame::CellToWorld(stand.x, stand.y);
        PlaceSDK::CPlaceSpriteObject* location = m_builder->Area(m_builder->Layer("Location"), name, s.x - 4, s.y - 4, 8, 8);
        m_builder->WorldControlPoint(location, "Control", s.x, s.y);
        return object;
    }
    // The buttons as the data has them: sprite objects of the data set's puzzle pictures with
    // the properties they cannot do without.
    void AddFloorButton(CVector2 at) { AddObject("HotelObjects::CHotelFloorButton", "plate", kFloorButtonId, at, at, "floor-button"); }
    void AddStatue(CVector2 at, CVector2 stand, int32_t correctFrame = 1)
    {
        m_builder->Int(AddObject("HotelObjects::CHotelStatueButton", "statue", kStatueId, at, stand, "statue"),
                       "CorrectFrame", correctFrame);
    }
    void AddSwordHolder(CVector2 at, CVector2 stand)
    {
        PlaceSDK::CPlaceSpriteObject* holder =
            AddObject("HotelObjects::CHotelSwordButton", "sword", kSwordId, at, stand, "sword-holder");
        m_builder->Int(holder, "FirstID", kItemId);
        m_builder->Int(holder, "LastID", kItemId + 2);
        m_builder->Int(holder, "CorrectID", kItemId + 1);
    }
    // A teleport with its ends at two cells (a location with two control points).
    void AddTeleport(CVector2 end0, CVector2 end1, int32_t unitMask = 255)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(115, 104);
        PlaceSDK::CPlaceSpriteObject* teleport =
            m_builder->Object("ObjectsActive", "lift", "HotelObjects::CHotelTeleport", kTeleportId, p.x, p.y, 10, 10);
        m_builder->Int(teleport, "UnitMask", unitMask);
        const DemoGame::CPlaceBuilder::SPoint a = DemoGame::CellToWorld(end0.x, end0.y);
        const DemoGame::CPlaceBuilder::SPoint b = DemoGame::CellToWorld(end1.x, end1.y);
        PlaceSDK::CPlaceSpriteObject* location = m_builder->Area(m_builder->Layer("Location"), "lift", a.x, a.y, 4, 4);
        m_builder->WorldControlPoint(location, "Control", a.x, a.y);
        m_builder->WorldControlPoint(location, "Control1", b.x, b.y);
    }

    template <class T = IGameObject>
    T* Get(int32_t id) const
    {
        return Engine::DynamicCast<T>(m_level->Objects().GetObjectById(id).Get());
    }
    // The classes of the pattern's commands in order (a command's kind is only known once it
    // has started, so the list names each by its class).
    static std::string ClassOf(const CBaseComand* command)
    {
        using namespace HotelCommands;
#define ORV_NAME_IF(T)                                                                                                 \
    if (Engine::DynamicCast<T>(command))                                                                        \
        return "HotelCommands::" #T;
        ORV_NAME_IF(CMoveCommand)
        ORV_NAME_IF(CWorkCommand)
        ORV_NAME_IF(CPickUpCmd)
        ORV_NAME_IF(CPickUpSpecialCmd)
        ORV_NAME_IF(COpen)
        ORV_NAME_IF(CWaitForUnitCmd)
        ORV_NAME_IF(CDogJap)
        ORV_NAME_IF(CTeleport)
        ORV_NAME_IF(CTerminal)
        ORV_NAME_IF(CFloorButton)
        ORV_NAME_IF(CStatueButton)
        ORV_NAME_IF(CSwordButton)
        ORV_NAME_IF(CWakeupCommand)
#undef ORV_NAME_IF
        return "another command";
    }
    static std::vector<std::string> Commands(const CBasePattern& pattern)
    {
        std::vector<std::string> names;
        for (const auto& command : pattern.GetCommands())
            names.push_back(ClassOf(command.get()));
        return names;
    }
    // Runs the unit's order step by step (dt 0.1) until it ends; the steps taken.
    int RunOrder(CHotelUnit& unit, int limit = 400)
    {
        int steps = 0;
        while (steps < limit && StepOrder(unit, 0.1))
            ++steps;
        return steps;
    }
    // Steps until the running command is of that kind (at most limit steps); whether it is.
    bool RunUntilCommand(CHotelUnit& unit, int32_t kind, int limit = 200)
    {
        for (int i = 0; i < limit && unit.GetPattern(); ++i) {
            if (unit.GetPattern()->GetCurrentCommandKind() == kind && unit.GetPattern()->notStarted == 0)
                return true;
            StepOrder(unit, 0.1);
        }
        return unit.GetPattern() && unit.GetPattern()->GetCurrentCommandKind() == kind;
    }
    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
    // Sets or clears a cell of the level's walkability mask.
    void SetCell(int32_t x, int32_t y, bool blocked)
    {
        std::vector<uint8_t>& mask = m_level->Navigation().GetBlockMask();
        const size_t byte = size_t(y) * size_t(m_level->Navigation().GetMaskStride()) + size_t(x / 8);
        ASSERT_LT(byte, mask.size());
        const auto bit = uint8_t(0x80 >> (x % 8));
        mask[byte] = uint8_t(blocked ? mask[byte] | bit : mask[byte] & ~bit);
    }
    static void ExpectNear(const CVector2& a, const CVector2& b)
    {
        EXPECT_NEAR(a.x, b.x, 0.01f);
        EXPECT_NEAR(a.y, b.y, 0.01f);
    }
};

// ---- The builders' command lists ----

TEST_F(UnitCommands, EachBuilderFillsItsCommandListAndKind)
{
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {106, 103});
    AddObject("HotelObjects::CHotelSecurityTerminal", "terminal", kTerminalId, {107, 107}, {106, 107});
    AddFloorButton({104, 107});
    AddStatue({103, 102}, {103, 103});
    AddSwordHolder({108, 102}, {108, 103});
    AddObject("HotelObjects::CGameActivePlaceObject", "safe", kSecondId, {102, 108}, {103, 108});
    AddTeleport({104, 104}, {125, 105});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> other = PlaceUnit(50002, 105.5f, 105.5f, kWest);
    IGameObject* item = Get(kItemId);
    ASSERT_TRUE(item && Get(kTerminalId) && Get(kFloorButtonId) && Get(kStatueId) && Get(kSwordId) && Get(kTeleportId));

    struct SCase
    {
        const char* name;
        std::unique_ptr<CBasePattern> pattern;
        int32_t kind;
        std::vector<std::string> commands;
    };
    const std::string move = "HotelCommands::CMoveCommand", work = "HotelCommands::CWorkCommand",
                      open = "HotelCommands::COpen";
    std::vector<SCase> cases;
    cases.push_back({"pick-up", std::make_unique<CMoveAndPickup>(unit.Get(), item), 0,
                     {move, work, "HotelCommands::CPickUpCmd"}});
    cases.push_back({"special pick-up", std::make_unique<CMoveAndPickupSpecialItem>(unit.Get(), item), 0,
                     {move, work, "HotelCommands::CPickUpSpecialCmd"}});
    cases.push_back({"try open", std::make_unique<CTryOpen>(unit.Get(), item, false), 8, {move, work, open}});
    cases.push_back({"try open, no work", std::make_unique<CTryOpen>(unit.Get(), item, true), 8, {move, open}});
    cases.push_back({"to an object", std::make_unique<CMoveToObject>(unit.Get(), item), 0, {move}});
    cases.push_back({"follow a point", std::make_unique<CFollow>(unit.Get(), 107.8f, 103.2f), 3, {move}});
    cases.push_back({"follow an object", std::make_unique<CFollow>(unit.Get(), false, item), 3, {move}});
    cases.push_back({"wait", std::make_unique<CWaitForUnit>(unit.Get(), other.Get()), 1,
                     {"HotelCommands::CWaitForUnitCmd"}});
    cases.push_back({"teleport", std::make_unique<CTeleportPattern>(unit.Get(), Get<HotelObjects::CHotelTeleport>(kTeleportId), false),
                     5, {move, work, "HotelCommands::CTeleport"}});
    cases.push_back({"teleport, no work",
                     std::make_unique<CTeleportPattern>(unit.Get(), Get<HotelObjects::CHotelTeleport>(kTeleportId), true), 5,
                     {move, "HotelCommands::CTeleport"}});
    cases.push_back({"terminal",
                     std::make_unique<CTerminalPattern>(unit.Get(), Get<HotelObjects::CHotelSecurityTerminal>(kTerminalId)),
                     6, {move, work, "HotelCommands::CTerminal"}});
    cases.push_back({"floor button",
                     std::make_unique<CFloorButtonPattern>(unit.Get(), Get<HotelObjects::CHotelFloorButton>(kFloorButtonId), 2.0f),
                     9, {move, "HotelCommands::CFloorButton"}});
    cases.push_back({"dynamite without the dynamite", std::make_unique<CDynamit>(unit.Get(), item, Get(kSecondId), false),
                     11, {move, work, open}});
    cases.push_back({"dynamite, no work", std::make_unique<CDynamit>(unit.Get(), item, Get(kSecondId), true), 11,
                     {move, open}});
    cases.push_back({"statue",
                     std::make_unique<CStatueButtonPattern>(unit.Get(), Get<HotelObjects::CHotelStatueButton>(kStatueId)), 12,
                     {move, work, "HotelCommands::CStatueButton"}});
    cases.push_back({"sword", std::make_unique<CSwordButtonPattern>(unit.Get(), Get<HotelObjects::CHotelSwordButton>(kSwordId)),
                     13, {move, work, "HotelCommands::CSwordButton"}});
    cases.push_back({"wake up", std::make_unique<CWakeUp>(unit.Get(), 0.25f, 1.5f), 14,
                     {"HotelCommands::CWakeupCommand"}});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pattern->kind, c.kind);
        EXPECT_EQ(Commands(*c.pattern), c.commands);
        EXPECT_EQ(c.pattern->IsTryOpen(), c.kind == 8);
        EXPECT_EQ(c.pattern->notStarted, 1);
        EXPECT_EQ(c.pattern->wakeUpAdded, 0) << "the unit was not resting";
        EXPECT_EQ(c.pattern->itemWillWork, c.kind == 8 ? 1 : 0)
            << "only a try-open sets it; with no quest to fail the dry run the item counts as working";
    }
    // The object's use point is what the unit will face; an object without one gives none.
    EXPECT_EQ(cases[0].pattern->hasLookAtPoint, 1);
    EXPECT_EQ(cases[0].pattern->lookAtPoint, (CVector2{float(item->usePoint.x), float(item->usePoint.y)}));
    EXPECT_EQ(cases[4].pattern->hasLookAtPoint, 0) << "a plain walk to an object faces nothing";

    // With the dynamite (item 5004) carried by the selected unit, the walk to the second object
    // comes before the use.
    ref_ptr<IGameObject> dynamite(new HotelObjects::CInventoryItem);
    dynamite->id = kDynamiteItemId;
    m_level->Units().selectableUnitsMask = HotelObjects::kAllUnitsMask;
    m_level->Units().SelectUnit(other.Get());
    ASSERT_EQ(m_level->Units().GetSelectedUnit().Get(), other.Get());
    other->SetTargetObject(dynamite.Get());
    CDynamit fetch(unit.Get(), item, Get(kSecondId), false);
    EXPECT_EQ(Commands(fetch), (std::vector<std::string>{move, work, move, open}));
    const auto* second = Engine::DynamicCast<HotelCommands::CMoveCommand>(fetch.GetCommands()[2].get());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->target.Get(), Get(kSecondId));
    other->SetTargetObject(nullptr);
}

TEST_F(UnitCommands, AnItemHiddenWhenThePickUpIsBuiltIsOnlyWalkedTo)
{
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    IGameObject* item = Get(kItemId);
    ASSERT_TRUE(item);
    item->SetVisible(false, true);
    for (CBasePattern* pattern : {static_cast<CBasePattern*>(new CMoveAndPickup(unit.Get(), item)),
                                  static_cast<CBasePattern*>(new CMoveAndPickupSpecialItem(unit.Get(), item))}) {
        EXPECT_EQ(Commands(*pattern), (std::vector<std::string>{"HotelCommands::CMoveCommand"}));
        delete pattern;
    }
}

// ---- Walking, working and acting ----

TEST_F(UnitCommands, APickUpWalksToTheItemsStandPointWorksAndThenReachesThePickUp)
{
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {107, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    IGameObject* item = Get(kItemId);
    ASSERT_TRUE(item);
    // The three steps of an order: built while the unit has none, handed over, run.
    unit->SetPattern(new CMoveAndPickup(unit.Get(), item));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kWorkCommandKind));
    ExpectNear(unit->position, {107, 103});
    // The work lasts the pick-up time (state 3 while it runs); then the pick-up.
    const float pickUpTime = DataValue("GAME_UNIT_PICKUP_TIME");
    EXPECT_FLOAT_EQ(unit->GetPattern()->GetCurrentCommand()->total, pickUpTime);
    int workSteps = 0;
    while (unit->GetPattern() && unit->GetPattern()->GetCurrentCommandKind() == HotelCommands::kWorkCommandKind) {
        StepOrder(*unit, 0.1);
        if (unit->GetPattern() && unit->GetPattern()->GetCurrentCommandKind() == HotelCommands::kWorkCommandKind) {
            EXPECT_EQ(unit->state, HotelObjects::kUnitUsing);
        }
        ++workSteps;
    }
    EXPECT_NEAR(workSteps, pickUpTime / 0.1f, 1.0f);
    // The pick-up puts the item into the inventory and hides it, and its flight into the panel
    // is queued; the order ends with the update after its start.
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->GetCurrentCommandKind(), HotelCommands::kPickUpCommandKind);
    EXPECT_TRUE(m_level->GetInventory()->Contains(item));
    EXPECT_FALSE(item->visible);
    ASSERT_EQ(m_level->GetInventory()->GetFlights().size(), 1u);
    EXPECT_EQ(m_level->GetInventory()->GetFlights()[0]->GetTargetId(), kItemId);
    EXPECT_FALSE(StepOrder(*unit, 0.1));
    EXPECT_FALSE(unit->GetPattern());
}

TEST_F(UnitCommands, WorkStopsInTheUpdateAfterItsObjectIsHidden)
{
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    IGameObject* item = Get(kItemId);
    CBasePattern pattern(unit.Get());
    pattern.AddCommand(new HotelCommands::CWorkCommand(5.0f, item));
    EXPECT_TRUE(pattern.Update(0.1, 0.0));
    EXPECT_TRUE(pattern.Update(0.1, 0.0));
    EXPECT_EQ(unit->state, HotelObjects::kUnitUsing);
    item->SetVisible(false, true);
    EXPECT_FALSE(pattern.Update(0.1, 0.0)) << "the object has gone: no more work";
    // A work at nothing is a plain timed wait.
    CBasePattern idle(unit.Get());
    idle.AddCommand(new HotelCommands::CWorkCommand(0.15f, nullptr));
    EXPECT_TRUE(idle.Update(0.1, 0.0));
    EXPECT_TRUE(idle.Update(0.1, 0.0));
    EXPECT_FALSE(idle.Update(0.1, 0.0));
}

TEST_F(UnitCommands, TheWorkTimeFollowsTheFastWorkSwitchAndTheEatStarButNotForTheDog)
{
    LoadRooms();
    ref_ptr<CHotelUnit> character = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> dog = PlaceUnit(50003, 103.5f, 104.5f, kWest);
    const float pickUp = DataValue("GAME_UNIT_PICKUP_TIME");
    for (CHotelUnit* unit : {character.Get(), dog.Get()}) {
        unit->tuning.starThreshold1 = 0.3f;
        unit->tuning.starThreshold2 = 0.8f;
        unit->tuning.workSpeedup1 = -0.2f;
        unit->tuning.workSpeedup2 = -0.5f;
    }
    struct SCase
    {
        CHotelUnit* unit;
        float eat;
        bool fast;
        float expected;
    } cases[] = {
        {character.Get(), 0.1f, false, pickUp},
        {character.Get(), 0.5f, false, pickUp * 0.8f},
        {character.Get(), 0.9f, false, pickUp * 0.5f},
        {character.Get(), 0.9f, true, pickUp * 0.001f * 0.5f},
        {dog.Get(), 0.9f, false, pickUp},
        {dog.Get(), 0.1f, true, pickUp * 0.001f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit->id) + " eat " + std::to_string(c.eat) + (c.fast ? " fast" : ""));
        c.unit->Needs().SetNeed(0, c.eat);
        m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, c.fast);
        CBasePattern pattern(c.unit);
        EXPECT_FLOAT_EQ(pattern.GetWorkTime(nullptr, kPickUpAction), c.expected);
    }
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

TEST_F(UnitCommands, ATryOpenWithoutWorkWalksAndReachesTheItemUseAtOnce)
{
    AddObject("HotelObjects::CGameActivePlaceObject", "safe", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    IGameObject* safe = Get(kItemId);
    ASSERT_TRUE(safe);
    ref_ptr<IGameObject> key(new HotelObjects::CInventoryItem);
    key->id = kCardId;
    unit->SetTargetObject(key.Get());
    unit->targetInUse = 1;
    // The other character carries an item too; whether it lets go depends on its use flag.
    ref_ptr<CHotelUnit> other = PlaceUnit(50002, 102.5f, 106.5f, kWest);
    ref_ptr<IGameObject> otherItem(new HotelObjects::CInventoryItem);
    otherItem->id = kCardId + 1;
    other->SetTargetObject(otherItem.Get());
    other->targetInUse = 0;
    unit->SetPattern(new CTryOpen(unit.Get(), safe, true));
    EXPECT_EQ(unit->GetPattern()->itemWillWork, 1) << "no quest fails the dry run";
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kOpenCommandKind));
    ExpectNear(unit->position, {106, 103});
    // Without quests the use is refused: the unit lets the item go, and so does the other
    // character, whose item is not in use; there is no reason to show.
    EXPECT_FALSE(unit->GetTargetObject());
    EXPECT_EQ(unit->targetInUse, 0);
    EXPECT_FALSE(other->GetTargetObject());
    EXPECT_EQ(LogCount("COpen::Start"), 0u) << "nothing is refused";
    EXPECT_EQ(LogCount("ShowMessageWindow"), 0u);

    // An item the other character is using at the moment stays in its hand.
    other->SetTargetObject(otherItem.Get());
    other->targetInUse = 1;
    unit->SetTargetObject(key.Get());
    unit->targetInUse = 1;
    unit->SetPattern(new CTryOpen(unit.Get(), safe, true));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kOpenCommandKind));
    EXPECT_FALSE(unit->GetTargetObject());
    EXPECT_EQ(other->GetTargetObject().Get(), otherItem.Get());
    EXPECT_FALSE(StepOrder(*unit, 0.1));

    // A used object that is no longer active takes no item: nothing is even tried.
    auto* plain = new HotelObjects::CGamePlaceObject;
    ref_ptr<IGameObject> used(plain);
    used->activated = 1;
    unit->SetTargetObject(key.Get());
    unit->targetInUse = 1;
    CBasePattern pattern(unit.Get());
    pattern.AddCommand(new HotelCommands::COpen(used.Get()));
    EXPECT_TRUE(pattern.Update(0.1, 0.0));
    EXPECT_FALSE(pattern.Update(0.1, 0.0));
    EXPECT_EQ(unit->GetTargetObject().Get(), key.Get()) << "no refusal lets the item go";
    EXPECT_EQ(unit->targetInUse, 1);
}

// ---- The teleport ----

TEST_F(UnitCommands, ATeleportAsksWaitsForTheYesFadesOutMovesAndFadesIn)
{
    AddTeleport({104, 104}, {125, 105});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    auto* teleport = Get<HotelObjects::CHotelTeleport>(kTeleportId);
    ASSERT_TRUE(teleport);
    ASSERT_EQ(teleport->endRoom[0], kWest);
    ASSERT_EQ(teleport->endRoom[1], kEast);
    unit->SetPattern(new CTeleportPattern(unit.Get(), teleport, true));
    const auto* command = Engine::DynamicCast<HotelCommands::CTeleport>(unit->GetPattern()->GetCommands().back().get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->end, 0) << "the unit is not in the room of the second end";
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kTeleportCommandKind));
    ExpectNear(unit->position, {104, 104});
    EXPECT_FLOAT_EQ(command->duration, DataValue("UNIT_TELEPORT_TIME"));

    // The question, and the wait for the answer.
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->Balloon().questionShow, 1);
    EXPECT_EQ(unit->Balloon().questionWait, 1);
    EXPECT_EQ(unit->Balloon().questionText, teleport->GetQuestion(0));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(command->elapsed, 0.0f) << "nothing happens before the yes";
    EXPECT_EQ(unit->alpha, 1.0f);
    unit->GetPattern()->answeredYes = 1;
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(command->waitingForAnswer, 0);

    // Half the duration fading out, then the other end, then fading in; standing throughout.
    const float half = command->duration * 0.5f;
    bool wasAtStart = true;
    while (unit->GetPattern()) {
        const bool running = StepOrder(*unit, 0.1);
        if (!running)
            break;
        EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
        if (command->elapsed < half) {
            EXPECT_NEAR(unit->alpha, 1.0f - command->elapsed / half, 1e-4f);
            ExpectNear(unit->position, {104, 104});
        } else {
            EXPECT_NEAR(unit->alpha, (command->elapsed - half) / half, 1e-4f);
            ExpectNear(unit->position, {125, 105});
            wasAtStart = false;
        }
    }
    EXPECT_FALSE(wasAtStart);
    ExpectNear(unit->position, {125, 105});
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(teleport->used, 1) << "the command told the teleport it was used";
    EXPECT_EQ(teleport->ownedTriggerFired, 0) << "this teleport has no owned trigger";

    // Back from the east room the unit enters at the second end.
    unit->roomId = kEast;
    CTeleportPattern back(unit.Get(), teleport, true);
    EXPECT_EQ(Engine::DynamicCast<HotelCommands::CTeleport>(back.GetCommands().back().get())->end, 1);
}

TEST_F(UnitCommands, ATeleportWithoutQuestionFadesOverHalfItsTimeEachWay)
{
    AddTeleport({104, 104}, {125, 105});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.0f, 104.0f, kWest);
    auto* teleport = Get<HotelObjects::CHotelTeleport>(kTeleportId);
    ASSERT_TRUE(teleport);
    teleport->askBeforeUse = 0;
    CBasePattern pattern(unit.Get());
    auto* command = new HotelCommands::CTeleport(teleport, 0);
    pattern.AddCommand(command);
    EXPECT_TRUE(pattern.Update(0.0, 0.0));
    command->duration = 2.0f;
    // dt 0.5: elapsed 0.5, 1.0 (moved), 1.5, 2.0 (done).
    const float alphas[] = {0.5f, 0.0f, 0.5f};
    const bool atOtherEnd[] = {false, true, true};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(pattern.Update(0.5, 0.0)) << i;
        EXPECT_FLOAT_EQ(unit->alpha, alphas[i]) << i;
        ExpectNear(unit->position, atOtherEnd[i] ? CVector2{125, 105} : CVector2{104, 104});
        EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
    }
    EXPECT_FALSE(pattern.Update(0.5, 0.0));
    EXPECT_EQ(unit->Balloon().questionShow, 0) << "no question was put";
    EXPECT_EQ(unit->alpha, 1.0f);
}

TEST_F(UnitCommands, ATeleportRefusesAUnitNotInItsMaskAndATeleportWithoutASecondEnd)
{
    AddTeleport({104, 104}, {125, 105}, 0x2);
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 104.0f, 104.0f, kWest);
    auto* teleport = Get<HotelObjects::CHotelTeleport>(kTeleportId);
    ASSERT_TRUE(teleport);
    // Not for unit 50001: the order ends at the teleport command's start.
    unit->SetPattern(new CTeleportPattern(unit.Get(), teleport, true));
    EXPECT_LT(RunOrder(*unit), 20);
    EXPECT_FALSE(unit->GetPattern());
    ExpectNear(unit->position, {104, 104});
    EXPECT_EQ(unit->Balloon().questionShow, 0);
    EXPECT_EQ(LogCount("CHotelLevel::ShowMessageWindow("), 0u) << "this teleport has no error text";
    // Unit 50002 may; a teleport that lost its second end refuses rather than reading past
    // its ends.
    ref_ptr<CHotelUnit> allowed = PlaceUnit(50002, 104.0f, 104.0f, kWest);
    teleport->controlPoints.resize(1);
    CTeleportPattern broken(allowed.Get(), teleport, true);
    EXPECT_EQ(Commands(broken), (std::vector<std::string>{"HotelCommands::CTeleport"}));
    EXPECT_FALSE(broken.Update(0.1, 0.0));
    EXPECT_EQ(LogCount("HotelCommands::CTeleport::Start(...) : FAILED : teleport 18802 has 1 ends, not 2"), 1u);
}

// ---- Terminal and buttons ----

TEST_F(UnitCommands, ATerminalPlaysTheCarriedCardsVideoAndOtherwiseDoesNothingMore)
{
    PlaceSDK::CPlaceSpriteObject* terminal =
        AddObject("HotelObjects::CHotelSecurityTerminal", "terminal", kTerminalId, {107, 107}, {106, 107});
    m_builder->String(terminal, "ErrorMessage", "CLICK_ANYWHERE");
    AddObject("HotelObjects::CInventoryItem", "card", kCardId, {102, 108}, {102, 108});
    LoadRooms();
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, true);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    auto* station = Get<HotelObjects::CHotelSecurityTerminal>(kTerminalId);
    IGameObject* card = Get(kCardId);
    ASSERT_TRUE(station && card);

    // With no item: the terminal's text goes to the message window (which logs it, as the
    // window itself is not there); the command is done in its first update.
    unit->SetPattern(new CTerminalPattern(unit.Get(), station));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kTerminalCommandKind));
    ExpectNear(unit->position, {106, 107});
    const std::string shown = "CHotelLevel::ShowMessageWindow(\"" +
                              std::string(GetHotelLocale()->FindString("CLICK_ANYWHERE").c_str()) + "\")";
    EXPECT_EQ(LogCount(shown), 1u);
    EXPECT_FALSE(StepOrder(*unit, 0.1));
    EXPECT_EQ(m_level->VideoMessages().GetRequestedId(), 0);

    // With a card (inventory type 4): the card's id becomes the pending video and the order
    // ends at the command's start.
    card->inventoryType = 4;
    unit->SetTargetObject(card);
    unit->SetPattern(new CTerminalPattern(unit.Get(), station));
    EXPECT_LT(RunOrder(*unit), 10);
    EXPECT_FALSE(unit->GetPattern());
    EXPECT_EQ(m_level->VideoMessages().GetRequestedId(), kCardId);
    EXPECT_EQ(LogCount(shown), 1u) << "no error text with a card";
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

TEST_F(UnitCommands, AFloorButtonIsHeldForItsTimeAndReleasedAlsoWhenTheOrderIsReplaced)
{
    AddFloorButton({104, 107});
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    auto* button = Get<HotelObjects::CHotelFloorButton>(kFloorButtonId);
    ASSERT_TRUE(button);
    ASSERT_EQ(button->pressingUnit, -1);

    // Held for 0.45 s: pressed at its first update, released when the time is up.
    unit->SetPattern(new CFloorButtonPattern(unit.Get(), button, 0.45f));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kFloorButtonCommandKind));
    ExpectNear(unit->position, {104, 107});
    EXPECT_EQ(button->pressingUnit, -1) << "not before the command's first update";
    int held = 0;
    while (StepOrder(*unit, 0.1)) {
        EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
        EXPECT_EQ(button->pressingUnit, 0) << "held by the first character";
        ++held;
    }
    EXPECT_EQ(held, 4);
    EXPECT_EQ(button->pressingUnit, -1) << "released when the time was up";

    // Replaced while the button is held: the three steps abort the old order, which lets the
    // button go, and the new order runs.
    unit->SetPattern(new CFloorButtonPattern(unit.Get(), button, 5.0f));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kFloorButtonCommandKind));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(button->pressingUnit, 0);
    auto* next = new CMoveAndPickup(unit.Get(), Get(kItemId));
    unit->SetPattern(next);
    EXPECT_EQ(button->pressingUnit, -1) << "the aborted order released the button";
    EXPECT_EQ(unit->GetPattern(), next);
    EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kWorkCommandKind));
    ExpectNear(unit->position, {106, 103});

    // An order aborted before its unit stood on the button never pressed it: it must not
    // release it under another unit that stands there now.
    ref_ptr<CHotelUnit> other = PlaceUnit(50002, 104.0f, 107.0f, kWest);
    button->SetPressed(true, other.Get());
    unit->SetPattern(new CFloorButtonPattern(unit.Get(), button, 1.0f));
    EXPECT_TRUE(StepOrder(*unit, 0.1));
    unit->CancelCommand(false);
    EXPECT_EQ(button->pressingUnit, 1) << "still held by the second character";
}

TEST_F(UnitCommands, StatueAndSwordButtonsAreReachedAndDoneInOneUpdate)
{
    AddStatue({103, 102}, {103, 103});
    AddSwordHolder({108, 102}, {108, 103});
    LoadRooms();
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, true);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    auto* statue = Get<HotelObjects::CHotelStatueButton>(kStatueId);
    auto* holder = Get<HotelObjects::CHotelSwordButton>(kSwordId);
    ASSERT_TRUE(statue && holder);
    unit->SetPattern(new CStatueButtonPattern(unit.Get(), statue));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kStatueButtonCommandKind));
    ExpectNear(unit->position, {103, 103});
    EXPECT_EQ(statue->frame, 0);
    EXPECT_FALSE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
    EXPECT_EQ(statue->frame, 1) << "turned once";

    // With nothing carried the holder stays empty.
    unit->SetPattern(new CSwordButtonPattern(unit.Get(), holder));
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kSwordButtonCommandKind));
    ExpectNear(unit->position, {108, 103});
    EXPECT_FALSE(StepOrder(*unit, 0.1));
    EXPECT_EQ(holder->insertedId, 0);
    EXPECT_EQ(holder->solved, 0);
    m_level->DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevWork, false);
}

TEST_F(UnitCommands, ASpecialItemIsPickedUpOnceAndGoesFromTheWorld)
{
    // (The command takes any object; a special item of the data is an achievement object. What
    // the level does with each kind is the achievements' test.)
    AddObject("HotelObjects::CInventoryItem", "bone", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 106.0f, 103.0f, kWest);
    IGameObject* bone = Get(kItemId);
    ASSERT_TRUE(bone);
    CBasePattern pattern(unit.Get());
    pattern.AddCommand(new HotelCommands::CPickUpSpecialCmd(bone));
    EXPECT_TRUE(pattern.Update(0.1, 0.0));
    EXPECT_EQ(pattern.GetCurrentCommandKind(), HotelCommands::kPickUpCommandKind);
    EXPECT_FALSE(pattern.Update(0.1, 0.0));
    EXPECT_FALSE(bone->IsVisible());
    EXPECT_EQ(LogCount("CPickUpSpecialCmd::Start(...) : REFUSED"), 0u);
    // A second pick-up of the item already gone does nothing.
    bone->SetVisible(false, false);
    const auto before = m_level->Achievements().achievementsCollected;
    CBasePattern again(unit.Get());
    again.AddCommand(new HotelCommands::CPickUpSpecialCmd(bone));
    again.Update(0.1, 0.0);
    again.Update(0.1, 0.0);
    EXPECT_FALSE(bone->IsVisible());
    EXPECT_EQ(m_level->Achievements().achievementsCollected, before);
}

TEST_F(UnitCommands, AWakeUpKeepsTheUnitGettingUpForItsTimeLeftAndThenEnds)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    // 1.5 s of which 0.5 s have passed: 1 s of getting up, in its own cell.
    unit->SetPattern(new CWakeUp(unit.Get(), 0.5f, 1.5f));
    ASSERT_EQ(unit->GetPattern()->kind, kWakeUpPatternKind);
    const HotelCommands::CBaseComand* wake = unit->GetPattern()->GetCommands().front().get();
    EXPECT_EQ(wake->kind, HotelCommands::kWakeupCommandKind);
    EXPECT_FLOAT_EQ(wake->total, 1.5f);
    EXPECT_FLOAT_EQ(wake->timer, 1.0f);
    int steps = 0;
    while (StepOrder(*unit, 0.1)) {
        if (steps > 0) {
            EXPECT_EQ(unit->state, HotelObjects::kUnitGettingUp) << "step " << steps;
        }
        ++steps;
        ASSERT_LT(steps, 100);
    }
    // The first update only starts the command; ten more count the second down.
    EXPECT_NEAR(steps, 11, 1);
    EXPECT_FALSE(unit->GetPattern());
    ExpectNear(unit->position, {102.5f, 104.5f});
}

// ---- Other units and the dog ----

TEST_F(UnitCommands, AUnitWaitsWhileTheOtherCarriesOutAnOrder)
{
    LoadRooms();
    ref_ptr<CHotelUnit> waiter = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> walker = PlaceUnit(50002, 104.5f, 104.5f, kWest);
    walker->SetPattern(new CMovePattern(walker.Get(), 108, 104, 0));
    waiter->SetPattern(new CWaitForUnit(waiter.Get(), walker.Get()));
    int steps = 0;
    while (walker->GetPattern() && steps < 100) {
        EXPECT_TRUE(StepOrder(*waiter, 0.1)) << "still waiting at step " << steps;
        StepOrder(*walker, 0.1);
        ++steps;
    }
    EXPECT_GT(steps, 2);
    ExpectNear(walker->position, {108, 104});
    EXPECT_FALSE(StepOrder(*waiter, 0.1)) << "the other has no order left";
    ExpectNear(waiter->position, {102.5f, 104.5f});
}

TEST_F(UnitCommands, TheDogBarksAfterItsWalksOnlyWhenItsBarkIsOnAndItIsItsTurn)
{
    AddObject("HotelObjects::CInventoryItem", "key", kItemId, {106, 104}, {106, 103});
    LoadRooms();
    ref_ptr<CHotelUnit> dog = PlaceUnit(50003, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> character = PlaceUnit(50001, 103.5f, 105.5f, kWest);
    IGameObject* item = Get(kItemId);
    const std::string move = "HotelCommands::CMoveCommand", bark = "HotelCommands::CDogJap";
    // Off: plain walks.
    EXPECT_EQ(Commands(CMoveToObject(dog.Get(), item)), (std::vector<std::string>{move}));
    dog->Hint().barkEnabled = 1;
    // The data's turns: 2 of every 5; counter 0 is a turn, 3 is not.
    dog->Hint().japCounter = 3;
    EXPECT_EQ(Commands(CFollow(dog.Get(), 105.0f, 105.0f)), (std::vector<std::string>{move}));
    dog->Hint().japCounter = 0;
    EXPECT_EQ(Commands(CFollow(dog.Get(), 105.0f, 105.0f)), (std::vector<std::string>{move, bark}));
    // A walk to a point of interest is a walk to an object like the others.
    EXPECT_EQ(Commands(CMoveToPOI(dog.Get(), item)), (std::vector<std::string>{move, bark}));
    EXPECT_EQ(Commands(CMoveToObject(character.Get(), item)), (std::vector<std::string>{move}))
        << "only the dog barks";
    EXPECT_EQ(Commands(CMoveToPOI(character.Get(), item)), (std::vector<std::string>{move}));
    // The bark follows the walk: the dog stands in state 3 for the bark's time.
    dog->SetPattern(new CMoveToObject(dog.Get(), item));
    ASSERT_TRUE(RunUntilCommand(*dog, HotelCommands::kDogJapCommandKind));
    EXPECT_FLOAT_EQ(dog->GetPattern()->GetCurrentCommand()->total, DataValue("GAME_UNIT_DOG_JAP_TIME"));
    // The dog's stand point is lower by the level's dog offset; its walk ends on that cell.
    const CVector2 stand = World(106, 103);
    const CVector2 dogStand = m_level->Navigation().WorldToCell(stand.x, stand.y + float(m_level->Units().GetDogOffset()));
    EXPECT_NEAR(dog->position.x, dogStand.x, 1.0f);
    EXPECT_NEAR(dog->position.y, dogStand.y, 1.0f);
    int barking = 0;
    while (StepOrder(*dog, 0.1)) {
        EXPECT_EQ(dog->state, HotelObjects::kUnitUsing);
        ++barking;
    }
    EXPECT_NEAR(barking, DataValue("GAME_UNIT_DOG_JAP_TIME") / 0.1f, 1.0f);
    EXPECT_FALSE(dog->GetPattern());
}

TEST_F(UnitCommands, AUnitSentToAnotherWalksToAFreeCellNextToItOnItsOwnSide)
{
    LoadRooms();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> other = PlaceUnit(50002, 106.5f, 104.5f, kWest);
    // The data's circle: 2 cells, 8 steps. The walker comes from the west, so the first
    // candidate is 2 cells west of the other unit: cell (104, 104).
    ASSERT_FLOAT_EQ(m_level->Resources().GetFloatSetting("TALK_POSITION_RADIUS_GOOD"), 2.0f);
    unit->SetPattern(new CMoveToUnit(unit.Get(), other.Get()));
    EXPECT_EQ(unit->GetPattern()->kind, kMoveToUnitPatternKind);
    ASSERT_EQ(Commands(*unit->GetPattern()), (std::vector<std::string>{"HotelCommands::CMoveCommand"}));
    const auto* move = Engine::DynamicCast<HotelCommands::CMoveCommand>(unit->GetPattern()->GetCommands()[0].get());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->destination, (CVector2{104, 104}));
    const int steps = RunOrder(*unit);
    EXPECT_GT(steps, 3) << "the unit walked";
    EXPECT_FALSE(unit->GetPattern());
    ExpectNear(unit->position, {104, 104});
    ExpectNear(other->position, {106.5f, 104.5f});

    // That cell blocked: the next step around the circle (225 degrees from the east) is
    // (106.5 - 1.41, 104.5 - 1.41), cell (105, 103); the path finder avoids the blocked cell too.
    SetCell(104, 104, true);
    m_level->Navigation().CopyNavigationMasks();
    unit->position = {102.5f, 104.5f};
    CFollow follow(unit.Get(), true, other.Get());
    EXPECT_EQ(follow.kind, kFollowPatternKind);
    ASSERT_EQ(Commands(follow), (std::vector<std::string>{"HotelCommands::CMoveCommand"}));
    EXPECT_EQ(Engine::DynamicCast<HotelCommands::CMoveCommand>(follow.GetCommands()[0].get())->destination,
              (CVector2{105, 103}));
    unit->SetPattern(new CMoveToUnit(unit.Get(), other.Get()));
    RunOrder(*unit);
    ExpectNear(unit->position, {105, 103});
    // The dog with its bark on barks after every walk to a unit, its bark turn or not.
    ref_ptr<CHotelUnit> dog = PlaceUnit(50003, 102.5f, 106.5f, kWest);
    dog->Hint().barkEnabled = 1;
    dog->Hint().japCounter = 3;
    EXPECT_EQ(Commands(CMoveToUnit(dog.Get(), other.Get())),
              (std::vector<std::string>{"HotelCommands::CMoveCommand", "HotelCommands::CDogJap"}));
    EXPECT_EQ(Commands(CFollow(dog.Get(), 105.0f, 105.0f)), (std::vector<std::string>{"HotelCommands::CMoveCommand"}))
        << "not its turn for a walk to a point";
    // A follow of something that is not a unit gets no walk and ends at once.
    CFollow nobody(unit.Get(), true, nullptr);
    EXPECT_TRUE(nobody.GetCommands().empty());
    EXPECT_EQ(LogCount("AddWalkToUnit"), 0u) << "nothing refused";
}

TEST_F(UnitCommands, TheTalkStandPointCountsCellsOutsideTheGridAsBlockedAndKeepsATargetWithNoFreeCell)
{
    LoadRooms();
    const int32_t width = m_level->Navigation().GetGridWidth(), height = m_level->Navigation().GetGridHeight();
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 10);
    struct SCase
    {
        const char* name;
        CVector2 walker, target, expected;
    };
    const float right = float(width);
    const SCase cases[] = {
        // West of the grid's first column: (-1.8, 5.5) and (-1.21, 4.09) lie outside; the first
        // cell inside is straight above, (0, 3).
        {"left edge", {-3.0f, 5.5f}, {0.2f, 5.5f}, {0, 3}},
        // East of the last column: (w + 1.5, 5.5) and (w + 0.91, 6.91) lie outside; then (w - 1, 7).
        {"right edge", {right + 3.0f, 5.5f}, {right - 0.5f, 5.5f}, {right - 1.0f, 7}},
        // Above the first row: the first candidates lie at y < 0.
        {"top edge", {5.5f, -3.0f}, {5.5f, 0.2f}, {7, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetCell(int32_t(c.expected.x), int32_t(c.expected.y), false);
        CVector2 target = c.target;
        m_level->Talk().FindTalkPosition(c.walker, target);
        EXPECT_EQ(target, c.expected);
    }
    // Every cell around blocked: the target stays where it was.
    for (int32_t y = 101; y <= 108; ++y)
        for (int32_t x = 101; x <= 108; ++x)
            SetCell(x, y, true);
    CVector2 target{104.5f, 104.5f};
    m_level->Talk().FindTalkPosition({100.5f, 104.5f}, target);
    EXPECT_EQ(target, (CVector2{104.5f, 104.5f}));
}

} // namespace

} // namespace LevelTest
