// What the tutorial's steps ask of the level: showing an object by its place object, the units'
// follow, walk and always-stand orders, the dog's bark, and the game screen's click-anywhere
// prompt. Every operation looks its unit or object up and does nothing when the level lacks it.
// The two that ask the in-game interface (the goals dialog's toggle, the tutorial text's appear
// effect) say so once in the log when no game screen holds the level, and then do nothing.
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

void CHotelLevel::SetUnitFollow(int32_t unitId, bool follow, int32_t targetId, bool indicate, int32_t /*reserved1*/,
                                int32_t /*reserved2*/, const Engine::Geometry::CVector2& /*point1*/,
                                const Engine::Geometry::CVector2& /*point2*/)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    if (!unit)
        return;
    ref_ptr<IGameObject> target = follow ? m_levelObjects.GetObjectById(targetId) : ref_ptr<IGameObject>();
    if (follow && target) {
        // The follow order replaces the unit's order (the unit owns it from here on).
        unit->SetPattern(new HotelPatterns::CFollow(unit.Get(), false, target.Get()));
    } else if (unit->HasPattern() && unit->DescribePattern().kind == HotelPatterns::kFollowPatternKind) {
        // Stop following: only a follow order ends; any other order goes on.
        unit->CancelCommand(false);
    }
    // The dog's indication of its target: remembered, or withdrawn.
    if (unit->IsDog() && follow && indicate && target) {
        m_tutorialFlags.SetIndicatedObject(targetId);
        m_dogHint.SetDogHintObject(targetId);
    } else if (unit->IsDog()) {
        m_tutorialFlags.SetIndicatedObject(-1);
        m_dogHint.ClearDogHintObject();
    }
}

void CHotelLevel::SetUnitAlwaysStand(int32_t unitId, bool alwaysStand)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    if (!unit)
        return;
    unit->holdPosition = alwaysStand ? 1 : 0;
    if (unit->IsDog() && alwaysStand)
        unit->CancelCommand(false);
}

void CHotelLevel::SetDogBarkEnabled(bool enabled)
{
    if (ref_ptr<CHotelUnit> dog = GetDog())
        dog->barkEnabled = enabled ? 1 : 0;
}

void CHotelLevel::SendDogToHelpObjects(const std::vector<int32_t>& ids, int32_t extra)
{
    // The dog's item balloon shows the objects (an empty list takes the balloon away).
    if (ref_ptr<CHotelUnit> dog = GetDog())
        dog->SetBalloonItems(!ids.empty(), ids, extra);
}

void CHotelLevel::SendUnitToObject(int32_t unitId, int32_t objectId)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    ref_ptr<IGameObject> object = m_levelObjects.GetObjectById(objectId);
    if (!unit || !object)
        return;
    unit->SetPattern(new HotelPatterns::CMoveToObject(unit.Get(), object.Get()));
}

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
