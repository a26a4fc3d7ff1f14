// A character's question to the player on the real game screen over the generated hotel, with
// the story installed: the woman uses the hall's painting (its quest asks first), the screen
// switches to its ask mode with the quest's question in the ask dialog; the player's "No" (an
// SDL click on the dialog's button) leaves the quest open and the painting as it was, the same
// use asked again and answered "Yes" completes the quest and the painting reacts. Two questions
// put in the same step: the first character's is asked, the other one's order and question are
// dropped, and the yes completes only the asked character's quest. A teleport's question reaches
// the same dialog: a no drops the ride, a yes lets it go on. Nothing is logged as an error or refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/quests/HotelQuestManager.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelServices.h"
#include "game/ui/HotelLocale.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/TeleportObjects.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/StoryWorld.h"

namespace AskDialogTest {

using Engine::ref_ptr;
using GameScreenTest::CStoryScreenFixture;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;
using namespace HotelGameScreen;

constexpr int32_t kWoman = 50001;
constexpr int32_t kMan = 50002;
// The hall's painting and its quest, which asks before the painting is taken off the wall.
constexpr int32_t kPainting = 2103;
constexpr int32_t kPaintingQuest = 2410;
constexpr const char kPaintingQuestion[] = "ASK_QUEST_2_REMOVE_PAITING_FROM_WALL";
// The laundry's third washer and its quest (the man's), which asks too.
constexpr int32_t kWasher = 9123;
constexpr int32_t kWasherQuest = 9208;

class AskDialog : public CStoryScreenFixture
{
protected:
    void TearDown() override
    {
        EXPECT_FALSE(Logged("ERROR")) << m_work->LogText();
        EXPECT_FALSE(Logged("REFUSED : the ask dialog")) << m_work->LogText();
        CStoryScreenFixture::TearDown();
    }

    CHotelQuestManager* Quests() { return dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager()); }
    CMenuDialog* Ask() { return Game()->GetMenu()->Dialogs().GetAskDlg(); }
    std::string AskText() { return Ask()->GetChildByID(kAskQuestionText)->GetText().c_str(); }
    std::string LocaleText(const char* key) { return GetHotelLocale()->FindString(key).c_str(); }
    template <class TCondition>
    bool StepUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            Step();
        return condition();
    }
    // The character stands at the object's first stand point, in the object's room.
    ref_ptr<CHotelUnit> StandAt(int32_t unitId, int32_t objectId, int32_t roomId)
    {
        ref_ptr<CHotelUnit> unit = Level()->Units().FindUnit(unitId);
        ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(objectId);
        EXPECT_TRUE(unit && object);
        if (!unit || !object)
            return unit;
        unit->CancelCommand(false);
        EXPECT_FALSE(object->controlPoints.empty());
        if (object->controlPoints.empty())
            return unit;
        const IGameObject::CPoint point = object->controlPoints.front();
        const Engine::Geometry::CVector2 cell = Level()->Navigation().WorldToCell(float(point.x), float(point.y));
        unit->position = {cell.x, cell.y};
        unit->roomId = roomId;
        // The room is open, as the story opens it before its quests can be played.
        CHotelRoom* room = Level()->Rooms().FindRoom(roomId);
        EXPECT_TRUE(room);
        if (room)
            room->active = true;
        return unit;
    }
    // The selected character uses the object as the player's click orders it; the screen then
    // asks its question.
    void UseAndWaitForQuestion(int32_t unitId, int32_t objectId)
    {
        Level()->Units().SelectUnitById(unitId);
        Level()->StageFlow().pendingObjectUse = objectId;
        ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModeNotice; }, 60.0)) << m_work->LogText();
        // The dialog has faded in (a click during its fade is not taken).
        RunFor(1.0);
        ASSERT_EQ(Game()->GetMenu()->GetActiveDialog(), Ask());
        ASSERT_TRUE(Ask()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    }
    void Answer(int32_t button)
    {
        ClickControl(Ask(), button, 0.0);
        ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModePlay; }, 5.0)) << m_work->LogText();
    }
    void StartStory()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Quests());
        Level()->inputEnabled = true;
    }
};

