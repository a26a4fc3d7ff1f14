// What the quests ask of the level beside the trigger keys: the loose items their automatic
// quests pick up. (What they ask of the units is the units' own, LevelUnits.cpp.)
//
// Loose items are walked in ascending id (the object map's order), so the automatic pick-up
// takes the same object on every run.
#include <algorithm>

#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/SimpleObjects.h"
#include "game/level/UnitPatterns.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

void CHotelLevel::CollectLooseItems(std::vector<ref_ptr<IGameObject>>& loose) const
{
    loose.clear();
    for (const auto& [id, object] : m_objectMap) {
        if (!object || object->GetRefCount() == 0 || object->inventoryType == 0 ||
            !Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
            continue;
        // A slave is picked up with its master, never by itself.
        if (Engine::DynamicCast<HotelObjects::CHotelPickupSlaveObject>(object.Get()))
            continue;
        if (!object->IsVisible() || !object->isActive)
            continue;
        if (m_inventory && m_inventory->Contains(object.Get()))
            continue;
        if (IsObjectInActiveRoom(object.Get()))
            loose.push_back(object);
    }
}

bool CHotelLevel::PickUpFirstVisibleItem()
{
    std::vector<ref_ptr<IGameObject>> loose;
    CollectLooseItems(loose);
    if (loose.empty())
        return false;
    auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(loose.front().Get());
    if (!item)
        return false;
    item->PickUp(true, nullptr, false);
    return true;
}
