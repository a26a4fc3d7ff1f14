// The orders the player gives the selected unit by clicking into the level, and the cancel
// that every new order of a unit goes through.
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/PointerConstants.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

bool IsAlive(const Engine::ref_ptr<IGameObject>& object) { return object && object->GetRefCount() > 0; }

} // namespace

void CHotelUnit::UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<IGameObject> object, CHotelRoom* clickRoom,
                                   bool dropped)
{
    if (!level)
        return;
    // A clicked unit becomes the selected one; this unit gets no order.
    if (IsAlive(object) && (object->flagWord & kFlagUnit) != 0) {
        level->Units().SelectUnit(object.Get());
        if (IHotelGameScreen* screen = level->GetGameScreen()) {
            const int32_t mode = screen->GetMode();
            if (mode != HotelLevel::kModePlay) {
                if (mode == HotelLevel::kModeCombine)
                    level->Combine().EndCombineMode();
                screen->SetMode(HotelLevel::kModePlay);
            }
        } else {
            level->Diagnostics().RefuseOnce("SetScreenMode", "the game screen's mode word");
        }
        if (const Engine::ref_ptr<CHotelUnit> selectedUnit = level->Units().GetSelectedUnit())
            selectedUnit->on = 0;
        level->Units().CountUnitClick();
        level->Sounds().PlaySound(kUnitClickSound);
        return;
    }
    // Any other object decides the order itself.
    if (IsAlive(object)) {
        object->UseBySelectedUnit(x, y, Engine::ref_ptr<CHotelUnit>(this), clickRoom, dropped);
        return;
    }
    // The floor: through the doors on the way, or a plain walk to the click.
    if (GoToRoom(clickRoom, x, y, dropped, Engine::ref_ptr<CHotelUnit>(this)))
        return;
    // 3.1 The level's drag state (whether the order was given by dropping the unit); an order
    //     that will use the carried item is kept aside while the drop runs.
    level->PointerInput().SetUnitDragging(m_pattern && m_pattern->kind == HotelLevel::kTryOpenPatternKind && m_pattern->itemWillWork, dropped);
    // 3.2-3.3 The new pattern is built while the old one is still the unit's, then replaces it.
    const Engine::Geometry::CVector2 cell = level->Navigation().WorldToCell(float(x), float(y));
    auto* walk = new HotelPatterns::CMovePattern(this, int32_t(cell.x), int32_t(cell.y), clickRoom ? clickRoom->id : -1);
    SetPattern(walk);
}

bool CHotelUnit::GoToRoom(CHotelRoom* targetRoom, int32_t x, int32_t y, bool dropped, Engine::ref_ptr<CHotelUnit> unit)
{
    if (!level || !targetRoom)
        return false;
    // The unit's own room: nothing to open inside it.
    CHotelRoom* ownRoom = level->Rooms().FindRoom(roomId);
    if (!ownRoom || ownRoom == targetRoom)
        return false;
    // The portals run from the one next to the unit's room to the one next to the target.
    std::vector<CHotelPortal*> way;
    if (!level->Rooms().FindRoomPath(targetRoom, ownRoom, &way, true, true, nullptr, false))
        return false;
    // The first portal on the way whose door can be used takes the click. (A passage held
    //    shut by a portal's blocking object would send the unit to the portal's teleport when
    //    it has no door; the portals of this level have no blocking object.)
    for (CHotelPortal* portal : way) {
        if (!portal)
            continue;
        const Engine::ref_ptr<IGameObject> door = portal->GetDoor();
        if (!IsAlive(door) || !door->isActive)
            continue;
        door->UseBySelectedUnit(x, y, unit, targetRoom, dropped);
        return true;
    }
    // No door leads there.
    return false;
}

} // namespace HotelObjects
