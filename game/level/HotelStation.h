#pragma once
// The charge stations: scene objects at which a unit refills one of its three needs (the base
// property "Need": 0 eat, 1 rest, 2 fun; -1 none). A station keeps one place per control point
// of its "Location" companion and its charge settings; the charging itself is done by the
// charge pattern and command (ChargePatterns.h, ChargeCommands.h), which read the settings.
//
//   CHotelStation              clicked by the player; idle units choose it by its need
//   CHotelInactiveStation      never clicked and never chosen by idle units; UseByUnit still
//                              sends a unit to it
//   CHotelRefregiratorStation  plays "refregirator-open" and "refregirator-close" as its door
//                              opens and shuts (active, or a unit charging in this step)
//   CHotelTurntableStation     an inactive station with a record on it
//
// Places hold weak references: a place is free when it holds no unit or a unit that has gone,
// so a destroyed unit never keeps a place, and the station never keeps a unit alive (the unit's
// charge command holds the station, so a strong reference back would be a cycle).
//
// Re-entrancy: sending a unit away aborts its pattern, and aborting destroys its charge
// command, which releases the unit's place at this very station. The scans that send units
// away therefore walk the places by index over a snapshot of their units and tolerate a place
// that the abort has freed already; OnEmptied is raised once per emptying however many times
// the station finds itself empty on the way.
#include <cstdint>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/level/AmbientSoundSource.h"
#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

class CHotelUnit;

// A place where units refill a need (class bit 0x40), with its own ambient sound.
class CHotelStation : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelStation, CGamePlaceObject)

public:
    CHotelStation();
    ~CHotelStation() override;

    // The base Init; hoverable (bit 0x10 cleared) and filed as a station (bit 0x40); the
    // ambient sound and the charge settings read from the place object, each only when
    // present; one free place per control point. A "ChargeSpeed" of 0 or less (seconds per
    // full charge) cannot be turned into a rate: it is refused with a log line naming the
    // object, and the default rate stays.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // Only the "on" picture, fully opaque, while the station is activated or used in this step
    // (when it has one); else the base drawing.
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    // The ambient sound with the updated-this-step byte as its switch, then the base update.
    bool Update(double dt, double time) override;
    // The selected unit is sent to charge when a place is free or an idle unit can be sent
    // away; the drag counter counts the order. The unit passed in is not used.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The unit is sent to charge when a place is free (no drag count, nobody sent away).
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // A station is used from its own room, whatever its control points.
    CHotelRoom* GetUnitRoom(int32_t fromRoomId) override;

    // Called by the turntable's update while a unit charges; nothing here.
    virtual void OnCharging() {}
    // Called when the last unit has left the station; nothing here.
    virtual void OnEmptied() {}

    // A chips station, a station without places, or one with a free place.
    bool HasFreePlace() const;
    // Never for a chips station; else whether a place holds a live unit.
    bool IsOccupied() const;
    // Reserves a place for the unit and gives the point (world pixels) it stands on: without
    // places a point of the station's use area (GetCenter) and nothing reserved; else the
    // first free place from a start drawn by the station's own generator. A full station
    // reserves nothing, gives (0, 0) and answers false.
    bool ReservePlace(CHotelUnit* unit, Engine::Geometry::CVector2& point);
    // Frees the first place whose live unit is the unit (a place without a live unit matches
    // a unit that is dead or null); OnEmptied when the station is then not occupied.
    void ReleasePlace(const CHotelUnit* unit);
    // Sends away the first unit at a place whose order is not charging (no command, or a
    // current command that is not a charge); true when one was sent away.
    bool FreePlaceOfIdleUnit();
    // Sends every unit away and frees every place.
    void EvictAll();

    // The unit in place i while it lives (null otherwise or out of range).
    Engine::ref_ptr<CHotelUnit> GetPlaceUnit(size_t index) const;
    size_t GetPlaceCount() const { return m_places.size(); }

    // Need refilled per second (1 / "ChargeSpeed").
    float chargeRate = 0.1f;
    float minChargeTime = 0.0f;
    uint8_t forcesUnitState = 0;
    int32_t forcedUnitState = 0;
    uint8_t chipsStation = 0;
    CAmbientSoundSource sound;
    float overchargeTimeMin = 0.0f;
    float overchargeTimeMax = 0.0f;

