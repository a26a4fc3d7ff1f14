#pragma once
// The objects that go into the inventory: items and collectibles.
#include <cstdint>

#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

// An item that can be picked up: clicked (flag-word bit 0x10 cleared).
class CInventoryItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CInventoryItem, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The click: the selected unit walks to the item and picks it up, or, when an open use
    // quest targets the item, tries its carried item on it. A drop of the dragged unit onto
    // the item counts once in the level's drag counter.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The trigger masks and room; then, with the pick-up-on-trigger byte set and the item not
    // in the inventory yet, the pick-up (flying from the context's source object).
    void OnTrigger(const STriggerContext* context) override;
};

// A collectible (bone, butterflies, ladybug, fish, lights, firewood) by its "SpecialType".
class CSpecialItem : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CSpecialItem, CGamePlaceObject)

public:
    // Its "SpecialType" (0 when the scene object has none), and it can be clicked.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    bool IsSpecialItem() const override { return true; }
    // The locale text "ITEM_<n>" of its title number (empty when the locale lacks it).
    void GetDisplayName(Engine::CString& text) const override;
    // The click: the live selected unit walks to it and collects it for the level.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The number of the title text: one per kind of collectible, the item's own id for any
    // other special type.
    static int32_t TitleNumber(int32_t specialType, int32_t id);

    int32_t specialType = 0;
};

} // namespace HotelObjects
