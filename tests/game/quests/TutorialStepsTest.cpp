// The tutorial's steps on the lobby of tests/game/level/units/UnitFixture.h with its three real units,
// real scene objects and the real quest manager: the base record's bytes and the refusal of a
// record of another kind, each kind's update, completion and skip, the dialogue step's lines
// and clicks, and the steps whose unit or object the level lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceObject.h"
#include "game/quests/TutorialSteps.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

using namespace QuestTest;
using LevelTest::MessageOf;
using namespace HotelTutorial;
using Engine::CString;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using StepRef = ref_ptr<CHotelBaseHint>;

constexpr int32_t kCharacter1 = 50001;
constexpr int32_t kCharacter2 = 50002;
constexpr int32_t kDog = 50003;
constexpr int32_t kSpotId = 18801;
constexpr int32_t kChestId = 18802;
constexpr int32_t kActorId = 16109;
constexpr int32_t kSparkId = 18803;
constexpr int32_t kMissingId = 77777;
constexpr int32_t kOpenQuest = 1203;
constexpr int32_t kSolvedQuest = 202;

// Every kind built with the script's argument order, with values that differ from each
// constructor's defaults, and the number of bytes the kind writes after the base.
struct SKindCase
{
    int32_t code;
    int32_t tailBytes;
    std::function<CHotelBaseHint*(CHotelLevel*)> make;
};

std::vector<SKindCase> KindCases()
{
    const CString key;
    return {
        {kStepLevelMove, 8, [=](CHotelLevel* l) { return new CHotelLevelMoveHint(l, key, 3.0); }},
        {kStepCameraMove, 32, [=](CHotelLevel* l) { return new CHotelCameraMoveHint(l, key, kChestId, 500.0f); }},
        {kStepPause, 0, [=](CHotelLevel* l) { return new CHotelPauseHint(l, key, 1.0f); }},
        {kStepQuest, 7, [=](CHotelLevel* l) { return new CHotelQuestHint(l, key, kOpenQuest, true, false); }},
        {kStepPickupObject, 5, [=](CHotelLevel* l) { return new CHotelPickupObjectHint(l, key, kChestId); }},
        {kStepUnitMoveTo, 10, [=](CHotelLevel* l) { return new CHotelUnitMoveToHint(l, key, -1, true, kSpotId); }},
        {kStepEnableObject, 5, [=](CHotelLevel* l) { return new CHotelEnableObjectHint(l, key, kChestId, true); }},
        {kStepSetEmitting, 5, [=](CHotelLevel* l) { return new CHotelSetEmittingHint(l, key, kChestId, false); }},
        {kStepUnitSelect, 4, [=](CHotelLevel* l) { return new CHotelUnitSelectHint(l, key, 1); }},
        {kStepSetUnitHint, 5, [=](CHotelLevel* l) { return new CHotelSetUnitHintHint(l, key, 1, true); }},
        {kStepSetUnitFollow, 10,
         [=](CHotelLevel* l) { return new CHotelSetUnitFollowHint(l, key, true, kDog, kChestId, false); }},
        {kStepHighlightInventoryItem, 4,
         [=](CHotelLevel* l) { return new CHotelHighlightInventoryItemHint(l, key, UnitTest::kItemId); }},
        {kStepSetUnitAlwaysStand, 5,
         [=](CHotelLevel* l) { return new CHotelSetUnitAlwaysStandHint(l, key, kCharacter1, true); }},
        {kStepSetDogHint, 1, [=](CHotelLevel* l) { return new CHotelSetDogHintHint(l, key, true); }},
        {kStepWaitForScrollToDone, 0, [=](CHotelLevel* l) { return new CHotelWaitForScrollToDoneHint(l, key); }},
        {kStepWaitCharge, 4, [=](CHotelLevel* l) { return new CHotelWaitChargeHint(l, key, 1); }},
        {kStepActivateNeed, 4, [=](CHotelLevel* l) { return new CHotelActivateNeedHint(l, key, 1); }},
        {kStepWaitForTextAppearDone, 0, [=](CHotelLevel* l) { return new CHotelWaitForTextAppearDoneHint(l, key); }},
        {kStepSetDogJap, 1, [=](CHotelLevel* l) { return new CHotelSetDogJapHint(l, key, true); }},
        {kStepCombineBegin, 0, [=](CHotelLevel* l) { return new CHotelCombineBeginHint(l, key); }},
        {kStepCombineEnd, 0, [=](CHotelLevel* l) { return new CHotelCombineEndHint(l, key); }},
        {kStepEnableGoals, 2, [=](CHotelLevel* l) { return new CHotelEnableGoalsHint(l, key, true, false); }},
        {kStepControlsHighlight, 5, [=](CHotelLevel* l) { return new CHotelControlsHighlightHint(l, key, 4000, true); }},
        {kStepNeedHighlight, 5, [=](CHotelLevel* l) { return new CHotelNeedHighlightHint(l, key, 2, true); }},
        {kStepSetHelpObjectForDog, 0, [=](CHotelLevel* l) { return new CHotelSetHelpObjectIDForDog(l, key, kChestId); }},
        {kStepSetProcessMouseEvents, 1, [](CHotelLevel* l) { return new CHotelSetProcessMouseEvents(l, true); }},
        {kStepUnitMoveToObject, 8, [](CHotelLevel* l) { return new CHotelUnitMoveToObject(l, kChestId, kCharacter1); }},
        {kStepUnitWaitForMoveToObjectEnd, 4,
         [](CHotelLevel* l) { return new CHotelUnitWaitForMoveToObjectEnd(l, kCharacter1); }},
        {kStepUnitFastMoveToObject, 8,
         [](CHotelLevel* l) { return new CHotelUnitFastMoveToObject(l, kChestId, kCharacter2); }},
        {kStepUnitTalk, 8, [](CHotelLevel* l) { return new CHotelUnitTalk(l, kCharacter1, kCharacter2, "P"); }},
        {kStepEnableAchieves, 1, [](CHotelLevel* l) { return new CHotelEnableAchievesHint(l); }},
        {kStepShowSelectedUnitHighlight, 1,
         [](CHotelLevel* l) { return new CHotelShowSelectedUnitHighlightHint(l, true); }},
        {kStepCombinePause, 0, [=](CHotelLevel* l) { return new CHotelCombinePauseHint(l, key, 0.5f); }},
        {kStepUnitMoving, 1, [=](CHotelLevel* l) { return new CHotelUnitMovingHint(l, key); }},
    };
}

// The base record of a step without key: five flags, timeLeft, type, the empty string's one
// length byte and jumpTarget.
constexpr size_t kBaseRecordBytes = 15;

