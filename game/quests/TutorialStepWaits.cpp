#include "game/quests/TutorialStepWaits.h"

#include <utility>

#include "game/level/HotelLevel.h"

using Engine::CString;
using namespace HotelTutorial;

// ---- Kinds 4 and 44: pauses ----

CHotelPauseHint::CHotelPauseHint(CHotelLevel* level_, CString key, float seconds)
    : CHotelBaseHint(level_, false, std::move(key))
{
    type = kStepPause;
    timeLeft = seconds;
}

bool CHotelPauseHint::Update(double dt, double /*time*/)
{
    firstUpdate = false;
    // Kept as a float: a pause finishes on the step whose time steps first pass its length,
    // and a time left of exactly 0 still waits.
    timeLeft = float(double(timeLeft) - dt);
    if (timeLeft < 0.0f)
        done = true;
    return done;
}

CHotelCombinePauseHint::CHotelCombinePauseHint(CHotelLevel* level_, CString key, float seconds)
    : CHotelPauseHint(level_, std::move(key), seconds)
{
    type = kStepCombinePause;
}

// ---- Kind 5: a quest ----

CHotelQuestHint::CHotelQuestHint(CHotelLevel* level_, CString key, int32_t questKeyId_, bool waitForFailure_,
                                 bool anyOutcome_)
    : CHotelBaseHint(level_, false, std::move(key)), questKeyId(questKeyId_), waitForFailure(waitForFailure_),
      anyOutcome(anyOutcome_)
{
    type = kStepQuest;
}

bool CHotelQuestHint::Update(double /*dt*/, double /*time*/)
{
    if (firstUpdate) {
        firstUpdate = false;
        // A quest solved before the step became current counts, whatever outcome it waits for.
        if (IHotelQuestManager* quests = level->GetQuestManager(); quests && quests->IsQuestSolved(questKeyId))
            solved = true;
    }
    if (solved)
        done = true;
    return done;
}

bool CHotelQuestHint::Matches(int32_t keyId, bool failure) const
{
    if (keyId != questKeyId)
        return false;
    return anyOutcome || waitForFailure == failure;
}

bool CHotelQuestHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, questKeyId);
    TransferFlag(archive, waitForFailure);
    TransferFlag(archive, solved);
    TransferFlag(archive, anyOutcome);
    return true;
}

// ---- Kind 6: an object picked up ----

CHotelPickupObjectHint::CHotelPickupObjectHint(CHotelLevel* level_, CString key, int32_t objectId_)
    : CHotelBaseHint(level_, false, std::move(key)), objectId(objectId_)
{
    type = kStepPickupObject;
}

bool CHotelPickupObjectHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    if (pickedUp)
        done = true;
    return done;
}

bool CHotelPickupObjectHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, objectId);
    TransferFlag(archive, pickedUp);
    return true;
}

// ---- Kind 28: the tutorial text has appeared ----

CHotelWaitForTextAppearDoneHint::CHotelWaitForTextAppearDoneHint(CHotelLevel* level_, CString key)
    : CHotelBaseHint(level_, false, std::move(key))
{
    type = kStepWaitForTextAppearDone;
}

bool CHotelWaitForTextAppearDoneHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    if (!level->IsTutorialTextAppearing())
        done = true;
    return done;
}

// ---- Kinds 31 and 32: a combination ----

CHotelCombineBeginHint::CHotelCombineBeginHint(CHotelLevel* level_, CString key)
    : CHotelBaseHint(level_, false, std::move(key))
{
    type = kStepCombineBegin;
}

bool CHotelCombineBeginHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    return done;
}

CHotelCombineEndHint::CHotelCombineEndHint(CHotelLevel* level_, CString key)
    : CHotelBaseHint(level_, false, std::move(key))
{
    type = kStepCombineEnd;
}

bool CHotelCombineEndHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    return done;
}

// ---- Kind 46: a drag gesture ends ----

CHotelUnitMovingHint::CHotelUnitMovingHint(CHotelLevel* level_, CString key)
    : CHotelBaseHint(level_, false, std::move(key))
{
    type = kStepUnitMoving;
}

bool CHotelUnitMovingHint::Update(double /*dt*/, double /*time*/)
{
    if (moved)
        done = true;
    return done;
}

bool CHotelUnitMovingHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, moved);
    return true;
}
