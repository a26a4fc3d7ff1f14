// The quests hearing the level's events: pick-ups of real objects and fired keys through the
// level, the help quests shown and withdrawn, combinations and the combine panel's questions,
// inventory counts, buttons, the repeat quest, and the automatic completion of combinations,
// uses and button sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/WorldConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace EventsTests {

using namespace HotelObjects;

// Sends real level events to the quests and checks what each event changes. LoadWith builds a
// small lobby and the stages a test describes; the test then picks items up, fires keys, uses or
// combines things, and looks at the quest flags, the inventory and the log. For the many-to-one
// and help quests an event sets satisfied and the next UpdateTimers sets solved, while uses and
// combinations are solved within the call itself. The save tests write the level, build it anew
// and read the bytes back.
constexpr int32_t kFirstPiece = 18740;
constexpr int32_t kSecondPiece = 18741;
constexpr int32_t kWholeLetter = 18742;
constexpr int32_t kSafeId = 18743;
constexpr int32_t kDoorId = 18744;
constexpr int32_t kSafeKey = 91501;
constexpr int32_t kHintKey = 91502;
// One update of this length is enough to turn a satisfied quest into a solved one.
constexpr float kStep = 0.1f;

// A test calls LoadWith before anything else. Reload destroys the level and builds another, so
// references and plain pointers into the old level or its manager must be fetched again after it.
class QuestEvents : public CQuestFixture
{
protected:
    // The lobby with two letter pieces, the whole letter (hidden until combined), a safe that
    // switches on at its key and a door; the stages the filler makes.
    CHotelLevel& LoadWith(const Filler& fill)
    {
        // The texts are set up before the level loads, so that a help quest naming HINT_SAFE finds
        // its sentence.
        StartWithTexts({{"HINT_SAFE", "Look at the safe."}});
        CHotelLevel& level = Load(
            [&] {
                Add("HotelObjects::CInventoryItem", "piece-1", kFirstPiece, 126, 126, 20, 20);
                Add("HotelObjects::CInventoryItem", "piece-2", kSecondPiece, 128, 126, 20, 20);
                Add("HotelObjects::CInventoryItem", "letter", kWholeLetter, 132, 126, 20, 20);
                auto* safe = Add("HotelObjects::CGamePlaceObject", "safe", kSafeId, 136, 136);
                // Together these two properties switch the safe on when kSafeKey fires, which a
                // test can then see through IsOn().
                m_builder->Int(safe, "trigger", kSafeKey);
                m_builder->Int(safe, "SetOnTrigger", kStateOn);
                Add("HotelObjects::CGamePlaceObject", "door", kDoorId, 140, 136);
            },
            fill);
        // With this flag set an object counts as blocked, and the automatic check would refuse to
        // use the safe or the door.
        for (int32_t id : {kSafeId, kDoorId})
            Get(id)->flagWord &= ~kFlagNotHoverable;
        return level;
    }
    // The first false skips the flight into the inventory, so no animation is left running after
    // the call.
    void PickUp(int32_t id) { Get(id)->PickUp(false, nullptr, false); }

