#pragma once
// The units' behaviour patterns: one order given to a unit, as an ordered list of commands
// that run one after another. The unit holds at most one pattern and updates it every step;
// when the pattern answers that it has ended, the unit drops it.
//
// A new order replaces the old one in three steps: the new pattern is built for the unit,
// the unit's current order is cancelled (CHotelUnit::CancelCommand: its path requests are
// withdrawn, the old pattern aborted and deleted), and the new pattern becomes the unit's
// current one; the unit starts it with its next update.
//
// The pattern classes that objects and the level build are in UnitPatternClasses.h.
//
// HotelPatterns::CBasePattern owns its commands outright. A pattern class adds no members
// and no behaviour: its constructor fills the command list and sets the kind. The pattern's
// unit is held by a plain pointer: the unit owns its pattern, so a counted reference back
// would make a pair that only an explicit cancel could ever free.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/ClassDesc.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/level/UnitPatternView.h"

namespace HotelObjects {
class CHotelUnit;
class IGameObject;
}

namespace HotelCommands {
class CBaseComand;
}

namespace HotelPatterns {

// Pattern kinds.
inline constexpr int32_t kMovePatternKind = 0;

class CBasePattern
{
    ORV_CLASS_DESC(CBasePattern)

public:
    // An empty, not started pattern of kind 0 for the unit, with the wake-up in front when the
    // unit is resting at a station (ApplyWakeUpRule).
    explicit CBasePattern(HotelObjects::CHotelUnit* unit);
    CBasePattern(const CBasePattern&) = delete;
    CBasePattern& operator=(const CBasePattern&) = delete;

    virtual bool IsTryOpen() const { return false; }
    // The first call starts the first command (running unless it ended at its start); later
    // calls update the current command and, when it is done, start the next. Ends (false)
    // past the last command, when a command ends at its start, or on a stop request (see the
    // .cpp for when the stop flag is cleared).
    virtual bool Update(double dt, double time);
    // Every command, from the first to the last, is cancelled and deleted; the list is empty.
    virtual void Abort();
    // Abort, then the unit and the list go.
    virtual ~CBasePattern();

    // What the unit reads of the pattern each step: the kind, the running command's kind,
    // length and time left, the need a running charge restores, the wake-up's keep-state byte
    // and the look-at point.
    virtual HotelObjects::SPatternView Describe() const;
    // Appends the command (the pattern owns it from now on and is its owner); the current
    // command is the first again, so commands are added only while the pattern is built.
    void AddCommand(HotelCommands::CBaseComand* command);
    // ---- What the pattern builders use (UnitPatternBuilders.cpp) ----
    // The object's use point becomes the point the unit faces, when the object has one.
    void SetLookAtObject(HotelObjects::IGameObject* object);
    // A dry run of the object's reaction to the unit's carried item: whether it would be
    // accepted.
    bool WillItemWork(HotelObjects::IGameObject* object) const;
    // The working time before an action of that kind (8: applying the carried item), from
    // the named values, a thousandth of it under the developers' fast-work switch, and for a
    // character longer or shorter by its eat star's work factor.
    float GetWorkTime(HotelObjects::IGameObject* object, int32_t actionKind) const;
    // The walks every builder starts with (a move command), followed by the dog's bark when
    // its bark byte is on (on a point or object walk only in its bark turns).
    void AddWalkToPoint(float x, float y);
    void AddWalkToObject(HotelObjects::IGameObject* object);
    // To a free stand point next to the other unit.
    void AddWalkToUnit(HotelObjects::CHotelUnit* other);

    // A new reference to the unit.
    Engine::ref_ptr<HotelObjects::CHotelUnit> GetUnit() const;
    HotelObjects::CHotelUnit* GetUnitPointer() const { return m_unit; }
    // The running command; null when the list is empty or past its end.
    HotelCommands::CBaseComand* GetCurrentCommand() const;
    // The running command's kind, -1 without one.
    int32_t GetCurrentCommandKind() const;
    const std::vector<std::unique_ptr<HotelCommands::CBaseComand>>& GetCommands() const { return m_commands; }
    size_t GetCurrentIndex() const { return m_current; }

    // ---- Charging: the wake-up rule and the charge queries (ChargePatterns.cpp) ----
    // A unit resting at a station (its current order charging at a rest station that is not
    // a chips station) first gets up: state 6 and a wake-up command in front, as long as it
    // has rested (e < 1 s), as long as the rest had left (r < 1 s), else one second. Called
    // by the constructor while the unit's old order is still current.
    void ApplyWakeUpRule();
    // The need of the station at which the current command charges (-1: not charging).
    int32_t GetChargingNeed() const;
    // The same for a chips station only.
    int32_t GetChipsStationNeed() const;
    bool IsChargingAtChipsStation() const { return GetChipsStationNeed() != -1; }
    // ---- end of the charging block ----

    uint8_t notStarted = 1;
    // A wake-up command was put in front: the unit keeps its state when its old order is
    // cancelled for this one.
    uint8_t wakeUpAdded = 0;
    // A command asks the pattern to end.
    uint8_t stopRequested = 0;
    uint8_t answeredYes = 0;
    uint8_t dropOrderDone = 0;
    uint8_t itemWillWork = 0;
    uint8_t hasLookAtPoint = 0;
    Engine::Geometry::CVector2 lookAtPoint;
    int32_t kind = 0;

private:
    std::vector<std::unique_ptr<HotelCommands::CBaseComand>> m_commands;
    size_t m_current = 0;
    HotelObjects::CHotelUnit* m_unit;
};

// Walks to a cell: one move command (x, y, extra).
class CMovePattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMovePattern, CBasePattern)

public:
    CMovePattern(HotelObjects::CHotelUnit* unit, int32_t x, int32_t y, int32_t extra);
};

} // namespace HotelPatterns
