#pragma once
// The commands of the units' behaviour patterns: one step of an order (walk somewhere, ...).
// The pattern that owns a command starts it once, updates it every level step until it
// reports that it is done, then starts the next; when the pattern is aborted every command is
// cancelled and deleted, started or not.
//
// HotelCommands::CBaseComand (spelled so) is the root of every command; its Update is a timed
// wait (running while the timer stays above zero). A command's kind says what the unit is
// doing; classes that set it in Start read 0 before. CMoveCommand (kind 2) walks the unit to
// a cell through the unit's mover.
//
// Drop orders (a unit dragged onto a target by the pointer) belong to the level's pointer
// input, which this build does not have: no unit is ever under one, so the move command's
// drop-order steps (ending the drop order, snapping along the path) do not arise here.
#include <cstdint>

#include "engine/core/base/ClassDesc.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/units/GameObject.h"

class CHotelLevel;

namespace HotelObjects {
class CHotelUnit;
}

namespace HotelPatterns {
class CBasePattern;
}

namespace HotelCommands {

// Command kinds (the value after Start).
inline constexpr int32_t kMoveCommandKind = 2;

class CBaseComand
{
    ORV_CLASS_DESC(CBaseComand)

public:
    CBaseComand() = default;
    virtual ~CBaseComand() = default;
    CBaseComand(const CBaseComand&) = delete;
    CBaseComand& operator=(const CBaseComand&) = delete;

    // Nothing here.
    virtual void Start() {}
    // A timed wait: a positive timer falls by dt; running while it stays above zero.
    virtual bool Update(double dt, double time);
    // Nothing here.
    virtual void Cancel() {}

    // A new reference to the owner pattern's unit (null before the command is added).
    Engine::ref_ptr<HotelObjects::CHotelUnit> GetUnit() const;
    // The unit's level (null without a unit).
    CHotelLevel* GetLevel() const;

    // The pattern the command was added to; not owned.
    HotelPatterns::CBasePattern* owner = nullptr;
    int32_t kind = 0;
    // Seconds left, and the start value where a class keeps one.
    float timer = 0.0f;
    float total = 0.0f;
    // Set by Start when the command refuses to run: the pattern then ends at once.
    uint8_t endedAtStart = 0;
    // Cleared by classes that do something once in their first Update.
    uint8_t firstUpdate = 1;
    uint8_t thirdByte = 0;
};

// Walks the unit to a cell: destination (cells), target object (the second form walks to the
// object's unit point), extra (kept, not used).
class CMoveCommand : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CMoveCommand, CBaseComand)

public:
    CMoveCommand(int32_t x, int32_t y, int32_t extraValue);
    explicit CMoveCommand(HotelObjects::IGameObject* object);
    ~CMoveCommand() override;

    // Kind 2. Refuses (ended at start) a destination outside every active room. Otherwise the
    // mover's requests are withdrawn and a path asked for; a refused path is logged ("FindPath
    // (...) : FAILED : UnitPos = (%f, %f), DestPoint = (%f, %f)") and ends the pattern (ended
    // at start and the pattern's stop flag). A destination in another cell than the unit's
    // makes the unit walk (state 0).
    void Start() override;
    // A failed search stops the pattern; else the mover walks one step, running until it
    // reports arrival.
    bool Update(double dt, double time) override;

    Engine::Geometry::CVector2 destination;
    Engine::ref_ptr<HotelObjects::IGameObject> target;
    int32_t extra = 0;
};

} // namespace HotelCommands
