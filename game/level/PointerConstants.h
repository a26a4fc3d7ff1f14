#pragma once
// The fixed values of the level's pointer input: the named values it reads, the locale keys of
// its failure texts, the objects it treats specially and its effect and log texts.
#include <cstdint>

namespace HotelLevel {

// ---- Named values of "xml/global.xml" ----
// The press travel (device pixels) that turns a touch into a drag or a pan.
inline constexpr const char* kTapAndDragDistance = "TAP_AND_DRAG_DISTANCE";
// The touch hit area (world pixels).
inline constexpr const char* kMouseRectWidth = "MOUSE_RECT_WIDTH";
inline constexpr const char* kMouseRectHeight = "MOUSE_RECT_HEIGHT";
// The screen area in which the selected unit counts as on screen.
inline constexpr const char* kUnitEdgeTop = "UNIT_HELP_ARROW_UNIT_TOP_EDGE";
inline constexpr const char* kUnitEdgeBottom = "UNIT_HELP_ARROW_UNIT_BOTTOM_EDGE";
inline constexpr const char* kUnitEdgeLeft = "UNIT_HELP_ARROW_UNIT_LEFT_EDGE";
inline constexpr const char* kUnitEdgeRight = "UNIT_HELP_ARROW_UNIT_RIGHT_EDGE";

// ---- Failure texts (locale keys) ----
inline constexpr const char* kFailInaccessibleRoom = "FAIL_QUEST_INACCESSABLE_ROOM";
inline constexpr const char* kFailWrongApply = "FAIL_QUEST_WRONG_APPLY";
inline constexpr const char* kFailWrongKey = "FAIL_QUEST_WRONG_KEY";
inline constexpr const char* kFailWrongCard = "FAIL_QUEST_WRONG_CARD";
inline constexpr const char* kFailWrongCardNotebook = "FAIL_QUEST_WRONG_CARD_NOTEBOOK";
inline constexpr const char* kQuestFail = "QUEST_FAIL";
// Its numbered variants, cycled through.
inline constexpr const char* kQuestFailNumbered = "QUEST_FAIL_%d";

// ---- Objects ----
// The one object an apply item (inventory type 4) is used on.
inline constexpr int32_t kApplyTargetId = 2240;
inline constexpr int32_t kApplyInventoryType = 4;
// The notebook: it counts as a card on a card quest's target.
inline constexpr int32_t kNotebookItemId = 3001;
// The object that is not hovered in a step in which its transient flag is set.
inline constexpr int32_t kTransientObjectId = 2230;

// ---- Geometry ----
// The hit area of a carried item: this share of half its sprite frame.
inline constexpr float kHeldItemHitShare = 0.75f;
// The click-mode hit area around a dragged unit: half width, and its offset under the pointer.
inline constexpr int32_t kDraggedUnitHalfWidth = 20;
inline constexpr float kDragOffsetY = -25.0f;
// The view inset of the clamped pointer.
inline constexpr int32_t kClampInsetX = 40;
inline constexpr int32_t kClampInsetY = 100;
// Wall projection: the cast length downwards and the step below the mask's lower edge.
inline constexpr float kWallCastLength = 600.0f;
inline constexpr int32_t kWallDropBelow = 32;
// The on-screen test's margin.
inline constexpr float kOnScreenMargin = 100.0f;
// The start value of the deepest-unit search.
inline constexpr float kNoDepth = -100.0f;

// ---- Effects, commands and patterns ----
inline constexpr const char* kActiveObjectSign = "active-object";
// The command kinds and the pattern kind that keep a unit from taking a new order.
inline constexpr int32_t kBusyCommandKindA = 4;
inline constexpr int32_t kBusyCommandKindB = 5;
inline constexpr int32_t kTryOpenPatternKind = 8;
// The dashboard's unit buttons (drag mode gives no order while one is hovered).
inline constexpr int32_t kUnitButtonFirst = 50001;
inline constexpr int32_t kUnitButtonSecond = 50002;

// The level sound the message window opens with.
inline constexpr const char* kMessageWindowSound = "window";

// ---- Log lines ----
inline constexpr const char* kMessageRefused =
    "CHotelLevel::ShowMessageWindow(\"%s\") : REFUSED : the message window is not available";

} // namespace HotelLevel
