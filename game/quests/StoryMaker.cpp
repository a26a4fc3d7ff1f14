/*
 * Builds what a level needs for its story: a quest manager filled by CreateLevelQuests and a
 * tutorial filled by BuildTutorialScript, each handed to the caller, who then owns it.
 */
#include "game/quests/StoryMaker.h"

#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryTable.h"
#include "game/quests/Tutorial.h"

std::unique_ptr<IHotelQuestManager> CHotelStoryMaker::CreateQuests(CHotelLevel& level)
{
    auto manager = std::make_unique<CHotelQuestManager>(&level);
    CreateLevelQuests(*manager);
    return manager;
}

std::unique_ptr<IHotelTutorial> CHotelStoryMaker::CreateTutorial(CHotelLevel& level,
                                                                 Engine::Graphics::PlaceFile::CPlaceFileLayer* layer)
{
    auto tutorial = std::make_unique<CHotelTutorial>(&level);
    BuildTutorialScript(*tutorial, layer);
    return tutorial;
}

namespace HotelStory {

void RegisterStoryMaker()
{
    // Static because InstallStoryMaker is given its address, so the maker must outlive this call.
    static CHotelStoryMaker maker;
    InstallStoryMaker(&maker);
}

} // namespace HotelStory
