// The level's units: made at load, held by id, selected, and the orders given to them as a
// group. The tuning of every step is in LevelUnitTuning.cpp, the placing at the start of play
// in LevelStartOfPlay.cpp.
#include "game/level/LevelUnits.h"

#include <cmath>

#include "engine/core/base/Random.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/UnitPatterns.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// How long a character woken at an object by a quest stays getting up (seconds).
constexpr float kWakeUpOrderTime = 100.0f;

// The six unit bits a help quest's mask may name (50001 .. 50006).
constexpr int32_t kHelpMaskUnitBits = 6;

} // namespace

// ---- Made at load, let go at unload ----

void CLevelUnits::Load(const CVector2& start)
{
    // 17. Need times.
    for (int32_t i = 0; i < kNeedCount; ++i) {
        m_needUseTimes[i] = m_level.Resources().GetFloatSetting(Engine::FormatString(kChipsUseTimeNeedFormat, i).c_str());
        m_needChargeTimes[i] = m_level.Resources().GetFloatSetting(Engine::FormatString(kChipsChargeTimeNeedFormat, i).c_str());
    }

    // 18. Units: all three at the start cell, leaving one after another.
    const CVector2& origin = m_level.Navigation().GetGridOrigin();
    for (int32_t i = 0; i < HotelObjects::kUnitCount; ++i) {
        ref_ptr<CHotelUnit> unit(new CHotelUnit(&m_level, HotelObjects::kFirstCharacterId + i));
        unit->walkSpeed = m_level.Resources().GetFloatSetting(kGameUnitSpeed);
        unit->walkAnimationRate = m_level.Resources().GetFloatSetting(kGameUnitWalkFps) * unit->walkSpeed;
        if (i == 2)
            unit->flagWord |= HotelObjects::kFlagNotHoverable | HotelObjects::kFlagNotCapturable;
        unit->startCell = {(start.x + 2.0f * start.y - origin.x) * 0.03125f,
                           (start.y - start.x * 0.5f - origin.y) * 0.0625f};
        // The units stand on their start cell from the load on; otherwise they would wait at
        // cell (0, 0), outside the world's rooms, until something moved them.
        unit->position = unit->startCell;
        unit->rememberedCell = unit->startCell;
        unit->Needs().needChargeTimes = m_needChargeTimes;
        unit->Needs().needUseTimes = m_needUseTimes;
        const float pauseMax = m_level.Resources().GetFloatSetting(kUnitStartPauseMax);
        const float pauseMin = m_level.Resources().GetFloatSetting(kUnitStartPauseMin);
        float pause = pauseMin;
        if (pauseMin != pauseMax)
            pause = pauseMin + float(double(m_level.GetRandom().Next()) / 4294967295.0) * (pauseMax - pauseMin);
        unit->startDelay = float(i + 1) * pause;
        AddUnit(unit.Get());
    }

    // 19.-20. The walk-target marker and the dog's offset.
    m_destinationPoint = new HotelObjects::CHotelUnitDestPoint(&m_level);
    m_dogOffset = m_level.Resources().GetIntSetting(kGameUnitDogLocationOffset);
}

void CLevelUnits::Unload()
{
    m_selectedUnit.Reset();
    // Every unit is told to let go before it is dropped.
    for (auto& [id, unit] : m_units)
        unit->Shutdown();
    m_units.clear();
    m_destinationPoint.Reset();
}

// ---- The units by id and the selection ----

void CLevelUnits::AddUnit(CHotelUnit* unit)
{
    // Assigning releases a unit held under the id before.
    m_units[unit->id] = unit;
}

ref_ptr<CHotelUnit> CLevelUnits::FindUnit(int32_t id) const
{
    auto found = m_units.find(id);
    return found == m_units.end() ? ref_ptr<CHotelUnit>() : found->second;
}

ref_ptr<CHotelUnit> CLevelUnits::GetDog() const { return FindUnit(HotelObjects::kDogId); }

