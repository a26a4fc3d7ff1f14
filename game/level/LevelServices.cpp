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

void IHotelQuestManager::CompleteDeferredQuestAt(int32_t /*stageIndex*/, int32_t /*index*/, int32_t /*keyId*/,
                                                 bool /*asked*/, int32_t& targetId, int32_t& itemId)
{
    targetId = 0;
    itemId = 0;
    RefuseService("IHotelQuestManager::CompleteDeferredQuestAt", "the completion after a question or a mini-game");
}

bool IHotelQuestManager::IsQuestSolved(int32_t /*keyId*/) const
{
    RefuseService("IHotelQuestManager::IsQuestSolved", "the quests' solved test");
    return false;
}

bool IHotelQuestManager::Serialize(CArchive& /*archive*/)
{
    RefuseService("IHotelQuestManager::Serialize", "the quests' saved record");
    return false;
}

void IHotelQuestManager::DumpStages() const { RefuseService("IHotelQuestManager::DumpStages", "the stage listing"); }

int32_t IHotelQuestManager::FindDogHintTarget(bool& /*fetch*/, std::vector<int32_t>& ids, int32_t& unitIndex)
{
    ids.clear();
    unitIndex = -1;
    RefuseService("IHotelQuestManager::FindDogHintTarget", "the dog's hint target");
    return -2;
}
