#include "game/level/HotelStation.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelServices.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/ChargeCommands.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

constexpr const char* kPropChargeSpeed = "ChargeSpeed";
constexpr const char* kPropMinChargeTime = "MinChargeTime";
constexpr const char* kPropForceUnitState = "ForceUnitState";
constexpr const char* kPropChipsStation = "ChipsStation";
constexpr const char* kPropOverchargeTimeMin = "OverchargeTimeMin";
constexpr const char* kPropOverchargeTimeMax = "OverchargeTimeMax";
constexpr const char* kChargeSpeedRefused =
    "CHotelStation::Init(%s) : REFUSED : ChargeSpeed = %f is not above 0, the charge rate stays %f";
constexpr const char* kFridgeOpenSound = "refregirator-open";
constexpr const char* kFridgeCloseSound = "refregirator-close";

bool IsLive(const Engine::weak_ptr<CHotelUnit>& place) { return place.IsAlive(); }

} // namespace

CHotelStation::CHotelStation() : m_placeRandom(Engine::CRandom::Global().Next()) {}

CHotelStation::~CHotelStation() = default;

void CHotelStation::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    // The place object's own setup; a station is hoverable and marked as a station.
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagStation;
    if (placeObject) {
        // Its sounds.
        sound.ReadProperties(*placeObject);
        // Each only when present.
        float seconds = 0.0f;
        if (ReadFloat(*placeObject, kPropChargeSpeed, seconds)) {
            // Seconds per full charge: 0 (or less) has no rate; the default stays.
            if (seconds > 0.0f)
                chargeRate = 1.0f / seconds;
            else
                CLog::Get().WriteLine(kChargeSpeedRefused, name.c_str(), double(seconds), double(chargeRate));
        }
        ReadFloat(*placeObject, kPropMinChargeTime, minChargeTime);
        if (ReadInt(*placeObject, kPropForceUnitState, forcedUnitState))
            forcesUnitState = 1;
        ReadByte(*placeObject, kPropChipsStation, chipsStation);
        ReadFloat(*placeObject, kPropOverchargeTimeMin, overchargeTimeMin);
        ReadFloat(*placeObject, kPropOverchargeTimeMax, overchargeTimeMax);
    }
    // One free place per control point.
    m_places.clear();
    m_places.resize(controlPoints.size());
}

void CHotelStation::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    if (!m_on.IsEmpty() && (activated || updatedThisStep)) {
        const CPoint offset = level->Camera().GetDrawOffset();
        m_on.Draw(queue, float(offset.x), float(offset.y), 1.0f);
        return;
    }
    CGamePlaceObject::Draw(objectAlpha, queue);
}

bool CHotelStation::Update(double dt, double time)
{
    // The station's sample sounds while a unit charges there (the charge command marks the
    // station updated in its step), by the view's distance as the ambient sounds do.
    if (level) {
        CHotelAmbientSound::UpdateVolume(sound, this, updatedThisStep != 0);
        CHotelAmbientSound::UpdatePlayback(sound, *level);
    }
    return CGamePlaceObject::Update(dt, time);
}

bool CHotelRefregiratorStation::Update(double dt, double time)
{
    const bool open = !m_on.IsEmpty() && (activated || updatedThisStep);
    if (open != doorOpen && level)
        level->Sounds().PlaySound(open ? kFridgeOpenSound : kFridgeCloseSound);
    doorOpen = open;
    return CGamePlaceObject::Update(dt, time);
}

void CHotelInactiveStation::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CHotelStation::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable | kFlagStation;
    isActive = 0;
}

CHotelRoom* CHotelStation::GetUnitRoom(int32_t /*fromRoomId*/) { return room; }

bool CHotelStation::HasFreePlace() const
{
    if (chipsStation || m_places.empty())
        return true;
    for (const Engine::weak_ptr<CHotelUnit>& place : m_places)
        if (!IsLive(place))
            return true;
    return false;
}

bool CHotelStation::IsOccupied() const
{
    if (chipsStation)
        return false;
    for (const Engine::weak_ptr<CHotelUnit>& place : m_places)
        if (IsLive(place))
            return true;
    return false;
}

Engine::ref_ptr<CHotelUnit> CHotelStation::GetPlaceUnit(size_t index) const
{
    return index < m_places.size() ? m_places[index].Lock() : Engine::ref_ptr<CHotelUnit>();
}

bool CHotelStation::ReservePlace(CHotelUnit* unit, Engine::Geometry::CVector2& point)
{
    // No places: a point of the use area, nothing reserved.
    if (m_places.empty()) {
        CPoint centre;
        GetCenter(centre, false, -1);
        point = {float(centre.x), float(centre.y)};
        return true;
    }
    // The first free place from a random start.
    const size_t n = m_places.size();
    const size_t start = size_t(m_placeRandom.Next() % uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        const size_t index = (start + i) % n;
        if (IsLive(m_places[index]))
            continue;
        m_places[index] = unit;
        m_emptiedRaised = false;
        point = {float(controlPoints[index].x), float(controlPoints[index].y)};
        return true;
    }
    // Full.
    point = {};
    return false;
}

