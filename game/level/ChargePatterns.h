#pragma once
// The orders of charging and wandering:
//
//   CChargeAtStation (unit, station)   kind 4: the station reserves a place for the unit; unless
//                                      it is a chips station (where the unit charges where it
//                                      stands) the unit walks to the place's cell; then it
//                                      charges. On a full station nothing is reserved and the
//                                      order holds no command, so it ends at its first update
//                                      instead of sending the unit to the world's origin.
//   CMoveToPOI (unit, point)           kind 15: the unit walks to a point of interest.
//   CWakeUp (unit, elapsed, total)     kind 14: the unit gets up (state 6) for total - elapsed
//                                      seconds; the level wakes a character so when a quest
//                                      puts it at an object.
//
// The base pattern's wake-up rule and charge queries are defined in ChargePatterns.cpp too.
#include <cstdint>

#include "game/level/UnitPatterns.h"

namespace HotelObjects {
class CHotelStation;
class IGameObject;
} // namespace HotelObjects

namespace HotelPatterns {

// Pattern kinds.
inline constexpr int32_t kChargeAtStationKind = 4;
inline constexpr int32_t kMoveToPOIKind = 15;
inline constexpr int32_t kWakeUpPatternKind = 14;

class CChargeAtStation : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CChargeAtStation, CBasePattern)

public:
    CChargeAtStation(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelStation* station);
};

class CMoveToPOI : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMoveToPOI, CBasePattern)

public:
    CMoveToPOI(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* point);
};

class CWakeUp : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CWakeUp, CBasePattern)

public:
    // One wake-up command (total, elapsed), after the one the base puts in front for a unit
    // that was resting.
    CWakeUp(HotelObjects::CHotelUnit* unit, float elapsed, float total);
};

} // namespace HotelPatterns
