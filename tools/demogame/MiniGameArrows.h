#pragma once
// The arrows puzzle's data: a puzzle tray on the wall of the hotel's staff laundry, a grid of
// turning arrow tiles in it ("place/MiniGameArrows.place" with its pictures in
// "spr/minigame-arrows.spr") and the ratchet of a tile group turning ("arrow_puzzle_click" in
// the sound part "minigame"). The help text comes with the mini-game dialogs' texts
// (MiniGameMenu.h).
//
// The place file is laid out for the mini-game dialog's 1024 x 768: layer "Back" (the wall and
// the tray, with the way in at the top left and the bell at the bottom right) and layer
// "Field": one sprite object per tile named "<row>_<column>", its sprite "sign<group>" (group 0
// a fixed stone tile, groups 1 to 5 coloured tiles that turn together), rotated by its arrow
// (0 up, pi/2 right, pi down, 3 pi/2 left), its centre on the grid.
#include <cstdint>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// The grid's layout in the file, for the tests: the tile at (column, row) has its centre at
// (kArrowsLeft + column * kArrowsStep + kArrowsTile / 2, kArrowsTop + row * kArrowsStep +
// kArrowsTile / 2); the tiles are kArrowsTile square with a gap of kArrowsStep - kArrowsTile.
inline constexpr int kArrowsColumns = 5;
inline constexpr int kArrowsRows = 4;
inline constexpr int kArrowsTile = 88;
inline constexpr int kArrowsStep = 104;
inline constexpr float kArrowsLeft = (1024.0f - float(kArrowsColumns * kArrowsStep - (kArrowsStep - kArrowsTile))) / 2.0f;
inline constexpr float kArrowsTop = 214.0f;
// The highlight frame's band inside a tile: from this inset to kArrowsSelectInset + 8 on every
// side (a point kArrowsSelectInset + 4 in from a corner lies on it whatever the turn).
inline constexpr int kArrowsSelectInset = 6;

// One tile of the generated board: grid position, group and arrow (quarter turns from up).
struct SArrowsTile
{
    int row;
    int column;
    int group;
    int direction;
};
// The generated board's tiles (every grid position holds one).
const std::vector<SArrowsTile>& ArrowsBoard();

// The place file, its sprite file and the turning sound.
void AddMiniGameArrowsFiles(std::vector<SFile>& files);
// The entry of the sound part "minigame": "arrow_puzzle_click".
std::vector<SoundGen::BankEntry> MiniGameArrowsSoundEntries();

} // namespace DemoGame