    // The level's saved game, as the game screen takes it.
    std::vector<uint8_t> SaveLevel()
    {
        // The check sits inside the callback, so a save that reports failure fails the test even
        // if it has written some bytes.
        return Written([&](CArchive& ar) { EXPECT_TRUE(m_level->Serialize(ar)); });
    }
    // The same lobby and stages loaded afresh, as the game screen loads them.
    CHotelLevel& Reload()
    {
        // The old level goes first, then the data it was loaded with, so that the second level
        // inherits nothing from the first.
        m_level.reset();
        m_data.Reset();
        MakeResources();
        CHotelLevel& level = ConstructLevel();
        level.SetGameScreen(&m_screen);
        level.Load();
        level.Intro().SetPending(false);
        return level;
    }
    // ... and the saved game read into it, as when the player continues.
    CHotelLevel& LoadSaved(const std::vector<uint8_t>& bytes)
    {
        CHotelLevel& level = Reload();
        // The saved game is read over a level that is already loaded, because the records fill
        // existing quests and do not create them.
        ReadBack(bytes, [&](CArchive& ar) { level.Serialize(ar); });
        return level;
    }
    // A use of bare hands on the safe by the first character, applied.
    bool UseOnSafe()
    {
        // The unit's own room is passed, so the use happens where the character stands.
        const ref_ptr<CHotelUnit> unit = Unit(kFirstCharacterId);
        // These receive the call's further answers, which are dropped; the callers look at the
        // return value and the quest's solved flag.
        int32_t flags = 0, arg = 0, index = -1, keyId = -1;
        bool inCurrent = false, targets = false;
        CHotelUseResult result;
        return Quests().OnItemApplied(kFirstCharacterId, unit->roomId, 0, -1, kSafeId, flags, arg, index, inCurrent,
                                      true, targets, keyId, result);
    }
};

