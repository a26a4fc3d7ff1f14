// The stage: its saved part, its solved test by id and the reopening of the repeat quest.
#include <gtest/gtest.h>

#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace StageTests {

using TestSupport::MessageOf;

// Checks how a stage saves and restores its quests, finds a solved quest by id and reopens the
// repeat quest. A stage writes its quest count and then one record per quest; reading fills quests
// that are already built, so a test first builds the receiving stage and then reads into it.
// Records are matched by position, and a different order, a different quest id or too many records
// end in an exception instead of state landing on the wrong quest. The fixture prepares the texts
// before each test.
class QuestStage : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        StartWithTexts();
    }
};

TEST_F(QuestStage, AStageStoresItsQuestCountThenItsQuestsAndReadsThemBackInOrder)
{
    // A stage without quests is just its count, four zero bytes.
    EXPECT_EQ(Written([](CArchive& ar) { CHotelStage().Serialize(ar); }), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Both stages come from the same recipe, because the records fit only a stage with the same
    // quests in the same order.
    const auto build = [] {
        return MakeStage({Make<CHotelItemInInventory>(1, 1001), Make<CHotelManyToOneQuest>(2)}, 120.0f);
    };
    const ref_ptr<CHotelStage> saved = build();
    // Each quest gets a different flag, so records read in the wrong order, or satisfied taken for
    // solved, would show in the checks below.
    saved->quests[0]->solved = true;
    saved->quests[1]->satisfied = true;
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { saved->Serialize(ar); });
    const ref_ptr<CHotelStage> read = build();
    ReadBack(bytes, [&](CArchive& ar) { EXPECT_TRUE(read->Serialize(ar)); });
    EXPECT_TRUE(read->quests[0]->solved);
    EXPECT_TRUE(read->quests[1]->satisfied);
    EXPECT_FALSE(read->quests[1]->solved);

    // The same records read into a stage of another order are refused.
    const ref_ptr<CHotelStage> swapped =
        MakeStage({Make<CHotelManyToOneQuest>(2), Make<CHotelItemInInventory>(1, 1001)});
    // Here it is enough that the read throws; the exact message is left open.
    EXPECT_NE(MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { swapped->Serialize(ar); }); }), "<no exception>");
}

TEST_F(QuestStage, RecordsSavedBeforeARowWasAddedAreRefusedEvenWhenTheKindsMatch)
{
    const ref_ptr<CHotelStage> saved =
        MakeStage({Make<CHotelItemInInventory>(1, 1001), Make<CHotelItemInInventory>(2, 1002)});
    saved->quests[1]->solved = true;
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { saved->Serialize(ar); });
    // The newer story has a row of the same kind between the two: quest 2's solved record
    // must not land on quest 3.
    const ref_ptr<CHotelStage> newer = MakeStage({Make<CHotelItemInInventory>(1, 1001),
                                                  Make<CHotelItemInInventory>(3, 1003),
                                                  Make<CHotelItemInInventory>(2, 1002)});
    // The count alone would let this through, as 2 stored records fit into 3 built quests. The
    // first record matches quest 1; the second carries id 2 where quest 3 stands, and that
    // difference stops the read.
    EXPECT_EQ(MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { newer->Serialize(ar); }); }),
              "CHotelBaseQuest::Serialize(...) : FAILED : the saved game was written by another story: its quest 2 "
              "stands where this story has quest 3");
}

TEST_F(QuestStage, MoreStoredQuestsThanTheStageHoldsAreRefused)
{
    const ref_ptr<CHotelStage> saved = MakeStage({Make<CHotelManyToOneQuest>(1), Make<CHotelManyToOneQuest>(2)});
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { saved->Serialize(ar); });
    const ref_ptr<CHotelStage> small = MakeStage({Make<CHotelManyToOneQuest>(1)});
    // Two records for one built quest give the same error text as CheckStoredCount(2, 1).
    EXPECT_EQ(MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { small->Serialize(ar); }); }),
              "Archive serialization error: Cannot read 2 bytes, 1 readed");
    // Fewer stored quests read only those.
    const ref_ptr<CHotelStage> fewer = MakeStage({Make<CHotelManyToOneQuest>(1)});
    fewer->quests[0]->solved = true;
    const ref_ptr<CHotelStage> large = MakeStage({Make<CHotelManyToOneQuest>(1), Make<CHotelManyToOneQuest>(2)});
    // Set before the read, so that the check below can tell a quest without a record from one that
    // was reset.
    large->quests[1]->solved = true;
    ReadBack(Written([&](CArchive& ar) { fewer->Serialize(ar); }), [&](CArchive& ar) { large->Serialize(ar); });
    EXPECT_TRUE(large->quests[0]->solved);
    EXPECT_TRUE(large->quests[1]->solved) << "left as it was";
}

TEST_F(QuestStage, SolvedByIdCountsFailOnlyQuestsAndTheRepeatQuestReopensUnlessFailOnly)
{
    // The reset goes by the id 2404; quest 2405 is the neighbour that must not be touched.
    const ref_ptr<CHotelInventoryUseQuest> failOnly = Make<CHotelInventoryUseQuest>(2404, 255, 0, 0, 0, 2101);
    failOnly->failOnly = true;
    failOnly->solved = true;
    const ref_ptr<CHotelInventoryUseQuest> open = Make<CHotelInventoryUseQuest>(2405, 255, 0, 0, 0, 2102);
    const ref_ptr<CHotelStage> pool = MakeStage({failOnly, open});
    EXPECT_TRUE(pool->IsQuestSolved(2404));
    EXPECT_FALSE(pool->IsQuestSolved(2405));
    EXPECT_FALSE(pool->IsQuestSolved(9999));

    ref_ptr<CHotelBaseQuest> found;
    // The quest is handed back even though it was not reopened, so a filled result does not mean
    // that something was reset.
    pool->ResetRepeatableQuest(&found);
    EXPECT_TRUE(failOnly->solved) << "a fail-only repeat quest stays solved";
    EXPECT_EQ(found.Get(), failOnly.Get());

    const ref_ptr<CHotelInventoryUseQuest> first = Make<CHotelInventoryUseQuest>(2404, 255, 0, 0, 0, 2103);
    // The same id a second time: both quests must reopen, not just the first match.
    const ref_ptr<CHotelInventoryUseQuest> second = Make<CHotelInventoryUseQuest>(2404, 255, 0, 0, 0, 2104);
    first->solved = second->solved = open->solved = true;
    const ref_ptr<CHotelStage> stage = MakeStage({first, open, second});
    stage->ResetRepeatableQuest(&found);
    EXPECT_FALSE(first->solved || second->solved);
    EXPECT_TRUE(open->solved);
    EXPECT_EQ(found.Get(), second.Get()) << "the last one wins";
    // The result pointer is optional, so the reset has to get by without one.
    stage->ResetRepeatableQuest(nullptr);
}

} // namespace StageTests

} // namespace QuestTest
