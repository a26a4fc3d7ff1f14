// The dog hint on the generated hotel, in a new game on the OpenGL driver: bones counted into
// the dog-hint button (its fill, its set icons, its enabled state, the flight that holds it),
// a hint bought by a real click on the button's left part and refused further right, the
// bones spent, the statistics line, the dog sent once the hint is due, the dashboard shown in
// full by the click, and the button's bone and its shine read back from the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/level/LevelServices.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/Tutorial.h"
#include "game/level/ItemObjects.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using GameScreenTest::CStoryScreenFixture;
using HotelObjects::IGameObject;

class DogHintTest : public CStoryScreenFixture
{
protected:
    void StartPlaying()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Level());
        m_button = Game()->GetMenu()->Dialogs().GetDogHintButton();
        ASSERT_TRUE(m_button);
        ASSERT_TRUE(m_button->baseObject) << "the button takes its pieces from the layer \"DogHint\"";
        ASSERT_TRUE(Level()->GetQuestManager());
        // The tutorial's lessons (its prompts and balloons) are over: the player plays on.
        auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
        ASSERT_TRUE(tutorial);
        tutorial->current = int32_t(tutorial->steps.size());
        RunFor(0.5);
        // The tutorial turns the dog hint on in its lessons; the test turns it on, no hint due.
        Level()->DogHint().dogHintOn = true;
        SetHintClock(0.0f);
    }
    IHotelQuestManager& Quests() { return *Level()->GetQuestManager(); }
    // The dog may point at the open uses of items of the pool and the current stage; the first
    // one's item or target (0: none).
    int32_t HintTheCurrentStage()
    {
        auto* manager = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
        if (!manager || !manager->GetCurrentStage())
            return 0;
        int32_t first = 0;
        for (const auto& stage : {manager->GetFirstStage(), manager->GetCurrentStage()})
            for (const auto& quest : stage->quests)
                if (auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                    if (!use->solved && !use->failOnly && !use->repeatable) {
                        use->dogHint = true;
                        if (first == 0)
                            first = use->itemId != 0 ? use->itemId : use->targetId;
                    }
        return first;
    }
    void SetHintClock(float seconds) { Quests().SetDogHintClock(seconds); }
    // A bone of the hotel (a special item).
    IGameObject* FindBone()
    {
        for (const auto& [id, object] : Level()->Objects().GetObjectMap())
            if (Engine::DynamicCast<HotelObjects::CSpecialItem>(object.Get()))
                return object.Get();
        return nullptr;
    }
    // What the pick-up of a bone does: one more bone, reported with its flight.
    void PickUpBone()
    {
        ++Level()->DogHint().bonesCollected;
        Level()->DogHint().UpdateBoneCounter(true, Level()->DogHint().bonesCollected - 1, true, FindBone(), false);
    }
    void Report(int32_t bones)
    {
        Level()->DogHint().bonesCollected = bones;
        Level()->DogHint().UpdateBoneCounter(false, 0, false, nullptr, true);
    }
    // A real click at that offset from the button's top-left corner, while no other dialog
    // holds the input.
    void ClickButton(int32_t x, int32_t y)
    {
        ASSERT_TRUE(m_button->IsInputAllowed()) << "a dialog holds the input";
        const Engine::Controls::SControlRect rect = m_button->GetScreenRect();
        Click(rect.left + x, rect.top + y);
        RunFor(0.3);
    }
    bool Enabled() const { return !m_button->HasStyle(Engine::Controls::STYLE_DISABLED); }
    int32_t CountLines(const std::string& text)
    {
        const std::string log = m_work->LogText();
        int32_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    CMenuDogHintButton* m_button = nullptr;
};

TEST_F(DogHintTest, TheButtonShowsTheBonesAsAFilledBoneAndSetIcons)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Level()->DogHint().GetBonesToActivate(), 3) << "the demo's hint costs three bones";
    struct SCase
    {
        int32_t bones;
        int32_t sets;
        float fill;
        bool enabled;
    } cases[] = {{0, 0, 0.0f, false}, {2, 0, 2.0f / 3, false}, {3, 0, 1.0f, true},
                 {4, 1, 1.0f / 3, true}, {6, 1, 1.0f, true},       {7, 2, 1.0f / 3, true}};
    for (const SCase& c : cases) {
        Report(c.bones);
        EXPECT_EQ(m_button->shownCount, c.sets) << c.bones << " bones";
        EXPECT_FLOAT_EQ(m_button->shownFill, c.fill) << c.bones << " bones";
        EXPECT_EQ(Enabled(), c.enabled) << c.bones << " bones";
        EXPECT_FALSE(m_button->setCompleted) << "an immediate report completes no set";
        RunFor(0.2);
        EXPECT_FALSE(m_button->fillCurve) << "an immediate report starts no animation";
    }
}

