#pragma once
// The details puzzle's data: a workbench of the generator room with the machine's spare parts
// laid out in a grid, each under a riveted lid ("place/MiniGameDetails.place" with its sprites
// in "spr/minigame-details.spr", whose "highlight" is the glow over a hovered or chosen lid).
// The click sound "details_puzzle_click" is written by the circles puzzle's data, which uses
// it first; the help text comes with the mini-game dialogs' texts (MiniGameMenu.h).
//
// Layout (1024 x 768): cell (row, column) of the kDetailsRows x kDetailsColumns grid has its
// top-left corner at (kDetailsLeft + column * kDetailsStep, kDetailsTop + row * kDetailsStep)
// and is kDetailsCell square; its detail is kDetailsValues[row * kDetailsColumns + column].
// The picture "back" (the bench's top, which clips the lids) lies kDetailsMargin outside the
// grid on every side.
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace DemoGame {

inline constexpr int kDetailsColumns = 4;
inline constexpr int kDetailsRows = 3;
inline constexpr float kDetailsCell = 120.0f;
inline constexpr float kDetailsStep = 136.0f;
inline constexpr float kDetailsLeft = (1024.0f - 3.0f * kDetailsStep - kDetailsCell) / 2.0f;
inline constexpr float kDetailsTop = 214.0f;
inline constexpr float kDetailsMargin = 24.0f;
inline constexpr int kDetailsValues[kDetailsColumns * kDetailsRows] = {0, 3, 1, 4, 2, 5, 0, 2, 4, 1, 5, 3};

void AddMiniGameDetailsFiles(std::vector<SFile>& files);

} // namespace DemoGame