class TutorialStepsTest : public CQuestFixture
{
protected:
    // The lobby with a hidden spot of 100 x 50 (a walk target), a chest, an actor and the
    // real manager with one open and one solved quest; the dialogue lines given are in the
    // locale.
    CHotelLevel& LoadHotel(std::initializer_list<std::pair<const char*, const char*>> texts = {})
    {
        StartWithTexts(texts);
        CHotelLevel& level = Load(
            [&] {
                Add("HotelObjects::CGamePlaceObject", "spot", kSpotId, 136, 136, 100, 50);
                Add("HotelObjects::CGamePlaceObject", "chest", kChestId, 126, 134);
                Add("HotelObjects::CHotelActorObject", "porter", kActorId, 124, 124, 50, 120);
                AddSpark();
            },
            [](CHotelQuestManager& quests) {
                const ref_ptr<CHotelManyToOneQuest> solved = Waiting(kSolvedQuest);
                solved->solved = true;
                quests.AddStage(MakeStage({Waiting(kOpenQuest), solved}));
            });
        level.SetGameScreen(&m_prompt);
        return level;
    }
    // A scene object made from a particle emitter of the place file (a hint sparkle).
    void AddSpark()
    {
        PlaceSDK::CPlaceLayer* layer = m_builder->Layer("ObjectsActive");
        auto& emitter = static_cast<PlaceSDK::CPlaceVulkObject&>(
            *m_builder->Document().File().AddObject(layer, PlaceSDK::kPlaceEmitter, CString("spark")));
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(132, 128);
        emitter.Transform().position = {p.x, p.y, 0.0f};
        emitter.Transform().size = {64.0f, 32.0f, 0.0f};
        m_builder->Document().AddEmitterInstance(emitter, "vulk/in-game-created.vulk", "New Emitter");
        m_builder->String(&emitter, "class", "HotelObjects::CGamePlaceObject");
        m_builder->Int(&emitter, "ID", kSparkId);
    }
    PlaceSDK::CPlaceEmitterInstance* SparkEmitter() const
    {
        auto* spark = Get(kSparkId);
        if (!spark || !spark->GetMainLink().GetObject())
            return nullptr;
        return static_cast<PlaceSDK::CPlaceVulkObject*>(spark->GetMainLink().GetObject()->GetObject())->GetInstance();
    }
    CHotelBaseHint& Keep(CHotelBaseHint* step)
    {
        m_steps.emplace_back(step);
        return *step;
    }
    template <class T, class... Args>
    T& Make(Args&&... args)
    {
        T* step = new T(m_level.get(), std::forward<Args>(args)...);
        m_steps.emplace_back(step);
        return *step;
    }
    // A unit's world point (its cell converted by the level).
    CVector2 PointOf(const CHotelUnit& unit) const { return m_level->Navigation().CellToWorld(unit.position.x, unit.position.y); }
    int32_t PatternKind(int32_t unitId) const
    {
        const ref_ptr<CHotelUnit> unit = Unit(unitId);
        return unit->HasPattern() ? unit->DescribePattern().kind : -1;
    }

    // The game screen of the level, with the click-anywhere prompt the talk steps drive.
    struct SPromptScreen : LevelTest::CScreenRecorder
    {
        void SetClickPromptVisible(bool visible) override { prompt = visible; }
        bool prompt = false;
    } m_prompt;
    std::vector<StepRef> m_steps;
};

// ---- The base record ----

TEST_F(TutorialStepsTest, BaseRecordIsFifteenBytesAndReadsAnyNonZeroFlagAsTrue)
{
    CHotelLevel& level = LoadHotel();
    CHotelCombineBeginHint& step = Make<CHotelCombineBeginHint>(CString());
    const std::vector<uint8_t> bytes = Written([&](CArchive& a) { step.Serialize(a, 0); });
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 31, 0, 0, 0, 0, 1};
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(bytes.size(), kBaseRecordBytes);

    // Flag bytes of 2 (done, jumpTarget cleared to 0 and kindFlag 2) read back as true.
    std::vector<uint8_t> edited = bytes;
    edited[1] = 2;
    edited[4] = 2;
    edited[14] = 0;
    CHotelCombineBeginHint fresh(&level, CString());
    ReadBack(edited, [&](CArchive& a) { EXPECT_TRUE(fresh.Serialize(a, 0)); });
    EXPECT_TRUE(fresh.kindFlag);
    EXPECT_TRUE(fresh.done);
    EXPECT_FALSE(fresh.jumpTarget);
    EXPECT_EQ(fresh.type, kStepCombineBegin);
}

TEST_F(TutorialStepsTest, EveryKindWritesItsTailAndReadsItBack)
{
    CHotelLevel& level = LoadHotel();
    std::set<int32_t> codes;
    for (const SKindCase& kind : KindCases()) {
        SCOPED_TRACE(kind.code);
        codes.insert(kind.code);
        CHotelBaseHint& step = Keep(kind.make(&level));
        EXPECT_EQ(step.type, kind.code);
        EXPECT_TRUE(step.firstUpdate);
        EXPECT_FALSE(step.done);
        EXPECT_TRUE(step.jumpTarget);
        const bool flagged = kind.code == kStepCameraMove || kind.code == kStepWaitForScrollToDone ||
                             (kind.code >= kStepSetProcessMouseEvents && kind.code <= kStepShowSelectedUnitHighlight);
        EXPECT_EQ(step.kindFlag, flagged);
        step.showText = true;
        step.timeLeft = 2.5f;
        const std::vector<uint8_t> bytes = Written([&](CArchive& a) { step.Serialize(a, 0); });
        EXPECT_EQ(bytes.size(), kBaseRecordBytes + size_t(kind.tailBytes));
        // Read into a second step of the same kind: it writes the same bytes again.
        CHotelBaseHint& copy = Keep(kind.make(&level));
        ReadBack(bytes, [&](CArchive& a) { copy.Serialize(a, 0); });
        EXPECT_TRUE(copy.showText);
        EXPECT_EQ(Written([&](CArchive& a) { copy.Serialize(a, 0); }), bytes);
        // A record cut one byte short throws the archive's read error.
        std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        CHotelBaseHint& third = Keep(kind.make(&level));
        EXPECT_NE(MessageOf([&] { ReadBack(cut, [&](CArchive& a) { third.Serialize(a, 0); }); })
                      .find("Archive serialization error: Cannot read"),
                  std::string::npos);
    }
    EXPECT_EQ(codes.size(), 34u);
    EXPECT_EQ(codes, std::set<int32_t>(std::begin(kStepKinds), std::end(kStepKinds)));
}

