#pragma once
// The swaps that turn the gallery's three by three paintings into a magic square, computed from
// the board: the square of 1 to 9 (turned or mirrored) that keeps the tied paintings where they
// hang, then for each place in reading order that does not show its number yet, a swap with
// the later place that does. Both players of the solution path click the swaps this way.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/minigames/MiniGamePicturesBoard.h"

namespace Playthrough {

// A swap of two places, each as (column, row).
struct SPicturesSwap
{
    int32_t firstColumn, firstRow;
    int32_t secondColumn, secondRow;
};

// Empty when no square keeps the tied paintings (or the board is not three by three).
inline std::vector<SPicturesSwap> PicturesSwaps(const CPicturesBoard& board)
{
    using Grid = std::vector<std::vector<int32_t>>;
    Grid current(3, std::vector<int32_t>(3));
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            current[size_t(r)][size_t(c)] = board.CellAt(c, r).value;
    Grid square = {{2, 7, 6}, {9, 5, 1}, {4, 3, 8}};
    Grid target;
    for (int flip = 0; flip < 2 && target.empty(); ++flip) {
        for (int turn = 0; turn < 4 && target.empty(); ++turn) {
            bool keeps = true;
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 3; ++c)
                    if (board.CellAt(c, r).tied && current[size_t(r)][size_t(c)] != square[size_t(r)][size_t(c)])
                        keeps = false;
            if (keeps) {
                target = square;
                break;
            }
            Grid turned = square;
            for (size_t r = 0; r < 3; ++r)
                for (size_t c = 0; c < 3; ++c)
                    turned[c][2 - r] = square[r][c];
            square = turned;
        }
        for (auto& row : square)
            std::swap(row[0], row[2]);
    }
    std::vector<SPicturesSwap> swaps;
    if (target.empty())
        return swaps;
    for (int32_t index = 0; index < 9; ++index) {
        const int32_t r = index / 3, c = index % 3;
        const int32_t want = target[size_t(r)][size_t(c)];
        if (current[size_t(r)][size_t(c)] == want)
            continue;
        int32_t from = index + 1;
        while (from < 9 && current[size_t(from / 3)][size_t(from % 3)] != want)
            ++from;
        if (from >= 9)
            return {};
        swaps.push_back({c, r, from % 3, from / 3});
        std::swap(current[size_t(r)][size_t(c)], current[size_t(from / 3)][size_t(from % 3)]);
    }
    return swaps;
}

} // namespace Playthrough
