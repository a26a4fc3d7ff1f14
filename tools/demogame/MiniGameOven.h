#pragma once
// The oven puzzle's data: the hotel kitchen's old cookie oven with seven baking places on a ring
// behind its window and a rotary pointer over them ("place/MiniGame-34-Variant-1.place" with its
// sprites in "spr/minigame-oven.spr" and the cookies' crumbs in "vulk/minigame-oven.vulk"), the
// two switch knobs below the window and the skip's sign ("place/MiniGame34Menu.place"), a switch
// click, the flame's whoosh and the grille's slide (the sound parts "common" and "minigame").
// The help texts come with the mini-game dialogs' texts (MiniGameMenu.h).
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// The ring of places: its centre and radius on the 1024 x 768 screen; place k lies at the angle
// k * 2 pi / 7 clockwise from the top.
inline constexpr float kOvenRingX = 512.0f;
inline constexpr float kOvenRingY = 340.0f;
inline constexpr float kOvenRingRadius = 170.0f;
inline constexpr float kOvenCookieSize = 72.0f;
// The places the puzzle wants baked, and only those (the game's fixed target pattern): the tray
// rings them in gold, so that the player sees what "the pattern" is.
inline constexpr int kOvenPatternPlaces[] = {1, 5, 6};
// The gold ring about a place of the pattern: its radius from the place's centre and its width
// (clear of the cookie, which covers the hollow).
inline constexpr float kOvenPatternRingRadius = 46.0f;
inline constexpr float kOvenPatternRingWidth = 8.0f;
// The window of the oven (the background's first object, which clips the grille).
inline constexpr float kOvenWindowLeft = 282.0f;
inline constexpr float kOvenWindowTop = 110.0f;
inline constexpr float kOvenWindowSize = 460.0f;
// The grate's vertical bars across the window: bar i covers the window's columns
// kOvenGrateFirst + i * kOvenGrateStep up to kOvenGrateBar wide.
inline constexpr int kOvenGrateBars = 12;
inline constexpr int kOvenGrateFirst = 12;
inline constexpr int kOvenGrateStep = 38;
inline constexpr int kOvenGrateBar = 8;
// The switch knobs (controls 3000 and 3001) below the window: their top-left corners and size.
inline constexpr float kOvenKnobTop = 610.0f;
inline constexpr float kOvenKnob3Left = 372.0f;
inline constexpr float kOvenKnob4Left = 552.0f;
inline constexpr float kOvenKnobSize = 100.0f;
// The skip's sign (control 3002): on the kitchen's wall right of the oven, in the skip button's
// row just left of the skip's own picture.
inline constexpr float kOvenSkipSignLeft = 806.0f;
inline constexpr float kOvenSkipSignTop = 710.0f;
inline constexpr float kOvenSkipSignSize = 36.0f;
// The oven's body on the kitchen's picture.
inline constexpr float kOvenBodyLeft = 232.0f;
inline constexpr float kOvenBodyTop = 60.0f;
inline constexpr float kOvenBodyWidth = 560.0f;
inline constexpr float kOvenBodyHeight = 690.0f;

// The centre of place k on the screen's design.
void OvenPlaceCentre(int place, float& x, float& y);

// The scene, its menu, the sprite and particle files and the sound files.
void AddMiniGameOvenFiles(std::vector<SFile>& files);
// The entries of the sound part "minigame": "duff" and "gate-open".
std::vector<SoundGen::BankEntry> MiniGameOvenSoundEntries();
// The entry of the sound part "common" (the buttons' sounds): "34_puzzle_button_click".
std::vector<SoundGen::BankEntry> MiniGameOvenButtonSoundEntries();

} // namespace DemoGame
