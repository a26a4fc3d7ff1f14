// The quest manager's part of the saved game: its bytes for a new game, the round trip after
// some play, the refusal of records that the built stages cannot take, and the stage listing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace SavingTests {

using TestSupport::MessageOf;

// Three stages: the pool with a solved fail-only quest and two open ones, two milestones.
void FillStory(CHotelQuestManager& m)
{
    const ref_ptr<CHotelInventoryUseQuest> early = Make<CHotelInventoryUseQuest>(2404, 255, 0, 0, 0, 2101);
    early->failOnly = true;
    // Solved from the start, so even a new game's record and stage listing contain a finished pool
    // quest.
    early->solved = true;
    const ref_ptr<CHotelMultiTriggerQuest> buttons = Make<CHotelMultiTriggerQuest>(9205);
    buttons->AddTrigger(9101);
    buttons->AddTrigger(9102);
    // The tests index the pool by this order: 0 is 2404, 1 is 1203 and 2 is 9205. The hint times
    // differ, so the time returned tells which stage is current.
    m.AddStage(MakeStage({early, Make<CHotelItemInInventory>(1203, 1002), buttons}, 180.0f));
    m.AddStage(MakeStage({Waiting(201)}, 120.0f));
    m.AddStage(MakeStage({Waiting(2415)}, 240.0f));
    // Stage 0 is the pool, so play begins at the first milestone, index 1.
    m.currentStage = 1;
}

// Holds two managers with the same story, one to write the record and one to read it. The record
// fills stages and quests that already exist, so FillStory must have run on the reader before a
// read. The refusal test builds further managers of its own.
class QuestSaving : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        StartWithTexts();
        FillStory(m_saved);
        FillStory(m_read);
    }
    CHotelQuestManager m_saved{nullptr};
    CHotelQuestManager m_read{nullptr};
};

TEST_F(QuestSaving, ANewGameStoresStageOneZeroClocksThePendingResetAndEveryStage)
{
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { EXPECT_TRUE(m_saved.Serialize(ar)); });
    // Stage 1, dog-hint clock 0, reset pending, stage start 0, play time 0, sound clock 0 (8
    // bytes), three stages.
    std::vector<uint8_t> head{1, 0, 0, 0, 0, 0, 0, 0, 1};
    // Nine bytes are spelled out above; two times of 4 bytes and the 8-byte sound clock bring the
    // head to 25.
    head.resize(head.size() + 4 + 4 + 8, 0);
    // The stage count, a little-endian 32-bit 3, sits at offset 25, so the pool's record starts at
    // 29.
    head.insert(head.end(), {3, 0, 0, 0});
    // Has to end the test on failure, because the lines below read as far as byte 29.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    // Then the pool's record: its quest count first.
    EXPECT_EQ(bytes[head.size()], 3);
}

TEST_F(QuestSaving, AGameReadBackGoesOnWithItsClocksStagesAndQuests)
{
    // The two updates give a play time of 0.5 + 0.25 = 0.75 and clear the pending reset that a new
    // game stores.
    m_saved.UpdateTimers(0.5f);
    m_saved.UpdateTimers(0.25f);
    // Assigned after the updates, which move the clocks themselves and would change the values to
    // be stored.
    m_saved.currentStage = 2;
    m_saved.dogHintClock = 33.5f;
    m_saved.stageStartTime = 0.5f;
    m_saved.soundClock = 0.25;
    m_saved.GetFirstStage()->quests[1]->solved = true;
    // Second button on, first one off: a state that a freshly built quest does not have, so the
    // reader must get it from the record.
    Engine::DynamicCast<CHotelMultiTriggerQuest>(m_saved.GetFirstStage()->quests[2].Get())->triggerState[1] = true;
    ReadBack(Written([&](CArchive& ar) { m_saved.Serialize(ar); }), [&](CArchive& ar) { m_read.Serialize(ar); });
    EXPECT_EQ(m_read.currentStage, 2);
    EXPECT_FLOAT_EQ(m_read.playTime, 0.75f);
    EXPECT_FLOAT_EQ(m_read.dogHintClock, 33.5f);
    EXPECT_FLOAT_EQ(m_read.stageStartTime, 0.5f);
    EXPECT_FALSE(m_read.resetClocks);
    EXPECT_DOUBLE_EQ(m_read.soundClock, 0.25);
    EXPECT_TRUE(m_read.GetFirstStage()->quests[1]->solved);
    EXPECT_EQ(Engine::DynamicCast<CHotelMultiTriggerQuest>(m_read.GetFirstStage()->quests[2].Get())->triggerState,
              (std::vector<bool>{false, true}));
    EXPECT_EQ(m_read.GetStageHintTime(), 240.0f) << "hint times come from the story, not the record";
    // The clocks go on from the stored time; the default sound stays silent for the rest of
    // its second.
    m_read.GetStage(2)->quests[0]->satisfied = true;
    m_read.UpdateTimers(0.25f);
    EXPECT_EQ(LogCount("SURVEY: QUEST_2415 = 1.0"), 1u);
    // The stored 0.25 plus this step's 0.25 gives 0.5, short of the full second.
    EXPECT_DOUBLE_EQ(m_read.soundClock, 0.5) << "no default sound within the second";
}

