// The lines of the talk between two units, one set per stage: what holds the guests up at that
// point of the story and what they would try next.
#include "tools/demogame/TalkLines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr int kTalkSoundRate = 22050;

// What the two guests say to each other while a stage is open: each opens with what holds them
// up and answers with what to try, in the words of the stage's goals.
struct STalkStage
{
    const char* manLine;
    const char* womanLine;
    const char* manReply;
    const char* womanReply;
};

// Stages 1 .. 18 of the story (the chapter of each stage's quests is its index here).
const STalkStage kStageTalks[kTalkStages] = {
    {"The car is half under the snow. The lodge key must be in it somewhere.",
     "The guard lodge is locked. Who locks a lodge in weather like this?",
     "I'll try the glove box and the boot first.",
     "Search the car. Whoever locked the lodge left the key nearby."},
    {"The snow has drifted right over the hotel door.",
     "We'll never dig through that drift with our bare hands.",
     "There was salt in the guard lodge. It would thaw the drift.",
     "Salt from the lodge, then the hotel key. It can't be far from the door."},
    {"That panel in the hall has two empty slots. Plates, by the look of them.",
     "A chest with three locks, and a turntable nobody has played in years.",
     "Play the records. Then see what is behind the painting.",
     "People hide things behind paintings. And the TV needs its remote."},
    {"The kitchen door is weak. One good blow would do it.",
     "There is a safe here, and that notebook is full of numbers.",
     "The bust in the hall is heavy enough for that door.",
     "The notebook's numbers could be the safe's code."},
    {"No light anywhere. It all comes from the transformer booth in the yard.",
     "The booth's door is frozen shut, and its key is in two halves.",
     "Fill the blow lamp with gas and thaw that door.",
     "Join the two halves of the key first, then thaw the lock."},
    {"Books, an old computer, a knight in armour. This library is full of clues.",
     "Someone wrote an e-mail about dynamite. In a hotel!",
     "Read that e-mail, then find every piece of the dynamite.",
     "Put the book back on its shelf, and arm the knight. Something will give."},
    {"The big gate won't move. Not without a bang.",
     "The lift's machine is missing a gear.",
     "Blow the gate with the dynamite. Stand well back.",
     "The gear must be somewhere behind the staff door."},
    {"The director's key is still in the lock, on the other side of the door.",
     "Four pieces of a round stone, and a round hole in the library wall.",
     "Slide a paper under the door and push the key out onto it.",
     "Put the stone together and set it into the wall."},
    {"The laundry opens with a card, and we have none.",
     "The shelves in the staff corridor are in a terrible muddle.",
     "We could make a magnetic card ourselves.",
     "Sort out those shelves. There was a paper among the documents."},
    {"Two buttons in the laundry floor, too far apart for one of us.",
     "All these washing machines. One of them must hold something.",
     "You stand on one button and I'll take the other.",
     "Search the machines one by one, and tape down that trigger."},
    {"The crowbar is frozen to its hook.",
     "The tape showed a hidden hole behind the laundry's panel.",
     "Light the stove. The warmth will free the crowbar.",
     "Pry the hole open with the crowbar, then open its lock."},
    {"The garage lock wants a key we haven't got.",
     "That bulb is far too hot to touch.",
     "Take the bulb out with a cloth and put it in its place.",
     "Use a cloth on it. There is a hiding place behind it, I'm sure."},
    {"The warehouse is still shut. Its key must be in the garage.",
     "That heavy cupboard in the garage stands oddly.",
     "Push the cupboard aside. Two of us can manage it.",
     "Look at the stone collection, and at the matches by the cupboard."},
    {"The generator room's door is weak. I could break it.",
     "The warehouse gate is iced over. It burns to touch.",
     "Break the door. We need that generator.",
     "Wrap a cloth round the handle and pull."},
    {"The generator is dry. Not a drop of fuel in it.",
     "The old bulldozer in the yard still has fuel in its tank.",
     "A rubber hose into the bulldozer's tank, and we fill the jerrycan.",
     "Fill the jerrycan at the bulldozer, then get the generator running."},
    {"The conference room is sealed. Its window is our way in.",
     "Four swords, a palm reader, statues facing the wrong way. This wing is one big puzzle.",
     "Turn the statues towards the expo door and put the swords in their places.",
     "Open the rooms one by one. The palm print must come from somewhere."},
    {"Three devices, and the third still won't switch on.",
     "The presses in the workshop could make the details the device needs.",
     "Two details from the presses, and the other one is on the high shelf.",
     "Fit the four details into the third device."},
    {"With the devices humming, we have the parts for a radio.",
     "We could call for help at last.",
     "Put the radio together and call.",
     "Build the radio. Someone out there will hear us."},
};

