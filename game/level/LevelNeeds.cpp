// The activation of the units' needs: each need counts for the player only from the moment its
// low starting value has been given to the units, once per need for the level's life.
#include <cmath>

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

namespace {

constexpr const char* kStartLowNeed = "START_LOW_NEED";

bool IsLowNeedIndex(int32_t need) { return need >= 0 && need < HotelLevel::kNeedCount; }

} // namespace

void CHotelLevel::ApplyStartLowNeed(int32_t need)
{
    // The index comes from the scene file ("Need") and the quests: one outside the three
    // needs names nothing.
    if (!IsLowNeedIndex(need) || m_startLowNeedApplied[need])
        return;
    m_startLowNeedApplied[need] = true;
    float value = GetFloatSetting(kStartLowNeed);
    value = std::isnan(value) ? 0.0f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
    for (const auto& [id, unit] : m_units)
        unit->SetNeed(need, value);
}

void CHotelLevel::ApplyStartLowNeedForObject(const IGameObject& object)
{
    const int32_t need = object.need != -1 ? object.need : object.needAfterOwnTrigger;
    if (need != -1)
        ApplyStartLowNeed(need);
}

bool CHotelLevel::IsStartLowNeedApplied(int32_t need) const { return IsLowNeedIndex(need) && m_startLowNeedApplied[need]; }
