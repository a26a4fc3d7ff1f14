#pragma once
// CLevelStations: what the level does for its charge stations and the drag counter. A unit
// charging in a step marks its station as updated in that step; and the level counts the drop
// orders the player gives (a unit dragged onto a target), which the saved game carries and the
// unload reports.
#include <cstdint>

#include "game/level/GameObject.h"

namespace HotelObjects {
class CHotelUnit;
}

class CLevelStations
{
public:
    // A unit charges at the station in this step: the station's updated-this-step byte is set.
    // The tutorial's charge lesson reads the unit's order itself after the unit's update.
    void OnChargeDone(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* station);
    // A world object's use by the selected unit: a run of orders given by dragging the unit
    // onto objects counts once in the drag-and-drop counter, until other input clears the flag.
    void CountDragOrder(bool dragged);
    // A drop order given by the pointer input.
    void CountDropOrder();
    int32_t GetDropOrderCount() const { return m_dropOrderCount; }
    // A saved game's count, checked before it is set.
    void SetDropOrderCount(int32_t count) { m_dropOrderCount = count; }

private:
    int32_t m_dropOrderCount = 0;
    bool m_dragOrderFlag = false;
};
