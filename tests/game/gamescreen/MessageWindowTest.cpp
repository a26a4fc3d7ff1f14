// The level's message to the player in the real game: a carried item used on an object that no
// quest wants opens the modal message box with the failure text and its sound; its OK button
// closes it back to play; a message arriving while the box shows only replaces the text; one
// arriving in combine mode ends the combination first. Input goes through SDL events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/support/ManualSoundBackend.h"

namespace {

using namespace HotelGameScreen;
using GameScreenTest::CGameScreenFixture;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

// The demo's brass key: no quest here wants it anywhere.
constexpr int32_t kMessageKeyItem = 18021;

// Quests that accept no use: every carried item used on an object fails.
using CRefusingQuests = LevelTest::CIdleQuests;

class MessageWindow : public CGameScreenFixture
{
protected:
    void SetUp() override
    {
        CGameScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        TestSupport::UseManualSoundBackend();
    }
    void TearDown() override
    {
        CGameScreenFixture::TearDown();
        InstallStoryMaker(nullptr);
        TestSupport::RestoreSoundBackend();
    }
    CMenuDialog* Box() { return Game()->GetMenu()->Dialogs().GetModalMessageBox(); }
    std::string BoxText() { return Box()->GetChildByID(5031)->GetText().c_str(); }
    std::string Locale(const char* key) { return GetHotelLocale()->FindString(key).c_str(); }
    // The car the guests arrived in (the story's first object, in reach of the selected woman)
    // brought into view; a screen point where the pointer finds it goes to x and y.
    ref_ptr<IGameObject> CarUnderPointer(int& x, int& y)
    {
        CHotelLevel& level = *Level();
        ref_ptr<IGameObject> car;
        for (const auto& object : level.Objects().GetObjects())
            if (object && std::string(object->GetName().c_str()) == "story-101")
                car = object;
        if (!car)
            return nullptr;
        Engine::Geometry::CRect r;
        car->GetRect(r, true);
        MoveTo(512, 400);
        level.Camera().StartCameraGlide(false, float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f);
        for (int i = 0; i < 150 && level.Camera().IsGliding(); ++i)
            Step();
        RunFor(0.5);
        const auto a = level.Camera().WorldPointToScreen({float(r.left), float(r.top)});
        const auto b = level.Camera().WorldPointToScreen({float(r.right), float(r.bottom)});
        // Points across the picture, from its middle outwards (pictures overlap).
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                x = int(a.x + (b.x - a.x) * (0.5f + float((column + 2) % 5 - 2) / 5.0f));
                y = int(a.y + (b.y - a.y) * (0.5f + float((row + 2) % 5 - 2) / 5.0f));
                if (x < 40 || x > 980 || y < 60 || y > 560)
                    continue;
                MoveTo(x, y);
                Step();
                Frame([] {});
                Step();
                if (level.PointerInput().GetActiveObject().Get() == car.Get())
                    return car;
            }
        return nullptr;
    }

    // A new game with the key in the strip and the pointer's point (x, y) on the car.
    void StartWithTheKeyInTheStrip(int& x, int& y)
    {
        InstallStoryMaker(&m_story);
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        CHotelLevel& level = *Level();
        level.GetInventory()->AddItem(level.Objects().GetObjectById(kMessageKeyItem).Get());
        level.Panels().RefreshInventoryPanel(-1);
        level.inputEnabled = true;
        RunFor(1.0);
        ASSERT_TRUE(CarUnderPointer(x, y)) << "the pointer does not find the car";
    }

    LevelTest::CQuestsOnlyStory<CRefusingQuests> m_story;
};

TEST_F(MessageWindow, AWrongItemOpensTheBoxWithItsTextAndOkReturnsToPlay)
{
    int x = 0, y = 0;
    StartWithTheKeyInTheStrip(x, y);
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel& level = *Level();
    // The key carried from the strip, then used on the object.
    const auto slot = Controls()->GetChildByID(kFirstInventoryButton)->GetScreenRect();
    Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
    RunFor(0.2);
    ASSERT_EQ(level.Units().GetSelectedUnit()->GetTargetObject().Get(), level.Objects().GetObjectById(kMessageKeyItem).Get());
    ASSERT_FALSE(Box()->IsVisible(true));
    Click(x, y);
    EXPECT_TRUE(level.Sounds().IsFXPlaying("window")) << "the window opens with its sound";
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModeMessage);
    EXPECT_TRUE(Box()->IsVisible(true));
    EXPECT_EQ(BoxText(), Locale("QUEST_FAIL_0")) << "the first of the numbered failure texts";
    EXPECT_FALSE(level.Units().GetSelectedUnit()->GetTargetObject()) << "the key is let go";
    EXPECT_FALSE(Logged("ShowMessageWindow(\"")) << "the game has the window: no refusal";

    // A second message while the box shows: only the text changes, one OK still closes it.
    level.ShowMessageWindow(Engine::CString("Second message."));
    RunFor(0.5);
    EXPECT_EQ(Game()->GetMode(), kModeMessage);
    EXPECT_TRUE(Box()->IsVisible(true));
    EXPECT_EQ(BoxText(), "Second message.");
    ClickControl(Box(), 5030);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(Box()->IsVisible(true));
    EXPECT_EQ(Game()->GetMenu()->GetActiveDialog(), Controls()) << "back to play";
    EXPECT_FALSE(Logged("REFUSED : the message window"));
}

