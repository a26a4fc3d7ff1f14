#pragma once
// The pairs that open a details board, computed from the board itself: the closed cells grouped
// by the detail they hide, taken two by two in reading order. Picking each pair in turn (the
// second cell once the first pair's covers are down or open) opens every cover. No value when
// a detail of the closed cells has no partner, so that no pair sequence can open them all.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "game/minigames/MiniGameDetailsPuzzle.h"

namespace DetailsTest {

using CellPair = std::pair<CDetailsPuzzle::SCellPos, CDetailsPuzzle::SCellPos>;

inline std::optional<std::vector<CellPair>> SolveDetails(const CDetailsPuzzle& puzzle)
{
    std::map<int32_t, std::vector<CDetailsPuzzle::SCellPos>> byValue;
    for (int32_t row = 0; row < puzzle.GetRows(); ++row)
        for (int32_t column = 0; column < puzzle.GetColumns(); ++column)
            if (!puzzle.GetCell(column, row).open)
                byValue[puzzle.GetCell(column, row).value].push_back({column, row});
    std::vector<CellPair> pairs;
    for (const auto& [value, cells] : byValue) {
        if (cells.size() % 2 != 0)
            return std::nullopt;
        for (size_t i = 0; i < cells.size(); i += 2)
            pairs.emplace_back(cells[i], cells[i + 1]);
    }
    return pairs;
}

} // namespace DetailsTest
