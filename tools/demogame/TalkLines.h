#pragma once
// What the talk between two units reads from the data set: the lines the units exchange, by
// stage and unit ("<stage - 1>_<unit>_2" for the one who walks up, "<stage - 1>_<unit>_2a" for
// the reply, units 1 and 2 the guests and 3 the dog), the talk dialog's named colours and
// spacing, and the "talk" sound of a balloon.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace SoundGen {
struct BankPart;
}

namespace DemoGame {

// Lines are written for the stages 1 .. kTalkStages (the keys' first number 0 .. kTalkStages - 1).
inline constexpr int32_t kTalkStages = 18;

// The key and its text of every line and reply.
std::map<std::string, std::string> TalkLocaleStrings();
// "TALK_TEXT_ACTIVE_COLOR" and the other three colours, "TALK_BALOON_TO_BALOON_DELTA".
std::map<std::string, std::string> TalkGlobalValues();
// "talk" (game part): a soft double pop.
void AddTalkSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts);

} // namespace DemoGame
