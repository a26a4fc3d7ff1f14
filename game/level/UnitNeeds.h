#pragma once
// HotelObjects::CUnitNeeds: a unit's three needs (eat, rest, fun) with their charge gauges
// and the switches and rates the level pushes every step. It answers the star level a need
// gives, raises a need (with the unit's floating message when the star level changes),
// searches for the low needs that drive the balloon and the idle behaviour, and lets the
// needs fall and the gauges fill once per step.
//
// It reads back from its unit: the level (named values, sounds, the needs' activation), the
// star tuning, whether the unit is the dog and whether it is selected.
//
// Non-owning pointers: `needChargeTimes` and `needUseTimes` are the level's tables, valid
// while the unit's level is set.
#include <cstdint>
#include <vector>

#include "game/level/UnitNeed.h"

namespace HotelObjects {

class CHotelUnit;

class CUnitNeeds
{
public:
    explicit CUnitNeeds(CHotelUnit& unit) : m_unit(unit) {}
    CUnitNeeds(const CUnitNeeds&) = delete;
    CUnitNeeds& operator=(const CUnitNeeds&) = delete;

    // 0 below the star-1 threshold; 2 above the star-2 threshold; else 1.
    int32_t GetStarLevel(int32_t need) const;
    // A disabled need answers false without a message. Otherwise Increase(amount, factor);
    // when the star level changes a floating message is added (and the sound "20" or "40"
    // played for the new levels 1 and 2). The answer is Increase's.
    bool RaiseNeed(int32_t need, float amount, float factor);
    // The value clamped to 0..1.
    void SetNeed(int32_t need, float value);
    float GetNeed(int32_t need) const;
    // fun := (fun when enabled, else 0) + amount, clamped.
    void AddFun(float amount);
    // "GAME_UNIT_EAT_LIMIT", "GAME_UNIT_REST_LIMIT", "GAME_UNIT_FUN_LIMIT" x 0.01; 0 for any other.
    float GetNeedLimit(int32_t need) const;
    // The first enabled need below its limit from first on (modulo 3).
    bool FindLowNeed(int32_t first, int32_t& need) const;
    // The enabled needs below their limits, lowest first (ties keep eat, rest, fun).
    bool FindLowNeeds(std::vector<int32_t>& low) const;
    // Whether an enabled need other than this one is not full.
    bool IsOtherNeedLow(int32_t need) const;
    // 1 for the dog; else 1 when fun has no star, otherwise 1 + the eat (rest) factor of it.
    float GetEatFallFactor() const;
    float GetRestFallFactor() const;
    // 1 + the work factor of the eat star level (0 at no star).
    float GetWorkTimeFactor() const;
    // The needs fall for dt seconds except the charged one (-1 none).
    void UpdateNeedsFall(float dt, int32_t chargedNeed);
    // The charge gauges for dt seconds, the charged need's draining (-1 none).
    void UpdateChargeGauges(float dt, int32_t chargedNeed);
    // A collected achievement (not a bone): the fun need is charged by
    // "UNIT_FUN_ACHIEV_PICKUP" once the level has applied the fun need's low start.
    void OnFunAchievementPickup();

    CNeed needs[kNeedKinds];
    // The level's tables of the time a gauge takes to fill (charge) and to drain (use), one
    // per need.
    const float* needChargeTimes = nullptr;
    const float* needUseTimes = nullptr;
    float chargeGauge[kNeedKinds] = {1.0f, 1.0f, 1.0f};
    uint8_t chargeFull[kNeedKinds] = {1, 1, 1};
    float needFallFactor = 1.0f;
    // Pushed by the level every step: fall rates (value per second) and the switches.
    float needRates[kNeedKinds] = {};
    uint8_t needEnabled[kNeedKinds] = {1, 1, 1};

private:
    CHotelUnit& m_unit;
};

} // namespace HotelObjects
