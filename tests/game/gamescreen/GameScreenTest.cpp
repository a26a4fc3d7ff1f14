// The game screen in the real game: a new game from the main menu opens the hotel's level with
// its three units and the game-controls dialog with the two guests' icons, the inventory row and
// the map; the screen runs in plain play; pixels read back show the dashboard; a click on a
// guest's icon selects that guest and brings the camera to them; the pointer at the screen's
// edge scrolls the view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/DashboardPanels.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using namespace HotelGameScreen;
using GameScreenTest::CGameScreenFixture;

class GameScreen : public CGameScreenFixture
{
protected:
    Engine::Controls::SControlRect Rect(int32_t id) { return Controls()->GetChildByID(id)->GetScreenRect(); }
    CMenuUnitIconButton* Icon(int32_t id) { return Controls()->GetChildByIDAs<CMenuUnitIconButton>(id); }
    // The channels of a back-buffer pixel.
    static int Blue(uint32_t p) { return int(p & 0xFF); }
    static int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
    static int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
};

TEST_F(GameScreen, ANewGameOpensTheHotelWithItsUnitsAndTheDashboard)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    EXPECT_TRUE(Game()->IsNewGame());
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(Game()->IsModeChanged());

    // The level of "place/level01.place" with its rooms and the three units.
    ASSERT_TRUE(Level());
    EXPECT_FALSE(Level()->Rooms().GetRooms().empty());
    ASSERT_EQ(Level()->Units().GetUnits().size(), 3u);
    for (int32_t id : {50001, 50002, 50003})
        EXPECT_TRUE(Level()->Units().FindUnit(id).IsAlive()) << id;

    // The game controls are the active dialog over the whole screen, with the icons of the two
    // guests shown and the other slots hidden, and the three panels bound to the level.
    ASSERT_TRUE(Controls());
    EXPECT_EQ(Game()->GetMenu()->GetActiveDialog(), Controls());
    EXPECT_EQ(Controls()->GetWindowRect().Width(), 1024);
    EXPECT_EQ(Controls()->GetWindowRect().Height(), 768);
    EXPECT_TRUE(Controls()->GetChildByID(kFirstUnitIcon)->IsVisible(true));
    EXPECT_TRUE(Controls()->GetChildByID(kSecondUnitIcon)->IsVisible(true));
    for (int32_t id = kFirstHiddenUnitSlot; id <= kLastHiddenUnitSlot; ++id)
        EXPECT_FALSE(Controls()->GetChildByID(id)->IsVisible(false)) << id;
    ASSERT_EQ(Controls()->GetPanels().size(), 3u);
    for (const auto& panel : Controls()->GetPanels())
        EXPECT_EQ(panel->model, Level());
    EXPECT_TRUE(Engine::DynamicCast<CMenuUnitDashboardController>(Controls()->GetPanels()[0].Get()));
    EXPECT_TRUE(Engine::DynamicCast<CMenuInventoryDashboardController>(Controls()->GetPanels()[1].Get()));
    EXPECT_TRUE(Engine::DynamicCast<CMenuMapDashboardController>(Controls()->GetPanels()[2].Get()));
    // The empty inventory shows no button.
    for (int32_t id = kFirstInventoryButton; id <= kLastInventoryButton; ++id)
        EXPECT_FALSE(Controls()->GetChildByID(id)->IsVisible(false)) << id;

    // The unit panel sits at the top centre: the two icons side by side, the selected guest's
    // icon the active one; the map at the top right.
    const auto first = Rect(kFirstUnitIcon), second = Rect(kSecondUnitIcon), map = Rect(kMapButton);
    EXPECT_LT(first.right, second.right);
    EXPECT_NEAR((first.left + second.right) / 2, 512, 4);
    EXPECT_LT(first.top, 40);
    EXPECT_GT(map.left, 700);
    EXPECT_LT(map.top, 40);
    // The level starts with the second guest selected.
    EXPECT_EQ(Level()->Units().GetSelectedUnit()->GetId(), 50002);
    EXPECT_TRUE(Controls()->GetPanels()[0]->IsActiveButton(50002));
    EXPECT_FALSE(Controls()->GetPanels()[0]->IsActiveButton(50001));
    RunFor(0.6);
    EXPECT_FLOAT_EQ(Icon(kSecondUnitIcon)->selectFade, 1.0f);
    EXPECT_FLOAT_EQ(Icon(kFirstUnitIcon)->selectFade, 0.0f);

    // Pixels: the grey bars of the needs not in play on each icon, the map in the corner.
    Frame([&] {
        for (int32_t id : {kFirstUnitIcon, kSecondUnitIcon}) {
            const auto icon = Rect(id);
            const uint32_t bar = BackBufferPixel(icon.left + 84 + 50, icon.top + 14 + 5);
            EXPECT_NEAR(Red(bar), 128, 12) << id;
            EXPECT_NEAR(Blue(bar), 140, 12) << id;
        }
        const uint32_t snow = BackBufferPixel(map.left + 4, map.top + 4);
        EXPECT_GT(Red(snow) + Green(snow) + Blue(snow), 250);
    });
}