TEST_F(TutorialStepsTest, ARecordOfAnotherKindIsRefusedAndTheStepKeepsItsKind)
{
    CHotelLevel& level = LoadHotel();
    // A pause record read into the combine pause built in its place (same layout, other kind),
    // and into a quest step (whose tail would read the next record's bytes).
    CHotelPauseHint pause(&level, CString(), 1.0f);
    const std::vector<uint8_t> bytes = Written([&](CArchive& a) {
        pause.Serialize(a, 0);
        pause.Serialize(a, 0);
    });
    CHotelCombinePauseHint combinePause(&level, CString(), 0.5f);
    const std::string message = MessageOf([&] { ReadBack(bytes, [&](CArchive& a) { combinePause.Serialize(a, 0); }); });
    EXPECT_NE(message.find("saved tutorial step is of kind 4, the step built in its place is of kind 44"),
              std::string::npos)
        << message;
    EXPECT_EQ(combinePause.type, kStepCombinePause);
    CHotelQuestHint quest(&level, CString(), kOpenQuest, false, false);
    EXPECT_NE(MessageOf([&] { ReadBack(bytes, [&](CArchive& a) { quest.Serialize(a, 0); }); }).find("of kind 4"),
              std::string::npos);
    EXPECT_EQ(quest.type, kStepQuest);
    EXPECT_EQ(quest.questKeyId, kOpenQuest);
}

TEST_F(TutorialStepsTest, TextKeyIsCheckedAgainstTheLocale)
{
    CHotelLevel& level = LoadHotel({{"TUTORIAL_0", "Drag the view"}});
    CHotelPauseHint step(&level, CString(), 1.0f);
    EXPECT_TRUE(step.GetTextKey().IsEmpty());
    step.SetTextKey("TUTORIAL_0");
    EXPECT_EQ(step.GetTextKey(), CString("TUTORIAL_0"));
    EXPECT_EQ(MessageOf([&] { step.SetTextKey("NO_SUCH_TUTORIAL_KEY"); }), "\"NO_SUCH_TUTORIAL_KEY\" not found in locale");
    EXPECT_EQ(step.GetTextKey(), CString("TUTORIAL_0"));
}

// ---- Pauses and the view ----

TEST_F(TutorialStepsTest, PauseFinishesOnceItsTimeIsStrictlyPast)
{
    CHotelLevel& level = LoadHotel();
    CHotelPauseHint half(&level, CString(), 0.5f);
    EXPECT_FALSE(half.Update(0.25, 0.0));
    EXPECT_FALSE(half.firstUpdate);
    EXPECT_FALSE(half.Update(0.25, 0.25)) << "exactly 0.5 s passed still waits";
    EXPECT_TRUE(half.Update(0.25, 0.5));
    EXPECT_TRUE(half.done);

    CHotelPauseHint zero(&level, CString(), 0.0f);
    EXPECT_FALSE(zero.Update(0.0, 0.0));
    EXPECT_TRUE(zero.Update(0.01, 0.0));

    // A saved time left of -0.5 reads back as it is and finishes on the next update, of dt 0.
    CHotelPauseHint saved(&level, CString(), 5.0f);
    saved.timeLeft = -0.5f;
    const std::vector<uint8_t> bytes = Written([&](CArchive& a) { saved.Serialize(a, 0); });
    CHotelPauseHint loaded(&level, CString(), 5.0f);
    ReadBack(bytes, [&](CArchive& a) { loaded.Serialize(a, 0); });
    EXPECT_EQ(loaded.timeLeft, -0.5f);
    EXPECT_TRUE(loaded.Update(0.0, 0.0));

    // The combine pause is a pause that a combination may finish at once.
    CHotelCombinePauseHint combine(&level, CString(), 10.0f);
    EXPECT_FALSE(combine.Update(0.1, 0.0));
    combine.done = true;
    EXPECT_TRUE(combine.Update(0.1, 0.1));
    EXPECT_NE(Engine::DynamicCast<CHotelPauseHint>(static_cast<CHotelBaseHint*>(&combine)), nullptr);
}

TEST_F(TutorialStepsTest, LevelMoveCountsOnlyTimeTheViewMoved)
{
    CHotelLevel& level = LoadHotel();
    CHotelLevelMoveHint step(&level, CString(), 3.0);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(step.Update(0.1, 0.1 * i));
    step.OnLevelMoveTime(1.0);
    step.OnLevelMoveTime(1.5);
    EXPECT_FALSE(step.Update(0.1, 10.0));
    step.OnLevelMoveTime(0.5);
    EXPECT_TRUE(step.Update(0.1, 10.1));
    EXPECT_TRUE(step.firstUpdate);
}

TEST_F(TutorialStepsTest, CameraGlidesToAUnitAndTheWaitStepFinishesWhenTheGlideEnds)
{
    CHotelLevel& level = LoadHotel();
    const ref_ptr<CHotelUnit> dog = Unit(kDog);
    const CVector2 start = level.Camera().GetCameraPoint(true);
    CHotelCameraMoveHint& camera = Make<CHotelCameraMoveHint>(CString(), kDog, 500.0f);
    CHotelWaitForScrollToDoneHint& wait = Make<CHotelWaitForScrollToDoneHint>(CString());
    EXPECT_TRUE(camera.Update(0.1, 0.0));
    EXPECT_TRUE(camera.done);
    EXPECT_TRUE(camera.firstUpdate);
    const CVector2 target = level.Navigation().CellToWorld(dog->position.x, dog->position.y);
    EXPECT_EQ(camera.targetPoint, target);
    EXPECT_EQ(camera.startPoint, start);
    const float distance = std::hypot(target.x - start.x, target.y - start.y);
    EXPECT_FLOAT_EQ(camera.travelTime, distance / 500.0f);
    EXPECT_EQ(camera.timeLeft, camera.travelTime);
    ASSERT_TRUE(level.Camera().IsGliding());

    EXPECT_FALSE(wait.Update(0.1, 0.1));
    int steps = 0;
    for (double t = 0.1; level.Camera().IsGliding() && steps < 1000; t += 0.1, ++steps)
        level.Camera().UpdateCameraGlide(t);
    ASSERT_FALSE(level.Camera().IsGliding());
    EXPECT_TRUE(wait.Update(0.1, 100.0));
}

TEST_F(TutorialStepsTest, CameraTargetsAnObjectsCentreOrTheOriginForAMissingId)
{
    CHotelLevel& level = LoadHotel();
    Engine::Geometry::CRect rect;
    level.Objects().GetObjectById(kChestId)->GetRect(rect, false);
    CHotelCameraMoveHint& chest = Make<CHotelCameraMoveHint>(CString(), kChestId, 250.0f);
    chest.Update(0.1, 0.0);
    EXPECT_EQ(chest.targetPoint, (CVector2{float((rect.left + rect.right) / 2), float((rect.top + rect.bottom) / 2)}));
    CHotelCameraMoveHint& missing = Make<CHotelCameraMoveHint>(CString(), kMissingId, 250.0f);
    EXPECT_TRUE(missing.Update(0.1, 0.0));
    EXPECT_EQ(missing.targetPoint, (CVector2{0.0f, 0.0f}));
}