bool CLevelUnits::SelectUnit(IGameObject* object)
{
    if (m_level.PointerInput().IsDragOrDropActive())
        return false;
    if (!object || (object->flagWord & HotelObjects::kFlagUnit) == 0 || object->GetRefCount() <= 0)
        return false;
    auto* unit = static_cast<CHotelUnit*>(object);
    ref_ptr<CHotelUnit> previous = m_selectedUnit.Lock();
    if (previous.Get() == unit)
        return false;
    const int32_t bit = unit->id - HotelObjects::kUnitMaskBase;
    if (bit < 0 || bit >= 32 || (selectableUnitsMask & (1 << bit)) == 0)
        return false;
    unit->Select();
    if (previous)
        previous->selected = 0;
    m_selectedUnit = unit;
    if (IHotelTutorial* tutorial = m_level.GetTutorial())
        tutorial->OnUnitSelected(unit->id);
    return true;
}

bool CLevelUnits::SelectUnitById(int32_t id)
{
    ref_ptr<CHotelUnit> unit = FindUnit(id);
    return unit && SelectUnit(unit.Get());
}

// ---- The order held for the next step ----

void CLevelUnits::DeferOrder(CHotelUnit* unit, IGameObject* target)
{
    m_deferredOrder = true;
    m_deferredUnit = unit;
    m_deferredTarget = target;
}

void CLevelUnits::UpdateDeferredOrder()
{
    if (!m_deferredOrder)
        return;
    // The units keep no work flag of their own (their work is a command of their order): a
    // unit counts as free, and gets the order at the next step.
    m_deferredOrder = false;
    const ref_ptr<CHotelUnit> unit = m_deferredUnit.Lock();
    const ref_ptr<IGameObject> target = m_deferredTarget.Lock();
    m_deferredUnit.Reset();
    m_deferredTarget.Reset();
    // The unit's order operation hands the target the use, as a click on it would (the
    // turntable's deck sends the unit on to the turntable this way).
    if (unit && target)
        unit->UseBySelectedUnit(0, 0, target, nullptr, false);
}

// ---- Orders the tutorial's steps give ----

void CLevelUnits::SetUnitFollow(int32_t unitId, bool follow, int32_t targetId, bool indicate, int32_t /*reserved1*/,
                                int32_t /*reserved2*/, const CVector2& /*point1*/, const CVector2& /*point2*/)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    if (!unit)
        return;
    ref_ptr<IGameObject> target = follow ? m_level.Objects().GetObjectById(targetId) : ref_ptr<IGameObject>();
    if (follow && target) {
        // The follow order replaces the unit's order (the unit owns it from here on).
        unit->SetPattern(new HotelPatterns::CFollow(unit.Get(), false, target.Get()));
    } else if (unit->HasPattern() && unit->DescribePattern().kind == HotelPatterns::kFollowPatternKind) {
        // Stop following: only a follow order ends; any other order goes on.
        unit->CancelCommand(false);
    }
    // The dog's indication of its target: remembered, or withdrawn.
    if (unit->IsDog() && follow && indicate && target) {
        m_level.TutorialFlags().SetIndicatedObject(targetId);
        m_level.DogHint().SetDogHintObject(targetId);
    } else if (unit->IsDog()) {
        m_level.TutorialFlags().SetIndicatedObject(-1);
        m_level.DogHint().ClearDogHintObject();
        // The things the dog showed on its way belong to that lead: once the dog is told to
        // stop, what they asked for is done or past, and the balloon goes with the lead. A dog
        // hint's own items stay while the hint runs (the hint takes them back itself).
        if (!follow && !unit->Hint().hintActive)
            unit->Balloon().SetBalloonItems(false, {}, -1);
    }
}

void CLevelUnits::SetUnitAlwaysStand(int32_t unitId, bool alwaysStand)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    if (!unit)
        return;
    unit->holdPosition = alwaysStand ? 1 : 0;
    if (unit->IsDog() && alwaysStand)
        unit->CancelCommand(false);
}

