// The tutorial's texts in the demo hotel: the lesson texts the tutorial's balloon shows, the
// lines of its five conversations (the guests among themselves and with the receptionist),
// and the time the player has to move the view in the first lesson.
#include <string>
#include <vector>

#include "tools/demogame/TutorialWorld.h"

namespace DemoGame {

namespace {

struct STutorialTalk
{
    const char* prefix;
    std::vector<const char*> lines;
};

// Each conversation's lines, said in turn by its two speakers (the first speaker opens).
const std::vector<STutorialTalk>& TutorialTalks()
{
    static const std::vector<STutorialTalk> talks = {
        // The two guests, snowed in, in the lobby on their first evening; the receptionist stands
        // behind the desk from the start, bent over a telephone that does not work.
        {"UNIT_TALK_INTRO_0_",
         {"Well, here we are. The road is gone under the snow.",
          "And the car with it. The woman at the desk did not even look up.",
          "She is busy with that telephone. It does not seem to work.",
          "Then let's look around. Our things are still in the car.",
          "And the dog has already found the warmest spot, of course."}},
        // After the hotel's hall opens: the woman first.
        {"UNIT_TALK_INTRO_5_",
         {"The whole hotel is dark. Only the lobby has light.",
          "The generator must be somewhere in the back.",
          "Then we find it before the fire burns down."}},
        // After the kitchen: the man first.
        {"UNIT_TALK_INTRO_1_",
         {"Someone left in a hurry. The plates are still warm.",
          "Warm? Then they cannot be far.",
          "Or they did not leave at all."}},
        // Out in the yard, later in the night.
        {"UNIT_TALK_INTRO_4_",
         {"Listen. The wind has stopped.",
          "The snow hasn't. We are not leaving tonight.",
          "Then we keep looking. Every room has told us something."}},
        // The receptionist at last, to the man.
        {"UNIT_TALK_INTRO_3_",
         {"Good evening. I am sorry I could not greet you at the door.",
          "We thought you would never look up from that telephone.",
          "The line has been dead since the storm. Your room is ready."}},
    };
    return talks;
}

} // namespace

std::map<std::string, std::string> TutorialLocaleStrings()
{
    std::map<std::string, std::string> strings{
        {"TUTORIAL_0", "Drag the view with the mouse, or move the pointer to the edge of the screen, to look around."},
        {"TUTORIAL_1", "Click on the glowing ring in the yard: a guest walks there."},
        {"TUTORIAL_11", "You can also drag a guest with the mouse and drop them where they should go."},
        {"TUTORIAL_3", "Something shines in the car. Click on the car to search it."},
        {"TUTORIAL_4", "Only the other guest can reach inside. Click on him to choose him."},
        {"TUTORIAL_5", "Now search the car with him."},
        {"TUTORIAL_6", "The key went into your bag. Use it on the door of the guard lodge."},
        {"TUTORIAL_LAST", "The dog knows this hotel. When you are stuck, watch where he runs and barks."},
        {"TUTORIAL_9", "Guests get hungry. Send one to the snack table to eat."},
        {"TUTORIAL_7", "Tired guests rest in the armchair by the fire."},
        {"TUTORIAL_8", "Open the combine panel to join two things."},
        {"TUTORIAL_10", "Put one item on the other to combine them."},
        {"TUTORIAL_13", "Guests need some fun too: music in the loft cheers them up."},
        {"TUTORIAL_15", "The goals panel lists what is left to do in this part of the night."},
        {"TUTORIAL_16", "Stuck? Give the dog a bone and he shows you where to look."},
    };
    for (const STutorialTalk& talk : TutorialTalks())
        for (size_t i = 0; i < talk.lines.size(); ++i)
            strings[talk.prefix + std::to_string(i)] = talk.lines[i];
    return strings;
}

std::map<std::string, int> TutorialTalkLengths()
{
    std::map<std::string, int> lengths;
    for (const STutorialTalk& talk : TutorialTalks())
        lengths[talk.prefix] = int(talk.lines.size());
    return lengths;
}

std::map<std::string, std::string> TutorialGlobalValues()
{
    return {
        // Seconds the player moves the view in the first lesson.
        {"TUTORIAL_LEVEL_MOVE_TIME", "1.5"},
    };
}

} // namespace DemoGame
