#pragma once
// The pictures puzzle's data: a gallery corner of the hotel's hall with nine small paintings
// hung in a 3 x 3 grid, each showing its number as that many stars ("place/MiniGamePictures.place"
// with its sprites in "spr/minigame-pictures.spr"), a click and a slide for the sounds (the sound
// part "minigame"). The help texts come with the mini-game dialogs' texts (MiniGameMenu.h).
//
// Layers: "Back" (the hall), "Field" (objects "row_column", frames 1..9 the paintings, frame 0
// the bare canvas of the missing one; the centre painting is tied with a rope), "HighlightHorz"
// (three bars under the columns), "HighlightVert" (three bars beside the rows) and
// "HighlightDiag" (the marks of the main and the anti-diagonal). The bars' positions are their
// centres.
#include <cstdint>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

inline constexpr int kPicturesGrid = 3;
inline constexpr float kPicturesCell = 120.0f;
inline constexpr float kPicturesStep = 140.0f;
inline constexpr float kPicturesLeft = (1024.0f - 2.0f * kPicturesStep - kPicturesCell) / 2.0f;
inline constexpr float kPicturesTop = 170.0f;
// The paintings as hung, row by row (the board is not a magic square yet); the centre one is
// tied.
inline constexpr int32_t kPicturesStart[kPicturesGrid][kPicturesGrid] = {{9, 2, 4}, {7, 5, 3}, {1, 6, 8}};
inline constexpr int kPicturesTiedRow = 1;
inline constexpr int kPicturesTiedColumn = 1;

// The place file, its sprite file and the two sound files.
void AddMiniGamePicturesFiles(std::vector<SFile>& files);
// The entries of the sound part "minigame": "pictures_puzzle_select", "pictures_puzzle_move".
std::vector<SoundGen::BankEntry> MiniGamePicturesSoundEntries();

} // namespace DemoGame
