// The whole tutorial played in the real game on the generated hotel: a new game with the
// story installed, the player's part done by SDL input through the window (clicks on the
// guests' icons, on the hotel's objects, the ring, the inventory's slots; the view moved at the
// screen's edge; a guest dragged and dropped; the conversations clicked through), and the story
// quests of later chapters completed through the quest manager, as their own play would. On
// the way the tutorial jumps ahead over the combine lesson, and the game is saved and continued
// while the tutorial waits for a quest, with its step, the steps' flags and the objects they
// showed back.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelRoom.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialSteps.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TutorialWorld.h"

namespace {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using GameScreenTest::CStoryScreenFixture;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// The objective dialog's button that ends the stage-complete presentation.
constexpr int32_t kObjectiveButton = 16060;

class TutorialPlay : public CStoryScreenFixture
{
protected:
    CHotelTutorial* Tutorial() { return Level() ? dynamic_cast<CHotelTutorial*>(Level()->GetTutorial()) : nullptr; }
    int32_t Current() { return Tutorial() ? Tutorial()->current : -1; }
    int32_t Kind() { return Tutorial() && !Tutorial()->IsFinished() ? Tutorial()->GetCurrentStep()->type : -1; }
    CHotelQuestManager* Quests() { return dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager()); }

    // Runs the game until the tutorial's index reaches `index` (or passes it), doing what the
    // player does for each step on the way through `act`; fails when a step holds for more than
    // a minute of game time.
    void PlayTo(int32_t index, const std::function<void(int32_t step, int32_t kind)>& act = {})
    {
        int32_t seen = -1;
        double held = 0.0;
        while (Current() < index) {
            ASSERT_TRUE(Tutorial());
            if (Current() != seen) {
                seen = Current();
                held = 0.0;
                if (act)
                    act(seen, Kind());
                ASSERT_FALSE(HasFatalFailure());
                if (Current() != seen)
                    continue;
            }
            // The stage-complete presentation waits for its button.
            if (Game()->GetMode() == HotelGameScreen::kModeStageComplete) {
                RunFor(3.0);
                if (CHotelObjectiveDlg* objective = Game()->GetMenu()->Dialogs().GetObjectiveDlg();
                    objective && Game()->GetMode() == HotelGameScreen::kModeStageComplete) {
                    const Engine::Controls::SControlRect rect = objective->GetChildByID(kObjectiveButton)->GetScreenRect();
                    m_clicks += "objective button\n";
                    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                    RunFor(1.0);
                }
                ASSERT_NE(Game()->GetMode(), HotelGameScreen::kModeStageComplete)
                    << "the objective button ends the presentation (step " << Current() << ")\n"
                    << m_work->LogText();
            }
            // A message to the player waits for the OK of its box (which takes no press until
            // it has faded in).
            if (Game()->GetMode() == HotelGameScreen::kModeMessage && !Parts().IsInTransition()) {
                CMenuDialog* box = Game()->GetMenu()->Dialogs().GetModalMessageBox();
                if (box && box->IsVisible(true) && box->fade >= 1.0f) {
                    m_clicks += std::string("message box OK: ") + box->GetChildByID(5031)->GetText().c_str() + "\n";
                    ClickControl(box, 5030);
                    ASSERT_FALSE(HasFatalFailure());
                }
            }
            // The help text types itself as it is drawn (as every frame of the program draws
            // it): a step that waits for the typing to end needs the frames.
            if (Kind() == HotelTutorial::kStepWaitForTextAppearDone)
                Frame([] {});
            Step();
            // The program draws a frame after every step; every tenth is drawn here (the draw
            // pass is what puts the guests into the rooms they stand in).
            if (++m_playSteps % 10 == 0)
                Frame([] {});
            held += 0.1;
            ASSERT_LT(held, 60.0) << "step " << seen << " (kind " << Kind() << ") holds\n" << Describe() << m_work->LogText();
        }
    }

