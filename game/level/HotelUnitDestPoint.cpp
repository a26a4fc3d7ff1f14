/*
 * Turns the selected unit's current move order into a world rectangle, a sort depth and a drawn
 * sprite. The geometry and drawing methods go through GetTargetCell, which asks GetTargetCommand
 * afresh, so nothing here needs to be told when the selection or the order changes. Cells become
 * world pixels through the level's navigation, and Draw alone goes on to the camera's draw
 * position.
 */
#include "game/level/HotelUnitDestPoint.h"

#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"

namespace HotelObjects {

namespace {

constexpr const char* kDestPointSprite = "unit_dest_point";

} // namespace

CHotelUnitDestPoint::CHotelUnitDestPoint(CHotelLevel* owner) : m_level(owner)
{
    AttachLevel(owner);
    if (owner && owner->Resources().GetControlsSprites())
        m_sprite = owner->Resources().GetControlsSprites()->GetAnimSpriteInstance(kDestPointSprite);
}

HotelCommands::CMoveCommand* CHotelUnitDestPoint::GetTargetCommand() const
{
    if (!m_level)
        return nullptr;
    const Engine::ref_ptr<CHotelUnit> unit = m_level->Units().GetSelectedUnit();
    // The empty test comes before GetCurrentCommand, so a pattern is asked for its current command
    // only when it has one or more.
    if (!unit || !unit->GetPattern() || unit->GetPattern()->GetCommands().empty())
        return nullptr;
    HotelCommands::CBaseComand* command = unit->GetPattern()->GetCurrentCommand();
    if (!command || command->kind != HotelCommands::kMoveCommandKind)
        return nullptr;
    return Engine::DynamicCast<HotelCommands::CMoveCommand>(command);
}

Engine::Geometry::CVector2 CHotelUnitDestPoint::GetTargetCell() const
{
    const HotelCommands::CMoveCommand* command = GetTargetCommand();
    return command ? command->destination : Engine::Geometry::CVector2{kNoTarget, kNoTarget};
}

void CHotelUnitDestPoint::GetRect(CRect& rect, bool /*withMask*/)
{
    const Engine::Geometry::CVector2 cell = GetTargetCell();
    const Engine::Geometry::CVector2 world = m_level->Navigation().CellToWorld(cell.x, cell.y);
    int32_t width = 0, height = 0;
    if (m_sprite)
        m_sprite->GetFrameSize(width, height);
    // Only the left and top edges are rounded; the others are added from them, so the size stays
    // exact. World x 100 with width 25 gives 87 and 112.
    rect.left = int32_t(world.x - float(width) / 2.0f);
    rect.right = rect.left + width;
    rect.top = int32_t(world.y - float(height) / 2.0f);
    rect.bottom = rect.top + height;
}

void CHotelUnitDestPoint::UpdateAnchorPoints()
{
    const Engine::Geometry::CVector2 cell = GetTargetCell();
    const Engine::Geometry::CVector2 world = m_level->Navigation().CellToWorld(cell.x, cell.y);
    usePoint = secondUsePoint = CPoint{int32_t(world.x), int32_t(world.y)};
    // Units sort by the world y of their feet too, so the marker and the units compare on one
    // scale.
    sortDepth = world.y;
}

void CHotelUnitDestPoint::Draw(float /*alpha*/, Engine::Graphics::CDrawQueue& queue)
{
    if (!m_sprite)
        return;
    const Engine::Geometry::CVector2 cell = GetTargetCell();
    const Engine::Geometry::CVector2 view = m_level->Camera().WorldToDrawPosition(m_level->Navigation().CellToWorld(cell.x, cell.y));
    Engine::Graphics::DrawAtPointFlags(queue, *m_sprite, view.x, view.y, Engine::Graphics::DRAW_BLEND_ALPHA);
}

} // namespace HotelObjects
