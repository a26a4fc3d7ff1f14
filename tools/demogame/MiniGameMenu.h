#pragma once
// The mini-game screens' common data: the dialog file "place/MiniGameMenu.place" (the mini-game
// dialog with its back button, help balloon and panel buttons, skip button and result box, and
// the skip question) with its sprites "spr/minigame-menu.spr", the top effects of the mini-game
// screens, the mini-game music and completion sound, the settings and the texts (the result
// box, the skip question and every puzzle's help).
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// The help text keys of the puzzles and their texts.
extern const std::map<std::string, std::string> kMiniGameHelpTexts;

// The dialog file, its sprites and the top effects, added to the set.
void AddMiniGameMenuFiles(std::vector<SFile>& files);
// The music "minigame" and the effect "minigame-complete": their files, and their entries of
// the sound bank (the music in the common part, the effect in the part "minigame").
std::vector<SFile> MiniGameSoundFiles();
std::vector<SoundGen::BankEntry> MiniGameMusicEntries();
std::vector<SoundGen::BankEntry> MiniGameSoundEntries();
// The named values the mini-game screens read.
std::map<std::string, std::string> MiniGameGlobalValues();
// The texts, as "<string>" elements.
std::string MiniGameStringsXml();

} // namespace DemoGame
