// The quest manager's part of the saved game and the debug listing of the stages.
#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "game/quests/HotelQuestManager.h"

using namespace HotelQuests;

bool CHotelQuestManager::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(currentStage);
        archive.WriteFloat(dogHintClock);
        archive.WriteBool(resetClocks);
        archive.WriteFloat(stageStartTime);
        archive.WriteFloat(playTime);
        archive.WriteDouble(soundClock);
        archive.WriteInt(static_cast<int32_t>(stages.size()));
        for (const ref_ptr<CHotelStage>& stage : stages)
            stage->Serialize(archive);
        return true;
    }
    int32_t storedStage = 0;
    archive.ReadInt(storedStage);
    // The current stage indexes the built stages; one outside them names no stage.
    if (storedStage < 0 || (!stages.empty() && static_cast<size_t>(storedStage) >= stages.size()))
        throw Engine::CException(kArchiveReadError, static_cast<int>(storedStage), static_cast<int>(stages.size()));
    currentStage = storedStage;
    archive.ReadFloat(dogHintClock);
    archive.ReadBool(resetClocks);
    archive.ReadFloat(stageStartTime);
    archive.ReadFloat(playTime);
    archive.ReadDouble(soundClock);
    const int32_t count = archive.ReadInt();
    CHotelSerializer::CheckStoredCount(count, stages.size());
    for (int32_t i = 0; i < count; ++i)
        stages[static_cast<size_t>(i)]->Serialize(archive);
    // A game saved while its milestone waited for keys fired before its stage came goes on.
    CatchUpCurrentStage();
    return true;
}

void CHotelQuestManager::DumpStages() const
{
    CLog& log = CLog::Get();
    log.BeginSection("STAGES");
    for (size_t i = 0; i < stages.size(); ++i) {
        log.BeginSection(Engine::FormatString("STAGE %d", static_cast<int>(i)));
        for (const QuestRef& quest : stages[i]->quests)
            log.WriteLine("QUEST : %d - %s", quest->keyId, quest->solved || quest->failOnly ? "DONE" : "UNDONE");
        log.EndSection();
    }
    log.EndSection();
}
