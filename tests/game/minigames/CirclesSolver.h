#pragma once
// A solving sequence for a circles board, computed from the board itself: a breadth-first
// search over the pictures' kinds on the places, each move a click on one circle (a quarter turn
// with the puzzle's own exchange, CCirclesPuzzle::KindsAfterTurn). The result is the shortest
// list of circles to click in order; empty when every target is met as the board stands; no
// value when no sequence meets them.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "game/minigames/MiniGameCirclesPuzzle.h"

namespace CirclesTest {

inline std::optional<std::vector<int32_t>> SolveCircles(const CCirclesPuzzle& puzzle)
{
    std::vector<int32_t> start;
    for (const CCirclesPuzzle::CSign& sign : puzzle.GetSigns())
        start.push_back(sign.kind);
    const auto solved = [&](const std::vector<int32_t>& kinds) {
        for (const CCirclesPuzzle::CStaticSign& target : puzzle.GetStaticSigns())
            if (kinds[size_t(target.place)] != target.kind)
                return false;
        return true;
    };
    std::map<std::vector<int32_t>, std::vector<int32_t>> paths{{start, {}}};
    std::deque<std::vector<int32_t>> queue{start};
    while (!queue.empty()) {
        const std::vector<int32_t> kinds = queue.front();
        queue.pop_front();
        if (solved(kinds))
            return paths[kinds];
        for (int32_t c = 0; c < int32_t(puzzle.GetCircles().size()); ++c) {
            std::vector<int32_t> next = CCirclesPuzzle::KindsAfterTurn(puzzle.GetCircles(), kinds, c);
            if (paths.count(next))
                continue;
            std::vector<int32_t> path = paths[kinds];
            path.push_back(c);
            paths.emplace(next, path);
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

} // namespace CirclesTest
