#pragma once
// CLevelCombine: combining items in the combine dialog, owned by the level. The player puts
// items of the inventory into the combine row (the combine list); when the row matches an open
// combine quest, the combine animation runs ("COMBINE_ANIMATION_TIME" seconds) and at its end
// the combined items leave the inventory and the result flies in.
//
// It reaches the quests, the inventory, the in-game interface, the tutorial and the game screen
// through the level it belongs to (which outlives it).
#include <cstdint>

#include "game/level/HotelCombineList.h"

class CHotelLevel;

namespace HotelObjects {
class IGameObject;
}

class CLevelCombine
{
public:
    explicit CLevelCombine(CHotelLevel& level);
    CLevelCombine(const CLevelCombine&) = delete;
    CLevelCombine& operator=(const CLevelCombine&) = delete;

    // The items placed in the combine dialog.
    CHotelCombineList* GetCombineList() { return &m_list; }
    const CHotelCombineList* GetCombineList() const { return &m_list; }
    // The inventory strip's use of an item while the combine dialog is open: an item no open
    // combine quest can take, or one more than the row holds, is refused with the "wrong" sound.
    void AddItemToCombine(HotelObjects::IGameObject* item);
    // The combine set against the open combine quests; a match starts the combine animation.
    void TryCombine();
    // The combine row from the combine set.
    void RefreshCombinePanel();
    // The combine dialog opens or closes: the set and a pending combination are dropped.
    void ClearCombine();
    // The combine animation of the combine dialog.
    void StartCombineAnimation(float duration);
    bool IsCombineRunning() const { return m_running; }
    float GetCombineTimeLeft() const { return m_timeLeft; }
    // The object the running combination makes (-1 none).
    int32_t GetResultId() const { return m_resultId; }
    void SetResultId(int32_t id) { m_resultId = id; }
    // One step of the animation; at its end the combination completes and the game screen
    // goes back to plain play.
    void UpdateCombineAnimation(double dt);
    // The combined items leave the inventory; the result flies in.
    void CompleteCombine();
    // Leaving the combine mode: a running combination completes, otherwise the items only
    // leave the combine row.
    void EndCombineMode();
    // The level lets its objects go: the row holds none of them any more.
    void ReleaseItems() { m_list.Clear(); }

private:
    CHotelLevel& m_level;
    CHotelCombineList m_list;
    bool m_running = false;
    float m_duration = 0.0f;
    float m_timeLeft = 0.0f;
    int32_t m_resultId = -1;
};
