#pragma once
// CLevelTutorialFlags: the switches of the level that only the tutorial's steps set: whether the
// goals and the achievements may be opened and the object the dog indicates on the tutorial's
// follow order (none of them saved), and the two highlights a step turns on for a lesson, the
// need icons' blink on the dashboard and the highlight under the selected unit, which the saved
// game holds (so that a lesson continued from a save shows them again). (The tutorial's other
// saved switches, the dog's hint and the pointer input, are the level's.)
#include <cstdint>

#include "game/level/LevelConstants.h"

class CLevelTutorialFlags
{
public:
    void EnableGoals(bool enable) { m_goalsEnabled = enable; }
    void EnableAchievements(bool enable) { m_achievementsEnabled = enable; }
    bool AreGoalsEnabled() const { return m_goalsEnabled; }
    bool AreAchievementsEnabled() const { return m_achievementsEnabled; }
    // The dog told to follow with indicate shows this object (-1: none).
    void SetIndicatedObject(int32_t id) { m_indicatedObjectId = id; }
    int32_t GetIndicatedObject() const { return m_indicatedObjectId; }
    // The dashboard's icon of the need (0 .. 2) blinks; an index outside changes nothing and
    // reads as not highlighted.
    void SetNeedHighlighted(int32_t need, bool highlighted)
    {
        if (need >= 0 && need < HotelLevel::kNeedCount)
            m_needHighlighted[need] = highlighted;
    }
    bool IsNeedHighlighted(int32_t need) const
    {
        return need >= 0 && need < HotelLevel::kNeedCount && m_needHighlighted[need];
    }
    // The highlight under the selected unit shows.
    void SetSelectedUnitHighlight(bool show) { m_selectedUnitHighlight = show; }
    bool IsSelectedUnitHighlightShown() const { return m_selectedUnitHighlight; }

private:
    bool m_goalsEnabled = true;
    bool m_achievementsEnabled = true;
    int32_t m_indicatedObjectId = -1;
    bool m_needHighlighted[HotelLevel::kNeedCount] = {};
    bool m_selectedUnitHighlight = false;
};
