#include "game/level/LevelServices.h"

#include "engine/core/io/Log.h"

namespace {

IHotelStoryMaker* g_storyMaker = nullptr;

} // namespace

void InstallStoryMaker(IHotelStoryMaker* maker) { g_storyMaker = maker; }

IHotelStoryMaker* GetStoryMaker() { return g_storyMaker; }

void IHotelQuestManager::SetTrigger(bool set, int32_t objectId)
{
    CLog::Get().WriteLine("IHotelQuestManager::SetTrigger(%d, %d) : REFUSED : the multi-trigger quests are not available",
                          set ? 1 : 0, int(objectId));
}
