#pragma once
// The cupboards puzzle's data: the library's bookcase with nine compartments, six teacups
// each painted with its own sign ("place/MiniGameCupboards.place" with its sprites in
// "spr/minigame-cupboards.spr"), the note of the shelves' paper that shows the order once it
// has been read ("place/MiniGameCupboardsMenu.place", control 8203), and the wooden slide of a
// moving cup ("library-bookshelf" of the sound part "minigame"). The help texts come with the
// mini-game dialogs' texts (MiniGameMenu.h).
//
// Layout (1024 x 768): place p (three rows of three) has its top-left corner at
// (kCupboardsLeft + (p % 3) * kCupboardsStep, kCupboardsTop + (p / 3) * kCupboardsStep) and is
// kCupboardsCup square; the cups' own highlights and the hover frame are kCupboardsGlowInset
// larger on every side.
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

inline constexpr float kCupboardsCup = 112.0f;
inline constexpr float kCupboardsStep = 160.0f;
inline constexpr float kCupboardsLeft = 512.0f - kCupboardsStep - kCupboardsCup / 2.0f;
inline constexpr float kCupboardsTop = 196.0f;
inline constexpr float kCupboardsGlowInset = 8.0f;
// The cups' body colours, cup k (0x00RRGGBB), for tests that read the board back.
inline constexpr unsigned kCupboardsCupColours[6] = {0xD23C3C, 0x3C8CD2, 0x46AA50, 0xE6B428, 0x9650C8, 0xE67832};

void AddMiniGameCupboardsFiles(std::vector<SFile>& files);
// The entry of the sound part "minigame": "library-bookshelf".
std::vector<SoundGen::BankEntry> MiniGameCupboardsSoundEntries();

} // namespace DemoGame
