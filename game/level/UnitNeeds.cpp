// A unit's needs and stars: the star levels that the needs give, raising a need with the
// floating message of a star change, the low-need searches that drive the balloon and the
// idle behaviour, the fall of the needs and the charge gauges, both once per step.
#include <algorithm>
#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitConstants.h"

namespace HotelObjects {

namespace {

// Screens an index handed in from outside before it reaches the three-entry arrays. The loops over
// all needs stay in range by themselves and skip it.
bool IsNeed(int32_t need) { return need >= 0 && need < kNeedKinds; }

} // namespace

int32_t CUnitNeeds::GetStarLevel(int32_t need) const
{
    if (!IsNeed(need))
        return 0;
    const float value = needs[need].value;
    if (value < m_unit.tuning.starThreshold1)
        return 0;
    return value > m_unit.tuning.starThreshold2 ? 2 : 1;
}

// The star level is taken before and after the raise, and only a difference between the two makes
// the message. The factor stands in Increase's time slot, so the need moves by amount x factor.
bool CUnitNeeds::RaiseNeed(int32_t need, float amount, float factor)
{
    if (!IsNeed(need) || !needEnabled[need])
        return false;
    const int32_t before = GetStarLevel(need);
    // False here can still mean that the need rose: 0.95 raised by 0.1 is stored as 1 and answers
    // false because it was clamped.
    const bool answer = needs[need].Increase(amount, factor);
    const int32_t after = GetStarLevel(need);
    if (after != before) {
        Engine::CString title;
        if (Engine::CLocaleManager* locale = GetHotelLocale())
            title = locale->FindString(Engine::FormatString(kNeedMessageFormat, need).c_str());
        int32_t percent = 0;
        if (after != 0 && m_unit.level)
            percent = m_unit.level->Resources().GetIntSetting(Engine::FormatString(kStarBonusFormats[need], after).c_str());
        // Fun slows the other needs' fall: its bonus reads as a negative change.
        if (need == kNeedFun)
            percent = -percent;
        // Only the plus sign is added by hand, as %d brings its own minus: 15 reads "+15%", or
        // "-15%" for fun. Star 0 or a missing level leaves "0%".
        const Engine::CString amountText = Engine::FormatString("%s%d%%", percent > 0 ? "+" : "", percent);
        if (m_unit.level && after == 1)
            m_unit.level->Sounds().PlaySound(kStarOneSound);
        else if (m_unit.level && after == 2)
            m_unit.level->Sounds().PlaySound(kStarTwoSound);
        m_unit.Balloon().AddMessage(title, amountText);
    }
    return answer;
}

void CUnitNeeds::SetNeed(int32_t need, float value)
{
    // NaN is turned away here because it would fail both clamp comparisons and be stored as it is.
    if (!IsNeed(need) || std::isnan(value))
        return;
    needs[need].value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float CUnitNeeds::GetNeed(int32_t need) const { return IsNeed(need) ? needs[need].value : 0.0f; }

// Goes through SetNeed, so fun can be filled while still disabled, and no message or sound follows
// a star change.
void CUnitNeeds::AddFun(float amount)
{
    const float current = needEnabled[kNeedFun] ? needs[kNeedFun].value : 0.0f;
    SetNeed(kNeedFun, current + amount);
}

float CUnitNeeds::GetNeedLimit(int32_t need) const
{
    if (!IsNeed(need) || !m_unit.level)
        return 0.0f;
    // The setting is a percentage: 35 becomes 0.35. Without a level the limit is 0, and since
    // needs never go below 0, none then counts as low.
    return m_unit.level->Resources().GetFloatSetting(kNeedLimitKeys[need]) * 0.01f;
}

bool CUnitNeeds::FindLowNeed(int32_t first, int32_t& need) const
{
    // The remainder of a negative number is negative in C++, hence the second wrap: -1 gives -1,
    // then 2, so the search starts at fun.
    const int32_t start = ((first % kNeedKinds) + kNeedKinds) % kNeedKinds;
    for (int32_t i = 0; i < kNeedKinds; ++i) {
        const int32_t candidate = (start + i) % kNeedKinds;
        if (needEnabled[candidate] && needs[candidate].value < GetNeedLimit(candidate)) {
            // Written only on a hit; after a false answer the caller's variable still holds its
            // old value.
            need = candidate;
            return true;
        }
    }
    return false;
}

bool CUnitNeeds::FindLowNeeds(std::vector<int32_t>& low) const
{
    low.clear();
    float limits[kNeedKinds];
    for (int32_t i = 0; i < kNeedKinds; ++i)
        limits[i] = GetNeedLimit(i);
    // Collecting in index order is what gives the sort below its order for ties.
    for (int32_t i = 0; i < kNeedKinds; ++i)
        if (needEnabled[i] && needs[i].value < limits[i])
            low.push_back(i);
    // A stable exchange sort by value: equal values keep the order eat, rest, fun.
    for (size_t pass = 0; pass + 1 < low.size(); ++pass)
        for (size_t j = 0; j + 1 < low.size() - pass; ++j)
            if (needs[low[j + 1]].value < needs[low[j]].value)
                std::swap(low[j], low[j + 1]);
    return !low.empty();
}

bool CUnitNeeds::IsOtherNeedLow(int32_t need) const
{
    // Measured against a full 1, not against the need's limit, so 0.99 already counts. An index
    // outside 0 to 2 excludes nothing.
    for (int32_t i = 0; i < kNeedKinds; ++i)
        if (i != need && needEnabled[i] && needs[i].value < 1.0f)
            return true;
    return false;
}

float CUnitNeeds::GetEatFallFactor() const
{
    if (m_unit.isDog)
        return 1.0f;
    // The fun star, not the eat star, picks the speedup. It is added to 1, so -0.2 makes eating
    // needs fall at 0.8 of their rate.
    const int32_t star = GetStarLevel(kNeedFun);
    return star == 0 ? 1.0f : 1.0f + (star == 1 ? m_unit.tuning.eatSpeedup1 : m_unit.tuning.eatSpeedup2);
}

float CUnitNeeds::GetRestFallFactor() const
{
    if (m_unit.isDog)
        return 1.0f;
    const int32_t star = GetStarLevel(kNeedFun);
    return star == 0 ? 1.0f : 1.0f + (star == 1 ? m_unit.tuning.restSpeedup1 : m_unit.tuning.restSpeedup2);
}

// Multiplies a work time, so a negative speedup shortens it: -0.25 turns 4 seconds into 3. The dog
// is not excluded here; GetWorkTime does that itself.
float CUnitNeeds::GetWorkTimeFactor() const
{
    const int32_t star = GetStarLevel(kNeedEat);
    return star == 0 ? 1.0f : 1.0f + (star == 1 ? m_unit.tuning.workSpeedup1 : m_unit.tuning.workSpeedup2);
}

void CUnitNeeds::UpdateNeedsFall(float dt, int32_t chargedNeed)
{
    // Listed in need order, eat, rest, fun, and worked out before any need falls, so the whole
    // step uses the fun star it began with.
    const float factors[kNeedKinds] = {GetEatFallFactor(), GetRestFallFactor(), 1.0f};
    for (int32_t i = 0; i < kNeedKinds; ++i)
        if (needEnabled[i] && i != chargedNeed)
            needs[i].Decrease(needRates[i] * needFallFactor * factors[i], dt);
}

void CUnitNeeds::UpdateChargeGauges(float dt, int32_t chargedNeed)
{
    if (!needChargeTimes || !needUseTimes)
        return;
    for (int32_t i = 0; i < kNeedKinds; ++i) {
        if (i == chargedNeed) {
            // Clearing the mark lets the full sound play again after the next refill.
            chargeFull[i] = 0;
            // A drain time of 0 or less in the data empties the gauge at once.
            const float drain = needUseTimes[i];
            // The gauge loses the step's share of the drain time: 0.5 seconds of 5 takes off 0.1,
            // stopping at 0.
            chargeGauge[i] = drain > 0.0f ? std::max(0.0f, chargeGauge[i] - dt / drain) : 0.0f;
            continue;
        }
        const float fill = needChargeTimes[i];
        // A fill time of 0 or less gives 2, which is above 1 and so takes the full branch below in
        // the same step.
        chargeGauge[i] = fill > 0.0f ? chargeGauge[i] + dt / fill : 2.0f;
        if (chargeGauge[i] > 1.0f) {
            chargeGauge[i] = 1.0f;
            // The mark is set for unselected units too, so selecting a unit later does not play
            // the sound for a gauge that filled earlier.
            if (!chargeFull[i] && m_unit.selected && m_unit.level)
                m_unit.level->Sounds().PlaySound(kGaugeFullSounds[i]);
            chargeFull[i] = 1;
        }
    }
}

void CUnitNeeds::OnFunAchievementPickup()
{
    // RaiseNeed still applies its own enabled check, and a factor of 1 makes the setting the whole
    // raise.
    constexpr int32_t kFunNeed = 2;
    // Fun counts only once the fun lesson has made it a need.
    if (m_unit.level && m_unit.level->Needs().IsStartLowNeedApplied(kFunNeed))
        RaiseNeed(kFunNeed, m_unit.level->Resources().GetFloatSetting("UNIT_FUN_ACHIEV_PICKUP"), 1.0f);
}

} // namespace HotelObjects
