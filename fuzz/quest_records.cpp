// Fuzz target of the quest manager's part of a saved game: the bytes are read by a manager
// freshly filled with the small story of fuzz/support/QuestRecordStory.h, as the level reads a
// saved game into the quests its story has just built. The game runs once per process (its
// locale holds the help quest's hint key). A refused record must fail with an
// Engine::CException; a record that loads must leave the current stage inside the stages and
// one state per trigger, and storing it, reading that into a second fresh manager and storing
// again must give the same bytes.
//
// Seeds: fuzz/corpus/quest_records/, written by the quests' tests
// (tests/game/quests/QuestRecordSeedsTest.cpp).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzGame.h"
#include "fuzz/support/QuestRecordStory.h"

namespace {

Fuzz::SFuzzGame& Game()
{
    static Fuzz::SFuzzGame game("orv-fuzz-quest-data-XXXXXX", nullptr, "quest records");
    return game;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game();
    CHotelQuestManager manager(nullptr);
    QuestRecordStory::Fill(manager);
    std::vector<uint8_t> input(data, data + size);
    try {
        Engine::CMemoryFile file(input.data(), int32_t(input.size()));
        ::CArchive archive(&file, false);
        manager.Serialize(archive);
    } catch (const Engine::CException&) {
        // A damaged record is refused with the archive's message.
        return 0;
    }
    FUZZ_CHECK(manager.currentStage >= 0 && size_t(manager.currentStage) < manager.stages.size());
    for (const Engine::ref_ptr<CHotelStage>& stage : manager.stages)
        for (const Engine::ref_ptr<CHotelBaseQuest>& quest : stage->quests)
            if (const auto* multi = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get()))
                FUZZ_CHECK(multi->triggerState.size() == multi->triggerIds.size());
    // What loads, goes on: a step and the events run on the read state.
    manager.UpdateTimers(0.1f);
    manager.SetTrigger(true, 9101);
    const std::vector<uint8_t> first = QuestRecordStory::Record(manager);
    CHotelQuestManager copy(nullptr);
    QuestRecordStory::Fill(copy);
    Engine::CMemoryFile file(const_cast<uint8_t*>(first.data()), int32_t(first.size()));
    ::CArchive archive(&file, false);
    copy.Serialize(archive);
    FUZZ_CHECK(QuestRecordStory::Record(copy) == first);
    return 0;
}
