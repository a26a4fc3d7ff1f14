#pragma once
// A solver of the cupboards board for the tests: a breadth-first search over the layouts (the
// cup on each place, -1 empty), where one move takes a cup to any empty place it reaches
// through empty places, as the rules allow. It returns the shortest list of moves (from place,
// to place) that brings the layout to the targets, or an empty list when there is none.
#include <cstdint>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "game/minigames/MiniGameCupboardsPuzzle.h"

namespace CupboardsTest {

using Layout = std::vector<int32_t>;
using Move = std::pair<int32_t, int32_t>;

inline bool IsTarget(const Layout& layout)
{
    for (int32_t i = 0; i < CCupboardsPuzzle::kPlaceCount; ++i)
        if (layout[size_t(i)] >= 0 && layout[size_t(i)] != CCupboardsPuzzle::kTargets[i])
            return false;
    return true;
}

// The empty places a cup on `from` reaches through empty places.
inline std::vector<int32_t> Reachable(const Layout& layout, int32_t from)
{
    std::vector<int32_t> found;
    std::vector<bool> seen(size_t(CCupboardsPuzzle::kPlaceCount), false);
    std::vector<int32_t> stack{from};
    seen[size_t(from)] = true;
    while (!stack.empty()) {
        const int32_t p = stack.back();
        stack.pop_back();
        for (int32_t i = 0; i < CCupboardsPuzzle::kPlaceCount; ++i)
            if (!seen[size_t(i)] && layout[size_t(i)] < 0 && CCupboardsPuzzle::AreNeighbours(p, i)) {
                seen[size_t(i)] = true;
                found.push_back(i);
                stack.push_back(i);
            }
    }
    return found;
}

inline std::vector<Move> Solve(const Layout& start)
{
    std::map<Layout, std::pair<Layout, Move>> cameFrom;
    std::queue<Layout> queue;
    queue.push(start);
    cameFrom[start] = {start, {-1, -1}};
    while (!queue.empty()) {
        const Layout layout = queue.front();
        queue.pop();
        if (IsTarget(layout)) {
            std::vector<Move> moves;
            for (Layout at = layout; at != start; at = cameFrom[at].first)
                moves.insert(moves.begin(), cameFrom[at].second);
            return moves;
        }
        for (int32_t from = 0; from < CCupboardsPuzzle::kPlaceCount; ++from) {
            if (layout[size_t(from)] < 0)
                continue;
            for (int32_t to : Reachable(layout, from)) {
                Layout next = layout;
                std::swap(next[size_t(from)], next[size_t(to)]);
                if (cameFrom.emplace(next, std::make_pair(layout, Move{from, to})).second)
                    queue.push(next);
            }
        }
    }
    return {};
}

inline Layout LayoutOf(const CCupboardsPuzzle& puzzle)
{
    Layout layout;
    for (int32_t i = 0; i < CCupboardsPuzzle::kPlaceCount; ++i)
        layout.push_back(puzzle.GetPlace(i).empty ? -1 : puzzle.GetPlace(i).cup);
    return layout;
}

} // namespace CupboardsTest
