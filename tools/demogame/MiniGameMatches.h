#pragma once
// The matches puzzle's data: the hotel's china cabinet, a 4 x 4 tray of tiles with four
// pictures (a cup, a bell, a key and a star), four of each, mixed so that rows and columns
// repeat pictures ("place/MiniGameMatches.place" with its sprites in
// "spr/minigame-matches.spr"). Layer "Back" (the cabinet), "Field" (objects "<row>_<column>"
// with sprites "sign<value>", frames 0 tile and 1 glow), "HighlightHorz" (one bar per row) and
// "HighlightVert" (one bar per column: the same bar turned upright), frames 0 bar and 1 glow.
// The click is the common "click"; the help texts come with the mini-game dialogs' texts.
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace DemoGame {

// The tray's layout, for the tests: cell (row, column) has its top-left corner at
// (kMatchesLeft + column * kMatchesStep, kMatchesTop + row * kMatchesStep).
inline constexpr int kMatchesSize = 4;
inline constexpr float kMatchesTile = 96.0f;
inline constexpr float kMatchesStep = 108.0f;
inline constexpr float kMatchesLeft = (1024.0f - 3.0f * kMatchesStep - kMatchesTile) / 2.0f;
inline constexpr float kMatchesTop = 190.0f;

// The starting values, row by row.
std::vector<int> MatchesStartValues();
void AddMiniGameMatchesFiles(std::vector<SFile>& files);

} // namespace DemoGame