protected:
    // The unit's alpha, pattern and state as a unit sent away from a station has them.
    static void SendAway(CHotelUnit& unit);
    // OnEmptied once per change from occupied to empty (see the file comment).
    void RaiseEmptiedIfEmpty();

    std::vector<Engine::weak_ptr<CHotelUnit>> m_places;
    // Picks the first place tried; the station's own, so that the level's sequence of draws
    // does not depend on how often units reserve places.
    Engine::CRandom m_placeRandom;
    // OnEmptied was raised and no place has been taken since.
    bool m_emptiedRaised = true;
};

class CHotelRefregiratorStation : public CHotelStation
{
    ORV_CLASS_DESC_BASE(CHotelRefregiratorStation, CHotelStation)

public:
    // The door's sounds as it opens and shuts, then the base place-object update (no ambient
    // sound).
    bool Update(double dt, double time) override;

    // The fridge's door as it was last left.
    bool doorOpen = false;
};

class CHotelInactiveStation : public CHotelStation
{
    ORV_CLASS_DESC_BASE(CHotelInactiveStation, CHotelStation)

public:
    // The station's Init, then left out of the hit tests and of the idle units' choice.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
};

// The hotel's disco (the level's object 2250): while a unit dances here a disco sub-scene
// plays, the disco lights (the objects of group 2252) are on and the disco track plays on music
// channel 1, mixed against the level's music by how much of the turntable's room is on screen.
// The record on it chooses the track; a record swap stops the dance and starts the track
// from its beginning; otherwise the track goes on where the last disco left it.
class CHotelTurntableStation : public CHotelInactiveStation
{
    ORV_CLASS_DESC_BASE(CHotelTurntableStation, CHotelInactiveStation)

public:
    // The records, by object id.
    static constexpr int32_t kFirstRecordId = 2013;
    static constexpr int32_t kLastRecordId = 2016;
    static bool IsRecordId(int32_t objectId) { return objectId >= kFirstRecordId && objectId <= kLastRecordId; }

    // The inactive station's Init; never hit, never chosen by idle units, invisible.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The level's disco mix target, the disco's start while a unit charges here, then the
    // place-object update (no ambient sound).
    bool Update(double dt, double time) override;
    // A carried record swaps places with the record on the turntable (the old one goes back
    // into the inventory, every dancer is sent away, the track restarts); anything else is not
    // put on. Then the selected unit is sent to dance.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The interface's record (not the place object's), then the record id. The disco itself
    // is not saved: it starts again when a unit dances here.
    bool Serialize(::CArchive& archive, int32_t version) override;
    // Starts the disco (nothing while one runs).
    void OnCharging() override;
    // Stops the disco and remembers where its track was.
    void OnEmptied() override;
    // The level has started its next track: the running disco's track starts again.
    void ResumeMusic();

    // The target of the level's disco mix for a view rectangle: the share of the room's
    // rectangle inside it times "DISCO_MUSIC_MIX_MUL", at most 1; 0 without a room.
    float ComputeMixTarget(const Engine::Geometry::CRectF& view) const;
    bool IsDiscoRunning() const { return m_discoRunning; }

    // The record on the turntable (one of the objects 2013 to 2016), 0 for none.
    int32_t recordId = 0;
    // The music id of the disco track while the disco runs.
    Engine::CString discoTrack;
    // Seconds into the disco track where the last disco stopped.
    double musicPosition = 0.0;

private:
    // The record on the turntable goes back into the inventory and the carried record takes
    // its place (the record id follows what lies on the turntable).
    void SwapRecord(CHotelUnit& selected, IGameObject& carried);
    // Starts the track on music channel 1 (start < 0: where the player wants); an empty id
    // stops the channel. A track the sound bank lacks is logged and not played.
    void PlayDiscoMusic(const char* track, double start);

    // The disco runs (its sub-scene, when the screen can play one, is the playing scene).
    bool m_discoRunning = false;
};

} // namespace HotelObjects
