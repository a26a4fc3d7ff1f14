// The pool's rows of chapters 0 to 7 in build order: the car and the watchman's hut, the
// letters at the snowed-in entrance, the lobby (television, turntable, plates, the chest with
// three keys), the kitchen and the hut's back door, the transformer booth, the library and the
// knight, the staff gate and the director's door.
//
// A step that can be done in more than one way has one row per way under the same id and
// name; a wrong or premature use has its own fail-only row so that its text can be specific.
#include "game/quests/StoryTable.h"
#include "game/quests/StoryTableRows.h"

namespace StoryTable {

// Rows are added chapter by chapter, but neither the key nor the section heading fixes a row's
// chapter: 3213 stands in the library section with chapter 3, and 3216 carries chapter 5. A key
// may stand on several rows, so it names a step and not one row. Trigger numbers tie rows
// together: a ManyToOne row here, or a help row of the later chapters, waits for the exact number
// that another row fires, so both ends have to change at once.
void AddPoolRowsEarly(CStoryBuilder& b)
{
    // ---- Chapters 0 and 1: the car, the letters ----
    b.Use({.key = StoryIds::kQuestSearchKeyInCar, .name = "QUEST_0_SEARCH_KEY_IN_CAR", .units = 1, .target = 101, .work = 0, .trigger = 303, .chapter = 0, .goalAlt = {1}});
    // Object 122 has one row per chapter: in chapter 0 its use completes and places a unit through
    // placeMask 1, while row 205 of chapter 1 takes the same object and only answers.
    b.Use({.key = 203, .name = "QUEST_0_CAR_2", .target = 122, .work = 0, .placeUnit = true, .placeMask = 1, .chapter = 0});
    // Each letter puzzle is a pair of rows with one key and one arg, so both ways lead to the same
    // mini-game. Only the first row of a pair carries the trigger: 1204 on target 1111 fires 1304,
    // 1204 on target 1005 fires nothing. Key, flags and arg must stay equal within a pair.
    b.Use({.key = 1204, .name = "QUEST_1_COMBINE_LETTER_PIECES", .flags = kMiniGame, .arg = 257, .target = 1111, .trigger = 1304, .chapter = 1});
    b.Use({.key = 1204, .name = "QUEST_1_COMBINE_LETTER_PIECES", .flags = kMiniGame, .arg = 257, .target = 1005, .chapter = 1});
    b.Use({.key = 1207, .name = "QUEST_1_COMBINE_TEARED_LETTER", .flags = kMiniGame, .arg = 259, .target = 1113, .trigger = 1307, .chapter = 1});
    b.Use({.key = 1207, .name = "QUEST_1_COMBINE_TEARED_LETTER", .flags = kMiniGame, .arg = 259, .target = 1006, .chapter = 1});
    b.Use({.key = 1208, .name = "QUEST_1_COMBINE_LETTER", .flags = kMiniGame, .arg = 261, .target = 1114, .trigger = 1308, .chapter = 1});
    b.Use({.key = 1208, .name = "QUEST_1_COMBINE_LETTER", .flags = kMiniGame, .arg = 261, .target = 1007, .chapter = 1});
    b.Use({.key = 1209, .name = "QUEST_1_SNOW_DRIFT", .target = 1103, .failOnly = true, .chapter = 1});
    b.Use({.key = 204, .name = "QUEST_0_CAR_1", .target = 129, .failOnly = true, .chapter = 1});
    b.Use({.key = 205, .name = "QUEST_0_CAR_2_1", .target = 122, .failOnly = true, .chapter = 1});
    // Unlike 204 and 205, this row and the next are not fail-only, so using 130 or 131 completes
    // the step, although no trigger follows from it.
    b.Use({.key = 206, .name = "QUEST_0_CAR_3", .target = 130, .chapter = 1});
    b.Use({.key = 207, .name = "QUEST_0_CAR_4", .target = 131, .chapter = 1});
    b.Use({.key = 1210, .name = "QUEST_1_COMBINE_WET_PAPER", .flags = kMiniGame, .arg = 262, .target = 1115, .trigger = 1310, .chapter = 1});
    b.Use({.key = 1210, .name = "QUEST_1_COMBINE_WET_PAPER", .flags = kMiniGame, .arg = 262, .target = 1008, .chapter = 1});

    // ---- Chapter 2: the lobby ----
    b.Use({.key = 2405, .name = "QUEST_2_PHONE", .target = 2105, .chapter = 2});
    // The result 2007 is the item that the TV row below expects on target 2106; part 2005 alone on
    // that target only gets the answer of row 2418. The row has no trigger, so 2440 follows it by
    // its quest key, 2416.
    b.Combine({.key = 2416, .name = "QUEST_2_COMBINE_REMOTE", .result = 2007, .chapter = 2, .items = {2005, 2006}});
    b.ManyToOne({.key = 2440, .name = "QUEST_2_BOTH_PLATES_INSERT_AND_REMOTE_COMBINED_AND_TV_ON", .chapter = 2, .questKeys = {StoryIds::kQuestBothPlatesInsert, 2416, StoryIds::kQuestSwitchTvOn}});
    // Trigger 2317 has two listeners among the help rows: it ends the help for switching the TV on
    // and starts the one for the turntable.
    b.Use({.key = StoryIds::kQuestSwitchTvOn, .name = "QUEST_2_SWITCH_INACTIVE_TV_ON", .item = 2007, .target = 2106, .trigger = 2317, .dogHint = true, .chapter = 2, .sound = "switch"});
    // Each record put on the record shelf sends the unit on to the turntable; the same record
    // used on the turntable itself only answers.
    b.Use({.key = 2436, .name = "QUEST_2_VINIL_1_USE_ON_TURNTABLE", .flags = kSendUnit, .arg = 2250, .item = 2013, .target = 2251, .trigger = 2320, .chapter = 2});
    b.Use({.key = 2437, .name = "QUEST_2_VINIL_2_USE_ON_TURNTABLE", .flags = kSendUnit, .arg = 2250, .item = 2014, .target = 2251, .trigger = 2320, .chapter = 2});
    b.Use({.key = 2438, .name = "QUEST_2_VINIL_3_USE_ON_TURNTABLE", .flags = kSendUnit, .arg = 2250, .item = 2015, .target = 2251, .trigger = 2320, .chapter = 2});
    b.Use({.key = 2439, .name = "QUEST_2_VINIL_4_USE_ON_TURNTABLE", .flags = kSendUnit, .arg = 2250, .item = 2016, .target = 2251, .trigger = 2320, .chapter = 2});
    // One record is enough here because of anyKeyClears: record 2014 completes 2437, and that
    // alone completes 2420. Without the flag the row would wait for all four records, as 2440
    // waits for each of its three quests.
    b.ManyToOne({.key = 2420, .name = "QUEST_2_VINIL_USE_ON_TURNTABLE", .anyKeyClears = true, .chapter = 2, .questKeys = {2436, 2437, 2438, 2439}, .goal = {2013}});
    // These four rows reuse the keys of the record rows above and differ in the target, 2250
    // instead of 2251, and in being fail-only. A search by key alone therefore meets two rows for
    // each record.
    b.Use({.key = 2436, .name = "QUEST_2_VINIL_1_USE_ON_TURNTABLE", .item = 2013, .target = 2250, .failOnly = true, .chapter = 2});
    b.Use({.key = 2437, .name = "QUEST_2_VINIL_2_USE_ON_TURNTABLE", .item = 2014, .target = 2250, .failOnly = true, .chapter = 2});
    b.Use({.key = 2438, .name = "QUEST_2_VINIL_3_USE_ON_TURNTABLE", .item = 2015, .target = 2250, .failOnly = true, .chapter = 2});
    b.Use({.key = 2439, .name = "QUEST_2_VINIL_4_USE_ON_TURNTABLE", .item = 2016, .target = 2250, .failOnly = true, .chapter = 2});
    b.Use({.key = 2421, .name = "QUEST_2_TURBTABLE_INACTIVE", .target = 2250, .failOnly = true, .chapter = 2});
    // A row that asks sets both the kAsk flag and .ask, here and in the later chapters; keep the
    // two together. Trigger 2310 ends the painting's help text and at once starts the one for the
    // safe, object 2104.
    b.Use({.key = 2410, .name = "QUEST_2_REMOVE_PAITING_FROM_WALL", .flags = kAsk, .target = 2103, .ask = true, .trigger = 2310, .dogHint = true, .chapter = 2});
    b.Use({.key = 2418, .name = "QUEST_2_USE_REMOTE_WITHOUT_BATTERY", .item = 2005, .target = 2106, .failOnly = true, .chapter = 2});
    // The silver plate, item 2004, completes only on target 2114. The next two rows answer the
    // mix-ups: the gold plate, 2003, on 2114, and the silver one on 2113.
    b.Use({.key = 2412, .name = "QUEST_2_SILVER_PLATE_INSERT", .item = 2004, .target = 2114, .trigger = 2312, .dogHint = true, .chapter = 2, .sound = "tricky-device"});
    b.Use({.key = 2435, .name = "QUEST_2_GOLD_PLATE_WRONG_INSERT", .item = 2003, .target = 2114, .failOnly = true, .chapter = 2});
    b.Use({.key = 2434, .name = "QUEST_2_SILVER_PLATE_WRONG_INSERT", .item = 2004, .target = 2113, .failOnly = true, .chapter = 2});
    // The three chest keys share target 2101 but fire a trigger each: item 1004 fires 2302, 2001
    // fires 2303 and 2008 fires 2304. The last two share quest key 2426, so only the trigger tells
    // them apart.
    b.Use({.key = 2425, .name = "QUEST_2_USE_KEY_1_FOR_CHEST", .item = 1004, .target = 2101, .work = 1, .trigger = 2302, .dogHint = true, .chapter = 2, .sound = "door-key"});
    b.Use({.key = 2426, .name = "QUEST_2_USE_KEY_2_FOR_CHEST", .item = 2001, .target = 2101, .work = 1, .trigger = 2303, .dogHint = true, .chapter = 2, .sound = "door-key"});
    b.Use({.key = 2426, .name = "QUEST_2_USE_KEY_2_FOR_CHEST", .item = 2008, .target = 2101, .work = 1, .trigger = 2304, .dogHint = true, .chapter = 2, .sound = "door-key"});
    // Waits for trigger keys and not quest keys, since key 2426 stands for two of the three chest
    // keys. With items 1004 and 2008 used, 2302 and 2304 have fired and 2303 is still missing, so
    // 2301 is not fired yet. The order in which the keys are used does not matter.
    b.ManyToOne({.key = StoryIds::kQuestOpenThreeKeyChest, .name = "QUEST_2_OPEN_3_KEY_CHEST", .completionObject = 2101, .trigger = 2301, .chapter = 2, .triggerKeys = {2302, 2303, 2304}, .goal = {1004, 2001, 2008}});

    // ---- Chapter 3: the kitchen, the hut's back door ----
    b.Use({.key = 3205, .name = "QUEST_3_PHONE", .target = 2105, .failOnly = true, .chapter = 3});
    // Whole and broken door are different objects: the unit of mask 2 breaks 3101 with item 2009,
    // and row 3202 then serves 3102. The bare use of 3101 falls to 3206. The help rows for this
    // door use the same mask to give unit 2 another text than unit 1.
    b.Use({.key = 3201, .name = "QUEST_3_BRAKE_KITCHEN_DOOR", .units = 2, .item = 2009, .target = 3101, .work = 3, .trigger = 3301, .dogHint = true, .chapter = 3, .sound = "broken-glass"});
    b.Use({.key = 3202, .name = "QUEST_3_OPEN_BROKEN_KITCHEN_DOOR", .target = 3102, .chapter = 3});
    b.Use({.key = 3206, .name = "QUEST_3_BRAKE_KITCHEN_DOOR_WITHOUT_BUST", .target = 3101, .failOnly = true, .chapter = 3});
    // Same target as the three chest key rows, but without an item, so it answers a try with no
    // key. It is the only row of the early and late pools that sets specialFailText.
    b.Use({.key = StoryIds::kQuestTryOpenThreeKeyChest, .name = "QUEST_2_TRY_OPEN_3_KEY_CHEST", .target = 2101, .failOnly = true, .specialFailText = true, .chapter = 3});
    // The only Use row in either pool with a .result; elsewhere a result belongs to a Combine row.
    b.Use({.key = 3203, .name = "QUEST_3_34_PUZZLE", .flags = kMiniGame, .arg = 769, .target = 3103, .trigger = 3303, .result = 3138, .dogHint = true, .chapter = 3});
    // Completed by picking up both parts, not by using anything: 2006 and 2005 are the same ids
    // that row 2416 combines into 2007.
    b.ManyToOne({.key = StoryIds::kQuestPickupRemoteAndBattery, .name = "QUEST_2_PICKUP_PULT_AND_BATTERY", .chapter = 3, .pickupKeys = {2006, 2005}});
    b.Use({.key = 2406, .name = "QUEST_2_PICKUP_PULT", .target = 2116, .trigger = 2306, .chapter = 3});
    b.Use({.key = 2407, .name = "QUEST_2_PICKUP_BATTERY", .target = 2117, .trigger = 2307, .chapter = 3});
    // Starts out solved as well as fail-only, which no other row of the two pools does. Its target
    // is 2102, not the 2101 that takes the keys.
    b.Use({.key = StoryIds::kQuestThreeKeyChestEmpty, .name = "QUEST_2_3_KEY_CHEST_INSIDE_EMPTY", .target = 2102, .failOnly = true, .solved = true, .chapter = 3});
    b.Use({.key = 2408, .name = "QUEST_2_SAFE_BEHIND_PAINTING_WITHOUT_NOTEBOOK", .target = 2104, .failOnly = true, .chapter = 3});
    b.Use({.key = 2409, .name = "QUEST_2_DOOR_TO_KORIDOR_CLOSED", .target = 2107, .failOnly = true, .chapter = 3});
    b.Use({.key = 3207, .name = "QUEST_3_DOOR_TO_LOUNDRY_CLOSED", .target = 8102, .failOnly = true, .chapter = 3});
    b.Use({.key = 3208, .name = "QUEST_3_DOOR_TO_WAREHOUSE_CLOSED", .target = 3137, .failOnly = true, .chapter = 3});
    b.Use({.key = 3209, .name = "QUEST_3_DOOR_TO_WORKSHOP_CLOSED", .target = 3104, .failOnly = true, .chapter = 3});
    // The lamp 3004 can be made from chapter 3 on (row 3212), long before the crowbar's own rows
    // in chapter 10, so the early try on 10104 needs its answer here.
    b.Use({.key = 3210, .name = "QUEST_3_LAMP_TO_FROZEN_CROWBAR", .item = 3004, .target = 10104, .failOnly = true, .chapter = 3});
    b.Use({.key = 2411, .name = "QUEST_2_PICKUP_BUST", .units = 2, .target = 2118, .trigger = 2311, .chapter = 3});
    b.Use({.key = 3211, .name = "QUEST_3_OPEN_STOROJKA_BACK_DOOR", .item = 3002, .target = 3105, .work = 1, .trigger = 3311, .dogHint = true, .chapter = 3, .sound = "door-key"});
    // Result 3004 is the filled lamp that thaws target 4101 in chapter 4. The empty one, 3003,
    // used there gets row 4209 instead.
    b.Combine({.key = 3212, .name = "QUEST_3_COMBINE_LAMP_WITH_GAS", .result = 3004, .trigger = 3312, .dogHint = true, .chapter = 3, .items = {3003, 3005}});

    // ---- Chapter 4: the transformer booth ----
    b.Combine({.key = 4201, .name = "QUEST_4_COMBINE_BUDKA_KEY", .result = 4004, .trigger = 4311, .dogHint = true, .chapter = 4, .items = {4001, 4003}});
    b.Use({.key = StoryIds::kQuestUnfreezeBoothDoor, .name = "QUEST_4_UNFREEZ_BUDKA_DOOR", .item = 3004, .target = 4101, .work = 3, .trigger = 4302, .dogHint = true, .chapter = 4, .sound = "use-blow-lamp"});
    // Needs the combined key 4004 from row 4201; the part 4001 alone on the same door is answered
    // by 4204, and no item by 4205. Trigger 4301 also ends the transformer help.
    b.Use({.key = 4203, .name = "QUEST_4_OPEN_BUDKA_DOOR", .item = 4004, .target = 4105, .work = 1, .trigger = 4301, .dogHint = true, .chapter = 4, .sound = "door-key"});
    b.Use({.key = 4204, .name = "QUEST_4_BUDKA_KEY", .item = 4001, .target = 4105, .failOnly = true, .chapter = 4});
    b.Use({.key = 4205, .name = "QUEST_4_BUDKA_WITHOUT_KEY", .target = 4105, .failOnly = true, .chapter = 4});
    b.Use({.key = 4209, .name = "QUEST_4_UNFREEZ_BUDKA_DOOR_EMPTY_LAMP", .item = 3003, .target = 4101, .failOnly = true, .chapter = 4});
    b.Use({.key = 4207, .name = "QUEST_4_OPEN_VENTILATION", .units = 1, .item = 4005, .target = 4102, .work = 3, .trigger = 4303, .dogHint = true, .chapter = 4});
    b.Use({.key = 4210, .name = "QUEST_4_OPEN_VENTILATION_WITHOUT_SCREWDRIVER", .target = 4102, .failOnly = true, .chapter = 4});
    // Repeatable, so the mini-game can be opened again after the first completion. Object 4002
    // comes back in chapter 15 as the item used on 15111, so its id is shared by both rows.
    b.Use({.key = 4208, .name = "QUEST_4_READ_PALM", .flags = kMiniGame, .arg = 260, .target = 4002, .repeatable = true, .trigger = 4307, .chapter = 4});
    b.Use({.key = 4211, .name = "QUEST_4_OPEN_BUDKA_INNER_DOOR", .units = 1, .flags = kMiniGame, .arg = 1281, .target = 4103, .trigger = 4304, .dogHint = true, .chapter = 4});
    b.Use({.key = 4212, .name = "QUEST_4_OPEN_FENCE_BUTTON", .target = 4104, .trigger = 4305, .chapter = 4, .sound = "gate-open"});

    // ---- Chapters 3 and 5: the library ----
    b.Use({.key = 3213, .name = "QUEST_3_FAKE_DOOR_TO_LIBRARY", .target = 3106, .failOnly = true, .chapter = 3});
    // Same key as the row above, so the fake door gives the same answer with or without item 3001.
    // The fake terminal 3107 has two keys, 3214 and 3215, so that its two answers can differ.
    b.Use({.key = 3213, .name = "QUEST_3_FAKE_DOOR_TO_LIBRARY", .item = 3001, .target = 3106, .failOnly = true, .chapter = 3});
    b.Use({.key = 3214, .name = "QUEST_3_FAKE_TERMINAL_TO_LIBRARY", .target = 3107, .failOnly = true, .chapter = 3});
    b.Use({.key = 3215, .name = "QUEST_3_FAKE_TERMINAL_TO_LIBRARY_WITH_NOTEBOOK", .item = 3001, .target = 3107, .failOnly = true, .chapter = 3});
    // The real terminal is 5101, not the 3107 of the fake one. It needs item 3001 and then the
    // mini-game; without the item, 3216 answers.
    b.Use({.key = StoryIds::kQuestOpenLibraryDoor, .name = "QUEST_5_OPEN_LIBRARY_DOOR", .units = 1, .flags = kMiniGame, .arg = 514, .item = 3001, .target = 5101, .trigger = 5301, .dogHint = true, .chapter = 5});
    b.Use({.key = 3216, .name = "QUEST_3_OPEN_TERMINAL_WITHOUT_NOTEBOOK", .target = 5101, .failOnly = true, .chapter = 5});
    b.Use({.key = 5202, .name = "QUEST_5_DROP_BILLBOARD", .units = 2, .target = 5102, .work = 3, .trigger = 5302, .dogHint = true, .chapter = 5});
    b.Use({.key = 5203, .name = "QUEST_5_INSERT_BOOK", .item = 5005, .target = 5103, .trigger = 5303, .dogHint = true, .chapter = 5, .sound = "library-bookshelf"});
    b.Use({.key = 5204, .name = "QUEST_5_BOOKSHELF", .target = 5103, .failOnly = true, .chapter = 5});
    b.Use({.key = 5205, .name = "QUEST_5_WATCH_PICTURE", .flags = kMiniGame, .arg = 264, .target = 5104, .repeatable = true, .chapter = 5});
    b.Use({.key = 5206, .name = "QUEST_5_READ_EMAIL", .flags = kMiniGame, .arg = 515, .target = 5105, .chapter = 5});
    b.Use({.key = 5207, .name = "QUEST_5_INSERT_SHVAB", .units = 2, .item = 5006, .target = 5109, .work = 3, .trigger = 5307, .dogHint = true, .chapter = 5});
    b.Use({.key = 5213, .name = "QUEST_5_GET_TAZ", .target = 5108, .trigger = 5308, .room = 9021, .dogHint = true, .chapter = 5});
    b.Use({.key = 5209, .name = "QUEST_5_INSERT_TAZ", .units = 2, .item = 5007, .target = 5110, .work = 3, .trigger = 5309, .dogHint = true, .chapter = 5});
    b.Use({.key = 5210, .name = "QUEST_5_LEFT_HAND", .target = 5109, .failOnly = true, .chapter = 5});
    b.Use({.key = 5211, .name = "QUEST_5_RIGHT_HAND", .target = 5110, .failOnly = true, .chapter = 5});
    // Collects the knight's two arms: item 5006 on 5109 fires 5307 and item 5007 on 5110 fires
    // 5309, in either order. The second one to fire completes this row, which then fires 5310 for
    // object 5111.
    b.ManyToOne({.key = 5212, .name = "QUEST_5_KNIGHT_EQUIPPED", .completionObject = 5111, .trigger = 5310, .dogHint = true, .chapter = 5, .triggerKeys = {5307, 5309}});

    // ---- Chapter 6: the staff gate ----
    b.Use({.key = 6201, .name = "QUEST_6_USE_DINAMIT", .units = 1, .item = 5004, .target = 6101, .work = 3, .trigger = 6301, .dogHint = true, .chapter = 6, .sound = "dynamit"});
    b.Use({.key = 6202, .name = "QUEST_6_BIG_GATE_TO_EMPLOY", .target = 6101, .failOnly = true, .chapter = 6});
    b.Use({.key = 6203, .name = "QUEST_6_OPEN_DOOR_TO_EMPLOY", .item = 6001, .target = 6102, .work = 1, .trigger = 6302, .dogHint = true, .chapter = 6, .sound = "door-key"});
    b.Use({.key = 6205, .name = "QUEST_6_BLANK_TO_BULB", .item = 6006, .target = 6103, .failOnly = true, .chapter = 6});
    b.Use({.key = 6206, .name = "QUEST_6_COMBINE_PIECES_OF_PAPER", .flags = kMiniGame, .arg = 263, .target = 6104, .trigger = 6306, .dogHint = true, .chapter = 6});
    // The second way into the same puzzle, through object 6007. Like the second letter rows it has
    // no trigger, and the dog hint stays with the row on 6104.
    b.Use({.key = 6206, .name = "QUEST_6_COMBINE_PIECES_OF_PAPER", .flags = kMiniGame, .arg = 263, .target = 6007, .chapter = 6});

    // ---- Chapter 7: the stone, the second gear, the director's door ----
    b.Combine({.key = StoryIds::kQuestStoneCombine, .name = "QUEST_7_4_PART_STONE_COMBINE", .result = 7008, .trigger = 7301, .dogHint = true, .chapter = 7, .items = {3010, 5008, 6003, 7002}});
    b.Use({.key = 7202, .name = "QUEST_7_STONE_HOLE", .target = 7108, .failOnly = true, .chapter = 7});
    // Takes the whole stone 7008, made by the combine row above, yet its goal lists the four
    // parts, so a change of the parts has to be made in both rows. Trigger 7309 ends the help that
    // 7301 started.
    b.Use({.key = 7209, .name = "QUEST_7_STONE_INSERT", .item = 7008, .target = 7108, .trigger = 7309, .followUp = 7107, .dogHint = true, .chapter = 7, .goal = {3010, 5008, 6003, 7002}});
    b.Use({.key = 7204, .name = "QUEST_7_INSERT_GEAR_2", .units = 2, .item = 7001, .target = 3133, .work = 3, .trigger = 7304, .dogHint = true, .chapter = 7, .sound = "mechanic-door-open"});
    b.Use({.key = 7205, .name = "QUEST_7_PERSONAL_DOOR_TO_DIRECTOR_WITHOUT_PAPER", .target = 7104, .failOnly = true, .chapter = 7});
    b.Use({.key = 7207, .name = "QUEST_7_PERSONAL_DOOR_TO_DIRECTOR", .target = 7102, .failOnly = true, .chapter = 7});
    // The stick used too soon: it is refused on 7104, the door that still waits for the paper, and
    // accepted only on 7106 in row 7211.
    b.Use({.key = 7208, .name = "QUEST_7_INSERT_METAL_STICK_DOOR_TO_DIRECTOR_WITHOUT_SHIT", .item = 7004, .target = 7104, .failOnly = true, .chapter = 7});
    b.Use({.key = 7210, .name = "QUEST_7_COMBINE_PIECES_OF_PAPER", .flags = kMiniGame, .arg = 267, .target = 7105, .trigger = 7310, .dogHint = true, .chapter = 7});
    b.Use({.key = 7210, .name = "QUEST_7_COMBINE_PIECES_OF_PAPER", .flags = kMiniGame, .arg = 267, .target = 7005, .chapter = 7});
    // The paper slid under the door, the stick that pushes the key out onto it, the paper
    // pulled back with the key: the cursor shows a key on the door for all three.
    b.Use({.key = 7203, .name = "QUEST_7_INSERT_PAPER_DOOR_TO_DIRECTOR", .item = 6005, .target = 7104, .work = 3, .trigger = 7303, .itemIsKey = true, .dogHint = true, .chapter = 7});
    // The three steps run over three objects, 7104, 7106 and 7110, and fire 7303, 7311 and 7312.
    // Only the first two take an item; the last is a plain use, so itemIsKey is set there without
    // any .item.
    b.Use({.key = 7211, .name = "QUEST_7_INSERT_METAL_STICK_DOOR_TO_DIRECTOR", .item = 7004, .target = 7106, .work = 3, .trigger = 7311, .itemIsKey = true, .dogHint = true, .chapter = 7});
    b.Use({.key = 7212, .name = "QUEST_7_GET_PAPER_DOOR_TO_DIRECTOR", .target = 7110, .work = 1, .trigger = 7312, .itemIsKey = true, .dogHint = true, .chapter = 7});
}

} // namespace StoryTable
