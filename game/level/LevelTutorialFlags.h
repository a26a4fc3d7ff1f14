#pragma once
// CLevelTutorialFlags: the switches of the level that only the tutorial's steps set and that
// the saved game does not hold: whether the goals and the achievements may be opened, and the
// object the dog indicates on the tutorial's follow order. (The tutorial's saved switches, the
// need icons' blink, the selected unit's highlight, the dog's hint and the pointer input, are
// the level's saved state.)
#include <cstdint>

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

private:
    bool m_goalsEnabled = true;
    bool m_achievementsEnabled = true;
    int32_t m_indicatedObjectId = -1;
};