    // Where the guests are, and what the current step waits for (for a failure's message).
    std::string Describe()
    {
        std::string text;
        for (const auto& [id, unit] : Level()->Units().GetUnits()) {
            const CVector2 p = Level()->Navigation().CellToWorld(unit->position.x, unit->position.y);
            text += "unit " + std::to_string(id) + " at cell " + std::to_string(unit->position.x) + "," +
                    std::to_string(unit->position.y) + " world " + std::to_string(p.x) + "," + std::to_string(p.y) +
                    (unit->HasPattern() ? " busy" : " idle") + (unit->holdPosition ? " holds" : "") + "\n";
        }
        if (auto* moveTo = Engine::DynamicCast<CHotelUnitMoveToHint>(Tutorial()->GetCurrentStep().Get()))
            text += "target " + std::to_string(moveTo->targetRect.left) + "," + std::to_string(moveTo->targetRect.top) +
                    " - " + std::to_string(moveTo->targetRect.right) + "," + std::to_string(moveTo->targetRect.bottom) +
                    "\n";
        text += "input " + std::to_string(Level()->inputEnabled) + " selected " +
                (Level()->Units().GetSelectedUnit() ? std::to_string(Level()->Units().GetSelectedUnit()->id) : "none") + " mode " +
                std::to_string(Game()->GetMode()) + (Level()->Camera().IsGliding() ? " gliding" : "") + "\n" + m_clicks;
        return text;
    }
    int64_t m_playSteps = 0;
    // The number of message boxes the player closed since `from` of the click record, and of
    // those with the text.
    size_t MessagesSince(size_t from, const std::string& text = {}) const
    {
        const std::string line = "message box OK: " + text;
        size_t count = 0;
        for (size_t at = m_clicks.find(line, from); at != std::string::npos; at = m_clicks.find(line, at + 1))
            ++count;
        return count;
    }
    // The view centred on the world point and given time to settle; the point on the screen.
    // A frame is drawn once it stands, as the program draws one after every step: the guests
    // are in the rooms they stand in when the player clicks.
    CVector2 Look(CVector2 world)
    {
        MoveTo(512, 400);
        CVector2 centre = world;
        Level()->Camera().CenterCameraOnPoint(centre);
        SettleView();
        return Level()->Camera().WorldPointToScreen(world);
    }
    // Steps until the view stands still (a glide or a scroll may still run), then draws a frame.
    void SettleView()
    {
        CVector2 last = Level()->Camera().GetCameraPosition();
        for (int i = 0; i < 100; ++i) {
            Step();
            const CVector2 now = Level()->Camera().GetCameraPosition();
            if (i >= 5 && now.x == last.x && now.y == last.y)
                break;
            last = now;
        }
        Frame([] {});
    }
    // Where the lesson's own glide leaves the view, the ring lies whole on the screen and
    // clear of the lesson's balloon. (The view stops at the world's edge before it can centre
    // the ring; the ring lay under the balloon there.)
    void ExpectTheRingWholeAndClearOfTheLesson()
    {
        SettleView();
        ref_ptr<IGameObject> ring = Level()->Objects().GetObjectById(DemoGame::TutorialIds::kYardRing);
        ASSERT_TRUE(ring);
        Engine::Geometry::CRect world{};
        ring->GetRect(world, true);
        const CVector2 a = Level()->Camera().WorldPointToScreen(CVector2{float(world.left), float(world.top)});
        const CVector2 b = Level()->Camera().WorldPointToScreen(CVector2{float(world.right), float(world.bottom)});
        const Engine::Controls::SControlRect balloon = Game()->GetMenu()->HelpCorner().GetHelpBalloon()->GetScreenRect();
        ASSERT_TRUE(Game()->GetMenu()->HelpCorner().GetHelpBalloon()->IsVisible(true));
        EXPECT_TRUE(a.x >= 0.0f && a.y >= 0.0f && b.x <= 1024.0f && b.y <= 768.0f)
            << "the ring (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ") is not whole on the screen";
        const bool apart = b.x <= float(balloon.left) || a.x >= float(balloon.right) || b.y <= float(balloon.top) ||
                           a.y >= float(balloon.bottom);
        EXPECT_TRUE(apart) << "the ring (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y
                           << ") lies under the lesson's balloon (" << balloon.left << ", " << balloon.top << ")-("
                           << balloon.right << ", " << balloon.bottom << ")";
        // A click anywhere on the ring is a click on the snow (the guest walks there): no
        // thing of the yard lies under it to be used instead.
        for (float fy : {0.35f, 0.5f, 0.65f})
            for (float fx : {0.15f, 0.3f, 0.5f, 0.7f, 0.85f}) {
                const int x = int(a.x + (b.x - a.x) * fx);
                const int y = int(a.y + (b.y - a.y) * fy);
                MoveTo(x, y);
                Step();
                Step();
                const ref_ptr<IGameObject>& pointed = Level()->PointerInput().GetActiveObject();
                EXPECT_TRUE(!pointed || pointed.Get() == ring.Get())
                    << "at (" << x << ", " << y << ") on the ring the pointer finds object " << pointed->GetId();
            }
    }
    // The middle of the object's rectangle. (The object's own centre is a point picked at
    // random on its picture, which may lie anywhere on it.)
    CVector2 ObjectMiddle(int32_t id)
    {
        ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(id);
        EXPECT_TRUE(object) << id;
        Engine::Geometry::CRect rect{};
        if (object)
            object->GetRect(rect, true);
        return CVector2{float(rect.left + rect.right) / 2.0f, float(rect.top + rect.bottom) / 2.0f};
    }
    // A click on the object's picture.
    // A point of the screen where the pointer finds the object (the pictures of the story's
    // objects and the units may overlap): points across its rectangle are tried; false when
    // there is none.
    bool PointAt(IGameObject& object, int& px, int& py)
    {
        Engine::Geometry::CPoint centre{};
        object.GetCenter(centre, false, 0);
        Look(CVector2{float(centre.x), float(centre.y)});
        Engine::Geometry::CRect rect{};
        object.GetRect(rect, true);
        const CVector2 topLeft = Level()->Camera().WorldPointToScreen(CVector2{float(rect.left), float(rect.top)});
        const CVector2 bottomRight = Level()->Camera().WorldPointToScreen(CVector2{float(rect.right), float(rect.bottom)});
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column) {
                const int x = int(topLeft.x + (bottomRight.x - topLeft.x) * (0.5f + float((column + 3) % 7 - 3) / 8.0f));
                const int y = int(topLeft.y + (bottomRight.y - topLeft.y) * (0.5f + float((row + 3) % 7 - 3) / 8.0f));
                if (x < 0 || y < 130 || x >= 1024 || y >= 768)
                    continue;
                MoveTo(x, y);
                Step();
                Step();
                const ref_ptr<IGameObject>& pointed = Level()->PointerInput().GetActiveObject();
                if (pointed.Get() == &object) {
                    px = x;
                    py = y;
                    return true;
                }
            }
        return false;
    }
    // A click on the object's picture, where the pointer finds it.
    void ClickObject(int32_t id)
    {
        ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(id);
        ASSERT_TRUE(object) << id;
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(*object, x, y)) << "the pointer finds object " << id << " nowhere on its picture";
        m_clicks += "click on " + std::to_string(id) + " at " + std::to_string(x) + "," + std::to_string(y) + "\n";
        Click(x, y);
    }
    // A click on a point of the world (the floor there: the selected guest walks to it).
    void ClickWorld(CVector2 world)
    {
        const CVector2 screen = Look(world);
        m_clicks += "click at " + std::to_string(screen.x) + "," + std::to_string(screen.y) + "\n";
        Click(int(screen.x), int(screen.y));
    }
    // What the player did, for a failure's message.
    std::string m_clicks;
    CVector2 UnitPoint(int32_t id)
    {
        ref_ptr<CHotelUnit> unit = Level()->Units().FindUnit(id);
        return Level()->Navigation().CellToWorld(unit->position.x, unit->position.y);
    }
    // The guest is given the order a click on the object gives it (with the item of the bag
    // it is to use there, when one is named): it walks there and uses it.
    void Order(int32_t unitId, int32_t objectId, int32_t itemId = 0)
    {
        ref_ptr<CHotelUnit> unit = Level()->Units().FindUnit(unitId);
        ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(objectId);
        ASSERT_TRUE(unit && object) << objectId;
        if (itemId != 0) {
            ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(itemId);
            ASSERT_TRUE(item) << itemId;
            unit->SetTargetObject(item.Get());
        }
        Frame([] {});
        unit->UseBySelectedUnit(0, 0, object, Level()->Rooms().FindRoom(object->roomId), false);
        m_clicks += "order " + std::to_string(unitId) + " to " + std::to_string(objectId) + "\n";
    }
    // A click on the guest's icon of the dashboard.
    void SelectGuest(int32_t id)
    {
        ClickControl(Controls(), id == 50001 ? HotelGameScreen::kFirstUnitIcon : HotelGameScreen::kSecondUnitIcon, 0.3);
    }
    // The selected guest takes the item of the inventory's first slot; then the target is
    // clicked: the guest carries the item there and uses it.
    void UseItemOn(int32_t target)
    {
        ClickControl(Controls(), HotelGameScreen::kFirstInventoryButton, 0.3);
        ClickObject(target);
    }
    // Clicks through a conversation's lines until the step after it.
    void ClickThroughTalk(int32_t talkStep)
    {
        for (int i = 0; i < 200 && Current() == talkStep; ++i) {
            Click(512, 600);
            RunFor(0.6);
        }
        ASSERT_GT(Current(), talkStep) << m_work->LogText();
    }
    // A quest of a later chapter completed as its own play would complete it.
    void CompleteQuest(int32_t keyId)
    {
        ref_ptr<CHotelBaseQuest> quest = Quests()->FindQuestByKey(keyId).Lock();
        ASSERT_TRUE(quest) << keyId;
        if (!quest->solved)
            Quests()->CompleteQuest(quest, CHotelTriggerContext{});
    }
    // The program ends (its exit save included) and starts again on the same user folder; the
    // player clicks Play in the main menu, which continues the profile's saved game.
    void RestartAndContinue()
    {
        StopGame();
        PlayFromMenu(false);
    }
    // The steps' saved records, for comparing the tutorial before and after a reload.
    std::vector<std::vector<uint8_t>> StepRecords()
    {
        std::vector<std::vector<uint8_t>> records;
        for (const auto& step : Tutorial()->steps) {
            Engine::CMemoryFile stream;
            ::CArchive archive(stream, true);
            step->Serialize(archive, 0);
            records.emplace_back(stream.GetData(), stream.GetData() + stream.GetSize());
        }
        return records;
    }
    bool Visible(int32_t id)
    {
        ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(id);
        return object && object->IsVisible();
    }
};

