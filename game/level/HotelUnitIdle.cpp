// A unit's idle behaviour, run by its update while it carries no order: it relaxes
// (UnitRelax.cpp), talks with another character standing at the same point of interest, walks
// to a station when a need is low, follows its hint target, or wanders to a point of interest
// chosen by weight. Every order given here is an ordinary pattern handed over by the station
// or point (UseByUnit).
#include <cstdint>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelStation.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitConstants.h"
#include "game/level/UnitPatternClasses.h"

namespace HotelObjects {

namespace {

constexpr const char* kMinTalkTime = "GAME_UNIT_MIN_TALK_TIME";
constexpr const char* kMaxTalkTime = "GAME_UNIT_MAX_TALK_TIME";
constexpr const char* kMinFollowPause = "GAME_UNIT_MIN_FOLLOW_PAUSE_TIME";
constexpr const char* kMaxFollowPause = "GAME_UNIT_MAX_FOLLOW_PAUSE_TIME";
constexpr const char* kDogMinFollowPause = "GAME_UNIT_DOG_MIN_FOLLOW_PAUSE_TIME";
constexpr const char* kDogMaxFollowPause = "GAME_UNIT_DOG_MAX_FOLLOW_PAUSE_TIME";


// Whether the level's room path leads from the unit's room to the room.
bool CanReach(const CHotelLevel& level, const CHotelRoom* from, const CHotelRoom* to)
{
    return from && to && level.Rooms().FindRoomPath(from, to, nullptr, true, true, nullptr, false);
}

} // namespace

void CHotelUnit::StartTalk()
{
    if (isDog || state != kUnitStanding || talkClock <= talkThreshold)
        return;
    // The next talk waits a new while.
    const float low = level->Resources().GetFloatSetting(kMinTalkTime);
    const float high = level->Resources().GetFloatSetting(kMaxTalkTime);
    talkThreshold = level->GetRandom().RangeFloat(low, high);
    talkClock = 0.0f;
    // Only a point both stand at: two units that have never chosen one do not meet.
    if (!m_lastPOI)
        return;
    for (const auto& [id, other] : level->Units().GetUnits()) {
        if (!other || other.Get() == this || other->isDog || other->HasPattern() || other->state != kUnitStanding)
            continue;
        if (other->m_currentPOI.Get() != m_lastPOI.Get())
            continue;
        // The two face each other.
        LookAtObject(other.Get());
        other->LookAtObject(this);
        return;
    }
}

void CHotelUnit::ChooseSomethingToDo()
{
    // The point it stood at is left.
    m_currentPOI.Reset();
    // The rooms carry no far mark, so a unit in any room looks for stations.
    if (!isDog && room) {
        std::vector<int32_t> low;
        if (m_needs.FindLowNeeds(low))
            for (const int32_t need : low)
                if (GoToStation(need))
                    return;
    }
    // Else the dog's hint is followed, or a point of interest chosen.
    if (m_hint.hintActive)
        FollowHintTarget();
    else
        GoToRandomPOI();
}

bool CHotelUnit::GoToStation(int32_t need)
{
    const std::vector<Engine::ref_ptr<IGameObject>>& stations = level->Objects().GetStations();
    auto candidate = [&](IGameObject* object) -> CHotelStation* {
        auto* station = Engine::DynamicCast<CHotelStation>(object);
        if (!station || !station->IsVisible() || !station->isActive || station->need != need)
            return nullptr;
        return CanReach(*level, room, station->GetUnitRoom(roomId)) ? station : nullptr;
    };
    // How many stations for this need are visible, in use and reachable.
    uint32_t count = 0;
    for (const Engine::ref_ptr<IGameObject>& object : stations)
        if (candidate(object.Get()))
            ++count;
    if (count == 0)
        return false;
    // The counter falls by one for each ready candidate; the one reached at 1 or less wins.
    uint32_t r = level->GetRandom().Next() % (count + 1);
    CHotelStation* chosen = nullptr;
    for (const Engine::ref_ptr<IGameObject>& object : stations) {
        CHotelStation* station = candidate(object.Get());
        if (!station || !station->HasFreePlace())
            continue;
        if (r <= 1) {
            chosen = station;
            break;
        }
        --r;
    }
    if (!chosen)
        return false;
    // The station is held while it hands the order over.
    const Engine::ref_ptr<CHotelStation> hold(chosen);
    chosen->UseByUnit(Engine::ref_ptr<CHotelUnit>(this));
    poiWait = 0.0f;
    return true;
}

void CHotelUnit::GoToRandomPOI()
{
    const std::vector<Engine::ref_ptr<IGameObject>>& points = level->Objects().GetPointsOfInterest();
    const bool several = points.size() >= 2;
    auto candidate = [&](IGameObject* object) -> CHotelPOI* {
        auto* point = Engine::DynamicCast<CHotelPOI>(object);
        if (!point || !point->isActive || (several && point == m_lastPOI.Get()) || point->dog != bool(isDog))
            return nullptr;
        return CanReach(*level, room, point->room) ? point : nullptr;
    };
    // Weights summed wide: a sum of many large weights does not wrap.
    int64_t total = 0;
    for (const Engine::ref_ptr<IGameObject>& object : points)
        if (const CHotelPOI* point = candidate(object.Get()))
            total += point->frequency;
    if (total <= 0)
        return;
    int64_t r = int64_t(level->GetRandom().Next() % uint64_t(total + 1));
    CHotelPOI* chosen = nullptr;
    for (const Engine::ref_ptr<IGameObject>& object : points) {
        CHotelPOI* point = candidate(object.Get());
        if (!point)
            continue;
        r -= point->frequency;
        if (r < 1) {
            chosen = point;
            break;
        }
    }
    if (!chosen)
        return;
    // It stays a while, and a talk may start at once.
    poiWait = level->GetRandom().RangeFloat(level->Resources().GetFloatSetting(kMinPOITime), level->Resources().GetFloatSetting(kMaxPOITime));
    talkThreshold = 0.0f;
    // The point takes the unit; held while it hands the order over.
    const Engine::ref_ptr<IGameObject> hold(chosen);
    chosen->UseByUnit(Engine::ref_ptr<CHotelUnit>(this));
    m_lastPOI = chosen;
    m_currentPOI = chosen;
}

void CHotelUnit::FollowHintTarget()
{
    if (!m_hint.hintActive)
        return;
    // A pause before the next follow; no talk meanwhile.
    const float low = level->Resources().GetFloatSetting(isDog ? kDogMinFollowPause : kMinFollowPause);
    const float high = level->Resources().GetFloatSetting(isDog ? kDogMaxFollowPause : kMaxFollowPause);
    talkThreshold = high + 1.0f;
    poiWait = level->GetRandom().RangeFloat(low, high);
    // A live unit is followed; a negative id walks to the hint's point; else the object.
    HotelPatterns::CBasePattern* pattern = nullptr;
    const Engine::ref_ptr<CHotelUnit> other = m_hint.hintTargetId >= 0 ? level->Units().FindUnit(m_hint.hintTargetId) : nullptr;
    if (other && other.Get() != this) {
        pattern = new HotelPatterns::CFollow(this, true, other.Get());
    } else if (m_hint.hintTargetId < 0) {
        const Engine::Geometry::CVector2 cell = level->Navigation().WorldToCell(m_hint.hintTargetPoint.x, m_hint.hintTargetPoint.y);
        pattern = new HotelPatterns::CFollow(this, cell.x, cell.y);
    } else if (const Engine::ref_ptr<IGameObject> object = level->Objects().GetObjectById(m_hint.hintTargetId)) {
        pattern = new HotelPatterns::CFollow(this, false, object.Get());
    }
    // The pattern replaces the unit's order (SetPattern cancels with its keep-state byte);
    //    a target that has gone leaves the unit as it is.
    if (pattern)
        SetPattern(pattern);
    m_currentPOI.Reset();
}

} // namespace HotelObjects
