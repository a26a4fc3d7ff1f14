// Charge stations, the charge and wake-up commands, the charge and point-of-interest orders,
// points of interest and scroll areas, and the units' idle choices, on a small generated level
// (three rooms in a row, tests/game/level/units/UnitWalkFixture.h) with stations and points written
// by the generator's own station writer. Time is the steps the test passes in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/ChargeCommands.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelStation.h"
#include "tests/game/level/units/UnitFixture.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/Stations.h"

namespace LevelTest {

namespace {

using DemoGame::SStationSpec;
using HotelObjects::CHotelPOI;
using HotelObjects::CHotelStation;
using HotelObjects::CHotelUnit;

constexpr int32_t kRestStation = 18601;
constexpr int32_t kEatStation = 18602;
constexpr int32_t kChipsStation = 18603;
constexpr int32_t kPlainStation = 18604;
constexpr int32_t kFirstPoint = 18611;
constexpr int32_t kFirstScroll = 18621;
constexpr int32_t kPointKey = 7001;

// A station that counts how often it was told it has emptied.
struct SCountingStation : CHotelStation
{
    void OnEmptied() override { ++emptied; }
    int emptied = 0;
};

class Stations : public CUnitWalkFixture
{
protected:
    // The rest station in the west room with one place, an eat station in the middle with two,
    // and whatever the test adds before.
    CHotelLevel& LoadStations(float restChargeSpeed = 10.0f)
    {
        SStationSpec rest;
        rest.name = "bed";
        rest.id = kRestStation;
        rest.cell = {104, 102};
        rest.need = 1;
        rest.places = {{105, 104}};
        rest.chargeSpeed = restChargeSpeed;
        DemoGame::AddStation(*m_builder, rest);
        SStationSpec eat;
        eat.name = "buffet";
        eat.id = kEatStation;
        eat.cell = {114, 102};
        eat.need = 0;
        eat.places = {{113, 104}, {115, 104}};
        DemoGame::AddStation(*m_builder, eat);
        return LoadRooms();
    }

