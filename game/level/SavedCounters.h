// Counting on the counts a saved game holds (tracks played, puzzles solved, hints used...).
#pragma once

#include <cstdint>

#include "game/level/LevelConstants.h"

namespace HotelLevel {

// One more of a count the game keeps and saves: it stops at the most a saved game may hold, so
// that a game played that long still saves a record that reads back, and never overflows.
inline void CountOne(int32_t& counter)
{
    if (counter < kMostSavedCounter)
        ++counter;
}

} // namespace HotelLevel
