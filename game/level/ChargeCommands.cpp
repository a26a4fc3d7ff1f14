#include "game/level/ChargeCommands.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelStation.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatterns.h"

using HotelObjects::CHotelUnit;

namespace HotelCommands {

namespace {

// Charge and overcharge times at or below this are over.
constexpr float kTimeEpsilon = 0.0001f;

bool IsNeedIndex(int32_t need) { return need >= 0 && need < HotelObjects::kNeedKinds; }

} // namespace

// ---- CCharge ----

CCharge::CCharge(HotelObjects::CHotelStation* chargeStation) : station(chargeStation) {}

CCharge::~CCharge()
{
    if (station)
        station->ReleasePlace(owner ? owner->GetUnitPointer() : nullptr);
}

int32_t CCharge::GetNeed() const { return station ? station->need : -1; }

bool CCharge::IsChipsStation() const { return station && station->chipsStation; }

void CCharge::Start()
{
    // A fresh charge: no overcharge yet, the dance starts from the beginning.
    kind = kChargeCommandKind;
    overcharge = 0.0f;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (!unit || !station)
        return;
    unit->Dance().danceClock = 0.0f;
    // Some stations keep charging a while past full.
    if (station->overchargeTimeMin > kTimeEpsilon && station->overchargeTimeMax > kTimeEpsilon && unit->level)
        overcharge = unit->level->GetRandom().RangeFloat(station->overchargeTimeMin, station->overchargeTimeMax);
    // The rate is positive: the station refuses a ChargeSpeed that would not give one.
    const int32_t need = station->need;
    if (IsNeedIndex(need)) {
        const float value = unit->Needs().needEnabled[need] ? unit->Needs().GetNeed(need) : 0.0f;
        timer = station->chargeRate > 0.0f ? (1.0f - value) / station->chargeRate : 0.0f;
        if (station->minChargeTime > timer)
            timer = station->minChargeTime;
        total = timer;
    }
}

bool CCharge::Update(double dt, double /*time*/)
{
    // Only a need the unit has.
    const int32_t need = GetNeed();
    if (!IsNeedIndex(need))
        return false;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (!unit)
        return false;
    // The level learns the charge has begun.
    if (unit->level)
        unit->level->Stations().OnChargeDone(unit.Get(), station.Get());
    // A station may hold the unit in a state of its own (dancing restarts its clock).
    if (station->forcesUnitState) {
        if (station->forcedUnitState == HotelObjects::kUnitDancing && unit->state != HotelObjects::kUnitDancing)
            unit->Dance().danceClock = 0.0f;
        unit->state = station->forcedUnitState;
    } else {
        unit->state = need == HotelObjects::kNeedRest ? HotelObjects::kUnitResting : HotelObjects::kUnitWorking;
    }
    // The station's own time runs down while the need rises.
    const auto step = float(dt);
    if (timer > 0.0f)
        timer -= step;
    // True while the need did not have to be limited.
    const bool rising = unit->Needs().RaiseNeed(need, station->chargeRate, step);
    // Charging goes on while the station's time runs or the need still rises.
    if (timer > kTimeEpsilon)
        return true;
    if (rising)
        return true;
    // Then the overcharge, cut short when another need runs low.
    if (overcharge > kTimeEpsilon) {
        overcharge -= step;
        return !unit->Needs().IsOtherNeedLow(need);
    }
    // Done.
    return false;
}

// ---- CWakeupCommand ----

CWakeupCommand::CWakeupCommand(float totalTime, float elapsed)
{
    kind = kWakeupCommandKind;
    timer = totalTime - elapsed;
    total = totalTime;
}

bool CWakeupCommand::Update(double dt, double time)
{
    if (const Engine::ref_ptr<CHotelUnit> unit = GetUnit())
        unit->state = HotelObjects::kUnitGettingUp;
    return CBaseComand::Update(dt, time);
}

} // namespace HotelCommands