    CHotelStation& Station(int32_t id)
    {
        auto* station = Engine::DynamicCast<CHotelStation>(m_level->Objects().GetObjectById(id).Get());
        EXPECT_TRUE(station) << id;
        return *station;
    }
    // A counting station made from the scene file's object of that name, as the level makes one.
    Engine::ref_ptr<SCountingStation> CountingStation(const char* name)
    {
        Engine::ref_ptr<SCountingStation> station(new SCountingStation);
        station->Init(m_level.get(),
                      m_level->Objects().FindLayerObjectByName(name, m_level->Resources().FindSceneLayer("ObjectsActive")));
        return station;
    }
    // Steps the unit's order until its current command is of the kind (at most limit steps).
    bool RunUntilCommand(CHotelUnit& unit, int32_t kind, int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            if (unit.GetPattern() && unit.GetPattern()->GetCurrentCommandKind() == kind)
                return true;
            if (!StepOrder(unit, 0.1))
                return false;
        }
        return false;
    }
    // The unit becomes (or already is) the selected unit.
    bool Select(CHotelUnit& unit)
    {
        return m_level->Units().GetSelectedUnit().Get() == &unit || m_level->Units().SelectUnit(&unit);
    }
    // The unit on a cell of a room, with its room looked up as its update looks it up, and with
    // star thresholds it never reaches (a star change only adds a message).
    ref_ptr<CHotelUnit> Place(int32_t id, float cx, float cy, int32_t roomId)
    {
        ref_ptr<CHotelUnit> unit = PlaceUnit(id, cx, cy, roomId);
        if (unit) {
            unit->room = m_level->Rooms().FindRoom(roomId);
            unit->tuning.starThreshold1 = unit->tuning.starThreshold2 = 2.0f;
        }
        return unit;
    }
    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(Stations, InitReadsTheChargeSettingsAndMakesOnePlacePerControlPoint)
{
    SStationSpec chips;
    chips.name = "snacks";
    chips.id = kChipsStation;
    chips.cell = {124, 102};
    chips.need = 2;
    chips.chips = true;
    chips.chargeSpeed = 20.0f;
    chips.minChargeTime = 4.0f;
    chips.forceUnitState = 5;
    chips.overchargeMin = 1.0f;
    chips.overchargeMax = 2.0f;
    chips.places = {{124, 104}};
    DemoGame::AddStation(*m_builder, chips);
    SStationSpec plain;
    plain.name = "stool";
    plain.id = kPlainStation;
    plain.cell = {126, 102};
    plain.need = 2;
    DemoGame::AddStation(*m_builder, plain);
    // Zero seconds per full charge has no rate: refused, the default stays.
    LoadStations(0.0f);

    CHotelStation& snacks = Station(kChipsStation);
    EXPECT_FLOAT_EQ(snacks.chargeRate, 0.05f) << "ChargeSpeed 20: an empty need takes 20 seconds";
    EXPECT_FLOAT_EQ(snacks.minChargeTime, 4.0f);
    EXPECT_EQ(snacks.forcesUnitState, 1);
    EXPECT_EQ(snacks.forcedUnitState, 5);
    EXPECT_EQ(snacks.chipsStation, 1);
    EXPECT_FLOAT_EQ(snacks.overchargeTimeMin, 1.0f);
    EXPECT_FLOAT_EQ(snacks.overchargeTimeMax, 2.0f);
    EXPECT_EQ(snacks.flagWord & (0x10 | 0x40), 0x40) << "hoverable, filed as a station";
    EXPECT_EQ(Station(kEatStation).GetPlaceCount(), 2u);
    EXPECT_FLOAT_EQ(Station(kEatStation).chargeRate, 0.1f) << "no ChargeSpeed: the default rate";

    CHotelStation& bed = Station(kRestStation);
    EXPECT_FLOAT_EQ(bed.chargeRate, 0.1f);
    EXPECT_EQ(LogCount("CHotelStation::Init(bed) : REFUSED : ChargeSpeed = 0.000000 is not above 0"), 1u);

    // No places: never full, never occupied; each unit gets a point of the use area.
    CHotelStation& stool = Station(kPlainStation);
    EXPECT_EQ(stool.GetPlaceCount(), 0u);
    Engine::Geometry::CVector2 point;
    for (int32_t id : {50001, 50002}) {
        EXPECT_TRUE(stool.ReservePlace(m_level->Units().FindUnit(id).Get(), point));
        EXPECT_NE(point, (Engine::Geometry::CVector2{}));
    }
    EXPECT_TRUE(stool.HasFreePlace());
    EXPECT_FALSE(stool.IsOccupied());
    // A chips station is never full and never occupied, whatever its places hold.
    EXPECT_TRUE(snacks.ReservePlace(m_level->Units().FindUnit(50001).Get(), point));
    EXPECT_TRUE(snacks.HasFreePlace());
    EXPECT_FALSE(snacks.IsOccupied());
}

TEST_F(Stations, PlacesAreTakenByOrdersAndFreedWhenTheOrderOrTheUnitGoes)
{
    LoadStations();
    CHotelStation& bed = Station(kRestStation);
    ref_ptr<CHotelUnit> a = Place(50001, 102.5f, 106.5f, kWest);
    ref_ptr<CHotelUnit> b = Place(50002, 103.5f, 106.5f, kWest);

    bed.UseByUnit(a);
    ASSERT_TRUE(a->GetPattern());
    EXPECT_EQ(a->GetPattern()->kind, HotelPatterns::kChargeAtStationKind);
    EXPECT_EQ(bed.GetPlaceUnit(0).Get(), a.Get());
    EXPECT_TRUE(bed.IsOccupied());
    EXPECT_FALSE(bed.HasFreePlace());
    // A full station gives no order by UseByUnit.
    bed.UseByUnit(b);
    EXPECT_FALSE(b->GetPattern());
    // A new order for the unit destroys the charge command and frees the place.
    a->SetPattern(new HotelPatterns::CMovePattern(a.Get(), 102, 104, 0));
    EXPECT_FALSE(bed.GetPlaceUnit(0));
    EXPECT_TRUE(bed.HasFreePlace());

    // A place whose unit has been destroyed is free.
    {
        ref_ptr<CHotelUnit> extra(new CHotelUnit(m_level.get(), 50002));
        Engine::Geometry::CVector2 point;
        EXPECT_TRUE(bed.ReservePlace(extra.Get(), point));
        EXPECT_TRUE(bed.IsOccupied());
        extra->Shutdown();
    }
    EXPECT_FALSE(bed.IsOccupied());
    EXPECT_TRUE(bed.HasFreePlace());
    bed.UseByUnit(b);
    EXPECT_EQ(bed.GetPlaceUnit(0).Get(), b.Get());

    // A full station reserves nothing and answers (0, 0); an order built for it holds no
    // command and ends at its first update.
    Engine::Geometry::CVector2 point{5, 5};
    EXPECT_FALSE(bed.ReservePlace(a.Get(), point));
    EXPECT_EQ(point, (Engine::Geometry::CVector2{}));
    auto* order = new HotelPatterns::CChargeAtStation(a.Get(), &bed);
    EXPECT_TRUE(order->GetCommands().empty());
    a->SetPattern(order);
    EXPECT_FALSE(StepOrder(*a, 0.1));
    EXPECT_EQ(bed.GetPlaceUnit(0).Get(), b.Get()) << "the other unit keeps its place";
}

TEST_F(Stations, SendingAWalkingUnitAwayFreesItsPlaceOnceWhileTheStationScansItsPlaces)
{
    LoadStations();
    ref_ptr<SCountingStation> bed = CountingStation("bed");
    ref_ptr<CHotelUnit> a = Place(50001, 102.5f, 106.5f, kWest);
    ref_ptr<CHotelUnit> b = Place(50002, 103.5f, 106.5f, kWest);
    bed->UseByUnit(a);
    ASSERT_TRUE(a->GetPattern());
    EXPECT_EQ(a->GetPattern()->GetCurrentCommandKind(), 0) << "not started: still before its walk";

    // The selected unit's click on the full station sends the walking unit away: aborting
    // its order destroys its charge command, which frees the place during the scan.
    ASSERT_TRUE(Select(*b));
    bed->UseBySelectedUnit(0, 0, ref_ptr<CHotelUnit>(), nullptr, true);
    EXPECT_FALSE(a->GetPattern());
    EXPECT_EQ(a->state, HotelObjects::kUnitStanding);
    ASSERT_TRUE(b->GetPattern());
    EXPECT_EQ(b->GetPattern()->kind, HotelPatterns::kChargeAtStationKind);
    EXPECT_EQ(bed->GetPlaceUnit(0).Get(), b.Get());
    EXPECT_EQ(bed->emptied, 1);
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), 1) << "a drag order counted";

