#pragma once
// The swaps that solve the matches board, computed from its tiles: the board is brought to the
// square value(row, column) = (row + column) mod n, each place in reading order taking the first
// later tile that holds what it should. Both players of the solution path click the swaps this
// way. A swap is two places as row * n + column.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/minigames/MiniGameMatchesBoard.h"

namespace Playthrough {

inline std::vector<std::pair<int32_t, int32_t>> MatchesSwaps(const CMatchesBoard& board)
{
    const int32_t n = board.GetRows();
    std::vector<int32_t> values;
    for (const CMatchesBoard::CCell& cell : board.GetCells())
        values.push_back(cell.value);
    std::vector<std::pair<int32_t, int32_t>> swaps;
    for (int32_t i = 0; i < n * n && size_t(i) < values.size(); ++i) {
        const int32_t want = (i / n + i % n) % n;
        if (values[size_t(i)] == want)
            continue;
        for (int32_t j = i + 1; j < n * n && size_t(j) < values.size(); ++j)
            if (values[size_t(j)] == want) {
                std::swap(values[size_t(i)], values[size_t(j)]);
                swaps.emplace_back(i, j);
                break;
            }
    }
    return swaps;
}

} // namespace Playthrough
