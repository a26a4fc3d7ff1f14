#include "game/quests/StoryMaker.h"

#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryTable.h"

std::unique_ptr<IHotelQuestManager> CHotelStoryMaker::CreateQuests(CHotelLevel& level)
{
    auto manager = std::make_unique<CHotelQuestManager>(&level);
    CreateLevelQuests(*manager);
    return manager;
}

std::unique_ptr<IHotelTutorial> CHotelStoryMaker::CreateTutorial(CHotelLevel& level,
                                                                 Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/)
{
    level.RefuseOnce("CreateTutorial", "the tutorial");
    return nullptr;
}

namespace HotelStory {

void RegisterStoryMaker()
{
    static CHotelStoryMaker maker;
    InstallStoryMaker(&maker);
}

} // namespace HotelStory
