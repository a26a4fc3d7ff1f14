#pragma once
// What the balloons over the units, the room titles and the dance read from the data set: the
// balloon pictures of "spr/controls.spr" (the help balloon's panels, the dog's strip of items
// with its plus sign, the talk balloon in both directions, the characters' small portraits),
// "xml/dance.xml" with the two characters' dances, their named values and the need texts.
#include <map>
#include <string>

namespace DemoGame {

class CSprBuilder;

// "mini-baloon", "mini-baloon-2" (three bands: top, middle, bottom with the tail), "dog-balloon"
// (five frames: left end, filler, middle piece, filler, right end), "dog-balloon-plus",
// "baloon-talk", "baloon-talk-flip" (three bands stacked) and "love-avatars-1".."-6".
void AddUnitBalloonSprites(CSprBuilder& sprites);
// The frame sizes the tests measure the balloons by.
inline constexpr int kMiniBalloonWidth = 62;
inline constexpr int kTalkBalloonWidth = 220;
// The intro's notes ("intro-baloon") and the hint reminder ("reminder-baloon").
inline constexpr int kIntroNoteWidth = 340;
inline constexpr int kReminderNoteWidth = 320;
inline constexpr int kDogBalloonEndWidth = 24;
inline constexpr int kDogBalloonMiddleWidth = 30;
inline constexpr int kDogBalloonPlusWidth = 16;
inline constexpr int kLoveAvatarSize = 40;

// "xml/dance.xml": the dances of units 50001 and 50002 over the 12 frames of "dance1" and
// "dance2".
std::string DanceXml();
// The talk balloon's offsets and text width and the room titles' fade times.
std::map<std::string, std::string> UnitBalloonGlobalValues();
// The need balloons' texts ("UNIT_1_NEED_<need>_LOW").
std::map<std::string, std::string> UnitBalloonLocaleStrings();

} // namespace DemoGame
