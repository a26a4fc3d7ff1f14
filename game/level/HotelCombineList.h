#pragma once
// CHotelCombineList: the items the player has put into the combine row, in the order they were
// put there. The level owns it for its whole life; the combine panel shows it and a successful
// combination takes its items out of the inventory.
//
// Entries are counted references. An item may die while it is listed (the level lets its
// objects go at unload): such an entry stays in the list but matches no live item, and a dead
// item matches nothing, so it is never taken for another one.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/level/GamePlaceObject.h"

class CHotelLevel;

class CHotelCombineList
{
public:
    using ItemRef = Engine::ref_ptr<HotelObjects::CGamePlaceObject>;

    explicit CHotelCombineList(CHotelLevel* level) : m_level(level) {}
    CHotelCombineList(const CHotelCombineList&) = delete;
    CHotelCombineList& operator=(const CHotelCombineList&) = delete;

    // Whether a live entry is the item's live object (false for a dead or empty item).
    bool Contains(const ItemRef& item) const;
    // Appends the item unless the list holds it already.
    void AddItemOnce(ItemRef item);
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }
    size_t GetCount() const { return m_items.size(); }
    const std::vector<ItemRef>& GetItems() const { return m_items; }
    // The ids of the live entries, in order.
    std::vector<int32_t> GetItemIds() const;
    CHotelLevel* GetLevel() const { return m_level; }

private:
    // The owning level (not counted; it outlives the list).
    CHotelLevel* m_level;
    std::vector<ItemRef> m_items;
};