    // Once b charges, clicks change nothing: a charging unit is never sent away.
    ASSERT_TRUE(RunUntilCommand(*b, HotelCommands::kChargeCommandKind));
    ASSERT_TRUE(Select(*a));
    bed->UseBySelectedUnit(0, 0, ref_ptr<CHotelUnit>(), nullptr, true);
    bed->UseBySelectedUnit(0, 0, ref_ptr<CHotelUnit>(), nullptr, true);
    EXPECT_FALSE(a->GetPattern());
    EXPECT_EQ(bed->GetPlaceUnit(0).Get(), b.Get());
    EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), 1);

    // Evicting everybody aborts b's charge (which frees the place itself) and still raises
    // OnEmptied once for this emptying.
    bed->EvictAll();
    EXPECT_FALSE(b->GetPattern());
    EXPECT_FALSE(bed->IsOccupied());
    EXPECT_EQ(bed->emptied, 2);
    bed->EvictAll();
    EXPECT_EQ(bed->emptied, 2) << "already empty";
}

TEST_F(Stations, TheDragCounterCountsARunOfDragOrdersOnce)
{
    LoadStations();
    ref_ptr<CHotelUnit> a = Place(50001, 112.5f, 106.5f, kMiddle);
    ASSERT_TRUE(Select(*a));
    CHotelStation& buffet = Station(kEatStation);
    const bool drags[] = {true, true, false, true, false, false};
    const int32_t counts[] = {1, 1, 1, 2, 2, 2};
    for (size_t i = 0; i < std::size(drags); ++i) {
        buffet.UseBySelectedUnit(0, 0, ref_ptr<CHotelUnit>(), nullptr, drags[i]);
        EXPECT_EQ(m_level->PointerInput().GetDropOrderCount(), counts[i]) << i;
        EXPECT_TRUE(a->GetPattern());
    }
}

// A unit charging at a chips station (it stays where it stands) with the given settings.
struct SChargeCase
{
    const char* what;
    int32_t need;
    float value;
    float chargeSpeed;
    float minChargeTime;
    float overcharge;
    // Another need of the unit is not full (cuts the overcharge short).
    bool otherNeedLow;
    float expectedTotal;
    int expectedSteps;
    int32_t expectedState;
};

// Test names show what the case is about.
void PrintTo(const SChargeCase& c, std::ostream* os) { *os << c.what; }

class ChargeTimings : public Stations, public ::testing::WithParamInterface<SChargeCase>
{
};