TEST_F(GameScreen, TheLevelsDrawFillsTheGuestsIconsFromTheProfileAndTheNeeds)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // Before any need is in play the level's draw hands over no value: every bar is off.
    Frame([] {});
    EXPECT_FALSE(Icon(kFirstUnitIcon)->needActive[0]);
    EXPECT_FLOAT_EQ(Icon(kFirstUnitIcon)->needFill[0], 0.0f);

    // Warmth and rest put in play; the first guest warm enough with full rest, the second cold;
    // fun is not in play, so its value is not shown whatever it is.
    CHotelLevel* level = Level();
    level->Needs().ApplyStartLowNeed(0);
    level->Needs().ApplyStartLowNeed(1);
    Engine::ref_ptr<HotelObjects::CHotelUnit> guest = level->Units().FindUnit(kFirstUnitIcon);
    Engine::ref_ptr<HotelObjects::CHotelUnit> other = level->Units().FindUnit(kSecondUnitIcon);
    ASSERT_TRUE(guest && other);
    guest->Needs().SetNeed(0, 0.5f);
    guest->Needs().SetNeed(1, 1.0f);
    guest->Needs().SetNeed(2, 0.7f);
    other->Needs().SetNeed(0, 0.25f);

    // The first bar is filled to its middle in its red: red left of the middle, the groove right.
    Frame([&] {
        const auto icon = Rect(kFirstUnitIcon);
        const uint32_t filled = BackBufferPixel(icon.left + 84 + 20, icon.top + 14 + 5);
        const uint32_t empty = BackBufferPixel(icon.left + 84 + 80, icon.top + 14 + 5);
        EXPECT_GT(Red(filled), 180);
        EXPECT_LT(Blue(filled), 110);
        EXPECT_LT(Red(empty), 60);
    });

    // The looks chosen in the main menu: the sixth for the first guest, the second for the
    // second guest (the profile keeps the looks 0-based).
    CMenuUnitIconButton* first = Icon(kFirstUnitIcon);
    CMenuUnitIconButton* second = Icon(kSecondUnitIcon);
    ASSERT_TRUE(first->faceSprite);
    ASSERT_TRUE(second->faceSprite);
    EXPECT_NE(first->faceSprite, second->faceSprite);
    EXPECT_EQ(std::u16string(first->fullName.c_str()), u"Oskar Dahl");
    EXPECT_EQ(std::u16string(second->professionShort.c_str()), u"Chef");
    EXPECT_EQ(std::u16string(first->needNames[0].c_str()), u"Warmth");
    EXPECT_TRUE(first->needActive[0] && first->needActive[1] && !first->needActive[2]);
    EXPECT_FLOAT_EQ(first->needFill[0], 0.5f);
    EXPECT_EQ(first->needStars[1], 2);
    EXPECT_FLOAT_EQ(second->needFill[0], 0.25f);
    EXPECT_FLOAT_EQ(first->needFill[2], 0.0f);
    EXPECT_EQ(first->needStars[2], guest->Needs().GetStarLevel(2));
    EXPECT_EQ(second->needStars[0], 0);

    // The face and the names are not looked up again in every frame, but a look changed in the
    // profile shows in the next frame, and the need values still follow every frame.
    CHotelProfile* profile = Profile();
    ASSERT_TRUE(profile);
    const std::u16string secondName(second->fullName.c_str());
    profile->SetFirstLook(profile->GetSecondLookOrDefault());
    guest->Needs().SetNeed(0, 0.75f);
    Frame([] {});
    EXPECT_EQ(first->faceSprite, second->faceSprite);
    EXPECT_EQ(std::u16string(first->fullName.c_str()), secondName);
    EXPECT_EQ(std::u16string(first->professionShort.c_str()), u"Chef");
    EXPECT_FLOAT_EQ(first->needFill[0], 0.75f);
}

TEST_F(GameScreen, AClickOnAGuestsIconSelectsThatGuestAndTheViewFollowsThePointerAtTheEdge)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The level takes pointer input once the tutorial's step lets it in: the switch is thrown
    // here at once, as that step would.
    Level()->inputEnabled = true;
    ASSERT_EQ(Level()->Units().GetSelectedUnit()->GetId(), 50002);

    const Engine::Geometry::CVector2 before = Level()->Camera().GetCameraPosition();
    ClickControl(Controls(), kFirstUnitIcon, 0.3);
    ASSERT_TRUE(Level()->Units().GetSelectedUnit().IsAlive());
    EXPECT_EQ(Level()->Units().GetSelectedUnit()->GetId(), 50001);
    EXPECT_TRUE(Controls()->GetPanels()[0]->IsActiveButton(50001));
    // The camera glides to the chosen guest.
    RunFor(2.0);
    const Engine::Geometry::CVector2 centred = Level()->Camera().GetCameraPosition();
    EXPECT_TRUE(centred.x != before.x || centred.y != before.y);

    // The pointer resting at the right edge of the screen scrolls the view to the right, at the
    // left edge back to the left.
    MoveTo(1023, 400);
    RunFor(1.5);
    const Engine::Geometry::CVector2 right = Level()->Camera().GetCameraPosition();
    EXPECT_GT(right.x, centred.x);
    MoveTo(0, 400);
    RunFor(1.5);
    EXPECT_LT(Level()->Camera().GetCameraPosition().x, right.x);
}

} // namespace
