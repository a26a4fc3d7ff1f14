#pragma once
// CHotelBaseHint: what every tutorial step shares. The tutorial (Tutorial.h) runs an ordered
// list of steps built in code when the level loads; each step does one thing to the level
// (move the camera, lock a unit, show an object, switch the player's pointer input off) or
// waits for one thing (a pause, a quest, a pick-up, a unit reaching a place, a line of
// dialogue clicked away). The base holds the kind code, the done and first-update flags, the
// pause time, the locale key of the text shown while the step is current, and the first part
// of the step's saved record. The kinds are in TutorialStepCamera.h, TutorialStepWaits.h,
// TutorialStepUnits.h, TutorialStepObjects.h, TutorialStepSwitches.h and TutorialStepTalk.h
// (TutorialSteps.h includes them all).
//
// Saved record of the base (bool one byte, int32 and float32 four bytes little-endian, the
// string as the archive writes it): firstUpdate, kindFlag, showFlagSet, showText, done,
// timeLeft, type, textKey, jumpTarget. A step with an empty key takes 15 bytes. Each kind
// writes its own fields after these.
//
// A saved game holds the records in list order and nothing else says which class a record
// belongs to, so the records are read into the steps the script has just built. The stored
// kind code is checked, never trusted: a record whose code differs from the step it is read
// into is refused with an Engine::CException (the saved game is then abandoned by the level),
// and the step keeps the code its constructor gave it. Code that needs a kind's class asks the
// descriptor cast (Engine::DynamicCast): every kind has a descriptor of its own.
//
// Steps act on the level only through the level's operations; a unit or object the level does
// not have is looked up, found missing and left alone (the kinds say what they do then).
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "game/quests/HotelSerializer.h"

class CHotelLevel;

namespace HotelTutorial {

// The kind codes kept in a step's `type`. The codes 3, 10, 12 to 15, 17, 20, 23, 24, 29 and 45
// belong to no kind.
inline constexpr int32_t kStepNone = 0;
inline constexpr int32_t kStepLevelMove = 1;
inline constexpr int32_t kStepCameraMove = 2;
inline constexpr int32_t kStepPause = 4;
inline constexpr int32_t kStepQuest = 5;
inline constexpr int32_t kStepPickupObject = 6;
inline constexpr int32_t kStepUnitMoveTo = 7;
inline constexpr int32_t kStepEnableObject = 8;
inline constexpr int32_t kStepSetEmitting = 9;
inline constexpr int32_t kStepUnitSelect = 11;
inline constexpr int32_t kStepSetUnitHint = 16;
inline constexpr int32_t kStepSetUnitFollow = 18;
inline constexpr int32_t kStepHighlightInventoryItem = 19;
inline constexpr int32_t kStepSetUnitAlwaysStand = 21;
inline constexpr int32_t kStepSetDogHint = 22;
inline constexpr int32_t kStepWaitForScrollToDone = 25;
inline constexpr int32_t kStepWaitCharge = 26;
inline constexpr int32_t kStepActivateNeed = 27;
inline constexpr int32_t kStepWaitForTextAppearDone = 28;
inline constexpr int32_t kStepSetDogJap = 30;
inline constexpr int32_t kStepCombineBegin = 31;
inline constexpr int32_t kStepCombineEnd = 32;
inline constexpr int32_t kStepEnableGoals = 33;
inline constexpr int32_t kStepControlsHighlight = 34;
inline constexpr int32_t kStepNeedHighlight = 35;
inline constexpr int32_t kStepSetHelpObjectForDog = 36;
inline constexpr int32_t kStepSetProcessMouseEvents = 37;
inline constexpr int32_t kStepUnitMoveToObject = 38;
inline constexpr int32_t kStepUnitWaitForMoveToObjectEnd = 39;
inline constexpr int32_t kStepUnitFastMoveToObject = 40;
inline constexpr int32_t kStepUnitTalk = 41;
inline constexpr int32_t kStepEnableAchieves = 42;
inline constexpr int32_t kStepShowSelectedUnitHighlight = 43;
inline constexpr int32_t kStepCombinePause = 44;
inline constexpr int32_t kStepUnitMoving = 46;

// The step kinds, in code order (34 of them).
inline constexpr int32_t kStepKinds[] = {
    kStepLevelMove,        kStepCameraMove,          kStepPause,
    kStepQuest,            kStepPickupObject,        kStepUnitMoveTo,
    kStepEnableObject,     kStepSetEmitting,         kStepUnitSelect,
    kStepSetUnitHint,      kStepSetUnitFollow,       kStepHighlightInventoryItem,
    kStepSetUnitAlwaysStand, kStepSetDogHint,        kStepWaitForScrollToDone,
    kStepWaitCharge,       kStepActivateNeed,        kStepWaitForTextAppearDone,
    kStepSetDogJap,        kStepCombineBegin,        kStepCombineEnd,
    kStepEnableGoals,      kStepControlsHighlight,   kStepNeedHighlight,
    kStepSetHelpObjectForDog, kStepSetProcessMouseEvents, kStepUnitMoveToObject,
    kStepUnitWaitForMoveToObjectEnd, kStepUnitFastMoveToObject, kStepUnitTalk,
    kStepEnableAchieves,   kStepShowSelectedUnitHighlight, kStepCombinePause,
    kStepUnitMoving,
};

// The level-move step is done once the view has moved for less than this many seconds more.
inline constexpr double kLevelMoveEpsilon = 0.00001;

} // namespace HotelTutorial

