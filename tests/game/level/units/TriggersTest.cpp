// Scene objects on the story's events, in the lobby with its real units: the second key and
// the reactions by id, the pick-up (with and without its flight, of a held object), the owned
// key with its need, the sub-scene's start and end, an applied item by the quests' answer, the
// use effect's point, and keys fired twice.
#include <gtest/gtest.h>

#include <string>

#include "engine/place/PlaceObject.h"
#include "game/level/UnitPatterns.h"
#include "game/level/SimpleObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/units/StoryFixture.h"
#include "tools/demogame/Level.h"

namespace UnitTest {

namespace {

using namespace HotelObjects;

// The tests spell these keys out in the expected event texts, such as "remove key -1 91010 -1". A
// new value here needs the same change in those strings.
constexpr int32_t kKey = 91010;
constexpr int32_t kOtherKey = 91011;
// This id serves as the one without a reaction of its own. Several tests also use the ids just
// after it, up to 18713, for further objects.
constexpr int32_t kPlainId = 18710;

// Flights reads the inventory of the loaded level, so it is called after Load. Objects are added
// inside the function given to Load, because the builder has to be filled before the lobby is
// loaded from it.
class Triggers : public CStoryFixture
{
protected:
    size_t Flights() const { return m_level->GetInventory()->GetFlights().size(); }
};

TEST_F(Triggers, TheSecondKeyRunsTheReactionOfTheObjectsId)
{
    // The last id is the control: it gets the same second key as the others but has no reaction,
    // so its row in the table shows an object left as it was.
    const int32_t ids[] = {2102, 3132, 6106, 6107, 7102, 9131, 16112, kPlainId};
    CHotelLevel& level = Load([&] {
        for (int32_t id : ids)
            m_builder->Int(Add("HotelObjects::CGamePlaceObject", "o" + std::to_string(id), id), "trigger2", kKey);
    });
    for (int32_t id : ids) {
        CGamePlaceObject* object = Get(id);
        ASSERT_TRUE(object) << id;
        // The flag is cleared on all eight objects first. A false in the hoverable column is then
        // the work of a reaction and not of the way the object was loaded.
        object->flagWord &= ~kFlagNotHoverable;
    }
    // Object 3132 is hidden beforehand, so that finding it visible after the key proves its
    // reaction showed it.
    Get(3132)->SetVisible(false, true);

    level.ApplyTriggerKey(kKey, false, nullptr);
    EXPECT_EQ(Count("reset repeatable"), 1u) << "2102 resets the repeatable quests";
    struct SExpect
    {
        // Read a row against the last one, which is visible, hoverable, active and not used. For
        // example, 6106 ends hidden and inactive, and 7102 ends used and no longer hoverable. The
        // row of 2102 equals the control, since its reaction shows in the quests' event and not in
        // the object.
        int32_t id;
        bool visible;
        bool hoverable;
        bool active;
        bool used;
    } cases[] = {
        {2102, true, true, true, false},   {3132, true, false, true, false}, {6106, false, true, false, false},
        {6107, false, true, true, false},  {7102, true, false, true, true},  {9131, true, false, true, false},
        {16112, true, false, true, false}, {kPlainId, true, true, true, false},
    };
    for (const SExpect& c : cases) {
        SCOPED_TRACE(c.id);
        const CGamePlaceObject* object = Get(c.id);
        EXPECT_EQ(object->visible != 0, c.visible);
        EXPECT_EQ(object->IsHoverable(), c.hoverable);
        EXPECT_EQ(object->isActive != 0, c.active);
        EXPECT_EQ(object->activated != 0, c.used);
    }
    EXPECT_EQ(Count("picked 2102"), 0u) << "nothing was picked up";
    EXPECT_TRUE(level.GetInventory()->GetItems().empty());
}

TEST_F(Triggers, APickUpOnTheSecondKeyFliesUnlessFastForwardAndTheIdsReactionFollows)
{
    // The two objects listen to different keys, so one can be picked up in plain play and the
    // other after the level has been put into fast-forward.
    CHotelLevel& level = Load([&] {
        // 0x100 in the post-create mask: picked up on the second key.
        auto* shown = Add("HotelObjects::CGamePlaceObject", "vase", 6106);
        m_builder->Int(shown, "trigger2", kKey);
        m_builder->Int(shown, "SetOnPostCreate", kStatePickUpOnTrigger2);
        auto* quiet = Add("HotelObjects::CGamePlaceObject", "cup", kPlainId);
        m_builder->Int(quiet, "trigger2", kOtherKey);
        m_builder->Int(quiet, "SetOnPostCreate", kStatePickUpOnTrigger2);
    });
    CGamePlaceObject* vase = Get(6106);
    CGamePlaceObject* cup = Get(kPlainId);
    // The mask from the level data must have become this byte by now; otherwise the key below
    // would run the id's reaction without a pick-up.
    ASSERT_EQ(vase->pickUpOnSecondTrigger, 1);

    level.ApplyTriggerKey(kKey, false, nullptr);
    EXPECT_TRUE(Held(vase));
    EXPECT_EQ(Flights(), 1u) << "a flight, the level being in plain play";
    EXPECT_EQ(vase->visible, 0);
    EXPECT_EQ(vase->isActive, 0) << "the reaction of id 6106 runs after the pick-up";
    EXPECT_EQ(Count("picked 6106"), 1u);
    // In this event the object's id stands in the third place and a fired key in the second, with
    // -1 for what is not given.
    EXPECT_EQ(Count("remove key -1 -1 6106"), 1u) << "the quests drop the picked id from their lists";

    // The pending quest check is what puts the level into fast-forward here. The item is still
    // added, so the inventory grows to two while the number of flights stays at one.
    level.StageFlow().questCheckPending = true;
    level.ApplyTriggerKey(kOtherKey, false, nullptr);
    EXPECT_TRUE(Held(cup));
    EXPECT_EQ(Flights(), 1u) << "no flight in fast-forward";
    EXPECT_EQ(level.GetInventory()->GetItems().size(), 2u);
}

TEST_F(Triggers, PickingUpAHeldObjectAddsNothingButStillTellsAndHides)
{
    CHotelLevel& level = Load([&] {});
    // The item belongs to the lobby itself, which is why nothing is added to the builder.
    auto* key = Get(kItemId);
    ASSERT_TRUE(key);
    key->PickUp(true, nullptr, false);
    ASSERT_TRUE(Held(key));
    EXPECT_EQ(Flights(), 1u);
    EXPECT_EQ(key->visible, 0);

    // The first pick-up hid the object. It is shown again by hand, so that being hidden at the end
    // is the doing of the second call.
    key->SetVisible(true, true);
    key->PickUp(true, nullptr, false);
    EXPECT_EQ(level.GetInventory()->GetItems().size(), 1u) << "added once";
    EXPECT_EQ(Flights(), 1u) << "no second flight";
    EXPECT_EQ(Count("picked " + std::to_string(kItemId)), 2u) << "the tutorial hears of both";
    EXPECT_EQ(Count("remove key -1 -1 " + std::to_string(kItemId)), 2u);
    EXPECT_EQ(key->visible, 0) << "hidden again";
}

// With two or more ordinary items held, a new one lands behind the item at index (n - 1) / 2 in
// whole division. Three held gives index 1, so D follows C; four held gives 1 again, so F also
// follows C. With a single item held the new one goes in front. Papers are left out of n and stay
// behind the ordinary items.
TEST_F(Triggers, TheInventoryPutsOrdinaryItemsAfterTheMiddleOneAndPapersAtTheEnd)
{
    const int32_t first = 18720;
    CHotelLevel& level = Load([&] {
        // The fifth item, at i == 4, is the paper, with type 100. One more ordinary item comes
        // after it to show that the paper keeps the last place.
        for (int32_t i = 0; i < 6; ++i)
            m_builder->Int(Add("HotelObjects::CInventoryItem", "i" + std::to_string(i), first + i), "InventoryType",
                           i == 4 ? 100 : 1);
    });
    CHotelInventory& inventory = *level.GetInventory();
    const auto order = [&] {
        std::vector<int32_t> ids;
        for (const auto& item : inventory.GetItems())
            ids.push_back(item->id);
        return ids;
    };
    // [A] + B = [B A]; [B A] + C = [B C A]; [B C A] + D = [B C D A]; a paper goes last; with
    // four ordinary items F goes after the second.
    const std::vector<std::vector<int32_t>> expected = {
        {first},
        {first + 1, first},
        {first + 1, first + 2, first},
        {first + 1, first + 2, first + 3, first},
        {first + 1, first + 2, first + 3, first, first + 4},
        {first + 1, first + 2, first + 5, first + 3, first, first + 4},
    };
    for (int32_t i = 0; i < 6; ++i) {
        // The whole order is compared after each pick-up, so a misplaced item is reported at the
        // step that put it there and not just at the end.
        Get(first + i)->PickUp(false, nullptr, false);
        EXPECT_EQ(order(), expected[size_t(i)]) << "after item " << i;
    }
}

// The object has a need to activate but no "ownedtrigger" value. What depends on the key must stay
// undone, while the object's own changes, namely used, masks, blocks and alpha, still happen.
TEST_F(Triggers, TheOwnedKeyWithoutAKeyStillMakesTheObjectUsed)
{
    const auto corner = [](float cx, float cy) { return DemoGame::CellToWorld(cx, cy); };
    CHotelLevel& level = Load([&] {
        auto* gate = Add("HotelObjects::CGamePlaceObject", "gate", kPlainId);
        m_builder->Int(gate, "NeedAfterOwnTrigger", 1);
        m_builder->Int(gate, "SetOnOwnedTrigger", kStateOn);
        // The two outlines do not overlap: cells 126 to 128 block at first and cells 136 to 138
        // after the switch. The grid is probed at (127, 127) and (137, 137), inside one and the
        // other.
        m_builder->Outline(m_builder->Layer("ObjectBlock"), "gate",
                           {corner(126, 126), corner(128, 126), corner(128, 128), corner(126, 128)});
        m_builder->Outline(m_builder->Layer("ObjectBlockOn"), "gate",
                           {corner(136, 136), corner(138, 136), corner(138, 138), corner(136, 138)});
    });
    CGamePlaceObject* gate = Get(kPlainId);
    // An object without a block mask would have nothing to switch, and the grid checks would say
    // nothing about it.
    ASSERT_TRUE(gate && !gate->GetBlockMask().empty());
    // The flag is cleared so that the object can lose its hovering through the owned trigger.
    gate->flagWord &= ~kFlagNotHoverable;
    PlaceSDK::CPlaceObject* picture = gate->GetMainLink().GetObject()->GetObject();
    // The colour has a low alpha and three different channels. A full reset to white would then
    // show in the green channel, which has to stay at 0.25.
    picture->SetColor(Engine::CColor{0.5f, 0.25f, 0.75f, 0.2f});
    // This is a reference to the level's own mask and not a copy, so the checks after the trigger
    // see the switched cells.
    std::vector<uint8_t>& grid = level.Navigation().GetBlockMask();
    ASSERT_TRUE(level.Navigation().IsCellSet(grid, 127, 127));
    ASSERT_FALSE(level.Navigation().IsCellSet(grid, 137, 137));
    // The need is kept as it was before the trigger, since the test does not rely on the value the
    // unit starts with.
    const float need = Unit(50001)->Needs().GetNeed(1);

    gate->FireOwnedTrigger();
    EXPECT_TRUE(events.empty()) << "no key fired, so the quests hear nothing";
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(1)) << "no key, no need";
    EXPECT_EQ(Unit(50001)->Needs().GetNeed(1), need);
    EXPECT_EQ(gate->activated, 1);
    EXPECT_FALSE(gate->IsHoverable());
    EXPECT_EQ(gate->on, 1) << "the owned-trigger masks";
    EXPECT_FALSE(level.Navigation().IsCellSet(grid, 127, 127)) << "the blocks are switched";
    EXPECT_TRUE(level.Navigation().IsCellSet(grid, 137, 137));
    EXPECT_EQ(picture->GetColor().a, 1.0f);
    EXPECT_EQ(picture->GetColor().g, 0.25f) << "only the alpha changes";
}

// The lever's owned key is the lamp's trigger, so one call has to travel from the lever through
// the level to the lamp. The need follows as a second effect of the same call.
TEST_F(Triggers, TheOwnedKeyReachesItsObjectsAndActivatesTheObjectsNeed)
{
    CHotelLevel& level = Load([&] {
        auto* lever = Add("HotelObjects::CGamePlaceObject", "lever", kPlainId);
        m_builder->Int(lever, "ownedtrigger", kKey);
        m_builder->Int(lever, "NeedAfterOwnTrigger", 2);
        auto* lamp = Add("HotelObjects::CGamePlaceObject", "lamp", kPlainId + 1);
        m_builder->Int(lamp, "trigger", kKey);
        m_builder->Int(lamp, "SetOnTrigger", kStateOn);
    });
    // The need is raised to 0.9 first, so that the drop to 0.3 cannot be mistaken for the unit's
    // starting value.
    Unit(50001)->Needs().SetNeed(2, 0.9f);
    Get(kPlainId)->FireOwnedTrigger();
    EXPECT_EQ(Count("remove key -1 91010 -1"), 1u) << "the quests' lists are updated by the level";
    EXPECT_EQ(Get(kPlainId + 1)->on, 1);
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(2));
    EXPECT_FLOAT_EQ(Unit(50001)->Needs().GetNeed(2), 0.3f) << "the data set's START_LOW_NEED";
}

