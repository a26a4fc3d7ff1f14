#pragma once
// The makers of the mini-game screens. RegisterMiniGameScreens enters the dialog classes into
// the reflection registry and every built puzzle's maker with the part manager, by kind
// (HotelShell::kMiniGamePaper .. kMiniGameCircles2); a kind without a maker is refused where the
// game asks for it (logged; the game stays in the level). The program calls it once at start.
#include <cstdint>

namespace HotelMiniGames {
void RegisterMiniGameScreens();
// Removes every maker entered by RegisterMiniGameScreens (the tests' tear-down).
void UnregisterMiniGameScreens();
} // namespace HotelMiniGames