TEST_P(ChargeTimings, TheChargeRunsItsTimeThenItsOvercharge)
{
    const SChargeCase& c = GetParam();
    SStationSpec chips;
    chips.name = "snacks";
    chips.id = kChipsStation;
    chips.cell = {124, 102};
    chips.need = c.need;
    chips.chips = true;
    chips.chargeSpeed = c.chargeSpeed;
    chips.minChargeTime = c.minChargeTime;
    if (c.overcharge > 0.0f)
        chips.overchargeMin = chips.overchargeMax = c.overcharge;
    DemoGame::AddStation(*m_builder, chips);
    LoadStations();
    CHotelStation& snacks = Station(kChipsStation);
    ref_ptr<CHotelUnit> unit = Place(50001, 124.5f, 105.5f, kEast);
    for (int32_t need = 0; need < 3; ++need)
        unit->Needs().SetNeed(need, c.otherNeedLow ? 0.5f : 1.0f);
    if (c.need >= 0)
        unit->Needs().SetNeed(c.need, c.value);
    const int32_t stateBefore = unit->state;

    snacks.UseByUnit(unit);
    ASSERT_TRUE(unit->GetPattern());
    ASSERT_EQ(unit->GetPattern()->GetCommands().size(), 1u) << "no walk at a chips station";
    EXPECT_TRUE(StepOrder(*unit, 0.5)) << "started";
    const HotelCommands::CBaseComand* charge = unit->GetPattern()->GetCurrentCommand();
    EXPECT_EQ(charge->kind, HotelCommands::kChargeCommandKind);
    EXPECT_FLOAT_EQ(charge->total, c.expectedTotal);
    int steps = 1;
    while (StepOrder(*unit, 0.5) && steps < 100) {
        ++steps;
        EXPECT_EQ(unit->state, c.expectedState);
        EXPECT_EQ(snacks.updatedThisStep, 1) << "used in this step";
        EXPECT_EQ(unit->DescribePattern().chargedNeed, c.need);
    }
    EXPECT_EQ(steps, c.expectedSteps) << c.what;
    if (c.need < 0) {
        EXPECT_EQ(unit->state, stateBefore) << "a station without need leaves the state alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeTimings,
    ::testing::Values(
        // Steps counted with the start; the update that ends the charge is not counted.
        // (1 - 0.8) / 0.1 = 2 s, raised to MinChargeTime 3 s: the sixth update of 0.5 s ends it.
        SChargeCase{"MinChargeTime is longer", 1, 0.8f, 10.0f, 3.0f, 0.0f, false, 3.0f, 6, HotelObjects::kUnitResting},
        // (1 - 0.5) / 0.25 = 2 s; the fourth update fills the need exactly (not limited), so
        // the fifth ends it.
        SChargeCase{"the need decides", 0, 0.5f, 4.0f, 0.0f, 0.0f, false, 2.0f, 5, HotelObjects::kUnitWorking},
        // 2 s, then 1 s more of overcharge while the other needs are full.
        SChargeCase{"overcharge", 2, 0.5f, 4.0f, 0.0f, 1.0f, false, 2.0f, 7, HotelObjects::kUnitWorking},
        // Another need is not full: the overcharge ends as soon as it begins.
        SChargeCase{"overcharge cut short", 2, 0.5f, 4.0f, 0.0f, 1.0f, true, 2.0f, 5, HotelObjects::kUnitWorking},
        // No need: the first update ends it.
        SChargeCase{"no need", -1, 0.0f, 4.0f, 0.0f, 0.0f, false, 0.0f, 1, HotelObjects::kUnitStanding}));

TEST_F(Stations, AForcedStateIsShownAndTheDanceClockRestartsOnEnteringIt)
{
    SStationSpec chips;
    chips.name = "jukebox";
    chips.id = kChipsStation;
    chips.cell = {124, 102};
    chips.need = 2;
    chips.chips = true;
    chips.forceUnitState = HotelObjects::kUnitDancing;
    DemoGame::AddStation(*m_builder, chips);
    LoadStations();
    ref_ptr<CHotelUnit> unit = Place(50001, 124.5f, 105.5f, kEast);
    unit->Needs().SetNeed(2, 0.0f);
    Station(kChipsStation).UseByUnit(unit);
    unit->Dance().danceClock = 7.0f;
    ASSERT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->Dance().danceClock, 0.0f) << "the start";
    unit->Dance().danceClock = 3.0f;
    ASSERT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->state, HotelObjects::kUnitDancing);
    EXPECT_EQ(unit->Dance().danceClock, 0.0f) << "entering state 5";
    unit->Dance().danceClock = 3.0f;
    ASSERT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_EQ(unit->Dance().danceClock, 3.0f) << "already dancing";
}

// A unit at a rest station that has rested `rested` of `total` seconds gets a new order.
struct SWakeCase
{
    float total;
    float rested;
    float expectedWake;
};

void PrintTo(const SWakeCase& c, std::ostream* os) { *os << c.rested << " of " << c.total << " s"; }

class WakeUp : public Stations, public ::testing::WithParamInterface<SWakeCase>
{
};

