#pragma once
// The fixed ids, names and bits of the units and world objects, each in one place: the unit
// ids, the bits of an object's flag word and of the state-flag masks, the place properties the
// objects read, the companion layers they link to, and the texts of their log lines and
// errors.
#include <cstdint>

namespace HotelObjects {

// ---- Units ----
inline constexpr int32_t kFirstCharacterId = 50001;
inline constexpr int32_t kSecondCharacterId = 50002;
inline constexpr int32_t kDogId = 50003;
inline constexpr int32_t kUnitCount = 3;
// A unit's bit in a unit mask is its id minus this; 255 admits every unit.
inline constexpr int32_t kUnitMaskBase = kFirstCharacterId;
inline constexpr int32_t kAllUnitsMask = 255;
inline constexpr int32_t kDogAnimationSet = 7;
// The unit's walking speed in cells per second until the level sets its own.
inline constexpr float kDefaultUnitWalkSpeed = 24.0f;
// Unit states the orders set: walking, standing.
inline constexpr int32_t kUnitStateWalking = 0;
inline constexpr int32_t kUnitStateStanding = 1;
// The receptionist, the scene's actor who talks with the guests at the desk.
inline constexpr int32_t kReceptionistId = 16109;
// Played when the player clicks a unit to select it.
inline constexpr const char* kUnitClickSound = "unit_click";

// ---- The flag word of an object ----
inline constexpr int32_t kFlagUnit = 0x1;
inline constexpr int32_t kFlagPointOfInterest = 0x2;
inline constexpr int32_t kFlagInventoryShown = 0x4;
inline constexpr int32_t kFlagNotHoverable = 0x10;
inline constexpr int32_t kFlagNotCapturable = 0x20;
inline constexpr int32_t kFlagStation = 0x40;
inline constexpr int32_t kFlagTeleport = 0x80;
inline constexpr int32_t kFlagSecurityTerminal = 0x100;
inline constexpr int32_t kFlagFloorButton = 0x200;
inline constexpr int32_t kFlagStatueButton = 0x400;
inline constexpr int32_t kFlagSwordButton = 0x800;
inline constexpr int32_t kFlagAmbientSound = 0x1000;
inline constexpr int32_t kFlagScrollObject = 0x2000;
// What a scene object's flag word is after its initialisation: shown in the inventory
// panels, not hoverable, not capturable.
inline constexpr int32_t kPlaceObjectFlags = kFlagInventoryShown | kFlagNotHoverable | kFlagNotCapturable;
// A new object (and the walk-target marker for good) has every bit set.
inline constexpr int32_t kAllFlags = -1;

// ---- The bits of the state-flag masks (set mask first, then reset mask) ----
inline constexpr int32_t kStateNotHoverable = 0x1;
inline constexpr int32_t kStateNotCapturable = 0x2;
inline constexpr int32_t kStateVisible = 0x4;
inline constexpr int32_t kStateActive = 0x8;
inline constexpr int32_t kStateOn = 0x10;
inline constexpr int32_t kStatePickUpOnTrigger = 0x20;
inline constexpr int32_t kStateUsed = 0x40;
// In the set mask only: a visibility change made by the same masks is immediate.
inline constexpr int32_t kStateImmediately = 0x80;
inline constexpr int32_t kStatePickUpOnTrigger2 = 0x100;
inline constexpr int32_t kStateKeepState = 0x200;
inline constexpr int32_t kStateOnWhileBusy = 0x400;
inline constexpr int32_t kStateReactionA = 0x800;
inline constexpr int32_t kStateReactionB = 0x1000;

// ---- Object defaults ----
inline constexpr int32_t kNoKey = -1;
inline constexpr int32_t kNoRoom = -1;
// The farthest from 0 a scene object's corners and points may lie: the hotel's world spans a few
// thousand pixels, and the world's integer rectangles, cells and sums of them stay within int32.
inline constexpr float kMostWorldCoordinate = float(1 << 24);
inline constexpr int32_t kDefaultHintPriority = 1000000;
inline constexpr float kDefaultAlphaSpeed = 4.0f;
inline constexpr float kRoofAlphaSpeed = 1.0f;
inline constexpr int32_t kDefaultPOIFrequency = 100;
inline constexpr int32_t kDefaultTeleportLength = 1000;
// Below this alpha a fading object counts as gone; below the second nothing is drawn.
inline constexpr float kVisibleAlpha = 0.001f;
inline constexpr float kDrawnAlpha = 0.00001f;
// Where a fading object's alpha starts when it is shown or hidden (not immediately).
inline constexpr float kFadeInStartAlpha = 0.01f;
inline constexpr float kFadeOutStartAlpha = 0.99f;
// The achievement kind of firewood: drawn with the level's burning time as its alpha.
inline constexpr int32_t kAchievementFirewood = 9;
// Tries of a random point inside a link before the last try is taken as it is.
inline constexpr int kRandomPointTries = 50;

// ---- Companion layers, by the name of the object's own place object ----
inline constexpr const char* kLocationLayer = "Location";
inline constexpr const char* kObjMasksLayer = "ObjMasks";
inline constexpr const char* kObjectsOnLayer = "ObjectsOn";
inline constexpr const char* kObjectBlockLayer = "ObjectBlock";
inline constexpr const char* kObjectBlockOnLayer = "ObjectBlockOn";

// ---- Place properties ----
inline constexpr const char* kPropAchievType = "AchievType";
inline constexpr const char* kPropHintPriority = "HintPriority";
inline constexpr const char* kPropTrigger = "trigger";
inline constexpr const char* kPropTrigger2 = "trigger2";
inline constexpr const char* kPropOwnedTrigger = "ownedtrigger";
inline constexpr const char* kPropSetOnPostCreate = "SetOnPostCreate";
inline constexpr const char* kPropResetOnPostCreate = "ResetOnPostCreate";
inline constexpr const char* kPropSetOnTrigger = "SetOnTrigger";
inline constexpr const char* kPropResetOnTrigger = "ResetOnTrigger";
inline constexpr const char* kPropSetOnOwnedTrigger = "SetOnOwnedTrigger";
inline constexpr const char* kPropResetOnOwnedTrigger = "ResetOnOwnedTrigger";
inline constexpr const char* kPropQuantity = "Quantity";
inline constexpr const char* kPropInventoryType = "InventoryType";
inline constexpr const char* kPropRoomIDOnTrigger = "RoomIDOnTrigger";
inline constexpr const char* kPropGroup = "Group";
inline constexpr const char* kPropFadeAlpha = "FadeAlpha";
inline constexpr const char* kPropAlphaSpeed = "AlphaSpeed";
inline constexpr const char* kPropMixVulkWithObjects = "MixVulkWithObjects";
inline constexpr const char* kPropKey = "Key";
inline constexpr const char* kPropCard = "Card";
inline constexpr const char* kPropRoomIDOnOwnedTrigger = "RoomIDOnOwnedTrigger";
inline constexpr const char* kPropForcePattern = "ForcePattern";
inline constexpr const char* kPropForcePatternObject2 = "ForcePatternObject2";
inline constexpr const char* kPropForcePatternUnitMask = "ForcePatternUnitMask";
inline constexpr const char* kPropTrackName = "TrackName";
inline constexpr const char* kPropForceOnState = "ForceOnState";
inline constexpr const char* kPropSubscene = "Subscene";
inline constexpr const char* kPropNeed = "Need";
inline constexpr const char* kPropNeedAfterOwnTrigger = "NeedAfterOwnTrigger";
inline constexpr const char* kPropParentID = "ParentID";
inline constexpr const char* kPropReactOnlyOnTrigger = "ReactOnlyOnTrigger";
inline constexpr const char* kPropID = "ID";
inline constexpr const char* kPropRoomID = "RoomID";
inline constexpr const char* kPropFloor = "Floor";
inline constexpr const char* kPropOwnEmitter = "OwnEmitter";
// Control points: "Control", then "Control1", "Control2", ...
inline constexpr const char* kPropControl = "Control";
inline constexpr const char* kPropControlFormat = "Control%i";
// Objects of their own kinds.
inline constexpr const char* kPropSpecialType = "SpecialType";
inline constexpr const char* kPropPOIFrequency = "freq";
inline constexpr const char* kPropPOIDog = "Dog";
inline constexpr const char* kPropUnitMask = "UnitMask";
inline constexpr const char* kPropErrorMessage = "ErrorMessage";
inline constexpr const char* kPropAskMessage = "AskMessage";
inline constexpr const char* kPropAskMessage2 = "AskMessage2";
inline constexpr const char* kPropTeleportLength = "TeleportLength";
inline constexpr const char* kPropDontUnloadRoofSprite = "DontUnloadRoofSprite";
inline constexpr const char* kPropAmbientSample = "AmbientSample";
inline constexpr const char* kPropAmbientRadius = "AmbientRadius";
inline constexpr const char* kPropAmbientVolume = "AmbientVolume";

// ---- Locale ----
inline constexpr const char* kItemTitleFormat = "ITEM_%i";
// A teleport's question until its scene object names one.
inline constexpr const char* kDefaultTeleportQuestion = "Use this teleport?";

// ---- Texts ----
inline constexpr const char* kNotInLocaleFormat = "\"%s\" not found in locale";
inline constexpr const char* kNotSplineMaskFormat = "Warning: not spline object in ObjMasks layer: %s";

} // namespace HotelObjects
