#include "game/level/HotelCombineList.h"

bool CHotelCombineList::Contains(const ItemRef& item) const
{
    // Compared by live object: a dead or empty item has none and matches nothing, and a dead
    // entry matches nothing either.
    if (!item.IsAlive())
        return false;
    for (const ItemRef& entry : m_items)
        if (entry.IsAlive() && entry.Get() == item.Get())
            return true;
    return false;
}

void CHotelCombineList::AddItemOnce(ItemRef item)
{
    if (!item.IsAlive() || Contains(item))
        return;
    m_items.push_back(std::move(item));
}

std::vector<int32_t> CHotelCombineList::GetItemIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_items.size());
    for (const ItemRef& entry : m_items)
        if (entry.IsAlive())
            ids.push_back(entry->id);
    return ids;
}
