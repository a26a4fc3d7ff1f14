#pragma once
// A story maker for tests whose levels get quests of the test's own kind and no tutorial: each
// load makes a fresh TQuests, which the test reaches through `quests` (the last one made).
#include <memory>

#include "game/level/LevelServices.h"

namespace LevelTest {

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
