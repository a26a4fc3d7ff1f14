#pragma once
// The small story of the quest-record fuzz target and of its seeds: three stages holding every
// quest kind with lists, strings and trigger states, so that a saved record of its manager
// passes through every record layout. A game must be running: the help quest's hint key
// ("QUEST_FAIL") is looked up in the active locale.
//
// Seeds (fuzz/corpus/quest_records/, checked and written by tests/game/quests/
// QuestRecordSeedsTest.cpp): "fresh" the story as built, "played" after some steps with lists
// shortened, states switched and clocks running, "finished" with every quest done.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/File.h"
#include "game/quests/HotelQuestManager.h"

namespace QuestRecordStory {

using Bytes = std::vector<uint8_t>;

inline void Fill(CHotelQuestManager& m)
{
    using Engine::ref_ptr;
    const auto stage = [&m](float hintTime) {
        ref_ptr<CHotelStage> made(new CHotelStage);
        made->hintTime = hintTime;
        m.AddStage(made);
        return made;
    };
    const ref_ptr<CHotelStage> pool = stage(180.0f);
    ref_ptr<CHotelInventoryUseQuest> use(new CHotelInventoryUseQuest(202, 1, 0, 0, 1002, 1104));
    use->SetTextKeys("QUEST_0_SEARCH_KEY_IN_CAR", false);
    use->itemIsKey = true;
    pool->AddQuest(use);
    ref_ptr<CHotelInventoryUseQuest> game(new CHotelInventoryUseQuest(1204, 255, 257, 1, 0, 1111));
    game->failOnly = true;
    pool->AddQuest(game);
    ref_ptr<CHotelManyToOneQuest> chest(new CHotelManyToOneQuest(2401));
    for (int32_t key : {2302, 2303, 2304})
        chest->AddTriggerKey(key);
    chest->AddQuestKey(202);
    chest->AddPickupKey(1002);
    pool->AddQuest(chest);
    ref_ptr<CHotelInventoryCombineQuest> combine(new CHotelInventoryCombineQuest(1001, 0, 0));
    combine->AddItem(2006);
    combine->AddItem(2005);
    combine->resultId = 2007;
    pool->AddQuest(combine);
    ref_ptr<CHotelHelpQuest> help(new CHotelHelpQuest(3, "QUEST_FAIL", 0, 8, 20, -1));
    help->AddTriggerKey(1305, true);
    help->AddTriggerKey(1306, false);
    help->donePickupKeys = {1001, 1002};
    pool->AddQuest(help);
    ref_ptr<CHotelMultiTriggerQuest> buttons(new CHotelMultiTriggerQuest(9205));
    for (int32_t id : {9101, 9102, 9103})
        buttons->AddTrigger(id);
    pool->AddQuest(buttons);
    ref_ptr<CHotelMultiTriggerQuest> unkept(new CHotelMultiTriggerQuest(15205));
    unkept->AddTrigger(15101);
    unkept->keepTriggerState = false;
    pool->AddQuest(unkept);
    stage(120.0f)->AddQuest(ref_ptr<CHotelBaseQuest>(new CHotelInventoryUseQuest(201, 255, 0, 0, 1, 1101)));
    stage(120.0f)->AddQuest(ref_ptr<CHotelBaseQuest>(new CHotelItemInInventory(1203, 1002)));
    m.currentStage = 1;
}

inline Bytes Record(CHotelQuestManager& m)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    m.Serialize(archive);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

inline std::vector<std::pair<std::string, Bytes>> Seeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    CHotelQuestManager fresh(nullptr);
    Fill(fresh);
    seeds.emplace_back("fresh", Record(fresh));

    CHotelQuestManager played(nullptr);
    Fill(played);
    played.UpdateTimers(0.5f);
    played.RemoveManyToOneKeys(-1, 2303, -1);
    played.SetTrigger(true, 9102);
    played.RemoveHelpQuestKeys(-1, 1305, -1);
    played.dogHintClock = 42.0f;
    seeds.emplace_back("played", Record(played));

    CHotelQuestManager finished(nullptr);
    Fill(finished);
    for (const Engine::ref_ptr<CHotelStage>& stage : finished.stages)
        for (const Engine::ref_ptr<CHotelBaseQuest>& quest : stage->quests)
            quest->satisfied = true;
    for (int32_t i = 0; i < 4; ++i)
        finished.UpdateTimers(1.5f);
    seeds.emplace_back("finished", Record(finished));
    return seeds;
}

} // namespace QuestRecordStory
