// The commands that act at the end of a walk: work, pick-up, applying the carried item,
// waiting for another unit, the dog's bark, the security terminal and the three buttons.
#include <cmath>

#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace HotelCommands {

namespace {

// An inventory item of this type is a card: a terminal plays its video message.
constexpr int32_t kCardInventoryType = 4;
constexpr const char* kDogSound = "dog";

bool IsAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }

} // namespace

// ---- CWorkCommand ----

CWorkCommand::CWorkCommand(float duration, IGameObject* workObject) : object(workObject)
{
    kind = kWorkCommandKind;
    timer = total = duration;
}

CWorkCommand::~CWorkCommand() = default;

bool CWorkCommand::Update(double dt, double time)
{
    // The object has gone (picked up by the other unit, hidden by a trigger): no more work.
    if (IsAlive(object.Get()) && !object->IsVisible())
        return false;
    if (const Engine::ref_ptr<CHotelUnit> unit = GetUnit())
        unit->state = HotelObjects::kUnitUsing;
    return CBaseComand::Update(dt, time);
}

// ---- CPickUpCmd ----

CPickUpCmd::CPickUpCmd(IGameObject* item) : object(item) {}

CPickUpCmd::~CPickUpCmd() = default;

void CPickUpCmd::Start()
{
    kind = kPickUpCommandKind;
    if (!IsAlive(object.Get()))
        return;
    if (auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
        item->PickUp(true, nullptr, false);
}

// ---- CPickUpSpecialCmd ----

CPickUpSpecialCmd::CPickUpSpecialCmd(IGameObject* item) : object(item) {}

CPickUpSpecialCmd::~CPickUpSpecialCmd() = default;

void CPickUpSpecialCmd::Start()
{
    kind = kPickUpCommandKind;
    // Picked up once: the item goes from the world and the level records it.
    if (!IsAlive(object.Get()) || !object->IsVisible())
        return;
    object->SetVisible(false, false);
    if (object->level)
        object->level->Achievements().OnSpecialItemPicked(object.Get());
}

// ---- COpen ----

COpen::COpen(IGameObject* target) : object(target) {}

COpen::~COpen() = default;

void COpen::Start()
{
    kind = kOpenCommandKind;
    if (!IsAlive(object.Get()))
        return;
    // A used object takes no item unless it is active.
    const bool active = object->IsActiveObject() || object->inventoryType != 0;
    if (object->activated && !active)
        return;
    // The object's reaction to the carried item.
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    const Engine::ref_ptr<IGameObject> item = unit ? unit->GetTargetObject() : nullptr;
    CHotelUseResult result;
    uint8_t failed = 0;
    auto* target = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get());
    if (target && target->ApplyItem(item.Get(), true, failed, unit.Get(), result))
        return;
    // Refused: the unit lets the item go and says why.
    if (!unit)
        return;
    unit->targetInUse = 0;
    unit->SetTargetObject(nullptr);
    CHotelLevel* level = unit->level;
    if (!level)
        return;
    level->Consume().ClearCarriedItems();
    // Without a quest to give the reason there is nothing to show.
    if (!result.text.IsEmpty())
        level->ShowMessageWindow(level->PointerInput().ShowQuestFail(result.text));
}

// ---- CWaitForUnitCmd ----

CWaitForUnitCmd::CWaitForUnitCmd(CHotelUnit* otherUnit) : other(otherUnit) { kind = kWaitForUnitCommandKind; }

CWaitForUnitCmd::~CWaitForUnitCmd() = default;

bool CWaitForUnitCmd::Update(double /*dt*/, double /*time*/) { return other && other->HasPattern(); }

// ---- CDogJap ----

CDogJap::CDogJap(float duration) { timer = total = duration; }

void CDogJap::Start() { kind = kDogJapCommandKind; }