TEST_P(WakeUp, AResterGetsUpForAsLongAsItRestedOrHadLeftAtMostOneSecond)
{
    const SWakeCase& c = GetParam();
    SStationSpec chips;
    chips.name = "hammock";
    chips.id = kChipsStation;
    chips.cell = {124, 102};
    chips.need = 1;
    chips.places = {{124, 105}};
    chips.minChargeTime = c.total;
    DemoGame::AddStation(*m_builder, chips);
    // The bed is the same kind of station but not a chips station.
    LoadStations();
    ref_ptr<CHotelUnit> unit = Place(50001, 105.5f, 104.5f, kWest);
    unit->Needs().SetNeed(1, 1.0f);
    Station(kRestStation).UseByUnit(unit);
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kChargeCommandKind));
    HotelCommands::CBaseComand* charge = unit->GetPattern()->GetCurrentCommand();
    // The rest is set up directly: `rested` of `total` seconds have passed.
    charge->total = c.total;
    charge->timer = c.total - c.rested;
    ASSERT_TRUE(StepOrder(*unit, 0.0));
    EXPECT_EQ(unit->DescribePattern().chargedNeed, 1);

    auto* order = new HotelPatterns::CMovePattern(unit.Get(), 102, 104, 0);
    EXPECT_EQ(unit->state, HotelObjects::kUnitGettingUp);
    EXPECT_EQ(order->wakeUpAdded, 1);
    ASSERT_EQ(order->GetCommands().size(), 2u);
    const HotelCommands::CBaseComand* wake = order->GetCommands().front().get();
    EXPECT_EQ(wake->kind, HotelCommands::kWakeupCommandKind);
    EXPECT_FLOAT_EQ(wake->timer, c.expectedWake);
    EXPECT_FLOAT_EQ(wake->total, 1.0f);
    unit->SetPattern(order);
    EXPECT_EQ(unit->state, HotelObjects::kUnitGettingUp) << "kept through the hand-over";
    EXPECT_FALSE(Station(kRestStation).IsOccupied()) << "the old charge freed its place";
    // The wake-up runs its time with the unit getting up, then the walk.
    int steps = 0;
    while (unit->GetPattern() && unit->GetPattern()->GetCurrentCommandKind() != HotelCommands::kMoveCommandKind &&
           steps < 50) {
        StepOrder(*unit, 0.1);
        ++steps;
        if (unit->GetPattern() && unit->GetPattern()->GetCurrentCommandKind() == HotelCommands::kWakeupCommandKind) {
            EXPECT_EQ(unit->state, HotelObjects::kUnitGettingUp);
        }
    }
    EXPECT_NEAR(steps * 0.1, double(c.expectedWake) + 0.1, 0.1001);
}

INSTANTIATE_TEST_SUITE_P(Cases, WakeUp,
                         ::testing::Values(SWakeCase{3.5f, 0.4f, 0.4f}, SWakeCase{3.5f, 3.0f, 0.5f},
                                           SWakeCase{5.0f, 2.0f, 1.0f}));

TEST_F(Stations, NoWakeUpAtAnEatStationOrARestingChipsStationOrWithoutACharge)
{
    SStationSpec chips;
    chips.name = "hammock";
    chips.id = kChipsStation;
    chips.cell = {124, 102};
    chips.need = 1;
    chips.chips = true;
    chips.minChargeTime = 5.0f;
    DemoGame::AddStation(*m_builder, chips);
    LoadStations();
    ref_ptr<CHotelUnit> unit = Place(50001, 124.5f, 105.5f, kEast);
    unit->Needs().SetNeed(1, 1.0f);
    Station(kChipsStation).UseByUnit(unit);
    ASSERT_TRUE(StepOrder(*unit, 0.1));
    EXPECT_TRUE(unit->GetPattern()->IsChargingAtChipsStation());
    EXPECT_EQ(unit->GetPattern()->GetChipsStationNeed(), 1);
    auto* order = new HotelPatterns::CMovePattern(unit.Get(), 124, 104, 0);
    EXPECT_EQ(order->wakeUpAdded, 0);
    EXPECT_EQ(order->GetCommands().size(), 1u);
    unit->SetPattern(order);
    EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);

    ref_ptr<CHotelUnit> eater = Place(50002, 113.5f, 104.5f, kMiddle);
    eater->Needs().SetNeed(0, 0.0f);
    Station(kEatStation).UseByUnit(eater);
    ASSERT_TRUE(RunUntilCommand(*eater, HotelCommands::kChargeCommandKind));
    ASSERT_TRUE(StepOrder(*eater, 0.1));
    EXPECT_EQ(eater->GetPattern()->GetChargingNeed(), 0);
    EXPECT_FALSE(eater->GetPattern()->IsChargingAtChipsStation());
    std::unique_ptr<HotelPatterns::CMovePattern> other(new HotelPatterns::CMovePattern(eater.Get(), 112, 104, 0));
    EXPECT_EQ(other->wakeUpAdded, 0);
}

