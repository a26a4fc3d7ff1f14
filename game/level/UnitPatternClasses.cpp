// The constructors of the pattern classes: each fills its command list and sets its kind.
#include "game/level/UnitPatternClasses.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace HotelPatterns {

namespace {

using namespace HotelCommands;

// Covers null too, so callers can test it first and read the object later in the same condition.
bool IsAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }

// The working time before the action, as a command of its own.
CWorkCommand* Work(const CBasePattern& pattern, IGameObject* object, int32_t action)
{
    // The time is worked out while the pattern is being built, so a later change of the eat star
    // or the carried item does not alter it.
    return new CWorkCommand(pattern.GetWorkTime(object, action), nullptr);
}

} // namespace

// The commands are added in the order walk, work, pick up. Visibility is tested once, here, and
// not again by this class when the walk ends.
CMoveAndPickup::CMoveAndPickup(CHotelUnit* unit, IGameObject* item) : CBasePattern(unit)
{
    kind = kPickupPatternKind;
    SetLookAtObject(item);
    AddCommand(new CMoveCommand(item));
    // An item that is already hidden is only walked to.
    if (IsAlive(item) && item->IsVisible()) {
        AddCommand(new CWorkCommand(GetWorkTime(item, kPickUpAction), item));
        AddCommand(new CPickUpCmd(item));
    }
}

// Shares its kind with CMoveAndPickup, so the kind alone does not tell the two apart; only the
// last command differs.
CMoveAndPickupSpecialItem::CMoveAndPickupSpecialItem(CHotelUnit* unit, IGameObject* item) : CBasePattern(unit)
{
    kind = kPickupPatternKind;
    SetLookAtObject(item);
    AddCommand(new CMoveCommand(item));
    if (IsAlive(item) && item->IsVisible()) {
        AddCommand(new CWorkCommand(GetWorkTime(item, kPickUpAction), item));
        AddCommand(new CPickUpSpecialCmd(item));
    }
}

CTryOpen::CTryOpen(CHotelUnit* unit, IGameObject* object, bool noWork) : CBasePattern(unit)
{
    kind = kTryOpenPatternKind;
    SetLookAtObject(object);
    AddCommand(new CMoveCommand(object));
    // The dry run uses the item the unit carries now, and the answer is kept even when the work is
    // left out. An object that takes no items fails nothing, so it gives 1.
    itemWillWork = WillItemWork(object) ? 1 : 0;
    // Drops only the working time; the walk and the opening stay.
    if (!noWork)
        AddCommand(Work(*this, object, kApplyAction));
    AddCommand(new COpen(object));
}

CMoveToObject::CMoveToObject(CHotelUnit* unit, IGameObject* object) : CBasePattern(unit)
{
    kind = kMoveToObjectPatternKind;
    // Unlike the plain move command used by the patterns above, this helper can add the dog's bark
    // after the walk.
    AddWalkToObject(object);
}

CMoveToUnit::CMoveToUnit(CHotelUnit* unit, CHotelUnit* other) : CBasePattern(unit)
{
    kind = kMoveToUnitPatternKind;
    // With no other unit, or a unit without a level, the command list stays empty.
    AddWalkToUnit(other);
}

CFollow::CFollow(CHotelUnit* unit, float x, float y) : CBasePattern(unit)
{
    kind = kFollowPatternKind;
    // The cell coordinates are cut to whole numbers on the way: 4.9 becomes 4.
    AddWalkToPoint(x, y);
}

CFollow::CFollow(CHotelUnit* unit, bool toUnit, IGameObject* target) : CBasePattern(unit)
{
    kind = kFollowPatternKind;
    // A target that is not a unit comes out of the cast as null, and the pattern then gets no
    // walk.
    if (toUnit)
        AddWalkToUnit(Engine::DynamicCast<CHotelUnit>(target));
    else
        AddWalkToObject(target);
}

CWaitForUnit::CWaitForUnit(CHotelUnit* unit, CHotelUnit* other) : CBasePattern(unit)
{
    kind = kWaitForUnitPatternKind;
    // The only command: the unit is given no walk toward the other one.
    AddCommand(new CWaitForUnitCmd(other));
}

