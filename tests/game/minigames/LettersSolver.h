#pragma once
// The ring letters that spell a letters board's answer, computed from the board itself: for each
// letter of the answer in turn the first letter of the pool that holds it and is not taken yet
// (the pool's letter k sits on the ring's button k). Clicking them in order fills the slots with
// the answer. No value when the pool lacks one of the answer's letters.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/minigames/MiniGameLettersPuzzle.h"

namespace LettersTest {

inline std::optional<std::vector<int32_t>> SolveLetters(const CLettersPuzzle& puzzle)
{
    const std::u16string& pool = puzzle.GetPool();
    std::vector<bool> taken(pool.size(), false);
    std::vector<int32_t> order;
    for (char16_t letter : puzzle.GetAnswer()) {
        size_t k = 0;
        while (k < pool.size() && (taken[k] || pool[k] != letter))
            ++k;
        if (k == pool.size())
            return std::nullopt;
        taken[k] = true;
        order.push_back(int32_t(k));
    }
    return order;
}

} // namespace LettersTest
