#pragma once
// The letters puzzle's data: the hotel's front desk with its key rack, a brass tray on which
// the letters lie in a ring, a shelf of answer slots and a green tick for the right word
// ("place/MiniGame-Letters-Variant-1.place", layer "background"; "place/MiniGameLettersMenu.place",
// layer "MiniGameDlg" with the question 6000, the tick 6002, the ring 3000 with its letters
// 3001-3020 and the shelf 4000 with its slots 4001-4020; sprites in "spr/minigame-letters.spr"),
// the six variants' questions, answers and decoy letters (locale) and their counts (settings).
// The click is the common "words_puzzle_click"; the help text comes with the mini-game
// dialogs' texts.
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace DemoGame {

struct SLettersVariant
{
    int decoys;
    std::string candidates;
    std::vector<std::pair<std::string, std::string>> questions; // question, answer
};

// Variants 1 to 6, in order.
const std::vector<SLettersVariant>& LettersVariants();
void AddMiniGameLettersFiles(std::vector<SFile>& files);
std::map<std::string, std::string> MiniGameLettersGlobalValues();
std::string MiniGameLettersStringsXml();

} // namespace DemoGame