TEST_F(AskDialog, AQuestsQuestionIsAskedAndOnlyAYesCompletesTheQuest)
{
    StartStory();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<IGameObject> painting = Level()->Objects().GetObjectById(kPainting);
    ASSERT_TRUE(painting);
    ASSERT_FALSE(Quests()->IsQuestSolved(kPaintingQuest));
    StandAt(kWoman, kPainting, DemoGame::StoryIds::kHall);

    // The question: the quest's own text in the dialog.
    UseAndWaitForQuestion(kWoman, kPainting);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(LocaleText(kPaintingQuestion).empty());
    EXPECT_EQ(AskText(), LocaleText(kPaintingQuestion));
    // No: the quest stays open, the painting stays as it was.
    Answer(kAskNoButton);
    ASSERT_FALSE(HasFatalFailure());
    RunFor(3.0);
    EXPECT_FALSE(Quests()->IsQuestSolved(kPaintingQuest));
    EXPECT_EQ(painting->activated, 0);
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "the no is not asked again";

    // Asked again, the yes: the quest completes and the painting plays its reaction to the end.
    UseAndWaitForQuestion(kWoman, kPainting);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(AskText(), LocaleText(kPaintingQuestion));
    Answer(kAskYesButton);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Quests()->IsQuestSolved(kPaintingQuest));
    EXPECT_TRUE(StepUntil([&] { return painting->activated != 0; }, 30.0)) << m_work->LogText();
    RunFor(2.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(Logged("no character and no quest waits"));
}

// A press on the question's buttons while the box still fades in is taken by neither the box
// nor the level behind it: the level's press would wait through the question and give the
// selected character an order to whatever lies under the button once play resumes.
TEST_F(AskDialog, APressOnTheQuestionWhileItFadesInIsNoPressOnTheLevel)
{
    StartStory();
    ASSERT_FALSE(HasFatalFailure());
    StandAt(kWoman, kPainting, DemoGame::StoryIds::kHall);
    Level()->Units().SelectUnitById(kWoman);
    Level()->StageFlow().pendingObjectUse = kPainting;
    ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModeNotice; }, 60.0)) << m_work->LogText();
    ASSERT_LT(Ask()->fade, 1.0f) << "the question is still fading in";
    const auto no = Ask()->GetChildByID(kAskNoButton)->GetScreenRect();
    const int x = (no.left + no.right) / 2, y = (no.top + no.bottom) / 2;
    MoveTo(x, y);
    Step();
    Button(x, y, true);
    Step();
    EXPECT_FALSE(Level()->PointerInput().IsPressLatched()) << "the press on the question reached the level";
    Button(x, y, false);
    Step();
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModeNotice) << "the press during the fade answers nothing";
    Answer(kAskNoButton);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->PointerInput().IsPressLatched());
    RunFor(2.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "no question or message from a stray order";
    EXPECT_FALSE(Quests()->IsQuestSolved(kPaintingQuest));
}