// The dog barks; what he means shows in where he looks, not in words.
const char* const kDogLines[] = {"Woof?", "Woof! Woof?", "Grrr... woof?"};
const char* const kDogReplies[] = {"Woof! Woof!", "Woof!", "Arf! Arf!"};

std::vector<int16_t> TalkPop()
{
    // Two short rounded tones, the second a fourth higher, like a bubble of speech.
    const size_t count = size_t(kTalkSoundRate * 0.22);
    std::vector<int16_t> samples(count);
    constexpr double kTalkPi = 3.14159265358979323846;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kTalkSoundRate;
        double value = 0.0;
        for (const auto& [start, hertz] : {std::pair{0.0, 660.0}, std::pair{0.09, 880.0}}) {
            const double u = t - start;
            if (u < 0.0 || u > 0.12)
                continue;
            const double envelope = std::sin(kTalkPi * u / 0.12);
            value += envelope * envelope * (std::sin(2 * kTalkPi * hertz * u) + 0.3 * std::sin(4 * kTalkPi * hertz * u));
        }
        samples[i] = int16_t(std::lround(std::clamp(value * 0.5, -1.0, 1.0) * 32767.0));
    }
    return samples;
}

} // namespace

std::map<std::string, std::string> TalkLocaleStrings()
{
    std::map<std::string, std::string> strings;
    for (int32_t s = 0; s < kTalkStages; ++s) {
        const STalkStage& stage = kStageTalks[size_t(s)];
        const std::string prefix = std::to_string(s) + "_";
        // The one who walks up.
        strings[prefix + "1_2"] = stage.manLine;
        strings[prefix + "2_2"] = stage.womanLine;
        strings[prefix + "3_2"] = kDogLines[size_t(s) % std::size(kDogLines)];
        // The reply; a leading '+' is not shown.
        strings[prefix + "1_2a"] = std::string("+") + stage.manReply;
        strings[prefix + "2_2a"] = stage.womanReply;
        strings[prefix + "3_2a"] = kDogReplies[size_t(s) % std::size(kDogReplies)];
    }
    return strings;
}

std::map<std::string, std::string> TalkGlobalValues()
{
    return {
        // The line being said is bright, the others dim; once the reply has come, the line
        // above it is a shade darker.
        {"TALK_TEXT_ACTIVE_COLOR", "0xFFFFFFFF"},
        {"TALK_TEXT_INACTIVE_COLOR", "0xFFB8C4D8"},
        {"TALK_TEXT_UP_ACTIVE_COLOR", "0xFFDCE4F0"},
        {"TALK_TEXT_UP_INACTIVE_COLOR", "0xFF98A4B8"},
        // The gap between the line's balloon and the reply's below it.
        {"TALK_BALOON_TO_BALOON_DELTA", "8"},
    };
}

void AddTalkSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts)
{
    files.push_back(SFile{"sound/talk.ogg", SoundGen::OggVorbis(TalkPop(), 1, kTalkSoundRate, 0.3f)});
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            part.entries.push_back(SoundGen::Sample("talk", "talk", {{"volume", "60"}}));
}

} // namespace DemoGame
