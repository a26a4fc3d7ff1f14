// The lines of the talk between two units, written from one short topic per stage: what the
// guests have still to do and where one would look first.
#include "tools/demogame/TalkLines.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr int kTalkSoundRate = 22050;

struct STalkTopic
{
    const char* topic; // what is still to be done
    const char* place; // where to start
};

// Stages 1 .. 18 of the story.
const STalkTopic kTalkTopics[kTalkStages] = {
    {"this cold lobby", "the fireplace"},
    {"the locked rooms upstairs", "the reception desk"},
    {"the dark corridor", "the fuse box"},
    {"the missing keys", "the lost and found"},
    {"the kitchen", "the pantry shelves"},
    {"the snowed-in door", "the cellar stairs"},
    {"the old recorder", "the cupboards in the hall"},
    {"the boiler knocking", "the cellar"},
    {"the silent telephone", "the switchboard"},
    {"the frozen pipes", "the laundry room"},
    {"the warehouse", "the warehouse door"},
    {"the lamps giving out", "the storeroom"},
    {"the generator shed", "the weak door of the shed"},
    {"the generator", "the fuel cans"},
    {"the conference room", "its window"},
    {"the strange device", "the wires behind the stage"},
    {"the radio", "the parts we have gathered"},
    {"the way out of here", "the roof"},
};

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
        const std::string topic = kTalkTopics[s].topic;
        const std::string place = kTalkTopics[s].place;
        const std::string prefix = std::to_string(s) + "_";
        // The one who walks up.
        strings[prefix + "1_2"] = "We still have " + topic + " to deal with. Any thoughts?";
        strings[prefix + "2_2"] = "What do you make of " + topic + "?";
        strings[prefix + "3_2"] = "Woof? (The dog looks toward " + topic + ".)";
        // The reply; a leading '+' is not shown.
        strings[prefix + "1_2a"] = "+Let's take a closer look at " + place + ".";
        strings[prefix + "2_2a"] = "I would start with " + place + ".";
        strings[prefix + "3_2a"] = "Woof! Woof!";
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