class CHotelBaseHint : public Engine::CReferenced, public CHotelSerializer
{
    ORV_CLASS_DESC_BASES(CHotelBaseHint, Engine::CReferenced, CHotelSerializer)

public:
    // The level (not owned), the kind's fixed flag and the text key; `type` is set by the
    // kind's constructor right after.
    CHotelBaseHint(CHotelLevel* level, bool kindFlag, Engine::CString textKey);
    ~CHotelBaseHint() override;
    CHotelBaseHint(const CHotelBaseHint&) = delete;
    CHotelBaseHint& operator=(const CHotelBaseHint&) = delete;

    // One update step while the step is current: dt seconds at time `time`. True when the step
    // is finished. The base clears firstUpdate and answers false.
    virtual bool Update(double dt, double time);
    // Writes the record when the archive stores, reads it otherwise; true when done. Throws the
    // archive's exceptions on a short transfer and refuses a record of another kind.
    virtual bool Serialize(CArchive& archive, int32_t reserved);
    // The tutorial jumped over the step without running it to its end; the kinds that change
    // lasting level state apply it here. Nothing in the base.
    virtual void ApplySkipped();

    // A copy of the text key (empty when none).
    Engine::CString GetTextKey() const { return textKey; }
    // Stores the key once the active locale is known to hold it; otherwise throws
    // Engine::CException "\"<key>\" not found in locale".
    void SetTextKey(const Engine::CString& key);

    // The level the step acts on; not owned.
    CHotelLevel* level;
    // No Update has run yet (the kinds that act once use it).
    bool firstUpdate = true;
    // Fixed per kind; saved and loaded, changes no behaviour.
    bool kindFlag;
    // The script decided showText for this step (read by the tutorial's text pass).
    bool showFlagSet = false;
    // The tutorial text balloon shows while this step is current.
    bool showText = false;
    bool done = false;
    // Seconds left for the pause kinds; the camera move stores its travel time here.
    float timeLeft = 0.0f;
    // The kind code (HotelTutorial::kStep...).
    int32_t type = HotelTutorial::kStepNone;
    // Locale key of the tutorial text; empty for most steps until the text pass fills it.
    Engine::CString textKey;
    // A quest event may move the tutorial forward to this step.
    bool jumpTarget = true;

protected:
    // The fields of a kind's record in the archive's direction (one byte for a flag).
    static void TransferInt(CArchive& archive, int32_t& value);
    static void TransferFlag(CArchive& archive, bool& value);
    static void TransferFloat(CArchive& archive, float& value);
    static void TransferDouble(CArchive& archive, double& value);
};
