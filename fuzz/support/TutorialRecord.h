#pragma once
// The tutorial's part of a saved game, for its fuzz target and the test that keeps the target's
// seeds: the bytes the tutorial's own writer stores, and three states of the demo hotel's
// tutorial to store (as built, half way through, finished).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialSteps.h"

namespace TutorialRecord {

using Bytes = std::vector<uint8_t>;

inline Bytes Record(CHotelTutorial& tutorial)
{
    Engine::CMemoryFile file;
    {
        ::CArchive archive(&file, true);
        tutorial.Serialize(archive);
    }
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Reads the bytes into the tutorial (throws what the tutorial's reader throws).
inline void Read(CHotelTutorial& tutorial, const Bytes& bytes)
{
    Bytes copy = bytes;
    Engine::CMemoryFile file(copy.data(), int32_t(copy.size()));
    ::CArchive archive(&file, false);
    tutorial.Serialize(archive);
}

// The steps before `current` done, the others not; each step's clock at `timeLeft`.
inline void SetProgress(CHotelTutorial& tutorial, int32_t current, float timeLeft)
{
    tutorial.current = current;
    for (size_t i = 0; i < tutorial.steps.size(); ++i) {
        CHotelBaseHint& step = *tutorial.steps[i];
        step.done = int32_t(i) < current;
        step.firstUpdate = int32_t(i) >= current;
        step.timeLeft = timeLeft;
    }
}

// Named records of a freshly built tutorial's script (which they leave finished).
inline std::vector<std::pair<std::string, Bytes>> Seeds(CHotelTutorial& tutorial)
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    const auto count = int32_t(tutorial.steps.size());
    SetProgress(tutorial, 0, 0.0f);
    seeds.emplace_back("fresh", Record(tutorial));
    SetProgress(tutorial, count / 2, 1.5f);
    seeds.emplace_back("midway", Record(tutorial));
    SetProgress(tutorial, count, 0.0f);
    seeds.emplace_back("finished", Record(tutorial));
    return seeds;
}

} // namespace TutorialRecord