// ---- Waiting kinds ----

TEST_F(TutorialStepsTest, QuestStepFinishesForAQuestSolvedBeforeOrThroughItsEvent)
{
    CHotelLevel& level = LoadHotel();
    CHotelQuestHint& before = Make<CHotelQuestHint>(CString(), kSolvedQuest, true, false);
    EXPECT_TRUE(before.Update(0.1, 0.0)) << "already solved, whatever outcome it waits for";

    CHotelQuestHint& later = Make<CHotelQuestHint>(CString(), kOpenQuest, false, false);
    EXPECT_FALSE(later.Update(0.1, 0.0));
    EXPECT_FALSE(later.firstUpdate);
    // Solving the quest now is seen only through the event (the first-update test is over).
    Quests().stages[0]->quests[0]->solved = true;
    EXPECT_FALSE(later.Update(0.1, 0.1));
    EXPECT_TRUE(later.Matches(kOpenQuest, false));
    EXPECT_FALSE(later.Matches(kOpenQuest, true)) << "a failure does not finish a completion step";
    EXPECT_FALSE(later.Matches(kSolvedQuest, false));
    later.solved = true;
    EXPECT_TRUE(later.Update(0.1, 0.2));

    CHotelQuestHint failure(&level, CString(), kOpenQuest, true, false);
    EXPECT_TRUE(failure.Matches(kOpenQuest, true));
    EXPECT_FALSE(failure.Matches(kOpenQuest, false));
    CHotelQuestHint any(&level, CString(), kOpenQuest, false, true);
    EXPECT_TRUE(any.Matches(kOpenQuest, true));
    EXPECT_TRUE(any.Matches(kOpenQuest, false));
}

// The kinds that finish when the flag their event sets is set; firstUpdate ends false or stays.
TEST_F(TutorialStepsTest, FlagWaitingKindsFinishOnlyOnceTheirFlagIsSet)
{
    CHotelLevel& level = LoadHotel();
    struct SCase
    {
        CHotelBaseHint* step;
        std::function<void()> set;
        bool clearsFirst;
    };
    CHotelPickupObjectHint pickup(&level, CString(), kChestId);
    CHotelCombineBeginHint begin(&level, CString());
    CHotelCombineEndHint end(&level, CString());
    CHotelUnitMovingHint moving(&level, CString());
    CHotelWaitChargeHint charge(&level, CString(), 0);
    const SCase cases[] = {
        {&pickup, [&] { pickup.pickedUp = true; }, true},
        {&begin, [&] { begin.done = true; }, true},
        {&end, [&] { end.done = true; }, true},
        {&moving, [&] { moving.moved = true; }, false},
        {&charge, [&] { charge.done = true; }, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.step->type);
        EXPECT_FALSE(c.step->Update(0.1, 0.0));
        EXPECT_FALSE(c.step->Update(0.1, 0.1));
        EXPECT_EQ(c.step->firstUpdate, !c.clearsFirst);
        c.set();
        EXPECT_TRUE(c.step->Update(0.1, 0.2));
        EXPECT_TRUE(c.step->done);
    }
}

TEST_F(TutorialStepsTest, TextAppearWaitFinishesAtOnceWhileTheMenuCannotReportItAndSaysSo)
{
    CHotelLevel& level = LoadHotel();
    CHotelWaitForTextAppearDoneHint step(&level, CString());
    EXPECT_TRUE(step.Update(0.1, 0.0));
    EXPECT_EQ(LogCount("IsTutorialTextAppearing(...) : REFUSED"), 1u);
}

TEST_F(TutorialStepsTest, ChargeWaitNeedsACharacterChargingTheStepsNeed)
{
    CHotelLevel& level = LoadHotel();
    CHotelWaitChargeHint step(&level, CString(), 1);
    UnitTest::SScriptedPattern& dogCharging = GivePattern(*Unit(kDog), 4, HotelObjects::kCommandCharge);
    dogCharging.view.chargedNeed = 1;
    step.CheckUnit(*Unit(kDog));
    EXPECT_FALSE(step.done) << "the dog never counts";
    UnitTest::SScriptedPattern& otherNeed = GivePattern(*Unit(kCharacter1), 4, HotelObjects::kCommandCharge);
    otherNeed.view.chargedNeed = 2;
    step.CheckUnit(*Unit(kCharacter1));
    EXPECT_FALSE(step.done);
    UnitTest::SScriptedPattern& walking = GivePattern(*Unit(kCharacter2), 4, HotelObjects::kCommandMove);
    walking.view.chargedNeed = 1;
    step.CheckUnit(*Unit(kCharacter2));
    EXPECT_FALSE(step.done) << "walking to the station is not charging";
    walking.view.commandKind = HotelObjects::kCommandCharge;
    step.CheckUnit(*Unit(kCharacter2));
    EXPECT_TRUE(step.done);
    EXPECT_TRUE(step.Update(0.1, 0.0));
}

// ---- Units ----

TEST_F(TutorialStepsTest, MoveToShowsItsTargetAndFinishesWhenACharacterStandsOnItsEdge)
{
    CHotelLevel& level = LoadHotel();
    level.Objects().GetObjectById(kSpotId)->SetVisible(false, true);
    CHotelUnitMoveToHint& any = Make<CHotelUnitMoveToHint>(CString(), -1, true, kSpotId);
    Engine::Geometry::CRect rect;
    level.Objects().GetObjectById(kSpotId)->GetRect(rect, false);
    EXPECT_EQ(any.targetRect.right - any.targetRect.left, float(rect.right - rect.left));
    EXPECT_FALSE(any.Update(0.1, 0.0));
    EXPECT_EQ(level.Objects().GetObjectById(kSpotId)->visible, 1);

    // The rectangle put under the units: 100 x 50 with its right edge on the second
    // character's point, which the dog's point also lies in.
    const CVector2 p = PointOf(*Unit(kCharacter2));
    any.targetRect = {p.x - 100.0f, p.y - 25.0f, p.x, p.y + 25.0f};
    Unit(kDog)->position = Unit(kCharacter2)->position;
    any.CheckUnit(*Unit(kDog));
    EXPECT_FALSE(any.reached) << "never the dog";
    CHotelUnitMoveToHint& first = Make<CHotelUnitMoveToHint>(CString(), kCharacter1, false, kSpotId);
    first.targetRect = any.targetRect;
    first.CheckUnit(*Unit(kCharacter2));
    EXPECT_FALSE(first.reached) << "another character than the one named";
    any.CheckUnit(*Unit(kCharacter2));
    EXPECT_TRUE(any.reached) << "the right edge is inside";
    EXPECT_TRUE(any.Update(0.1, 0.1));
    EXPECT_EQ(level.Objects().GetObjectById(kSpotId)->visible, 0) << "hidden again once reached";

    // Not a number is outside every rectangle.
    EXPECT_FALSE(FloatRectContains({0.0f, 0.0f, 10.0f, 10.0f}, std::nanf(""), 5.0f));
    EXPECT_TRUE(FloatRectContains({0.0f, 0.0f, 10.0f, 10.0f}, 0.0f, 10.0f));
}

