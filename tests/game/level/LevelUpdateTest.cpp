// The level's per-step update on small generated levels: the order of its steps under each
// screen mode (recorded through the level's narrow interfaces and a recording scene-object
// class), the zoom, the camera's conversions, glide, clamp, panning and edge scrolling, the
// half-open boxes of the room queries, the runtime emitters, and the services with the faults
// they mend (tuning values of 0 that divide, a wake-up without a unit, trigger cycles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/input/InputDevices.h"
#include "engine/graphics/Graphics.h"
#include "engine/reflection/Reflection.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitMover.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using Engine::Geometry::CVector2;

// All recorders of this fixture and the step objects append to this one list, so the relative
// order of a dashboard call, an object update and a tutorial call can be compared directly. It is
// a function-local static that lives across tests, so each test has to start from a cleared list.
EventList& StepEvents()
{
    static EventList events;
    return events;
}

// A scene object that records its per-step update, and, when it is triggered, fires the key
// in its "ownedtrigger" (so that two of them can fire each other in a cycle).
class CStepObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CStepObject, CGamePlaceObject)

public:
    // Records before handing on to the base class, so the entry marks the moment the level reached
    // the object, ahead of anything the base update may do. The base result is passed back
    // unchanged.
    bool Update(double dt, double time) override
    {
        StepEvents().push_back("object " + std::to_string(id));
        return CGamePlaceObject::Update(dt, time);
    }
    // The entry is pushed before the key is fired. Firing runs nested inside this call, so with
    // the push placed afterwards a chain of keys would be logged from its innermost reaction
    // outwards. The base class reaction is not run.
    void OnTrigger(const STriggerContext* /*context*/) override
    {
        StepEvents().push_back("trigger " + std::to_string(id));
        // An object without a key of its own must stop here, or it would send kNoKey through the
        // level. The `true` says that the quests' lists are already taken care of, so a nested key
        // adds no further "remove key" entry.
        if (ownedTrigger != kNoKey)
            level->ApplyTriggerKey(ownedTrigger, true, nullptr);
    }
    // Records and fires nothing, so a cycle between two step objects runs through their first keys
    // alone and the second key cannot multiply it.
    void OnTrigger2(const STriggerContext* /*context*/) override { StepEvents().push_back("trigger2 " + std::to_string(id)); }
    // A missing unit is written as id 0, which keeps the entry readable and avoids dereferencing
    // an empty pointer. The room and the dropped flag are not recorded.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* /*room*/,
                           bool /*dropped*/) override
    {
        StepEvents().push_back("used at " + std::to_string(x) + "," + std::to_string(y) + " by " +
                               std::to_string(unit ? unit->id : 0));
    }
};

// SetUp calls this for each test, but the registration sits in the initializer of a static local,
// so it runs once per process and later calls do nothing.
void RegisterStepObject()
{
    static const bool done = [] {
        using R = Engine::Reflection::CClassRegistration<CStepObject>;
        // This name must match, character for character, the class string given to the builder's
        // Object call, since generated levels name the class by this text.
        R::DefineType(Engine::CString("LevelTest::CStepObject"));
        R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(
            Engine::GetClassDesc<CGamePlaceObject>()));
        R::AddDefaultConstructor();
        return true;
    }();
    (void)done;
}

// Hands out recorders bound to the step events and keeps pointers to them.
class CStory : public IHotelStoryMaker
{
public:
    // The raw pointer is taken before the unique_ptr is returned, because afterwards the caller
    // owns the recorder. The test may use it as long as the level keeps its quests. The local
    // hides the member of the same name, hence `this->`.
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto quests = std::make_unique<CQuestRecorder>(&StepEvents());
        this->quests = quests.get();
        return quests;
    }
    // Works like CreateQuests: ownership goes to the caller and a plain pointer stays here. The
    // place file layer is ignored, so the recorder does not depend on what the level's data says
    // about a tutorial.
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        auto tutorial = std::make_unique<CTutorialRecorder>(&StepEvents());
        this->tutorial = tutorial.get();
        return tutorial;
    }
    // Both pointers are non-owning and null until the level asks for its quests and tutorial. A
    // second load through the same maker would overwrite them with the newer recorders.
    CQuestRecorder* quests = nullptr;
    CTutorialRecorder* tutorial = nullptr;
};

// Id of the one recording object in the lobby. It appears in the expected entries as "object
// 18901" and is also used as the target of wake-ups and of pending uses.
constexpr int32_t kStepper = 18901;

} // namespace

class LevelUpdate : public CLevelFixture
{
protected:
    // Clearing matters because the event list is static and still holds what the previous test
    // recorded. The step class has to be registered before any test loads a level that names it.
    void SetUp() override
    {
        CLevelFixture::SetUp();
        StepEvents().clear();
        RegisterStepObject();
    }
    // The installed maker points at m_story, a member of this fixture. It is taken out before the
    // fixture goes away, otherwise the next load in the process could call through a dangling
    // pointer.
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CLevelFixture::TearDown();
    }

    // The lobby (active) with one recording object in "ObjectsActive"; the story maker, the
    // interface and the game screen record into the step events.
    CHotelLevel& LoadLobby(const std::map<std::string, std::string>& values = {})
    {
        // Overrides go in before Start, so the application comes up with the test's tuning values
        // already in place. With an empty map the call is skipped and the defaults stand.
        if (!values.empty())
            OverrideValues(values);
        Start();
        // Has to come before LoadBuilt: the recorders are handed out when the level is built, and
        // tests such as the last-stage one dereference m_story.quests straight after loading.
        InstallStoryMaker(&m_story);
        Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        m_builder->Object("ObjectsActive", "stepper", "LevelTest::CStepObject", kStepper, p.x, p.y, 40, 40);
        CHotelLevel& level = LoadBuilt();
        // The interface and the screen are attached after the load, so they record nothing of it.
        // What the quest and tutorial recorders noted meanwhile is dropped by the clear below, and
        // a test sees its own steps alone.
        level.SetGameInterface(&m_interface);
        level.SetGameScreen(&m_screen);
        level.Resources().GetScreenSize(m_width, m_height);
        StepEvents().clear();
        return level;
    }
    // The level's steps alone, from the last load on.
    void Run(double dt, double t) { m_level->Update(dt, t); }
    // The part manager takes the pointer (and whether it is in the window) from the mouse.
    void PointAt(int32_t x, int32_t y, bool inWindow = true)
    {
        Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
        mouse->x = x;
        mouse->y = y;
        // The flag has the opposite sense of the parameter: 1 means that the pointer has left the
        // window. It must be set before the part manager's update below, which picks up position
        // and flag together. That update gets a step of 0, so no time passes.
        m_application->GetGraphics()->m_mouseLeft = inWindow ? 0 : 1;
        Parts().Update(0.0, m_time);
    }

    // The level holds the addresses of these recorders. As fixture members they are destroyed
    // after TearDown has run, so they outlast the level's use of them.
    CStory m_story;
    CInterfaceRecorder m_interface{&StepEvents()};
    CScreenRecorder m_screen{&StepEvents()};
    // Filled in by LoadLobby. A test that builds its own level leaves both at 0 and must not
    // derive positions from them.
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// ---- The steps in order, under each mode ----