TEST_F(Triggers, ASubsceneThatCannotPlayFinishesTheUseAtOnceUnlessTheStateIsKept)
{
    // The owned keys are worked out from the ids: 91100 for plain, 91101 for kept, 91102 for
    // skipped and 91103 for fast. The events therefore tell whose use was finished.
    const int32_t plain = kPlainId, kept = kPlainId + 1, skipped = kPlainId + 2, fast = kPlainId + 3;
    CHotelLevel& level = Load([&] {
        for (int32_t id : {plain, kept, skipped, fast}) {
            auto* object = Add("HotelObjects::CGamePlaceObject", "s" + std::to_string(id), id);
            m_builder->String(object, "Subscene", "chair-rocks");
            m_builder->Int(object, "ownedtrigger", 91100 + id - kPlainId);
        }
    });
    Get(kept)->keepsState = 1;
    Get(skipped)->skipSubScene = 1;
    // The lobby's scene has no sub-scene "chair-rocks".
    const std::string refused = "CHotelLevel::StartObjectScene(...) : The sub-scene 'chair-rocks' of object ";

    // This case starts from OnUsed to show that a use leads to the sub-scene; the other three
    // enter at StartSubscene directly.
    Get(plain)->OnUsed();
    EXPECT_EQ(LogCount(refused), 1u);
    EXPECT_EQ(Get(plain)->activated, 1) << "finished at once";
    EXPECT_EQ(Count("remove key -1 91100 -1"), 1u);

    Get(kept)->StartSubscene();
    EXPECT_EQ(LogCount(refused), 2u);
    EXPECT_EQ(Get(kept)->activated, 0) << "the kept state is not finished";
    EXPECT_EQ(Count("remove key -1 91101 -1"), 0u);

    Get(skipped)->StartSubscene();
    EXPECT_EQ(LogCount(refused), 2u) << "a skipped sub-scene is not asked for";
    EXPECT_EQ(Get(skipped)->activated, 1);

    // Fast-forward belongs to the whole level, so it is switched on last, after the cases that
    // must run in plain play.
    level.StageFlow().questCheckPending = true;
    Get(fast)->StartSubscene();
    EXPECT_EQ(LogCount(refused), 2u) << "fast-forward plays no sub-scene";
    EXPECT_EQ(Get(fast)->activated, 1);
}

