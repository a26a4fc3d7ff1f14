#pragma once
// The commands of the units' behaviour patterns: one step of an order (walk somewhere, work,
// pick an item up, try an item on an object, wait for another unit, bark, go through a
// teleport, use a terminal, press a floor, statue or sword button). The pattern that owns a
// command starts it once, updates it every level step until it reports that it is done, then
// starts the next; when the pattern is aborted every command is cancelled and deleted,
// started or not.
//
// HotelCommands::CBaseComand (spelled so) is the root of every command; its Update is a timed
// wait (running while the timer stays above zero). A command's kind says what the unit is
// doing; classes that set it in Start read 0 before. Object members are counted references.
// Files: UnitCommands.cpp (the base and the walk), UnitCommandsUse.cpp (work, pick-up, open,
// wait, bark, terminal, buttons), UnitCommandsTeleport.cpp (the teleport).
//
// Drop orders (a unit dragged onto a target by the pointer, CHotelLevel's drag-and-drop
// services): the move command carries them out. It ends the drop order when the unit
// arrives or its path fails (the pattern's drop-order-done flag, read by the unit), drops the
// dragged unit where the pointer let it go when no room holds the destination, and snaps the
// unit along its path while it is the dragged one. A path the finder refuses ends the drop
// order at once through CLevelPointerInput::OnUnitPathRefused.
#include <cstdint>

#include "engine/core/base/ClassDesc.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "game/level/GameObject.h"
#include "game/level/SceneObjects.h"

class CHotelLevel;

namespace HotelObjects {
class CHotelUnit;
}

namespace HotelPatterns {
class CBasePattern;
}

namespace HotelCommands {

// Command kinds (the value after Start).
inline constexpr int32_t kOpenCommandKind = 0;
inline constexpr int32_t kWaitForUnitCommandKind = 0;
inline constexpr int32_t kWorkCommandKind = 1;
inline constexpr int32_t kMoveCommandKind = 2;
inline constexpr int32_t kPickUpCommandKind = 4;
inline constexpr int32_t kTeleportCommandKind = 5;
inline constexpr int32_t kDogJapCommandKind = 6;
inline constexpr int32_t kTerminalCommandKind = 8;
inline constexpr int32_t kFloorButtonCommandKind = 11;
inline constexpr int32_t kStatueButtonCommandKind = 12;
inline constexpr int32_t kSwordButtonCommandKind = 13;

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

// Works for a while at an object (or at nothing): the unit is in state 3 for the duration.
class CWorkCommand : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CWorkCommand, CBaseComand)

public:
    // timer = total = duration; kind 1.
    CWorkCommand(float duration, HotelObjects::IGameObject* object);
    ~CWorkCommand() override;

    // Done at once when the object is alive but hidden (it has gone while the unit worked);
    // else the unit works (state 3) and the timed wait runs.
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::IGameObject> object;
};

// Picks the item up into the inventory (kind 4); done at the first update.
class CPickUpCmd : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CPickUpCmd, CBaseComand)

public:
    explicit CPickUpCmd(HotelObjects::IGameObject* item);
    ~CPickUpCmd() override;

    // The item's pick-up with its flight (PickUp of a live scene object).
    void Start() override;

    Engine::ref_ptr<HotelObjects::IGameObject> object;
};

// Collects a special item (a bone, a butterfly) for the achievements (kind 4); done at the
// first update.
class CPickUpSpecialCmd : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CPickUpSpecialCmd, CBaseComand)

public:
    explicit CPickUpSpecialCmd(HotelObjects::IGameObject* item);
    ~CPickUpSpecialCmd() override;

    // A visible item is hidden and handed to the level's special-item pick-up (an item
    // already gone is not collected twice).
    void Start() override;

    Engine::ref_ptr<HotelObjects::IGameObject> object;
};

// Applies the carried item to the object (kind 0); done at the first update.
class COpen : public CBaseComand
{
    ORV_CLASS_DESC_BASE(COpen, CBaseComand)

public:
    explicit COpen(HotelObjects::IGameObject* target);
    ~COpen() override;