TEST_F(DogHintTest, APickedUpBoneFliesThenTheBoneFillsAndACompletedSetGlows)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FindBone());
    Report(2);
    const size_t messagesBefore = m_button->messages.size();

    // The third bone completes the set: it flies first, and the button holds meanwhile.
    PickUpBone();
    EXPECT_TRUE(m_button->hold);
    EXPECT_EQ(Level()->DogHint().GetBoneFlights().size(), 1u);
    EXPECT_TRUE(m_button->setCompleted);
    EXPECT_FLOAT_EQ(m_button->shownFill, 2.0f / 3);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(m_button->shownFill, 2.0f / 3) << "the bone is still in the air";
    // The flight's two phases of a second each, then a second's fill.
    RunFor(2.0);
    EXPECT_TRUE(Level()->DogHint().GetBoneFlights().empty());
    EXPECT_FALSE(m_button->hold) << "the last bone landed";
    RunFor(1.5);
    EXPECT_FLOAT_EQ(m_button->shownFill, 1.0f);
    EXPECT_EQ(m_button->shownCount, 0);
    EXPECT_FALSE(m_button->setCompleted);
    EXPECT_GT(m_button->glowDuration, 0.0f) << "the completed set pulses the glow";
    EXPECT_EQ(m_button->messages.size(), messagesBefore + 1) << "one message rises";
    EXPECT_TRUE(Enabled());

    // A fourth bone starts a new set: one icon lights, the bone refills to a third, no message.
    PickUpBone();
    EXPECT_FALSE(m_button->setCompleted);
    RunFor(4.0);
    EXPECT_EQ(m_button->shownCount, 1);
    EXPECT_NEAR(m_button->shownFill, 1.0f / 3, 1e-5);
    EXPECT_TRUE(m_button->messages.empty()) << "the first message is gone after four seconds, none came";
}

