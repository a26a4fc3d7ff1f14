#pragma once
// CHotelInventory: what the player's party has collected, owned by the level for its whole
// life. So far it holds the level link and the two screen points every flight into the
// inventory panel uses; the items, the flights and the highlight come with the inventory's
// own operations.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"

class CHotelLevel;

class CHotelInventory
{
public:
    explicit CHotelInventory(CHotelLevel* level) : m_level(level) {}
    CHotelInventory(const CHotelInventory&) = delete;
    CHotelInventory& operator=(const CHotelInventory&) = delete;

    // For a screen of width x height: the screen centre := (width / 2, height / 2) and the fly
    // target := (width / 2, height - fromBottom), in integer halves.
    void SetFlyPoints(int32_t width, int32_t height, int32_t fromBottom);

    CHotelLevel* GetLevel() const { return m_level; }
    const Engine::Geometry::CVector2& GetScreenCentre() const { return m_screenCentre; }
    const Engine::Geometry::CVector2& GetFlyTarget() const { return m_flyTarget; }

private:
    // The owning level (not counted; it outlives the inventory).
    CHotelLevel* m_level;
    Engine::Geometry::CVector2 m_screenCentre;
    Engine::Geometry::CVector2 m_flyTarget;
};
