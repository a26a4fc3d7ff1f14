/*
 * Sets up a player unit's starting values and places the walk marker. The marker's rectangle and
 * anchor points both start from GetTargetCell and convert it with CellToWorld, so they follow the
 * same target.
 */
#include "game/units/HotelUnit.h"

#include "game/level/HotelLevel.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

namespace {

constexpr float kNoTarget = -10000.0f;
constexpr const char* kDestPointSprite = "unit_dest_point";

} // namespace

CHotelUnit::CHotelUnit(CHotelLevel* owner, int32_t unitId)
{
    AttachLevel(owner);
    id = unitId;
    // Assigned rather than or-ed, so it replaces whatever the flag word held.
    flagWord = kFlagUnit;
    isDog = unitId == kDogId ? 1 : 0;
    if (isDog)
        animationSet = kDogAnimationSet;
    walkSpeed = kDefaultUnitWalkSpeed;
    state = 1;
}

void CHotelUnit::Select()
{
    selected = 1;
    selectionCountdown = 0.0;
}

void CHotelUnit::Shutdown() { mover.CancelRequests(); }

CHotelUnitDestPoint::CHotelUnitDestPoint(CHotelLevel* owner)
{
    AttachLevel(owner);
    // Without a level or controls sprites the sprite stays null, and GetRect then gives an empty
    // rectangle.
    if (owner && owner->GetControlsSprites())
        m_sprite = owner->GetControlsSprites()->GetAnimSpriteInstance(kDestPointSprite);
}

Engine::Geometry::CVector2 CHotelUnitDestPoint::GetTargetCell() const
{
    // The selected unit's move command gives the target once units carry orders; until a
    // unit walks somewhere the marker stays far outside the level.
    return {kNoTarget, kNoTarget};
}

void CHotelUnitDestPoint::GetRect(CRect& rect, bool /*withMask*/)
{
    const Engine::Geometry::CVector2 cell = GetTargetCell();
    // Needs an attached level, as UpdateAnchorPoints does.
    const Engine::Geometry::CVector2 world = level->CellToWorld(cell.x, cell.y);
    int32_t width = 0, height = 0;
    if (m_sprite)
        m_sprite->GetFrameSize(width, height);
    // The right edge is built from the truncated left, keeping the width exact: x 100 and width 33
    // give 83 and 116.
    rect.left = int32_t(world.x - float(width) / 2.0f);
    rect.right = rect.left + width;
    rect.top = int32_t(world.y - float(height) / 2.0f);
    rect.bottom = rect.top + height;
}

void CHotelUnitDestPoint::UpdateAnchorPoints()
{
    const Engine::Geometry::CVector2 cell = GetTargetCell();
    const Engine::Geometry::CVector2 world = level->CellToWorld(cell.x, cell.y);
    usePoint = secondUsePoint = CPoint{int32_t(world.x), int32_t(world.y)};
    // Keeps the fraction that the use points drop.
    sortDepth = world.y;
}

} // namespace HotelObjects
