#pragma once
// A solving sequence for an arrows board, computed from the board itself: a breadth-first
// search over how often each clickable group has been turned (0 to 3 times each), trying the
// turns on copies of the puzzle with its own rules. The result is the shortest list of groups to
// click in order; empty when the board is solved as it is; no value when no sequence solves it.
#include <map>
#include <optional>
#include <queue>
#include <vector>

#include "game/minigames/MiniGameArrowsPuzzle.h"

namespace ArrowsTest {

inline std::optional<std::vector<int32_t>> SolveArrows(const CArrowsPuzzle& start)
{
    const std::vector<int32_t> groups = start.ClickableGroups();
    using Turns = std::vector<int32_t>;
    std::map<Turns, std::vector<int32_t>> seen;
    std::queue<Turns> open;
    const Turns none(groups.size(), 0);
    seen[none] = {};
    open.push(none);
    while (!open.empty()) {
        const Turns turns = open.front();
        open.pop();
        CArrowsPuzzle board = start;
        for (size_t g = 0; g < groups.size(); ++g)
            for (int32_t i = 0; i < turns[g]; ++i)
                board.TurnGroup(groups[g]);
        if (board.IsLastReached())
            return seen[turns];
        for (size_t g = 0; g < groups.size(); ++g) {
            Turns next = turns;
            next[g] = (next[g] + 1) % 4;
            if (seen.count(next))
                continue;
            std::vector<int32_t> clicks = seen[turns];
            clicks.push_back(groups[g]);
            seen[next] = clicks;
            open.push(next);
        }
    }
    return std::nullopt;
}

} // namespace ArrowsTest
