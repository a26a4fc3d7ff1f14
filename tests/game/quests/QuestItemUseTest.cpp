// An item (or bare hands) used on an object, judged by the use quests: success at once, with a
// question or a mini-game first, the failure text chosen among the quests on the object, the
// deferred completions with their positions, and the pointer input's questions; on the lobby's
// real units, item and objects.
#include <gtest/gtest.h>

#include <string>

#include "game/level/WorldConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace ItemUseTests {

using namespace HotelObjects;

constexpr int32_t kSafeId = 18730;
constexpr int32_t kDoorId = 18731;
constexpr int32_t kSafeKey = 91401;
constexpr int32_t kOtherItem = 18703;

class QuestItemUse : public CQuestFixture
{
protected:
    // The lobby with a safe that switches on at its key and a door; the stages the filler makes.
    CHotelLevel& LoadWith(const Filler& fill)
    {
        StartWithTexts({{"FAIL_SAFE", "The safe stays shut."},
                        {"FAIL_UNIT_SAFE", "The other one knows the code."},
                        {"FAIL_DOOR", "Not this door."},
                        {"FAIL_DOOR_WRONG", "That makes no sense."},
                        {"ASK_SAFE", "Open the safe?"}});
        return Load(
            [&] {
                auto* safe = Add("HotelObjects::CGamePlaceObject", "safe", kSafeId);
                m_builder->Int(safe, "trigger", kSafeKey);
                m_builder->Int(safe, "SetOnTrigger", kStateOn);
                Add("HotelObjects::CGamePlaceObject", "door", kDoorId, 134, 130);
            },
            fill);
    }
    // A use quest of the item on the target, named for its texts.
    static ref_ptr<CHotelInventoryUseQuest> Use(int32_t keyId, int32_t item, int32_t target, const char* name,
                                                int32_t unitMask = 255, int32_t flags = 0, int32_t arg = 0)
    {
        const ref_ptr<CHotelInventoryUseQuest> quest =
            Make<CHotelInventoryUseQuest>(keyId, unitMask, arg, flags, item, target);
        quest->SetTextKeys(name, flags & HotelQuests::kActionAsk);
        return quest;
    }

    struct SAnswer
    {
        bool accepted = false;
        int32_t flags = 0;
        int32_t arg = 0;
        int32_t index = -1;
        bool inCurrent = false;
        bool targets = false;
        int32_t keyId = -1;
        CHotelUseResult result;
        CHotelQuestManager::SQuestPosition position;
        std::string Text() const { return result.text.c_str(); }
    };
    SAnswer Apply(int32_t unitId, int32_t item, int32_t target, bool apply = true, int32_t quantity = -1)
    {
        SAnswer a;
        const ref_ptr<CHotelUnit> unit = m_level->Units().FindUnit(unitId);
        a.accepted = Quests().OnItemApplied(unitId, unit ? unit->roomId : -1, item, quantity, target, a.flags, a.arg,
                                            a.index, a.inCurrent, apply, a.targets, a.keyId, a.result, &a.position);
        return a;
    }
};

TEST_F(QuestItemUse, TheRightUseCompletesTheQuestAtOnceThroughTheSceneObjectsOwnUse)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> open = Use(301, UnitTest::kItemId, kSafeId, "SAFE");
        open->triggerKey = kSafeKey;
        open->workLevel = 3;
        m.AddStage(MakeStage({Use(300, kOtherItem, kSafeId, "SAFE"), open}));
        m.AddStage(MakeStage({Use(201, 0, kDoorId, "DOOR")}));
    });
    CGamePlaceObject* safe = Get(kSafeId);
    CGamePlaceObject* key = Get(UnitTest::kItemId);
    ASSERT_TRUE(safe && key);
    uint8_t failed = 0;
    CHotelUseResult result;
    // Asked first: accepted, nothing completed.
    EXPECT_TRUE(safe->ApplyItem(key, false, failed, Unit(50001).Get(), result));
    EXPECT_FALSE(Quests().GetFirstStage()->quests[1]->solved);
    EXPECT_EQ(result.workLevel, 3);
    EXPECT_EQ(result.objectId, kSafeId);
    // Applied: the second quest of the pool (the first wants another item) completes.
    EXPECT_TRUE(safe->ApplyItem(key, true, failed, Unit(50001).Get(), result));
    EXPECT_TRUE(Quests().GetFirstStage()->quests[1]->solved);
    EXPECT_FALSE(Quests().GetFirstStage()->quests[0]->solved);
    EXPECT_TRUE(safe->IsOn()) << "its trigger key reached the safe";
    EXPECT_EQ(level.Needs().GetLastUseQuestIndex(), 1);
    EXPECT_FALSE(level.Needs().IsLastUseInCurrentStage());
    EXPECT_EQ(LogCount("SURVEY: QUEST_301 = "), 1u);
}

