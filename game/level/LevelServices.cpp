#include "game/level/LevelServices.h"

#include "engine/core/io/Log.h"

namespace {

IHotelStoryMaker* g_storyMaker = nullptr;

constexpr const char* kServiceRefused = "%s(...) : REFUSED : %s is not available";

// These are story events, a few per minute of play: each refusal is logged.
void RefuseService(const char* operation, const char* what) { CLog::Get().WriteLine(kServiceRefused, operation, what); }

} // namespace

bool IHotelQuestManager::OnItemApplied(const SItemUse& /*use*/, SItemUseAnswer& /*answer*/, CHotelUseResult& /*result*/)
{
    RefuseService("IHotelQuestManager::OnItemApplied", "the use quests' test of an item");
    return false;
}

bool IHotelQuestManager::IsQuestRepeatableAt(int32_t /*index*/, bool /*inCurrentStage*/) const
{
    RefuseService("IHotelQuestManager::IsQuestRepeatableAt", "the quests' repeatable flag");
    return false;
}

void IHotelQuestManager::CompleteQuestAt(int32_t /*index*/, bool /*inCurrentStage*/)
{
    RefuseService("IHotelQuestManager::CompleteQuestAt", "the completion of a quest");
}

void IHotelQuestManager::ResetRepeatableQuests()
{
    RefuseService("IHotelQuestManager::ResetRepeatableQuests", "the reset of the repeatable quests");
}

void IHotelTutorial::OnObjectPicked(int32_t /*objectId*/)
{
    RefuseService("IHotelTutorial::OnObjectPicked", "the tutorial's pick-up step");
}

void InstallStoryMaker(IHotelStoryMaker* maker) { g_storyMaker = maker; }

IHotelStoryMaker* GetStoryMaker() { return g_storyMaker; }

void IHotelQuestManager::SetTrigger(bool /*set*/, int32_t /*objectId*/)
{
    RefuseService("IHotelQuestManager::SetTrigger", "the multi-trigger quests");
}

bool IHotelQuestManager::IsUseQuestTarget(int32_t /*objectId*/) const
{
    RefuseService("IHotelQuestManager::IsUseQuestTarget", "the use quests' targets");
    return false;
}

void IHotelQuestManager::OnItemCollected(int32_t /*itemId*/, int32_t /*quantity*/)
{
    RefuseService("IHotelQuestManager::OnItemCollected", "the quests' count of collected items");
}

float IHotelQuestManager::GetSoundClock() const
{
    RefuseService("IHotelQuestManager::GetSoundClock", "the quest sound's clock");
    return 0.0f;
}

void IHotelQuestManager::SetSoundClock(float /*seconds*/)
{
    RefuseService("IHotelQuestManager::SetSoundClock", "the quest sound's clock");
}
