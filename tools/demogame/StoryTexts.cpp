// The story's texts: each quest name gets a failure line (the closed, frozen, empty ... ones
// from the words of its name, the others a plain line a guest says), a line for the unit that
// may not do it and a question; the steps a player takes have goal lines written for them (a
// row that only answers a wrong use has none), and the questions of the asking rows and the help
// hints their own lines. The stage banners, the names of the story's objects and items and the
// titles of its rooms come with them.
#include "tools/demogame/StoryWorld.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace DemoGame {

namespace {

// Every quest name of the story, in name order.
const char* const kStoryQuestNames[] = {
"QUEST_0_CAR_1",
"QUEST_0_CAR_2",
"QUEST_0_CAR_2_1",
"QUEST_0_CAR_3",
"QUEST_0_CAR_4",
"QUEST_0_OPEN_STOROJKA_DOOR",
"QUEST_0_SEARCH_KEY_IN_CAR",
"QUEST_10_CROWBAR_FROZEN",
"QUEST_10_GET_CHARCOAL",
"QUEST_10_GET_CROWBAR",
"QUEST_10_HQ_DOOR_CLOSED",
"QUEST_10_LIGHT_CHARCOAL",
"QUEST_10_OPEN_HQ",
"QUEST_10_PECH_EMPTY",
"QUEST_11_BULB_WITH_CLOTH",
"QUEST_11_GARAGE_DOOR",
"QUEST_11_GARAGE_DOOR2",
"QUEST_11_GARAGE_DOOR_CLOSED",
"QUEST_11_GARAGE_LOCK",
"QUEST_11_INSERT_BULB",
"QUEST_11_OPEN_GARAGE_DOOR",
"QUEST_11_OPEN_GARAGE_LOCK",
"QUEST_11_OPEN_HIDING",
"QUEST_11_OPEN_LEFT_WIND_DOOR",
"QUEST_11_OPEN_LEFT_WIND_DOOR_CLOSED",
"QUEST_11_OPEN_WAREHOUSE_DOOR",
"QUEST_11_PLACE_BULB",
"QUEST_12_MATCHES_MINIGAME",
"QUEST_12_MATCHES_MINIGAME_INACTIVE",
"QUEST_12_MOVE_CUPBOARD",
"QUEST_12_STONE_IN_COLLECTION",
"QUEST_13_BRAKE_GENERATOR_DOOR",
"QUEST_13_GATE",
"QUEST_13_GATE_CLOSE",
"QUEST_13_GATE_WITH_CLOTH",
"QUEST_13_WAREHOUSE_STEAM_BLOCK",
"QUEST_14_BULLDOZER",
"QUEST_14_BULLDOZER_FULL",
"QUEST_14_BULLDOZER_RUBBER_HOSE",
"QUEST_14_EMPTY_JERRYCAN_BULLDOZER",
"QUEST_14_FULL_GENERATOR",
"QUEST_14_GENERATOR",
"QUEST_14_GENERATOR_AND_LEFT_WING_CORRIDOR_KEY",
"QUEST_14_GENERATOR_OR_LEFT_WING_CORRIDOR_KEY",
"QUEST_14_REPAIR_GENERATOR",
"QUEST_15_COMBINE_PHOTO",
"QUEST_15_CONFERENCE_DOOR",
"QUEST_15_CONFERENCE_WINDOW",
"QUEST_15_DEVICE_1_MINIGAME",
"QUEST_15_EXPO_DEVICE_1",
"QUEST_15_EXPO_DOOR_CLOSED",
"QUEST_15_INSERT_SWORDS",
"QUEST_15_INSERT_TOYSHIP",
"QUEST_15_LEFT_WIND_PICTURE",
"QUEST_15_NUMBER_1",
"QUEST_15_NUMBER_2",
"QUEST_15_NUMBER_2_CUPBOARD",
"QUEST_15_NUMBER_2_CUPBOARD_OPEN",
"QUEST_15_NUMBER_3",
"QUEST_15_NUMBER_4",
"QUEST_15_OPEN_CONFERENCE_DOOR",
"QUEST_15_OPEN_CONFERENCE_WINDOW",
"QUEST_15_OPEN_EXPO_WINDOW",
"QUEST_15_OPEN_NUMBER_1_CUPBOARD",
"QUEST_15_OPEN_NUMBER_2",
"QUEST_15_OPEN_NUMBER_3",
"QUEST_15_OPEN_NUMBER_4_CUPBOARD",
"QUEST_15_OPEN_SECURITY_LOCKER",
"QUEST_15_OPEN_SECURITY_LOCKER_1",
"QUEST_15_OPEN_SECURITY_LOCKER_2",
"QUEST_15_OPEN_SECURITY_LOCKER_3",
"QUEST_15_OPEN_SECURITY_LOCKER_4",
"QUEST_15_OPEN_SECURITY_LOCKER_5",
"QUEST_15_OPEN_SECURITY_LOCKER_6",
"QUEST_15_OPEN_SECURITY_LOCKER_7",
"QUEST_15_OPEN_SECURITY_LOCKER_8",
"QUEST_15_OPEN_SECURITY_LOCKER_9",
"QUEST_15_READ_PALM",
"QUEST_15_ROTATE_DOOR_STATUES",
"QUEST_15_SWORD_1_PLACE_1",
"QUEST_15_SWORD_1_PLACE_2",
"QUEST_15_SWORD_1_PLACE_3",
"QUEST_15_SWORD_1_PLACE_4",
"QUEST_15_SWORD_2_PLACE_1",
"QUEST_15_SWORD_2_PLACE_2",
"QUEST_15_SWORD_2_PLACE_3",
"QUEST_15_SWORD_2_PLACE_4",
"QUEST_15_SWORD_3_PLACE_1",
"QUEST_15_SWORD_3_PLACE_2",
"QUEST_15_SWORD_3_PLACE_3",
"QUEST_15_SWORD_3_PLACE_4",
"QUEST_15_SWORD_4_PLACE_1",
"QUEST_15_SWORD_4_PLACE_2",
"QUEST_15_SWORD_4_PLACE_3",
"QUEST_15_SWORD_4_PLACE_4",
"QUEST_15_SWORD_PLACE_1",
"QUEST_15_SWORD_PLACE_2",
"QUEST_15_SWORD_PLACE_3",
"QUEST_15_SWORD_PLACE_4",
"QUEST_15_TOYSHIP_PLACE",
"QUEST_16_APPLY_CANVASES",
"QUEST_16_CANVASES",
"QUEST_16_CANVAS_MINIGAME",
"QUEST_16_CANVAS_MINIGAME_INACTIVE",
"QUEST_16_COMBINE_CAMERA",
"QUEST_16_COMBINE_HOOK",
"QUEST_16_DEVICE_2",
"QUEST_16_DEVICE_2_READY",
"QUEST_16_DEVICE_2_TO_READY",
"QUEST_16_DEVICE_2_TO_VIBRATING",
"QUEST_16_DEVICE_2_VIBRATING",
"QUEST_16_DEVICE_3",
"QUEST_16_DEVICE_3_ON",
"QUEST_16_DEVICE_3_WITH_DETAIL_1",
"QUEST_16_DEVICE_3_WITH_DETAIL_2",
"QUEST_16_DEVICE_3_WITH_DETAIL_3",
"QUEST_16_DEVICE_3_WITH_DETAIL_4",
"QUEST_16_DEVICE_4",
"QUEST_16_DEVICE_4_CABLE",
"QUEST_16_DEVICE_4_CAMERA",
"QUEST_16_EXPO_DEVICE_2",
"QUEST_16_EXPO_DEVICE_3",
"QUEST_16_EXPO_DEVICE_4",
"QUEST_16_EXPO_PICTURES",
"QUEST_16_EXPO_SWORD_PLACES",
"QUEST_16_GET_DETAIL_3_FROM_STEEP",
"QUEST_16_LASER_BLOCK",
"QUEST_16_LEATHER_CASE",
"QUEST_16_OPEN_HQ_ROOM_KEY",
"QUEST_16_OPEN_LEATHER_CASE",
"QUEST_16_OPEN_NUMBER_1",
"QUEST_16_OPEN_NUMBER_4",
"QUEST_16_OPEN_STEEL_CASE",
"QUEST_16_PRINT_PHOTO",
"QUEST_16_PRODUCE_BOTH_DETAILS",
"QUEST_16_PRODUCE_DETAIL_1",
"QUEST_16_PRODUCE_DETAIL_2",
"QUEST_16_READ_EMAIL",
"QUEST_16_STEEL_CASE",
"QUEST_16_USE_POT",
"QUEST_17_COMBINE_RADIO",
"QUEST_1_COMBINE_LETTER",
"QUEST_1_COMBINE_LETTER_PIECES",
"QUEST_1_COMBINE_TEARED_LETTER",
"QUEST_1_COMBINE_WET_PAPER",
"QUEST_1_OPEN_HOTEL_DOOR",
"QUEST_1_PICKUP_HOTEL_KEY",
"QUEST_1_PICKUP_SALT",
"QUEST_1_SNOW_DRIFT",
"QUEST_1_USE_SALT_ON_SNOW",
"QUEST_2_3_KEY_CHEST_INSIDE_EMPTY",
"QUEST_2_BOTH_PLATES_INSERT",
"QUEST_2_BOTH_PLATES_INSERT_AND_REMOTE_COMBINED_AND_TV_ON",
"QUEST_2_COMBINE_REMOTE",
"QUEST_2_DOOR_TO_KORIDOR_CLOSED",
"QUEST_2_EXPO_OBJECT_1",
"QUEST_2_EXPO_OBJECT_2",
"QUEST_2_EXPO_OBJECT_3",
"QUEST_2_EXPO_OBJECT_4",
"QUEST_2_GOLD_PLATE_WRONG_INSERT",
"QUEST_2_OPEN_3_KEY_CHEST",
"QUEST_2_PHONE",
"QUEST_2_PICKUP_BATTERY",
"QUEST_2_PICKUP_BUST",
"QUEST_2_PICKUP_PULT",
"QUEST_2_PICKUP_PULT_AND_BATTERY",
"QUEST_2_REMOVE_PAITING_FROM_WALL",
"QUEST_2_SAFE_BEHIND_PAINTING_WITHOUT_NOTEBOOK",
"QUEST_2_SILVER_PLATE_INSERT",
"QUEST_2_SILVER_PLATE_WRONG_INSERT",
"QUEST_2_SWITCH_INACTIVE_TV_ON",
"QUEST_2_TRY_OPEN_3_KEY_CHEST",
"QUEST_2_TURBTABLE_INACTIVE",
"QUEST_2_USE_KEY_1_FOR_CHEST",
"QUEST_2_USE_KEY_2_FOR_CHEST",
"QUEST_2_USE_REMOTE_WITHOUT_BATTERY",
"QUEST_2_VINIL_1_USE_ON_TURNTABLE",
"QUEST_2_VINIL_2_USE_ON_TURNTABLE",
"QUEST_2_VINIL_3_USE_ON_TURNTABLE",
"QUEST_2_VINIL_4_USE_ON_TURNTABLE",
"QUEST_2_VINIL_USE_ON_TURNTABLE",
"QUEST_3_34_PUZZLE",
"QUEST_3_BRAKE_KITCHEN_DOOR",
"QUEST_3_BRAKE_KITCHEN_DOOR_WITHOUT_BUST",
"QUEST_3_COMBINE_LAMP_WITH_GAS",
"QUEST_3_DOOR_TO_LOUNDRY_CLOSED",
"QUEST_3_DOOR_TO_WAREHOUSE_CLOSED",
"QUEST_3_DOOR_TO_WORKSHOP_CLOSED",
"QUEST_3_FAKE_DOOR_TO_LIBRARY",
"QUEST_3_FAKE_TERMINAL_TO_LIBRARY",
"QUEST_3_FAKE_TERMINAL_TO_LIBRARY_WITH_NOTEBOOK",
"QUEST_3_LAMP_TO_FROZEN_CROWBAR",
"QUEST_3_NOTEBOOK_ON_SAFE",
"QUEST_3_OPEN_BROKEN_KITCHEN_DOOR",
"QUEST_3_OPEN_STOROJKA_BACK_DOOR",
"QUEST_3_OPEN_TERMINAL_WITHOUT_NOTEBOOK",
"QUEST_3_PHONE",
"QUEST_4_BUDKA_KEY",
"QUEST_4_BUDKA_WITHOUT_KEY",
"QUEST_4_COMBINE_BUDKA_KEY",
"QUEST_4_OPEN_BUDKA_DOOR",
"QUEST_4_OPEN_BUDKA_INNER_DOOR",
"QUEST_4_OPEN_FENCE_BUTTON",
"QUEST_4_OPEN_VENTILATION",
"QUEST_4_OPEN_VENTILATION_WITHOUT_SCREWDRIVER",
"QUEST_4_READ_PALM",
"QUEST_4_TRIGGER_IN_BUDKA",
"QUEST_4_UNFREEZ_BUDKA_DOOR",
"QUEST_4_UNFREEZ_BUDKA_DOOR_EMPTY_LAMP",
"QUEST_5_BOOKSHELF",
"QUEST_5_CRANK_OLD_BOOTH",
"QUEST_5_DINAMIT_PICKUP",
"QUEST_5_DROP_BILLBOARD",
"QUEST_5_GET_TAZ",
"QUEST_5_INSERT_BOOK",
"QUEST_5_INSERT_SHVAB",
"QUEST_5_INSERT_TAZ",
"QUEST_5_KNIGHT_EQUIPPED",
"QUEST_5_LEFT_HAND",
"QUEST_5_LOFT_TV",
"QUEST_5_LOOK_UNDER_CUSHION",
"QUEST_5_OLD_LIBRARY_LEVER",
"QUEST_5_OPEN_LIBRARY_DOOR",
"QUEST_5_PICKUP_SECURITY_CARD",
"QUEST_5_READ_EMAIL",
"QUEST_5_RIGHT_HAND",
"QUEST_5_RING_RECEPTION_BELL",
"QUEST_5_WATCH_PICTURE",
"QUEST_6_BIG_GATE_TO_EMPLOY",
"QUEST_6_BLANK_TO_BULB",
"QUEST_6_COMBINE_PIECES_OF_PAPER",
"QUEST_6_INSERT_GEAR_1",
"QUEST_6_OPEN_DOOR_TO_EMPLOY",
"QUEST_6_USE_DINAMIT",
"QUEST_7_4_PART_STONE_COMBINE",
"QUEST_7_COMBINE_PIECES_OF_PAPER",
"QUEST_7_GET_PAPER_DOOR_TO_DIRECTOR",
"QUEST_7_INSERT_GEAR_2",
"QUEST_7_INSERT_METAL_STICK_DOOR_TO_DIRECTOR",
"QUEST_7_INSERT_METAL_STICK_DOOR_TO_DIRECTOR_WITHOUT_SHIT",
"QUEST_7_INSERT_PAPER_DOOR_TO_DIRECTOR",
"QUEST_7_MINIGAME_POLKI",
"QUEST_7_OPEN_DOOR_TO_RIRECTOR",
"QUEST_7_OPEN_PERSONAL_ROOM",
"QUEST_7_PERSONAL_DOOR_TO_DIRECTOR",
"QUEST_7_PERSONAL_DOOR_TO_DIRECTOR_WITHOUT_PAPER",
"QUEST_7_STONE_HOLE",
"QUEST_7_STONE_INSERT",
"QUEST_8_COMBINE_MAGNETIC_CARD",
"QUEST_8_MINIGAME_POLKI_PAPER",
"QUEST_8_MINIGAME_POLKI_PAPER_FROM_DOCS",
"QUEST_8_OPEN_DOOR_TO_LOUNDRY",
"QUEST_9_EMPLOY_DOOR_TO_LONGE_1",
"QUEST_9_FLOOR_BUTTONS_PRESSED",
"QUEST_9_HIDDEN_HOLE",
"QUEST_9_LOUNDRY_CABEL_BLOCK",
"QUEST_9_OPEN_HIDDEN_HOLE",
"QUEST_9_OPEN_HIDDEN_HOLE_OPEN_MINIGAME",
"QUEST_9_OPEN_PERSONAL_LOUNGE",
"QUEST_9_OPEN_STIRALKA",
"QUEST_9_OPEN_STIRALKA_1",
"QUEST_9_OPEN_STIRALKA_2",
"QUEST_9_OPEN_STIRALKA_3",
"QUEST_9_OPEN_STIRALKA_4",
"QUEST_9_OPEN_STIRALKA_6",
"QUEST_9_OPEN_STIRALKA_7",
"QUEST_9_OPEN_STIRALKA_8",
"QUEST_9_RECORDER_COMBINE",
"QUEST_9_TRY_TRIGGER_WITHOUT_SCOTCH",
"QUEST_9_USE_SCOTCH_ON_TRIGGER",
"QUEST_FAIL",
};

// The words of the names as the players read them (short words and numbers stay as they are).
const std::map<std::string, std::string>& StoryWords()
{
    // Built once, on the first call, and shared after that. Phrase looks up one piece of a name
    // between two underscores, so a key must be a single upper case word spelt just as in the
    // quest names, odd spellings included. A word without an entry is merely put in lower case, so
    // an entry is needed where the reading differs (PECH to stove) or capitals must stay (TV). A
    // key must not be listed twice, since the map keeps one entry for each.
    static const std::map<std::string, std::string> words = {
        {"STOROJKA", "guard lodge"}, {"BUDKA", "transformer booth"}, {"STIRALKA", "washing machine"},
        {"PECH", "stove"}, {"TAZ", "basin"}, {"SHVAB", "mop"}, {"POLKI", "shelves"}, {"RIRECTOR", "director"},
        {"PAITING", "painting"}, {"VINIL", "record"}, {"TURBTABLE", "turntable"}, {"PULT", "remote"},
        {"DINAMIT", "dynamite"}, {"WIND", "wing"}, {"KORIDOR", "corridor"}, {"EMPLOY", "staff area"},
        {"LONGE", "lounge"}, {"LOUNGE", "lounge"}, {"LOUNDRY", "laundry"}, {"BRAKE", "break"}, {"STEEP", "shelf"},
        {"UNFREEZ", "unfreeze"}, {"CABEL", "cable"}, {"SHIT", "lever"}, {"HQ", "security room"},
        {"TEARED", "torn"}, {"SCOTCH", "tape"}, {"PERSONAL", "staff"}, {"DOOR2", "second door"},
        {"34", "stove"}, {"TV", "TV"}, {"EMAIL", "e-mail"}, {"PICKUP", "pick up"}, {"MINIGAME", "puzzle"},
        {"TOYSHIP", "toy ship"}, {"JERRYCAN", "jerrycan"}, {"DOCS", "documents"}, {"BUST", "bust"},
        {"EXPO", "exhibition"}, {"OBJECT", "exhibit"}, {"NUMBER", "room"}, {"GAS", "gas"}, {"WET", "wet"},
    };
    // The reference stays valid until the program ends, which lets Phrase hold an iterator into
    // the map.
    return words;
}

// The words of a quest name after its chapter number, lower case.
std::string Phrase(const std::string& name)
{
    // Works in two passes: first it cuts the name at its underscores, then it joins the pieces
    // from the third on. QUEST_10_HQ_DOOR_CLOSED becomes QUEST, 10, HQ, DOOR, CLOSED and then
    // "security room door closed".
    std::vector<std::string> parts;
    size_t start = 0;
    // The comparison allows start to equal the size, so a name ending in an underscore gives a
    // last empty piece and an empty name gives one empty piece. Both find and substr accept that
    // position.
    while (start <= name.size()) {
        // For QUEST_3_PHONE the underscores are found at 5 and 7, so the pieces start at 0, 6 and
        // 8, and the third search finds nothing.
        const size_t end = name.find('_', start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // The last piece has no underscore after it. Leaving here matters: npos + 1 wraps to 0,
        // and the loop would start over at the front of the name without end.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // "QUEST", the chapter, then the words.
    std::string phrase;
    // Starting at 2 drops the first two pieces. A name with just two, such as QUEST_FAIL, gives an
    // empty phrase. A number further on is kept as a word: QUEST_2_3_KEY_CHEST_INSIDE_EMPTY begins
    // with "3 key chest".
    for (size_t i = 2; i < parts.size(); ++i) {
        std::string word;
        const auto known = StoryWords().find(parts[i]);
        // The table's text is taken as it is, without lower case, so it may hold several words
        // ("guard lodge") or capitals ("TV").
        if (known != StoryWords().end()) {
            word = known->second;
        } else {
            word = parts[i];
            // The cast is needed because std::tolower is undefined for a negative char. Digits
            // pass through unchanged.
            for (char& c : word)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        // The space goes between words and never in front of the first. FailLine depends on this
        // form: it looks for "open " at the very start and for " closed" with a space before it.
        if (!phrase.empty())
            phrase += ' ';
        phrase += word;
    }
    return phrase;
}

// Finds the letters anywhere in the name, not a whole word between underscores, and case counts.
// FailLine gives it the raw upper case name rather than the phrase, so the word table does not
// change which line is picked.
bool Has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// The failure line of a name: what the player hears when the use does not work.
std::string FailLine(const std::string& name)
{
    // The first test that fits decides, so the order of the tests below is a rule: a name may hold
    // several of the words. The phrase goes into the line for closed things alone; the other lines
    // are fixed sentences.
    const std::string what = Phrase(name);
    // Comes before the test for EXPO so that QUEST_15_EXPO_DOOR_CLOSED is a locked door and not an
    // exhibit. QUEST_13_GATE_CLOSE lacks the final D, so it does not match and falls through to
    // the plain lines.
    if (Has(name, "CLOSED")) {
        // Cuts the phrase before its last " closed": "garage door closed" leaves "garage door". If
        // the phrase held no such ending, rfind would give npos and the phrase would stay whole.
        std::string thing = what.substr(0, what.rfind(" closed"));
        // Searching backwards from position 0 tests the start of the text alone.
        // QUEST_11_OPEN_LEFT_WIND_DOOR_CLOSED gives "open left wing door", and dropping those five
        // characters avoids "The open left wing door will not open yet."
        if (thing.rfind("open ", 0) == 0)
            thing = thing.substr(5);
        // The thing stands after "The" and in mid-sentence, so it must be a noun in lower case,
        // which is how Phrase and the table deliver it.
        return "Locked. The " + thing + " will not open yet.";
    }
    // The line does not say what is missing, so QUEST_2_USE_REMOTE_WITHOUT_BATTERY tells the
    // player no more than that a part is needed.
    if (Has(name, "WITHOUT"))
        return "Something is still missing for that.";
    // This separates QUEST_2_SILVER_PLATE_WRONG_INSERT from QUEST_2_SILVER_PLATE_INSERT, which has
    // none of the words tested here and takes a plain line.
    if (Has(name, "WRONG"))
        return "That does not belong there.";
    // Stands before the test for frozen things: QUEST_4_UNFREEZ_BUDKA_DOOR_EMPTY_LAMP holds both
    // EMPTY and UNFREEZ, and here the empty lamp is the reason to tell, not the ice.
    if (Has(name, "INACTIVE") || Has(name, "EMPTY"))
        return "Nothing happens. It needs something first.";
    // QUEST_3_FAKE_TERMINAL_TO_LIBRARY_WITH_NOTEBOOK gets here too, because WITH alone does not
    // match the test for WITHOUT above.
    if (Has(name, "FAKE"))
        return "Only a painted door. It does not open.";
    // Meant for names such as QUEST_2_EXPO_OBJECT_1. Doors of the exhibition that are closed have
    // been answered further up.
    if (Has(name, "EXPO"))
        return "An exhibit of the hotel. Better not touch it.";
    // Two tests are needed because neither word contains the other: QUEST_10_CROWBAR_FROZEN
    // matches the first, QUEST_4_UNFREEZ_BUDKA_DOOR the second.
    if (Has(name, "FROZEN") || Has(name, "UNFREEZ"))
        return "It is frozen solid.";
    // Plain lines a guest says, picked by the name so that neighbours differ.
    static const char* const kTries[] = {"That does not work.", "Not like that.", "Nothing happens.",
                                         "That will not help here.", "No, that is not it.",
                                         "Hmm. Something else, perhaps."};
    // Multiplies by 31 and adds each character, so the choice depends on the name alone and is the
    // same on every run. The overflow of size_t is harmless because unsigned numbers wrap. How far
    // they wrap depends on the width of size_t, so a 32-bit build may pick another line for a long
    // name.
    size_t hash = 0;
    for (const char c : name)
        hash = hash * 31u + size_t(static_cast<unsigned char>(c));
    // Names that differ by one in their last digit have hashes that differ by one, so
    // QUEST_15_OPEN_SECURITY_LOCKER_1 and _2 get sentences that follow each other in the list.
    // With six sentences, _1 and _7 share one. Adding a sentence changes the divisor and so deals
    // the lines out anew to nearly every name that ends here.
    return kTries[hash % std::size(kTries)];
}

// The guest's question before a step: "Search the car." becomes "Shall I search the car?".
std::string GoalQuestion(const std::string& goal)
{
    // Works on a copy, since the goal line itself is stored unchanged under its GOAL_ key.
    std::string step = goal;
    // The check for an empty text comes first because back() on an empty string is undefined. One
    // full stop is taken off, so that the question does not end in ".?".
    if (!step.empty() && step.back() == '.')
        step.pop_back();
    // "TV" and the like keep their capitals; a plain first word goes lower case.
    if (step.size() > 1 && std::isupper(static_cast<unsigned char>(step[0])) &&
        !std::isupper(static_cast<unsigned char>(step[1])))
        step[0] = char(std::tolower(static_cast<unsigned char>(step[0])));
    return "Shall I " + step + "?";
}

} // namespace

// Hands out the list above in its own order. StoryLocaleStrings walks it to give each name its
// failure lines, so a quest name added to the array gets them without further work, while a goal
// line must be written by hand.
const std::vector<std::string>& StoryQuestNames()
{
    // Copied from the array once, on the first call; later calls return the same vector, so the
    // reference may be kept. The ends come from the array itself, so no count has to be kept in
    // step.
    static const std::vector<std::string> names(std::begin(kStoryQuestNames), std::end(kStoryQuestNames));
    return names;
}

// Builds the whole table of keys and texts anew on each call. The prefix of a key tells its use:
// FAIL_, FAIL_UNIT_, GOAL_, ASK_, HINT_, STAGE_COMPLETE_TEXT_, ITEM_ and ROOM_. Entries are
// written by assignment, so a later one replaces an earlier one with the same key, and the order
// of the blocks matters: special lines must follow the general ones. Object names come before door
// names, so an id used for both would end up as "Door".
std::map<std::string, std::string> StoryLocaleStrings()
{
    std::map<std::string, std::string> strings;
    // Every name has its failure lines; only the steps a player is to take have a goal line (a
    // row that only answers a wrong use has none, and the steps of one goal share its line's
    // text).
    for (const std::string& name : StoryQuestNames()) {
        // The key is the prefix plus the full quest name, so QUEST_11_GARAGE_DOOR_CLOSED is found
        // under FAIL_QUEST_11_GARAGE_DOOR_CLOSED with "Locked. The garage door will not open yet."
        strings["FAIL_" + name] = FailLine(name);
        // The same sentence for every name, but under a key of its own, so a single quest can be
        // given another line by a later assignment without touching the rest.
        strings["FAIL_UNIT_" + name] = "The other one of us should do that.";
    }
    // The goals in the players' words, chapter by chapter, then the milestones.
    const std::pair<const char*, const char*> goals[] = {
        {"QUEST_0_SEARCH_KEY_IN_CAR", "Search the car for the lodge key."},
        {"QUEST_0_CAR_2", "Look in the car's boot."},
        {"QUEST_1_COMBINE_LETTER_PIECES", "Put the pieces of the letter from the letter box together."},
        {"QUEST_1_COMBINE_TEARED_LETTER", "Mend the torn letter."},
        {"QUEST_1_COMBINE_LETTER", "Read the crumpled letter."},
        {"QUEST_1_COMBINE_WET_PAPER", "Make out the wet paper's words."},
        {"QUEST_0_CAR_3", "Look under the car's bonnet."},
        {"QUEST_0_CAR_4", "Search the glove box."},
        {"QUEST_2_PHONE", "Try the phone in the hall."},
        {"QUEST_2_COMBINE_REMOTE", "Put the battery into the remote."},
        {"QUEST_2_SWITCH_INACTIVE_TV_ON", "Switch the TV on with the remote."},
        {"QUEST_2_VINIL_1_USE_ON_TURNTABLE", "Play the four records on the turntable."},
        {"QUEST_2_VINIL_2_USE_ON_TURNTABLE", "Play the four records on the turntable."},
        {"QUEST_2_VINIL_3_USE_ON_TURNTABLE", "Play the four records on the turntable."},
        {"QUEST_2_VINIL_4_USE_ON_TURNTABLE", "Play the four records on the turntable."},
        {"QUEST_2_VINIL_USE_ON_TURNTABLE", "Play the four records on the turntable."},
        {"QUEST_2_REMOVE_PAITING_FROM_WALL", "Take the painting off the wall."},
        {"QUEST_2_SILVER_PLATE_INSERT", "Put both plates into the hall's panel."},
        {"QUEST_2_USE_KEY_1_FOR_CHEST", "Open the three locks of the chest."},
        {"QUEST_2_USE_KEY_2_FOR_CHEST", "Open the three locks of the chest."},
        {"QUEST_2_OPEN_3_KEY_CHEST", "Open the three locks of the chest."},
        {"QUEST_3_BRAKE_KITCHEN_DOOR", "Break the weak kitchen door with the bust."},
        {"QUEST_3_OPEN_BROKEN_KITCHEN_DOOR", "Look at the broken door in the hall."},
        {"QUEST_3_34_PUZZLE", "Bake the pattern in the kitchen oven."},
        {"QUEST_2_PICKUP_BUST", "Take the bust from the hall."},
        {"QUEST_3_OPEN_STOROJKA_BACK_DOOR", "Unlock the lodge's back door."},
        {"QUEST_3_COMBINE_LAMP_WITH_GAS", "Fill the blow lamp with gas."},
        {"QUEST_4_COMBINE_BUDKA_KEY", "Join the two halves of the booth key."},
        {"QUEST_4_UNFREEZ_BUDKA_DOOR", "Thaw the booth's frozen door with the blow lamp."},
        {"QUEST_4_OPEN_BUDKA_DOOR", "Unlock the transformer booth."},
        {"QUEST_4_OPEN_VENTILATION", "Unscrew the booth's ventilation grille."},
        {"QUEST_4_OPEN_BUDKA_INNER_DOOR", "Open the booth's inner door."},
        {"QUEST_4_OPEN_FENCE_BUTTON", "Press the button on the fence."},
        {"QUEST_5_OPEN_LIBRARY_DOOR", "Open the library door at its terminal."},
        {"QUEST_5_DROP_BILLBOARD", "Take down the library's billboard."},
        {"QUEST_5_INSERT_BOOK", "Put the book back on the bookshelf."},
        {"QUEST_5_READ_EMAIL", "Read the e-mail on the library's computer."},
        {"QUEST_5_GET_TAZ", "Take the basin from the washroom."},
        {"QUEST_5_INSERT_SHVAB", "Arm the knight with the mop and the basin."},
        {"QUEST_5_INSERT_TAZ", "Arm the knight with the mop and the basin."},
        {"QUEST_5_KNIGHT_EQUIPPED", "Arm the knight with the mop and the basin."},
        {"QUEST_5_PICKUP_SECURITY_CARD", "Pick up the security card by the reception desk."},
        {"QUEST_5_OLD_LIBRARY_LEVER", "Pull the lever by the reception desk to open the old library."},
        {"QUEST_5_RING_RECEPTION_BELL", "Ring the bell on the reception desk."},
        {"QUEST_5_LOOK_UNDER_CUSHION", "Look under the cushion in the lobby."},
        {"QUEST_5_LOFT_TV", "Go up to the loft and switch its TV on from the sofa."},
        {"QUEST_5_CRANK_OLD_BOOTH", "Crank the old booth in the kitchen up to the loft."},
        {"QUEST_6_USE_DINAMIT", "Blow the big gate open with the dynamite."},
        {"QUEST_6_OPEN_DOOR_TO_EMPLOY", "Unlock the staff door."},
        {"QUEST_6_COMBINE_PIECES_OF_PAPER", "Put the paper scraps together."},
        {"QUEST_7_4_PART_STONE_COMBINE", "Put the four stone pieces together."},
        {"QUEST_7_STONE_INSERT", "Set the round stone into the hole in the wall."},
        {"QUEST_7_INSERT_GEAR_2", "Fit the second gear into the lift's machine."},
        {"QUEST_7_COMBINE_PIECES_OF_PAPER", "Put the paper scraps together."},
        {"QUEST_7_INSERT_PAPER_DOOR_TO_DIRECTOR", "Slide the stiff paper under the director's door."},
        {"QUEST_7_INSERT_METAL_STICK_DOOR_TO_DIRECTOR", "Push the key out of the lock with the metal stick."},
        {"QUEST_7_GET_PAPER_DOOR_TO_DIRECTOR", "Pull the paper back with the key on it."},
        {"QUEST_8_MINIGAME_POLKI_PAPER", "Read the paper from the document shelf."},
        {"QUEST_7_MINIGAME_POLKI", "Sort out the shelves in the staff corridor."},
        {"QUEST_8_COMBINE_MAGNETIC_CARD", "Make a magnetic card."},
        {"QUEST_7_OPEN_PERSONAL_ROOM", "Unlock the staff room."},
        {"QUEST_9_USE_SCOTCH_ON_TRIGGER", "Tape down the laundry's trigger."},
        {"QUEST_9_RECORDER_COMBINE", "Play the tape on the recorder."},
        {"QUEST_9_FLOOR_BUTTONS_PRESSED", "Hold both floor buttons down at once."},
        {"QUEST_9_OPEN_STIRALKA_1", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_2", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_3", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_4", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_6", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_7", "Search the washing machines."},
        {"QUEST_9_OPEN_STIRALKA_8", "Search the washing machines."},
        {"QUEST_10_LIGHT_CHARCOAL", "Light the stove with the lighter."},
        {"QUEST_10_GET_CROWBAR", "Take the crowbar off its hook."},
        {"QUEST_9_OPEN_HIDDEN_HOLE", "Pry the hidden hole open with the crowbar."},
        {"QUEST_9_OPEN_HIDDEN_HOLE_OPEN_MINIGAME", "Open the lock in the hidden hole."},
        {"QUEST_11_BULB_WITH_CLOTH", "Take out the hot bulb with the cloth."},
        {"QUEST_11_OPEN_HIDING", "Open the hiding place."},
        {"QUEST_11_OPEN_GARAGE_DOOR", "Open the garage gate."},
        {"QUEST_11_PLACE_BULB", "Put the bulb in its place."},
        {"QUEST_11_OPEN_LEFT_WIND_DOOR", "Unlock the door to the left wing."},
        {"QUEST_12_MOVE_CUPBOARD", "Move the garage's cupboard aside."},
        {"QUEST_12_STONE_IN_COLLECTION", "Look at the stone collection."},
        {"QUEST_12_MATCHES_MINIGAME", "Solve the matches puzzle."},
        {"QUEST_13_GATE_WITH_CLOTH", "Open the warehouse gate with the cloth."},
        {"QUEST_14_BULLDOZER_RUBBER_HOSE", "Put the rubber hose into the bulldozer's tank."},
        {"QUEST_14_BULLDOZER_FULL", "Fill the jerrycan at the bulldozer."},
        {"QUEST_15_ROTATE_DOOR_STATUES", "Turn the statues towards the expo door."},
        {"QUEST_15_OPEN_SECURITY_LOCKER_5", "Open the fifth locker in the security room."},
        {"QUEST_15_DEVICE_1_MINIGAME", "Play the tune of the first device."},
        {"QUEST_15_OPEN_NUMBER_2", "Unlock rooms 2 and 3."},
        {"QUEST_15_OPEN_NUMBER_3", "Unlock rooms 2 and 3."},
        {"QUEST_15_INSERT_TOYSHIP", "Put the toy ship on its stand."},
        {"QUEST_15_NUMBER_2_CUPBOARD_OPEN", "Open the cupboards in the rooms."},
        {"QUEST_15_OPEN_NUMBER_1_CUPBOARD", "Open the cupboards in the rooms."},
        {"QUEST_15_OPEN_NUMBER_4_CUPBOARD", "Open the cupboards in the rooms."},
        {"QUEST_15_COMBINE_PHOTO", "Put the photo's halves together."},
        {"QUEST_15_INSERT_SWORDS", "Put the four swords in their places."},
        {"QUEST_15_OPEN_EXPO_WINDOW", "Open the expo hall's window."},
        {"QUEST_15_READ_PALM", "Show the palm print to the reader."},
        {"QUEST_15_OPEN_CONFERENCE_DOOR", "Open the conference room's door from the left wing."},
        {"QUEST_16_OPEN_STEEL_CASE", "Open the lock of the steel case."},
        {"QUEST_16_OPEN_NUMBER_1", "Unlock rooms 1 and 4."},
        {"QUEST_16_OPEN_NUMBER_4", "Unlock rooms 1 and 4."},
        {"QUEST_16_OPEN_LEATHER_CASE", "Cut the leather case open."},
        {"QUEST_16_OPEN_HQ_ROOM_KEY", "Open the security locker in the workshop."},
        {"QUEST_16_COMBINE_CAMERA", "Put the camera together."},
        {"QUEST_16_DEVICE_4_CAMERA", "Fit the camera and its cable into the fourth device."},
        {"QUEST_16_DEVICE_4_CABLE", "Fit the camera and its cable into the fourth device."},
        {"QUEST_16_PRINT_PHOTO", "Print the photo on the printer."},
        {"QUEST_16_CANVASES", "Stretch the three canvases on the frame."},
        {"QUEST_16_APPLY_CANVASES", "Stretch the three canvases on the frame."},
        {"QUEST_16_CANVAS_MINIGAME", "Put the canvas pictures in order."},
        {"QUEST_16_DEVICE_2_TO_VIBRATING", "Get the second device ready."},
        {"QUEST_16_DEVICE_2_TO_READY", "Get the second device ready."},
        {"QUEST_16_DEVICE_2_READY", "Get the second device ready."},
        {"QUEST_16_USE_POT", "Put the pot on its stand."},
        {"QUEST_16_PRODUCE_DETAIL_1", "Make two details on the presses."},
        {"QUEST_16_PRODUCE_DETAIL_2", "Make two details on the presses."},
        {"QUEST_16_PRODUCE_BOTH_DETAILS", "Make two details on the presses."},
        {"QUEST_16_DEVICE_3_WITH_DETAIL_1", "Fit the four details into the third device."},
        {"QUEST_16_DEVICE_3_WITH_DETAIL_2", "Fit the four details into the third device."},
        {"QUEST_16_DEVICE_3_WITH_DETAIL_3", "Fit the four details into the third device."},
        {"QUEST_16_DEVICE_3_WITH_DETAIL_4", "Fit the four details into the third device."},
        {"QUEST_16_COMBINE_HOOK", "Tie the hook to the rope."},
        {"QUEST_16_GET_DETAIL_3_FROM_STEEP", "Fish the detail off the high shelf."},
        {"QUEST_0_OPEN_STOROJKA_DOOR", "Open the guard lodge with the key from the car."},
        {"QUEST_1_PICKUP_SALT", "Find the salt in the guard lodge."},
        {"QUEST_1_USE_SALT_ON_SNOW", "Thaw the snow drift at the hotel door."},
        {"QUEST_1_PICKUP_HOTEL_KEY", "Pick up the hotel key."},
        {"QUEST_1_OPEN_HOTEL_DOOR", "Open the hotel's main door."},
        {"QUEST_2_BOTH_PLATES_INSERT", "Put both plates into the hall's panel."},
        {"QUEST_3_NOTEBOOK_ON_SAFE", "Crack the safe with the notebook's code."},
        {"QUEST_4_TRIGGER_IN_BUDKA", "Throw the switch in the transformer booth."},
        {"QUEST_5_DINAMIT_PICKUP", "Put the dynamite together."},
        {"QUEST_6_INSERT_GEAR_1", "Fit the gear into the lift's machine."},
        {"QUEST_7_OPEN_DOOR_TO_RIRECTOR", "Open the director's office."},
        {"QUEST_8_OPEN_DOOR_TO_LOUNDRY", "Open the laundry."},
        {"QUEST_9_OPEN_PERSONAL_LOUNGE", "Open the staff lounge."},
        {"QUEST_10_OPEN_HQ", "Open the security room."},
        {"QUEST_11_OPEN_GARAGE_LOCK", "Open the garage's lock."},
        {"QUEST_11_OPEN_WAREHOUSE_DOOR", "Open the warehouse."},
        {"QUEST_13_BRAKE_GENERATOR_DOOR", "Break into the generator room."},
        {"QUEST_14_FULL_GENERATOR", "Fill the generator with fuel."},
        {"QUEST_14_REPAIR_GENERATOR", "Get the generator running."},
        {"QUEST_15_OPEN_CONFERENCE_WINDOW", "Open the conference room's window."},
        {"QUEST_16_DEVICE_3_ON", "Switch on the third device."},
        {"QUEST_17_COMBINE_RADIO", "Build a radio and call for help."},
    };
    // The names are not checked against the list of quest names: a misspelt one makes keys of its
    // own without complaint, and the right name stays without a goal. A name listed twice would
    // keep its last text.
    for (const auto& [name, text] : goals) {
        // The prefix must be made a std::string first, because both sides are plain character
        // pointers and two pointers cannot be added.
        strings[std::string("GOAL_") + name] = text;
        // A step the guest may ask about first asks it in the goal's own words; a row that only
        // answers a wrong use never acts, so it asks nothing.
        strings[std::string("ASK_") + name] = GoalQuestion(text);
    }
    // The questions the story really asks, said the way the guest would at that spot.
    const std::pair<const char*, const char*> asks[] = {
        {"QUEST_2_REMOVE_PAITING_FROM_WALL", "Take the painting off the wall?"},
        {"QUEST_4_TRIGGER_IN_BUDKA", "Throw the big switch? It may spark."},
        {"QUEST_13_BRAKE_GENERATOR_DOOR", "Break the generator room's door?"},
        {"QUEST_15_OPEN_CONFERENCE_DOOR", "Press the button for the conference door?"},
        {"QUEST_9_OPEN_STIRALKA_3", "Open this washing machine? It is still full of water."},
        {"QUEST_10_GET_CROWBAR", "Pull the crowbar off its hook? It is frozen to it."},
        {"QUEST_11_OPEN_GARAGE_DOOR", "Heave the garage gate open?"},
        {"QUEST_12_MOVE_CUPBOARD", "Push the heavy cupboard aside?"},
        {"QUEST_15_OPEN_SECURITY_LOCKER_5", "Force the fifth locker open?"},
        {"QUEST_15_OPEN_EXPO_WINDOW", "Open the window? The cold will come in."},
    };
    for (const auto& [name, text] : asks)
        strings[std::string("ASK_") + name] = text;
    // The help quests' hints.
    const std::pair<const char*, const char*> hints[] = {
        {"HINT_QUEST_9_OPEN_HIDDEN_HOLE_TRUE", "The tape showed a hole behind the laundry's panel."},
        {"HINT_QUEST_4_TRANSFORMER_UNIT_TRUE", "The transformer booth needs someone who knows switches."},
        {"HINT_QUEST_12_MOVE_CUPBOARD_TRUE", "That cupboard could be moved aside."},
        {"HINT_QUEST_9_LOUNDRY_FLOOR_BUTTONS_TRUE", "Two buttons in the laundry floor: both must be pressed."},
        {"HINT_QUEST_7_LIBRARY_STONE_HOLE_TRUE", "The hole in the library wall takes a round stone."},
        {"HINT_QUEST_2_REMOVE_PAITING_FROM_WALL_TRUE", "Something is hidden behind the painting."},
        {"HINT_QUEST_3_NOTEBOOK_ON_SAFE_TRUE", "The notebook holds the safe's code."},
        {"HINT_QUEST_2_VINIL_USE_ON_TURNTABLE_TRUE", "Put a record on the turntable."},
        {"HINT_QUEST_2_SWITCH_INACTIVE_TV_ON_TRUE", "The TV wants its remote."},
        {"HINT_QUEST_3_BRAKE_KITCHEN_DOOR_TRUE", "The kitchen door is weak: I could break it."},
        {"HINT_QUEST_3_BRAKE_KITCHEN_DOOR_FALSE", "The kitchen door is weak: she could break it."},
        {"HINT_QUEST_11_OPEN_DOOR_TO_LEFT_WIND_TRUE", "The left wing's door opens from the security room."},
    };
    // These keys are stored as written, with their HINT_ prefix and their _TRUE or _FALSE ending,
    // so both belong in the table. The kitchen door alone has both endings, one hint in which the
    // speaker could break it and one in which she could. The middle part need not be a quest name:
    // QUEST_4_TRANSFORMER_UNIT is not in the list above.
    for (const auto& [name, text] : hints)
        strings[name] = text;
    // The banners after each stage (the stage's index minus 2).
    const char* banners[] = {
        "The guard lodge is open.",        "We are inside the hotel.",      "The hall gives up its secrets.",
        "The safe is open.",               "The power is back in the yard.", "We have dynamite.",
        "The lift's machine turns.",       "The director's office is open.", "The laundry is open.",
        "The staff lounge is open.",       "The security room is open.",     "The garage is open.",
        "The warehouse is open.",          "The generator room is open.",    "The lights are on.",
        "The conference room is open.",    "The device hums.",               "Help is on its way.",
    };
    // Eighteen banners give the keys 0 to 17: stage 2 finds "The guard lodge is open." under 0 and
    // stage 19 finds "Help is on its way." under 17. The place in the array is the number, so a
    // banner put in the middle moves all later ones to the next stage.
    for (size_t i = 0; i < std::size(banners); ++i)
        strings["STAGE_COMPLETE_TEXT_" + std::to_string(i)] = banners[i];
    // Written by hand because QUEST_THE_END is not among the quest names, so the loop at the top
    // makes no failure line for it. It has no FAIL_UNIT_ line either.
    strings["FAIL_QUEST_THE_END"] = "The story is over. Thank you for playing.";
    // The chest of three locks counts the locks still closed when it refuses to open.
    const char* chest[] = {"All three locks are open.", "One lock is still closed.",
                           "Two of the three locks are still closed.", "Three locks, and all of them closed."};
    // The number at the end of the key is how many locks are still closed, so the array must run
    // from none to three: 2 gives "Two of the three locks are still closed." The line without a
    // number, made for the same quest in the first loop, stays in the table beside these four.
    for (size_t i = 0; i < std::size(chest); ++i)
        strings["FAIL_QUEST_2_OPEN_3_KEY_CHEST_" + std::to_string(i)] = chest[i];
    // Every object and item of the story has its name: the tip names what the pointer is on.
    for (const SStoryObject& object : StoryObjects())
        strings["ITEM_" + std::to_string(object.id)] = object.label;
    // The story's doors between its rooms.
    for (const SStoryLink& link : StoryLinks())
        if (link.doorId != 0)
            strings["ITEM_" + std::to_string(link.doorId)] = "Door";
    // Rooms have a prefix of their own, so a room and an object may share an id without one
    // replacing the other's text.
    for (const SStoryRoom& room : StoryRooms())
        strings["ROOM_" + std::to_string(room.id)] = room.title;
    // The caller owns the table it gets and may change it; nothing is kept here between calls, so
    // a caller that needs it often should hold on to it.
    return strings;
}

} // namespace DemoGame