TEST_F(QuestSaving, AGameSavedWhileItsMilestoneWaitedForKeysAlreadyFiredDropsThemOnRead)
{
    // Saved at stage 2 with a pool quest done before the stage came and its milestone still
    // waiting for that quest's key.
    for (CHotelQuestManager* m : {&m_saved, &m_read}) {
        const ref_ptr<CHotelManyToOneQuest> done = Make<CHotelManyToOneQuest>(16230);
        done->triggerKey = 16314;
        m->GetFirstStage()->AddQuest(done);
        // The milestone now waits for two trigger keys: 99999 from Waiting and 16314, the key of
        // quest 16230.
        Engine::DynamicCast<CHotelManyToOneQuest>(m->GetStage(2)->quests[0].Get())->AddTriggerKey(16314);
    }
    // Sets the flag directly, so the key is not fired and the milestone is stored still waiting
    // for it. Index 3 is the quest just added behind the three from FillStory.
    m_saved.GetFirstStage()->quests[3]->solved = true;
    m_saved.currentStage = 2;
    // Taken before the read and used after it, which works because reading fills the existing
    // quests and does not replace them.
    auto* milestone = Engine::DynamicCast<CHotelManyToOneQuest>(m_read.GetStage(2)->quests[0].Get());
    ReadBack(Written([&](CArchive& ar) { m_saved.Serialize(ar); }), [&](CArchive& ar) { m_read.Serialize(ar); });
    ASSERT_EQ(m_read.currentStage, 2);
    EXPECT_EQ(milestone->triggerKeys, (std::vector<int32_t>{99999})) << "the fired key is dropped, the other stays";
}

TEST_F(QuestSaving, RecordsThatTheBuiltStagesCannotTakeAreRefused)
{
    const std::vector<uint8_t> good = Written([&](CArchive& ar) { m_saved.Serialize(ar); });
    // Overwrites four bytes in a copy of the good record, so a single number is wrong. The offset
    // must leave four bytes before the end.
    const auto withInt = [&good](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof(value));
        return bytes;
    };
    // The sum is 25, and the pool's quest count follows at 29. A record cut to 30 bytes therefore
    // holds 1 of that count's 4 bytes, hence the 4 and 1 in its message. In the other rows the
    // figures are the refused number and the 3 stages or quests that were built; a current stage
    // must lie in 0 to 2.
    const size_t stageCountAt = 4 + 4 + 1 + 4 + 4 + 8;
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"a fourth stage", withInt(stageCountAt, 4), "Archive serialization error: Cannot read 4 bytes, 3 readed"},
        {"current stage past the stages", withInt(0, 3), "Archive serialization error: Cannot read 3 bytes, 3 readed"},
        {"negative current stage", withInt(0, -1), "Archive serialization error: Cannot read -1 bytes, 3 readed"},
        {"a fourth quest in the pool", withInt(stageCountAt + 4, 4),
         "Archive serialization error: Cannot read 4 bytes, 3 readed"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30),
         "Archive serialization error: Cannot read 4 bytes, 1 readed"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new manager, since a read that throws may already have changed part of
        // it.
        CHotelQuestManager read(nullptr);
        FillStory(read);
        EXPECT_EQ(MessageOf([&] { ReadBack(c.bytes, [&](CArchive& ar) { read.Serialize(ar); }); }), c.message);
    }
    // Fewer stored stages read only those.
    CHotelQuestManager small(nullptr);
    small.AddStage(MakeStage({}));
    const std::vector<uint8_t> one = Written([&](CArchive& ar) { small.Serialize(ar); });
    // Marks a quest in a stage that the one-stage record does not reach, so a read that touched it
    // would show. The current stage does come from the record and drops from 1 to 0.
    m_read.GetStage(2)->quests[0]->solved = true;
    EXPECT_EQ(MessageOf([&] { ReadBack(one, [&](CArchive& ar) { m_read.Serialize(ar); }); }), "<no exception>");
    EXPECT_EQ(m_read.currentStage, 0);
    EXPECT_TRUE(m_read.GetStage(2)->quests[0]->solved) << "a stage without a record is left as it was";
}

TEST_F(QuestSaving, TheStageListingShowsEveryQuestDoneOrUndone)
{
    m_saved.GetStage(2)->quests[0]->solved = true;
    m_saved.DumpStages();
    const std::string log = m_work->LogText();
    const char* lines[] = {"[STAGES begin]",         "[STAGE 0 begin]",        "QUEST : 2404 - DONE",
                           "QUEST : 1203 - UNDONE", "QUEST : 9205 - UNDONE", "[STAGE 0 end]",
                           "[STAGE 1 begin]",        "QUEST : 201 - UNDONE",   "[STAGE 2 begin]",
                           "QUEST : 2415 - DONE",    "[STAGE 2 end]",          "[STAGES end]"};
    size_t at = 0;
    for (const char* line : lines) {
        // Each search begins at the previous hit, so the lines must come in this order, with other
        // log text allowed between them. The dash before DONE keeps it from matching UNDONE.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
}

} // namespace SavingTests

} // namespace QuestTest
