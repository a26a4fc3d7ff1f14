#pragma once
// The hotel's collectibles in the data set: special items lying about the lobby, one or more of
// each kind (butterflies, moths, a dragonfly, a ladybug, a fish, a lamp shade, a candle, a
// lantern, a pile of logs), the hidden display spots where they show
// once collected, the fireplace the logs burn in, their pictures ("spr/objects.spr"), their
// pick-up sounds and the fireworks' bangs (the "game" sound part), their named values and the
// tutorial balloon's texts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

class CLevelBuilder;
class CSprBuilder;

namespace HotelAchievementIds {
// The fireplace: its picture and the fire itself (fixed ids of the game).
inline constexpr int32_t kFireplacePicture = 2279;
inline constexpr int32_t kFireplace = 2272;
} // namespace HotelAchievementIds

// The items, spots and fireplace in the hotel's lobby; the spot "butterfly-3" has a sub-scene
// of its name.
void AddHotelAchievements(CLevelBuilder& level);
// "moth", "collect-dragonfly", "collect-fish", "lamp", "collect-candle", "collect-lantern",
// "logs", "ladybug", "fireplace", "fire" and the spots' flight animations "butterfly1-anim" to
// "butterfly3-anim".
void AddAchievementPictures(CSprBuilder& sprites);
// The pick-up sounds, the fireworks' bangs and the fire's crackle: files and "game" entries.
std::vector<SFile> AchievementSoundFiles();
std::vector<SoundGen::BankEntry> AchievementSoundEntries();
std::map<std::string, std::string> AchievementGlobalValues();
std::map<std::string, std::string> AchievementLocaleStrings();

} // namespace DemoGame