// While a drop order runs, a new order for a resting unit gets no wake-up; once the drop order
// has ended, the same order would wake it.
TEST_F(Stations, NoWakeUpWhileADropOrderRuns)
{
    LoadStations();
    ref_ptr<CHotelUnit> unit = Place(50001, 105.5f, 104.5f, kWest);
    unit->Needs().SetNeed(1, 1.0f);
    Station(kRestStation).UseByUnit(unit);
    ASSERT_TRUE(RunUntilCommand(*unit, HotelCommands::kChargeCommandKind));
    ASSERT_TRUE(StepOrder(*unit, 0.0));
    ASSERT_EQ(unit->DescribePattern().chargedNeed, 1);
    m_level->PointerInput().SetUnitDragging(false, true);
    ASSERT_TRUE(m_level->PointerInput().IsDropOrderActive());
    std::unique_ptr<HotelPatterns::CMovePattern> dropped(new HotelPatterns::CMovePattern(unit.Get(), 102, 104, 0));
    EXPECT_EQ(dropped->wakeUpAdded, 0);
    EXPECT_EQ(dropped->GetCommands().size(), 1u);
    EXPECT_NE(unit->state, HotelObjects::kUnitGettingUp);
    m_level->PointerInput().SetUnitDragging(false, false);
    std::unique_ptr<HotelPatterns::CMovePattern> order(new HotelPatterns::CMovePattern(unit.Get(), 102, 104, 0));
    EXPECT_EQ(order->wakeUpAdded, 1) << "without a drop order the rester gets up first";
}

// ---- Points of interest, scroll areas and idle choices ----

class IdleChoices : public Stations
{
protected:
    // Points of interest in the west room: the weights given (characters' points unless dog).
    void AddPoints(const std::vector<int32_t>& weights, const std::vector<bool>& dogs = {})
    {
        for (size_t i = 0; i < weights.size(); ++i)
            DemoGame::AddPointOfInterest(*m_builder, "spot-" + std::to_string(i), kFirstPoint + int32_t(i),
                                         {101.0f + 2.0f * float(i), 106.0f}, weights[i],
                                         i < dogs.size() && dogs[i]);
    }
    // How often each point is chosen in n choices (the last point forgotten before each).
    std::vector<int> CountChoices(CHotelUnit& unit, size_t points, int n)
    {
        std::vector<int> counts(points, 0);
        for (int i = 0; i < n; ++i) {
            unit.SetPointsOfInterest(nullptr, nullptr);
            unit.SetPattern(nullptr);
            unit.GoToRandomPOI();
            const Engine::ref_ptr<HotelObjects::IGameObject>& chosen = unit.GetLastPointOfInterest();
            if (!chosen)
                continue;
            ++counts[size_t(chosen->id - kFirstPoint)];
            EXPECT_EQ(unit.GetPointOfInterestTarget().Get(), chosen.Get());
            EXPECT_TRUE(unit.GetPattern() && unit.GetPattern()->kind == HotelPatterns::kMoveToPOIKind);
        }
        return counts;
    }
};

TEST_F(IdleChoices, PointsAreChosenByWeightAndNeverAgainstTheirDogFlag)
{
    AddPoints({300, 0, 100, 500}, {false, false, false, true});
    LoadStations();
    ref_ptr<CHotelUnit> guest = Place(50001, 102.5f, 104.5f, kWest);
    const std::vector<int> counts = CountChoices(*guest, 4, 400);
    EXPECT_EQ(counts[0] + counts[2], 400) << "every choice a character point of weight above 0";
    EXPECT_EQ(counts[3], 0) << "the dog's point";
    EXPECT_EQ(counts[1], 0) << "weight 0, not first";
    // Three to one, within a margin the seeded generator keeps.
    EXPECT_GT(counts[0], 250);
    EXPECT_LT(counts[0], 350);
    EXPECT_GE(guest->poiWait, 8.0f);
    EXPECT_LE(guest->poiWait, 20.0f);

    ref_ptr<CHotelUnit> dog = Place(50003, 102.5f, 105.5f, kWest);
    EXPECT_EQ(CountChoices(*dog, 4, 20), (std::vector<int>{0, 0, 0, 20}));
}

TEST_F(IdleChoices, TheLastPointIsLeftOutUnlessItIsTheOnlyOne)
{
    AddPoints({100});
    LoadStations();
    ref_ptr<CHotelUnit> guest = Place(50001, 102.5f, 104.5f, kWest);
    guest->GoToRandomPOI();
    ASSERT_TRUE(guest->GetLastPointOfInterest());
    guest->SetPattern(nullptr);
    guest->GoToRandomPOI();
    EXPECT_EQ(guest->GetLastPointOfInterest()->id, kFirstPoint) << "the single point again";
}

