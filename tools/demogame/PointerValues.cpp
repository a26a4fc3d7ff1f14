// The named values and locale texts of the level's pointer input in the data set: the touch
// input's press travel and hit area, the area in which the selected unit counts as on screen,
// and the failure texts shown when a carried item does not fit.
#include "tools/demogame/Level.h"

namespace DemoGame {

std::map<std::string, std::string> PointerGlobalValues()
{
    return {
        {"TAP_AND_DRAG_DISTANCE", "12.0"},
        {"MOUSE_RECT_WIDTH", "24"},
        {"MOUSE_RECT_HEIGHT", "24"},
        {"UNIT_HELP_ARROW_UNIT_LEFT_EDGE", "20"},
        {"UNIT_HELP_ARROW_UNIT_TOP_EDGE", "20"},
        {"UNIT_HELP_ARROW_UNIT_RIGHT_EDGE", "20"},
        {"UNIT_HELP_ARROW_UNIT_BOTTOM_EDGE", "140"},
    };
}

std::map<std::string, std::string> PointerLocaleStrings()
{
    return {
        {"QUEST_FAIL", "That does not work."},
        {"QUEST_FAIL_0", "No, that will not do."},
        {"QUEST_FAIL_1", "Maybe something else."},
        {"FAIL_QUEST_INACCESSABLE_ROOM", "There is no way in there yet."},
        {"FAIL_QUEST_WRONG_APPLY", "That is not where this goes."},
        {"FAIL_QUEST_WRONG_KEY", "This key does not fit."},
        {"FAIL_QUEST_WRONG_CARD", "The lock does not take this card."},
        {"FAIL_QUEST_WRONG_CARD_NOTEBOOK", "A notebook is no key card."},
    };
}

} // namespace DemoGame