TEST_F(LevelUpdate, StepsRunInTheirOrderAndTheModeHoldsQuestClocksAndTutorial)
{
    CHotelLevel& level = LoadLobby();
    const std::string object = "object " + std::to_string(kStepper);
    const std::vector<std::string> units = {"tutorial unit 50001", "tutorial unit 50002", "tutorial unit 50003"};
    struct SCase
    {
        // `mode` is what the screen reports during the step, and `clocks` lists the entries
        // expected between the dashboard and the scene object. The rest of the sequence is the
        // same for each mode.
        int32_t mode;
        std::vector<std::string> clocks;
    };
    const SCase cases[] = {
        {256, {"quest timers", "tutorial clear changed", "tutorial update"}},
        // The message window: the tutorial is looked at (its changed flag) but does not advance.
        {259, {"tutorial clear changed"}},
        {258, {}},
        {263, {}},
        {264, {}},
        {261, {"quest timers", "tutorial clear changed", "tutorial update"}},
    };
    for (const SCase& c : cases) {
        m_screen.mode = c.mode;
        StepEvents().clear();
        // The step clears this flag, so it is raised again for each mode. Without that, "auto
        // quests" would be missing from the second case on.
        level.StageFlow().questCheckPending = true;
        Run(0.1, 1.0);
        // The expected list is a fixed head, the mode's clocks and a fixed tail. Mode 259, for
        // example, gives auto quests, dashboard, tutorial clear changed, object 18901 and the
        // three units, seven entries in all; mode 258 gives six.
        std::vector<std::string> expected = {"auto quests", "dashboard"};
        expected.insert(expected.end(), c.clocks.begin(), c.clocks.end());
        expected.push_back(object);
        expected.insert(expected.end(), units.begin(), units.end());
        EXPECT_EQ(StepEvents(), expected) << "mode " << c.mode;
        EXPECT_FALSE(level.StageFlow().questCheckPending) << "the auto quests reported done";
    }
}

TEST_F(LevelUpdate, StageCompletionSavesBetweenTheDashboardAndTheQuestClocksAndIsHeldInCombineMode)
{
    CHotelLevel& level = LoadLobby();
    level.StageFlow().stageCompletePending = true;
    // The pending flag survives the held step, and the same request is then carried out by the
    // first step in play mode, without being raised again.
    m_screen.mode = HotelLevel::kModeCombine;
    Run(0.1, 1.0);
    EXPECT_TRUE(level.StageFlow().stageCompletePending) << "held while the combine dialog is up";

    m_screen.mode = HotelLevel::kModePlay;
    StepEvents().clear();
    Run(0.1, 1.1);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    // There is no "auto quests" entry at the front because questCheckPending was not raised. The
    // completion entries form one block right after the dashboard, and the clocks that follow are
    // judged by mode 279, which this very step has set.
    const std::vector<std::string> expected = {
        "dashboard", "objective alpha 0", "save game", "mode 279", "objective shown",
        // Mode 279 holds neither clock.
        "quest timers", "tutorial clear changed", "tutorial update", "object " + std::to_string(kStepper),
        "tutorial unit 50001", "tutorial unit 50002", "tutorial unit 50003"};
    EXPECT_EQ(StepEvents(), expected);
}

TEST_F(LevelUpdate, TheLastStageSavesNothingAndTheFinishedTutorialHearsOfNoUnit)
{
    CHotelLevel& level = LoadLobby();
    // On the last stage the completion step reports the end in a message and neither "save game"
    // nor "objective shown" is recorded.
    m_story.quests->lastStage = true;
    // A finished tutorial drops out of the step altogether. Mode 259 would otherwise still give
    // "tutorial clear changed", and the three "tutorial unit" entries would close the list.
    m_story.tutorial->finished = true;
    level.StageFlow().stageCompletePending = true;
    Run(0.1, 1.0);
    // The end is reported through the message window; its mode holds the quest clocks.
    const std::vector<std::string> expected = {"dashboard", "objective alpha 0",
                                               "message 'The story is over. Thank you for playing.'", "mode 259",
                                               "object " + std::to_string(kStepper)};
    EXPECT_EQ(StepEvents(), expected);
    EXPECT_TRUE(level.endReached);
}

TEST_F(LevelUpdate, WithoutAGameScreenTheUpdateRefusesOnceInTheLog)
{
    CHotelLevel& level = LoadLobby();
    level.SetGameScreen(nullptr);
    Run(0.1, 1.0);
    Run(0.1, 1.1);
    // Not even the dashboard or the scene object is recorded, so the refusal comes ahead of all
    // the recorded steps.
    EXPECT_TRUE(StepEvents().empty());
    const std::string log = m_work->LogText();
    const std::string line = "CHotelLevel::Update(...) : REFUSED : the game screen that runs the level is not available";
    const size_t first = log.find(line);
    // This has to be an ASSERT: if the line were missing, `first` would be npos, `first + 1` would
    // wrap to 0, and the check below would search the log from its start and pass.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once";
}

// ---- Hint reminders, fireplace, disco mix, unit tuning ----