TEST_F(IdleChoices, ATriggeredPointIsUsableOnlyBetweenItsTwoTriggers)
{
    AddPoints({100});
    m_builder->Int(m_builder->Object("POI", "late", "HotelObjects::CHotelPOI", kFirstPoint + 1,
                                     DemoGame::CellToWorld(105.5f, 106.5f).x,
                                     DemoGame::CellToWorld(105.5f, 106.5f).y, 48, 24),
                   "trigger", kPointKey);
    LoadStations();
    auto* late = Engine::DynamicCast<CHotelPOI>(m_level->Objects().GetObjectById(kFirstPoint + 1).Get());
    ASSERT_TRUE(late);
    EXPECT_EQ(late->isActive, 0);
    EXPECT_FALSE(late->IsVisible());
    EXPECT_EQ(late->flagWord & (0x02 | 0x04 | 0x10 | 0x20), 0x02 | 0x10 | 0x20);
    ref_ptr<CHotelUnit> guest = Place(50001, 102.5f, 104.5f, kWest);
    EXPECT_EQ(CountChoices(*guest, 2, 20), (std::vector<int>{20, 0}));
    late->OnTrigger(nullptr);
    EXPECT_EQ(late->isActive, 1);
    EXPECT_GT(CountChoices(*guest, 2, 20)[1], 0);
    late->OnTrigger2(nullptr);
    EXPECT_EQ(CountChoices(*guest, 2, 20), (std::vector<int>{20, 0}));
}

TEST_F(IdleChoices, ALowNeedSendsACharacterToAStationThatRestoresIt)
{
    AddPoints({100});
    LoadStations();
    ref_ptr<CHotelUnit> guest = Place(50001, 102.5f, 104.5f, kWest);
    for (int32_t need = 0; need < 3; ++need)
        guest->Needs().SetNeed(need, 1.0f);
    guest->Needs().SetNeed(1, 0.1f);
    guest->poiWait = 5.0f;
    guest->ChooseSomethingToDo();
    ASSERT_TRUE(guest->GetPattern());
    EXPECT_EQ(guest->GetPattern()->kind, HotelPatterns::kChargeAtStationKind);
    EXPECT_EQ(Station(kRestStation).GetPlaceUnit(0).Get(), guest.Get());
    EXPECT_EQ(guest->poiWait, 0.0f);

    // The rest station is full: no station is ready, so the unit wanders instead.
    ref_ptr<CHotelUnit> other = Place(50002, 103.5f, 104.5f, kWest);
    for (int32_t need = 0; need < 3; ++need)
        other->Needs().SetNeed(need, 1.0f);
    other->Needs().SetNeed(1, 0.1f);
    other->ChooseSomethingToDo();
    ASSERT_TRUE(other->GetPattern());
    EXPECT_EQ(other->GetPattern()->kind, HotelPatterns::kMoveToPOIKind);

    // No station restores fun: no candidate, and nothing is drawn from the generator.
    const uint32_t before = m_level->GetRandom().StateWord(0);
    const int cursor = m_level->GetRandom().CursorA();
    EXPECT_FALSE(other->GoToStation(2));
    EXPECT_EQ(m_level->GetRandom().StateWord(0), before);
    EXPECT_EQ(m_level->GetRandom().CursorA(), cursor);
}