// Both characters' uses are accepted with a question in one step (as their open commands would
// apply them): the woman (50001) is asked; the man gives up his order and his question, and the
// yes completes her quest only. His quest is asked afresh when he uses the washer again.
TEST_F(AskDialog, TwoQuestionsInOneStepAskTheFirstCharacterAndKeepTheQuestsApart)
{
    StartStory();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> woman = StandAt(kWoman, kPainting, DemoGame::StoryIds::kHall);
    ref_ptr<CHotelUnit> man = StandAt(kMan, kWasher, DemoGame::StoryIds::kLaundry);
    ASSERT_TRUE(woman && man);
    // He is still on his way (his order runs) when his use is accepted.
    man->SetPattern(new HotelPatterns::CMoveToObject(man.Get(), Level()->Objects().GetObjectById(kWasher).Get()));
    ASSERT_TRUE(man->HasPattern());
    for (auto [unit, objectId] : {std::pair{woman, kPainting}, std::pair{man, kWasher}}) {
        auto* object =
                Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Level()->Objects().GetObjectById(objectId).Get());
        ASSERT_TRUE(object);
        uint8_t failed = 0;
        CHotelUseResult result;
        ASSERT_TRUE(object->ApplyItem(nullptr, true, failed, unit.Get(), result)) << objectId;
        ASSERT_EQ(unit->Balloon().questionShow, 1);
    }
    ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModeNotice; }, 2.0));
    RunFor(1.0);
    EXPECT_EQ(AskText(), LocaleText(kPaintingQuestion));
    EXPECT_EQ(man->Balloon().questionShow, 0) << "his question was dropped";
    EXPECT_FALSE(man->HasPattern()) << "his order was dropped";
    Answer(kAskYesButton);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Quests()->IsQuestSolved(kPaintingQuest));
    EXPECT_FALSE(Quests()->IsQuestSolved(kWasherQuest)) << "the yes was to her question";
    RunFor(2.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "the dropped question is not asked";

    // His own use of the washer asks his question, and his yes completes his quest.
    UseAndWaitForQuestion(kMan, kWasher);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(AskText(), LocaleText("ASK_QUEST_9_OPEN_STIRALKA_3"));
    Answer(kAskYesButton);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Quests()->IsQuestSolved(kWasherQuest));
}

// The service lift asks before the ride, through the same dialog: its own question is shown;
// a no drops the ride (the woman stays, fully visible), a yes lets it go on to its other end.
TEST_F(AskDialog, ATeleportsQuestionIsAskedAndItsAnswerStopsOrStartsTheRide)
{
    StartStory();
    ASSERT_FALSE(HasFatalFailure());
    using namespace DemoGame::HotelIds;
    auto* lift = Engine::DynamicCast<HotelObjects::CHotelTeleport>(Level()->Objects().GetObjectById(kLift).Get());
    ASSERT_TRUE(lift);
    for (int32_t id : {kKitchen, kLoft})
        if (CHotelRoom* room = Level()->Rooms().FindRoom(id))
            room->active = true;
    ref_ptr<CHotelUnit> woman = StandAt(kWoman, kLift, kKitchen);
    ASSERT_TRUE(woman);

    UseAndWaitForQuestion(kWoman, kLift);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(AskText(), LocaleText("LIFT_ASK_UP"));
    EXPECT_EQ(woman->Balloon().questionWait, 1) << "she waits for the answer";
    const Engine::Geometry::CVector2 start = woman->position;
    Answer(kAskNoButton);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(woman->Balloon().questionWait, 0);
    EXPECT_FALSE(woman->HasPattern()) << "the ride was dropped";
    EXPECT_FLOAT_EQ(woman->alpha, 1.0f);
    RunFor(3.0);
    EXPECT_EQ(woman->position.x, start.x) << "she stays at the lift";
    EXPECT_EQ(woman->position.y, start.y);

    UseAndWaitForQuestion(kWoman, kLift);
    ASSERT_FALSE(HasFatalFailure());
    Answer(kAskYesButton);
    ASSERT_FALSE(HasFatalFailure());
    const Engine::Geometry::CVector2 arrival =
        Level()->Navigation().WorldToCell(float(lift->controlPoints[1].x), float(lift->controlPoints[1].y));
    EXPECT_TRUE(StepUntil([&] { return !woman->HasPattern(); }, 30.0)) << m_work->LogText();
    EXPECT_EQ(woman->position.x, arrival.x) << "she came out at the lift's other end";
    EXPECT_EQ(woman->position.y, arrival.y);
    EXPECT_FLOAT_EQ(woman->alpha, 1.0f);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
}

} // namespace AskDialogTest