TEST_F(LevelUpdate, HintRemindersStopAtTheirCountAndTheClockStopsGrowing)
{
    // Twenty steps of 0.1 s make 2 s, eight times the 0.25 s wait. There is ample time for more
    // than two reminders, so a result of 2 can come from the configured count alone.
    CHotelLevel& level = LoadLobby({{"HINT_BUTTON_NOT_PRESSED_HINT_TIMES", "2"}, {"TIME_WITHOUT_HINT_BUTTON_PRESSED", "0.25"}});
    int balloons = 0;
    for (int i = 0; i < 20; ++i) {
        // Cleared in each round, because the count below looks at the whole list and would
        // otherwise add earlier balloons again.
        StepEvents().clear();
        Run(0.1, 1.0 + 0.1 * i);
        balloons += int(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_REMIND"));
    }
    EXPECT_EQ(balloons, 2);
    EXPECT_EQ(level.DogHint().remindersShown, 2);
    // Compared for exact equality afterwards: a clock that has stopped keeps the same bits, while
    // one more step of 0.1 would show at once.
    const double frozen = level.DogHint().timeWithoutHint;
    Run(0.1, 5.0);
    EXPECT_EQ(level.DogHint().timeWithoutHint, frozen) << "no further counting once the count is reached";

    // The reminders are used up at this point, so the balloon shows that the first bone's hint
    // does not depend on their count. Two steps with a single balloon show that it is given once.
    level.DogHint().firstBoneFound = true;
    StepEvents().clear();
    Run(0.1, 5.1);
    Run(0.1, 5.2);
    EXPECT_EQ(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_FIRST_BONE"), 1);
}

// While a guest talks, the reminder and the first bone's balloon wait: their balloon shows at
// the view's top right and stood over the talk there. They come once the talk is over.
TEST_F(LevelUpdate, HintRemindersWaitWhileAGuestTalks)
{
    CHotelLevel& level = LoadLobby({{"HINT_BUTTON_NOT_PRESSED_HINT_TIMES", "2"}, {"TIME_WITHOUT_HINT_BUTTON_PRESSED", "0.25"}});
    Engine::ref_ptr<HotelObjects::CHotelUnit> guest = level.Units().FindUnit(50001);
    ASSERT_TRUE(guest);
    // The talk counts as showing with a text set and the balloon fully popped in. Further down
    // only the text is emptied while popIn stays at 1, and that is enough to end the wait.
    guest->talkBalloon.text = Engine::CString("Is anybody here?");
    guest->talkBalloon.popIn = 1.0f;
    level.DogHint().firstBoneFound = true;
    // Runs ten steps, 1 s of level time, and counts both kinds of balloon. That is four times the
    // 0.25 s wait, so a count of 0 means that the balloons were held back, not that their time had
    // not come.
    const auto shown = [&](double from) {
        int balloons = 0;
        for (int i = 0; i < 10; ++i) {
            StepEvents().clear();
            Run(0.1, from + 0.1 * i);
            balloons += int(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_REMIND"));
            balloons += int(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_FIRST_BONE"));
        }
        return balloons;
    };
    EXPECT_EQ(shown(1.0), 0) << "a tutorial balloon over the talk";
    guest->talkBalloon.text = Engine::CString();
    // Any positive number will do, since the reminder and the first bone's balloon are counted
    // together and may both appear in this second.
    EXPECT_GT(shown(2.0), 0) << "the talk is over";
}

// While the help corner shows a lesson, the reminder and the first bone's balloon wait too: they
// stand over the dog's button, where the guide and its balloon stand.
TEST_F(LevelUpdate, HintRemindersWaitWhileTheHelpShowsALesson)
{
    CHotelLevel& level = LoadLobby({{"HINT_BUTTON_NOT_PRESSED_HINT_TIMES", "2"}, {"TIME_WITHOUT_HINT_BUTTON_PRESSED", "0.25"}});
    level.DogHint().firstBoneFound = true;
    const auto shown = [&](double from) {
        int balloons = 0;
        for (int i = 0; i < 10; ++i) {
            StepEvents().clear();
            Run(0.1, from + 0.1 * i);
            balloons += int(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_REMIND"));
            balloons += int(std::count(StepEvents().begin(), StepEvents().end(), "balloon HINT_BALOON_FIRST_BONE"));
        }
        return balloons;
    };
    m_interface.helpShowing = true;
    EXPECT_EQ(shown(1.0), 0) << "a reminder over the lesson";
    // The clock is held at 0, not merely kept from showing a balloon. After the lesson the whole
    // wait of 0.25 s has to pass again, so no reminder pops up the moment the help closes.
    EXPECT_EQ(level.DogHint().timeWithoutHint, 0.0) << "the time waits too";
    m_interface.helpShowing = false;
    EXPECT_GT(shown(2.0), 0) << "the lesson is over";
}

TEST_F(LevelUpdate, TheFireBurnsOutAndTheDiscoMixFollowsItsTarget)
{
    CHotelLevel& level = LoadLobby();
    level.Fireplace().SetBurning(true);
    // With steps of 0.1 s the first leaves 0.05 s and the fire still burns. The second would go to
    // -0.05, but the time left is cut to exactly 0 and the fire goes out.
    level.Fireplace().SetTimeLeft(0.15f);
    Run(0.1, 1.0);
    EXPECT_TRUE(level.Fireplace().IsBurning());
    Run(0.1, 1.1);
    EXPECT_FALSE(level.Fireplace().IsBurning());
    EXPECT_EQ(level.Fireplace().GetTimeLeft(), 0.0f);

    // mix += 2.0 x 0.1 x (1 - mix) per step.
    level.Music().discoMixTarget = 1.0f;
    Run(0.1, 1.2);
    EXPECT_FLOAT_EQ(level.Music().discoMix, 0.2f);
    Run(0.1, 1.3);
    // The second step starts from 0.2: 0.2 + 0.2 x (1 - 0.2) = 0.36. The mix closes a fifth of the
    // remaining gap per step, so it slows down as it nears the target.
    EXPECT_FLOAT_EQ(level.Music().discoMix, 0.36f);
}

TEST_F(LevelUpdate, UnitTuningFollowsSelectionStarsAndTheCold)
{
    CHotelLevel& level = LoadLobby();
    ref_ptr<CHotelUnit> first = level.Units().FindUnit(kFirstCharacterId);
    ref_ptr<CHotelUnit> second = level.Units().FindUnit(kSecondCharacterId);
    ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    ASSERT_TRUE(first && second && dog);
    // The later checks need this: the second character stands for the selected unit and the first
    // for one that is not selected, and the two take different base speeds.
    ASSERT_EQ(level.Units().GetSelectedUnit().Get(), second.Get());
    // A rest need between the thresholds 0.4 and 0.8 (star 1): walk speed-up 1 (10 %).
    first->Needs().SetNeed(HotelObjects::kNeedRest, 0.5f);
    first->inCold = true;
    dog->inCold = true;
    Run(0.1, 1.0);
    EXPECT_FLOAT_EQ(second->walkSpeed, 4.0f) << "the selected unit takes the active speed";
    EXPECT_FLOAT_EQ(first->walkSpeed, 3.0f * 1.1f);
    // The rate follows the sped-up walking speed: 1.1 x 3.0 x 4.0 = 13.2. If the factor reached
    // the speed alone, the legs would no longer match the ground covered.
    EXPECT_FLOAT_EQ(first->walkAnimationRate, 1.1f * 3.0f * 4.0f);
    EXPECT_FLOAT_EQ(dog->walkSpeed, 3.5f);
    EXPECT_FLOAT_EQ(dog->walkAnimationRate, 3.5f * 5.0f) << "the dog's own walking animation speed";
    EXPECT_FLOAT_EQ(first->tuning.pauseMin, 2.0f) << "a character in the cold takes the cold range";
    EXPECT_FLOAT_EQ(first->tuning.pauseMax, 5.0f);
    EXPECT_FLOAT_EQ(dog->tuning.pauseMin, 3.0f) << "the dog keeps its relax range in the cold";
    EXPECT_FLOAT_EQ(dog->tuning.pauseMax, 7.0f);
    EXPECT_FLOAT_EQ(first->tuning.workSpeedup1, -0.1f);
    EXPECT_FLOAT_EQ(level.Units().needDecayRates[0], 1.0f / 300.0f);
    EXPECT_FLOAT_EQ(first->bonusValue, 0.5f) << "the bonus value is the rest need";
    // 0.9 lies above the upper threshold of 0.8, so star 2 gives 25 %: 3.0 x 1.25 = 3.75. The
    // speed is worked out from its base in each step; building on the last result would give 3.0 x
    // 1.1 x 1.25 instead.
    first->Needs().SetNeed(HotelObjects::kNeedRest, 0.9f);
    Run(0.1, 1.1);
    EXPECT_FLOAT_EQ(first->walkSpeed, 3.0f * 1.25f) << "star 2 of the rest need";
    // 0.3 is below the lower threshold of 0.4, so the factor returns to 1. A speed-up gained
    // earlier does not stick.
    first->Needs().SetNeed(HotelObjects::kNeedRest, 0.3f);
    Run(0.1, 1.2);
    EXPECT_FLOAT_EQ(first->walkSpeed, 3.0f) << "no star, no speed-up";
}

// ---- Zoom and camera ----

TEST_F(LevelUpdate, ZoomMovesTowardItsTargetAndJumpsWhenSpeedTimesStepIsOne)
{
    CHotelLevel& level = LoadLobby({{"GAME_ZOOM_SPEED", "10.0"}});
    // Speed 10 times a step of 0.1 is 1, the whole way, so the position lands on the target within
    // one step.
    level.Camera().SetZoomTarget(1.0f);
    Run(0.1, 1.0);
    EXPECT_FLOAT_EQ(level.Camera().GetZoomPosition(), 1.0f);
    EXPECT_FLOAT_EQ(level.Camera().GetZoomFactor(), 0.75f) << "position 1 gives GAME_ZOOM_MIN";
    EXPECT_FLOAT_EQ(level.Camera().GetInverseZoom(), 1.0f / 0.75f);
    level.Camera().SetZoomTarget(0.0f);
    // Half the step gives 10 x 0.05 = 0.5 of the way, so the position goes from 1 to 0.5 on its
    // way to 0.
    level.Camera().UpdateZoom(0.05);
    EXPECT_FLOAT_EQ(level.Camera().GetZoomPosition(), 0.5f);
}

TEST_F(LevelUpdate, ConversionsBetweenScreenWorldAndDrawPositions)
{
    CHotelLevel& level = LoadLobby();
    ASSERT_GT(m_width, 0);
    // Target and position are set alike, so the zoom step inside Run has nothing to move. The step
    // of 0 seconds then just brings the inverse zoom and the visible rectangle up to date.
    level.Camera().SetZoomTarget(1.0f);
    level.Camera().SetZoomPosition(1.0f);
    level.Camera().SetCameraPosition({2000.0f, 1500.0f});
    Run(0.0, 1.0);
    const float inv = level.Camera().GetInverseZoom();
    const Engine::Geometry::CRectF& view = level.Camera().GetVisibleRect();
    EXPECT_FLOAT_EQ(view.right - view.left, float(m_width) * inv);
    // The camera position is the top left corner of the unzoomed view. Zooming out widens the
    // rectangle on both sides, so its left edge lies left of 2000 while its centre stays put.
    EXPECT_FLOAT_EQ((view.left + view.right) * 0.5f, 2000.0f + float(m_width) * 0.5f) << "scaled about its centre";

    const CVector2 world = level.Camera().ScreenPointToWorld({100.0f, 50.0f});
    // With the inverse zoom of 1 / 0.75, 100 screen pixels span about 133.3 world units from the
    // view's left edge.
    EXPECT_FLOAT_EQ(world.x, view.left + 100.0f * inv);
    const CVector2 back = level.Camera().WorldPointToScreen(world);
    EXPECT_NEAR(back.x, 100.0f, 1e-3f);
    EXPECT_NEAR(back.y, 50.0f, 1e-3f);
    const CVector2 draw = level.Camera().WorldToDrawPosition({2100.0f, 1600.0f});
    EXPECT_FLOAT_EQ(draw.x, 100.0f) << "no zoom in draw positions";
    EXPECT_FLOAT_EQ(draw.y, 100.0f);
    level.Camera().SetCameraPosition({10.4f, 10.6f});
    // The offset is the negated camera position rounded to the nearest whole pixel: -10.4 becomes
    // -10 and -10.6 becomes -11. Plain truncation would give -10 for both.
    EXPECT_EQ(level.Camera().GetDrawOffset(), (Engine::Geometry::CPoint{-10, -11}));

    // The view transform maps the zoomed view rectangle about the centre onto the screen.
    const Engine::Geometry::CMatrix23 m = level.Camera().UpdateViewTransform(2.0f, 1.0f, float(m_width / 2), float(m_height / 2));
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[0][1], 0.0f);
    EXPECT_FLOAT_EQ(m.m[0][2], -float(m_width / 2) * 0.5f * 2.0f);
    const CVector2 centre = m.TransformPoint({float(m_width / 2), float(m_height / 2)});
    EXPECT_FLOAT_EQ(centre.x, float(m_width / 2));
}

TEST_F(LevelUpdate, CameraClampKeepsTheViewInTheWorldAndTheUpperBoundWins)
{
    CHotelLevel& level = LoadLobby();
    level.Camera().SetZoomPosition(0.0f); // zoom 1, inverse 1
    // A step of 0 moves nothing but recomputes the zoom factor and its inverse from the position
    // just set. The clamp needs them to know how large the view is.
    level.Camera().UpdateZoom(0.0);
    level.Camera().SetCameraPosition({-500.0f, -500.0f});
    level.Camera().ClampCamera();
    EXPECT_EQ(level.Camera().GetCameraPosition(), (CVector2{0.0f, 0.0f}));
    level.Camera().SetCameraPosition({99999.0f, 99999.0f});
    level.Camera().ClampCamera();
    // The camera position is the view's top left corner, so its largest value is the world's size
    // less the view's: 5600 wide and 4000 high, at inverse zoom 1.
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPosition().x, 5600.0f - float(m_width));
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPosition().y, 4000.0f - float(m_height));
}

// The scroll area bounds the view, not only the glides: edge scrolling and panning (which move
// the camera and leave the clamp to the update) stop at its edges, at any zoom.
TEST_F(LevelUpdate, CameraClampKeepsTheViewInTheScrollArea)
{
    CHotelLevel& level = LoadLobby();
    const Engine::Geometry::CRect area{1000, 800, 3400, 2600};
    level.Camera().SetCameraLimits(area);
    for (const float zoomPosition : {0.0f, 1.0f}) {
        level.Camera().SetZoomPosition(zoomPosition);
        level.Camera().UpdateZoom(0.0);
        // The first start lies beyond the area's left and top, the second beyond its right and
        // bottom, so the two together exercise all four edges at both zoom positions.
        for (const CVector2 start : {CVector2{-500.0f, -500.0f}, CVector2{99999.0f, 99999.0f}}) {
            level.Camera().SetCameraPosition(start);
            level.Camera().ClampCamera();
            // ClampCamera moves the camera position. The rectangle is refreshed after it so that
            // the checks read the clamped view and not the one from before.
            level.Camera().UpdateVisibleRect();
            const Engine::Geometry::CRectF view = level.Camera().GetVisibleRect();
            EXPECT_GE(view.left, float(area.left) - 0.5f) << zoomPosition;
            EXPECT_GE(view.top, float(area.top) - 0.5f) << zoomPosition;
            EXPECT_LE(view.right, float(area.right) + 0.5f) << zoomPosition;
            EXPECT_LE(view.bottom, float(area.bottom) + 0.5f) << zoomPosition;
        }
    }
}

TEST_F(LevelUpdate, GlideEasesToItsTargetInItsDurationAndShortGlidesEndAtOnce)
{
    CHotelLevel& level = LoadLobby();
    level.Camera().UpdateZoom(0.0);
    level.Camera().SetCameraPosition({1000.0f, 1000.0f});
    level.Camera().UpdateVisibleRect();
    const CVector2 start = level.Camera().GetCameraPoint(true);
    // The offsets form a 3-4-5 triangle: the root of 300² + 400² is 500. The duration of 0.044 x
    // √500 is then about 0.98 s.
    const CVector2 target{start.x + 300.0f, start.y + 400.0f}; // 500 pixels away
    level.Camera().StartCameraGlide(false, target.x, target.y);
    const double duration = 0.044 * std::sqrt(500.0);
    // The argument is the absolute time, not a step length. The return value tells whether the
    // glide is still going on, which is why the call past the end returns false.
    EXPECT_TRUE(level.Camera().UpdateCameraGlide(10.0));
    EXPECT_EQ(level.Camera().GetCameraPoint(true), start) << "the first step only remembers where it starts";
    EXPECT_TRUE(level.Camera().UpdateCameraGlide(10.0 + duration / 2));
    EXPECT_NEAR(level.Camera().GetCameraPoint(true).x, start.x + 150.0f, 0.01f) << "half way at half time";
    // One percent past the duration, so that rounding cannot leave the glide just short of its
    // end. The overshoot in time does not carry the camera beyond the target.
    EXPECT_FALSE(level.Camera().UpdateCameraGlide(10.0 + duration * 1.01));
    EXPECT_NEAR(level.Camera().GetCameraPoint(true).x, target.x, 0.01f);
    EXPECT_NEAR(level.Camera().GetCameraPoint(true).y, target.y, 0.01f);
    EXPECT_FALSE(level.Camera().IsGliding());

    // Shorter than a pixel: a glide for this one step, then none.
    const CVector2 here = level.Camera().GetCameraPoint(true);
    level.Camera().StartCameraGlide(false, here.x + 0.5f, here.y);
    EXPECT_TRUE(level.Camera().UpdateCameraGlide(20.0));
    EXPECT_FALSE(level.Camera().UpdateCameraGlide(20.1));

    // A jump completes in the same call.
    level.Camera().RequestCameraJump(2000.0f, 2000.0f);
    EXPECT_FALSE(level.Camera().UpdateCameraGlide(30.0));
    EXPECT_EQ(level.Camera().GetCameraPoint(true), (CVector2{2000.0f, 2000.0f}));

    // Near the world's edge the target stops at the camera limits.
    level.Camera().StartCameraGlide(true, 5590.0f, 3990.0f);
    level.Camera().UpdateCameraGlide(40.0);
    // With `true` the camera stands at its limit after a single update, while the earlier glides
    // with `false` spent theirs on remembering the start. The limit for the centre is 5600 - 1
    // less half the screen width, and the same goes for the height.
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPoint(true).x, float(5600 - 1 - m_width / 2));
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPoint(true).y, float(4000 - 1 - m_height / 2));
}