TEST_F(DogHintTest, AClickOnTheButtonBuysAHintAndTheDogIsSent)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel& level = *Level();
    // Items lying about would be the dog's first target: this test's hint is the stage's.
    std::vector<Engine::ref_ptr<HotelObjects::IGameObject>> loose;
    level.Objects().CollectLooseItems(loose);
    for (const auto& item : loose)
        item->SetVisible(false, true);
    Report(4);
    RunFor(0.3);
    ASSERT_TRUE(level.DogHint().IsDogHintAvailable());
    // Right of the active part the click is not the button's.
    ClickButton(m_button->activeWidth, 50);
    EXPECT_EQ(level.DogHint().bonesCollected, 4);
    EXPECT_EQ(level.DogHint().dogHintsUsed, 0);

    ClickButton(20, 50);
    EXPECT_EQ(level.DogHint().bonesCollected, 1) << "a hint costs three bones";
    EXPECT_EQ(level.DogHint().dogHintsUsed, 1);
    EXPECT_TRUE(level.DogHint().dogHintRequested);
    EXPECT_TRUE(Logged("SURVEY: DOG_HINT_USED_TIME_0 = "));
    EXPECT_EQ(m_button->shownCount, 0) << "a spent hint is shown at once";
    EXPECT_NEAR(m_button->shownFill, 1.0f / 3, 1e-5);
    EXPECT_FALSE(Enabled());
    // The hint is due: the dog is busy, and no second hint can be bought while it is.
    EXPECT_GT(Quests().GetDogHintClock(), Quests().GetStageHintTime());
    EXPECT_TRUE(level.DogHint().IsDogBusy());
    level.DogHint().bonesCollected = 6;
    EXPECT_FALSE(level.DogHint().IsDogHintAvailable()) << "a hint is due already";
    ClickButton(20, 50);
    EXPECT_EQ(level.DogHint().bonesCollected, 6);
    EXPECT_EQ(CountLines("SURVEY: DOG_HINT_USED_TIME_"), 1);

    // Nothing of the stage is dog-hinted yet: the quests give no target and the dog stays.
    const Engine::ref_ptr<HotelObjects::CHotelUnit> dog = level.Units().GetDog();
    ASSERT_TRUE(dog);
    EXPECT_FALSE(dog->Hint().hintActive);
    // With the stage's uses dog-hinted, the due hint sends the dog along the route from the
    // origin room with its camera, and the object it shows sparkles.
    ASSERT_NE(HintTheCurrentStage(), 0) << "the first stage has an open use of an item";
    bool fetch = false;
    std::vector<int32_t> items;
    int32_t unitIndex = -1;
    const int32_t expected = Quests().FindDogHintTarget(fetch, items, unitIndex);
    ASSERT_GT(expected, 0) << "the quests point at an object of the hotel";
    for (int i = 0; i < 10 && !dog->Hint().hintActive; ++i)
        Step();
    ASSERT_TRUE(dog->Hint().hintActive);
    EXPECT_TRUE(level.DogHint().IsInputLocked()) << "the dog leads with the camera";
    EXPECT_TRUE(dog->Hint().hintShown);
    EXPECT_TRUE(dog->Hint().hintCamera);
    EXPECT_EQ(dog->Hint().hintTargetId, expected);
    EXPECT_EQ(level.DogHint().hintHighlightedObject, expected);
    auto* hinted =
        Engine::DynamicCast<HotelObjects::CGamePlaceObject>(level.Objects().GetObjectById(level.DogHint().hintHighlightedObject).Get());
    ASSERT_TRUE(hinted);
    const Engine::ref_ptr<Particles::CVulkEmitterInstance> sparkle = hinted->GetDogHintEffect();
    ASSERT_TRUE(sparkle) << "the hinted object sparkles";
    EXPECT_TRUE(sparkle->IsEmitting());
    // The dog walks to its target.
    RunFor(2.0);
    EXPECT_TRUE(dog->HasPattern() || dog->Hint().hintGlided) << "the dog follows its hint";

    // Once no hint is due, the dog drops it and the object stops sparkling.
    SetHintClock(0.0f);
    RunFor(0.3);
    EXPECT_FALSE(dog->Hint().hintActive);
    EXPECT_FALSE(dog->Hint().hintShown);
    EXPECT_EQ(level.DogHint().hintHighlightedObject, 0);
    EXPECT_FALSE(sparkle->IsEmitting()) << "the sparkle stops once the dog no longer shows it";
    EXPECT_FALSE(level.DogHint().IsInputLocked());

    // Free hints spend no bones; the second use is numbered 1.
    level.DogHint().freeHints = true;
    ASSERT_TRUE(level.DogHint().IsDogHintAvailable());
    level.DogHint().UseDogHint();
    EXPECT_EQ(level.DogHint().bonesCollected, 6);
    EXPECT_TRUE(Logged("SURVEY: DOG_HINT_USED_TIME_1 = "));
}

TEST_F(DogHintTest, ABoneCountOfZeroPerHintIsTakenAsOneAndLogged)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    auto* setting = Engine::DynamicCast<Engine::CIntSetting>(
        Level()->GetPartManager()->GetSettings().GetSetting(Engine::CString("DOG_HINT_BONES_TO_ACTIVATE")));
    ASSERT_TRUE(setting);
    setting->SetValue(0);
    EXPECT_EQ(Level()->DogHint().GetBonesToActivate(), 1);
    Report(2);
    EXPECT_EQ(m_button->shownCount, 1);
    EXPECT_FLOAT_EQ(m_button->shownFill, 1.0f);
    EXPECT_TRUE(Logged("DOG_HINT_BONES_TO_ACTIVATE' is 0"));
    setting->SetValue(3);
}