void CLevelUnits::SetDogBarkEnabled(bool enabled)
{
    if (ref_ptr<CHotelUnit> dog = GetDog())
        dog->Hint().barkEnabled = enabled ? 1 : 0;
}

void CLevelUnits::SendDogToHelpObjects(const std::vector<int32_t>& ids, int32_t extra)
{
    // The dog's item balloon shows the objects (an empty list takes the balloon away).
    if (ref_ptr<CHotelUnit> dog = GetDog())
        dog->Balloon().SetBalloonItems(!ids.empty(), ids, extra);
}

void CLevelUnits::SendUnitToObject(int32_t unitId, int32_t objectId)
{
    ref_ptr<CHotelUnit> unit = FindUnit(unitId);
    ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(objectId);
    if (!unit || !object)
        return;
    unit->SetPattern(new HotelPatterns::CMoveToObject(unit.Get(), object.Get()));
}

// ---- Orders the quests give ----

void CLevelUnits::WakeUnitAtObject(int32_t unitMask, int32_t objectId)
{
    // A mask without a unit names nobody: nothing to wake.
    if ((unitMask & 0x7fffffff) == 0)
        return;
    ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(objectId);
    if (!object)
        return;
    // 1. The object's cell.
    const CVector2 p = object->screenPosition;
    const CVector2 cell = m_level.Navigation().WorldToCell(p.x, p.y);
    // 2. The character of the highest set bit, put there and shown.
    int32_t bit = 30;
    while (bit > 0 && (unitMask & (1 << bit)) == 0)
        --bit;
    ref_ptr<CHotelUnit> unit = FindUnit(HotelObjects::kUnitMaskBase + bit);
    if (!unit)
        return;
    unit->position = {std::trunc(cell.x), std::trunc(cell.y)};
    unit->SetVisible(true, false);
    // 3. The wake-up order (built while the old order is still the unit's, then replacing it).
    unit->SetPattern(new HotelPatterns::CWakeUp(unit.Get(), 0.0f, kWakeUpOrderTime));
    unit->state = HotelObjects::kUnitGettingUp;
}

void CLevelUnits::SetUnitHintMask(int32_t mask, int32_t value)
{
    // The characters only: the dog's hints are its own.
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId})
        if (ref_ptr<CHotelUnit> unit = FindUnit(id))
            unit->Hint().hintValue = (mask & (1 << (id - HotelObjects::kUnitMaskBase))) != 0 ? value : 0;
}

// The help quests hand three values on unchanged (the story's are 0, 8 and 20): they are read
// as the balloon's hide time and show time in seconds and the radius in cells around the help
// object within which a unit shows the help. Read in the order the unit keeps them (show time
// first), a show time of 0 would never show the balloon.
void CLevelUnits::SetUnitsHelpItem(bool on, int32_t unitMask, const Engine::CString& text, int32_t hideTime,
                                   int32_t showTime, int32_t radius, bool objectSet, int32_t objectId, float delay,
                                   const std::vector<int32_t>* rooms)
{
    static const std::vector<int32_t> kAnyRoom;
    for (int32_t bit = 0; bit < kHelpMaskUnitBits; ++bit) {
        if ((unitMask & (1 << bit)) == 0)
            continue;
        const ref_ptr<CHotelUnit> unit = FindUnit(HotelObjects::kUnitMaskBase + bit);
        if (!unit)
            continue;
        unit->Balloon().SetHelpItem(delay, on, text, showTime, hideTime, objectSet ? objectId : 0, float(radius),
                          rooms ? *rooms : kAnyRoom);
    }
}

void CLevelUnits::FinishPatternsOfKind9()
{
    for (const auto& [id, unit] : m_units)
        if (HotelPatterns::CBasePattern* pattern = unit->GetPattern();
            pattern && pattern->kind == HotelPatterns::kFloorButtonPatternKind)
            pattern->stopRequested = 1;
}
