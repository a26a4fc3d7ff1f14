#pragma once
// The fixed names, ids, keys and texts of the level, each in one place: the layers of the
// level's scene file, the named values of "xml/global.xml" the level reads, the world and
// grid geometry, the ids of the objects and units the level addresses, and its log lines and
// error texts.
#include <cstdint>

#include "game/level/WorldConstants.h"

namespace HotelLevel {

// ---- Files ----
inline constexpr const char* kLevelPlace = "place/level01.place";
inline constexpr const char* kUnitsSpr = "spr/units.spr";
inline constexpr const char* kControlsSpr = "spr/controls.spr";

// ---- Layers of the level's scene file ----
inline constexpr const char* kPreObjectsLayer = "PreObjectsLayer";
inline constexpr const char* kPostObjectsLayer = "PostObjectsLayer";
inline constexpr const char* kWallsLayer = "Walls";
inline constexpr const char* kObjectsLayer = "Objects";
inline constexpr const char* kScrollObjectsLayer = "ScrollObjects";
inline constexpr const char* kPOILayer = "POI";
inline constexpr const char* kAmbientSoundsLayer = "AmbientSounds";
inline constexpr const char* kAchievAnimLayer = "AchievAnim";
inline constexpr const char* kObjectsActiveLayer = "ObjectsActive";
inline constexpr const char* kTutorialLayer = "Tutorial";
inline constexpr const char* kWallMasksLayer = "WallMasks";
inline constexpr const char* kRoomsLayer = "Rooms";
inline constexpr const char* kRoomSnowMasksLayer = "RoomSnowMasks";
inline constexpr const char* kRoofPartsLayer = "RoofParts";
// The layers the level draws only when the scene file has them.
inline constexpr const char* kBackVisibleLayer = "BackVisible";
inline constexpr const char* kEdgeLayer = "Edge";
inline constexpr const char* kLightsLayer = "Lights";
inline constexpr const char* kSplinesLayer = "Splines";
inline constexpr const char* kStrangerLayer = "stranger-character";

// ---- Place properties the level reads ----
inline constexpr const char* kPropClass = "class";
inline constexpr const char* kPropPortal = "Portal";
inline constexpr const char* kPropPortalDoor = "PortalDoor";
inline constexpr const char* kPropPortalTeleport = "PortalTeleport";
inline constexpr const char* kPropRoomActive = "Active";
inline constexpr const char* kPropInnerRoom = "InnerRoom";
inline constexpr const char* kPropAlwaysVisible = "AlwaysVisible";
inline constexpr const char* kPropAboveAll = "AboveAll";
inline constexpr const char* kPropRoomHelpID = "RoomHelpID";
inline constexpr const char* kPropSprFileName = "SprFileName";
inline constexpr const char* kPropActiveFromInside = "ActiveFromInside";
inline constexpr const char* kPropInaccessable = "Inaccessable";
inline constexpr const char* kPropDontSortWalls = "DontSortWalls";
inline constexpr const char* kPropFloorAboveAll = "FloorAboveAll";
inline constexpr const char* kPropDisableNeedsInRoom = "DisableNeedsInRoom";

// ---- World and grid ----
inline constexpr int32_t kWorldWidth = 5600;
inline constexpr int32_t kWorldHeight = 4000;
inline constexpr int32_t kTileWidth = 32;
inline constexpr int32_t kTileHeight = 16;
// Navigation masks: one bit per cell, rows of (width + 7) / 8 bytes, then spare bytes.
inline constexpr int32_t kMaskSpareBytes = 32;
// Outlines are sampled every this many pixels when they are rasterised into a mask.
inline constexpr float kOutlineSampleStep = 10.0f;

// ---- Ids ----
inline constexpr int32_t kFirstRuntimeObjectId = 100000;
inline constexpr int32_t kFirstSpecialItemId = 20000;
inline constexpr int32_t kFireplaceObjectId = 2272;
// The second character is selected when the level starts.
inline constexpr int32_t kStartSelectedUnitId = HotelObjects::kSecondCharacterId;
inline constexpr int32_t kFootprintCapacity = 256;
inline constexpr float kDefaultNeedTime = 10.0f;
inline constexpr int32_t kNeedCount = 3;

// ---- Room paths ----
inline constexpr int32_t kRoomPathInfinity = 100000;
inline constexpr int32_t kDoorCost = 10000;
// A teleport of this length closes its way.
inline constexpr int32_t kClosedTeleportLength = 100000;

// ---- Named values of "xml/global.xml" ----
inline constexpr const char* kActiveObjectHintVulkTime = "ACTIVE_OBJECT_HINT_VULK_TIME";
inline constexpr const char* kUnitStartPosX = "UNIT_START_POS_X";
inline constexpr const char* kUnitStartPosY = "UNIT_START_POS_Y";
inline constexpr const char* kActiveUnitStartPosX = "ACTIVE_UNIT_START_POS_X";
inline constexpr const char* kActiveUnitStartPosY = "ACTIVE_UNIT_START_POS_Y";
inline constexpr const char* kScreenToActiveUnitStartPosX = "SCREEN_TO_ACTIVE_UNIT_START_POS_X";
inline constexpr const char* kScreenToActiveUnitStartPosY = "SCREEN_TO_ACTIVE_UNIT_START_POS_Y";
inline constexpr const char* kChipsUseTimeNeedFormat = "CHIPS_USE_TIME_NEED_%i";
inline constexpr const char* kChipsChargeTimeNeedFormat = "CHIPS_CHARGE_TIME_NEED_%i";
inline constexpr const char* kGameUnitSpeed = "GAME_UNIT_SPEED";
inline constexpr const char* kGameUnitWalkFps = "GAME_UNIT_WALK_FPS";
inline constexpr const char* kUnitStartPauseMin = "UNIT_START_PAUSE_MIN";
inline constexpr const char* kUnitStartPauseMax = "UNIT_START_PAUSE_MAX";
inline constexpr const char* kGameUnitDogLocationOffset = "GAME_UNIT_DOG_LOCATION_OFFSET";
inline constexpr const char* kFirewoodBurnTime = "FIREWOOD_BURN_TIME";
inline constexpr const char* kInventoryFlyHeightFromBottom = "INVENTORY_FLY_HEIGHT_FROM_BOTTOM";
inline constexpr const char* kRoomExpandWidth = "ROOM_EXPAND_WIDTH";
inline constexpr const char* kRoomExpandHeight = "ROOM_EXPAND_HEIGHT";

// ---- Special items: the log name of each type ----
inline constexpr int32_t kSpecialItemTypeCount = 10;
inline constexpr const char* kSpecialItemNames[kSpecialItemTypeCount] = {
    "BONE", "BUTTERFLY_1", "BUTTERFLY_2", "BUTTERFLY_3", "LADYBUG", "FISH", "LIGHT_1", "LIGHT_2", "LIGHT_3",
    "FIREWOOD",
};

// ---- Log lines and errors ----
inline constexpr const char* kMarkersNotFound = "PlaceFile: PreObjectsLayer Or PostObjectsLayer Markers - Not Found";
inline constexpr const char* kDuplicateObjectId = "Duplicate object ID: %i, %s, %s";
inline constexpr const char* kDuplicateRoomId = "Duplicate RoomID %i, %s, %s";
inline constexpr const char* kWallMaskOrientation = "Wall mask '%s' orientation is invalid";
inline constexpr const char* kWallMaskNotConvex = "Wall mask '%s' is not convex";
inline constexpr const char* kRoofPartWithoutSprite = "Roof part don't have sprite: %s";
inline constexpr const char* kSpecialItemLine = "Special Item : %s (ID = %d),  Count : %d";
inline constexpr const char* kSortedAchievements = "Sorted achievements";
inline constexpr const char* kDragDropSurvey = "SURVEY: DRAG_DROP_COUNT = %d";

// ---- The saved game and the start of play (levelsave) ----
// Objects with ids from here on are saved only when they wait for a trigger key: the others
// are decoration made from the scene file and never change.
inline constexpr int32_t kFirstUnsavedObjectId = 100000;
// The version handed to the objects' and units' records.
inline constexpr int32_t kSavedObjectVersion = 0;
// The selected unit's field without a selected unit; the pair that closes the achievements.
inline constexpr int32_t kSavedNoUnit = -1;
inline constexpr int32_t kSavedAchievementsEnd = -1;
inline constexpr const char* kSavedGameUnknownObject =
    "CHotelLevel::Serialize(...) : FAILED : the saved game names object %d, which the level does not have";
inline constexpr const char* kSavedGameUnknownRoom =
    "CHotelLevel::Serialize(...) : FAILED : the saved game names room %d, which the level does not have";
inline constexpr const char* kSavedGameUnknownRoofPart =
    "CHotelLevel::Serialize(...) : FAILED : the saved game names roof part %d, which the level does not have";
inline constexpr const char* kSavedGameMissingUnit =
    "CHotelLevel::Serialize(...) : FAILED : the level has no unit %d for the saved game";
inline constexpr const char* kSavedGameBadCount =
    "CHotelLevel::Serialize(...) : FAILED : the saved game's %s is %d, the level allows 0 .. %d";
inline constexpr const char* kSavedGameNegative =
    "CHotelLevel::Serialize(...) : FAILED : the saved game's %s is %d, below 0";
// The most a saved counter may hold: far more than any game reaches (one count per player's
// action or per track played), and far enough below the int32 limit that the game can go on
// counting from it for years without overflowing.
inline constexpr int32_t kMostSavedCounter = 1 << 24;
inline constexpr const char* kSavedGameCounterTooLarge =
    "CHotelLevel::Serialize(...) : FAILED : the saved game's %s is %d, above %d";
// The farthest from 0 a saved world coordinate (camera points, camera limits) may lie: the
// hotel's world spans a few thousand pixels, and the camera's arithmetic on these stays within
// int32 and float precision.
inline constexpr int32_t kMostSavedCoordinate = 1 << 24;
inline constexpr const char* kSavedGameOutOfRange =
    "CHotelLevel::Serialize(...) : FAILED : the saved game's %s is %g, outside %g .. %g";
inline constexpr const char* kSavedGameBadValue =
    "CHotelLevel::Serialize(...) : FAILED : the saved game's %s is not a finite number";
inline constexpr const char* kSavedGameTutorialSteps =
    "CHotelLevel::Serialize(...) : FAILED : the saved game holds %d tutorial steps, the level has no tutorial";
inline constexpr const char* kSavedGameQuestStages =
    "CHotelLevel::Serialize(...) : FAILED : the saved game holds %d stages (current %d), the level has no quests";
inline constexpr const char* kSavedGameUnknownUnit =
    "CHotelLevel::Serialize(...) : the saved game selects unit %d, which the level does not have: ignored";
// The second character may not stay in this room between these two quests: it is put on
// the cell beside it.
inline constexpr int32_t kBarredRoomId = 9030;
inline constexpr int32_t kBarredRoomFromQuest = 6204;
inline constexpr int32_t kBarredRoomUntilQuest = 7201;
inline constexpr float kBarredRoomExitCellX = 295.0f;
inline constexpr float kBarredRoomExitCellY = 213.0f;
inline constexpr const char* kBarredRoomMissing =
    "CHotelLevel::PlaceUnitAtStart() : the level has no room %d: unit %d stays where it is";
// ---- End of the saved game and the start of play ----

} // namespace HotelLevel
