#pragma once
// The behaviour patterns that the objects' use operations and the level build for a unit. A
// class adds no members and no behaviour: its constructor fills the command list (see
// UnitCommands.h) and sets the kind. The unit is always the first argument; every pattern
// may begin with the wake-up that the base puts in front for a resting unit.
//
// Giving a unit an order is always the same three steps: build the pattern for the unit
// (while its old pattern is still its current one), then CHotelUnit::SetPattern, which
// cancels the old order (CancelCommand with the new pattern's wake-up byte) and makes the
// new pattern current. The unit starts it with its next update.
//
//   class                        kind  commands
//   CMoveAndPickup               0     move to the item; if it is visible: work, pick-up
//   CMoveAndPickupSpecialItem    0     the same with the special pick-up
//   CMovePattern                 0     move to a cell (UnitPatterns.h)
//   CMoveToObject                0     walk to the object
//   CWaitForUnit                 1     wait while the other unit has an order
//   CMoveToUnit                  2     walk next to the other unit
//   CFollow                      3     walk to a point, a unit or an object
//   CTeleportPattern             5     move to the near end; work unless no-work; teleport
//   CTerminalPattern             6     move; work; terminal
//   CTryOpen                     8     move; work unless no-work; apply the carried item
//   CFloorButtonPattern          9     move; stand on the button
//   CDynamit                     11    move; work unless no-work; with the dynamite carried
//                                      by the selected unit a move to the second object;
//                                      apply the carried item to the first
//   CStatueButtonPattern         12    move; work; turn the statue
//   CSwordButtonPattern          13    move; work; press the sword button
#include <cstdint>

#include "game/level/SceneObjects.h"
#include "game/level/UnitPatterns.h"

namespace HotelPatterns {

inline constexpr int32_t kPickupPatternKind = 0;
inline constexpr int32_t kMoveToObjectPatternKind = 0;
inline constexpr int32_t kWaitForUnitPatternKind = 1;
inline constexpr int32_t kMoveToUnitPatternKind = 2;
inline constexpr int32_t kFollowPatternKind = 3;
inline constexpr int32_t kTeleportPatternKind = 5;
inline constexpr int32_t kTerminalPatternKind = 6;
inline constexpr int32_t kTryOpenPatternKind = 8;
inline constexpr int32_t kFloorButtonPatternKind = 9;
inline constexpr int32_t kDynamitPatternKind = 11;
inline constexpr int32_t kStatueButtonPatternKind = 12;
inline constexpr int32_t kSwordButtonPatternKind = 13;

// The carried item that makes the dynamite pattern fetch its second object first.
inline constexpr int32_t kDynamiteItemId = 5004;
// The work before an action of these kinds (GetWorkTime).
inline constexpr int32_t kPickUpAction = 10;
inline constexpr int32_t kTeleportAction = 5;
inline constexpr int32_t kTerminalAction = 6;
inline constexpr int32_t kApplyAction = 8;

class CMoveAndPickup : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMoveAndPickup, CBasePattern)

public:
    CMoveAndPickup(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* item);
};

class CMoveAndPickupSpecialItem : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMoveAndPickupSpecialItem, CBasePattern)

public:
    CMoveAndPickupSpecialItem(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* item);
};

class CTryOpen : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CTryOpen, CBasePattern)

public:
    // The item-will-work byte holds the dry run of the carried item on the object.
    CTryOpen(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* object, bool noWork);
    bool IsTryOpen() const override { return true; }
};

class CMoveToObject : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMoveToObject, CBasePattern)

public:
    CMoveToObject(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* object);
};

class CMoveToUnit : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CMoveToUnit, CBasePattern)

public:
    CMoveToUnit(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelUnit* other);
};

class CFollow : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CFollow, CBasePattern)

public:
    // To a point (cells).
    CFollow(HotelObjects::CHotelUnit* unit, float x, float y);
    // Next to the target when it is to be taken as a unit, else to the target object.
    CFollow(HotelObjects::CHotelUnit* unit, bool toUnit, HotelObjects::IGameObject* target);
};

class CWaitForUnit : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CWaitForUnit, CBasePattern)

public:
    CWaitForUnit(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelUnit* other);
};

class CTeleportPattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CTeleportPattern, CBasePattern)

public:
    // The unit enters at end 1 when it stands in the room of the teleport's second end,
    // else at end 0.
    CTeleportPattern(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelTeleport* teleport, bool noWork);
};

class CTerminalPattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CTerminalPattern, CBasePattern)

public:
    CTerminalPattern(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelSecurityTerminal* terminal);
};

class CFloorButtonPattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CFloorButtonPattern, CBasePattern)

public:
    CFloorButtonPattern(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelFloorButton* button, float duration);
};

class CDynamit : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CDynamit, CBasePattern)

public:
    CDynamit(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* object, HotelObjects::IGameObject* second,
             bool noWork);
};

class CStatueButtonPattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CStatueButtonPattern, CBasePattern)

public:
    CStatueButtonPattern(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelStatueButton* button);
};

class CSwordButtonPattern : public CBasePattern
{
    ORV_CLASS_DESC_BASE(CSwordButtonPattern, CBasePattern)

public:
    CSwordButtonPattern(HotelObjects::CHotelUnit* unit, HotelObjects::CHotelSwordButton* button);
};

} // namespace HotelPatterns
