#pragma once
// The tutorial steps of the level's objects: an object shown or hidden (kind 8), its emitter
// started or stopped (kind 9), the inventory's tutorial sparkle on an item (kind 19) and the
// object the dog is to show (kind 36). Each acts once and finishes at once; an id the level
// does not have changes nothing.
#include "game/quests/TutorialStepBase.h"

// Kind 8: the object made from the place object `objectId` is shown or hidden. Jumped over, a
// hiding step is applied and a showing one is not. Record after the base: objectId, enable.
class CHotelEnableObjectHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelEnableObjectHint, CHotelBaseHint)

public:
    CHotelEnableObjectHint(CHotelLevel* level, Engine::CString key, int32_t objectId, bool enable);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t objectId;
    bool enable;
};

// Kind 9: the object's emitter emits or stops. Record after the base: objectId, emitting.
class CHotelSetEmittingHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetEmittingHint, CHotelBaseHint)

public:
    CHotelSetEmittingHint(CHotelLevel* level, Engine::CString key, int32_t objectId, bool emitting);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    void ApplySkipped() override;

    int32_t objectId;
    bool emitting;
};

// Kind 19: the inventory's tutorial emitter starts on the item `itemId` when the inventory
// holds it. Record after the base: itemId.
class CHotelHighlightInventoryItemHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelHighlightInventoryItemHint, CHotelBaseHint)

public:
    CHotelHighlightInventoryItemHint(CHotelLevel* level, Engine::CString key, int32_t itemId);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    int32_t itemId;
};

// Kind 36: the dog is handed the object `objectId` to show. objectId is not saved: it keeps
// the script's value.
class CHotelSetHelpObjectIDForDog : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelSetHelpObjectIDForDog, CHotelBaseHint)

public:
    CHotelSetHelpObjectIDForDog(CHotelLevel* level, Engine::CString key, int32_t objectId);
    bool Update(double dt, double time) override;

    int32_t objectId;
};
