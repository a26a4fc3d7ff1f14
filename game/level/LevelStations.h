#pragma once
// CLevelStations: what the level does for its charge stations and the drag counter. A unit
// charging in a step marks its station as updated in that step; and a run of drag orders onto
// objects counts once in the pointer input's drop-order count.
#include <cstdint>

#include "game/level/GameObject.h"

namespace HotelObjects {
class CHotelUnit;
}

class CHotelLevel;

class CLevelStations
{
public:
    // A unit charges at the station in this step: the station's updated-this-step byte is set.
    // The tutorial's charge lesson reads the unit's order itself after the unit's update.
    void OnChargeDone(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* station);
    // A world object's use by the selected unit: a run of orders given by dragging the unit
    // onto objects counts once in the drag-and-drop counter, until other input clears the flag.
    void CountDragOrder(bool dragged);
    explicit CLevelStations(CHotelLevel& level) : m_level(level) {}

private:
    CHotelLevel& m_level;
    bool m_dragOrderFlag = false;
};