TEST_F(Triggers, ARunningSubsceneIsNotRestartedAndItsEndFinishesTheUseOnce)
{
    Load([&] {
        m_builder->Int(Add("HotelObjects::CGamePlaceObject", "chair", kPlainId), "ownedtrigger", kKey);
    });
    CGamePlaceObject* chair = Get(kPlainId);
    // The running sub-scene is faked by writing its number, so no scene has to exist in the lobby.
    // StartSubscene must leave both the number and the unfinished use alone.
    chair->playingScene = 7;
    ASSERT_TRUE(chair->IsPlayingScene());
    chair->StartSubscene();
    EXPECT_EQ(chair->playingScene, 7);
    EXPECT_EQ(chair->activated, 0) << "a running sub-scene is left to end";

    // The end report clears the playing number, leaves the object at alpha 0, marks it used and
    // fires its owned key. The event count of 1 is checked again after a second report.
    chair->OnSubsceneFinished();
    EXPECT_FALSE(chair->IsPlayingScene());
    EXPECT_EQ(chair->alpha, 0.0f);
    EXPECT_EQ(chair->activated, 1);
    EXPECT_EQ(Count("remove key -1 91010 -1"), 1u);
    // The level stops all scenes before saving: a second end report finishes nothing again.
    chair->OnSubsceneFinished();
    EXPECT_EQ(Count("remove key -1 91010 -1"), 1u);

    // With the kept state the end leaves the use open.
    chair->playingScene = 8;
    // The used mark is taken back by hand, so that finding 0 afterwards shows that this end report
    // did not set it.
    chair->activated = 0;
    chair->keepsState = 1;
    chair->OnSubsceneFinished();
    EXPECT_FALSE(chair->IsPlayingScene());
    EXPECT_EQ(chair->activated, 0);
}