TEST_F(QuestItemUse, AFailedUseIsAnsweredByTheQuestThatFitsBestWithItsReasonsText)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> onlyFirst = Use(310, UnitTest::kItemId, kSafeId, "SAFE", 1);
        // The second item's quest on the door wants another room: it fails for the room, whose
        // (empty) key falls back to the quest's failure key.
        const ref_ptr<CHotelInventoryUseQuest> elsewhere = Use(312, kOtherItem, kDoorId, "DOOR_WRONG");
        elsewhere->requiredRoom = 12345;
        m.AddStage(MakeStage({Use(311, 17001, kDoorId, "DOOR"), elsewhere, onlyFirst}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    // The right item, the wrong unit: reason 1 with the unit text.
    SAnswer a = Apply(50002, UnitTest::kItemId, kSafeId);
    EXPECT_FALSE(a.accepted);
    EXPECT_TRUE(a.targets);
    EXPECT_EQ(a.Text(), "The other one knows the code.");
    EXPECT_EQ(LogCount("SURVEY: QUEST_310 FAIL_UNIT_SAFE = "), 1u);
    EXPECT_EQ(LogCount("REFUSED"), 0u) << "a failure reaches the tutorial (the level has none here)";
    // None passes: the quest of the used item answers, else the first on the object.
    a = Apply(50001, kOtherItem, kDoorId);
    EXPECT_EQ(a.Text(), "That makes no sense.");
    a = Apply(50001, 17777, kDoorId);
    EXPECT_EQ(a.Text(), "Not this door.");
    // Nothing wants anything of the object: the general text, no statistics line.
    const size_t lines = LogCount("SURVEY:");
    a = Apply(50001, UnitTest::kItemId, 18999);
    EXPECT_FALSE(a.accepted || a.targets);
    EXPECT_EQ(a.Text(), "That does not work.");
    EXPECT_EQ(LogCount("SURVEY:"), lines);
    // Only asked: a failure is reported without text or line.
    a = Apply(50002, UnitTest::kItemId, kSafeId, false);
    EXPECT_TRUE(a.targets);
    EXPECT_EQ(a.Text(), "That does not work.");
    EXPECT_EQ(LogCount("SURVEY:"), lines);
}

TEST_F(QuestItemUse, APassingFailOnlyQuestAnswersBeforeTheOtherCandidatesAndASecondItemFindsItsQuest)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> tooEarly = Use(320, UnitTest::kItemId, kDoorId, "DOOR_WRONG");
        tooEarly->failOnly = true;
        m.AddStage(MakeStage({Use(321, kOtherItem, kDoorId, "DOOR"), tooEarly}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    SAnswer a = Apply(50001, UnitTest::kItemId, kDoorId);
    EXPECT_FALSE(a.accepted);
    EXPECT_EQ(a.Text(), "That makes no sense.");
    EXPECT_EQ(LogCount("SURVEY: QUEST_320 FAIL_DOOR_WRONG"), 1u);
    EXPECT_FALSE(Quests().GetFirstStage()->quests[1]->solved) << "a fail-only quest never completes";
    // Item B on the object succeeds on its own quest although item A's stands first.
    a = Apply(50001, kOtherItem, kDoorId);
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.keyId, 321);
    EXPECT_EQ(a.index, 0);
    EXPECT_TRUE(Quests().GetFirstStage()->quests[0]->solved);
}

TEST_F(QuestItemUse, AMiniGameQuestWaitsForItsGameAndIsCompletedAtItsPositionOnlyWhileItIsThere)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Waiting(1)}));
        m.AddStage(MakeStage({Waiting(2)}));
        // The mini-game quest is a milestone at place 0 of stage 2; stage 3 has another quest at
        // place 0.
        const ref_ptr<CHotelInventoryUseQuest> game = Use(1204, 0, kSafeId, "SAFE", 255, 1, 257);
        game->triggerKey = kSafeKey;
        game->resultId = kDoorId;
        m.AddStage(MakeStage({game}));
        m.AddStage(MakeStage({Use(2415, 0, kSafeId, "SAFE", 255, 1, 258)}));
        m.currentStage = 2;
    });
    CHotelQuestManager& m = Quests();
    SAnswer a = Apply(50001, 0, kSafeId);
    ASSERT_TRUE(a.accepted);
    EXPECT_EQ(a.flags, 1);
    EXPECT_EQ(a.arg, 257);
    EXPECT_EQ(a.index, 0);
    EXPECT_TRUE(a.inCurrent);
    EXPECT_EQ(a.result.objectId, 0) << "an action comes first";
    EXPECT_FALSE(m.GetStage(2)->quests[0]->solved);

    // The story moves on before the game ends (the milestone was completed another way and
    // reopened, as a repeat quest is). The old pair (place 0, current stage) would now name
    // stage 3's quest; the position still names stage 2's quest 1204.
    m.GetStage(2)->quests[0]->satisfied = true;
    m.UpdateTimers(0.1f);
    ASSERT_EQ(m.currentStage, 3);
    m.GetStage(2)->quests[0]->solved = false;
    int32_t target = -5;
    int32_t item = -5;
    m.CompleteMiniGameQuestAt(a.position, target, item);
    EXPECT_TRUE(m.GetStage(2)->quests[0]->solved);
    EXPECT_FALSE(m.GetStage(3)->quests[0]->solved) << "the quest now at the old place is left alone";
    EXPECT_EQ(target, kSafeId);
    EXPECT_EQ(item, 0);
    EXPECT_TRUE(Get(kSafeId)->IsOn());

    // Again: solved now, nothing to complete, which is logged; a position whose place holds
    // another quest completes nothing either.
    m.CompleteMiniGameQuestAt(a.position, target, item);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(item, 0);
    CHotelQuestManager::SQuestPosition other{3, 0, 1204};
    m.CompleteMiniGameQuestAt(other, target, item);
    EXPECT_FALSE(m.GetStage(3)->quests[0]->solved);
    CHotelQuestManager::SQuestPosition outside{3, 7, 2415};
    m.CompleteMiniGameQuestAt(outside, target, item);
    EXPECT_EQ(LogCount("CHotelQuestManager::CompleteMiniGameQuestAt(...) : no open quest"), 3u);
}

