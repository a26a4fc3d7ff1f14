#pragma once
// The tutorial's part of the demo hotel: the places the tutorial walks the guests to, glides
// the camera to and marks with a sparkle (the objects of the layer "Tutorial"), the snack table
// where the guests first learn to eat, the tutorial's texts ("TUTORIAL_...") and the lines of
// its five conversations ("UNIT_TALK_INTRO_<n>_<line>").
//
// The sparkles and the ring on the yard's snow are hidden until a tutorial step shows them (the
// tutorial's point objects hide themselves when the level makes them); the other points are
// never drawn, the tutorial only reads where they stand.
#include <cstdint>
#include <map>
#include <string>

#include "tools/demogame/Level.h"

namespace DemoGame {

class CSprBuilder;

// The ids the tutorial names (the game's script names them, so they are fixed).
namespace TutorialIds {
// Where the two guests walk for the opening conversation.
inline constexpr int32_t kIntroSpotA = 120;
inline constexpr int32_t kIntroSpotB = 121;
// The dog's first spot, and the ring on the yard's snow the player walks a guest into.
inline constexpr int32_t kDogSpot = 102;
inline constexpr int32_t kYardRing = 103;
// Sparkles over the car, the ring and the lodge's door.
inline constexpr int32_t kCarSparkle = 111;
inline constexpr int32_t kRingSparkle = 112;
inline constexpr int32_t kLodgeSparkle = 113;
// The needs: the snack table (a station for the first need) with its sparkle, the sparkles
// around the armchair and the point the camera looks at there, the sparkle at the turntable.
inline constexpr int32_t kSnackTable = 2218;
inline constexpr int32_t kSnackSparkle = 2224;
inline constexpr int32_t kFirstArmchairSparkle = 2221;
inline constexpr int32_t kArmchairView = 2231;
inline constexpr int32_t kTurntableSparkle = 2274;
// The four later conversations: where the camera looks and where the guests stand.
inline constexpr int32_t kTalkView5 = 167;
inline constexpr int32_t kTalkSpot5A = 163;
inline constexpr int32_t kTalkSpot5B = 164;
inline constexpr int32_t kTalkView1 = 127;
inline constexpr int32_t kTalkSpot1A = 123;
inline constexpr int32_t kTalkSpot1B = 124;
inline constexpr int32_t kTalkView4 = 147;
inline constexpr int32_t kTalkSpot4A = 143;
inline constexpr int32_t kTalkSpot4B = 144;
inline constexpr int32_t kTalkView3 = 157;
inline constexpr int32_t kTalkSpot3 = 153;
} // namespace TutorialIds

// Adds the tutorial's objects to the hotel's level (after the story's objects, whose places the
// sparkles are put over).
void AddTutorialWorld(CLevelBuilder& level);
// The pictures of the tutorial's objects ("spr/objects.spr").
void AddTutorialPictures(CSprBuilder& sprites);
// The tutorial's texts and the lines of its conversations.
std::map<std::string, std::string> TutorialLocaleStrings();
// The named values the tutorial reads.
std::map<std::string, std::string> TutorialGlobalValues();
// The number of lines of each conversation, by the prefix of its keys ("UNIT_TALK_INTRO_0_").
std::map<std::string, int> TutorialTalkLengths();

} // namespace DemoGame