TEST_F(DogHintTest, TheMainBoneIsDrawnFilledFromTheBottom)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const Engine::Controls::SControlRect rect = m_button->GetScreenRect();
    const CHotelMenusManager::SPlaceRect bone = CHotelMenusManager::GetControlRect(*m_button->boneObject);
    // The bone's bar (its rows 13 to 27 of 40), low and high on its middle column.
    const int32_t x = rect.left + bone.x + bone.width / 2;
    const int32_t low = rect.top + bone.y + 26;
    const int32_t high = rect.top + bone.y + 15;
    auto pixel = [&](int32_t px, int32_t py) {
        uint32_t value = 0;
        Frame([&] { value = BackBufferPixel(px, py); });
        return value;
    };
    Report(0);
    RunFor(0.2);
    const uint32_t emptyLow = pixel(x, low);
    const uint32_t emptyHigh = pixel(x, high);
    // One bone of three: the lowest third (rows 26 on) is filled.
    Report(1);
    RunFor(0.2);
    const uint32_t partLow = pixel(x, low);
    const uint32_t partHigh = pixel(x, high);
    Report(3);
    RunFor(0.2);
    const uint32_t fullHigh = pixel(x, high);
    EXPECT_NE(partLow, emptyLow) << "a third fills the lowest part";
    EXPECT_EQ(partHigh, emptyHigh) << "the top third stays empty";
    EXPECT_NE(fullHigh, emptyHigh) << "a full bone reaches the top";
}

TEST_F(DogHintTest, TheShineTakesItsLengthFromTheDataAndSweepsOverTheBoneWhileAHintIsReady)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // The length is the sub-scene "bone_shine" of the button's own scene file, at its speed.
    auto* file = static_cast<Engine::Graphics::PlaceFile::CPlaceFile*>(
        m_button->GetPlaceObject()->GetFile()->GetCompanion());
    ASSERT_TRUE(file);
    const Engine::ref_ptr<Engine::CReferenced> node = file->GetScene();
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
    ASSERT_TRUE(scene) << "the game view's file has a scene";
    const Engine::ref_ptr<Engine::CReferenced> child = Engine::Graphics::PlaceFile::FindChildByName(scene, "bone_shine");
    auto* shineScene = Engine::DynamicCast<Engine::Scene::CSubScene>(child.Get());
    ASSERT_TRUE(shineScene) << "the scene has the sub-scene \"bone_shine\"";
    ASSERT_GT(scene->GetInterval().speed, 0.0f);
    EXPECT_FLOAT_EQ(m_button->shineDuration, float(shineScene->GetTimeSpan() / scene->GetInterval().speed));
    const float period = Level()->Resources().GetFloatSetting("DOG_HINT_BUTTON_SHINE_PERIOD");
    ASSERT_GT(m_button->shineDuration, 0.3f);
    ASSERT_LT(m_button->shineDuration + 0.5f, period) << "the shine is a short part of its period";
    EXPECT_FALSE(Logged("has no sub-scene 'bone_shine'"));

    // No hover glow: the pointer rests away from the button.
    MoveTo(300, 300);
    RunFor(0.5);
    ASSERT_FALSE(m_button->IsHovered());
    const Engine::Controls::SControlRect rect = m_button->GetScreenRect();
    const CHotelMenusManager::SPlaceRect bone = CHotelMenusManager::GetControlRect(*m_button->boneObject);
    // A row across the bone's upper middle, where the plate shows between the bone's knobs and
    // under the gleam's upper part.
    const int32_t row = rect.top + bone.y + 6;
    const int32_t first = rect.left + bone.x + 20;
    const int32_t last = rect.left + bone.x + bone.width - 20;
    auto scan = [&] {
        std::vector<uint32_t> pixels;
        Frame([&] {
            for (int32_t x = first; x <= last; ++x)
                pixels.push_back(BackBufferPixel(x, row));
        });
        return pixels;
    };
    // The column that changed most against the plain row, and by how much (summed channels).
    auto brightest = [&](const std::vector<uint32_t>& plain, const std::vector<uint32_t>& now, int32_t& column) {
        int32_t best = 0;
        column = -1;
        for (size_t i = 0; i < now.size(); ++i) {
            int32_t change = 0;
            for (int shift = 0; shift < 24; shift += 8)
                change += std::abs(int32_t((now[i] >> shift) & 0xFF) - int32_t((plain[i] >> shift) & 0xFF));
            if (change > best) {
                best = change;
                column = int32_t(i);
            }
        }
        return best;
    };

    for (const int32_t bones : {3, 2}) {
        SCOPED_TRACE(testing::Message() << bones << " bones");
        Report(bones);
        const bool ready = Level()->DogHint().IsDogHintAvailable();
        ASSERT_EQ(ready, bones == 3);
        // Outside the shine: the plain row.
        m_button->shineTime = m_button->shineDuration + 0.2f;
        Step();
        const std::vector<uint32_t> plain = scan();
        // The shine starts again (as a completed set restarts it) and runs one period.
        m_button->shineTime = 0.0f;
        int32_t lastColumn = -1, firstColumn = -1, shown = 0;
        const int32_t steps = int32_t(period * 10.0f);
        for (int32_t i = 0; i < steps; ++i) {
            // The step evaluates the sub-scene at this clock, then advances it.
            const float evaluated = m_button->shineTime;
            Step();
            const bool running = m_button->shineTime < m_button->shineDuration;
            int32_t column = -1;
            const int32_t change = brightest(plain, scan(), column);
            // The plate lets a little of the hotel behind it through, which moves: a few levels
            // of change are not the gleam.
            if (!ready || !running) {
                EXPECT_LE(change, 12) << "no shine at " << evaluated << " s";
                continue;
            }
            // Between its fade-in and its fade-out the gleam is plainly there, further right
            // each step.
            if (evaluated >= 0.25f * m_button->shineDuration && evaluated <= 0.65f * m_button->shineDuration) {
                EXPECT_GT(change, 60) << "the gleam at " << evaluated << " s";
                EXPECT_GT(column, lastColumn) << "the gleam moves right at " << evaluated << " s";
                if (firstColumn < 0)
                    firstColumn = column;
                lastColumn = column;
                ++shown;
            }
        }
        if (ready) {
            EXPECT_GE(shown, 3) << "the gleam shows over several frames";
            EXPECT_GE(lastColumn - firstColumn, 15) << "the gleam sweeps over the bone";
        }
    }
}

