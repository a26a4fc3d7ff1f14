#pragma once
// HotelObjects::CHotelUnitDestPoint: the small marker drawn on the floor where the selected
// unit is walking to. The level makes one when it loads and draws it in its depth-ordered pass
// like any other object. The marker keeps no state of its own: whenever it is asked, it looks
// at the selected unit's current order and stands at that order's target cell, or at
// (-10000, -10000), far outside the level, while the selected unit walks nowhere.
#include "engine/core/geometry/Geometry.h"
#include "engine/render2d/DrawCommand.h"
#include "game/level/GameObject.h"

namespace HotelCommands {
class CMoveCommand;
}

namespace HotelObjects {

class CHotelUnitDestPoint : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnitDestPoint, IGameObject)

public:
    // Where the marker stands while the selected unit walks nowhere (cells).
    static constexpr float kNoTarget = -10000.0f;

    // Attaches the level (taking its next object serial as the id) and looks up
    // "unit_dest_point" in the level's controls sprites (throws "Can't find anim sprite '%s'"
    // when they lack it). The flag word keeps every bit set, so the marker never takes part
    // in hit tests.
    explicit CHotelUnitDestPoint(CHotelLevel* level);

    // The selected unit's current command when the unit lives, has a pattern with at least
    // one command and that command is a move (kind 2); otherwise null.
    HotelCommands::CMoveCommand* GetTargetCommand() const;
    // The target command's destination, or (-10000, -10000) without one (cells).
    Engine::Geometry::CVector2 GetTargetCell() const;
    // The sprite's current frame centred on the target cell's world point.
    void GetRect(CRect& rect, bool withMask) override;
    // Both use points at the target cell's world point; the sort depth its y.
    void UpdateAnchorPoints() override;
    // The sprite's current frame queued at the target's draw position, alpha-blended.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;

    Engine::Graphics::CAnimSpriteInstance* GetSprite() const { return m_sprite; }

private:
    // Owned by the controls sprite file, which the level holds.
    Engine::Graphics::CAnimSpriteInstance* m_sprite = nullptr;
    // The owning level (the interface's own link is the same).
    CHotelLevel* m_level = nullptr;
};

} // namespace HotelObjects