    // Nothing for a used object that is no longer active; else the object's ApplyItem with
    // the unit's carried item. A refused use makes the unit let the item go and shows the
    // quests' reason.
    void Start() override;

    Engine::ref_ptr<HotelObjects::IGameObject> object;
};

// Waits while the other unit carries out an order (kind 0).
class CWaitForUnitCmd : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CWaitForUnitCmd, CBaseComand)

public:
    explicit CWaitForUnitCmd(HotelObjects::CHotelUnit* other);
    ~CWaitForUnitCmd() override;

    // Running while the other unit has a current pattern.
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::CHotelUnit> other;
};

// The dog's bark (kind 6): the dog stands in state 3 for the duration, barking at the first
// update when its bark byte is on.
class CDogJap : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CDogJap, CBaseComand)

public:
    // timer = total = duration.
    explicit CDogJap(float duration);

    void Start() override;
    // State 3 and the timed wait; at the first update, with the dog's bark byte on, the
    // sound "dog" panned by the dog's place in the view (centre 0, edges -1 and 1).
    bool Update(double dt, double time) override;
};

// Goes through a teleport (kind 5): enters at one end, fades out, is put at the other end
// and fades in.
class CTeleport : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CTeleport, CBaseComand)

public:
    // end: 0 or 1, the end the unit enters.
    CTeleport(HotelObjects::CHotelTeleport* teleport, int32_t end);
    ~CTeleport() override;

    // Kind 5, state 1; the duration is "UNIT_TELEPORT_TIME". A unit whose bit is not in the
    // teleport's unit mask is refused (ended at start; the teleport's error text goes to the
    // message window), and so is a teleport without two ends.
    void Start() override;
    // The first update asks the teleport's question and waits for the pattern's yes; then
    // half the duration fading out, the move to the other end, half fading in, and the
    // teleport is told it was used.
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::CHotelTeleport> teleport;
    int32_t end = 0;
    uint8_t waitingForAnswer = 0;
    uint8_t moved = 0;
    float elapsed = 0.0f;
    float duration = 0.0f;

private:
    // Puts the unit on the other end's cell (once).
    void MoveToOtherEnd(HotelObjects::CHotelUnit& unit);
};

// Uses a security terminal (kind 8): a carried card plays its video message.
class CTerminal : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CTerminal, CBaseComand)

public:
    explicit CTerminal(HotelObjects::CHotelSecurityTerminal* terminal);
    ~CTerminal() override;

    // A carried card (inventory type 4) becomes the level's pending video (its id) and ends
    // the pattern; any other item or none shows the terminal's error text, when it has one.
    void Start() override;
    // Done at once.
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::CHotelSecurityTerminal> terminal;
};

// Stands on a floor button for a while (kind 11): pressed at the first update, released when
// the time is up or when the command is cancelled.
class CFloorButton : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CFloorButton, CBaseComand)

public:
    // timer = total = duration.
    CFloorButton(HotelObjects::CHotelFloorButton* button, float duration);
    ~CFloorButton() override;

    void Start() override;
    bool Update(double dt, double time) override;
    // The button is released when this command pressed it and has not let it go yet (an
    // aborted order never leaves it pressed, and one that never stood on it does not release
    // it under another unit).
    void Cancel() override;

    Engine::ref_ptr<HotelObjects::CHotelFloorButton> button;
    uint8_t pressed = 0;

private:
    void SetPressed(bool pressed);
};

// Turns a statue (kind 12); done at the first update.
class CStatueButton : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CStatueButton, CBaseComand)

public:
    explicit CStatueButton(HotelObjects::CHotelStatueButton* button);
    ~CStatueButton() override;

    void Start() override;
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::CHotelStatueButton> button;
};

// Presses a sword button with the carried item (kind 13); done at the first update.
class CSwordButton : public CBaseComand
{
    ORV_CLASS_DESC_BASE(CSwordButton, CBaseComand)

public:
    explicit CSwordButton(HotelObjects::CHotelSwordButton* button);
    ~CSwordButton() override;

    void Start() override;
    bool Update(double dt, double time) override;

    Engine::ref_ptr<HotelObjects::CHotelSwordButton> button;
};

} // namespace HotelCommands
