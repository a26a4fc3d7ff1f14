#pragma once
// The demo's story solved as a player solves it, one action per line of a text file that lies
// beside the tests which play it. The file names what is clicked (objects by their name in the
// level, items and characters by their ids, rooms by their name); the players turn the names
// into screen positions through the level's own queries, so the file holds no coordinates.
//
// Lines (words separated by blanks; '#' starts a comment that runs to the end of the line):
//   stage <n>                   the story's stage n begins: wait until it is the current stage
//   select <unit-id>            the character chosen by its dashboard icon
//   use <object>                the selected character uses the object with bare hands
//   give <item-id> <object>     the inventory item taken and used on the object
//   combine <item-id> <item-id>...  the items combined in the inventory
//   walk <room>                 the selected character sent to the middle of the room's floor
//   stand <object>              the selected character sent onto the floor button: the line is
//                               done once it stands on it (or the button's quest completes), and
//                               the next lines are played while it holds the button down
//   solve                       the mini-game that is open is solved
//   answer yes|no               the question asked is answered
//   continue                    a click anywhere (a balloon, a prompt, a dialog closed)
//   click <item-id>             the item's button on the inventory strip clicked: a need item is
//                               used at once by the selected character, which the line first
//                               waits to be full of the item's need (its picture filled up)
//   read <item-id>              the papers folder opened by its button, the paper clicked: its
//                               message is played again and clicked through, then the folder
//                               is closed by its button
//   await quest <key>           wait until the quest with this key is complete
//   restart                     the game saved, the program quit and started again, play continued
//   end                         the final cut and the end scroller watched to the main menu
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/level/GameObject.h"

class CHotelLevel;

namespace Playthrough {

enum class EPathVerb
{
    Stage,
    Select,
    Use,
    Give,
    Combine,
    Walk,
    Stand,
    Solve,
    Answer,
    Continue,
    Read,
    Click,
    AwaitQuest,
    Restart,
    End,
};

struct SPathStep
{
    EPathVerb verb;
    // The words after the verb ("await quest" counts as one verb; its key is the only word).
    std::vector<std::string> words;
    // The line of the file, for the messages of a failed step.
    int line = 0;

    // The word at index i read as a whole decimal number (throws std::runtime_error naming the
    // line when it is not one).
    int32_t Number(size_t i) const;
};

// Thrown for a line that is not one of the forms above; the message names the line.
class CSolutionPathError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The steps of the text (the file's contents).
std::vector<SPathStep> ParseSolutionPath(const std::string& text);
// The steps of the file; throws CSolutionPathError when it cannot be read.
std::vector<SPathStep> ReadSolutionPath(const std::string& path);

// The verb's word as written in the file ("await quest" for AwaitQuest).
const char* VerbName(EPathVerb verb);

// The level's object that a line names: the one whose name in the level file is the word, found
// among the level's objects (the story's "story-<id>" and the hotel's own names such as
// "turntable-stand" alike); null when no object has that name. Both players resolve names here.
Engine::ref_ptr<HotelObjects::IGameObject> FindPathObject(const CHotelLevel& level, const std::string& name);
// How many of the level's objects bear the name (a name the path uses must be one object's).
size_t CountPathObjects(const CHotelLevel& level, const std::string& name);

} // namespace Playthrough