TEST_F(TutorialPlay, TheWholeTutorialIsPlayedOnTheGeneratedHotel)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Tutorial()) << m_work->LogText();
    ASSERT_EQ(Tutorial()->steps.size(), 170u);

    // 0-13: the guests walk up to each other and talk; the player's pointer is off meanwhile.
    PlayTo(8);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Level()->inputEnabled);
    ClickThroughTalk(8);
    ASSERT_FALSE(HasFatalFailure());
    PlayTo(14);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Level()->inputEnabled) << "the scene unlock gave the pointer back";

    // 15: the view moved at the screen's edge until the lesson's time is used up.
    PlayTo(15);
    ASSERT_FALSE(HasFatalFailure());
    bool shown = false;
    EXPECT_EQ(std::string(Tutorial()->GetCurrentText(shown).c_str()), "TUTORIAL_0");
    EXPECT_TRUE(shown);
    MoveTo(1023, 400);
    PlayTo(16);
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(512, 400);

    // 19: the ring in the yard shown; a click on it sends the guest there.
    PlayTo(19);
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5);
    EXPECT_TRUE(Visible(DemoGame::TutorialIds::kYardRing));
    ExpectTheRingWholeAndClearOfTheLesson();
    ASSERT_FALSE(HasFatalFailure());
    {
        // The glowing ring the lesson names stands out on the snow: its picture shows orange
        // where it lies.
        const CVector2 middle = Look(ObjectMiddle(DemoGame::TutorialIds::kYardRing));
        int32_t orange = 0;
        Frame([&] {
            for (int y = int(middle.y) - 40; y < int(middle.y) + 40; y += 2)
                for (int x = int(middle.x) - 80; x < int(middle.x) + 80; x += 2) {
                    const uint32_t p = BackBufferPixel(x, y);
                    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                    orange += r > 180 && g > 70 && g < 190 && b < 110 ? 1 : 0;
                }
        });
        EXPECT_GT(orange, 60) << "the ring at (" << middle.x << ", " << middle.y << ") cannot be seen";
    }
    // On the ring's left part: the dog waits at its middle. The guest walks there without a
    // word: the yard is in reach.
    const size_t ringClick = m_clicks.size();
    ClickWorld(ObjectMiddle(DemoGame::TutorialIds::kYardRing) + CVector2{-40.0f, 8.0f});
    PlayTo(20);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Visible(DemoGame::TutorialIds::kYardRing)) << "the ring is hidden once reached";

    // 22: a guest dragged and dropped a little further on.
    PlayTo(22);
    ASSERT_FALSE(HasFatalFailure());
    {
        ref_ptr<CHotelUnit> guest = Level()->Units().GetSelectedUnit();
        ASSERT_TRUE(guest);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(*guest, x, y)) << "the pointer finds the guest";
        Button(x, y, true);
        Step();
        for (int i = 1; i <= 6; ++i) {
            MoveTo(x + 20 * i, y + 6 * i);
            Step();
        }
        Button(x + 120, y + 36, false);
        Step();
    }
    PlayTo(23);
    ASSERT_FALSE(HasFatalFailure());

    // 28-34: the car searched by the woman (the wrong guest), the man chosen by his icon, the
    // car searched by him: the key comes out of the car into the bag.
    // Each wrong try tells the player once (one box, one OK) and nothing else.
    PlayTo(28);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MessagesSince(ringClick), 0u) << "the ring's click and the walk there show nothing\n" << m_clicks;
    const size_t firstTry = m_clicks.size();
    Order(50002, 101);
    PlayTo(31);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MessagesSince(firstTry, "The other one of us should do that."), 1u) << m_clicks;
    EXPECT_EQ(MessagesSince(firstTry), 1u) << m_clicks;
    SelectGuest(50001);
    PlayTo(34);
    ASSERT_FALSE(HasFatalFailure());
    {
        // While the car waits for him, the woman chosen (as a continued game may stand) is not
        // told to search it "with him": the help asks to choose him once more, and says to
        // search once he is chosen.
        bool textShown = false;
        EXPECT_EQ(std::string(Tutorial()->GetCurrentText(textShown).c_str()), "TUTORIAL_5");
        ASSERT_TRUE(Level()->Units().SelectUnitById(50002));
        EXPECT_EQ(std::string(Tutorial()->GetCurrentText(textShown).c_str()), "TUTORIAL_4");
        SelectGuest(50001);
        ASSERT_EQ(Level()->Units().GetSelectedUnit()->id, 50001);
        EXPECT_EQ(std::string(Tutorial()->GetCurrentText(textShown).c_str()), "TUTORIAL_5");
    }
    const size_t secondTry = m_clicks.size();
    Order(50001, 101);
    PlayTo(41);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MessagesSince(secondTry), 0u) << "the man is the one to search it\n" << m_clicks;
    EXPECT_TRUE(Level()->GetInventory()->Contains(Level()->Objects().GetObjectById(1).Get()));

    // 41: the key used on the lodge's door; 44: the salt bin in the lodge used by hand puts the
    // salt into the bag.
    Order(50001, 1101, 1);
    PlayTo(44);
    ASSERT_FALSE(HasFatalFailure());
    Order(50001, 1112);
    PlayTo(47);
    ASSERT_FALSE(HasFatalFailure());
    // 47-54: the dog's lesson; the salt spread on the drift.
    PlayTo(54);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Level()->Units().GetDog());
    EXPECT_EQ(Level()->Units().GetDog()->Balloon().GetBalloonItemIds(), std::vector<int32_t>{1001})
        << "the dog shows the salt";
    Order(50001, 1103, 1001);
    PlayTo(56);
    ASSERT_FALSE(HasFatalFailure());
    // The salt is on the drift: the dog's balloon asking for it is gone, not left over the
    // door for the rest of the story.
    RunFor(0.5);
    EXPECT_TRUE(Level()->Units().GetDog()->Balloon().GetBalloonItemIds().empty());
    EXPECT_FALSE(Level()->Units().GetDog()->Balloon().IsBalloonShown());
    // 56: the hotel's door opened with what the drift gave.
    Order(50001, 1002);
    RunFor(5.0);
    Order(50001, 1104, 1002);
    PlayTo(59);
    ASSERT_FALSE(HasFatalFailure());

    // 59-63: the first need's lesson lowers the guests' eat need, shows the snack table's
    // sparkle and waits for a guest to eat there. A guest left idle goes to eat by itself (its
    // need is low), so the lesson may end before the order below arrives; either ends it.
    PlayTo(63);
    ASSERT_FALSE(HasFatalFailure());
    Order(50001, DemoGame::TutorialIds::kSnackTable);
    PlayTo(64);
    ASSERT_FALSE(HasFatalFailure());
    // 70-76: the second need's lesson: a guest rests in the armchair.
    PlayTo(76);
    ASSERT_FALSE(HasFatalFailure());
    Order(50002, DemoGame::HotelIds::kArmchair);
    PlayTo(77);
    ASSERT_FALSE(HasFatalFailure());

    // 84: the tutorial waits for a quest of the third chapter. The game is saved here and
    // continued after a restart; idle guests cannot end this wait (a need lesson would end by
    // itself while the game starts again, as the guests charge their low needs on their own).
    // The tutorial stands at the same step, its steps' records are the same (the steps run so
    // far done, the lessons' sparkles shown again) and the pointer stays the player's.
    PlayTo(84);
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0);
    ASSERT_EQ(Current(), 84);
    const auto records = StepRecords();
    const std::vector<bool> before = [&] {
        std::vector<bool> done;
        for (const auto& step : Tutorial()->steps)
            done.push_back(step->done);
        return done;
    }();
    EXPECT_TRUE(Visible(DemoGame::TutorialIds::kSnackSparkle));
    EXPECT_TRUE(Visible(DemoGame::TutorialIds::kFirstArmchairSparkle));
    // Saved when no picked-up item is on its way into the inventory; the drift's item is kept
    // as it stands (carried, used or lying).
    for (int i = 0; i < 100 && Level()->GetInventory()->HasFlights(); ++i)
        Step();
    ASSERT_FALSE(Level()->GetInventory()->HasFlights());
    const bool driftItemCarried = Level()->GetInventory()->Contains(Level()->Objects().GetObjectById(1002).Get());
    const bool driftItemShown = Level()->Objects().GetObjectById(1002)->IsVisible();
    Game()->SaveGame(true);
    RestartAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Tutorial());
    EXPECT_EQ(Current(), 84);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Tutorial()->steps[i]->done, before[i]) << "step " << i;
    {
        const auto after = StepRecords();
        ASSERT_EQ(after.size(), records.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], records[i]) << "step " << i;
    }
    EXPECT_TRUE(Visible(DemoGame::TutorialIds::kSnackSparkle)) << "the lessons' sparkles are shown again";
    EXPECT_TRUE(Visible(DemoGame::TutorialIds::kFirstArmchairSparkle));
    EXPECT_TRUE(Level()->inputEnabled);
    EXPECT_EQ(Level()->GetInventory()->Contains(Level()->Objects().GetObjectById(1002).Get()), driftItemCarried);
    EXPECT_EQ(Level()->Objects().GetObjectById(1002)->IsVisible(), driftItemShown);
    EXPECT_TRUE(Level()->Units().GetDog()->Balloon().GetBalloonItemIds().empty()) << "no balloon comes back";

    // Another quest of the third chapter completed first jumps ahead over the combine lesson
    // to the step that waits for it (the skipped steps applied: the combine button's highlight
    // switched on and off again).
    CompleteQuest(2417);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Current(), 91) << "jumped over the combine lesson";
    // The waiting steps jumped over stay undone; the combine button's highlight steps (85 and
    // 90) applied their action as skipped (by running it); the quest step jumped to has its
    // quest.
    for (int32_t skipped = 84; skipped < 91; ++skipped)
        EXPECT_EQ(Tutorial()->steps[size_t(skipped)]->done, skipped == 85 || skipped == 90) << "step " << skipped;
    EXPECT_TRUE(Engine::DynamicCast<CHotelQuestHint>(Tutorial()->steps[91].Get())->solved);
    PlayTo(92);
    ASSERT_FALSE(HasFatalFailure());

    // 96: the third need at the loft's turntable: a guest who stands in the loft plays there.
    PlayTo(96);
    ASSERT_FALSE(HasFatalFailure());
    {
        ref_ptr<CHotelUnit> guest = Level()->Units().FindUnit(50001);
        guest->CancelCommand(false);
        guest->position = {180.0f, 130.0f};
        guest->roomId = DemoGame::HotelIds::kLoft;
    }
    Order(50001, DemoGame::HotelIds::kTurntable);
    PlayTo(97);
    ASSERT_FALSE(HasFatalFailure());

    // 102 onwards: the chapters' quests, each followed by a conversation the player clicks
    // through, and two tips.
    const struct
    {
        int32_t questStep, quest, talkStep;
    } chapters[] = {{102, 2415, 111}, {117, 3204, -1}, {123, 4202, 131}, {137, 5201, -1},
                    {143, 13202, 151}, {157, 15205, 164}};
    for (const auto& chapter : chapters) {
        PlayTo(chapter.questStep);
        ASSERT_FALSE(HasFatalFailure()) << chapter.quest;
        CompleteQuest(chapter.quest);
        ASSERT_FALSE(HasFatalFailure()) << chapter.quest;
        if (chapter.talkStep < 0)
            continue;
        PlayTo(chapter.talkStep);
        ASSERT_FALSE(HasFatalFailure()) << chapter.quest;
        EXPECT_FALSE(Level()->inputEnabled) << "the scene lock holds the pointer during the talk";
        ClickThroughTalk(chapter.talkStep);
        ASSERT_FALSE(HasFatalFailure()) << chapter.quest;
    }
    PlayTo(170);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Tutorial()->IsFinished());
    EXPECT_TRUE(Level()->inputEnabled);
    bool overShown = true;
    EXPECT_TRUE(Tutorial()->GetCurrentText(overShown).IsEmpty());
    EXPECT_FALSE(overShown);

    // The tutorial has switched the goals and the achievements on: their dashboard buttons take
    // clicks, and a click on the goals button opens or closes the goals list.
    for (int32_t id : {4003, 4004}) {
        Engine::Controls::CBaseControl* button = Controls()->FindChildByID(id);
        ASSERT_TRUE(button) << id;
        EXPECT_FALSE(button->HasStyle(Engine::Controls::STYLE_DISABLED)) << "dashboard button " << id;
    }
    const bool goalsShown = Game()->GetMenu()->IsGoalsDlgShowing();
    ClickControl(Controls(), 4003, 2.0);
    EXPECT_NE(Game()->GetMenu()->IsGoalsDlgShowing(), goalsShown) << "the goals button did nothing";
}

