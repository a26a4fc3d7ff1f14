// What the pattern classes build their command lists with: the look-at point, the dry run of
// an item use, the working time before an action, and the walks with the dog's bark.
#include <iterator>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace HotelPatterns {

namespace {

// The working times by difficulty, and the bark.
constexpr const char* kPickUpTime = "GAME_UNIT_PICKUP_TIME";
constexpr const char* kDogJapTime = "GAME_UNIT_DOG_JAP_TIME";
// Developers' fast work: every work time shrinks to a thousandth.
constexpr float kFastWorkFactor = 0.001f;
// The action kind of applying the carried item to an object.
constexpr int32_t kApplyItemAction = 8;

} // namespace

void CBasePattern::SetLookAtObject(IGameObject* object)
{
    if (!object || !object->hasUsePoint)
        return;
    hasLookAtPoint = 1;
    lookAtPoint = {float(object->usePoint.x), float(object->usePoint.y)};
}

namespace {

// The object's dry run of an item use with the unit's carried item: its failure byte and
// record (an object that is no scene object takes no item and fails nothing).
uint8_t DryRunItemUse(IGameObject* object, CHotelUnit* unit, CHotelUseResult& result)
{
    uint8_t failed = 0;
    auto* target = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object);
    if (target) {
        const Engine::ref_ptr<IGameObject> item = unit ? unit->GetTargetObject() : nullptr;
        target->ApplyItem(item.Get(), false, failed, unit, result);
    }
    return failed;
}

// The work time by the difficulty of an item use (index 0 .. 3).
constexpr const char* kWorkTimeByLevel[] = {"GAME_UNIT_PICKUP_TIME", "GAME_UNIT_EASY_WORK_TIME",
                                            "GAME_UNIT_MEDIUM_WORK_TIME", "GAME_UNIT_HARD_WORK_TIME"};
constexpr const char* kFailTime = "GAME_UNIT_FAIL_TIME";

} // namespace

bool CBasePattern::WillItemWork(IGameObject* object) const
{
    CHotelUseResult result;
    return DryRunItemUse(object, m_unit, result) == 0;
}

float CBasePattern::GetWorkTime(IGameObject* object, int32_t actionKind) const
{
    CHotelLevel* level = m_unit ? m_unit->level : nullptr;
    if (!level)
        return 0.0f;
    // A pick-up's time by default.
    float time = level->Resources().GetFloatSetting(kPickUpTime);
    // The difficulty of an item use comes from the object's dry run.
    if (actionKind == kApplyItemAction) {
        CHotelUseResult result;
        if (DryRunItemUse(object, m_unit, result) != 0)
            time = level->Resources().GetFloatSetting(kFailTime);
        else if (result.workLevel >= 0 && result.workLevel < int32_t(std::size(kWorkTimeByLevel)))
            time = level->Resources().GetFloatSetting(kWorkTimeByLevel[result.workLevel]);
    }
    // The developer's fast-work switch shortens it.
    if (level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork))
        time *= kFastWorkFactor;
    // The dog works at its own pace; a character at its eat star's.
    const float factor = m_unit->IsDog() ? 1.0f : m_unit->Needs().GetWorkTimeFactor();
    return time * factor;
}

namespace {

// The dog's bark after a walk: with its bark byte on, always after a walk to a unit, else
// in its bark turns.
void AddBark(CBasePattern& pattern, CHotelUnit* unit, bool always)
{
    if (!unit || !unit->IsDog() || !unit->Hint().barkEnabled || !unit->level)
        return;
    if (!always && !unit->Hint().IsJapTurn())
        return;
    pattern.AddCommand(new HotelCommands::CDogJap(unit->level->Resources().GetFloatSetting(kDogJapTime)));
}

} // namespace

void CBasePattern::AddWalkToPoint(float x, float y)
{
    AddCommand(new HotelCommands::CMoveCommand(int32_t(x), int32_t(y), 0));
    AddBark(*this, m_unit, false);
}

void CBasePattern::AddWalkToObject(IGameObject* object)
{
    AddCommand(new HotelCommands::CMoveCommand(object));
    AddBark(*this, m_unit, false);
}

void CBasePattern::AddWalkToUnit(CHotelUnit* other)
{
    // Without another unit (or a level to search) there is no stand point: the pattern gets
    // no walk and ends at its first update rather than sending the unit anywhere.
    if (!other || !m_unit || !m_unit->level)
        return;
    // The stand point is a free cell on a circle around the other unit, tried first on this
    // unit's side; with none free the walk goes to the other unit's own cell.
    Engine::Geometry::CVector2 stand = other->position;
    m_unit->level->Talk().FindTalkPosition(m_unit->position, stand);
    AddCommand(new HotelCommands::CMoveCommand(int32_t(stand.x), int32_t(stand.y), 0));
    AddBark(*this, m_unit, true);
}

} // namespace HotelPatterns