TEST_F(TutorialStepsTest, UnitSelectWaitsForAUnitOfItsMask)
{
    CHotelLevel& level = LoadHotel();
    CHotelUnitSelectHint& step = Make<CHotelUnitSelectHint>(CString(), 1);
    level.Units().SelectUnitById(kCharacter2);
    EXPECT_FALSE(step.Update(0.1, 0.0));
    step.OnUnitSelected(kCharacter2);
    EXPECT_FALSE(step.done);
    ASSERT_TRUE(level.Units().SelectUnitById(kCharacter1));
    EXPECT_TRUE(step.Update(0.1, 0.1));
    // Selecting another unit afterwards never takes it back.
    level.Units().SelectUnitById(kCharacter2);
    EXPECT_TRUE(step.Update(0.1, 0.2));
}

TEST_F(TutorialStepsTest, UnitOrdersWalkStandFollowAndJump)
{
    CHotelLevel& level = LoadHotel();
    // Kind 38 sends the character walking to the chest; kind 39 waits for the walk.
    CHotelUnitMoveToObject& walk = Make<CHotelUnitMoveToObject>(kChestId, kCharacter1);
    CHotelUnitWaitForMoveToObjectEnd& arrive = Make<CHotelUnitWaitForMoveToObjectEnd>(kCharacter1);
    EXPECT_TRUE(walk.Update(0.1, 0.0));
    EXPECT_TRUE(walk.firstUpdate);
    EXPECT_EQ(PatternKind(kCharacter1), HotelPatterns::kMoveToObjectPatternKind);
    EXPECT_FALSE(arrive.Update(0.1, 0.0));
    Unit(kCharacter1)->CancelCommand(false);
    EXPECT_TRUE(arrive.Update(0.1, 0.1));

    // Kind 21: always stand; the dog told to stand drops its order.
    GivePattern(*Unit(kDog), 3, HotelObjects::kCommandMove);
    CHotelSetUnitAlwaysStandHint& dogStands = Make<CHotelSetUnitAlwaysStandHint>(CString(), kDog, true);
    EXPECT_TRUE(dogStands.Update(0.1, 0.0));
    EXPECT_EQ(Unit(kDog)->holdPosition, 1);
    EXPECT_FALSE(Unit(kDog)->HasPattern());
    GivePattern(*Unit(kCharacter2), 3, HotelObjects::kCommandMove);
    Make<CHotelSetUnitAlwaysStandHint>(CString(), kCharacter2, true).ApplySkipped();
    EXPECT_EQ(Unit(kCharacter2)->holdPosition, 1);
    EXPECT_TRUE(Unit(kCharacter2)->HasPattern()) << "a character keeps its order";
    Make<CHotelSetUnitAlwaysStandHint>(CString(), kDog, false).ApplySkipped();
    EXPECT_EQ(Unit(kDog)->holdPosition, 0);

    // Kind 18: the dog follows the chest, and stops following.
    CHotelSetUnitFollowHint& follow = Make<CHotelSetUnitFollowHint>(CString(), true, kDog, kChestId, true);
    EXPECT_TRUE(follow.Update(0.1, 0.0));
    EXPECT_EQ(PatternKind(kDog), HotelPatterns::kFollowPatternKind);
    EXPECT_EQ(level.TutorialFlags().GetIndicatedObject(), kChestId);
    EXPECT_EQ(level.DogHint().hintHighlightedObject, kChestId) << "the chest is told it is shown";
    Make<CHotelSetUnitFollowHint>(CString(), false, kDog, 0, false).ApplySkipped();
    EXPECT_FALSE(Unit(kDog)->HasPattern());
    EXPECT_EQ(level.TutorialFlags().GetIndicatedObject(), -1);
    EXPECT_EQ(level.DogHint().hintHighlightedObject, 0);

    // Kind 40: the second character stands at once on the chest's unit point.
    const ref_ptr<HotelObjects::IGameObject> chest = level.Objects().GetObjectById(kChestId);
    GivePattern(*Unit(kCharacter2), 3, HotelObjects::kCommandMove);
    CHotelUnitFastMoveToObject& jump = Make<CHotelUnitFastMoveToObject>(kChestId, kCharacter2);
    EXPECT_TRUE(jump.Update(0.1, 0.0));
    EXPECT_FALSE(Unit(kCharacter2)->HasPattern());
    const CVector2 stands = PointOf(*Unit(kCharacter2));
    EXPECT_NEAR(stands.x, chest->basePoint.x, 0.01f);
    EXPECT_NEAR(stands.y, chest->basePoint.y, 0.01f);

    // Kind 16: the hint flags of the characters of the mask; the other one's cleared.
    Unit(kCharacter2)->Hint().hintValue = 1;
    EXPECT_TRUE(Make<CHotelSetUnitHintHint>(CString(), 1, true).Update(0.1, 0.0));
    EXPECT_EQ(Unit(kCharacter1)->Hint().hintValue, 1);
    EXPECT_EQ(Unit(kCharacter2)->Hint().hintValue, 0);
    Make<CHotelSetUnitHintHint>(CString(), 255, false).ApplySkipped();
    EXPECT_EQ(Unit(kCharacter1)->Hint().hintValue, 0);
}

// The kinds whose skip changes nothing: the one-time orders, the inventory's sparkle, the
// dog's bark and help object, and every waiting kind (which also keep their done flag).
TEST_F(TutorialStepsTest, SkippingAnOrderOrAWaitChangesNothing)
{
    CHotelLevel& level = LoadHotel();
    const CVector2 before = Unit(kCharacter2)->position;
    for (const SKindCase& kind : KindCases()) {
        const bool reapplied = kind.code == kStepEnableObject || kind.code == kStepSetEmitting ||
                               kind.code == kStepSetUnitHint || kind.code == kStepSetUnitFollow ||
                               kind.code == kStepSetUnitAlwaysStand || kind.code == kStepSetDogHint ||
                               kind.code == kStepActivateNeed || kind.code == kStepEnableGoals ||
                               kind.code == kStepControlsHighlight || kind.code == kStepNeedHighlight ||
                               kind.code == kStepSetProcessMouseEvents || kind.code == kStepEnableAchieves ||
                               kind.code == kStepShowSelectedUnitHighlight || kind.code == kStepUnitTalk;
        if (reapplied)
            continue;
        SCOPED_TRACE(kind.code);
        CHotelBaseHint& step = Keep(kind.make(&level));
        step.ApplySkipped();
        EXPECT_FALSE(step.done);
        EXPECT_TRUE(step.firstUpdate);
    }
    EXPECT_FALSE(Unit(kCharacter1)->HasPattern()) << "kind 38 sends no one";
    EXPECT_EQ(Unit(kCharacter2)->position, before) << "kind 40 moves no one";
    EXPECT_EQ(Unit(kDog)->Hint().barkEnabled, 0);
    EXPECT_EQ(level.GetInventory()->GetHighlightedItemId(), -1);
    EXPECT_TRUE(Unit(kDog)->Balloon().GetBalloonItemIds().empty()) << "kind 36 hands the dog nothing";
    EXPECT_FALSE(level.Camera().IsGliding()) << "kind 2 glides only when it runs";
}

