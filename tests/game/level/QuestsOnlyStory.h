#pragma once
// A story maker for tests whose levels get quests of the test's own kind and no tutorial: each
// load makes a fresh TQuests, which the test reaches through `quests` (the last one made).
// CIdleQuests is a base for such quests: no stage ends, no timer runs, no hint is due.
#include <memory>
#include <vector>

#include "game/level/LevelServices.h"

namespace LevelTest {

class CIdleQuests : public IHotelQuestManager
{
public:
    void UpdateTimers(double /*dt*/) override {}
    bool CheckAutoQuests() override { return true; }
    float GetStageHintTime() const override { return 1000.0f; }
    float GetDogHintClock() const override { return 0.0f; }
    void SetDogHintClock(float /*seconds*/) override {}
    bool IsCurrentStageLast() const override { return false; }
    void RemoveFiredKey(int32_t /*unit*/, int32_t /*key*/, int32_t /*objectId*/) override {}
    void GetQuestFailInfo(std::vector<SQuestFailInfo>& /*quests*/) const override {}
};

template <class TQuests>
class CQuestsOnlyStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto made = std::make_unique<TQuests>();
        quests = made.get();
        return made;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return nullptr;
    }

    TQuests* quests = nullptr;
};

} // namespace LevelTest