void CHotelStation::ReleasePlace(const CHotelUnit* unit)
{
    if (m_places.empty())
        return;
    const bool unitLive = unit && unit->GetRefCount() > 0;
    for (Engine::weak_ptr<CHotelUnit>& place : m_places) {
        const bool placeLive = IsLive(place);
        const bool match = placeLive ? (unitLive && place.Get() == unit) : !unitLive;
        if (match) {
            place.Reset();
            break;
        }
    }
    RaiseEmptiedIfEmpty();
}

void CHotelStation::RaiseEmptiedIfEmpty()
{
    if (IsOccupied() || m_emptiedRaised)
        return;
    m_emptiedRaised = true;
    OnEmptied();
}

void CHotelStation::SendAway(CHotelUnit& unit)
{
    // CancelCommand is the whole of it: alpha 1, the mover's requests withdrawn and its
    // pending byte cleared, the pattern aborted and deleted, none left, state 1.
    unit.CancelCommand(false);
}

bool CHotelStation::FreePlaceOfIdleUnit()
{
    // By index over a snapshot of the units: sending one away destroys its charge command,
    // which frees its place here before this scan frees it.
    const size_t n = m_places.size();
    for (size_t i = 0; i < n; ++i) {
        const Engine::ref_ptr<CHotelUnit> unit = GetPlaceUnit(i);
        if (!unit || !unit->GetPattern())
            continue;
        const HotelPatterns::CBasePattern* pattern = unit->GetPattern();
        const HotelCommands::CBaseComand* command = pattern->GetCurrentCommand();
        const bool charging = !pattern->GetCommands().empty() && command &&
                              command->kind == HotelCommands::kChargeCommandKind;
        if (charging)
            continue;
        SendAway(*unit);
        if (i < m_places.size() && m_places[i].Get() == unit.Get())
            m_places[i].Reset();
        RaiseEmptiedIfEmpty();
        return true;
    }
    return false;
}

void CHotelStation::EvictAll()
{
    const size_t n = m_places.size();
    for (size_t i = 0; i < n; ++i) {
        if (const Engine::ref_ptr<CHotelUnit> unit = GetPlaceUnit(i))
            SendAway(*unit);
        if (i < m_places.size())
            m_places[i].Reset();
        RaiseEmptiedIfEmpty();
    }
}

void CHotelStation::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                      CHotelRoom* /*room*/, bool dropped)
{
    if (!level)
        return;
    const Engine::ref_ptr<CHotelUnit> selected = level->Units().GetSelectedUnit();
    if (!selected)
        return;
    if (!HasFreePlace() && !FreePlaceOfIdleUnit())
        return;
    level->Stations().CountDragOrder(dropped);
    selected->SetPattern(new HotelPatterns::CChargeAtStation(selected.Get(), this));
}

void CHotelStation::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    if (!unit || unit->GetRefCount() < 1 || !HasFreePlace())
        return;
    unit->SetPattern(new HotelPatterns::CChargeAtStation(unit.Get(), this));
}

} // namespace HotelObjects

// ---- CHotelTurntableStation ----

namespace HotelObjects {

namespace {

constexpr const char* kDiscoPlace = "place/level01.place";
constexpr const char* kDefaultDiscoTrack = "disco1";
constexpr const char* kDiscoMixMul = "DISCO_MUSIC_MIX_MUL";
constexpr int32_t kDiscoChannel = 1;
constexpr const char* kDiscoTrackFailed = "CHotelTurntableStation::PlayDiscoMusic(%s) : FAILED : %s";

Engine::Sound::CPartSound* TurntableSound(const CHotelLevel* level)
{
    CHotelPartManager* parts = level ? level->GetPartManager() : nullptr;
    const Engine::ref_ptr<HotelData::CHotelCommonData>* common = parts ? &parts->GetCommonData() : nullptr;
    return common && *common ? (*common)->GetSoundPart().Get() : nullptr;
}

float TurntableArea(const Engine::Geometry::CRectF& rect)
{
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

} // namespace

void CHotelTurntableStation::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    // The inactive station's setup.
    CHotelInactiveStation::Init(owner, placeObject);
    // The turntable is no hover target of its own.
    flagWord |= kFlagNotHoverable | kFlagStation;
    isActive = 0;
    // Hidden until the disco starts.
    SetVisible(false, false);
    alpha = 0.0f;
}

float CHotelTurntableStation::ComputeMixTarget(const Engine::Geometry::CRectF& v) const
{
    if (!level || !room)
        return 0.0f;
    const Engine::Geometry::CRectF& r = room->GetSpriteRect();
    const float roomArea = TurntableArea(r);
    const Engine::Geometry::CRectF overlap{std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right),
                                           std::min(r.bottom, v.bottom)};
    const float shown = TurntableArea(overlap);
    if (roomArea <= 0.0f || shown <= 0.0f)
        return 0.0f;
    return std::min(1.0f, shown / roomArea * level->Resources().GetFloatSetting(kDiscoMixMul));
}

