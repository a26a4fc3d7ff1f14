/*
 * Keeps a chapter's quests in a list whose order is also the save format, and answers questions
 * about them by key. Loading writes into quests that AddQuest has already put there, so the stage
 * must be built before Serialize reads.
 */
#include "game/quests/HotelStage.h"

#include "game/quests/QuestConstants.h"

CHotelStage::~CHotelStage() = default;

Engine::ref_ptr<CHotelBaseQuest> CHotelStage::AddQuest(Engine::ref_ptr<CHotelBaseQuest> quest)
{
    quests.push_back(quest);
    return quest;
}

bool CHotelStage::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(quests.size()));
        for (const Engine::ref_ptr<CHotelBaseQuest>& quest : quests)
            quest->Serialize(archive, 0);
        return true;
    }
    const int32_t count = archive.ReadInt();
    // Must precede the loop, which indexes without a check. With 3 stored and 5 built, the last
    // two quests keep their built state.
    CHotelSerializer::CheckStoredCount(count, quests.size());
    for (int32_t i = 0; i < count; ++i)
        quests[static_cast<size_t>(i)]->Serialize(archive, 0);
    return true;
}

bool CHotelStage::IsQuestSolved(int32_t keyId) const
{
    for (const Engine::ref_ptr<CHotelBaseQuest>& quest : quests)
        if (quest->keyId == keyId && (quest->solved || quest->failOnly))
            return true;
    return false;
}

void CHotelStage::ResetRepeatableQuest(Engine::ref_ptr<CHotelBaseQuest>* found)
{
    for (const Engine::ref_ptr<CHotelBaseQuest>& quest : quests) {
        if (quest->keyId != HotelQuests::kRepeatQuestKey)
            continue;
        // A fail-only quest keeps its solved flag but is still handed back through found.
        if (!quest->failOnly)
            quest->solved = false;
        if (found)
            *found = quest;
    }
}
