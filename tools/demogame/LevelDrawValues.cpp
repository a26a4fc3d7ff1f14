// The named values the level's drawing reads by itself, with the data set's values.
#include "tools/demogame/Level.h"

namespace DemoGame {

std::map<std::string, std::string> LevelDrawGlobalValues()
{
    return {
        // The line between the game view and the dashboard: a dark blue-grey, opaque.
        {"UNIT_DASHBOARD_TOP_LINE", "0xFF503C2C"},
    };
}

} // namespace DemoGame
