#pragma once
// The game's ending in the data set: the final-cut scene "place/finalcut.place" (the hotel at
// dawn with the rescue helicopter, its scene child "main"), the credits of "xml/scroller.xml"
// with their texts SCROLLER_n and the picture of "spr/credits.spr", the helicopter's sound
// "chopper", the final cut's named values, and the developer overlay's grid tile.
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

class CSprBuilder;

// One entry of the credits as the file lists it.
struct SCreditsEntry
{
    const char* type; // "text", "space" or "pic"
    int font;         // text: 0 .. 2
    int textId;       // text: SCROLLER_<textId>
    int height;       // space: pixels
    const char* text; // text: the locale string
};
// The credits in order (names are the demo's own, made up for it).
const std::vector<SCreditsEntry>& CreditsEntries();
// The credits' picture.
inline constexpr const char* kCreditsSprFile = "spr/credits.spr";
inline constexpr const char* kCreditsSprite = "credits-snowflake";
inline constexpr int kCreditsPictureSize = 96;

// "xml/scroller.xml" of the entries (with the picture after the first text).
std::string ScrollerXml();
// The place file, the credits' sprite file and the scroller file.
void AddFinaleFiles(std::vector<SFile>& files);
// The credits' texts, as "<string>" elements.
std::string FinaleStringsXml();
// FINAL_CUT_BEGIN_TIME, FINAL_CUT_CHOPPER_DECAY_TIME, FINAL_CUT_VIDEO_ID_1, _2.
std::map<std::string, std::string> FinaleGlobalValues();
// "sound/chopper.ogg" and its entry "chopper" in the "game" part.
void AddFinaleSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts);
// The developer grid's "tile" (frame 0 walkable, 1 blocked), added to "spr/controls.spr".
void AddDebugSprites(CSprBuilder& sprites);

} // namespace DemoGame