TEST_F(LevelUpdate, EdgeScrollMovesDiagonallyAtTheSpeedAndNotAwayFromTheBorders)
{
    CHotelLevel& level = LoadLobby();
    level.Camera().UpdateZoom(0.0);
    level.Camera().SetCameraPosition({2000.0f, 2000.0f});
    PointAt(m_width / 2, m_height / 2);
    level.Camera().UpdateEdgeScroll(true, 0.1);
    EXPECT_EQ(level.Camera().GetCameraPosition(), (CVector2{2000.0f, 2000.0f}));
    EXPECT_FALSE(level.Camera().IsEdgeScrollLatched());

    // The bottom-right corner: 600 px/s toward it, 60 px along the diagonal in 0.1 s.
    PointAt(m_width - 1, m_height - 1);
    level.Camera().UpdateEdgeScroll(true, 0.1);
    const CVector2 moved = level.Camera().GetCameraPosition() - CVector2{2000.0f, 2000.0f};
    // The length is checked, not each axis: moving 60 px on both axes at once would give about
    // 84.9 px and make diagonal scrolling faster than straight scrolling.
    EXPECT_NEAR(moved.Length(), 60.0f, 1e-3f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_GT(moved.y, 0.0f);
    EXPECT_TRUE(level.Camera().IsEdgeScrollLatched());
    // The position from before the scroll is kept alongside the new one. The tutorial is told
    // about the movement too, as the next check shows.
    EXPECT_EQ(level.Camera().GetPreviousCameraPosition(), (CVector2{2000.0f, 2000.0f}));
    EXPECT_NE(std::find(StepEvents().begin(), StepEvents().end(), "tutorial level moved"), StepEvents().end());

    // Outside the window (negative coordinates) it still scrolls: the permit was taken inside.
    PointAt(-20, m_height / 2, false);
    const CVector2 before = level.Camera().GetCameraPosition();
    level.Camera().UpdateEdgeScroll(true, 0.1);
    // The pointer is at half height beyond the left side, so the full 60 px go to x, toward
    // smaller values.
    EXPECT_NEAR(level.Camera().GetCameraPosition().x, before.x - 60.0f, 1e-3f);

    // Not allowed (another mode than plain play): nothing, and the latch goes; a new scroll
    // then takes the permit anew, which is now refused outside the window.
    level.Camera().UpdateEdgeScroll(false, 0.1);
    EXPECT_FALSE(level.Camera().IsEdgeScrollLatched());
    const CVector2 still = level.Camera().GetCameraPosition();
    level.Camera().UpdateEdgeScroll(true, 0.1);
    // The pointer has not moved since it left the window. The same call scrolled a moment ago
    // while latched, and now does nothing because the latch is gone.
    EXPECT_EQ(level.Camera().GetCameraPosition(), still);
}

TEST_F(LevelUpdate, PanningMovesTheCameraOppositeToThePointerTimesTheInverseZoom)
{
    CHotelLevel& level = LoadLobby();
    level.Camera().SetZoomPosition(1.0f);
    level.Camera().UpdateZoom(0.0);
    level.Camera().SetCameraPosition({2000.0f, 2000.0f});
    PointAt(400, 300);
    level.Camera().StartPanning(400, 300);
    // The game level dialog reports the right button held.
    level.Interaction().rightButtonHeld = true;
    PointAt(430, 290);
    level.Camera().UpdateEdgeScroll(true, 0.1);
    // The pointer moved by (30, -10). At zoom 0.75 that is 40 and about 13.3 world units, so the
    // camera goes 40 to the left and 13.3 down, and the ground stays under the pointer.
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPosition().x, 2000.0f - 30.0f / 0.75f);
    EXPECT_FLOAT_EQ(level.Camera().GetCameraPosition().y, 2000.0f + 10.0f / 0.75f);
    level.Interaction().rightButtonHeld = false;
    level.Camera().UpdateEdgeScroll(true, 0.1);
    EXPECT_FALSE(level.Camera().IsPanning()) << "panning ends with its button";
}

