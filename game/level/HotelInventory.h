#pragma once
// CHotelInventory: what the player's party has collected, owned by the level for its whole
// life: the items in the order the inventory panel shows them, the queue of items still
// flying into the panel (the oldest first; only it moves, the others wait their turn), and
// the highlight that the tutorial puts on one item.
//
// Items stay ordinary scene objects in the level's object list, hidden while they are held;
// the inventory only keeps counted references and each item's icon fade (its appear value).
//
// The saved record (Serialize), little-endian: the item count (int32), then the ids of the
// items in list order (int32 each). Flights, the highlight and the icon fades are not saved.
// Reading restores the list order exactly; a count that is negative or larger than the bytes
// left, or an id the level has no live object for, stops the read with the archive's read
// error ("Archive serialization error: Cannot read %d bytes, %d readed") before anything is
// inserted, so a bad record never leaves a half-filled inventory behind.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Archive.h"
#include "game/level/GameObject.h"
#include "game/level/HotelFly.h"

class CHotelLevel;

namespace Particles {
class CVulkEmitterInstance;
}

class CHotelInventory
{
public:
    using ItemRef = Engine::ref_ptr<HotelObjects::IGameObject>;

    explicit CHotelInventory(CHotelLevel* level);
    // Stops the highlight effect; releases the items and the flights.
    ~CHotelInventory();
    CHotelInventory(const CHotelInventory&) = delete;
    CHotelInventory& operator=(const CHotelInventory&) = delete;

    // For a screen of width x height: the screen centre := (width / 2, height / 2) and the fly
    // target := (width / 2, height - fromBottom), in integer halves.
    void SetFlyPoints(int32_t width, int32_t height, int32_t fromBottom);

    // Whether the items hold that object.
    bool Contains(const HotelObjects::IGameObject* item) const;
    // Puts the item into the list (nothing when it is there already): a paper (inventory type
    // 100 or more) or, with append, any item at the end; an ordinary item just after the
    // middle ordinary item, so that the panel grows from its centre. Its icon fades in anew.
    // With notify the level rebuilds the panel for the inserted index (-1 when appended).
    void InsertItem(HotelObjects::IGameObject* item, bool notify, bool append);
    // A card or a video paper (types 4 and 101) becomes the level's pending video message
    // unless the level runs fast-forward; the item is inserted with notice to the panel, and
    // the quests hear of it.
    void AddItem(HotelObjects::IGameObject* item);
    // Takes the item out of the list: the characters let go of it, a highlight on it stops,
    // the panel is rebuilt. False when the list did not hold it.
    bool RemoveItem(const HotelObjects::IGameObject* item);
    // Queues the item's flight into the panel, behind the flights already queued (extraDelay
    // added), starting at the source object when it is given and alive, else at the item.
    void AddItemWithFly(HotelObjects::IGameObject* item, HotelObjects::IGameObject* source, bool fromMiniGame,
                        double extraDelay);
    // The seconds the queued flights still need: the rest of a started flight, the whole of
    // one not yet started; 0 with none.
    double GetPendingFlightTime() const;
    // One step: unless paused, the oldest flight moves (and is dropped once it has ended) and
    // every item not in the air fades its icon in (or out, with its vanish flag) at appear
    // speed per second.
    void Update(bool paused, float appearSpeed, double t, double dt);
    // The saved record (see the head of this file).
    void Serialize(::CArchive& archive);

    // The index of the selected unit's carried item; -1 when it carries none or one not held.
    int32_t FindTargetItemIndex() const;
    // Whether character 50001 or 50002 carries the item at index.
    bool IsItemHeld(int32_t index) const;
    // The panel's click on the item at index: into the combine dialog while it is open, else
    // the selected unit takes it; a need item (type 5) is used at once unless the unit is
    // being dragged, and is then let go.
    void UseItemAt(int32_t index);
    void ClearSelectedUnitTarget();
    void SetSelectedUnitTarget(HotelObjects::IGameObject* item);

    // The tutorial's highlight on the held item with that id (nothing for an item not held).
    void StartTutorialEmitter(int32_t itemId);
    void UpdateHighlight(double t, double dt);
    // The panel places the highlight on the item's icon.
    void SetHighlightRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t IndexOfHighlightedItem() const;
    int32_t GetHighlightedItemId() const { return m_highlightedId; }
    bool IsHighlightAlive() const;
    // Where the highlight effect stands (screen coordinates); false when it is gone.
    bool GetHighlightPoint(Engine::Geometry::CVector2& point) const;

    // Where the item's flight ends: the fly target for an ordinary item, the centre of the
    // papers folder (dashboard control 4002) for a paper.
    Engine::Geometry::CVector2 GetFlightTarget(const HotelObjects::IGameObject* item) const;
    // The queued flights, drawn in queue order.
    void DrawFlights();

    const std::vector<ItemRef>& GetItems() const { return m_items; }
    const std::vector<Engine::ref_ptr<CHotelFly>>& GetFlights() const { return m_flights; }
    bool HasFlights() const;
    // Some item's icon was still fading in the last update.
    bool IsAnimating() const { return m_animating; }

    CHotelLevel* GetLevel() const { return m_level; }
    const Engine::Geometry::CVector2& GetScreenCentre() const { return m_screenCentre; }
    const Engine::Geometry::CVector2& GetFlyTarget() const { return m_flyTarget; }

private:
    // Whether a queued flight carries the item with that id.
    bool IsInFlight(int32_t itemId) const;
    void StopHighlight();

    std::vector<ItemRef> m_items;
    // Kept beside the items and released with them; nothing of the inventory fills it.
    std::vector<ItemRef> m_spare;
    // The owning level (not counted; it outlives the inventory).
    CHotelLevel* m_level;
    std::vector<Engine::ref_ptr<CHotelFly>> m_flights;
    Engine::Geometry::CVector2 m_screenCentre;
    Engine::Geometry::CVector2 m_flyTarget;
    bool m_animating = false;
    int32_t m_highlightedId = -1;
    Engine::weak_ptr<Particles::CVulkEmitterInstance> m_highlight;
};
