// The six quest kinds: the use test with its failure reasons and their precedence, the key
// lists of the many-to-one and help quests, the combination match, the buttons of the
// multi-trigger quest, the inventory count, and each kind's record.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace KindsTests {

using TestSupport::MessageOf;

// Exercises the quest classes one at a time, by building quests directly and calling their methods
// without a quest manager. The key-driven kinds share one pattern: a call passes a quest, a
// trigger and a pickup key, with -1 for none, the matching list loses its key, and the quest sets
// its flag once its lists are empty. The record tests write one quest through Serialize and load
// the bytes into a second quest built with other values, so that a match has to come from the
// record.
class QuestKinds : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        // CHotelHelpQuest refuses a hint key that the locale does not hold, so this text must be
        // loaded before a test builds a quest with HINT_TEST.
        StartWithTexts({{"HINT_TEST", "Try the window."}});
    }
};

// The reason names the mismatch that ranks highest: 4 for the room, then 1 for the unit, 2 for the
// count and 0 for a wrong item or object. A use that passes gives -1.
TEST_F(QuestKinds, TheUseTestReportsRoomBeforeUnitBeforeCountBeforeAWrongUse)
{
    const ref_ptr<CHotelInventoryUseQuest> quest = Make<CHotelInventoryUseQuest>(202, 1, 0, 0, 1002, 1104);
    struct SCase
    {
        const char* what;
        // -1 lifts the room condition, which is why the first row passes in room 9011.
        int32_t requiredRoom;
        int32_t minCount;
        // Compared with the quest's unit mask, here 1: bit 1 passes and bit 2 fails.
        int32_t unitBit;
        int32_t room;
        int32_t item;
        int32_t quantity;
        int32_t target;
        bool passes;
        int32_t reason;
        // Depends on the object, not on the outcome: a use in the wrong room still targets the
        // quest when the object is 1104.
        bool targets;
    } cases[] = {
        {"right use", -1, -1, 1, 9011, 1002, -1, 1104, true, -1, true},
        {"room wins over unit", 10500, -1, 2, 9011, 1002, -1, 1104, false, 4, true},
        {"right room", 10500, -1, 1, 10500, 1002, -1, 1104, true, -1, true},
        {"unit 50002 on a quest of unit 50001", -1, -1, 2, 9011, 1002, -1, 1104, false, 1, true},
        {"unit wins over count", -1, 3, 2, 9011, 1002, 1, 1104, false, 1, true},
        {"count too small", -1, 3, 1, 9011, 1002, 2, 1104, false, 2, true},
        {"count reached", -1, 3, 1, 9011, 1002, 3, 1104, true, -1, true},
        {"count wins over a wrong item", -1, 3, 1, 9011, 7, 1, 1104, false, 2, true},
        {"wrong item", -1, -1, 1, 9011, 7, -1, 1104, false, 0, true},
        {"other object", -1, -1, 1, 9011, 1002, -1, 1105, false, 0, false},
        {"bare hands on an item quest", -1, -1, 1, 9011, 0, -1, 1104, false, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One quest serves all rows, so both conditions are set again each time. The last row
        // leaves them at -1, and the call after the loop relies on that.
        quest->requiredRoom = c.requiredRoom;
        quest->minCount = c.minCount;
        // Has to start false in each row, or a true from the row before would hide the false
        // expected for object 1105.
        bool targets = false;
        // 99 is none of the reasons, so the rows that expect -1 prove that Test writes the reason
        // on a pass as well.
        int32_t reason = 99;
        EXPECT_EQ(quest->Test(c.unitBit, c.room, c.item, c.quantity, c.target, targets, reason), c.passes);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(targets, c.targets);
    }
    // The target flag only collects: a later quest on another object leaves it set.
    bool targets = true;
    int32_t reason = 0;
    quest->Test(1, 0, 1002, -1, 5, targets, reason);
    EXPECT_TRUE(targets);

    // Item 0 stands for bare hands. Such a quest passes with item 0 and turns down item 1002 as a
    // wrong use, reason 0; its mask 255 contains the unit bit 4 used here.
    const ref_ptr<CHotelInventoryUseQuest> bare = Make<CHotelInventoryUseQuest>(203, 255, 0, 0, 0, 122);
    EXPECT_TRUE(bare->Test(4, 0, 0, -1, 122, targets, reason));
    EXPECT_FALSE(bare->Test(4, 0, 1002, 1, 122, targets, reason));
    EXPECT_EQ(reason, 0);
}

TEST_F(QuestKinds, ManyToOneListsLoseTheirKeysAndAreSatisfiedWhenAllAreEmpty)
{
    const ref_ptr<CHotelManyToOneQuest> chest = Make<CHotelManyToOneQuest>(2401);
    for (int32_t key : {2302, 2303, 2304})
        chest->AddTriggerKey(key);
    // The middle argument is the trigger key. Erasing 2303 keeps the order of the keys around it.
    chest->RemoveKey(-1, 2303, -1);
    EXPECT_EQ(chest->triggerKeys, (std::vector<int32_t>{2302, 2304}));
    chest->RemoveKey(-1, 2303, -1);
    EXPECT_EQ(chest->triggerKeys, (std::vector<int32_t>{2302, 2304})) << "a key fired again changes nothing";
    EXPECT_FALSE(chest->satisfied);
    // 2302 goes in as a quest key and 2304 as a pickup key, but the chest holds both as trigger
    // keys, so neither is erased.
    chest->RemoveKey(2302, -1, 2304);
    EXPECT_FALSE(chest->satisfied) << "keys count only in their own list";
    chest->RemoveKey(-1, 2302, -1);
    // The flag turns true in the call that takes the last key.
    chest->RemoveKey(-1, 2304, -1);
    EXPECT_TRUE(chest->satisfied);

    const ref_ptr<CHotelManyToOneQuest> any = Make<CHotelManyToOneQuest>(2440);
    for (int32_t key : {2436, 2437, 2438, 2439})
        any->AddQuestKey(key);
    // With this flag a single hit empties the list: firing 2437 also drops 2436, 2438 and 2439,
    // where the chest above had to see its keys one by one.
    any->anyKeyClears = true;
    any->RemoveKey(2437, -1, -1);
    EXPECT_TRUE(any->questKeys.empty());
    EXPECT_TRUE(any->satisfied);

    const ref_ptr<CHotelManyToOneQuest> none = Make<CHotelManyToOneQuest>(2441);
    // A call that carries no key still runs the check for empty lists, so a quest with nothing to
    // wait for ends up satisfied.
    none->RemoveKey(-1, -1, -1);
    EXPECT_TRUE(none->satisfied) << "empty lists never block";
}

TEST_F(QuestKinds, ACombinationMatchesItsItemsInAnyOrderAndAsOftenAsTheyRepeat)
{
    const ref_ptr<CHotelInventoryCombineQuest> quest = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
    // AddItem keeps the list sorted whatever the order of adding: 2006 and then 2005 gives {2005,
    // 2006}. Matches sorts the given ids too, so both sides are in the same order when they are
    // compared.
    quest->AddItem(2006);
    quest->AddItem(2005);
    EXPECT_EQ(quest->items, (std::vector<int32_t>{2005, 2006}));
    // Repeats count: {2005, 2005, 2006} offers three ids for two items and fails, as do a single
    // item and an empty selection.
    const std::pair<std::vector<int32_t>, bool> cases[] = {
        {{2006, 2005}, true}, {{2005, 2006}, true}, {{2005}, false}, {{2005, 2005, 2006}, false}, {{}, false}};
    for (const auto& [ids, matches] : cases) {
        // Matches sorts its argument, so it gets a copy of the const table entry.
        std::vector<int32_t> given = ids;
        EXPECT_EQ(quest->Matches(given), matches) << given.size();
        EXPECT_TRUE(std::is_sorted(given.begin(), given.end())) << "sorted in place";
    }
    EXPECT_TRUE(quest->HasItem(2006));
    EXPECT_FALSE(quest->HasItem(2007));
}

TEST_F(QuestKinds, AHelpQuestIsShownOnceItsShowListsEmptyAndMetOnceItsDoneListsEmpty)
{
    // The constructor looks up the hint text and throws when there is none, so a help quest with
    // an unknown key cannot be built.
    EXPECT_EQ(MessageOf([] { Make<CHotelHelpQuest>(3, "HINT_MISSING", 0, 8, 20, -1); }),
              "\"HINT_MISSING\" not found in locale");
    const ref_ptr<CHotelHelpQuest> help = Make<CHotelHelpQuest>(3, "HINT_TEST", 0, 8, 20, -1);
    // The second argument picks the list: true adds the key to those that show the help, false to
    // those that finish it.
    help->AddTriggerKey(1305, true);
    help->showPickupKeys.push_back(1002);
    help->AddTriggerKey(1306, false);
    // Trigger key 1305 leaves its list, but pickup key 1002 is still waiting, so the help stays
    // hidden.
    help->UpdateShow(-1, 1305, -1);
    EXPECT_FALSE(help->helpShown);
    help->UpdateShow(-1, -1, 1002);
    EXPECT_TRUE(help->helpShown);
    // 1305 belonged to the show side. The done side waits for 1306, so this call brings it no
    // further.
    help->UpdateDone(-1, 1305, -1);
    EXPECT_FALSE(help->satisfied);
    help->UpdateDone(-1, 1306, -1);
    EXPECT_TRUE(help->satisfied);
    // Makes a show list non-empty again, so the next update would hide the help if it were worked
    // out afresh from the lists.
    help->showTriggerKeys.push_back(1);
    help->UpdateShow(-1, -1, -1);
    EXPECT_TRUE(help->helpShown) << "once shown, the help stays shown";

    const ref_ptr<CHotelHelpQuest> open = Make<CHotelHelpQuest>(1, "HINT_TEST", 0, 8, 20, -1);
    open->UpdateShow(-1, -1, -1);
    EXPECT_TRUE(open->helpShown) << "empty show lists show the help on the first update";
}

TEST_F(QuestKinds, AMultiTriggerQuestIsMetWhileEveryTriggerIsOnAndNeverUnmetByALaterOff)
{
    const ref_ptr<CHotelMultiTriggerQuest> quest = Make<CHotelMultiTriggerQuest>(9205);
    quest->AddTrigger(9101);
    quest->AddTrigger(9102);
    quest->SetTrigger(9101, true, nullptr);
    quest->SetTrigger(9101, false, nullptr);
    // On, off and on again still leaves one trigger on. A count of presses would have reached two
    // here and met the quest too early.
    quest->SetTrigger(9101, true, nullptr);
    EXPECT_FALSE(quest->satisfied);
    quest->SetTrigger(4242, true, nullptr);
    EXPECT_FALSE(quest->satisfied) << "an unknown trigger changes nothing";
    quest->SetTrigger(9102, true, nullptr);
    EXPECT_TRUE(quest->satisfied);
    // Switching off changes the stored state but not the satisfied flag. The states end as {true,
    // false}, in the order in which the triggers were added.
    quest->SetTrigger(9102, false, nullptr);
    EXPECT_TRUE(quest->satisfied);
    EXPECT_EQ(quest->triggerState, (std::vector<bool>{true, false}));
}

TEST_F(QuestKinds, AnItemInInventoryQuestIsMetByItsItemInItsCount)
{
    const ref_ptr<CHotelItemInInventory> quest = Make<CHotelItemInInventory>(1203, 1002);
    EXPECT_TRUE(quest->IsMetBy(1002, 1));
    // A larger count does not make up for the wrong item.
    EXPECT_FALSE(quest->IsMetBy(1003, 5));
    // The minimum is inclusive: 2 pieces fail and 3 pass.
    quest->minCount = 3;
    EXPECT_FALSE(quest->IsMetBy(1002, 2));
    EXPECT_TRUE(quest->IsMetBy(1002, 3));
}

TEST_F(QuestKinds, EachKindsRecordRestoresItsTailOverAFreshlyBuiltQuest)
{
    // Use.
    const ref_ptr<CHotelInventoryUseQuest> use = Make<CHotelInventoryUseQuest>(1, 255, 0, 0, 1002, 1104);
    use->minCount = 2;
    use->itemIsKey = true;
    use->itemIsCard = true;
    use->resultId = 77;
    // Built with item and target 0, so the 1002 and 1104 checked below must come from the record,
    // while resultId keeps its built value.
    const ref_ptr<CHotelInventoryUseQuest> useRead = Make<CHotelInventoryUseQuest>(1, 255, 0, 0, 0, 0);
    ReadBack(Written([&](CArchive& ar) { use->Serialize(ar, 0); }), [&](CArchive& ar) { useRead->Serialize(ar, 0); });
    EXPECT_EQ(useRead->itemId, 1002);
    EXPECT_EQ(useRead->targetId, 1104);
    EXPECT_EQ(useRead->minCount, 2);
    EXPECT_TRUE(useRead->itemIsKey && useRead->itemIsCard);
    EXPECT_EQ(useRead->resultId, 0) << "not in the record";

    // Many-to-one.
    const ref_ptr<CHotelManyToOneQuest> many = Make<CHotelManyToOneQuest>(2);
    many->questKeys = {1, 2};
    many->pickupKeys = {3};
    const ref_ptr<CHotelManyToOneQuest> manyRead = Make<CHotelManyToOneQuest>(2);
    // The stored trigger list is empty, so this 9 has to vanish: reading replaces a list and does
    // not append to it.
    manyRead->triggerKeys = {9};
    ReadBack(Written([&](CArchive& ar) { many->Serialize(ar, 0); }), [&](CArchive& ar) { manyRead->Serialize(ar, 0); });
    EXPECT_EQ(manyRead->questKeys, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(manyRead->triggerKeys.empty());
    EXPECT_EQ(manyRead->pickupKeys, (std::vector<int32_t>{3}));

    // Combine.
    const ref_ptr<CHotelInventoryCombineQuest> combine = Make<CHotelInventoryCombineQuest>(3, 0, 0);
    combine->items = {5, 6};
    // Unlike in the use quest, resultId is part of this record.
    combine->resultId = 7;
    const ref_ptr<CHotelInventoryCombineQuest> combineRead = Make<CHotelInventoryCombineQuest>(3, 0, 0);
    ReadBack(Written([&](CArchive& ar) { combine->Serialize(ar, 0); }),
             [&](CArchive& ar) { combineRead->Serialize(ar, 0); });
    EXPECT_EQ(combineRead->items, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(combineRead->resultId, 7);

    // Help.
    const ref_ptr<CHotelHelpQuest> help = Make<CHotelHelpQuest>(2, "HINT_TEST", 0, 8, 20, -1);
    // The six lists differ in content, so two lists swapped between writing and reading would
    // show.
    help->showQuestKeys = {1};
    help->showTriggerKeys = {2};
    help->showPickupKeys = {3};
    help->doneQuestKeys = {4};
    help->doneTriggerKeys = {5};
    help->donePickupKeys = {6, 7};
    help->helpShown = true;
    help->extraIds = {99};
    // Built with unit mask 1 and another hint key; the record's mask 2 and HINT_TEST must replace
    // both.
    const ref_ptr<CHotelHelpQuest> helpRead = Make<CHotelHelpQuest>(1, "QUEST_FAIL", 0, 8, 20, -1);
    ReadBack(Written([&](CArchive& ar) { help->Serialize(ar, 0); }), [&](CArchive& ar) { helpRead->Serialize(ar, 0); });
    EXPECT_EQ(helpRead->showQuestKeys, (std::vector<int32_t>{1}));
    EXPECT_EQ(helpRead->showTriggerKeys, (std::vector<int32_t>{2}));
    EXPECT_EQ(helpRead->showPickupKeys, (std::vector<int32_t>{3}));
    EXPECT_EQ(helpRead->doneQuestKeys, (std::vector<int32_t>{4}));
    EXPECT_EQ(helpRead->doneTriggerKeys, (std::vector<int32_t>{5}));
    EXPECT_EQ(helpRead->donePickupKeys, (std::vector<int32_t>{6, 7}));
    EXPECT_TRUE(helpRead->helpShown);
    EXPECT_EQ(helpRead->helpUnitMask, 2);
    EXPECT_EQ(std::string(helpRead->hintKey.c_str()), "HINT_TEST");
    EXPECT_TRUE(helpRead->extraIds.empty()) << "not in the record";

    // Item in inventory.
    const ref_ptr<CHotelItemInInventory> held = Make<CHotelItemInInventory>(5, 1002);
    held->minCount = 4;
    const ref_ptr<CHotelItemInInventory> heldRead = Make<CHotelItemInInventory>(5, 0);
    ReadBack(Written([&](CArchive& ar) { held->Serialize(ar, 0); }), [&](CArchive& ar) { heldRead->Serialize(ar, 0); });
    EXPECT_EQ(heldRead->itemId, 1002);
    EXPECT_EQ(heldRead->minCount, 4);
}

TEST_F(QuestKinds, AMultiTriggerRecordRestoresItsStatesAndRefusesMoreThanItsTriggers)
{
    // Gives each reader its own quest with three triggers, all off, because reading overwrites the
    // states.
    const auto three = [] {
        const ref_ptr<CHotelMultiTriggerQuest> quest = Make<CHotelMultiTriggerQuest>(15205);
        for (int32_t id : {15101, 15102, 15103})
            quest->AddTrigger(id);
        return quest;
    };
    const ref_ptr<CHotelMultiTriggerQuest> saved = three();
    saved->triggerState = {true, false, true};
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { saved->Serialize(ar, 0); });
    const ref_ptr<CHotelMultiTriggerQuest> read = three();
    ReadBack(bytes, [&](CArchive& ar) { read->Serialize(ar, 0); });
    EXPECT_EQ(read->triggerState, (std::vector<bool>{true, false, true}));

    // Without kept states the stored record has none and the built states stay.
    saved->keepTriggerState = false;
    const ref_ptr<CHotelMultiTriggerQuest> unkept = three();
    ReadBack(Written([&](CArchive& ar) { saved->Serialize(ar, 0); }), [&](CArchive& ar) { unkept->Serialize(ar, 0); });
    EXPECT_EQ(unkept->triggerState, (std::vector<bool>{false, false, false}));

    // A shorter id list keeps one state per remaining trigger, kept states or not.
    const ref_ptr<CHotelMultiTriggerQuest> two = Make<CHotelMultiTriggerQuest>(15205);
    two->AddTrigger(15101);
    two->AddTrigger(15102);
    // Two ids replace the reader's three. With states kept, the record brings two of them;
    // without, reading has to cut the reader's own list down to two.
    for (const bool keep : {true, false}) {
        two->keepTriggerState = keep;
        const ref_ptr<CHotelMultiTriggerQuest> fewer = three();
        ReadBack(Written([&](CArchive& ar) { two->Serialize(ar, 0); }), [&](CArchive& ar) { fewer->Serialize(ar, 0); });
        EXPECT_EQ(fewer->triggerState.size(), 2u) << keep;
    }

    // Four states, or four trigger ids, for a quest of three triggers cannot be placed.
    const ref_ptr<CHotelMultiTriggerQuest> fourStates = three();
    // Here the three ids fit and the states are one too many, whereas fourIds already exceeds the
    // built quest with its ids.
    fourStates->triggerState = {true, true, true, true};
    const ref_ptr<CHotelMultiTriggerQuest> fourIds = three();
    fourIds->AddTrigger(15104);
    for (const ref_ptr<CHotelMultiTriggerQuest>& four : {fourStates, fourIds}) {
        const std::vector<uint8_t> fourBytes = Written([&](CArchive& ar) { four->Serialize(ar, 0); });
        const ref_ptr<CHotelMultiTriggerQuest> small = three();
        // The figures in the message are entry counts, not bytes: 4 stored against 3 in the built
        // quest.
        EXPECT_EQ(MessageOf([&] { ReadBack(fourBytes, [&](CArchive& ar) { small->Serialize(ar, 0); }); }),
                  "Archive serialization error: Cannot read 4 bytes, 3 readed");
        // A refused read must not leave the lists with different lengths, because a state belongs
        // to the trigger at the same position.
        EXPECT_EQ(small->triggerState.size(), small->triggerIds.size());
    }
}

} // namespace KindsTests

} // namespace QuestTest
