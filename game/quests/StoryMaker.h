#pragma once
// CHotelStoryMaker: the story maker the program installs, so that every level it loads gets its
// quest manager filled by the story table and its tutorial filled by the tutorial's script.
#include <memory>

#include "game/level/LevelServices.h"

class CHotelStoryMaker : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) override;
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& level,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* layer) override;
};

namespace HotelStory {

// Installs the process's story maker (InstallStoryMaker); called once at start-up. Levels
// loaded without it (tests that install none) have no quests.
void RegisterStoryMaker();

} // namespace HotelStory