TEST_F(IdleChoices, TwoIdleCharactersAtTheSamePointTalkAndTheDogNever)
{
    AddPoints({100});
    LoadStations();
    ref_ptr<CHotelUnit> a = Place(50001, 102.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> b = Place(50002, 104.5f, 104.5f, kWest);
    ref_ptr<CHotelUnit> dog = Place(50003, 106.5f, 104.5f, kWest);
    ref_ptr<HotelObjects::IGameObject> spot = m_level->Objects().GetObjectById(kFirstPoint);
    a->SetPointsOfInterest(spot.Get(), nullptr);
    dog->SetPointsOfInterest(spot.Get(), spot.Get());
    // A look turns the unit at once: the facings start at a value no look gives.
    constexpr float kUnturned = -1.0f;
    for (CHotelUnit* unit : {a.Get(), b.Get(), dog.Get()}) {
        unit->state = HotelObjects::kUnitStanding;
        unit->facing = kUnturned;
        unit->UpdateAnchorPoints();
    }

    // Nobody else targets the point: no talk, but the threshold is drawn anew.
    a->talkClock = 1.0f;
    a->talkThreshold = 0.5f;
    a->StartTalk();
    EXPECT_EQ(a->facing, kUnturned);
    EXPECT_EQ(a->talkClock, 0.0f);
    EXPECT_GE(a->talkThreshold, 4.0f);

    // b stands at a's last point: they turn to each other (b is east of a on the same row).
    b->SetPointsOfInterest(spot.Get(), spot.Get());
    a->talkClock = 10.0f;
    a->StartTalk();
    EXPECT_NE(a->facing, kUnturned);
    EXPECT_NE(b->facing, kUnturned);
    EXPECT_NEAR(std::fabs(a->facing - b->facing), std::numbers::pi, 0.01);

    // The dog never talks.
    b->facing = kUnturned;
    dog->talkClock = 10.0f;
    dog->talkThreshold = 0.0f;
    dog->StartTalk();
    EXPECT_EQ(b->facing, kUnturned);
    EXPECT_EQ(dog->facing, kUnturned);
    EXPECT_EQ(dog->talkClock, 10.0f);
}

TEST_F(IdleChoices, RelaxStartsOnlyWhenItFitsBeforeTheUnitLeaves)
{
    LoadStations();
    ref_ptr<CHotelUnit> guest = Place(50001, 102.5f, 104.5f, kWest);
    guest->Relax().relaxFps = 8.0f;
    guest->Relax().relaxFrameCount = 16;
    guest->idleClock = 1.0f;
    guest->Relax().timeUntilRelax = 0.05f;
    // 1 + 16 / 8 = 3 seconds are needed.
    guest->poiWait = 2.9f;
    guest->Relax().StartRelax(0.1f);
    EXPECT_FALSE(guest->Relax().relaxing);
    guest->poiWait = 3.1f;
    guest->Relax().StartRelax(0.1f);
    EXPECT_TRUE(guest->Relax().relaxing);
    EXPECT_TRUE(guest->Relax().relaxVariant == 1 || guest->Relax().relaxVariant == 2);

    guest->Relax().relaxing = 0;
    guest->inCold = true;
    guest->Relax().StartRelax(0.1f);
    EXPECT_TRUE(guest->Relax().relaxing);
    EXPECT_EQ(guest->Relax().relaxVariant, 0) << "cold";

    // No relax rate: it would never end, so it never starts.
    guest->Relax().relaxing = 0;
    guest->Relax().relaxFps = 0.0f;
    guest->Relax().StartRelax(0.1f);
    EXPECT_FALSE(guest->Relax().relaxing);
}

TEST_F(IdleChoices, TheFirstScrollAreaInUseLimitsTheCamera)
{
    for (int32_t i = 0; i < 2; ++i) {
        PlaceSDK::CPlaceSpriteObject* area =
            m_builder->Object("ScrollObjects", "view-" + std::to_string(i), "HotelObjects::CHotelScrollObject",
                              kFirstScroll + i, 2000.0f + 100.0f * float(i), 1000.0f, 400.0f, 300.0f);
        if (i == 0) {
            m_builder->Int(area, "trigger", kPointKey);
            m_builder->Int(area, "trigger2", kPointKey + 1);
        }
    }
    LoadStations();
    auto area = [&](int32_t i) {
        return Engine::DynamicCast<HotelObjects::CHotelScrollObject>(
                m_level->Objects().GetObjectById(kFirstScroll + i).Get());
    };
    ASSERT_TRUE(area(0) && area(1));
    EXPECT_EQ(area(0)->isActive, 0) << "waits for its trigger";
    EXPECT_FALSE(area(1)->IsHoverable());
    m_level->UpdateScrollLimits();
    EXPECT_EQ(m_level->Camera().GetCameraLimits(), area(1)->GetLimitRect());
    area(0)->OnTrigger(nullptr);
    EXPECT_EQ(m_level->Camera().GetCameraLimits(), area(0)->GetLimitRect()) << "first in the list";
    EXPECT_NE(area(0)->GetLimitRect(), area(1)->GetLimitRect());
    area(0)->OnTrigger2(nullptr);
    EXPECT_EQ(m_level->Camera().GetCameraLimits(), area(1)->GetLimitRect());
    area(1)->OnTrigger2(nullptr);
    EXPECT_EQ(m_level->Camera().GetCameraLimits(),
              (Engine::Geometry::CRect{0, 0, m_level->Resources().GetWorldWidth(), m_level->Resources().GetWorldHeight()}));
}

} // namespace

} // namespace LevelTest

namespace UnitTest {

namespace {

// The idle rules inside the unit's own update, on the lobby with its one point of interest.
class IdleInTheUpdate : public CUnitFixture
{
};

TEST_F(IdleInTheUpdate, AnIdleUnitWandersToThePointUnlessItHoldsPosition)
{
    LoadLobby();
    // A character: the lobby's point is a characters' point.
    ref_ptr<CHotelUnit> unit = Unit(50001);
    ASSERT_TRUE(unit);
    unit->selected = 0;
    unit->hovered = 0;
    // The room the world's draw pass gives a unit standing in the lobby.
    unit->roomId = DemoGame::HotelIds::kLobby;
    unit->holdPosition = 1;
    unit->poiWait = 0.0f;
    for (int i = 0; i < 3; ++i)
        m_level->Update(0.1, 0.1 * i);
    EXPECT_FALSE(unit->GetPattern()) << "holding position";

    unit->holdPosition = 0;
    unit->poiWait = 0.0f;
    m_level->Update(0.1, 0.4);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_EQ(unit->GetPattern()->kind, HotelPatterns::kMoveToPOIKind);
    ASSERT_TRUE(unit->GetLastPointOfInterest());
    EXPECT_EQ(unit->GetLastPointOfInterest()->id, kPointOfInterestId);
    EXPECT_GE(unit->poiWait, 8.0f);
}

} // namespace

} // namespace UnitTest
