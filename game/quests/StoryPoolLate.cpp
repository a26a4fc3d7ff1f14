// The pool's rows of chapters 8 to 17 in build order: the shelves and the magnetic card, the
// laundry, the stove and the hidden hole, the garage and the left wing, the cupboard and the
// matches, the warehouse, the generator, the exhibition floor with its lockers, rooms, statues
// and swords, the devices of the last chapters; then the showcase rows that only answer, the
// hotel's own wing (the security card, the lobby's lever, bell and cushion, the loft's TV), and
// the help quests
// that close the pool.
#include "game/quests/StoryTable.h"
#include "game/quests/StoryTableRows.h"

namespace StoryTable {

// These rows lean on the early ones: the help rows at the end start and stop on triggers fired
// there, such as 2310, 2317 and 7301, and item 4002 is first met there as a target. Several rows
// may share a target; they are then told apart by item, by unit or by chapter, so a new row needs
// a look at the others on its target. As before, key numbers say little about the chapter: 7213
// and 7214 belong to chapter 8.
void AddPoolRowsLate(CStoryBuilder& b)
{
    // ---- Chapters 7 and 8: the shelves, the magnetic card, the staff room ----
    b.Use({.key = StoryIds::kQuestShelvesPaper, .name = "QUEST_8_MINIGAME_POLKI_PAPER", .flags = kMiniGame, .arg = 268, .target = 8003, .chapter = 8});
    // The same mini-game, arg 268, as the row above, reached from 8103. Unlike the paired letter
    // rows it has a key of its own and is repeatable, so it stays open after the first reading.
    b.Use({.key = 8204, .name = "QUEST_8_MINIGAME_POLKI_PAPER_FROM_DOCS", .flags = kMiniGame, .arg = 268, .target = 8103, .repeatable = true, .chapter = 8});
    b.Use({.key = 7213, .name = "QUEST_7_MINIGAME_POLKI", .flags = kMiniGame, .arg = 1025, .target = 7111, .chapter = 8});
    // Takes all three parts at once; 6002 and 7003 bear the numbers of the two chapters before, so
    // they must not be used up earlier.
    b.Combine({.key = 8205, .name = "QUEST_8_COMBINE_MAGNETIC_CARD", .result = 8002, .trigger = 8305, .dogHint = true, .chapter = 8, .items = {6002, 7003, 8001}});
    b.Use({.key = 7214, .name = "QUEST_7_OPEN_PERSONAL_ROOM", .item = 7006, .target = 7103, .work = 1, .trigger = 7314, .dogHint = true, .chapter = 8, .sound = "door-key"});

    // ---- Chapter 9: the laundry ----
    b.Use({.key = 9201, .name = "QUEST_9_LOUNDRY_CABEL_BLOCK", .target = 9101, .failOnly = true, .chapter = 9});
    b.Use({.key = 9203, .name = "QUEST_9_TRY_TRIGGER_WITHOUT_SCOTCH", .target = 9102, .failOnly = true, .chapter = 9});
    // The bare use of 9102 only gets the answer of row 9203; with item 9001 it fires 9303, which
    // also starts the help for the floor buttons.
    b.Use({.key = 9204, .name = "QUEST_9_USE_SCOTCH_ON_TRIGGER", .units = 1, .item = 9001, .target = 9102, .trigger = 9303, .room = 9011, .dogHint = true, .chapter = 9});
    b.Use({.key = 9205, .name = "QUEST_9_EMPLOY_DOOR_TO_LONGE_1", .target = 9129, .failOnly = true, .chapter = 9});
    // Result and video are both 9004, but they are separate fields and must be changed separately.
    // The goal repeats the three parts in .items. Trigger 9308 starts the help for the hidden
    // hole.
    b.Combine({.key = 9217, .name = "QUEST_9_RECORDER_COMBINE", .result = 9004, .trigger = 9308, .video = 9004, .chapter = 9, .items = {8004, 8005, 9003}, .goal = {8004, 8005, 9003}});
    // The only one of the three Buttons rows that sets keepTriggerState to false; the statues and
    // the sword places leave it at its default. Completion fires 9302, which ends the floor button
    // help.
    b.Buttons({.key = 9202, .name = "QUEST_9_FLOOR_BUTTONS_PRESSED", .keepTriggerState = false, .trigger = 9302, .dogHint = true, .chapter = 9, .triggerIds = {9111, 9113}});
    // The washing machines: one holds the recorder's last part; the others are empty.
    b.Use({.key = 9206, .name = "QUEST_9_OPEN_STIRALKA_1", .target = 9121, .chapter = 9});
    b.Use({.key = 9207, .name = "QUEST_9_OPEN_STIRALKA_2", .target = 9122, .chapter = 9});
    // Machine 3 is the one with a consequence: it asks first, needs the unit of mask 2 and fires
    // 9305. The other numbered machines complete without a trigger. Names and targets both skip
    // the fifth, going from 9124 to 9126.
    b.Use({.key = 9208, .name = "QUEST_9_OPEN_STIRALKA_3", .units = 2, .flags = kAsk, .target = 9123, .ask = true, .trigger = 9305, .chapter = 9});
    b.Use({.key = 9209, .name = "QUEST_9_OPEN_STIRALKA_4", .target = 9124, .chapter = 9});
    b.Use({.key = 9210, .name = "QUEST_9_OPEN_STIRALKA_6", .target = 9126, .chapter = 9});
    b.Use({.key = 9211, .name = "QUEST_9_OPEN_STIRALKA_7", .target = 9127, .chapter = 9});
    b.Use({.key = 9212, .name = "QUEST_9_OPEN_STIRALKA_8", .target = 9128, .chapter = 9});
    b.Use({.key = 9213, .name = "QUEST_9_OPEN_STIRALKA", .target = 9120, .failOnly = true, .chapter = 9});

    // ---- Chapter 10: the stove, the crowbar, the hidden hole ----
    b.Use({.key = 10201, .name = "QUEST_10_PECH_EMPTY", .target = 10101, .failOnly = true, .chapter = 10});
    // Repeatable and without a trigger, so charcoal can be fetched again and again and nothing
    // else hangs on it.
    b.Use({.key = 10202, .name = "QUEST_10_GET_CHARCOAL", .target = 10102, .repeatable = true, .chapter = 10});
    // Same target as the empty stove's answer in 10201; item 10001 is what turns the refusal into
    // a completion.
    b.Use({.key = 10203, .name = "QUEST_10_LIGHT_CHARCOAL", .units = 1, .item = 10001, .target = 10101, .trigger = 10303, .room = 10500, .dogHint = true, .chapter = 10, .sound = "zippo"});
    // The freed crowbar is object 10105 and the frozen one 10104, so the order of this row and the
    // next does not decide which applies. The frozen one also has an answer for the lamp, in
    // chapter 3's row 3210.
    b.Use({.key = 10204, .name = "QUEST_10_GET_CROWBAR", .units = 2, .flags = kAsk, .target = 10105, .ask = true, .trigger = 10304, .chapter = 10});
    b.Use({.key = 10205, .name = "QUEST_10_CROWBAR_FROZEN", .target = 10104, .failOnly = true, .chapter = 10});
    b.Use({.key = 9215, .name = "QUEST_9_HIDDEN_HOLE", .target = 9131, .failOnly = true, .chapter = 10});
    // Item 10003 opens 9131, which without it only answers through 9215. The mini-game in the next
    // row sits on another object, 9132. Trigger 9306 ends the help that began with the recorder's
    // 9308.
    b.Use({.key = 9216, .name = "QUEST_9_OPEN_HIDDEN_HOLE", .units = 2, .item = 10003, .target = 9131, .work = 3, .trigger = 9306, .dogHint = true, .chapter = 10});
    b.Use({.key = 9218, .name = "QUEST_9_OPEN_HIDDEN_HOLE_OPEN_MINIGAME", .units = 1, .flags = kMiniGame, .arg = 1537, .target = 9132, .trigger = 9307, .dogHint = true, .chapter = 10});
    b.Use({.key = 10206, .name = "QUEST_10_HQ_DOOR_CLOSED", .target = 10110, .failOnly = true, .chapter = 10});

    // ---- Chapter 11: the garage, the left wing ----
    b.Use({.key = 11201, .name = "QUEST_11_BULB_WITH_CLOTH", .item = 11001, .target = 11101, .trigger = 11301, .chapter = 11});
    // The bulb 11003 has two possible places: on 11106 it is refused, on 11107 row 11211 accepts
    // it and fires 11307.
    b.Use({.key = 11202, .name = "QUEST_11_INSERT_BULB", .item = 11003, .target = 11106, .failOnly = true, .chapter = 11});
    // Uses the same arg, 1281, as the booth's inner door in 4211, so a change to that mini-game
    // touches both places. This row fires no trigger.
    b.Use({.key = 11204, .name = "QUEST_11_OPEN_HIDING", .units = 1, .flags = kMiniGame, .arg = 1281, .target = 11102, .dogHint = true, .chapter = 11});
    b.Use({.key = 11205, .name = "QUEST_11_GARAGE_DOOR", .target = 11103, .failOnly = true, .chapter = 11});
    b.Use({.key = 11206, .name = "QUEST_11_GARAGE_DOOR2", .target = 11104, .failOnly = true, .chapter = 11});
    b.Use({.key = 11207, .name = "QUEST_11_GARAGE_LOCK", .target = 11108, .failOnly = true, .chapter = 11});
    // Door 11103 cannot be opened on any of its rows: 11205 answers the bare use and this one item
    // 11002. The way through is 11105, which asks first and needs the unit of mask 2.
    b.Use({.key = 11208, .name = "QUEST_11_GARAGE_DOOR_CLOSED", .item = 11002, .target = 11103, .failOnly = true, .chapter = 11});
    b.Use({.key = 11209, .name = "QUEST_11_OPEN_GARAGE_DOOR", .units = 2, .flags = kAsk, .target = 11105, .ask = true, .work = 3, .trigger = 11306, .dogHint = true, .chapter = 11, .sound = "floor-lom"});
    b.Use({.key = 11211, .name = "QUEST_11_PLACE_BULB", .item = 11003, .target = 11107, .trigger = 11307, .chapter = 11});
    b.Use({.key = 11212, .name = "QUEST_11_OPEN_LEFT_WIND_DOOR_CLOSED", .target = 11109, .failOnly = true, .chapter = 11});
    // Trigger 11305 has three listeners: both generator rows of chapter 14 and the help for this
    // very door, which it ends.
    b.Use({.key = 11213, .name = "QUEST_11_OPEN_LEFT_WIND_DOOR", .item = 11004, .target = 11109, .work = 1, .trigger = 11305, .dogHint = true, .chapter = 11, .sound = "door-key"});

    // ---- Chapter 12: the cupboard, the stone collection, the matches ----
    b.Use({.key = StoryIds::kQuestMoveCupboard, .name = "QUEST_12_MOVE_CUPBOARD", .units = 2, .flags = kAsk, .target = 12101, .ask = true, .trigger = 12301, .dogHint = true, .chapter = 12, .sound = "floor-lom"});
    b.Use({.key = 12202, .name = "QUEST_12_STONE_IN_COLLECTION", .target = 12102, .chapter = 12});
    b.Use({.key = 12203, .name = "QUEST_12_MATCHES_MINIGAME_INACTIVE", .target = 12103, .failOnly = true, .chapter = 12});
    // The mini-game opens only with item 12001 in use; a bare use of 12103 is refused by 12203.
    b.Use({.key = 12204, .name = "QUEST_12_MATCHES_MINIGAME", .units = 1, .flags = kMiniGame, .arg = 1793, .item = 12001, .target = 12103, .trigger = 12303, .dogHint = true, .chapter = 12});

    // ---- Chapter 13: the warehouse ----
    b.Use({.key = 13201, .name = "QUEST_13_WAREHOUSE_STEAM_BLOCK", .target = 13101, .failOnly = true, .chapter = 13});
    b.Use({.key = 13203, .name = "QUEST_13_GATE", .target = 13103, .failOnly = true, .chapter = 13});
    // The cloth 11001 is also the item for the bulb in 11201, so it has to remain available after
    // that step for the gate to be opened.
    b.Use({.key = 13204, .name = "QUEST_13_GATE_WITH_CLOTH", .units = 1, .item = 11001, .target = 13103, .trigger = 13303, .chapter = 13});
    b.Use({.key = 13205, .name = "QUEST_13_GATE_CLOSE", .target = 13104, .failOnly = true, .chapter = 13});

    // ---- Chapter 14: the generator and the bulldozer ----
    b.Use({.key = 14201, .name = "QUEST_14_GENERATOR", .target = 14104, .failOnly = true, .chapter = 14});
    b.Use({.key = 14202, .name = "QUEST_14_BULLDOZER", .target = 14101, .failOnly = true, .chapter = 14});
    b.Use({.key = 14205, .name = "QUEST_14_EMPTY_JERRYCAN_BULLDOZER", .item = 14001, .target = 14101, .failOnly = true, .chapter = 14});
    // The bulldozer takes two steps on two objects. The hose 13002 goes on 14101 and fires 14306;
    // the can 14001 is then used on 14102 and fires 14307. The can on 14101, before the hose, is
    // only answered by 14205.
    b.Use({.key = 14206, .name = "QUEST_14_BULLDOZER_RUBBER_HOSE", .units = 1, .item = 13002, .target = 14101, .trigger = 14306, .dogHint = true, .chapter = 14});
    b.Use({.key = 14207, .name = "QUEST_14_BULLDOZER_FULL", .item = 14001, .target = 14102, .trigger = 14307, .dogHint = true, .chapter = 14});
    // This row and the next listen to the same two keys and differ in anyKeyClears. If 14304 fires
    // first, this one completes at once and fires 14305, while 14208 goes on waiting; when 11305
    // follows, 14208 completes and fires 14308. Without the flag both would complete together on
    // the second key.
    b.ManyToOne({.key = 14209, .name = "QUEST_14_GENERATOR_OR_LEFT_WING_CORRIDOR_KEY", .anyKeyClears = true, .trigger = 14305, .chapter = 14, .triggerKeys = {14304, 11305}});
    b.ManyToOne({.key = 14208, .name = "QUEST_14_GENERATOR_AND_LEFT_WING_CORRIDOR_KEY", .trigger = 14308, .dogHint = true, .chapter = 14, .triggerKeys = {14304, 11305}});

    // ---- Chapter 15: the exhibition floor ----
    b.Use({.key = 15201, .name = "QUEST_15_EXPO_DOOR_CLOSED", .target = 15101, .failOnly = true, .chapter = 15});
    // Shares arg 2561 with the canvas mini-game 16218, but can be repeated and fires nothing,
    // while 16218 fires 16316.
    b.Use({.key = 15202, .name = "QUEST_15_LEFT_WIND_PICTURE", .flags = kMiniGame, .arg = 2561, .target = 15102, .repeatable = true, .chapter = 15});
    b.Buttons({.key = 15207, .name = "QUEST_15_ROTATE_DOOR_STATUES", .trigger = 15311, .dogHint = true, .chapter = 15, .triggerIds = {15106, 15107}});
    // The security lockers: the fifth holds the conference window's cutter; the others are empty.
    b.Use({.key = 15212, .name = "QUEST_15_OPEN_SECURITY_LOCKER_1", .target = 15131, .failOnly = true, .chapter = 15});
    b.Use({.key = 15213, .name = "QUEST_15_OPEN_SECURITY_LOCKER_2", .target = 15132, .failOnly = true, .chapter = 15});
    b.Use({.key = 15214, .name = "QUEST_15_OPEN_SECURITY_LOCKER_3", .target = 15133, .failOnly = true, .chapter = 15});
    b.Use({.key = 15215, .name = "QUEST_15_OPEN_SECURITY_LOCKER_4", .target = 15134, .failOnly = true, .chapter = 15});
    // The other lockers are fail-only and so can never complete, unlike the empty washing
    // machines. This one needs the unit of mask 1, asks first and fires 15305.
    b.Use({.key = 15216, .name = "QUEST_15_OPEN_SECURITY_LOCKER_5", .units = 1, .flags = kAsk, .target = 15135, .ask = true, .trigger = 15305, .dogHint = true, .chapter = 15});
    b.Use({.key = 15217, .name = "QUEST_15_OPEN_SECURITY_LOCKER_6", .target = 15136, .failOnly = true, .chapter = 15});
    b.Use({.key = 15218, .name = "QUEST_15_OPEN_SECURITY_LOCKER_7", .target = 15137, .failOnly = true, .chapter = 15});
    b.Use({.key = 15219, .name = "QUEST_15_OPEN_SECURITY_LOCKER_8", .target = 15138, .failOnly = true, .chapter = 15});
    b.Use({.key = 15220, .name = "QUEST_15_OPEN_SECURITY_LOCKER_9", .target = 15139, .failOnly = true, .chapter = 15});
    b.Use({.key = 15221, .name = "QUEST_15_CONFERENCE_WINDOW", .target = 15123, .failOnly = true, .chapter = 15});
    // The guest rooms one to four, locked.
    b.Use({.key = 15222, .name = "QUEST_15_NUMBER_1", .target = 15141, .failOnly = true, .chapter = 15});
    // The refusals of the four rooms are paired with opening rows further down on the same
    // targets: 15010 opens room 2 and 15011 room 3 in chapter 15, 16001 opens room 1 and 16002
    // room 4 in chapter 16. None of the opening rows names a trigger.
    b.Use({.key = 15223, .name = "QUEST_15_NUMBER_2", .target = 15142, .failOnly = true, .chapter = 15});
    b.Use({.key = 15224, .name = "QUEST_15_NUMBER_3", .target = 15143, .failOnly = true, .chapter = 15});
    b.Use({.key = 15225, .name = "QUEST_15_NUMBER_4", .target = 15144, .failOnly = true, .chapter = 15});
    b.Use({.key = 15204, .name = "QUEST_15_DEVICE_1_MINIGAME", .units = 1, .flags = kMiniGame, .arg = 2049, .target = 15108, .trigger = 15303, .dogHint = true, .chapter = 15});
    b.Use({.key = StoryIds::kQuestOpenNumberTwo, .name = "QUEST_15_OPEN_NUMBER_2", .item = 15010, .target = 15142, .dogHint = true, .chapter = 15, .sound = "door-key"});
    b.Use({.key = 15226, .name = "QUEST_15_TOYSHIP_PLACE", .target = 15109, .failOnly = true, .chapter = 15});
    // With item 15002 the place 15109 completes and fires 15312; the bare use is answered by 15226
    // above.
    b.Use({.key = 15206, .name = "QUEST_15_INSERT_TOYSHIP", .item = 15002, .target = 15109, .trigger = 15312, .dogHint = true, .chapter = 15});
    b.Use({.key = 15227, .name = "QUEST_15_NUMBER_2_CUPBOARD", .target = 15145, .failOnly = true, .chapter = 15});
    b.Use({.key = 15208, .name = "QUEST_15_NUMBER_2_CUPBOARD_OPEN", .item = 15012, .target = 15145, .chapter = 15});
    // The only Combine row of the two pools that goes through a mini-game. Putting 15013 and 15014
    // together asks for arg 263, and the result is 15015.
    b.Combine({.key = 15210, .name = "QUEST_15_COMBINE_PHOTO", .flags = kMiniGame, .arg = 263, .result = 15015, .dogHint = true, .chapter = 15, .items = {15013, 15014}});
    // The other way to the photo, by using 15013 itself. Key and arg match the Combine row so that
    // both lead to one step; arg 263 also serves the torn paper of 6206.
    b.Use({.key = 15210, .name = "QUEST_15_COMBINE_PHOTO", .flags = kMiniGame, .arg = 263, .target = 15013, .chapter = 15});
    // The sword places of the exhibition hall are the buttons 15116 to 15119; sword n (item
    // 15005 + n) belongs on place n, and every other sword on a place only answers.
    b.Use({.key = 15235, .name = "QUEST_15_SWORD_PLACE_1", .target = 15116, .failOnly = true, .chapter = 15});
    // The four place rows without an item answer a bare use; those with an item follow in blocks
    // of four, one block for each sword.
    b.Use({.key = 15236, .name = "QUEST_15_SWORD_PLACE_2", .target = 15117, .failOnly = true, .chapter = 15});
    b.Use({.key = 15237, .name = "QUEST_15_SWORD_PLACE_3", .target = 15118, .failOnly = true, .chapter = 15});
    b.Use({.key = 15238, .name = "QUEST_15_SWORD_PLACE_4", .target = 15119, .failOnly = true, .chapter = 15});
    // Keys run sword by sword, then place by place, from 15240 to 15255. The right pairs lie on
    // the diagonal, five keys apart: 15240, 15245, 15250 and 15255. Sword 2, for example, is item
    // 15007, its place is 15117, and its row is 15240 + 4 + 1 = 15245. Only these four rows can
    // complete, and only they carry a dog hint.
    b.Use({.key = 15240, .name = "QUEST_15_SWORD_1_PLACE_1", .item = 15006, .target = 15116, .dogHint = true, .chapter = 15});
    b.Use({.key = 15241, .name = "QUEST_15_SWORD_1_PLACE_2", .item = 15006, .target = 15117, .failOnly = true, .chapter = 15});
    b.Use({.key = 15242, .name = "QUEST_15_SWORD_1_PLACE_3", .item = 15006, .target = 15118, .failOnly = true, .chapter = 15});
    b.Use({.key = 15243, .name = "QUEST_15_SWORD_1_PLACE_4", .item = 15006, .target = 15119, .failOnly = true, .chapter = 15});
    b.Use({.key = 15244, .name = "QUEST_15_SWORD_2_PLACE_1", .item = 15007, .target = 15116, .failOnly = true, .chapter = 15});
    b.Use({.key = 15245, .name = "QUEST_15_SWORD_2_PLACE_2", .item = 15007, .target = 15117, .dogHint = true, .chapter = 15});
    b.Use({.key = 15246, .name = "QUEST_15_SWORD_2_PLACE_3", .item = 15007, .target = 15118, .failOnly = true, .chapter = 15});
    b.Use({.key = 15247, .name = "QUEST_15_SWORD_2_PLACE_4", .item = 15007, .target = 15119, .failOnly = true, .chapter = 15});
    b.Use({.key = 15248, .name = "QUEST_15_SWORD_3_PLACE_1", .item = 15008, .target = 15116, .failOnly = true, .chapter = 15});
    b.Use({.key = 15249, .name = "QUEST_15_SWORD_3_PLACE_2", .item = 15008, .target = 15117, .failOnly = true, .chapter = 15});
    b.Use({.key = 15250, .name = "QUEST_15_SWORD_3_PLACE_3", .item = 15008, .target = 15118, .dogHint = true, .chapter = 15});
    b.Use({.key = 15251, .name = "QUEST_15_SWORD_3_PLACE_4", .item = 15008, .target = 15119, .failOnly = true, .chapter = 15});
    b.Use({.key = 15252, .name = "QUEST_15_SWORD_4_PLACE_1", .item = 15009, .target = 15116, .failOnly = true, .chapter = 15});
    b.Use({.key = 15253, .name = "QUEST_15_SWORD_4_PLACE_2", .item = 15009, .target = 15117, .failOnly = true, .chapter = 15});
    b.Use({.key = 15254, .name = "QUEST_15_SWORD_4_PLACE_3", .item = 15009, .target = 15118, .failOnly = true, .chapter = 15});
    b.Use({.key = 15255, .name = "QUEST_15_SWORD_4_PLACE_4", .item = 15009, .target = 15119, .dogHint = true, .chapter = 15});
    // Watches the four places themselves, not the quest keys of the sword rows, so its list must
    // match the targets 15116 to 15119 used above. The first place also serves as completion
    // object; trigger 15317 is the only one the swords lead to, since their own rows have none.
    b.Buttons({.key = 15209, .name = "QUEST_15_INSERT_SWORDS", .completionObject = 15116, .trigger = 15317, .dogHint = true, .chapter = 15, .triggerIds = {15116, 15117, 15118, 15119}});
    b.Use({.key = 15228, .name = "QUEST_15_OPEN_NUMBER_3", .item = 15011, .target = 15143, .dogHint = true, .chapter = 15, .sound = "door-key"});
    b.Use({.key = 15229, .name = "QUEST_15_OPEN_EXPO_WINDOW", .units = 2, .flags = kAsk, .target = 15110, .ask = true, .trigger = 15313, .dogHint = true, .chapter = 15});
    // No item is needed, only the unit of mask 1 and the mini-game. Its arg, 516, is the one that
    // the e-mail row 16227 uses.
    b.Use({.key = 15230, .name = "QUEST_15_OPEN_NUMBER_1_CUPBOARD", .units = 1, .flags = kMiniGame, .arg = 516, .target = 15146, .dogHint = true, .chapter = 15});
    b.Use({.key = 15231, .name = "QUEST_15_OPEN_NUMBER_4_CUPBOARD", .item = 15016, .target = 15147, .chapter = 15});
    // The item is 4002, the object read in the booth in chapter 4, so it must still be at hand
    // this late in the game.
    b.Use({.key = 15232, .name = "QUEST_15_READ_PALM", .item = 4002, .target = 15111, .trigger = 15314, .chapter = 15});
    b.Use({.key = 16201, .name = "QUEST_16_DEVICE_2", .target = 16102, .failOnly = true, .chapter = 16});
    b.Use({.key = 15233, .name = "QUEST_15_OPEN_SECURITY_LOCKER", .target = 15130, .failOnly = true, .chapter = 15});
    b.Use({.key = 15234, .name = "QUEST_15_CONFERENCE_DOOR", .target = 15124, .failOnly = true, .chapter = 16});
    // The row above takes the same door in the same chapter and also without an item. What sets
    // this one apart is the unit of mask 1 together with the room 11604; it asks first and then
    // fires 15318. Dropping .units here would blur the two.
    b.Use({.key = 15211, .name = "QUEST_15_OPEN_CONFERENCE_DOOR", .units = 1, .flags = kAsk, .target = 15124, .ask = true, .trigger = 15318, .room = 11604, .dogHint = true, .chapter = 16});

    // ---- Chapter 16: the cases, the rooms one and four, the devices ----
    b.Use({.key = 16202, .name = "QUEST_16_STEEL_CASE", .target = 16103, .failOnly = true, .chapter = 16});
    // Both an item and a mini-game are needed: 16004 on the case opens arg 1537, which the hidden
    // hole's row 9218 also uses. Without the item, 16202 answers.
    b.Use({.key = 16203, .name = "QUEST_16_OPEN_STEEL_CASE", .units = 1, .flags = kMiniGame, .arg = 1537, .item = 16004, .target = 16103, .trigger = 16302, .dogHint = true, .chapter = 16, .sound = "steel-shelf"});
    b.Use({.key = 16204, .name = "QUEST_16_OPEN_NUMBER_1", .item = 16001, .target = 15141, .dogHint = true, .chapter = 16, .sound = "door-key"});
    b.Use({.key = 16205, .name = "QUEST_16_LEATHER_CASE", .target = 16104, .failOnly = true, .chapter = 16});
    b.Use({.key = 16207, .name = "QUEST_16_OPEN_LEATHER_CASE", .units = 2, .item = 16008, .target = 16104, .trigger = 16303, .dogHint = true, .chapter = 16});
    b.Use({.key = 16208, .name = "QUEST_16_OPEN_HQ_ROOM_KEY", .item = 16009, .target = 16105, .trigger = 16304, .chapter = 16});
    b.Use({.key = 16209, .name = "QUEST_16_OPEN_NUMBER_4", .item = 16002, .target = 15144, .dogHint = true, .chapter = 16, .sound = "door-key"});
    // The camera 16014 made here is what row 16212 expects on device 4; neither part has a row of
    // its own on that device.
    b.Combine({.key = 16210, .name = "QUEST_16_COMBINE_CAMERA", .result = 16014, .dogHint = true, .chapter = 16, .items = {16012, 16013}});
    b.Use({.key = 16211, .name = "QUEST_16_DEVICE_4", .target = 16106, .failOnly = true, .chapter = 16});
    // Device 4 takes two things on one target, each with its own row and trigger: the camera fires
    // 16308 and the cable 16309. Neither row refers to the other, so the table sets no order
    // between them.
    b.Use({.key = 16212, .name = "QUEST_16_DEVICE_4_CAMERA", .units = 1, .item = 16014, .target = 16106, .trigger = 16308, .chapter = 16});
    b.Use({.key = 16213, .name = "QUEST_16_DEVICE_4_CABLE", .units = 1, .item = 16015, .target = 16106, .trigger = 16309, .dogHint = true, .chapter = 16, .sound = "tricky-device"});
    b.Use({.key = 16214, .name = "QUEST_16_PRINT_PHOTO", .units = 1, .flags = kMiniGame, .arg = 518, .target = 16107, .trigger = 16310, .room = 11604, .dogHint = true, .chapter = 16});
    b.Use({.key = 16215, .name = "QUEST_16_CANVAS_MINIGAME_INACTIVE", .target = 16108, .failOnly = true, .chapter = 16});
    // Counts the three canvases as they are picked up, in any order, and fires 16311 after the
    // last. The next row uses item 16024, which is none of the three.
    b.ManyToOne({.key = 16217, .name = "QUEST_16_CANVASES", .trigger = 16311, .chapter = 16, .pickupKeys = {16021, 16022, 16023}, .goal = {16021, 16022, 16023}});
    b.Use({.key = StoryIds::kQuestApplyCanvases, .name = "QUEST_16_APPLY_CANVASES", .item = 16024, .target = 16108, .trigger = 16312, .dogHint = true, .chapter = 16});
    // The mini-game sits on 16110, while the canvases were applied to 16108, which without them
    // only answers through 16215.
    b.Use({.key = 16218, .name = "QUEST_16_CANVAS_MINIGAME", .flags = kMiniGame, .arg = 2561, .target = 16110, .trigger = 16316, .dogHint = true, .chapter = 16});
    b.Use({.key = 16219, .name = "QUEST_16_DEVICE_2_TO_VIBRATING", .item = 16025, .target = 16102, .trigger = 16317, .dogHint = true, .chapter = 16});
    b.Use({.key = 16220, .name = "QUEST_16_DEVICE_2_VIBRATING", .target = 16112, .failOnly = true, .chapter = 16});
    // Device 2 in its second state is object 16112. The row above answers there, and this one, for
    // the unit of mask 2, opens the mini-game and fires 16318.
    b.Use({.key = 16221, .name = "QUEST_16_DEVICE_2_TO_READY", .units = 2, .flags = kMiniGame, .arg = 517, .target = 16112, .trigger = 16318, .dogHint = true, .chapter = 16});
    // Needs both steps of device 2, 16317 from item 16025 and 16318 from the mini-game. It fires
    // no trigger, so its own completion is its whole effect in this table.
    b.ManyToOne({.key = 16222, .name = "QUEST_16_DEVICE_2_READY", .chapter = 16, .triggerKeys = {16317, 16318}});
    b.Use({.key = 16223, .name = "QUEST_16_USE_POT", .item = 16020, .target = 16114, .trigger = 16321, .chapter = 16});
    b.Use({.key = 16224, .name = "QUEST_16_PRODUCE_DETAIL_1", .units = 1, .flags = kMiniGame, .arg = 2305, .target = 16115, .trigger = 16322, .dogHint = true, .chapter = 16});
    b.Use({.key = 16225, .name = "QUEST_16_PRODUCE_DETAIL_2", .units = 1, .flags = kMiniGame, .arg = 2816, .target = 16116, .trigger = 16323, .dogHint = true, .chapter = 16});
    // Fires 16324 once both details are made; the two mini-games above may be done in either
    // order.
    b.ManyToOne({.key = 16226, .name = "QUEST_16_PRODUCE_BOTH_DETAILS", .trigger = 16324, .chapter = 16, .triggerKeys = {16322, 16323}});
    b.Use({.key = 16227, .name = "QUEST_16_READ_EMAIL", .flags = kMiniGame, .arg = 516, .target = 16117, .repeatable = true, .chapter = 16});
    b.Use({.key = 16228, .name = "QUEST_16_LASER_BLOCK", .target = 16118, .failOnly = true, .chapter = 16});
    b.Use({.key = 16229, .name = "QUEST_16_DEVICE_3", .target = 16119, .failOnly = true, .chapter = 16});
    // Four details go on one target, each with its own trigger: items 16016 to 16019 fire 16314,
    // 16315, 16319 and 16320. The gap is real, for 16316 to 16318 belong to the canvas and device
    // 2 rows, so a trigger cannot be worked out from the item number.
    b.Use({.key = 16230, .name = "QUEST_16_DEVICE_3_WITH_DETAIL_1", .item = 16016, .target = 16119, .trigger = 16314, .dogHint = true, .chapter = 16});
    b.Use({.key = 16231, .name = "QUEST_16_DEVICE_3_WITH_DETAIL_2", .item = 16017, .target = 16119, .trigger = 16315, .dogHint = true, .chapter = 16});
    b.Use({.key = 16232, .name = "QUEST_16_DEVICE_3_WITH_DETAIL_3", .item = 16018, .target = 16119, .trigger = 16319, .dogHint = true, .chapter = 16});
    b.Use({.key = 16233, .name = "QUEST_16_DEVICE_3_WITH_DETAIL_4", .item = 16019, .target = 16119, .trigger = 16320, .dogHint = true, .chapter = 16});
    b.Combine({.key = 16234, .name = "QUEST_16_COMBINE_HOOK", .result = 16028, .dogHint = true, .chapter = 16, .items = {16026, 16027}});
    // Needs the hook 16028 that the row above combines from 16026 and 16027.
    b.Use({.key = 16235, .name = "QUEST_16_GET_DETAIL_3_FROM_STEEP", .item = 16028, .target = 16120, .trigger = 16326, .dogHint = true, .chapter = 16});

    // ---- The showcase pieces of the exhibition: they only answer, and the pointer does not
    // take them for the objects of an open quest ----
    b.Use({.key = 2428, .name = "QUEST_2_EXPO_OBJECT_1", .target = 2261, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    // Fail-only rows never count as open work, and DumpStages lists them as DONE from the start.
    // All the pieces sit in chapter 17, whatever chapter their key numbers suggest.
    b.Use({.key = 2429, .name = "QUEST_2_EXPO_OBJECT_2", .target = 2262, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 2430, .name = "QUEST_2_EXPO_OBJECT_3", .target = 2263, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 2431, .name = "QUEST_2_EXPO_OBJECT_4", .target = 2264, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 15256, .name = "QUEST_15_EXPO_DEVICE_1", .target = 15150, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 16236, .name = "QUEST_16_EXPO_DEVICE_2", .target = 16150, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 16237, .name = "QUEST_16_EXPO_DEVICE_3", .target = 16151, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 16238, .name = "QUEST_16_EXPO_DEVICE_4", .target = 16152, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 16239, .name = "QUEST_16_EXPO_PICTURES", .target = 16153, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});
    b.Use({.key = 16240, .name = "QUEST_16_EXPO_SWORD_PLACES", .target = 16154, .failOnly = true, .excludeFromObjectQuery = true, .chapter = 17});

    // ---- The hotel's own wing, the guests' side way in chapter 5 ----
    // The security card found on the lobby's floor: the guests look it over as they take it (its
    // own message, the night watch's recording, waits for the security terminal that reads it,
    // 2240, the one object a card may be taken to).
    b.Held({.key = 5214, .name = "QUEST_5_PICKUP_SECURITY_CARD", .item = 18099, .video = 18097, .chapter = 5, .goal = {18099}});
    // The lever by the reception desk opens the old library (door, room and roof) by its own key.
    b.Use({.key = 5215, .name = "QUEST_5_OLD_LIBRARY_LEVER", .target = 18098, .work = 1, .chapter = 5, .sound = "switch"});
    // The reception's bell calls the kitchen open by its own key: the restaurant's sliding door,
    // the kitchen and the stove's glow.
    b.Use({.key = 5216, .name = "QUEST_5_RING_RECEPTION_BELL", .target = 18022, .work = 1, .chapter = 5});
    // The lobby sofa's cushion, with the spare key under it.
    b.Use({.key = 5217, .name = "QUEST_5_LOOK_UNDER_CUSHION", .target = 18962, .chapter = 5});
    // The loft's TV, switched on from the sofa in front of it (the sofa hands the click to the
    // TV's switch, 2220, once the bell's key has made it work).
    b.Use({.key = 5218, .name = "QUEST_5_LOFT_TV", .target = 2220, .chapter = 5});
    // The crank of the kitchen's old booth (18772, which the pointer cannot use) sends the guest
    // who turns it into the booth, which takes it up to the loft.
    b.Use({.key = 5219, .name = "QUEST_5_CRANK_OLD_BOOTH", .flags = kSendUnit, .arg = 18772, .target = 18773, .work = 1, .chapter = 5});

    // ---- The help quests: a unit's help text from one trigger key to another ----
    b.Help({.hintKey = "HINT_QUEST_9_OPEN_HIDDEN_HOLE_TRUE", .units = 255, .delay = 10, .object = 9131, .chapter = 17, .show = 9308, .done = 9306});
    // A delay of 1000000, against 5 to 15 in the other help rows, in practice keeps this text from
    // appearing before 4301 ends it.
    b.Help({.hintKey = "HINT_QUEST_4_TRANSFORMER_UNIT_TRUE", .units = 3, .delay = 1000000, .object = 4102, .chapter = 17, .show = 3304, .done = 4301});
    b.Help({.hintKey = "HINT_QUEST_12_MOVE_CUPBOARD_TRUE", .units = 2, .delay = 10, .object = 12101, .chapter = 17, .show = 11308, .done = 12301});
    // Starts on the taped switch, 9303, and ends on the buttons, 9302. The show key may be the
    // higher number; the two are not a range. The help points at 9111, the first of the two
    // buttons.
    b.Help({.hintKey = "HINT_QUEST_9_LOUNDRY_FLOOR_BUTTONS_TRUE", .units = 255, .delay = 10, .object = 9111, .chapter = 17, .show = 9303, .done = 9302});
    b.Help({.hintKey = "HINT_QUEST_7_LIBRARY_STONE_HOLE_TRUE", .units = 255, .delay = 10, .object = 7108, .chapter = 17, .show = 7301, .done = 7309});
    b.Help({.hintKey = "HINT_QUEST_2_REMOVE_PAITING_FROM_WALL_TRUE", .units = 255, .delay = 10, .object = 2103, .chapter = 17, .show = 2315, .done = 2310});
    // Takes over where the painting's help stops, as 2310 is the done key of the row above and the
    // show key here. It addresses the unit of mask 1 only.
    b.Help({.hintKey = "HINT_QUEST_3_NOTEBOOK_ON_SAFE_TRUE", .units = 1, .delay = 10, .object = 2104, .chapter = 17, .show = 2310, .done = 3304});
    // This row and the next form a chain listed backwards: 2312, the silver plate, starts the TV
    // help; 2317 ends that and starts this one; 2320, from any of the four records, ends this.
    b.Help({.hintKey = "HINT_QUEST_2_VINIL_USE_ON_TURNTABLE_TRUE", .units = 255, .delay = 15, .object = 2250, .chapter = 17, .show = 2317, .done = 2320});
    b.Help({.hintKey = "HINT_QUEST_2_SWITCH_INACTIVE_TV_ON_TRUE", .units = 255, .delay = 10, .object = 2106, .chapter = 17, .show = 2312, .done = 2317});
    // The kitchen door gives two texts at once: same object, show and done keys, but the TRUE text
    // goes to mask 2, the unit that can break the door, and the FALSE text to mask 1. Change the
    // shared keys in both rows together.
    b.Help({.hintKey = "HINT_QUEST_3_BRAKE_KITCHEN_DOOR_TRUE", .units = 2, .delay = 10, .object = 3101, .chapter = 17, .show = 2315, .done = 3301});
    b.Help({.hintKey = "HINT_QUEST_3_BRAKE_KITCHEN_DOOR_FALSE", .units = 1, .delay = 10, .object = 3101, .chapter = 17, .show = 2315, .done = 3301});
    // Ends on 11305, the trigger fired when item 11004 opens the left wing's door.
    b.Help({.hintKey = "HINT_QUEST_11_OPEN_DOOR_TO_LEFT_WIND_TRUE", .units = 255, .delay = 5, .object = 11109, .chapter = 17, .show = 11304, .done = 11305});
}

} // namespace StoryTable
