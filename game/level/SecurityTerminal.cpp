/*
 * Sends units to a terminal by giving them a CTerminalPattern made for the unit and this object. A
 * click uses the level's selected unit, UseByUnit the one it is handed; either way the unit's
 * pattern is set anew.
 */
#include "game/level/SecurityTerminal.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/LocaleKeys.h"
#include "game/level/PlaceProperties.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;

void CHotelSecurityTerminal::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    CString key;
    if (placeObject && ReadString(*placeObject, kPropErrorMessage, key))
        SetErrorMessage(key);
    // Follows the base Init, so a not-hoverable bit left by it does not stay.
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagSecurityTerminal;
}

void CHotelSecurityTerminal::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                               CHotelRoom* /*room*/, bool dropped)
{
    const Engine::ref_ptr<CHotelUnit> selected = level ? level->Units().GetSelectedUnit() : nullptr;
    if (!selected)
        return;
    // Reached only with a selected unit, so a click without one is not counted.
    level->Stations().CountDragOrder(dropped);
    selected->SetPattern(new HotelPatterns::CTerminalPattern(selected.Get(), this));
}

void CHotelSecurityTerminal::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    if (unit && unit->GetRefCount() > 0)
        unit->SetPattern(new HotelPatterns::CTerminalPattern(unit.Get(), this));
}

void CHotelSecurityTerminal::SetErrorMessage(const CString& key)
{
    RequireLocaleKey(key);
    errorMessage = key;
}

} // namespace HotelObjects