// What a step does when the level lacks the unit or object it names: it finishes and touches
// nothing.
TEST_F(TutorialStepsTest, StepsNamingAMissingUnitOrObjectFinishWithoutActing)
{
    CHotelLevel& level = LoadHotel();
    const CVector2 before = Unit(kCharacter1)->position;
    const std::vector<StepRef> steps = {
        new CHotelUnitMoveToHint(&level, CString(), -1, true, kMissingId),
        new CHotelUnitSelectHint(&level, CString(), 1 << 5),
        new CHotelUnitWaitForMoveToObjectEnd(&level, kMissingId),
        new CHotelUnitFastMoveToObject(&level, kMissingId, kCharacter1),
        new CHotelUnitFastMoveToObject(&level, kChestId, kMissingId),
        new CHotelUnitMoveToObject(&level, kMissingId, kCharacter1),
        new CHotelUnitTalk(&level, kMissingId, kCharacter1, "P"),
        new CHotelSetUnitFollowHint(&level, CString(), true, kMissingId, kChestId, true),
        new CHotelSetUnitAlwaysStandHint(&level, CString(), kMissingId, true),
        new CHotelEnableObjectHint(&level, CString(), kMissingId, true),
        new CHotelSetEmittingHint(&level, CString(), kMissingId, true),
        new CHotelHighlightInventoryItemHint(&level, CString(), kMissingId),
    };
    m_application->m_lastStep = true;
    for (const StepRef& step : steps) {
        SCOPED_TRACE(step->type);
        EXPECT_TRUE(step->Update(0.1, 0.0));
        EXPECT_TRUE(step->done);
        step->ApplySkipped();
    }
    EXPECT_EQ(Unit(kCharacter1)->position, before);
    EXPECT_FALSE(Unit(kCharacter1)->HasPattern());
    EXPECT_TRUE(Unit(kCharacter1)->talkBalloon.text.IsEmpty());
    EXPECT_EQ(Unit(kCharacter1)->talking, 0);
}

// ---- Objects and switches ----

TEST_F(TutorialStepsTest, ObjectStepsShowHideAndSkipAsTheLessonNeeds)
{
    CHotelLevel& level = LoadHotel();
    const ref_ptr<HotelObjects::IGameObject> chest = level.Objects().GetObjectById(kChestId);
    chest->SetVisible(false, true);
    // A showing step that is jumped over leaves the object hidden; a hiding one is applied.
    Make<CHotelEnableObjectHint>(CString(), kChestId, true).ApplySkipped();
    EXPECT_EQ(chest->visible, 0);
    CHotelEnableObjectHint& show = Make<CHotelEnableObjectHint>(CString(), kChestId, true);
    EXPECT_TRUE(show.Update(0.1, 0.0));
    EXPECT_FALSE(show.firstUpdate);
    EXPECT_EQ(chest->visible, 1);
    Make<CHotelEnableObjectHint>(CString(), kChestId, false).ApplySkipped();
    EXPECT_EQ(chest->visible, 0);

    // Kind 9: the emitter of an object made from a place emitter stops and starts again; an
    // object that only names an emitter for its use effect has none running to switch.
    ASSERT_NE(SparkEmitter(), nullptr);
    ASSERT_TRUE(SparkEmitter()->emitting);
    CHotelSetEmittingHint& stop = Make<CHotelSetEmittingHint>(CString(), kSparkId, false);
    EXPECT_TRUE(stop.Update(0.1, 0.0));
    EXPECT_FALSE(SparkEmitter()->emitting);
    Make<CHotelSetEmittingHint>(CString(), kSparkId, true).ApplySkipped();
    EXPECT_TRUE(SparkEmitter()->emitting);
    Get(kChestId)->ownEmitter = 1;
    EXPECT_TRUE(Make<CHotelSetEmittingHint>(CString(), kChestId, false).Update(0.1, 0.0));
    EXPECT_TRUE(SparkEmitter()->emitting) << "another object's emitter is left alone";
    EXPECT_EQ(LogCount("SetObjectEmittingById(...) : REFUSED"), 0u);

    // The inventory's sparkle starts on an item it holds, not on one it lacks (its effect is
    // one of the game screen's control effects).
    m_data->LoadInterfaceResources();
    CHotelHighlightInventoryItemHint& sparkle = Make<CHotelHighlightInventoryItemHint>(CString(), UnitTest::kItemId);
    EXPECT_TRUE(sparkle.Update(0.1, 0.0));
    EXPECT_EQ(level.GetInventory()->GetHighlightedItemId(), -1);
    Get(UnitTest::kItemId)->PickUp(false, nullptr, false);
    ASSERT_TRUE(Held(UnitTest::kItemId));
    sparkle.Update(0.0, 0.0);
    EXPECT_EQ(level.GetInventory()->GetHighlightedItemId(), UnitTest::kItemId);

    // The dog's help object: its item balloon shows the object.
    CHotelSetHelpObjectIDForDog& help = Make<CHotelSetHelpObjectIDForDog>(CString(), kChestId);
    EXPECT_TRUE(help.Update(0.1, 0.0));
    ASSERT_TRUE(level.Units().GetDog());
    EXPECT_EQ(level.Units().GetDog()->Balloon().GetBalloonItemIds(), (std::vector<int32_t>{kChestId}));
    EXPECT_EQ(LogCount("SendDogToHelpObjects(...) : REFUSED"), 0u);
}

