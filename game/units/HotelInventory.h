#pragma once
// CHotelInventory: what the player's party has collected, owned by the level for its whole
// life. So far it holds the level link, the two screen points every flight into the
// inventory panel uses, and the items in the order the panel shows them (filled by the scene
// objects' pick-up); the flights, the highlight, the removal and the saving come with the
// inventory's own operations.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/units/GameObject.h"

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

    // Whether the items hold that object.
    bool Contains(const HotelObjects::IGameObject* item) const;
    // Puts the item into the list (nothing when it is there already): a paper (inventory type
    // 100 or more) at the end, an ordinary item just after the middle ordinary item, so that
    // the panel grows from its centre. A card or a video paper (types 4 and 101) becomes the
    // level's pending video message unless the level runs fast-forward.
    void AddItem(HotelObjects::IGameObject* item);
    // Takes the item out of the list (an item put into a holder or onto the turntable); false
    // when the list did not hold it.
    bool RemoveItem(const HotelObjects::IGameObject* item);
    const std::vector<Engine::ref_ptr<HotelObjects::IGameObject>>& GetItems() const { return m_items; }

    CHotelLevel* GetLevel() const { return m_level; }
    const Engine::Geometry::CVector2& GetScreenCentre() const { return m_screenCentre; }
    const Engine::Geometry::CVector2& GetFlyTarget() const { return m_flyTarget; }

private:
    // The owning level (not counted; it outlives the inventory).
    CHotelLevel* m_level;
    Engine::Geometry::CVector2 m_screenCentre;
    Engine::Geometry::CVector2 m_flyTarget;
    std::vector<Engine::ref_ptr<HotelObjects::IGameObject>> m_items;
};