// The quests' answer is set by hand for each case and the test follows what ApplyItem makes of it:
// whether the use is finished, asked about, handed to a mini-game or deferred, and what the level
// remembers of it.
TEST_F(Triggers, AnAppliedItemFollowsTheQuestsAnswer)
{
    constexpr int32_t kFirst = 18730;
    struct SCase
    {
        // The fields up to "apply" are the inputs and the rest is what must come out. The flag
        // values act as bits: 3 joins the question (2) with the mini-game (1), and then the
        // question comes first and no mini-game is requested yet.
        const char* name;
        bool accept;
        bool targets;
        int32_t flags;
        bool repeatable;
        bool apply;
        // Expected.
        bool result;
        // This byte is set when the use is refused although the quests name the object as a
        // target. A refusal without a target leaves it at 0.
        uint8_t failed;
        bool used;
        bool question;
        bool deferred;
        // A null pointer means that the case has no further event to look for; the "item applied"
        // event is checked for all of them.
        const char* event;
    } cases[] = {
        {"refused", false, false, 0, false, true, false, 0, false, false, false, nullptr},
        {"refused, the object is a target", false, true, 0, false, true, false, 1, false, false, false, nullptr},
        {"accepted, only tested", true, false, 0, false, false, true, 0, false, false, false, nullptr},
        {"accepted at once", true, false, 0, false, true, true, 0, true, false, false, "repeatable? 3 current"},
        {"accepted at once, repeatable", true, false, 0, true, true, true, 0, false, false, false, nullptr},
        {"the player is asked", true, false, 2, false, true, true, 0, false, true, false, nullptr},
        {"asked before the mini-game", true, false, 3, false, true, true, 0, false, true, false, nullptr},
        {"a mini-game first", true, false, 1, false, true, true, 0, false, false, false, nullptr},
        {"the unit goes to another object", true, false, 4, false, true, true, 0, false, false, true, "complete 3 current"},
    };
    const int32_t count = int32_t(std::size(cases));
    CHotelLevel& level = Load([&] {
        // Each case gets an object of its own, so a used mark or a cleared kept state cannot carry
        // over into the next one.
        for (int32_t i = 0; i < count; ++i) {
            auto* object = Add("HotelObjects::CGamePlaceObject", "t" + std::to_string(i), kFirst + i);
            // Reaction bytes A and B: an accepted, not repeatable use clears the kept state and
            // skips the sub-scene.
            m_builder->Int(object, "SetOnPostCreate", kStateReactionA | kStateReactionB | kStateKeepState);
        }
    });
    // The quests are created while the level loads, so this pointer can be taken only after Load.
    CUseQuests& quests = *m_story.quests;
    const Engine::ref_ptr<CHotelUnit> unit = Unit(50001);
    ASSERT_TRUE(level.Units().SelectUnit(unit.Get()));
    IGameObject* item = Get(kItemId);
    // A quantity of 2 shows in the recorded text as "x2", which proves that the item's real
    // quantity reaches the quests.
    item->quantity = 2;
    for (int32_t i = 0; i < count; ++i) {
        const SCase& c = cases[i];
        // The log keeps the lines of earlier cases, so the requests are counted as a difference
        // around this one.
        const size_t miniGames = LogCount("CHotelLevel::RequestMiniGame(");
        SCOPED_TRACE(c.name);
        CGamePlaceObject* target = Get(kFirst + i);
        quests.accept = c.accept;
        quests.answer = {};
        quests.answer.targetsObject = c.targets;
        quests.answer.actionFlags = c.flags;
        // The argument is the id of another object in the scene. It matters in the case with flag
        // 4, where the unit is to go on to that object and a deferred order is expected.
        quests.answer.actionArg = kFirst + 1;
        quests.answer.questIndex = 3;
        quests.answer.inCurrentStage = true;
        quests.repeatable = c.repeatable;
        // The starting values are the opposite of what a remembered use leaves: no last quest, no
        // question shown and the wait byte at 1. They are set anew for each case.
        level.Needs().RememberLastUse(-1, false);
        unit->Balloon().questionShow = 0;
        unit->Balloon().questionWait = 1;
        events.clear();
        uint8_t failed = 0;
        CHotelUseResult result;
        EXPECT_EQ(target->ApplyItem(item, c.apply, failed, unit.Get(), result), c.result);
        // The next check reads the first event, so an empty list has to stop the test here.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], "item applied " + std::to_string(kItemId) + " x2 on " + std::to_string(kFirst + i) +
                                 " by 50001" + (c.apply ? " apply" : " test"));
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(target->activated != 0, c.used) << "the after-use step's OnUsed finished the use (unless kept)";
        EXPECT_EQ(unit->Balloon().questionShow != 0, c.question);
        EXPECT_EQ(level.Units().HasDeferredOrder(), c.deferred);
        if (c.event) {
            EXPECT_EQ(Count(c.event), 1u) << c.event;
        }
        EXPECT_EQ(LogCount("CHotelLevel::RequestMiniGame(") - miniGames, c.flags == 1 ? 1u : 0u);
        // The last use is remembered when it was both accepted and really applied. That includes
        // the cases where a question, a mini-game or another object comes first; a mere test
        // leaves the quest index at -1.
        const bool remembered = c.result && c.apply;
        EXPECT_EQ(level.Needs().GetLastUseQuestIndex(), remembered ? 3 : -1);
        EXPECT_EQ(unit->Balloon().questionWait, remembered ? 0 : 1) << "the second request byte";
        // A use that is not repeatable clears the kept state and skips the sub-scene, so OnUsed
        // can finish it and the object ends up used. For a repeatable one the kept state stays at
        // 1, which holds the use open.
        if (c.flags == 0 && remembered) {
            EXPECT_EQ(target->skipSubScene, c.repeatable ? 0 : 1);
            EXPECT_EQ(target->keepsState, c.repeatable ? 1 : 0);
        }
    }
}

