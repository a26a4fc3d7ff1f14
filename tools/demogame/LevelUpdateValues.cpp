// The named values of "xml/global.xml" that the level's per-step update, its camera and its
// services read, with the data set's values: zoom, hint reminders, edge scrolling, the units'
// tuning, the music and the mini-game skip.
#include "tools/demogame/Level.h"

namespace DemoGame {

// Supplies the default tuning of the level step as one table from value name to text, built in a
// single expression with no state behind it. A fresh map is returned by value on each call, so a
// caller may change or merge its copy without affecting the next one. The numbers stay strings
// here, so whoever reads a value has to parse it, and a mistyped name or number still compiles.
std::map<std::string, std::string> LevelUpdateGlobalValues()
{
    // The map sorts by name, so the order of the rows has no effect, and a name listed twice would
    // leave a single entry without an error. Several rows form ranges whose lower end must stay
    // below the upper: zoom runs from 0.75 to 1.0, the cold pause from 2.0 to 5.0, and the
    // outer-room frames from 5 to 10. In the star pairs the second star's percentage is above the
    // first's, as in 10 and 25 for walking.
    return {
        {"GAME_ZOOM_SPEED", "4.0"},
        {"GAME_ZOOM_MIN", "0.75"},
        {"GAME_ZOOM_MAX", "1.0"},
        {"HINT_BUTTON_NOT_PRESSED_HINT_TIMES", "3"},
        {"TIME_WITHOUT_HINT_BUTTON_PRESSED", "180.0"},
        {"DISCO_MUSIC_FADE_MUL", "2.0"},
        {"DISCO_MUSIC_MIX_MUL", "3.0"},
        {"GAME_UNIT_TRACE_LEGS_DELTA", "6.0"},
        {"GAME_UNIT_TRACE_FREQ", "0.3"},
        {"TIME_BEFORE_NEXT_TRY_DOG_HINT", "20.0"},
        {"GAME_MOUSE_SCROLL_SIDE_BORDER", "8"},
        {"GAME_MOUSE_SCROLL_TOP_BORDER", "8"},
        {"GAME_MOUSE_SCROLL_BOTTOM_BORDER", "8"},
        {"GAME_MOUSE_SCROLL_MAX_SPEED", "600.0"},
        {"NUM_TRACKS", "3"},
        {"TALK_POSITION_ANGLE_STEPS", "8"},
        {"TALK_POSITION_RADIUS_GOOD", "2.0"},
        {"DOG_HINT_BONES_TO_ACTIVATE", "3"},
        {"NEED_HINT_UNIT_TIME_SHIFT", "1.0"},
        {"START_LOW_NEED", "0.3"},
        {"GAME_ACTIVE_UNIT_SPEED", "4.0"},
        {"GAME_DOG_UNIT_SPEED", "3.5"},
        {"GAME_DOG_UNIT_HINT_SPEED", "5.0"},
        {"GAME_DOG_UNIT_WALK_ANIMATION_SPEED", "5.0"},
        {"GAME_UNIT_COLD_ANIMATION_FPS", "8.0"},
        {"GAME_UNIT_DOG_COLD_ANIMATION_FPS", "6.0"},
        {"GAME_UNIT_COLD_ANIMATION_FRAMES", "12"},
        {"GAME_UNIT_COLD_ANIMATION_PAUSE_MIN", "2.0"},
        {"GAME_UNIT_COLD_ANIMATION_PAUSE_MAX", "5.0"},
        {"GAME_UNIT_RELAX_ANIMATION_PAUSE_MIN", "4.0"},
        {"GAME_UNIT_RELAX_ANIMATION_PAUSE_MAX", "9.0"},
        {"GAME_UNIT_DOG_RELAX_ANIMATION_PAUSE_MIN", "3.0"},
        {"GAME_UNIT_DOG_RELAX_ANIMATION_PAUSE_MAX", "7.0"},
        {"NEED_HINT_TIME", "30.0"},
        {"NEED_HINT_TIME_REPEAT", "60.0"},
        {"GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_BEGIN", "5"},
        {"GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_END", "10"},
        {"GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_TIME", "20.0"},
        {"GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_BEGIN", "8"},
        {"GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_END", "12"},
        {"UNIT_BONUS_STAR_PERCENT_1", "40"},
        {"UNIT_BONUS_STAR_PERCENT_2", "80"},
        {"GAME_UNIT_EAT_DECREASE_TIME", "300.0"},
        {"GAME_UNIT_REST_DECREASE_TIME", "400.0"},
        {"GAME_UNIT_FUN_DECREASE_TIME", "350.0"},
        {"UNIT_WALK_STAR_1_SPEEDUP_PERCENT", "10"},
        {"UNIT_WALK_STAR_2_SPEEDUP_PERCENT", "25"},
        {"UNIT_WORK_STAR_1_SPEEDUP_PERCENT", "10"},
        {"UNIT_WORK_STAR_2_SPEEDUP_PERCENT", "20"},
        {"UNIT_EAT_AND_REST_STAR_1_SPEEDUP_PERCENT", "15"},
        {"UNIT_EAT_AND_REST_STAR_2_SPEEDUP_PERCENT", "30"},
        {"MINIGAME_SKIP_FILL_TIME", "10.0"},
        {"MINIGAME_SKIP_FILL_ADD_TIME", "5.0"},
    };
}

} // namespace DemoGame
