#include "game/level/ItemObjects.h"

#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/PlaceProperties.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

bool IsLiveUnit(const Engine::ref_ptr<CHotelUnit>& unit) { return unit && unit->GetRefCount() > 0; }

} // namespace

void CInventoryItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord &= ~kFlagNotHoverable;
}

void CInventoryItem::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                       CHotelRoom* /*room*/, bool dropped)
{
    if (!level)
        return;
    // The unit sent to it.
    const Engine::ref_ptr<CHotelUnit> unit = level->Units().GetSelectedUnit();
    // A drop of the dragged unit counts once; the unit's own order stays with it.
    level->PointerInput().SetUnitDragging(false, dropped);
    if (!unit)
        return;
    // An item that a use quest waits for is a place to use the carried item on. The
    //    unit keeps no no-work request (no rule of the game sets one): it always works first.
    const IHotelQuestManager* quests = level->GetQuestManager();
    HotelPatterns::CBasePattern* pattern = nullptr;
    if (quests && quests->IsUseQuestTarget(id))
        pattern = new HotelPatterns::CTryOpen(unit.Get(), this, false);
    else
        pattern = new HotelPatterns::CMoveAndPickup(unit.Get(), this);
    unit->SetPattern(pattern);
}

void CInventoryItem::OnTrigger(const STriggerContext* context)
{
    // The place object's trigger first.
    CGamePlaceObject::OnTrigger(context);
    // A key fired again finds the item in the inventory already: no second pick-up.
    if (!pickUpOnTrigger || !level)
        return;
    const CHotelInventory* inventory = level->GetInventory();
    if (inventory && inventory->Contains(this))
        return;
    const int32_t sourceId = context ? context->sourceId : 0;
    const Engine::ref_ptr<IGameObject> source = sourceId != 0 ? level->Objects().GetObjectById(sourceId) : nullptr;
    PickUp(!level->StageFlow().questCheckPending, source.Get(), context && context->fromMiniGame);
}

void CSpecialItem::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    // A collectible without the property is the plain kind 0.
    if (placeObject)
        ReadInt(*placeObject, kPropSpecialType, specialType);
    flagWord &= ~kFlagNotHoverable;
}

int32_t CSpecialItem::TitleNumber(int32_t specialType, int32_t id)
{
    switch (specialType) {
    case 0:
        return 40000;
    case 1:
    case 2:
    case 3:
        return 40001;
    case 4:
        return 40003;
    case 5:
        return 40005;
    case 6:
    case 7:
    case 8:
        return 40004;
    case 9:
        return 40006;
    default:
        return id;
    }
}

void CSpecialItem::GetDisplayName(Engine::CString& text) const
{
    text = Engine::CString();
    Engine::CLocaleManager* locale = GetHotelLocale();
    const Engine::CString key = Engine::FormatString(kItemTitleFormat, TitleNumber(specialType, id));
    if (locale && locale->HasString(key.c_str()))
        text = locale->FindString(key.c_str());
}

void CSpecialItem::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                     CHotelRoom* /*room*/, bool dropped)
{
    if (!level)
        return;
    const Engine::ref_ptr<CHotelUnit> unit = level->Units().GetSelectedUnit();
    if (!IsLiveUnit(unit))
        return;
    level->PointerInput().SetUnitDragging(false, dropped);
    unit->SetPattern(new HotelPatterns::CMoveAndPickupSpecialItem(unit.Get(), this));
}

} // namespace HotelObjects
