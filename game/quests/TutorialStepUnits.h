#pragma once
// The tutorial steps of the units: a character reaching a place (kind 7), the right character
// selected (kind 11), the characters' hint flags (kind 16), a follow order (kind 18), the
// always-stand flag (kind 21), a character charging a need at a station (kind 26), and the
// scripted walks: a walk to an object (kind 38), its end (kind 39) and the jump onto an object
// (kind 40).
//
// Unit ids: 50001 and 50002 the characters, 50003 the dog; a unit mask has bit (id - 50001).
// A step that names a unit or object the level does not have finishes without acting.
#include "engine/core/geometry/Geometry.h"
#include "game/quests/TutorialStepBase.h"

namespace HotelObjects {
class CHotelUnit;
}

// Left <= x <= right and top <= y <= bottom, all four bounds included; false when a coordinate
// is not a number.
bool FloatRectContains(const Engine::Geometry::CRectF& rect, float x, float y);

// Kind 7: waits until a character (`unitId`, or either with -1; never the dog) stands inside the
// rectangle of the object `targetObjectId`, read once at construction (empty when the object
// does not exist). With showTarget the object is shown on the first update and hidden again
// once reached. Record after the base: unitId, targetObjectId (int32), reached, showTarget;
// the rectangle is not saved.
class CHotelUnitMoveToHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitMoveToHint, CHotelBaseHint)

public:
    CHotelUnitMoveToHint(CHotelLevel* level, Engine::CString key, int32_t unitId, bool showTarget,
                         int32_t targetObjectId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // The tutorial's test after a unit's update: reached becomes true when the unit is the one
    // named (or any character) and its cell's world point lies inside the target rectangle.
    void CheckUnit(const HotelObjects::CHotelUnit& unit);

    int32_t unitId;
    int32_t targetObjectId;
    bool reached = false;
    bool showTarget;
    Engine::Geometry::CRectF targetRect;
};

// Kind 11: waits until a unit whose bit is in `unitMask` is the selected unit, seen here or
// through the tutorial's selection event. Record after the base: unitMask.
class CHotelUnitSelectHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitSelectHint, CHotelBaseHint)

public:
    CHotelUnitSelectHint(CHotelLevel* level, Engine::CString key, int32_t unitMask);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // The unit of that id was selected: done when its bit is in the mask (never cleared).
    void OnUnitSelected(int32_t unitId);
    // Whether the unit of that id is one the step asks to choose.
    bool Names(int32_t unitId) const;

    int32_t unitMask;
};

// Kind 16: each character whose bit is in `unitMask` gets its hint flag set to `hintOn`, the
// other is cleared. Record after the base: hintOn, unitMask.
class CHotelSetUnitHintHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetUnitHintHint, CHotelBaseHint)

public:
    CHotelSetUnitHintHint(CHotelLevel* level, Engine::CString key, int32_t unitMask, bool hintOn);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool hintOn;
    int32_t unitMask;
};

// Kind 18: the unit gets a follow order toward the object `targetId` (or stops following); the
// dog with follow and indicate shows the target. Record after the base: follow, unitId,
// targetId, indicateTarget.
class CHotelSetUnitFollowHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetUnitFollowHint, CHotelBaseHint)

public:
    CHotelSetUnitFollowHint(CHotelLevel* level, Engine::CString key, bool follow, int32_t unitId, int32_t targetId,
                            bool indicateTarget);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    bool follow;
    int32_t unitId;
    int32_t targetId;
    bool indicateTarget;
};

// Kind 21: the unit's always-stand flag; the dog told to stand also drops its current order.
// Record after the base: unitId, alwaysStand.
class CHotelSetUnitAlwaysStandHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetUnitAlwaysStandHint, CHotelBaseHint)

public:
    CHotelSetUnitAlwaysStandHint(CHotelLevel* level, Engine::CString key, int32_t unitId, bool alwaysStand);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t unitId;
    bool alwaysStand;
};

// Kind 26: waits until a character charges at a station whose need is `needIndex` (the
// tutorial runs CheckUnit after each unit's update). Record after the base: needIndex.
class CHotelWaitChargeHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelWaitChargeHint, CHotelBaseHint)

public:
    CHotelWaitChargeHint(CHotelLevel* level, Engine::CString key, int32_t needIndex);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // done becomes true when the unit is not the dog and carries out a charge order at a
    // station of the step's need.
    void CheckUnit(const HotelObjects::CHotelUnit& unit);

    int32_t needIndex;
};

// Kind 38: on its first update the unit drops its order and walks to the object; finishes at
// once (kind 39 waits for the walk). Record after the base: objectId, unitId.
class CHotelUnitMoveToObject : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitMoveToObject, CHotelBaseHint)

public:
    CHotelUnitMoveToObject(CHotelLevel* level, int32_t objectId, int32_t unitId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    int32_t objectId;
    int32_t unitId;
};

// Kind 39: waits until the unit carries no order (its walk has ended); a unit the level does
// not have counts as arrived. Record after the base: unitId.
class CHotelUnitWaitForMoveToObjectEnd : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitWaitForMoveToObjectEnd, CHotelBaseHint)

public:
    CHotelUnitWaitForMoveToObjectEnd(CHotelLevel* level, int32_t unitId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    int32_t unitId;
};

// Kind 40: on its first update the unit drops its order and is put at once on the cell of the
// object's unit point; finishes at once. Record after the base: objectId, unitId.
class CHotelUnitFastMoveToObject : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitFastMoveToObject, CHotelBaseHint)

public:
    CHotelUnitFastMoveToObject(CHotelLevel* level, int32_t objectId, int32_t unitId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    int32_t objectId;
    int32_t unitId;
};