bool CDogJap::Update(double dt, double time)
{
    // The dog plays its jump while the command runs.
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (unit)
        unit->state = HotelObjects::kUnitUsing;
    const bool running = CBaseComand::Update(dt, time);
    // The bark comes from where the dog stands in the view: -1 at its left edge, 1 at its
    //    right (a view without width is taken as centred).
    if (firstUpdate && unit && unit->Hint().barkEnabled && unit->level) {
        CHotelLevel& level = *unit->level;
        const Engine::Geometry::CRectF& view = level.Camera().GetVisibleRect();
        const float x = level.Navigation().CellToWorld(unit->position.x, unit->position.y).x;
        const float half = (view.right - view.left) * 0.5f;
        const float pan = half != 0.0f ? (x - (view.left + view.right) * 0.5f) / half : 0.0f;
        level.Sounds().PlaySoundEx(kDogSound, 1.0f, pan);
    }
    // The bark sounds once only.
    firstUpdate = 0;
    return running;
}

// ---- CTerminal ----

CTerminal::CTerminal(HotelObjects::CHotelSecurityTerminal* target) : terminal(target) {}

CTerminal::~CTerminal() = default;

void CTerminal::Start()
{
    // A terminal command, at the terminal the unit was sent to.
    kind = kTerminalCommandKind;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    CHotelLevel* level = unit ? unit->level : nullptr;
    if (!level)
        return;
    // A card plays its message; the order ends here.
    const Engine::ref_ptr<IGameObject> item = unit->GetTargetObject();
    if (IsAlive(item.Get()) && item->inventoryType == kCardInventoryType) {
        level->VideoMessages().Request(item->id);
        endedAtStart = 1;
        return;
    }
    // Otherwise the terminal's refusal, when it has one.
    if (terminal && !terminal->errorMessage.IsEmpty())
        level->ShowMessageWindow(GetHotelLocale()->FindString(terminal->errorMessage.c_str()));
}

bool CTerminal::Update(double dt, double /*time*/)
{
    if (timer > 0.0f)
        timer -= float(dt);
    return false;
}

// ---- CFloorButton ----

CFloorButton::CFloorButton(HotelObjects::CHotelFloorButton* target, float duration) : button(target)
{
    timer = total = duration;
}

CFloorButton::~CFloorButton() = default;

void CFloorButton::Start() { kind = kFloorButtonCommandKind; }

bool CFloorButton::Update(double dt, double time)
{
    if (const Engine::ref_ptr<CHotelUnit> unit = GetUnit())
        unit->state = HotelObjects::kUnitStanding;
    if (firstUpdate) {
        SetPressed(true);
        firstUpdate = 0;
    }
    if (CBaseComand::Update(dt, time))
        return true;
    SetPressed(false);
    return false;
}

void CFloorButton::Cancel() { SetPressed(false); }

void CFloorButton::SetPressed(bool press)
{
    // A release only undoes this command's own press.
    if (!button || (!press && !pressed))
        return;
    pressed = press ? 1 : 0;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    button->SetPressed(press, unit.Get());
}

// ---- CStatueButton ----

CStatueButton::CStatueButton(HotelObjects::CHotelStatueButton* target) : button(target) {}

CStatueButton::~CStatueButton() = default;

void CStatueButton::Start() { kind = kStatueButtonCommandKind; }

bool CStatueButton::Update(double /*dt*/, double /*time*/)
{
    if (const Engine::ref_ptr<CHotelUnit> unit = GetUnit())
        unit->state = HotelObjects::kUnitStanding;
    if (button && firstUpdate)
        button->Turn();
    firstUpdate = 0;
    return false;
}

// ---- CSwordButton ----

CSwordButton::CSwordButton(HotelObjects::CHotelSwordButton* target) : button(target) {}

CSwordButton::~CSwordButton() = default;

void CSwordButton::Start() { kind = kSwordButtonCommandKind; }

bool CSwordButton::Update(double /*dt*/, double /*time*/)
{
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (unit)
        unit->state = HotelObjects::kUnitStanding;
    // The item the unit carries goes in (none: the holder is only emptied).
    if (button && firstUpdate)
        button->InsertSword(unit ? unit->GetTargetObject().Get() : nullptr);
    firstUpdate = 0;
    return false;
}

} // namespace HotelCommands