TEST_F(DogHintTest, AClickThatBuysAHintShowsTheDashboardInFullAtOnce)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameLevelDlg* panel = Controls();
    ASSERT_TRUE(panel);
    Report(4);
    RunFor(0.3);
    ASSERT_TRUE(Level()->DogHint().IsDogHintAvailable());
    ASSERT_FLOAT_EQ(panel->fade, 1.0f);
    // The dashboard is coming in again (a fade-in from nothing) when the player clicks the
    // button: the press shows it in full at once.
    const Engine::Controls::SControlRect rect = m_button->GetScreenRect();
    const int32_t x = rect.left + 20, y = rect.top + 50;
    MoveTo(x, y);
    Step();
    panel->FadeIn(0.0);
    Button(x, y, true);
    Step();
    EXPECT_EQ(Level()->DogHint().dogHintsUsed, 1) << "the press bought the hint";
    EXPECT_FLOAT_EQ(panel->fade, 1.0f) << "the dashboard is fully shown in the step of the press";
    EXPECT_TRUE(panel->HasStyle(Engine::Controls::STYLE_VISIBLE));
    Button(x, y, false);
    Step();
    EXPECT_FLOAT_EQ(panel->fade, 1.0f);

    // A press that buys nothing (no hint ready) leaves the dashboard's fade alone.
    ASSERT_FALSE(Level()->DogHint().IsDogHintAvailable());
    panel->FadeIn(0.0);
    Step();
    const float fading = panel->fade;
    ASSERT_LT(fading, 1.0f);
    Button(x, y, true);
    Step();
    EXPECT_EQ(Level()->DogHint().dogHintsUsed, 1);
    EXPECT_LT(panel->fade, 1.0f) << "no hint, no jump";
    Button(x, y, false);
    RunFor(1.0);
}

} // namespace
