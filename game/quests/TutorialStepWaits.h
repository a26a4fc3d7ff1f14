#pragma once
// The tutorial steps that wait for time or for the player: a pause (kind 4) and the pause that a
// combination also ends (kind 44), a quest solved or failed (kind 5), an object picked up
// (kind 6), the tutorial text fully shown (kind 28), the start and end of a combination
// (kinds 31, 32) and the end of a drag gesture (kind 46). Most of them learn of the player's
// action through the tutorial, which sets their flag (see Tutorial.h).
#include "game/quests/TutorialStepBase.h"

// Kind 4: waits `timeLeft` seconds: each update takes dt off (as a float); finished once the
// time is strictly below 0. The record is the base's.
class CHotelPauseHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelPauseHint, CHotelBaseHint)

public:
    CHotelPauseHint(CHotelLevel* level, Engine::CString key, float seconds);
    bool Update(double dt, double time) override;
};

// Kind 44: a pause that a successful combination also finishes (the tutorial sets done).
class CHotelCombinePauseHint : public CHotelPauseHint
{
    ORV_CLASS_DESC_BASE(CHotelCombinePauseHint, CHotelPauseHint)

public:
    CHotelCombinePauseHint(CHotelLevel* level, Engine::CString key, float seconds);
};

// Kind 5: waits for the quest `questKeyId`: its completion (waitForFailure false), a failed use
// aimed at it (true), or either (anyOutcome). On its first update it finishes when the quest is
// already solved. Record after the base: questKeyId (int32), waitForFailure, solved,
// anyOutcome (one byte each).
class CHotelQuestHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelQuestHint, CHotelBaseHint)

public:
    CHotelQuestHint(CHotelLevel* level, Engine::CString key, int32_t questKeyId, bool waitForFailure,
                    bool anyOutcome);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // Whether a completion (failure false) or a failed use (true) of the quest keyId is what the
    // step waits for.
    bool Matches(int32_t keyId, bool failure) const;

    int32_t questKeyId;
    bool waitForFailure;
    bool solved = false;
    bool anyOutcome;
};

// Kind 6: waits until the object `objectId` is picked up (the tutorial sets pickedUp). Record
// after the base: objectId (int32), pickedUp.
class CHotelPickupObjectHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelPickupObjectHint, CHotelBaseHint)

public:
    CHotelPickupObjectHint(CHotelLevel* level, Engine::CString key, int32_t objectId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    int32_t objectId;
    bool pickedUp = false;
};

// Kind 28: done once the tutorial text has fully appeared (the level's
// IsTutorialTextAppearing answers false).
class CHotelWaitForTextAppearDoneHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelWaitForTextAppearDoneHint, CHotelBaseHint)

public:
    CHotelWaitForTextAppearDoneHint(CHotelLevel* level, Engine::CString key);
    bool Update(double dt, double time) override;
};

// Kind 31: waits for a combination (the tutorial, or the level when the combination's animation
// has finished, sets done).
class CHotelCombineBeginHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelCombineBeginHint, CHotelBaseHint)

public:
    CHotelCombineBeginHint(CHotelLevel* level, Engine::CString key);
    bool Update(double dt, double time) override;
};

// Kind 32: waits for a successful combination (the tutorial sets done).
class CHotelCombineEndHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelCombineEndHint, CHotelBaseHint)

public:
    CHotelCombineEndHint(CHotelLevel* level, Engine::CString key);
    bool Update(double dt, double time) override;
};

// Kind 46: waits until the player ends a drag gesture (the tutorial sets moved). Record after the
// base: moved. firstUpdate stays set.
class CHotelUnitMovingHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelUnitMovingHint, CHotelBaseHint)

public:
    CHotelUnitMovingHint(CHotelLevel* level, Engine::CString key);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    bool moved = false;
};