// The quest needs both a pick-up and a fired key. Neither is enough alone, and even with both it
// stays unsolved until the next update.
TEST_F(QuestEvents, PickUpsAndFiredKeysOfTheLevelReachTheManyToOneQuests)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelManyToOneQuest> both = Make<CHotelManyToOneQuest>(1210);
        both->AddPickupKey(kFirstPiece);
        both->AddTriggerKey(kHintKey);
        m.AddStage(MakeStage({both}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const QuestRef both = m.GetFirstStage()->quests[0];
    // A value other than 0 makes the reset by a pick-up visible; the play time of 3 seconds is the
    // "3.0" expected in the log line.
    m.dogHintClock = 50.0f;
    m.playTime = 3.0f;
    // No quest here waits for this piece, yet its pick-up must still be logged and must restart
    // the hint clock.
    PickUp(kSecondPiece);
    EXPECT_EQ(LogCount("SURVEY: OBJECT_18741 = 3.0"), 1u) << "also when no quest is affected";
    EXPECT_EQ(m.dogHintClock, 0.0f);
    PickUp(kFirstPiece);
    EXPECT_TRUE(Held(kFirstPiece));
    EXPECT_FALSE(both->satisfied);
    level.ApplyTriggerKey(kHintKey, false, nullptr);
    EXPECT_TRUE(both->satisfied);
    EXPECT_FALSE(both->solved);
    m.UpdateTimers(kStep);
    EXPECT_TRUE(both->solved);
}

// A many-to-one quest waits for a pick-up, the completion of a use quest and that of a combine
// quest; whichever of the three comes last, the quest is met with it, not a step before.
TEST_F(QuestEvents, AManyToOneQuestIsMetByItsLastKeyWhicheverKindComesLast)
{
    enum EEvent
    {
        kPickUp,
        kUse,
        kCombine
    };
    struct SCase
    {
        const char* name;
        std::vector<EEvent> order;
    };
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelManyToOneQuest> all = Make<CHotelManyToOneQuest>(1250);
        all->AddPickupKey(kFirstPiece);
        // The quest keys are the ids of the two quests built below; solving one of those delivers
        // its key.
        all->AddQuestKey(401);
        all->AddQuestKey(1001);
        const ref_ptr<CHotelInventoryUseQuest> safe = Make<CHotelInventoryUseQuest>(401, 255, 0, 0, 0, kSafeId);
        const ref_ptr<CHotelInventoryCombineQuest> letter = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
        letter->AddItem(kSecondPiece);
        // The whole letter serves as a plain part here, which leaves kFirstPiece to be the pick-up
        // key and nothing else.
        letter->AddItem(kWholeLetter);
        m.AddStage(MakeStage({all, safe, letter}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    // LoadWith has already made the lobby for the first order, so only the later ones reload.
    bool first = true;
    for (const SCase& c : {SCase{"pick-up last", {kUse, kCombine, kPickUp}}, SCase{"use last", {kPickUp, kCombine, kUse}},
                           SCase{"combine last", {kPickUp, kUse, kCombine}}}) {
        SCOPED_TRACE(c.name);
        // Each order on a lobby and stages of its own.
        if (!first)
            Reload();
        first = false;
        // Manager and quests are looked up inside the loop because the ones from the previous
        // round went away with their level.
        CHotelQuestManager& m = Quests();
        const std::vector<QuestRef>& quests = m.GetFirstStage()->quests;
        const QuestRef all = quests[0];
        for (size_t step = 0; step < c.order.size(); ++step) {
            SCOPED_TRACE(step);
            switch (c.order[step]) {
            case kPickUp:
                PickUp(kFirstPiece);
                break;
            case kUse:
                ASSERT_TRUE(UseOnSafe());
                // The use quest is solved inside the call, without an update, and this is what
                // hands its key to the waiting quest.
                ASSERT_TRUE(quests[1]->solved);
                break;
            case kCombine: {
                // The ids come in the reverse of the order in which the quest lists them, and
                // neither item has been picked up: the call compares the ids as a set and does not
                // ask the inventory.
                std::vector<int32_t> ids{kWholeLetter, kSecondPiece};
                int32_t result = -1;
                ASSERT_TRUE(m.OnItemsCombined(ids, result));
                ASSERT_TRUE(quests[2]->solved);
                break;
            }
            }
            // With three events, steps 0 and 1 must leave the quest open, also after an update;
            // step 2 must meet it.
            const bool last = step + 1 == c.order.size();
            EXPECT_EQ(all->satisfied, last);
            m.UpdateTimers(kStep);
            EXPECT_EQ(all->solved, last);
        }
    }
}

// A save taken while a combination is still being animated: the quest is already solved, so
// the record holds the settled state, the result held and the parts gone; the running game
// has it so as well.
TEST_F(QuestEvents, ASaveDuringTheCombineAnimationIsLoadedWithTheResultHeldAndThePartsGone)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> letter = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
        letter->AddItem(kFirstPiece);
        letter->AddItem(kSecondPiece);
        letter->resultId = kWholeLetter;
        m.AddStage(MakeStage({letter}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    // The letter lies out of sight until the combination makes it.
    Get(kWholeLetter)->SetVisible(false, true);
    PickUp(kFirstPiece);
    PickUp(kSecondPiece);
    // The first part merely waits in the panel; adding the second completes the set and starts the
    // animation.
    level.Combine().AddItemToCombine(Get(kFirstPiece));
    level.Combine().AddItemToCombine(Get(kSecondPiece));
    ASSERT_TRUE(level.Combine().IsCombineRunning());
    // The quest is solved before any item has changed hands. Saving in this gap without settling
    // it would store a solved quest whose result nobody holds.
    ASSERT_TRUE(Quests().GetFirstStage()->quests[0]->solved);
    ASSERT_TRUE(Held(kFirstPiece) && Held(kSecondPiece) && !Held(kWholeLetter)) << "the animation still runs";

    // Saving is not a pure read: it finishes the running combination in the live level too, as the
    // next checks show.
    const std::vector<uint8_t> saved = SaveLevel();
    EXPECT_FALSE(level.Combine().IsCombineRunning()) << "settled by the save";
    EXPECT_TRUE(Held(kWholeLetter));

    // This destroys the level that the local reference names, so the checks from here on go
    // through m_level and the helpers.
    LoadSaved(saved);
    EXPECT_TRUE(Held(kWholeLetter)) << m_work->LogText();
    EXPECT_FALSE(Held(kFirstPiece));
    EXPECT_FALSE(Held(kSecondPiece));
    EXPECT_FALSE(Get(kWholeLetter)->IsVisible()) << "the result is not lying in the lobby";
    EXPECT_TRUE(Quests().GetFirstStage()->quests[0]->solved);
    EXPECT_FALSE(m_level->Combine().IsCombineRunning());
}

// A save taken while a picked-up item still flies into the inventory: the item is held and its
// pick-up counted (the flight only shows it), so the record loads with both.
TEST_F(QuestEvents, ASaveWhileAPickedUpItemFliesIsLoadedWithTheItemHeldAndItsKeyCounted)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelManyToOneQuest> found = Make<CHotelManyToOneQuest>(1260);
        found->AddPickupKey(kFirstPiece);
        m.AddStage(MakeStage({found, Waiting(202)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    // Passing true starts the flight, unlike the PickUp helper above.
    Get(kFirstPiece)->PickUp(true, nullptr, false);
    ASSERT_TRUE(m_level->GetInventory()->HasFlights());
    // The key counts at the moment of the pick-up, not when the item lands. No update runs before
    // the save, so the record holds a quest that is satisfied but not yet solved.
    ASSERT_TRUE(Quests().GetFirstStage()->quests[0]->satisfied);
    const std::vector<uint8_t> saved = SaveLevel();

    LoadSaved(saved);
    EXPECT_TRUE(Held(kFirstPiece)) << m_work->LogText();
    EXPECT_FALSE(Get(kFirstPiece)->IsVisible());
    EXPECT_FALSE(m_level->GetInventory()->HasFlights());
    // Taken from the newly loaded level, so its flags can only come from the saved bytes.
    const QuestRef found = Quests().GetFirstStage()->quests[0];
    EXPECT_TRUE(found->satisfied);
    // The restored satisfied flag is enough to solve the quest; no second pick-up is needed.
    Quests().UpdateTimers(kStep);
    EXPECT_TRUE(found->solved);
}

TEST_F(QuestEvents, AHelpQuestIsShownByOneEventAndWithdrawnAndCompletedAfterAnother)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelHelpQuest> help = Make<CHotelHelpQuest>(3, "HINT_SAFE", 0, 8, 20, -1);
        // The flag true files the key among those that show the help; the done lists hold what
        // ends it.
        help->AddTriggerKey(kHintKey, true);
        help->donePickupKeys.push_back(kFirstPiece);
        // The delay of 2.5 seconds loses its fraction, so the balloon clock is expected at -2.0
        // and not at -2.5.
        help->SetHelpObject(2.5f, kSafeId);
        // The control: none of its keys is ever fired, so it must stay hidden and unsolved
        // throughout.
        const ref_ptr<CHotelHelpQuest> never = Make<CHotelHelpQuest>(3, "HINT_SAFE", 0, 8, 20, -1);
        never->AddTriggerKey(4242, true);
        never->AddTriggerKey(4243, false);
        m.AddStage(MakeStage({help, never}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    auto* help = Engine::DynamicCast<CHotelHelpQuest>(m.GetFirstStage()->quests[0].Get());
    auto* never = Engine::DynamicCast<CHotelHelpQuest>(m.GetFirstStage()->quests[1].Get());
    m_level->ApplyTriggerKey(kHintKey, false, nullptr);
    EXPECT_TRUE(help->helpShown);
    EXPECT_FALSE(help->satisfied);
    EXPECT_FALSE(never->helpShown);
    // Both characters of mask 3 carry the help near the safe; the dog is not named. The story's
    // values 0, 8, 20 are the hide time, the show time and the radius in cells; the balloon
    // cycle waits the whole seconds of the delay.
    for (const int32_t id : {kFirstCharacterId, kSecondCharacterId}) {
        SCOPED_TRACE(id);
        const ref_ptr<CHotelUnit> unit = Unit(id);
        ASSERT_EQ(unit->Balloon().GetHelpItems().size(), 1u);
        const CUnitBalloon::CHelpItem& item = unit->Balloon().GetHelpItems().front();
        EXPECT_EQ(item.text, Engine::CString("Look at the safe.")) << "the hint's text in the active language";
        EXPECT_EQ(item.nearFlag, 1);
        EXPECT_EQ(item.objectId, kSafeId);
        // The radius is kept squared, 20 * 20 = 400, so a distance can be compared without a
        // square root.
        EXPECT_FLOAT_EQ(item.squaredRadius, 20.0f * 20.0f);
        EXPECT_TRUE(item.rooms.empty());
        EXPECT_EQ(unit->Balloon().helpShowTime, 8);
        EXPECT_EQ(unit->Balloon().helpHideTime, 0);
        EXPECT_FLOAT_EQ(unit->Balloon().balloonClock, -2.0f);
    }
    EXPECT_TRUE(Unit(kDogId)->Balloon().GetHelpItems().empty());
    EXPECT_EQ(LogCount("SetUnitHelp(...) : REFUSED"), 0u);
    // Showing the help does not meet the quest; an update at this point must not complete it.
    m.UpdateTimers(kStep);
    EXPECT_FALSE(help->solved);
    PickUp(kFirstPiece);
    EXPECT_TRUE(help->satisfied);
    // The help goes as soon as the quest is satisfied, one update before it is solved.
    EXPECT_TRUE(Unit(kFirstCharacterId)->Balloon().GetHelpItems().empty()) << "withdrawn once met";
    EXPECT_TRUE(Unit(kSecondCharacterId)->Balloon().GetHelpItems().empty());
    m.UpdateTimers(kStep);
    EXPECT_TRUE(help->solved);
    EXPECT_FALSE(never->solved);
}

TEST_F(QuestEvents, CombinationsCompleteTheirQuestAndTheCombinePanelAsksTheOpenOnes)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> letter = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
        letter->AddItem(kSecondPiece);
        letter->AddItem(kFirstPiece);
        letter->resultId = kWholeLetter;
        m.AddStage(MakeStage({letter}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const QuestRef letter = m.GetFirstStage()->quests[0];
    const auto object = [this](int32_t id) { return m_level->Objects().GetObjectById(id); };
    EXPECT_TRUE(m.CanCombineWithFirstItem({}, 4242)) << "an empty panel takes any item";
    // Once an item is in the panel, it and the new one must belong to the same open combination:
    // the two pieces do, while the whole letter fits neither as the newcomer nor as the item
    // already there.
    EXPECT_TRUE(m.CanCombineWithFirstItem({object(kFirstPiece)}, kSecondPiece));
    EXPECT_FALSE(m.CanCombineWithFirstItem({object(kFirstPiece)}, kWholeLetter));
    EXPECT_FALSE(m.CanCombineWithFirstItem({object(kWholeLetter)}, kFirstPiece));
    EXPECT_TRUE(m.IsInOpenCombineQuest(kSecondPiece));
    EXPECT_EQ(m.FindOpenCombineQuest(kFirstPiece).Get(), letter.Get());
    // Ready means that every part is held: not with none, not with one, but with both.
    EXPECT_FALSE(m.HasCombineReady(*m_level->GetInventory()));
    PickUp(kFirstPiece);
    EXPECT_FALSE(m.HasCombineReady(*m_level->GetInventory()));
    PickUp(kSecondPiece);
    EXPECT_TRUE(m.HasCombineReady(*m_level->GetInventory()));

    // One of two parts is no match, and a failed call must leave the result at -1.
    std::vector<int32_t> wrong{kFirstPiece};
    int32_t result = -1;
    EXPECT_FALSE(m.OnItemsCombined(wrong, result));
    EXPECT_EQ(result, -1);
    std::vector<int32_t> given{kSecondPiece, kFirstPiece};
    EXPECT_TRUE(m.OnItemsCombined(given, result));
    EXPECT_EQ(result, kWholeLetter);
    EXPECT_TRUE(letter->solved);
    // A solved combination also drops out of the panel's questions, so its parts no longer count
    // as wanted.
    EXPECT_FALSE(m.IsInOpenCombineQuest(kSecondPiece));
    EXPECT_FALSE(m.OnItemsCombined(given, result)) << "a solved combination is not met again";
}

TEST_F(QuestEvents, TheLevelsItemQuestionsReachTheManager)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> letter = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
        letter->AddItem(kFirstPiece);
        letter->AddItem(kSecondPiece);
        letter->resultId = kWholeLetter;
        // A bare-hands use of the safe with a mini-game: clicking the safe tries it.
        const ref_ptr<CHotelInventoryUseQuest> safe = Make<CHotelInventoryUseQuest>(401, 255, 0x0105, 1, 0, kSafeId);
        const ref_ptr<CHotelItemInInventory> held = Make<CHotelItemInInventory>(1203, kFirstPiece);
        m.AddStage(MakeStage({letter, safe, held}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    // The same manager seen through the interface the level uses; a value set through it must show
    // up in m.
    IHotelQuestManager& asked = *m_level->GetQuestManager();
    EXPECT_TRUE(asked.IsUseQuestTarget(kSafeId));
    EXPECT_FALSE(asked.IsUseQuestTarget(kDoorId));
    EXPECT_EQ(asked.FindPaperMiniGame(kSafeId, -1), 0x0105);
    EXPECT_EQ(asked.FindPaperMiniGame(kDoorId, -1), -1);

    struct SJoin
    {
        std::vector<int32_t> set;
        int32_t id;
        bool joins;
    };
    // Stricter than CanCombineWithFirstItem: an empty set does not take just any item, since the
    // whole letter, which is part of no combination, is turned away.
    for (const SJoin& join : {SJoin{{}, kFirstPiece, true}, SJoin{{kFirstPiece}, kSecondPiece, true},
                              SJoin{{}, kWholeLetter, false}, SJoin{{kWholeLetter}, kFirstPiece, false}})
        EXPECT_EQ(asked.CanJoinCombineSet(join.set, join.id), join.joins) << join.id;

    // The pick-up reaches the item-in-inventory quest through the inventory.
    EXPECT_FALSE(asked.IsCombineReady({}));
    PickUp(kFirstPiece);
    EXPECT_TRUE(m.GetFirstStage()->quests[2]->satisfied);
    PickUp(kSecondPiece);
    // The set passed in is empty, so the answer comes from the inventory, which now holds both
    // pieces.
    EXPECT_TRUE(asked.IsCombineReady({}));
    int32_t result = 0;
    EXPECT_TRUE(asked.OnItemsCombined({kSecondPiece, kFirstPiece}, result));
    EXPECT_EQ(result, kWholeLetter);

    asked.SetSoundClock(0.25f);
    // 0.25 has an exact binary form, so it passes between float and double unchanged and can be
    // compared for equality.
    EXPECT_EQ(m.soundClock, 0.25);
    EXPECT_EQ(asked.GetSoundClock(), 0.25f);
}

TEST_F(QuestEvents, ACombinationNamingAMiniGameRequestsOnlyAValidCode)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> paper = Make<CHotelInventoryCombineQuest>(1002, 0x0105, 1);
        paper->AddItem(kFirstPiece);
        // 0x0F00 is 3840 in decimal, the number the log line must name.
        const ref_ptr<CHotelInventoryCombineQuest> unknown = Make<CHotelInventoryCombineQuest>(1003, 0x0F00, 1);
        unknown->AddItem(kSecondPiece);
        m.AddStage(MakeStage({paper, unknown}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    int32_t result = 0;
    std::vector<int32_t> first{kFirstPiece};
    // The level asks for the letter's mini-game (a screen of its kind is entered for the test).
    RegisterMiniGameMaker(HotelShell::kMiniGamePaper,
                          [](CHotelPartManager&) { return Engine::ref_ptr<CHotelMiniGamePartBase>(); });
    EXPECT_TRUE(m.OnItemsCombined(first, result));
    // The maker is removed straight after the call so that it does not leak into other tests; the
    // request it allowed stays on record in the level.
    RegisterMiniGameMaker(HotelShell::kMiniGamePaper, nullptr);
    EXPECT_TRUE(m_level->MiniGames().IsRequested());
    EXPECT_EQ(m_level->MiniGames().GetRequestedCode(), 0x0105);
    EXPECT_TRUE(m_level->MiniGames().IsFromCombination());
    std::vector<int32_t> second{kSecondPiece};
    // The unknown code does not undo the combination: the call succeeds, the quest is solved and a
    // line in the log is the only sign.
    EXPECT_TRUE(m.OnItemsCombined(second, result));
    EXPECT_TRUE(m.GetFirstStage()->quests[1]->solved) << "the game goes on";
    EXPECT_EQ(LogCount("quest 1003 names the unknown mini-game code 3840, no mini-game is started"), 1u);
}

TEST_F(QuestEvents, InventoryCountsButtonsAndTheRepeatQuest)
{
    LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelItemInInventory> three = Make<CHotelItemInInventory>(1203, kFirstPiece);
        three->minCount = 3;
        const ref_ptr<CHotelMultiTriggerQuest> buttons = Make<CHotelMultiTriggerQuest>(9205);
        buttons->AddTrigger(kSafeId);
        // Solved beforehand, to show that a button's state is still recorded on a quest that is
        // already done.
        buttons->solved = true;
        // The id 2404 is what marks this as the repeat quest, and it must be solved for the reset
        // to have something to reopen.
        const ref_ptr<CHotelInventoryUseQuest> again = Make<CHotelInventoryUseQuest>(2404, 255, 0, 0, 0, kDoorId);
        again->solved = true;
        again->SetCompleteSound("dog");
        m.AddStage(MakeStage({three, Make<CHotelItemInInventory>(1204, kSecondPiece), buttons, again}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const std::vector<QuestRef>& pool = m.GetFirstStage()->quests;
    // The quest wants at least 3: a count of 2 leaves it open, 3 meets it, and a later drop to 1
    // does not take that back.
    m.OnInventoryCountChanged(kFirstPiece, 2);
    EXPECT_FALSE(pool[0]->satisfied);
    m.OnInventoryCountChanged(kFirstPiece, 3);
    EXPECT_TRUE(pool[0]->satisfied);
    m.OnInventoryCountChanged(kFirstPiece, 1);
    EXPECT_TRUE(pool[0]->satisfied) << "never reset by a count";
    // The counts named the first piece, so the quest for the second one must not react.
    EXPECT_FALSE(pool[1]->satisfied);

    // The button reaches the solved quest through the level's interface.
    m_level->GetQuestManager()->SetTrigger(true, kSafeId);
    EXPECT_EQ(Engine::DynamicCast<CHotelMultiTriggerQuest>(pool[2].Get())->triggerState, (std::vector<bool>{true}));

    // The repeat quest reopens and plays its own sound at once.
    m.soundClock = 0.3;
    m_level->GetQuestManager()->ResetRepeatableQuests();
    EXPECT_FALSE(pool[3]->solved);
    // Playing the sound sets the clock back to 0, which is why it was given another value first.
    EXPECT_EQ(m.soundClock, 0.0);
}

TEST_F(QuestEvents, TheAutomaticCheckCompletesOneUsePerCallAndEveryReadyCombination)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryCombineQuest> letter = Make<CHotelInventoryCombineQuest>(1001, 0, 0);
        letter->AddItem(kFirstPiece);
        letter->AddItem(kSecondPiece);
        letter->resultId = kWholeLetter;
        // The combination fires the key that switches the safe on, so the effect can be read from
        // the safe.
        letter->triggerKey = kSafeKey;
        const ref_ptr<CHotelInventoryUseQuest> safe = Make<CHotelInventoryUseQuest>(401, 255, 0, 0, 0, kSafeId);
        // This use needs the letter, which is not held until the combination has run, so the check
        // has to handle the two in that order.
        const ref_ptr<CHotelInventoryUseQuest> door =
            Make<CHotelInventoryUseQuest>(402, 255, 0, 0, kWholeLetter, kDoorId);
        const ref_ptr<CHotelInventoryUseQuest> repeat = Make<CHotelInventoryUseQuest>(403, 255, 0, 0, 0, kDoorId);
        repeat->repeatable = true;
        const ref_ptr<CHotelInventoryUseQuest> elsewhere = Make<CHotelInventoryUseQuest>(404, 255, 0, 0, 0, kDoorId);
        // No room in this lobby has this number; the quest is there to be passed over.
        elsewhere->requiredRoom = 12345;
        // The checks below use these positions: 0 repeat, 1 elsewhere, 2 safe, 3 door, 4 letter.
        // The combination stands last and must still be completed first.
        m.AddStage(MakeStage({repeat, elsewhere, safe, door, letter}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const std::vector<QuestRef>& pool = m.GetFirstStage()->quests;
    // The letter is an item that is used up, out of sight until the combination makes it (a
    // shown one would lie loose, and the check would pick it up first).
    Get(kWholeLetter)->inventoryType = 1;
    Get(kWholeLetter)->SetVisible(false, true);
    PickUp(kFirstPiece);
    PickUp(kSecondPiece);
    // First call: the combination (pass 0) and the first use that needs no item.
    EXPECT_FALSE(m.CheckAutoQuests());
    EXPECT_EQ(Get(kSafeId)->activated, 1) << "the safe played its use";
    EXPECT_TRUE(pool[4]->solved);
    EXPECT_FALSE(Held(kFirstPiece) || Held(kSecondPiece));
    EXPECT_TRUE(Held(kWholeLetter)) << "the combination's result was picked up";
    EXPECT_TRUE(Get(kSafeId)->IsOn()) << "the combination fired its key";
    EXPECT_TRUE(pool[2]->solved);
    EXPECT_FALSE(pool[3]->solved) << "one use per call";
    EXPECT_FALSE(pool[0]->solved || pool[1]->solved) << "repeatable and room-bound quests wait for the player";
    // Second call: the use whose item is now held.
    EXPECT_EQ(Get(kDoorId)->activated, 0);
    // False means that the call completed something and may find more to do. The three calls
    // answer false, false and true, so a caller can repeat until it gets true.
    EXPECT_FALSE(m.CheckAutoQuests());
    EXPECT_TRUE(pool[3]->solved);
    EXPECT_EQ(Get(kDoorId)->activated, 1) << "the door played its use";
    EXPECT_FALSE(Held(kWholeLetter)) << "the letter was used up on the door";
    EXPECT_TRUE(m.CheckAutoQuests()) << "nothing left to do";
    EXPECT_FALSE(pool[0]->solved || pool[1]->solved);
    (void)level;
}

// A single use quest whose conditions are all met but one at a time; each obstacle alone must hold
// it back.
TEST_F(QuestEvents, AnAutomaticUseNeedsAVisibleEnabledUnblockedTargetInAnActiveRoomAndItsItem)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Make<CHotelInventoryUseQuest>(411, 255, 0, 0, kFirstPiece, kSafeId)}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const QuestRef quest = m.GetFirstStage()->quests[0];
    CGamePlaceObject* safe = Get(kSafeId);
    EXPECT_TRUE(m.CheckAutoQuests()) << "the item is not held";
    PickUp(kFirstPiece);
    // Each case pairs one obstacle with the step that removes it again.
    struct SCase
    {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"hidden", [&] { safe->SetVisible(false, true); }, [&] { safe->SetVisible(true, true); }},
        {"blocked", [&] { safe->flagWord |= kFlagNotHoverable; }, [&] { safe->flagWord &= ~kFlagNotHoverable; }},
        {"disabled", [&] { safe->isActive = 0; }, [&] { safe->isActive = 1; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // True, nothing done: the item is held now, so the obstacle is the one thing in the way.
        EXPECT_TRUE(m.CheckAutoQuests());
        EXPECT_FALSE(quest->solved);
        // Without this the next case would start with two obstacles and prove nothing about its
        // own.
        c.mend();
    }
    // The same call succeeds once all is mended, which shows that the refusals came from the
    // obstacles and not from the setup.
    EXPECT_FALSE(m.CheckAutoQuests());
    EXPECT_TRUE(quest->solved);
}

} // namespace EventsTests

} // namespace QuestTest
