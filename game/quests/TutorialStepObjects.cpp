/*
 * Applies one-shot changes to level objects, the inventory and the dog. Update makes a single call
 * on the level with the step's stored id, then marks the step done, so the tutorial can move on in
 * the same update. The steps differ in what happens when they are jumped over: the emitter step is
 * applied in full, the visibility step only when it hides, and the item and dog steps inherit the
 * empty base behaviour.
 */
#include "game/quests/TutorialStepObjects.h"

#include <utility>
#include <vector>

#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"

using Engine::CString;
using namespace HotelTutorial;

// ---- Kind 8: an object shown or hidden ----

CHotelEnableObjectHint::CHotelEnableObjectHint(CHotelLevel* level_, CString key, int32_t objectId_, bool enable_)
    : CHotelBaseHint(level_, false, std::move(key)), objectId(objectId_), enable(enable_)
{
    // The base constructor leaves the code at kStepNone, and Serialize compares it with the stored
    // one, so it has to be set before any record is read.
    type = kStepEnableObject;
}

bool CHotelEnableObjectHint::Update(double /*dt*/, double /*time*/)
{
    level->Objects().SetObjectVisibleByPlaceObject(objectId, enable);
    firstUpdate = false;
    done = true;
    return true;
}

// Hiding goes through Update, so done is set as well; a skipped showing step keeps its flags and
// leaves the object as it was.
void CHotelEnableObjectHint::ApplySkipped()
{
    // A lesson jumped over leaves its objects hidden: only hiding is applied.
    if (!enable)
        Update(0.0, 0.0);
}

bool CHotelEnableObjectHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, objectId);
    TransferFlag(archive, enable);
    return true;
}

// ---- Kind 9: an object's emitter ----

CHotelSetEmittingHint::CHotelSetEmittingHint(CHotelLevel* level_, CString key, int32_t objectId_, bool emitting_)
    : CHotelBaseHint(level_, false, std::move(key)), objectId(objectId_), emitting(emitting_)
{
    type = kStepSetEmitting;
}

bool CHotelSetEmittingHint::Update(double /*dt*/, double /*time*/)
{
    level->Objects().SetObjectEmitting(objectId, emitting);
    firstUpdate = false;
    done = true;
    return true;
}

// Applied for both values of emitting, so jumping ahead leaves the emitter as if the step had run.
void CHotelSetEmittingHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelSetEmittingHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, objectId);
    TransferFlag(archive, emitting);
    return true;
}

// ---- Kind 19: the inventory's sparkle on an item ----

CHotelHighlightInventoryItemHint::CHotelHighlightInventoryItemHint(CHotelLevel* level_, CString key, int32_t itemId_)
    : CHotelBaseHint(level_, false, std::move(key)), itemId(itemId_)
{
    type = kStepHighlightInventoryItem;
}

bool CHotelHighlightInventoryItemHint::Update(double /*dt*/, double /*time*/)
{
    // Without an inventory the sparkle is left out, but the step still finishes, so the tutorial
    // does not stall here.
    if (CHotelInventory* inventory = level->GetInventory())
        inventory->StartTutorialEmitter(itemId);
    firstUpdate = false;
    done = true;
    return true;
}

bool CHotelHighlightInventoryItemHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, itemId);
    return true;
}

// ---- Kind 36: the object the dog shows ----

CHotelSetHelpObjectIDForDog::CHotelSetHelpObjectIDForDog(CHotelLevel* level_, CString key, int32_t objectId_)
    : CHotelBaseHint(level_, false, std::move(key)), objectId(objectId_)
{
    type = kStepSetHelpObjectForDog;
}

bool CHotelSetHelpObjectIDForDog::Update(double /*dt*/, double /*time*/)
{
    // The call takes a list of ids, so the single object is wrapped in a vector of one.
    level->Units().SendDogToHelpObjects(std::vector<int32_t>{objectId}, -1);
    firstUpdate = false;
    done = true;
    return true;
}
