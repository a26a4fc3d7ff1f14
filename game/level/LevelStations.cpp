// What the level does for its charge stations: the report of a unit charging in a step, and
// the drag counter that every world object's use by the selected unit updates.
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/SavedCounters.h"

void CHotelLevel::OnChargeDone(HotelObjects::CHotelUnit* unit, IGameObject* station)
{
    if (!station)
        return;
    station->updatedThisStep = 1;
    // The tutorial's charge lesson reads the unit's order itself after the unit's update
    // (IHotelTutorial::OnUnitEvent), so nothing more is reported here.
    (void)unit;
}

void CHotelLevel::CountDragOrder(bool dragged)
{
    if (dragged && !dragOrderFlag)
        m_pointerInput.CountDropOrder();
    dragOrderFlag = dragged;
}
