#pragma once
// CLevelNeeds: the activation of the units' needs and the last accepted use. Each need counts
// for the player only from the moment its low starting value ("START_LOW_NEED") has been given
// to the units, once per need for the level's life (saved with the level); and the level
// remembers the place of the quest that accepted the last applied item.
#include <cstdint>

#include "game/level/GameObject.h"
#include "game/level/LevelConstants.h"

class CHotelLevel;

class CLevelNeeds
{
public:
    explicit CLevelNeeds(CHotelLevel& level) : m_level(level) {}
    CLevelNeeds(const CLevelNeeds&) = delete;
    CLevelNeeds& operator=(const CLevelNeeds&) = delete;

    // Once per need index (0 .. 2; any other index is ignored): every unit gets the named
    // value "START_LOW_NEED", clamped to [0, 1], as that need's value.
    void ApplyStartLowNeed(int32_t need);
    // ApplyStartLowNeed with the object's `need`, else (when that is -1) its
    // `needAfterOwnTrigger`; nothing when both are -1.
    void ApplyStartLowNeedForObject(const HotelObjects::IGameObject& object);
    // Whether the need's low start has been applied (false for an index outside 0 .. 2).
    bool IsStartLowNeedApplied(int32_t need) const;
    // A saved game's flag of the need (0 .. 2): the units' values come with their own records.
    void RestoreStartLowNeedApplied(int32_t need, bool applied);
    // The place of the quest that accepted the last applied item (index -1: none yet) and
    // whether that quest belongs to the current stage.
    void RememberLastUse(int32_t questIndex, bool inCurrentStage);
    int32_t GetLastUseQuestIndex() const { return m_lastUseQuestIndex; }
    bool IsLastUseInCurrentStage() const { return m_lastUseInCurrentStage; }

private:
    CHotelLevel& m_level;
    bool m_startLowNeedApplied[HotelLevel::kNeedCount] = {};
    int32_t m_lastUseQuestIndex = -1;
    bool m_lastUseInCurrentStage = false;
};
