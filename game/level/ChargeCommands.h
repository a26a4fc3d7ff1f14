#pragma once
// The commands with which a unit charges at a station and wakes up from a rest:
//
//   CCharge (station)            kind 3: the unit stays at the station and its need rises at
//                                the station's rate until the charge time (and any
//                                overcharge) is over; destroying the command frees the
//                                unit's place at the station
//   CWakeupCommand (total, elapsed)  kind 9: the unit gets up (state 6) for total - elapsed
//                                seconds before its next order runs
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "game/level/UnitCommands.h"

namespace HotelObjects {
class CHotelStation;
}

namespace HotelCommands {

// Command kinds (the value after Start).
inline constexpr int32_t kChargeCommandKind = 3;
inline constexpr int32_t kWakeupCommandKind = 9;

class CCharge : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CCharge, CBaseComand)

public:
    explicit CCharge(HotelObjects::CHotelStation* station);
    // Frees the unit's place at the station. The unit is compared by pointer only: the unit
    // may be in its own destructor when its pattern goes.
    ~CCharge() override;

    // Kind 3; the unit's dance clock 0; an overcharge time drawn from the level's generator
    // when both station bounds exceed 0.0001; for a station with a need the charge time
    // (1 - the need's value, 0 while the need is switched off) / rate, at least the station's
    // MinChargeTime.
    void Start() override;
    // Ends at once at a station without a need. Otherwise: the level is told the station is in
    // use, the unit shows the station's forced state (else 2, or 4 at a rest station), the
    // time counts down and the need rises at the rate. Runs while time is left or the need is
    // not full, then for the overcharge unless another need of the unit gets low.
    bool Update(double dt, double time) override;

    // The station's need index (-1 none, or without a station).
    int32_t GetNeed() const;
    bool IsChipsStation() const;
    HotelObjects::CHotelStation* GetStation() const { return station.Get(); }

    Engine::ref_ptr<HotelObjects::CHotelStation> station;
    float overcharge = 0.0f;
};

class CWakeupCommand : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CWakeupCommand, CBaseComand)

public:
    // Timer := total - elapsed, total := total; kind 9 from the start (it has no Start of its
    // own).
    CWakeupCommand(float totalTime, float elapsed);
    // The unit gets up (state 6) while the timed wait runs.
    bool Update(double dt, double time) override;
};

} // namespace HotelCommands
