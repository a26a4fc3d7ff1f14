// What the dog shows a stuck player, in the lobby with its real objects: an item to fetch, a
// target to go to with what to point out there, a combination that is ready, or nothing; the
// earliest open step first, later chapters of the pool left out.
#include <gtest/gtest.h>

#include "game/level/WorldConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace DogHintTests {

using namespace HotelObjects;

constexpr int32_t kCupId = 18750;
constexpr int32_t kSpoonId = 18751;
constexpr int32_t kChestId = 18752;
constexpr int32_t kLockerId = 18753;

struct SHint
{
    int32_t answer = 0;
    bool fetch = false;
    std::vector<int32_t> ids{12345};
    int32_t unitIndex = 7;
};

class DogHint : public CQuestFixture
{
protected:
    CHotelLevel& LoadWith(const Filler& fill)
    {
        CHotelLevel& level = Load(
            [&] {
                Add("HotelObjects::CInventoryItem", "cup", kCupId, 126, 126, 20, 20);
                Add("HotelObjects::CInventoryItem", "spoon", kSpoonId, 128, 126, 20, 20);
                Add("HotelObjects::CGamePlaceObject", "chest", kChestId, 136, 136);
                Add("HotelObjects::CGamePlaceObject", "locker", kLockerId, 140, 136);
            },
            fill);
        for (int32_t id : {kCupId, kSpoonId, kChestId, kLockerId})
            Get(id)->flagWord &= ~kFlagNotHoverable;
        return level;
    }
    SHint Ask() const
    {
        SHint hint;
        hint.answer = Quests().FindDogHintTarget(hint.fetch, hint.ids, hint.unitIndex);
        return hint;
    }
    static ref_ptr<CHotelInventoryUseQuest> Hinted(int32_t keyId, int32_t item, int32_t target, int32_t chapter,
                                                   int32_t unitMask = 255)
    {
        const ref_ptr<CHotelInventoryUseQuest> quest = Make<CHotelInventoryUseQuest>(keyId, unitMask, 0, 0, item, target);
        quest->dogHint = true;
        quest->chapter = chapter;
        return quest;
    }
};

TEST_F(DogHint, NothingOpenAndDogHintedGivesNoHint)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> plain = Make<CHotelInventoryUseQuest>(1, 255, 0, 0, kCupId, kChestId);
        const ref_ptr<CHotelInventoryUseQuest> solved = Hinted(2, kCupId, kChestId, 0);
        solved->solved = true;
        const ref_ptr<CHotelInventoryUseQuest> again = Hinted(3, 0, kChestId, 0);
        again->repeatable = true;
        m.AddStage(MakeStage({plain, solved, again}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    SHint hint;
    hint.fetch = true;
    hint.answer = Quests().FindDogHintTarget(hint.fetch, hint.ids, hint.unitIndex);
    EXPECT_EQ(hint.answer, -2);
    EXPECT_TRUE(hint.fetch) << "left as it was";
    EXPECT_TRUE(hint.ids.empty());
    EXPECT_EQ(hint.unitIndex, -1);
}

TEST_F(DogHint, TheDogFetchesAVisibleItemOfTheFirstHintedQuestBeforeShowingItsTarget)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Hinted(1, kCupId, kChestId, 0), Hinted(2, 0, kLockerId, 0, 2)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    SHint hint = Ask();
    EXPECT_EQ(hint.answer, kCupId);
    EXPECT_TRUE(hint.fetch);

    // Carried, the cup is pointed out at the chest.
    Get(kCupId)->PickUp(false, nullptr, false);
    hint = Ask();
    EXPECT_EQ(hint.answer, kChestId);
    EXPECT_FALSE(hint.fetch);
    EXPECT_EQ(hint.ids, (std::vector<int32_t>{kCupId}));
    EXPECT_EQ(hint.unitIndex, -1);

    // The chest hidden, the next quest answers: a bare-hand use for the second character only,
    // whose marker is its index - 1000.
    Get(kChestId)->SetVisible(false, true);
    hint = Ask();
    EXPECT_EQ(hint.answer, kLockerId);
    EXPECT_FALSE(hint.fetch);
    EXPECT_EQ(hint.unitIndex, 1);
    EXPECT_EQ(hint.ids, (std::vector<int32_t>{-999}));

    // A blocked target is not shown either.
    Get(kLockerId)->flagWord |= kFlagNotHoverable;
    EXPECT_EQ(Ask().answer, -2);
}

TEST_F(DogHint, AReadyCombinationIsPointedOutAndLaterChaptersOfThePoolAreNotHinted)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> set = Make<CHotelInventoryCombineQuest>(10, 0, 0);
        set->AddItem(kSpoonId);
        set->AddItem(kCupId);
        set->chapter = 0;
        // Chapter 1 is stage 2's: while stage 1 is current the pool's scan stops here.
        m.AddStage(MakeStage({set, Hinted(11, 0, kLockerId, 1), Hinted(12, 0, kChestId, 0)}));
        m.AddStage(MakeStage({Hinted(201, 0, kChestId, -1)}));
    });
    // Neither item carried and none loose in the level's list: the milestone's chest answers.
    SHint hint = Ask();
    EXPECT_EQ(hint.answer, kChestId);
    EXPECT_FALSE(hint.fetch);
    Get(kCupId)->PickUp(false, nullptr, false);
    Get(kSpoonId)->PickUp(false, nullptr, false);
    hint = Ask();
    EXPECT_EQ(hint.answer, -1);
    EXPECT_FALSE(hint.fetch);
    EXPECT_EQ(hint.ids, (std::vector<int32_t>{kCupId, kSpoonId}));
}

} // namespace DogHintTests

} // namespace QuestTest
