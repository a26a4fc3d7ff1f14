// What the level does for its charge stations: the report of a unit charging in a step, and
// the drag counter that every world object's use by the selected unit updates.
#include "game/level/LevelStations.h"

#include "game/level/HotelLevel.h"
#include "game/level/SavedCounters.h"

void CLevelStations::OnChargeDone(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* station)
{
    if (!station)
        return;
    station->updatedThisStep = 1;
    // The tutorial's charge lesson reads the unit's order itself after the unit's update
    // (IHotelTutorial::OnUnitEvent), so nothing more is reported here.
    (void)unit;
}

void CLevelStations::CountDragOrder(bool dragged)
{
    if (dragged && !m_dragOrderFlag)
        m_level.PointerInput().CountDropOrder();
    m_dragOrderFlag = dragged;
}

