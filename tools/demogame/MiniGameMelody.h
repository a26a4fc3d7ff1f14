#pragma once
// The melody puzzle's data: a music corner of the hotel's lounge with a row of seven
// chime pads and a signal lamp ("place/MiniGameMelody.place" with its sprites in
// "spr/minigame-melody.spr"), one distinct chime per pad and a buzzer for a wrong note
// (the sound part "minigame"). The help text comes with the mini-game dialogs' texts
// (MiniGameMenu.h).
//
// The place file is laid out for the mini-game dialog's 1024 x 768: layer "Back" (the room),
// "Buttons" (the seven pads, left to right, frames 0 idle, 1 lit, 2 glow), "ButtonsActiveRgn"
// with the sprite object "ActiveRgn" (the clickable square of the first pad, inset from its picture),
// and "Indicator" with "indicator" (frame 0 quiet, 1 the wrong-note flash).
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// The pads' layout in the file, for the tests: pad i's picture has its top-left corner at
// (kMelodyPadLeft + i * kMelodyPadStep, kMelodyPadTop) and is kMelodyPadSize square; its
// clickable square lies kMelodyRegionInset inside it on every side.
inline constexpr int kMelodyPads = 7;
inline constexpr float kMelodyPadSize = 104.0f;
inline constexpr float kMelodyPadStep = 116.0f;
inline constexpr float kMelodyPadLeft = (1024.0f - 6.0f * kMelodyPadStep - kMelodyPadSize) / 2.0f;
inline constexpr float kMelodyPadTop = 380.0f;
inline constexpr float kMelodyRegionInset = 10.0f;
inline constexpr float kMelodyRegionSize = kMelodyPadSize - 2.0f * kMelodyRegionInset;
// The lamp's square.
inline constexpr int kMelodyLampSize = 72;
inline constexpr float kMelodyLampLeft = (1024.0f - float(kMelodyLampSize)) / 2.0f;
inline constexpr float kMelodyLampTop = 214.0f;

// The place file, its sprite file and the sound files of the pads and the buzzer.
void AddMiniGameMelodyFiles(std::vector<SFile>& files);
// The entries of the sound part "minigame": "melody_note0" .. "melody_note6", "melody_wrong".
std::vector<SoundGen::BankEntry> MiniGameMelodySoundEntries();
// The pitch of pad i's chime in hertz (rising from left to right, every pad its own).
double MelodyPadHertz(int pad);

} // namespace DemoGame
