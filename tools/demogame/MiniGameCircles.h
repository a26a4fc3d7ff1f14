#pragma once
// The two circles puzzles' data.
//
// "place/MiniGameCircles.place" (1024 x 768) with "spr/minigame-circles.spr": a games table in
// the hotel's library with four brass rings in a square, each ring carrying four tokens on its
// rim (a token between two rings belongs to both). Layers "Back" (the room, the table and the
// plaques the targets sit in), "Signs" (the twelve places "sign0" .. "sign11", each with the
// sprite of its starting token "sign<kind>"), "StaticSigns" (eight targets beside the outer
// places, property "match"), "Circles" ("circle0" .. "circle3", properties "sign0" .. "sign3":
// top, right, bottom, left). Tokens: 0 a key, 1 a bell, 2 a teacup, 3 a suitcase; frame 0 the
// token, frame 1 its glow. Rings: frame 0 the ring, frame 1 its hover glow.
//
// "place/MiniGameCircles2.place" (1024 x 768) with "spr/minigame-circles2.spr": the hotel's
// emblem cut into four concentric rings ("Circles": "ring0" outermost .. "ring3", the centre
// disc), each ring frame 0 bright (aligned) and frame 1 dimmed; a red pointer runs from the
// centre to the top through every ring, so the emblem is whole when the pointer is. "Back"
// holds the room, its first object (the whole room) the rings' clip.
//
// Sounds of the part "minigame": "circles_puzzle_click" (a ring's ratchet), "details_puzzle_click"
// (a soft tick: grabbing and letting go of a ring; the details puzzle clicks with it too) and
// "circle-ok" (a ring locking).
#include <vector>

#include "tools/demogame/DemoGame.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

// ---- The circles board's layout, for the tests ----
inline constexpr int kCirclesRings = 4;
inline constexpr int kCirclesPlaces = 12;
inline constexpr float kCirclesRadius = 100.0f;
// The tokens' pictures are this square; the token's disc has a radius of 31, its glow reaches
// to the edge.
inline constexpr int kCirclesTokenSize = 88;
// The centre of ring i: (kCirclesLeft + (i % 2) * 2r, kCirclesTop + (i / 2) * 2r).
inline constexpr float kCirclesLeft = 412.0f;
inline constexpr float kCirclesTop = 300.0f;

// ---- The rings board ----
inline constexpr int kCircles2Rings = 4;
inline constexpr float kCircles2CentreX = 512.0f;
inline constexpr float kCircles2CentreY = 400.0f;
// Ring i's outer diameter; its band reaches in to the next ring's (the last is a disc).
inline constexpr int kCircles2Diameters[kCircles2Rings] = {480, 370, 260, 150};
// Half the width of the red pointer.
inline constexpr float kCircles2PointerHalfWidth = 9.0f;

void AddMiniGameCirclesFiles(std::vector<SFile>& files);
// "circles_puzzle_click", "details_puzzle_click", "circle-ok".
std::vector<SoundGen::BankEntry> MiniGameCirclesSoundEntries();

} // namespace DemoGame