// ---- Queries ----

TEST_F(LevelUpdate, RoomQueriesUseHalfOpenBoxesAndPortalsGiveTheirActiveRoom)
{
    Start();
    Builder().Room("west", 1, {100, 100, 115, 110}, true);
    m_builder->Room("east", 2, {115, 100, 130, 110}, false);
    // The two rooms meet at cell column 115 and the portal covers columns 113 to 117, so it
    // reaches into both of them. East is inactive, which leaves west as the room the portal can
    // give.
    m_builder->Portal("door", {113, 103, 117, 107}, 0, 0, 115, 103, 115, 107);
    CHotelLevel& level = LoadBuilt();
    CHotelRoom* west = level.Rooms().FindRoom(1);
    ASSERT_TRUE(west);
    const Engine::Geometry::CRect box = west->GetRect();
    // The box's left and top hold; its right and bottom do not (on the row through the
    // leftmost corner and the column through the top corner, which the outline covers).
    const DemoGame::CPlaceBuilder::SPoint leftCorner = DemoGame::CellToWorld(100, 110);
    // A made-up non-null value that is compared but not dereferenced. It lets the checks tell an
    // out parameter that was written from one that was left alone.
    CHotelRoom* found = reinterpret_cast<CHotelRoom*>(1);
    EXPECT_TRUE(level.Rooms().FindRoomAt(-1, found, false, box.left + 1, int32_t(leftCorner.y)));
    EXPECT_EQ(found, west);
    EXPECT_FALSE(level.Rooms().FindRoomAt(1, found, false, box.right, (box.top + box.bottom) / 2));
    EXPECT_EQ(found, nullptr) << "the out room is cleared first";
    EXPECT_FALSE(level.Rooms().FindRoomAt(1, found, false, (box.left + box.right) / 2, box.bottom));

    // A point of the portal outside both rooms' shared part gives the active room.
    const DemoGame::CPlaceBuilder::SPoint inPortal = DemoGame::CellToWorld(116, 105);
    EXPECT_TRUE(level.Rooms().FindRoomAt(-1, found, true, int32_t(inPortal.x), int32_t(inPortal.y)));
    EXPECT_EQ(found, west);
    // The target cell's room decides, not the start's.
    EXPECT_TRUE(level.Navigation().IsTargetInActiveRoom({0, 0}, level.Navigation().WorldToCell(inPortal.x, inPortal.y)));
    const DemoGame::CPlaceBuilder::SPoint deepEast = DemoGame::CellToWorld(125, 105);
    // Start and target are swapped in quality here: (105, 105) lies in the active west room, but
    // cell 125 lies deep in the inactive east and outside the portal, so the answer is no.
    EXPECT_FALSE(level.Navigation().IsTargetInActiveRoom({105, 105}, level.Navigation().WorldToCell(deepEast.x, deepEast.y)));
}