// The view lesson asks the player to drag the view (the README names the right button): two
// right-button drags of a second each, through the window's events, pass it.
TEST_F(TutorialPlay, TheViewLessonIsPassedByDraggingTheViewWithTheRightButton)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Tutorial()) << m_work->LogText();
    PlayTo(8);
    ASSERT_FALSE(HasFatalFailure());
    ClickThroughTalk(8);
    ASSERT_FALSE(HasFatalFailure());
    PlayTo(15);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Current(), 15);
    const CVector2 before = Level()->Camera().GetCameraPoint(true);
    for (int drag = 0; drag < 2 && Current() == 15; ++drag) {
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k <= 10; ++k)
            points.emplace_back(400 + 20 * k, 380 - 4 * k);
        MoveTo(points.front().first, points.front().second);
        Step();
        Button(points.front().first, points.front().second, true, SDL_BUTTON_RIGHT);
        Step();
        for (size_t k = 1; k < points.size(); ++k) {
            MoveTo(points[k].first, points[k].second);
            Step();
        }
        Button(points.back().first, points.back().second, false, SDL_BUTTON_RIGHT);
        Step();
        RunFor(0.5);
    }
    const CVector2 after = Level()->Camera().GetCameraPoint(true);
    EXPECT_NE(before.x, after.x) << "the drag did not move the view";
    EXPECT_GT(Current(), 15) << "the view lesson still waits after two right-button drags of a second each\n"
                             << Describe();
    // The lesson after it takes the view to the ring, the drags notwithstanding.
    PlayTo(19);
    ASSERT_FALSE(HasFatalFailure());
    ExpectTheRingWholeAndClearOfTheLesson();
}

} // namespace
