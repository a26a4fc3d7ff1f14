/*
 * Keeps the collected items in panel order, along with two screen points for flights. AddItem
 * handles a possible message, then picks a position by inventory type and inserts. Items are
 * matched by object identity, and the list holds a counted reference to each.
 */
#include "game/units/HotelInventory.h"

#include <algorithm>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"

namespace {

// Inventory types: from 100 on papers; 4 a card and 101 a video paper play a message.
constexpr int32_t kFirstPaperType = 100;
constexpr int32_t kCardType = 4;
// At 101 it also counts as a paper and goes to the end, while a card, type 4, is placed as an
// ordinary item.
constexpr int32_t kVideoPaperType = 101;

} // namespace

void CHotelInventory::SetFlyPoints(int32_t width, int32_t height, int32_t fromBottom)
{
    // The halves are integer: a width of 1025 gives 512.
    m_screenCentre = {float(width / 2), float(height / 2)};
    m_flyTarget = {float(width / 2), float(height - fromBottom)};
}

bool CHotelInventory::Contains(const HotelObjects::IGameObject* item) const
{
    return item && std::any_of(m_items.begin(), m_items.end(),
                               [item](const Engine::ref_ptr<HotelObjects::IGameObject>& held) { return held.Get() == item; });
}

void CHotelInventory::AddItem(HotelObjects::IGameObject* item)
{
    // The message step below precedes the duplicate test, so adding a card already held can still
    // set the pending message.
    if (!item)
        return;
    // 1. A message to play.
    if ((item->inventoryType == kCardType || item->inventoryType == kVideoPaperType) && m_level &&
        !m_level->questCheckPending)
        m_level->pendingVideoId = item->id;
    // 2. The insertion.
    if (Contains(item))
        return;
    const size_t n = m_items.size();
    // The end is the default, which papers keep.
    size_t at = n;
    if (item->inventoryType < kFirstPaperType) {
        // With at most one item held, the new one goes first, even before a paper.
        if (n <= 1) {
            at = 0;
        } else {
            const auto ordinary = [](const Engine::ref_ptr<HotelObjects::IGameObject>& held) {
                return held->inventoryType < kFirstPaperType;
            };
            const size_t k = size_t(std::count_if(m_items.begin(), m_items.end(), ordinary));
            // The middle rounds up: 4 ordinary items give 2, 5 give 3.
            const size_t h = k % 2 == 0 ? k / 2 : k / 2 + 1;
            // Stays n when only papers are held.
            size_t j = n;
            size_t seen = 0;
            for (size_t i = 0; i < n && h > 0; ++i)
                if (ordinary(m_items[i]) && ++seen == h) {
                    j = i;
                    break;
                }
            // For A, B, C and a paper, h is 2 and j is 1, so the new item lands at 2, between B
            // and C. The cap turns n + 1 back into n.
            at = std::min(j + 1, n);
        }
    }
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), Engine::ref_ptr<HotelObjects::IGameObject>(item));
    // 3. The icon's fade-in, the panel and the quests' count of collected items come with the
    //    inventory panel and the quests' collect step.
    CLog::Get().WriteLine("CHotelInventory::AddItem(...) : REFUSED : the inventory panel and the quests' collected-item "
                          "notice are not available (item %d)",
                          item->id);
}

bool CHotelInventory::RemoveItem(const HotelObjects::IGameObject* item)
{
    const auto held = std::find_if(m_items.begin(), m_items.end(),
                                   [item](const Engine::ref_ptr<HotelObjects::IGameObject>& entry) { return entry.Get() == item; });
    if (!item || held == m_items.end())
        return false;
    // Releases the list's reference, so a caller still needing the item must hold its own.
    m_items.erase(held);
    return true;
}
