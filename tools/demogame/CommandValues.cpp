// The named values that the units' commands and patterns read: the working times before an
// action by difficulty, the dog's bark and the teleport's passage, with the data set's values.
#include "tools/demogame/Level.h"

namespace DemoGame {

std::map<std::string, std::string> CommandGlobalValues()
{
    return {
        {"GAME_UNIT_PICKUP_TIME", "1.0"},
        {"GAME_UNIT_FAIL_TIME", "1.5"},
        {"GAME_UNIT_EASY_WORK_TIME", "2.0"},
        {"GAME_UNIT_MEDIUM_WORK_TIME", "3.0"},
        {"GAME_UNIT_HARD_WORK_TIME", "4.5"},
        {"GAME_UNIT_DOG_JAP_TIME", "0.8"},
        {"UNIT_TELEPORT_TIME", "2.0"},
        // How long a unit holds a floor button down.
        {"FLOOR_BUTTON_WAIT_TIME", "6.0"},
    };
}

} // namespace DemoGame