// A hurried player takes the key from the strip and clicks the object at once: the pointer
// leaves the strip, presses and lets go between two frames. The level saw the pointer as still
// over the strip (the dashboards mark it at the end of the step) and found nothing under the
// press: the key stayed in the hand and nothing happened until a second click.
TEST_F(MessageWindow, AClickOnAnObjectInTheFrameThePointerLeftTheStripUsesTheCarriedItemThere)
{
    int x = 0, y = 0;
    StartWithTheKeyInTheStrip(x, y);
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel& level = *Level();
    const auto slot = Controls()->GetChildByID(kFirstInventoryButton)->GetScreenRect();
    Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
    RunFor(0.2);
    ASSERT_EQ(level.Units().GetSelectedUnit()->GetTargetObject().Get(), level.Objects().GetObjectById(kMessageKeyItem).Get());
    MoveTo(x, y);
    Button(x, y, true);
    Button(x, y, false);
    Step();
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModeMessage) << "the one click used the key on the car";
    EXPECT_FALSE(level.Units().GetSelectedUnit()->GetTargetObject()) << "the key is let go";
}

// The OK button takes no press while the box fades in; the press must not pass through to the
// level behind the box either, where it would wait through the message and give the selected
// guest an order to whatever lies under the button once play resumes.
TEST_F(MessageWindow, APressOnTheBoxWhileItFadesInIsNoPressOnTheLevel)
{
    InstallStoryMaker(&m_story);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel& level = *Level();
    level.inputEnabled = true;
    RunFor(1.0);
    ASSERT_TRUE(level.Units().GetSelectedUnit());
    level.ShowMessageWindow(Engine::CString("There is no way in there yet."));
    Step();
    ASSERT_EQ(Game()->GetMode(), kModeMessage);
    ASSERT_LT(Box()->fade, 1.0f) << "the box is still fading in";
    const auto ok = Box()->GetChildByID(5030)->GetScreenRect();
    const int x = (ok.left + ok.right) / 2, y = (ok.top + ok.bottom) / 2;
    MoveTo(x, y);
    Step();
    Button(x, y, true);
    Step();
    EXPECT_FALSE(level.PointerInput().IsPressLatched()) << "the press on the box reached the level";
    Button(x, y, false);
    Step();
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModeMessage) << "the press during the fade does not close the box";
    // Once shown, one OK closes it; play resumes with no order from the earlier press.
    ClickControl(Box(), 5030);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(level.PointerInput().IsPressLatched());
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "no message from a stray order";
}

// The box stands in the middle of the screen whatever the length of its text: sized to a short
// text it kept its design corner and stood off to the left and above the middle, over the goals
// list when that was open.
TEST_F(MessageWindow, TheBoxStandsInTheMiddleOfTheScreenForAShortAndALongText)
{
    InstallStoryMaker(&m_story);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel& level = *Level();
    RunFor(1.0);
    for (const char* text : {"No.", "No, that will not do.",
                             "The door is locked and the key that would open it is still somewhere in the hotel."}) {
        level.ShowMessageWindow(Engine::CString(text));
        RunFor(1.0);
        ASSERT_EQ(Game()->GetMode(), kModeMessage) << text;
        const auto box = Box()->GetScreenRect();
        EXPECT_NEAR(box.left + box.right, 1024, 2) << text << ": " << box.left << ".." << box.right;
        EXPECT_NEAR(box.top + box.bottom, 768, 2) << text << ": " << box.top << ".." << box.bottom;
        const auto ok = Box()->GetChildByID(5030)->GetScreenRect();
        EXPECT_TRUE(ok.left >= box.left && ok.right <= box.right && ok.top >= box.top && ok.bottom <= box.bottom)
            << text << ": the OK button is on the box";
        EXPECT_NEAR(ok.left + ok.right, box.left + box.right, 4)
            << text << ": the OK button stands in the middle of the box (" << ok.left << ".." << ok.right << ")";
        ClickControl(Box(), 5030);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Game()->GetMode(), kModePlay) << text;
    }
}

TEST_F(MessageWindow, AMessageInCombineModeEndsTheCombinationFirst)
{
    InstallStoryMaker(&m_story);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Game()->SetMode(kModeCombine);
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    Level()->ShowMessageWindow(Engine::CString("There is no way in there yet."));
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModeMessage);
    EXPECT_TRUE(Box()->IsVisible(true));
    EXPECT_FALSE(Game()->GetMenu()->Dialogs().GetCombineDlg()->IsVisible(true)) << "the combine dialog is closed";
    EXPECT_EQ(BoxText(), "There is no way in there yet.");
}

} // namespace