TEST_F(TutorialStepsTest, SwitchStepsSetTheLevelsFlagsAndReapplyWhenSkipped)
{
    CHotelLevel& level = LoadHotel();
    // Kind 37: the pointer input, only on the first update; a skip sets it too.
    CHotelSetProcessMouseEvents& off = Make<CHotelSetProcessMouseEvents>(false);
    level.inputEnabled = true;
    EXPECT_TRUE(off.Update(0.1, 0.0));
    EXPECT_FALSE(level.inputEnabled);
    EXPECT_TRUE(off.firstUpdate);
    off.firstUpdate = false;
    level.inputEnabled = true;
    off.Update(0.1, 0.1);
    EXPECT_TRUE(level.inputEnabled) << "acts only while firstUpdate is set";
    off.ApplySkipped();
    EXPECT_FALSE(level.inputEnabled);

    // Kind 43 and 42.
    CHotelShowSelectedUnitHighlightHint& show = Make<CHotelShowSelectedUnitHighlightHint>(true);
    EXPECT_TRUE(show.Update(0.1, 0.0));
    EXPECT_TRUE(level.TutorialFlags().IsSelectedUnitHighlightShown());
    EXPECT_TRUE(show.firstUpdate);
    Make<CHotelShowSelectedUnitHighlightHint>(false).ApplySkipped();
    EXPECT_FALSE(level.TutorialFlags().IsSelectedUnitHighlightShown());
    level.TutorialFlags().EnableAchievements(false);
    Make<CHotelEnableAchievesHint>().ApplySkipped();
    EXPECT_TRUE(level.TutorialFlags().AreAchievementsEnabled());

    // Kind 35: a need icon; an index outside the three needs changes nothing.
    EXPECT_TRUE(Make<CHotelNeedHighlightHint>(CString(), 1, true).Update(0.1, 0.0));
    EXPECT_TRUE(level.TutorialFlags().IsNeedHighlighted(1));
    Make<CHotelNeedHighlightHint>(CString(), 7, false).ApplySkipped();
    Make<CHotelNeedHighlightHint>(CString(), -1, false).ApplySkipped();
    EXPECT_TRUE(level.TutorialFlags().IsNeedHighlighted(1));

    // Kind 22: the dog hint with its clock at 0.
    Quests().SetDogHintClock(40.0f);
    level.DogHint().dogHintOn = false;
    EXPECT_TRUE(Make<CHotelSetDogHintHint>(CString(), true).Update(0.1, 0.0));
    EXPECT_TRUE(level.DogHint().dogHintOn);
    EXPECT_EQ(Quests().GetDogHintClock(), 0.0f);
    Make<CHotelSetDogHintHint>(CString(), false).ApplySkipped();
    EXPECT_FALSE(level.DogHint().dogHintOn);

    // Kind 30: the dog's bark; jumped over it does nothing.
    Make<CHotelSetDogJapHint>(CString(), true).ApplySkipped();
    EXPECT_EQ(Unit(kDog)->Hint().barkEnabled, 0);
    EXPECT_TRUE(Make<CHotelSetDogJapHint>(CString(), true).Update(0.1, 0.0));
    EXPECT_EQ(Unit(kDog)->Hint().barkEnabled, 1);

    // Kind 27: every unit's need of the index starts low, once.
    const float low = std::clamp(level.Resources().GetFloatSetting("START_LOW_NEED"), 0.0f, 1.0f);
    Unit(kCharacter1)->Needs().SetNeed(2, 1.0f);
    EXPECT_TRUE(Make<CHotelActivateNeedHint>(CString(), 2).Update(0.1, 0.0));
    EXPECT_FLOAT_EQ(Unit(kCharacter1)->Needs().GetNeed(2), low);
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(2));

    // Kind 33: the goals; the dialog's toggle and kind 34's highlight are the game menu's and
    // refuse once each.
    level.TutorialFlags().EnableGoals(false);
    EXPECT_TRUE(Make<CHotelEnableGoalsHint>(CString(), true, true).Update(0.1, 0.0));
    EXPECT_TRUE(level.TutorialFlags().AreGoalsEnabled());
    Make<CHotelEnableGoalsHint>(CString(), false, false).ApplySkipped();
    EXPECT_FALSE(level.TutorialFlags().AreGoalsEnabled());
    EXPECT_EQ(LogCount("ToggleGoalsDialog(...) : REFUSED"), 1u);
    EXPECT_TRUE(Make<CHotelControlsHighlightHint>(CString(), 4000, true).Update(0.1, 0.0));
    EXPECT_EQ(LogCount("SetControlHighlight(...) : REFUSED"), 1u);
}

// ---- The dialogue step ----

class TutorialTalkTest : public TutorialStepsTest
{
protected:
    void SetUp() override
    {
        TutorialStepsTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadHotel({{"P0", "first line"}, {"P1", "second line"}, {"P2", "third line"}, {"Q0", "porter line"}});
        m_application->m_lastStep = true;
    }
    // One update step of the frame, with the left button down or up at this poll.
    bool Step(CHotelUnitTalk& talk, bool buttonDown, double dt = 0.05)
    {
        Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
        mouse->previousButtons[0] = mouse->currentButtons[0];
        mouse->currentButtons[0] = buttonDown ? 1 : 0;
        const bool finished = talk.Update(dt, m_clock);
        m_clock += dt;
        return finished;
    }
    // Steps without a click for that long.
    void Wait(CHotelUnitTalk& talk, double seconds)
    {
        for (double t = 0.0; t < seconds; t += 0.05)
            Step(talk, false);
    }
    HotelObjects::CUnitTalkBalloon& Balloon(int32_t unitId) { return Unit(unitId)->talkBalloon; }

    double m_clock = 1.0;
};

