// The tutorial balloon (the hint-reminder dialog) and the achievements dialog of the real game
// screen, in a new game on the demo data set: the balloon takes the locale text it is given,
// fades in to the left of its place object (over the dog's button), its opacity following the
// fade, is drawn there and counts as visible for the level's
// reminders; a key the locale lacks shows nothing. The achievements dialog, opened by its mode, shows the medals of the
// counts the level collected.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/io/Locale.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/HotelMenusManager.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using GameScreenTest::CGameScreenFixture;

constexpr const char* kRemindKey = "HINT_BALOON_REMIND";

class TutorialBalloon : public CGameScreenFixture
{
protected:
    CHotelGameMenu* Menu() { return Game()->GetMenu(); }
    CMenuDialog* Balloon() { return Menu()->Dialogs().GetHintReminderDlg(); }
};

TEST_F(TutorialBalloon, FadesInBesideItsPlaceWithTheText)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* balloon = Balloon();
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(Menu()->IsHintReminderVisible());
    Menu()->ShowTutorialBalloon("NO_SUCH_BALLOON_TEXT");
    EXPECT_FALSE(Menu()->IsHintReminderVisible()) << "a text the locale lacks shows nothing";
    // Where the balloon will be.
    const CHotelMenusManager::SPlaceRect placed = CHotelMenusManager::GetControlRect(*balloon->GetPlaceObject());
    int32_t designWidth = 0, designHeight = 0;
    Menu()->GetReferenceSize(designWidth, designHeight);
    const int32_t dx = m_driver->GetCurrentMode().width - designWidth;

    Menu()->ShowTutorialBalloon(kRemindKey);
    EXPECT_TRUE(Menu()->IsHintReminderVisible());
    EXPECT_TRUE(balloon->fading && balloon->fadingIn);
    EXPECT_EQ(balloon->fade, 0.0f);
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    ASSERT_TRUE(locale);
    EXPECT_TRUE(balloon->GetChildByID(14501)->GetTextW() == locale->FindStringText(kRemindKey));
    // Its right edge on its place's left edge moved right by the screen's extra width dx, its
    // bottom on its place's bottom (the test's screen has the design size: the place itself,
    // right over the dog's button).
    const Engine::Controls::SControlRect rect = balloon->GetWindowRect();
    EXPECT_EQ(rect.right, placed.x + dx);
    EXPECT_EQ(rect.bottom, placed.y + placed.height);
    EXPECT_GT(rect.Width(), 40);
    auto* pointed = Engine::DynamicCast<CMenuHintReminderDialog>(balloon);
    ASSERT_TRUE(pointed);
    EXPECT_EQ(pointed->offsetX, dx);
    EXPECT_EQ(pointed->offsetY, 0);
    EXPECT_TRUE(Level()->GetGameInterface()->IsHintReminderVisible());

    RunFor(1.0);
    EXPECT_EQ(balloon->fade, 1.0f);
    EXPECT_EQ(balloon->alpha, 1.0f);
    EXPECT_TRUE(balloon->IsVisible(true));
    const Engine::Controls::SControlRect shown = balloon->GetScreenRect();
    EXPECT_EQ(shown.right, placed.x + dx) << "the balloon stays where it was laid out";
    ASSERT_GE(shown.left, 0) << "the demo's balloon lies on the screen";
    // The balloon's night-blue note (0.15, 0.19, 0.33) inside its left edge, halfway down.
    Frame([&] {
        const uint32_t paper = BackBufferPixel(shown.left + 14, (shown.top + shown.bottom) / 2);
        EXPECT_TRUE(D3D8DriverTest::Near(paper & 0xFFFFFFu, 0x263054u, 10)) << std::hex << paper;
    });
}

TEST_F(TutorialBalloon, TheAchievementsDialogShowsTheMedalsOfTheCollectedCounts)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Level()->Achievements().achievementsCollected = {{1, 2}, {2, 3}};
    Game()->SetMode(272);
    RunFor(0.5);
    CHotelAchieveDlg* dialog = Menu()->Dialogs().GetAchieveDlg();
    ASSERT_TRUE(dialog && dialog->IsVisible(false));
    auto* panel = dialog->GetChildByIDAs<CHotelAchieveDlgInnerRect>(15002);
    ASSERT_TRUE(panel && panel->layer);
    // Medals 1-4 count kind 1, 5-7 kind 2, 8-12 kind 3: frame 0 earned, 1 not yet.
    std::string frames;
    const auto& objects = panel->layer->GetLayer()->GetObjects();
    for (size_t i = 1; i < objects.size(); ++i)
        frames += std::to_string(Engine::Controls::GetPlaceSpriteInstance(*objects[i])->GetPrototype().frame);
    EXPECT_EQ(frames, "001100011111");
    EXPECT_EQ(Level()->Achievements().achievementsCollected.at(3), 0) << "a kind with medals and no count is entered with 0";
}

} // namespace