TEST_F(QuestItemUse, TheLevelsInterfaceCarriesTheAcceptedQuestsStageToItsDeferredCompletion)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Waiting(1)}));
        m.AddStage(MakeStage({Use(201, 0, kSafeId, "SAFE", 255, 1, 0x0301), Use(202, 0, kDoorId, "SAFE", 255, 2)}));
        m.AddStage(MakeStage({Use(2415, 0, kSafeId, "SAFE", 255, 1, 0x0302)}));
    });
    IHotelQuestManager& quests = *level.GetQuestManager();
    IHotelQuestManager::SItemUse use;
    use.unitId = 50001;
    use.unitRoomId = Unit(50001)->roomId;
    use.targetId = kSafeId;
    use.apply = true;
    IHotelQuestManager::SItemUseAnswer answer;
    CHotelUseResult result;
    ASSERT_TRUE(quests.OnItemApplied(use, answer, result));
    EXPECT_EQ(answer.questStageIndex, 1);
    EXPECT_EQ(answer.questIndex, 0);
    EXPECT_EQ(answer.questKeyId, 201);
    EXPECT_EQ(answer.actionArg, 0x0301);
    int32_t target = 0;
    int32_t item = 0;
    // The question's completion does not take a mini-game's quest.
    quests.CompleteDeferredQuestAt(answer.questStageIndex, answer.questIndex, answer.questKeyId, true, target, item);
    EXPECT_FALSE(quests.IsQuestSolved(201));
    quests.CompleteDeferredQuestAt(answer.questStageIndex, answer.questIndex, answer.questKeyId, false, target, item);
    EXPECT_TRUE(quests.IsQuestSolved(201));
    EXPECT_EQ(target, kSafeId);
    EXPECT_FALSE(quests.IsQuestSolved(2415));
}

TEST_F(QuestItemUse, AQuestionIsAskedByTheUnitAndTheAnswerCompletesTheQuest)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Use(330, UnitTest::kItemId, kSafeId, "SAFE", 255, 2)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    SAnswer a = Apply(50001, UnitTest::kItemId, kSafeId);
    ASSERT_TRUE(a.accepted);
    EXPECT_EQ(a.flags, 2);
    EXPECT_EQ(a.Text(), "Open the safe?");
    EXPECT_EQ(std::string(Unit(50001)->Balloon().questionText.c_str()), "Open the safe?");
    int32_t target = 0;
    int32_t item = 0;
    // The mini-game's completion does not complete a question's quest.
    Quests().CompleteMiniGameQuestAt(a.position, target, item);
    EXPECT_FALSE(Quests().GetFirstStage()->quests[0]->solved);
    Quests().CompleteAskedQuestAt(a.position, target, item);
    EXPECT_TRUE(Quests().GetFirstStage()->quests[0]->solved);
    EXPECT_EQ(target, kSafeId);
    EXPECT_EQ(item, UnitTest::kItemId);
}