TEST_F(LevelUpdate, UnitServicesNeverTouchTheWrongUnit)
{
    CHotelLevel& level = LoadLobby();
    EXPECT_FALSE(level.Units().FindUnit(12345));
    level.Units().SetUnitHintMask(0xff, 7);
    EXPECT_EQ(level.Units().FindUnit(kFirstCharacterId)->Hint().hintValue, 7);
    EXPECT_EQ(level.Units().FindUnit(kSecondCharacterId)->Hint().hintValue, 7);
    EXPECT_EQ(level.Units().GetDog()->Hint().hintValue, 0) << "never the dog";
    // Mask 2 names the second character alone. The first goes from 7 to 0, so a clear bit resets
    // the hint and does not keep the old value.
    level.Units().SetUnitHintMask(2, 5);
    EXPECT_EQ(level.Units().FindUnit(kFirstCharacterId)->Hint().hintValue, 0);
    EXPECT_EQ(level.Units().FindUnit(kSecondCharacterId)->Hint().hintValue, 5);

    // Bits 0 and 1 decide, and exactly one of them must be set. Mask 5 gives 0 and mask 6 gives 1
    // because bit 2 is ignored, while 0, 3 and 4 name no single unit and give -1.
    const struct
    {
        int32_t mask;
        int32_t index;
    } masks[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {5, 0}, {6, 1}, {4, -1}};
    for (const auto& m : masks)
        EXPECT_EQ(HotelLevel::UnitIndexFromMask(m.mask), m.index) << m.mask;
}

TEST_F(LevelUpdate, WakeUnitAtObjectWakesTheHighestBitsUnitAndMaskZeroIsANoOp)
{
    CHotelLevel& level = LoadLobby();
    ref_ptr<CHotelUnit> first = level.Units().FindUnit(kFirstCharacterId);
    ref_ptr<CHotelUnit> second = level.Units().FindUnit(kSecondCharacterId);
    const CVector2 firstStart = first->position, secondStart = second->position;
    level.Units().WakeUnitAtObject(0, kStepper);
    EXPECT_EQ(first->position, firstStart);
    EXPECT_EQ(second->position, secondStart);

    // Hidden beforehand so that the visibility check below proves that the wake-up shows the unit
    // again.
    second->SetVisible(false, true);
    level.Units().WakeUnitAtObject(3, kStepper);
    const CVector2 p = level.Objects().GetObjectById(kStepper)->screenPosition;
    const CVector2 cell = level.Navigation().WorldToCell(p.x, p.y);
    // The unit is put on the whole cell under the object, with the fraction cut off. Mask 3 names
    // both characters here, and unlike UnitIndexFromMask, which gives -1 for it, the wake-up takes
    // the higher one.
    EXPECT_EQ(second->position, (CVector2{std::trunc(cell.x), std::trunc(cell.y)})) << "the highest bit wins";
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(first->position, firstStart);
    // The woken character gets up: a wake-up order of 100 s, and state 6 at once.
    ASSERT_TRUE(second->GetPattern());
    EXPECT_EQ(second->GetPattern()->kind, 14);
    ASSERT_EQ(second->GetPattern()->GetCommands().size(), 1u);
    EXPECT_FLOAT_EQ(second->GetPattern()->GetCommands().front()->timer, 100.0f);
    // No level step has run since the wake-up, so the state must have been set by the call itself.
    EXPECT_EQ(second->state, kUnitGettingUp);
    EXPECT_FALSE(first->GetPattern());
    EXPECT_EQ(m_work->LogText().find("WakeUnitAtObject"), std::string::npos) << "nothing refused";
}

TEST_F(LevelUpdate, PendingVideoAndSkipTimeFollowTheScreenMode)
{
    CHotelLevel& level = LoadLobby();
    level.VideoMessages().Request(7);
    const struct
    {
        int32_t mode;
        bool replay;
        int32_t expected;
    } cases[] = {{256, false, 7}, {261, false, -1}, {278, false, 7}, {259, false, -1}, {261, true, 7}};
    // The video is requested once, ahead of the loop. Modes that report -1 hide it without
    // dropping it, since later cases read 7 again; with replay set, mode 261 lets it through as
    // well.
    for (const auto& c : cases) {
        m_screen.mode = c.mode;
        level.VideoMessages().SetReplay(c.replay);
        EXPECT_EQ(level.GetPendingVideoId(), c.expected) << c.mode << " " << c.replay;
    }
    for (int skip = 0; skip < 2; ++skip)
        level.MiniGames().OnDone(true);
    ASSERT_EQ(level.MiniGames().GetSkipCount(), 2);
    // The fill time grows with each skipped game: 10 + 2 x 5 = 20 seconds after two skips.
    EXPECT_DOUBLE_EQ(level.MiniGames().GetSkipFillTime(), 10.0 + 2 * 5.0);
}