TEST_F(Triggers, ThePatternsDryRunOfAnItemUseChoosesTheWorkTime)
{
    Load([&] { Add("HotelObjects::CGameActivePlaceObject", "safe", kPlainId); });
    CUseQuests& quests = *m_story.quests;
    const Engine::ref_ptr<CHotelUnit> unit = Unit(50001);
    // The pattern takes the carried item from the unit's target object, so it has to be set before
    // the dry runs.
    unit->SetTargetObject(Get(kItemId));
    CGamePlaceObject* safe = Get(kPlainId);
    HotelPatterns::CBasePattern pattern(unit.Get());
    // Without an object the pattern gives the plain pick-up time. It is the divisor for all the
    // cases, hence the check that it is above zero.
    const float pickUp = pattern.GetWorkTime(nullptr, 0);
    ASSERT_GT(pickUp, 0.0f);
    // The expected times are read from the demo game's values by name, and at() throws when a name
    // is not there.
    const auto value = [](const char* name) { return std::stof(DemoGame::CommandGlobalValues().at(name)); };
    const float base = value("GAME_UNIT_PICKUP_TIME");
    struct SCase
    {
        const char* name;
        bool accept;
        bool targets;
        int32_t workLevel;
        bool works;
        const char* time;
    } cases[] = {
        {"no quest for it", false, false, 0, true, "GAME_UNIT_PICKUP_TIME"},
        {"a quest wants something else here", false, true, 0, false, "GAME_UNIT_FAIL_TIME"},
        {"easy", true, false, 1, true, "GAME_UNIT_EASY_WORK_TIME"},
        {"medium", true, false, 2, true, "GAME_UNIT_MEDIUM_WORK_TIME"},
        {"hard", true, false, 3, true, "GAME_UNIT_HARD_WORK_TIME"},
        {"an unknown level keeps the pick-up time", true, false, 9, true, "GAME_UNIT_PICKUP_TIME"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        quests.accept = c.accept;
        quests.answer = {};
        quests.answer.targetsObject = c.targets;
        quests.useResult = {};
        quests.useResult.workLevel = c.workLevel;
        events.clear();
        EXPECT_EQ(pattern.WillItemWork(safe), c.works);
        // Both sides are ratios to the pick-up time, so a common factor the pattern may put on its
        // times cancels out. The test then compares which named time was chosen.
        EXPECT_FLOAT_EQ(pattern.GetWorkTime(safe, 8) / pickUp, value(c.time) / base);
        // WillItemWork and GetWorkTime ask the quests once each, which makes two events. Both must
        // end in "test", since asking beforehand may not use the item up or mark the object.
        EXPECT_EQ(Count("item applied " + std::to_string(kItemId) + " x1 on " + std::to_string(kPlainId) +
                        " by 50001 test"),
                  2u)
            << "both dry runs only test";
        EXPECT_EQ(safe->activated, 0);
    }
    unit->SetTargetObject(nullptr);
}

TEST_F(Triggers, WithoutQuestsNoItemIsAccepted)
{
    Load([] {}, {}, false);
    // This secures the premise: with the story switched off the level has no quest manager at all,
    // instead of one that refuses.
    ASSERT_FALSE(m_level->GetQuestManager());
    CGamePlaceObject* key = Get(kItemId);
    uint8_t failed = 0;
    CHotelUseResult result;
    // Without quests the answer is no even for an applied use, and a null item can be passed. The
    // failure byte stays at 0, as there is no quest that could want something else here.
    EXPECT_FALSE(key->ApplyItem(nullptr, true, failed, Unit(50001).Get(), result));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(key->activated, 0);
}

TEST_F(Triggers, TheUseEffectStandsAtTheMasksCentreElseAtThePicturesCentre)
{
    Load([&] {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        m_builder->Object("ObjectsActive", "masked", "HotelObjects::CGamePlaceObject", kPlainId, p.x, p.y, 40, 40);
        // The mask starts at (100, 200) and measures 40 by 20, so its centre is (100 + 20, 200 +
        // 10) = (120, 210). The object's own place at the cell does not enter into it.
        m_builder->Area(m_builder->Layer("ObjMasks"), "masked", 100, 200, 40, 20);
        m_builder->Object("ObjectsActive", "bare", "HotelObjects::CGamePlaceObject", kPlainId + 1, 300, 400, 60, 30);
    });
    Engine::Geometry::CPoint point;
    // The point comes back twice, as the return value and through the first argument, and the two
    // have to agree.
    EXPECT_EQ(Get(kPlainId)->StartUseEmitter(point, true, true), (Engine::Geometry::CPoint{120, 210}));
    EXPECT_EQ(point, (Engine::Geometry::CPoint{120, 210}));
    // This object has no mask. Its picture is 30 high and stands with its bottom at 400, so the
    // centre lies at 400 - 15 = 385.
    EXPECT_EQ(Get(kPlainId + 1)->StartUseEmitter(point, false, true), (Engine::Geometry::CPoint{300, 385}))
        << "the bottom centre stands at (300, 400)";
}

// The quests fire a completed key once more: nothing may happen twice.
TEST_F(Triggers, AKeyFiredTwiceActsOnce)
{
    // Four kinds of object hang on one key: the bell passes on its owned key and a need, the coin
    // and the vase are picked up, and the lamp fades in. Firing it twice tests them all together.
    CHotelLevel& level = Load([&] {
        auto* bell = Add("HotelObjects::CHotelTriggeredObject", "bell", kPlainId);
        m_builder->Int(bell, "trigger", kKey);
        m_builder->Int(bell, "ownedtrigger", kOtherKey);
        m_builder->Int(bell, "NeedAfterOwnTrigger", 0);
        m_builder->Int(Add("HotelObjects::CHotelPickupSlaveObject", "coin", kPlainId + 1), "trigger", kKey);
        auto* vase = Add("HotelObjects::CGamePlaceObject", "vase", kPlainId + 2);
        m_builder->Int(vase, "trigger2", kKey);
        m_builder->Int(vase, "SetOnPostCreate", kStatePickUpOnTrigger2);
        auto* lamp = Add("HotelObjects::CGamePlaceObject", "lamp", kPlainId + 3);
        m_builder->Int(lamp, "trigger", kKey);
        m_builder->Bool(lamp, "FadeAlpha", true);
        // The lamp is made hidden and its trigger shows it, which gives the first firing something
        // to fade in.
        m_builder->Int(lamp, "ResetOnPostCreate", kStateVisible);
        m_builder->Int(lamp, "SetOnTrigger", kStateVisible);
    });
    CGamePlaceObject* lamp = Get(kPlainId + 3);
    ASSERT_EQ(lamp->visible, 0);
    level.ApplyTriggerKey(kKey, false, nullptr);
    EXPECT_EQ(lamp->visible, 1);
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(0));
    EXPECT_EQ(Count("remove key -1 91011 -1"), 1u) << "the bell's owned key";
    // The two items are the coin, taken by its trigger, and the vase, taken by its second key;
    // each of them also has its flight.
    EXPECT_EQ(level.GetInventory()->GetItems().size(), 2u);
    EXPECT_EQ(Flights(), 2u);
    // The fade is brought to its end by hand. If the second key started it again, the alpha would
    // fall below 1.
    lamp->alpha = 1.0f;

    // The first firing lowered this need. It is raised again so that a second lowering would show.
    Unit(50001)->Needs().SetNeed(0, 0.9f);
    level.ApplyTriggerKey(kKey, false, nullptr);
    // The events are not cleared between the two firings, so a count of 1 here covers both of
    // them. The same holds for the two "picked" counts below.
    EXPECT_EQ(Count("remove key -1 91011 -1"), 1u) << "the bell does not ring twice";
    EXPECT_FLOAT_EQ(Unit(50001)->Needs().GetNeed(0), 0.9f) << "the need is not lowered again";
    EXPECT_EQ(level.GetInventory()->GetItems().size(), 2u);
    EXPECT_EQ(Flights(), 2u) << "no second pick-up";
    EXPECT_EQ(Count("picked " + std::to_string(kPlainId + 1)), 1u);
    EXPECT_EQ(Count("picked " + std::to_string(kPlainId + 2)), 1u);
    EXPECT_EQ(lamp->alpha, 1.0f) << "a shown lamp does not fade in again";
}

} // namespace

} // namespace UnitTest
