#include "game/level/LevelServices.h"

namespace {

IHotelStoryMaker* g_storyMaker = nullptr;

} // namespace

void InstallStoryMaker(IHotelStoryMaker* maker) { g_storyMaker = maker; }

IHotelStoryMaker* GetStoryMaker() { return g_storyMaker; }