TEST_F(LevelUpdate, TuningValuesThatDivideAreAtLeastOneAndTheClampIsLogged)
{
    CHotelLevel& level =
        LoadLobby({{"NUM_TRACKS", "0"}, {"TALK_POSITION_ANGLE_STEPS", "-3"}, {"DOG_HINT_BONES_TO_ACTIVATE", "4"}});
    EXPECT_EQ(level.Resources().GetDivisorSetting(HotelLevel::kNumTracks), 1);
    EXPECT_EQ(level.Resources().GetDivisorSetting(HotelLevel::kTalkPositionAngleSteps), 1);
    EXPECT_EQ(level.Resources().GetDivisorSetting(HotelLevel::kDogHintBonesToActivate), 4);
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("CHotelLevel: setting 'NUM_TRACKS' is 0; it divides, so 1 is used"), std::string::npos);
    EXPECT_NE(log.find("CHotelLevel: setting 'TALK_POSITION_ANGLE_STEPS' is -3; it divides, so 1 is used"),
              std::string::npos);
    // A value that is usable as it stands must not be logged, so the log stays limited to settings
    // that were really changed.
    EXPECT_EQ(log.find("'DOG_HINT_BONES_TO_ACTIVATE' is"), std::string::npos);

    // The talk stand point reads the steps the same way: one step, so no candidate is tried
    // and the target stays; the clamp is said once more.
    const auto clampLines = [&] {
        // The log is read anew at each call, and the search resumes one character past the last
        // hit, so the result is the total number of such lines so far.
        const std::string text = m_work->LogText();
        size_t count = 0;
        for (size_t at = text.find("'TALK_POSITION_ANGLE_STEPS' is -3"); at != std::string::npos;
             at = text.find("'TALK_POSITION_ANGLE_STEPS' is -3", at + 1))
            ++count;
        return count;
    };
    // Counted first because the read further up has already logged the clamp. The test then asks
    // for exactly one line more, which means that the setting is read once for each search of a
    // stand point.
    const size_t before = clampLines();
    CVector2 target{130.5f, 130.5f};
    level.Talk().FindTalkPosition({126.5f, 130.5f}, target);
    EXPECT_EQ(target, (CVector2{130.5f, 130.5f}));
    EXPECT_EQ(clampLines(), before + 1);
}

TEST_F(LevelUpdate, TriggerKeysReachEveryWaitingObjectAndACycleInTheDataIsStopped)
{
    Start();
    InstallStoryMaker(&m_story);
    Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
    const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
    // 18902 waits for 91001 and fires 91002; 18903 waits for 91002 (first and second key) and
    // fires 91001 back: a cycle.
    auto* a = m_builder->Object("ObjectsActive", "a", "LevelTest::CStepObject", 18902, p.x, p.y, 10, 10);
    m_builder->Int(a, "trigger", 91001);
    m_builder->Int(a, "ownedtrigger", 91002);
    auto* b = m_builder->Object("ObjectsActive", "b", "LevelTest::CStepObject", 18903, p.x, p.y, 10, 10);
    m_builder->Int(b, "trigger", 91002);
    m_builder->Int(b, "trigger2", 91002);
    m_builder->Int(b, "ownedtrigger", 91001);
    m_builder->Room("cellar", 5, {100, 100, 110, 110}, false);
    CHotelLevel& level = LoadBuilt();
    // The room waits for the outer key through its second trigger, so the test can check that
    // rooms are still served although the objects' cycle was cut off.
    level.Rooms().FindRoom(5)->trigger2 = 91001;
    StepEvents().clear();

    level.ApplyTriggerKey(91001, false, nullptr);
    // Guards the four indexed reads below; a shorter list would otherwise be read out of bounds.
    ASSERT_GE(StepEvents().size(), 4u);
    EXPECT_EQ(StepEvents()[0], "remove key -1 91001 -1") << "the quests' lists first";
    EXPECT_EQ(StepEvents()[1], "trigger 18902");
    // The first key's reaction fires on from within, so the whole remaining cycle runs before this
    // object gets to its second key. A "trigger2" entry for this pass can follow only once the
    // nested passes have returned.
    EXPECT_EQ(StepEvents()[2], "trigger 18903") << "the first key before the second on one object";
    EXPECT_EQ(StepEvents()[3], "trigger 18902") << "the cycle goes round";
    const auto fired = std::count(StepEvents().begin(), StepEvents().end(), "trigger 18902");
    // One round takes two passes, 91001 and then 91002, and 18902 reacts to the first of them. The
    // 16 passes named in the log line therefore make 8 reactions.
    EXPECT_EQ(fired, HotelLevel::kMaxTriggerDepth / 2) << "stopped at the depth guard";
    EXPECT_NE(m_work->LogText().find("Trigger key 91001 fired 16 passes deep; a cycle in the data is stopped"),
              std::string::npos);
    EXPECT_TRUE(level.Rooms().FindRoom(5)->active) << "the room's second key activates it";
    EXPECT_FALSE(level.Rooms().FindRoom(5)->activeFromInside);
}

TEST_F(LevelUpdate, APendingObjectUseIsCarriedOutOnceByTheSelectedUnitAfterTheUnitsStep)
{
    CHotelLevel& level = LoadLobby();
    level.StageFlow().pendingObjectUse = kStepper;
    Run(0.1, 1.0);
    EXPECT_EQ(level.StageFlow().pendingObjectUse, -1);
    // Needed before the read at size() - 2: the size is unsigned, and with fewer than two entries
    // the subtraction would wrap to a huge index.
    ASSERT_GE(StepEvents().size(), 2u);
    // Coming last shows that the use follows the units' step. 50002 is the character selected
    // after loading, and the coordinates handed on are 0,0, not the object's position.
    EXPECT_EQ(StepEvents().back(), "used at 0,0 by 50002");
    EXPECT_EQ(StepEvents()[StepEvents().size() - 2], "tutorial unit 50003") << "after the units";
    StepEvents().clear();
    Run(0.1, 1.1);
    EXPECT_EQ(std::count(StepEvents().begin(), StepEvents().end(), "used at 0,0 by 50002"), 0);

    // An id without object is dropped without a use.
    level.StageFlow().pendingObjectUse = 4242;
    Run(0.1, 1.2);
    // The request is cleared although nothing could be done with it. Were it kept, the unknown id
    // would be looked up again in each step.
    EXPECT_EQ(level.StageFlow().pendingObjectUse, -1);
}

// ---- The path finder's grids and slice ----