bool CHotelTurntableStation::Update(double dt, double time)
{
    // The level moves its mix towards the target in its own step.
    if (level)
        level->Music().discoMixTarget = m_discoRunning ? ComputeMixTarget(level->Camera().GetVisibleRect()) : 0.0f;
    // A guest on the turntable starts the disco.
    if (IsOccupied() && updatedThisStep && !m_discoRunning)
        OnCharging();
    // Then the place object's own update.
    return CGamePlaceObject::Update(dt, time);
}

void CHotelTurntableStation::OnCharging()
{
    if (m_discoRunning || !level)
        return;
    m_discoRunning = true;
    // The screen plays the disco's sub-scene; the lights and the music do not wait for it.
    playingScene = -1;
    if (IHotelGameScreen* screen = level->GetGameScreen())
        playingScene = screen->StartLevelScene(Engine::CString(kDiscoPlace), subsceneName);
    if (playingScene == -1)
        level->Diagnostics().RefuseOnce("CHotelTurntableStation::OnCharging", "the game screen's scene of the disco");
    // The disco's lights come on.
    level->Emitters().SwitchGroup2252(true);
    // A record whose object the level does not have plays the default track.
    discoTrack = Engine::CString(kDefaultDiscoTrack);
    if (recordId != 0) {
        const Engine::ref_ptr<IGameObject> record = level->Objects().GetObjectById(recordId);
        if (record && record->GetRefCount() > 0)
            discoTrack = record->trackName;
    }
    // The record's music from where it stopped.
    PlayDiscoMusic(discoTrack.c_str(), musicPosition);
}

void CHotelTurntableStation::OnEmptied()
{
    if (!m_discoRunning || !level || !level->Resources().GetResourceSet())
        return;
    m_discoRunning = false;
    // The disco's sub-scene ends.
    if (playingScene != -1) {
        if (IHotelGameScreen* screen = level->GetGameScreen())
            screen->FinishLevelScene(playingScene);
        playingScene = -1;
    }
    // No record plays.
    discoTrack = Engine::CString();
    // Keep where the music was, and stop it.
    Engine::Sound::CPartSound* sound = TurntableSound(level);
    musicPosition = sound ? sound->GetMusicPosition() : 0.0;
    PlayDiscoMusic(nullptr, -1.0);
    // The disco's lights go out.
    level->Emitters().SwitchGroup2252(false);
}

void CHotelTurntableStation::PlayDiscoMusic(const char* track, double start)
{
    Engine::Sound::CPartSound* sound = TurntableSound(level);
    if (!sound)
        return;
    // An empty track starts nothing.
    const char* id = track && *track ? track : nullptr;
    if (track && !id)
        return;
    try {
        sound->PlayMusic(kDiscoChannel, id, start);
    } catch (const Engine::CException& error) {
        // A record naming a track the sound bank lacks leaves the disco silent, not the game
        // stopped.
        CLog::Get().WriteLine(kDiscoTrackFailed, id ? id : "", error.what());
    }
}

void CHotelTurntableStation::ResumeMusic()
{
    if (m_discoRunning)
        PlayDiscoMusic(discoTrack.c_str(), -1.0);
}

void CHotelTurntableStation::UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit,
                                               CHotelRoom* unitRoom, bool dropped)
{
    const Engine::ref_ptr<CHotelUnit> selected = level ? level->Units().GetSelectedUnit() : nullptr;
    const Engine::ref_ptr<IGameObject> carried = selected ? selected->GetTargetObject() : nullptr;
    // Only a record takes the place of the record on the turntable: any other item stays
    //    where it is, and the record stays on.
    if (carried && carried->GetRefCount() > 0 && recordId != 0 && IsRecordId(carried->id)) {
        SwapRecord(*selected, *carried);
        EvictAll();
        musicPosition = 0.0;
        PlayDiscoMusic(nullptr, -1.0);
    }
    // Then the use every station has.
    CHotelStation::UseBySelectedUnit(x, y, unit, unitRoom, dropped);
}

void CHotelTurntableStation::SwapRecord(CHotelUnit& selected, IGameObject& carried)
{
    // The old record flies back; from here on it is no longer on the turntable, even when
    //    the level has lost its object.
    const Engine::ref_ptr<IGameObject> old = level->Objects().GetObjectById(recordId);
    recordId = 0;
    if (auto* record = Engine::DynamicCast<CGamePlaceObject>(old.Get()); record && record->GetRefCount() > 0)
        record->PickUp(true, this, false);
    // The carried record leaves the inventory and the unit's hands and lies on the
    //    turntable.
    if (CHotelInventory* inventory = level->GetInventory())
        inventory->RemoveItem(&carried);
    if (selected.GetTargetObject().Get() == &carried)
        selected.SetTargetObject(nullptr);
    recordId = carried.id;
}

bool CHotelTurntableStation::Serialize(::CArchive& archive, int32_t version)
{
    IGameObject::Serialize(archive, version);
    if (archive.IsStoring())
        archive.WriteInt(recordId);
    else
        archive.ReadInt(recordId);
    return true;
}

} // namespace HotelObjects