CTeleportPattern::CTeleportPattern(CHotelUnit* unit, HotelObjects::CHotelTeleport* teleport, bool noWork)
    : CBasePattern(unit)
{
    kind = kTeleportPatternKind;
    SetLookAtObject(teleport);
    // End 1 is taken only when the unit stands in that end's room; any other room, or a missing
    // unit or teleport, falls back to end 0.
    const int32_t end = unit && teleport && unit->roomId == teleport->endRoom[1] ? 1 : 0;
    // A teleport without its two ends gets no walk: its command refuses it at its start.
    if (unit && unit->level && teleport && teleport->controlPoints.size() >= 2) {
        const Engine::Geometry::CPoint& point = teleport->controlPoints[size_t(end)];
        // Control points are in world coordinates while the move command takes grid cells, so the
        // point is converted first.
        const Engine::Geometry::CVector2 cell = unit->level->Navigation().WorldToCell(float(point.x), float(point.y));
        AddCommand(new CMoveCommand(int32_t(cell.x), int32_t(cell.y), 0));
        if (!noWork)
            AddCommand(Work(*this, teleport, kTeleportAction));
    }
    // Receives the same end index that chose the walk's point, so the two must stay in step.
    AddCommand(new CTeleport(teleport, end));
}

CTerminalPattern::CTerminalPattern(CHotelUnit* unit, HotelObjects::CHotelSecurityTerminal* terminal)
    : CBasePattern(unit)
{
    kind = kTerminalPatternKind;
    SetLookAtObject(terminal);
    AddCommand(new CMoveCommand(terminal));
    AddCommand(Work(*this, terminal, kTerminalAction));
    AddCommand(new CTerminal(terminal));
}

// Has no separate work command; the duration is handed to the button command instead.
CFloorButtonPattern::CFloorButtonPattern(CHotelUnit* unit, HotelObjects::CHotelFloorButton* button, float duration)
    : CBasePattern(unit)
{
    kind = kFloorButtonPatternKind;
    SetLookAtObject(button);
    AddCommand(new CMoveCommand(button));
    AddCommand(new CFloorButton(button, duration));
}

CDynamit::CDynamit(CHotelUnit* unit, IGameObject* object, IGameObject* second, bool noWork) : CBasePattern(unit)
{
    kind = kDynamitPatternKind;
    SetLookAtObject(object);
    AddCommand(new CMoveCommand(object));
    if (!noWork)
        AddCommand(Work(*this, object, kApplyAction));
    // The selected unit that carries the dynamite fetches the second object's place first.
    const Engine::ref_ptr<IGameObject> carried =
        unit && unit->level ? unit->level->PointerInput().GetSelectedUnitTarget() : Engine::ref_ptr<IGameObject>();
    // Decided while the pattern is built, from the level's selected unit, which need not be the
    // unit this pattern belongs to.
    if (IsAlive(carried.Get()) && carried->id == kDynamiteItemId)
        AddCommand(new CMoveCommand(second));
    // Comes after the optional second walk but still acts on the first object, so the order of
    // these commands matters.
    AddCommand(new COpen(object));
}

CStatueButtonPattern::CStatueButtonPattern(CHotelUnit* unit, HotelObjects::CHotelStatueButton* button)
    : CBasePattern(unit)
{
    kind = kStatueButtonPatternKind;
    SetLookAtObject(button);
    AddCommand(new CMoveCommand(button));
    // The working time is always added here, as this pattern has no switch to leave it out.
    AddCommand(Work(*this, button, kApplyAction));
    AddCommand(new CStatueButton(button));
}

// Built step for step like the statue button's pattern; the kind and the final command set it
// apart.
CSwordButtonPattern::CSwordButtonPattern(CHotelUnit* unit, HotelObjects::CHotelSwordButton* button)
    : CBasePattern(unit)
{
    kind = kSwordButtonPatternKind;
    SetLookAtObject(button);
    AddCommand(new CMoveCommand(button));
    AddCommand(Work(*this, button, kApplyAction));
    AddCommand(new CSwordButton(button));
}

} // namespace HotelPatterns