TEST_F(TutorialTalkTest, LinesAlternateAndEachNeedsItsOwnClick)
{
    CHotelUnitTalk& talk = Make<CHotelUnitTalk>(kCharacter1, kCharacter2, CString("P"));
    // Line 0: the first character's, fading in and printing.
    EXPECT_FALSE(Step(talk, false));
    EXPECT_EQ(Balloon(kCharacter1).text, CString("first line"));
    EXPECT_EQ(Balloon(kCharacter1).printingEffectOn, 1);
    EXPECT_EQ(Balloon(kCharacter1).flipped, 1);
    EXPECT_EQ(Unit(kCharacter1)->talking, 1);
    EXPECT_EQ(Unit(kCharacter2)->talking, 1);
    // Each character looks at the other's use point.
    Engine::Geometry::CPoint other;
    Unit(kCharacter2)->GetUsePoint(other);
    EXPECT_EQ(Unit(kCharacter1)->lookAtPoint, (CVector2{float(other.x), float(other.y)}));
    // A click during the fade-in does nothing.
    Step(talk, false);
    Step(talk, true);
    EXPECT_EQ(Balloon(kCharacter1).printingEffectOn, 1);
    EXPECT_FALSE(m_prompt.prompt);
    EXPECT_NE(talk.appearCurve, nullptr);
    Wait(talk, 0.5);
    EXPECT_FLOAT_EQ(Balloon(kCharacter1).popIn, 1.0f);
    // After it, a click while the letters still print shows the whole line and the prompt.
    Step(talk, true);
    EXPECT_EQ(Balloon(kCharacter1).printingEffectOn, 0);
    EXPECT_TRUE(m_prompt.prompt);
    EXPECT_NE(talk.appearCurve, nullptr);
    // Holding the button down is no new click.
    Step(talk, true);
    Step(talk, true);
    EXPECT_NE(talk.appearCurve, nullptr);
    EXPECT_EQ(talk.disappearCurve, nullptr);
    // A new press fades the line out; then the second character has the word.
    Step(talk, false);
    Step(talk, true);
    EXPECT_FALSE(m_prompt.prompt);
    EXPECT_EQ(talk.appearCurve, nullptr);
    ASSERT_NE(talk.disappearCurve, nullptr);
    Wait(talk, 0.5);
    EXPECT_TRUE(Balloon(kCharacter1).text.IsEmpty());
    EXPECT_EQ(talk.lineIndex, 1);
    EXPECT_EQ(talk.speaker, 1);
    Step(talk, false);
    EXPECT_EQ(Balloon(kCharacter2).text, CString("second line"));
    EXPECT_EQ(Balloon(kCharacter2).flipped, 0);

    // Once the effect has finished by itself the prompt shows without a click; one click then
    // fades the line out.
    Wait(talk, 0.5);
    Balloon(kCharacter2).printingEffect.finished = 1;
    Step(talk, false);
    EXPECT_TRUE(m_prompt.prompt);
    Step(talk, true);
    Wait(talk, 0.5);
    EXPECT_EQ(talk.lineIndex, 2);

    // The third line, the first character's again; after its fade-out the next key is missing
    // and the conversation ends.
    Step(talk, false);
    EXPECT_EQ(Balloon(kCharacter1).text, CString("third line"));
    Wait(talk, 0.5);
    Step(talk, true);
    Step(talk, false);
    Step(talk, true);
    bool finished = false;
    for (int i = 0; i < 20 && !finished; ++i)
        finished = Step(talk, false);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(talk.done);
    EXPECT_EQ(talk.lineIndex, 3);
    EXPECT_EQ(Unit(kCharacter1)->talking, 0);
    EXPECT_EQ(Unit(kCharacter2)->talking, 0);
    EXPECT_TRUE(talk.firstUpdate);
}

TEST_F(TutorialTalkTest, OnlyTheLastStepOfAFrameAdvancesTheConversation)
{
    CHotelUnitTalk& talk = Make<CHotelUnitTalk>(kCharacter1, kCharacter2, CString("P"));
    m_application->m_lastStep = false;
    EXPECT_FALSE(Step(talk, true));
    EXPECT_TRUE(Balloon(kCharacter1).text.IsEmpty());
    EXPECT_EQ(talk.appearCurve, nullptr);
    m_application->m_lastStep = true;
    Step(talk, false);
    Wait(talk, 0.5);
    m_application->m_lastStep = false;
    Step(talk, true);
    EXPECT_EQ(Balloon(kCharacter1).printingEffectOn, 1) << "the click of a step that is not the frame's last is lost";
}

TEST_F(TutorialTalkTest, AnActorTalksTheDogDoesNotAndAMissingFirstLineEndsAtOnce)
{
    // An actor object speaks its line in its own balloon.
    CHotelUnitTalk& porter = Make<CHotelUnitTalk>(kActorId, kCharacter1, CString("Q"));
    EXPECT_FALSE(Step(porter, false));
    auto* actor = Get<HotelObjects::CHotelActorObject>(kActorId);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->balloon.text, CString("porter line"));
    EXPECT_EQ(Unit(kCharacter1)->talking, 1);

    // The dog's id names an object, not the dog: it cannot talk, the step ends untouched.
    CHotelUnitTalk& dog = Make<CHotelUnitTalk>(kDog, kCharacter2, CString("P"));
    EXPECT_TRUE(Step(dog, false));
    EXPECT_TRUE(Unit(kDog)->talkBalloon.text.IsEmpty());
    EXPECT_TRUE(Balloon(kCharacter2).text.IsEmpty());

    // No line 0 in the locale: over at once, nothing shown.
    CHotelUnitTalk& silent = Make<CHotelUnitTalk>(kCharacter2, kCharacter1, CString("NO_SUCH_TALK_"));
    EXPECT_TRUE(Step(silent, false));
    EXPECT_TRUE(Balloon(kCharacter2).text.IsEmpty());
    EXPECT_EQ(Unit(kCharacter2)->talking, 0);
}

TEST_F(TutorialTalkTest, ALoadedConversationStartsAgainAndASkippedOneClearsItsTexts)
{
    CHotelUnitTalk& talk = Make<CHotelUnitTalk>(kCharacter1, kCharacter2, CString("P"));
    Step(talk, false);
    Wait(talk, 0.5);
    Step(talk, true);
    Step(talk, false);
    Step(talk, true);
    Wait(talk, 0.5);
    Step(talk, false);
    ASSERT_EQ(talk.lineIndex, 1);
    const std::vector<uint8_t> bytes = Written([&](CArchive& a) { talk.Serialize(a, 0); });
    EXPECT_EQ(bytes.size(), kBaseRecordBytes + 8);
    CHotelUnitTalk& loaded = Make<CHotelUnitTalk>(kCharacter1, kCharacter2, CString("P"));
    loaded.lineIndex = 2;
    ReadBack(bytes, [&](CArchive& a) { loaded.Serialize(a, 0); });
    EXPECT_EQ(loaded.lineIndex, 0);
    EXPECT_EQ(loaded.speaker, 0);
    EXPECT_EQ(loaded.appearCurve, nullptr);
    Step(loaded, false);
    EXPECT_EQ(Balloon(kCharacter1).text, CString("first line"));

    m_prompt.prompt = true;
    talk.ApplySkipped();
    EXPECT_TRUE(Balloon(kCharacter1).text.IsEmpty());
    EXPECT_TRUE(Balloon(kCharacter2).text.IsEmpty());
    EXPECT_EQ(Unit(kCharacter1)->talking, 0);
    EXPECT_EQ(Unit(kCharacter2)->talking, 0);
    EXPECT_FALSE(m_prompt.prompt);
    // With an actor among the participants only the characters are cleared.
    Make<CHotelUnitTalk>(kActorId, kCharacter1, CString("Q")).ApplySkipped();
}

TEST_F(TutorialTalkTest, LeftButtonJustPressedNeedsTheButtonUpAtThePreviousPoll)
{
    Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
    mouse->previousButtons[0] = 0;
    mouse->currentButtons[0] = 1;
    EXPECT_TRUE(CHotelUnitTalk::IsLeftButtonJustPressed());
    mouse->previousButtons[0] = 1;
    EXPECT_FALSE(CHotelUnitTalk::IsLeftButtonJustPressed());
    mouse->currentButtons[0] = 0;
    EXPECT_FALSE(CHotelUnitTalk::IsLeftButtonJustPressed());
}

} // namespace
