// The activation of the units' needs: each need counts for the player only from the moment its
// low starting value has been given to the units, once per need for the level's life.
#include "game/level/LevelNeeds.h"

#include <cmath>

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

namespace {

constexpr const char* kStartLowNeed = "START_LOW_NEED";

bool IsLowNeedIndex(int32_t need) { return need >= 0 && need < HotelLevel::kNeedCount; }

} // namespace

void CLevelNeeds::ApplyStartLowNeed(int32_t need)
{
    // The index comes from the scene file ("Need") and the quests: one outside the three
    // needs names nothing.
    if (!IsLowNeedIndex(need) || m_startLowNeedApplied[need])
        return;
    m_startLowNeedApplied[need] = true;
    float value = m_level.Resources().GetFloatSetting(kStartLowNeed);
    value = std::isnan(value) ? 0.0f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
    for (const auto& [id, unit] : m_level.Units().GetUnits())
        unit->Needs().SetNeed(need, value);
}

void CLevelNeeds::ApplyStartLowNeedForObject(const HotelObjects::IGameObject& object)
{
    const int32_t need = object.need != -1 ? object.need : object.needAfterOwnTrigger;
    if (need != -1)
        ApplyStartLowNeed(need);
}

bool CLevelNeeds::IsStartLowNeedApplied(int32_t need) const
{
    return IsLowNeedIndex(need) && m_startLowNeedApplied[need];
}

void CLevelNeeds::RestoreStartLowNeedApplied(int32_t need, bool applied)
{
    if (IsLowNeedIndex(need))
        m_startLowNeedApplied[need] = applied;
}

void CLevelNeeds::RememberLastUse(int32_t questIndex, bool inCurrentStage)
{
    m_lastUseQuestIndex = questIndex;
    m_lastUseInCurrentStage = inCurrentStage;
}
