/*
 * Fills the command queues with which a unit charges, walks to a point or gets up; each
 * constructor queues its commands for the pattern to run later. The wake-up rule reads the pattern
 * the unit still has and, when that is a running rest charge, queues a getting-up command in the
 * new one. It therefore has to run before the old pattern is replaced.
 */
#include "game/level/ChargePatterns.h"

#include "game/level/HotelLevel.h"
#include "game/level/ChargeCommands.h"
#include "game/level/HotelStation.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"

namespace HotelPatterns {

namespace {

// The wake-up lasts at most this long (seconds).
constexpr float kWakeUpTime = 1.0f;

// The current command of the pattern when it is a charge.
const HotelCommands::CCharge* CurrentCharge(const CBasePattern& pattern)
{
    const HotelCommands::CBaseComand* command = pattern.GetCurrentCommand();
    // CCharge takes this kind in Start, which also works out its timer and total, so a charge that
    // has not started is not picked here.
    if (!command || command->kind != HotelCommands::kChargeCommandKind)
        return nullptr;
    return Engine::DynamicCast<HotelCommands::CCharge>(command);
}

} // namespace

// ---- The base pattern's charging block ----

void CBasePattern::ApplyWakeUpRule()
{
    HotelObjects::CHotelUnit* unit = GetUnitPointer();
    if (!unit)
        return;
    const CBasePattern* old = unit->GetPattern();
    if (!old || old->GetCommands().empty())
        return;
    const HotelCommands::CCharge* charge = CurrentCharge(*old);
    if (!charge || charge->GetNeed() != HotelObjects::kNeedRest || old->IsChargingAtChipsStation())
        return;
    // A unit woken while a drop order runs would get up in the middle of the drop: no wake-up
    // then (the level's drop-order flag).
    if (unit->level && unit->level->PointerInput().IsDropOrderActive())
        return;
    // The wake-up lasts as long as the rest so far, or the rest still left, when either is under a
    // second: with total 8 and timer 7.6, rested is 0.4, elapsed 0.6, and the command runs 1 - 0.6
    // = 0.4 seconds.
    const float rested = charge->total - charge->timer;
    const float left = charge->timer;
    float elapsed = 0.0f;
    if (rested < kWakeUpTime)
        elapsed = kWakeUpTime - rested;
    else if (left < kWakeUpTime)
        elapsed = kWakeUpTime - left;
    unit->state = HotelObjects::kUnitGettingUp;
    AddCommand(new HotelCommands::CWakeupCommand(kWakeUpTime, elapsed));
    wakeUpAdded = 1;
}

int32_t CBasePattern::GetChargingNeed() const
{
    const HotelCommands::CCharge* charge = CurrentCharge(*this);
    return charge ? charge->GetNeed() : -1;
}

int32_t CBasePattern::GetChipsStationNeed() const
{
    const HotelCommands::CCharge* charge = CurrentCharge(*this);
    return charge && charge->IsChipsStation() ? charge->GetNeed() : -1;
}

// ---- CChargeAtStation ----

CChargeAtStation::CChargeAtStation(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelStation* station)
    : CBasePattern(unit)
{
    kind = kChargeAtStationKind;
    if (!unit || !station || !unit->level)
        return;
    // Look at the station while charging.
    hasLookAtPoint = 1;
    lookAtPoint = station->GetLookAtPoint();
    Engine::Geometry::CVector2 point;
    // Once a place is reserved the CCharge below has to be queued, because its destructor gives
    // the place back.
    if (!station->ReservePlace(unit, point))
        return;
    if (!station->chipsStation) {
        const Engine::Geometry::CVector2 cell = unit->level->Navigation().WorldToCell(point.x, point.y);
        AddCommand(new HotelCommands::CMoveCommand(int32_t(cell.x), int32_t(cell.y), 0));
    }
    AddCommand(new HotelCommands::CCharge(station));
}

// ---- CMoveToPOI ----

CMoveToPOI::CMoveToPOI(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* point) : CBasePattern(unit)
{
    kind = kMoveToPOIKind;
    if (!point)
        return;
    AddWalkToObject(point);
}

// ---- CWakeUp ----

CWakeUp::CWakeUp(HotelObjects::CHotelUnit* unit, float elapsed, float total) : CBasePattern(unit)
{
    kind = kWakeUpPatternKind;
    // The command takes total before elapsed, the reverse of this constructor: elapsed 0.25 of
    // total 1 leaves 0.75 seconds.
    AddCommand(new HotelCommands::CWakeupCommand(total, elapsed));
}

} // namespace HotelPatterns
