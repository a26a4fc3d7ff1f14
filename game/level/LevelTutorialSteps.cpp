// What the tutorial's steps ask of the level: showing an object by its place object, and the
// game screen's click-anywhere prompt (the units' orders are the units' own, LevelUnits.cpp).
// Every operation looks its object up and does nothing when the level lacks it.
// The two that ask the in-game interface (the goals dialog's toggle, the tutorial text's appear
// effect) say so once in the log when no game screen holds the level, and then do nothing.
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

bool CHotelLevel::IsTutorialTextAppearing() const
{
    if (!m_gameInterface) {
        m_diagnostics.RefuseOnce("IsTutorialTextAppearing", "the in-game interface (no game screen holds the level)");
        return false;
    }
    return m_gameInterface->IsTutorialTextAppearing();
}

void CHotelLevel::ToggleGoalsDialog()
{
    if (!m_gameInterface) {
        m_diagnostics.RefuseOnce("ToggleGoalsDialog", "the in-game interface (no game screen holds the level)");
        return;
    }
    m_gameInterface->ToggleGoalsDialog();
}

void CHotelLevel::SetClickPromptVisible(bool visible)
{
    if (m_gameScreen)
        m_gameScreen->SetClickPromptVisible(visible);
}