TEST_F(LevelUpdate, EveryStepRestoresThePathGridsAndGivesTheFinderItsSlice)
{
    CHotelLevel& level = LoadLobby();
    CAStarPathFinder* finder = level.Navigation().GetPathFinder();
    ASSERT_NE(finder, nullptr);
    // Cells an object entered in the last step are blocked in the finder's copy only; the next
    // step starts again from the level's own masks.
    std::vector<uint8_t>& copy = finder->GetBlockMask().bits;
    const std::vector<uint8_t> pristine = level.Navigation().GetBlockMask();
    // The level's mask may be longer than the grid's rows (its last row padded).
    ASSERT_FALSE(copy.empty());
    // The comparison runs over the length of the finder's copy, so the level's mask must be at
    // least as long or it would be read past its end.
    ASSERT_GE(pristine.size(), copy.size());
    std::fill(copy.begin(), copy.end(), uint8_t(0xFF));
    Run(0.1, 1.0);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), pristine.begin()));

    // A request across the lobby is worked on in the level's steps until its path is written.
    const DemoGame::SCellRect& lobby = DemoGame::HotelCells::kLobby;
    // The finder is given the addresses of the mover and of its point list and fills them in
    // during later steps. The mover has to stay alive and in place until its request is settled.
    CUnitMover mover;
    ASSERT_TRUE(finder->RequestPath(lobby.x0 + 2.5f, lobby.y0 + 2.5f, lobby.x1 - 2.5f, lobby.y1 - 2.5f,
                                    &mover.points, &mover));
    int steps = 0;
    // The limit of 100 steps keeps a request that is never answered from hanging the test; it then
    // fails at the check of `pending` below.
    for (double t = 1.1; mover.pending && steps < 100; t += 0.1, ++steps)
        Run(0.1, t);
    EXPECT_EQ(mover.pending, 0);
    EXPECT_EQ(mover.failed, 0);
    ASSERT_FALSE(mover.points.empty());
    EXPECT_FLOAT_EQ(mover.points.back().x, lobby.x1 - 2.5f);
    EXPECT_FLOAT_EQ(mover.points.back().y, lobby.y1 - 2.5f);
}

TEST_F(LevelUpdate, TheObjectDumpListsEveryObjectInIdOrder)
{
    CHotelLevel& level = LoadLobby();
    level.Diagnostics().DumpObjects();
    const std::string log = m_work->LogText();
    const size_t section = log.find("[OBJECTS begin]");
    ASSERT_NE(section, std::string::npos);
    const ref_ptr<IGameObject> stepper = level.Objects().GetObjectById(kStepper);
    const std::string line = "stepper, ID:" + std::to_string(kStepper) + ", Vis:1, Hov:" +
                             std::to_string(stepper->IsHoverable() ? 1 : 0) + ", Pos:" +
                             std::to_string(int32_t(stepper->screenPosition.x)) + "," +
                             std::to_string(int32_t(stepper->screenPosition.y));
    // The search starts at the dump's opening mark, so a similar line logged earlier, for instance
    // while loading, cannot satisfy it.
    EXPECT_NE(log.find(line, section), std::string::npos) << line;
    EXPECT_NE(log.find("[OBJECTS end]", section), std::string::npos);
}

TEST_F(LevelUpdate, CameraPointsAndScrollSteps)
{
    CHotelLevel& level = LoadLobby();
    level.Camera().SetCameraPosition({100.0f, 200.0f});
    const CVector2 centre = level.Camera().GetCameraPoint(true);
    EXPECT_EQ(centre, (CVector2{100.0f + float(m_width) * 0.5f, 200.0f + float(m_height) * 0.5f}));
    CVector2 point = centre + CVector2{10.0f, 20.0f};
    // Centring on a point 10 right and 20 below the old centre moves the corner by the same
    // amount, from (100, 200) to (110, 220). The `false` reads that corner, where `true` adds half
    // the screen.
    level.Camera().CenterCameraOnPoint(point);
    EXPECT_EQ(level.Camera().GetCameraPoint(false), (CVector2{110.0f, 220.0f}));

    // (3, 0) turned by a quarter turn, normalised, times 2 x 0.5, added.
    CVector2 direction{3.0f, 0.0f};
    CVector2 velocity{1.0f, 1.0f};
    CLevelCamera::AddScrollStep(std::numbers::pi_v<float> / 2.0f, 2.0f, 0.5f, direction, velocity);
    // The direction becomes (0, 1) after turning and normalising, and 2 x 0.5 = 1 is added along
    // it, so (1, 1) turns into (1, 2). The tolerance is there because the cosine of a rounded
    // quarter turn is not exactly 0.
    EXPECT_NEAR(velocity.x, 1.0f, 1e-5f);
    EXPECT_NEAR(velocity.y, 2.0f, 1e-5f);
}

// ---- Runtime emitters ----

TEST_F(LevelUpdate, RuntimeEmittersAreMadeByNameOnTheSceneClockAndExpire)
{
    CHotelLevel& level = LoadLobby();
    // The screen's scene time is the clock the emitters start on, so the instances made next must
    // report a start of 2.5 and not the level's time.
    m_screen.sceneTime = 2.5;
    const ref_ptr<Particles::CVulkFileLocalManager> world = m_data->GetCreatedEffects();
    ref_ptr<Particles::CVulkEmitterInstance> a =
        level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false), {100.0f, 200.0f},
                                        CLevelEmitters::GetRuntimeEmitterName(), false);
    ref_ptr<Particles::CVulkEmitterInstance> b =
        level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false), {5.0f, 6.0f},
                                                   "New Emitter", false);
    ASSERT_TRUE(a.IsAlive());
    ASSERT_TRUE(b.IsAlive());
    EXPECT_NE(a.Get(), b.Get()) << "independent instances";
    EXPECT_FLOAT_EQ(a->GetStartTime(), 2.5f);
    const ref_ptr<Particles::CVulkFile> file = world->FindVulkFile("vulk/in-game-created.vulk");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetInstances().size(), 2u) << "one shared file";
    EXPECT_FLOAT_EQ(file->GetTimeout(), 0.5f);

    // An unknown emitter name yields a reference that is not alive and a line in the log. Callers
    // must check the result before using it.
    EXPECT_FALSE(level.Emitters()
                     .AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false), {0, 0}, "no-such-emitter",
                                                false)
                     .IsAlive());
    EXPECT_NE(m_work->LogText().find("Unable to find Vulk emitter 'no-such-emitter'"), std::string::npos);

    m_screen.sceneTime = 0.0;
    // This emitter goes into the manager for the top effects, not the one held in `world`, so it
    // does not add to the two instances counted in the shared file.
    ref_ptr<Particles::CVulkEmitterInstance> top =
        level.Emitters().AddControlEmitter("vulk/controls-emitters-top.vulk", {1.0f, 2.0f}, "fireworks",
                                           *m_data->GetTopEffects());
    ASSERT_TRUE(top.IsAlive());
    EXPECT_FLOAT_EQ(top->GetStartTime(), 0.0f);
    ref_ptr<Particles::CVulkEmitterInstance> breath =
        level.Emitters().AddUnitEmitter("vulk/unit-emitters.vulk", {1.0f, 2.0f}, "breath");
    EXPECT_TRUE(breath.IsAlive());

    // Inactive (nothing emitted yet) for longer than the timeout: swept out of the set.
    world->MarkExpired(2.5f + 0.4f);
    world->RemoveExpired();
    EXPECT_EQ(file->GetInstances().size(), 2u);
    // The age is 0.6 s against a timeout of 0.5 s; the pass at 0.4 s kept both instances. Marking
    // and sweeping are two calls and both are needed. The set empties even though `a` and `b`
    // still hold references to the instances.
    world->MarkExpired(2.5f + 0.6f);
    world->RemoveExpired();
    EXPECT_TRUE(file->GetInstances().empty());
}

} // namespace LevelTest
