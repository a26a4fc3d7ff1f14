// The named values and locale strings that the units read by themselves (their names, the
// balloon's text width, the need limits and messages, the bark turns of the dog, the breath,
// the hover pause and the points-of-interest waits), with the data set's values.
#include "tools/demogame/Level.h"

namespace DemoGame {

std::map<std::string, std::string> UnitGlobalValues()
{
    return {
        {"UNIT_HINT_TEXT_WIDTH", "160"},
        {"GAME_UNIT_DOG_JAP_COUNT", "2"},
        {"GAME_UNIT_DOG_JAP_TOTAL_COUNT", "5"},
        {"GAME_UNIT_TIME_TO_WALK_AFTER_RELEASE", "5.0"},
        {"GAME_UNIT_TIME_TO_WALK_AFTER_RELEASE_IN_FAR_ROOM", "10.0"},
        {"GAME_UNIT_EAT_LIMIT", "30.0"},
        {"GAME_UNIT_REST_LIMIT", "30.0"},
        {"GAME_UNIT_FUN_LIMIT", "30.0"},
        {"UNIT_AFTER_HOVER_STAND_TIME", "1.5"},
        {"GAME_UNIT_BREATH_EMITTER_PERIOD", "3.0"},
        {"GAME_UNIT_BREATH_EMITTER_ACTIVE_TIME", "1.0"},
        {"GAME_UNIT_MIN_POI_TIME", "8.0"},
        {"GAME_UNIT_MAX_POI_TIME", "20.0"},
        // Idle behaviour: how long characters stand before they may talk again, and the pauses
        // while following a hint.
        {"GAME_UNIT_MIN_TALK_TIME", "4.0"},
        {"GAME_UNIT_MAX_TALK_TIME", "9.0"},
        {"GAME_UNIT_MIN_FOLLOW_PAUSE_TIME", "1.0"},
        {"GAME_UNIT_MAX_FOLLOW_PAUSE_TIME", "2.5"},
        {"GAME_UNIT_DOG_MIN_FOLLOW_PAUSE_TIME", "0.5"},
        {"GAME_UNIT_DOG_MAX_FOLLOW_PAUSE_TIME", "1.5"},
    };
}

std::map<std::string, std::string> UnitLocaleStrings()
{
    return {
        // Entry n - 1 for animation set n: the six looks of the guests, then the dog. Each
        // guest's first name as its card, the talks and the letters give it in full
        // ("UNIT_FULL_NAME_n"), so that the plate over a guest names the same person.
        {"NAMES", "Alva;Mira;Ines;Tomas;Emil;Oskar;Pepper"},
        {"UNIT_NEED_MSG_0", "Appetite"},
        {"UNIT_NEED_MSG_1", "Rest"},
        {"UNIT_NEED_MSG_2", "Fun"},
    };
}

} // namespace DemoGame