TEST_F(QuestItemUse, AnUnknownMiniGameCodeIsLoggedAndTheUseGoesOnWithoutIt)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Use(340, 0, kSafeId, "SAFE", 255, 1, 0x0C01), Use(341, 0, kDoorId, "DOOR", 255, 1, -3)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    for (const int32_t target : {kSafeId, kDoorId}) {
        SCOPED_TRACE(target);
        const SAnswer a = Apply(50001, 0, target);
        EXPECT_TRUE(a.accepted);
        EXPECT_EQ(a.flags, 0) << "no mini-game is requested";
        EXPECT_EQ(a.result.objectId, target);
    }
    EXPECT_TRUE(Quests().GetFirstStage()->quests[0]->solved && Quests().GetFirstStage()->quests[1]->solved);
    EXPECT_EQ(LogCount("names the unknown mini-game code 3073, the use goes on without it"), 1u);
    EXPECT_EQ(LogCount("names the unknown mini-game code -3, the use goes on without it"), 1u);
}

TEST_F(QuestItemUse, ThePointerInputsQuestionsLookAtTheQuestsStates)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> key = Use(350, UnitTest::kItemId, kDoorId, "DOOR");
        key->itemIsKey = true;
        key->solved = true;
        const ref_ptr<CHotelInventoryUseQuest> card = Use(351, kOtherItem, kSafeId, "SAFE");
        card->itemIsCard = true;
        const ref_ptr<CHotelInventoryUseQuest> early = Use(352, 17001, 17002, "SAFE");
        early->failOnly = true;
        const ref_ptr<CHotelInventoryUseQuest> hidden = Use(353, 17003, 17004, "SAFE");
        hidden->excludeFromObjectQuery = true;
        const ref_ptr<CHotelInventoryUseQuest> game = Use(354, 0, 17005, "SAFE", 255, 1, 0x0203);
        game->triggerKey = 91402;
        const ref_ptr<CHotelInventoryCombineQuest> combine = Make<CHotelInventoryCombineQuest>(355, 0, 0);
        combine->AddItem(17006);
        const ref_ptr<CHotelInventoryUseQuest> bad = Use(356, 0, 17007, "SAFE", 255, 1, 0x1000);
        m.AddStage(MakeStage({key, card, early, hidden, game, combine, bad}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    const CHotelQuestManager& m = Quests();
    struct SCase
    {
        const char* what;
        bool answer;
        bool expected;
    } cases[] = {
        {"open quest by target", m.IsItemInOpenQuest(kSafeId, false, false, true), true},
        {"open quest by item", m.IsItemInOpenQuest(kOtherItem, false, true, false), true},
        {"by item, asked by target", m.IsItemInOpenQuest(kOtherItem, false, false, true), false},
        {"solved quest", m.IsItemInOpenQuest(kDoorId, true, true, true), false},
        {"fail-only without them", m.IsItemInOpenQuest(17002, false, true, true), false},
        {"fail-only with them", m.IsItemInOpenQuest(17002, true, true, true), true},
        {"excluded from the query", m.IsItemInOpenQuest(17004, true, true, true), false},
        {"combination, whatever the flags", m.IsItemInOpenQuest(17006, false, false, false), true},
        {"pair", m.HasUseQuestForPair(kOtherItem, kSafeId, false), true},
        {"pair of a solved quest", m.HasUseQuestForPair(UnitTest::kItemId, kDoorId, true), false},
        {"fail-only pair", m.HasUseQuestForPair(17001, 17002, false), false},
        {"fail-only pair included", m.HasUseQuestForPair(17001, 17002, true), true},
        {"key target, solved or not", m.IsKeyTarget(kDoorId), true},
        {"no key target", m.IsKeyTarget(kSafeId), false},
        {"card target", m.IsCardTarget(kSafeId), true},
        {"mini-game target", m.IsMiniGameTarget(17005), true},
        {"no mini-game target", m.IsMiniGameTarget(kSafeId), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
    EXPECT_EQ(m.FindActionArgForTarget(17005, -1), 0x0203);
    EXPECT_EQ(m.FindActionArgForTarget(4242, 91402), 0x0203) << "found by its trigger key";
    EXPECT_EQ(m.FindActionArgForTarget(kSafeId, -1), -1);
    EXPECT_EQ(m.FindActionArgForTarget(17007, -1), -1) << "16 names no mini-game";
    EXPECT_EQ(LogCount("names the unknown mini-game code 4096, no mini-game is started"), 1u);
}

} // namespace ItemUseTests

} // namespace QuestTest
