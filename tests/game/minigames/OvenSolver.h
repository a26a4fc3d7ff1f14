#pragma once
// The oven puzzle's knob presses searched from its state: a breadth-first search over (the
// pointer's place, the pattern of places switched on), each press moving the pointer 3 or 4
// places on and switching the place it stops at.
#include <array>
#include <cstdint>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "game/minigames/MiniGameOven.h"

namespace MiniGameTest {

// The presses (3 or 4) that take the puzzle from its state to the target, shortest first.
inline std::vector<int32_t> OvenPressesFrom(const COvenPuzzle& puzzle)
{
    using State = std::pair<int32_t, int32_t>;
    auto bits = [](const std::array<bool, COvenPuzzle::kPlaces>& pattern) {
        int32_t value = 0;
        for (int32_t i = 0; i < COvenPuzzle::kPlaces; ++i)
            if (pattern[size_t(i)])
                value |= 1 << i;
        return value;
    };
    const State start{COvenPuzzle::PlaceOf(puzzle.pointer), bits(puzzle.states)};
    const int32_t target = bits(COvenPuzzle::kTarget);
    std::map<State, std::pair<State, int32_t>> from{{start, {start, 0}}};
    std::queue<State> open;
    open.push(start);
    while (!open.empty()) {
        const State s = open.front();
        open.pop();
        if (s.second == target) {
            std::vector<int32_t> presses;
            for (State at = s; at != start; at = from[at].first)
                presses.insert(presses.begin(), from[at].second);
            return presses;
        }
        for (int32_t steps : {3, 4}) {
            const int32_t place = (s.first + steps) % COvenPuzzle::kPlaces;
            const State next{place, s.second ^ (1 << place)};
            if (from.emplace(next, std::make_pair(s, steps)).second)
                open.push(next);
        }
    }
    return {};
}

} // namespace MiniGameTest
