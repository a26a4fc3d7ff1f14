// The hotel's library in the real game: its sliding door stands in the portal from the lobby
// on the line of its mask, the lever that opens it waits in the lobby, and when the library's
// key fires the door becomes usable and the roof over the library fades away in the level's
// own update, after which the game part runs the loading pass that lets the roof picture go.
#include <gtest/gtest.h>

#include "game/level/HotelRoom.h"
#include "game/level/LevelServices.h"
#include "game/level/SceneObjects.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"

namespace {

using GameScreenTest::CGameScreenFixture;

class HotelDoors : public CGameScreenFixture
{
protected:
    HotelObjects::CHotelRoofPart* LibraryRoof()
    {
        for (const auto& roof : Level()->RoofParts().GetParts())
            if (roof->GetName() == "roof-library")
                return roof.Get();
        return nullptr;
    }
};

TEST_F(HotelDoors, TheLibraryKeyOpensTheSlidingDoorAndTheRoofFadesAway)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    using namespace DemoGame::HotelIds;
    auto* door =
            Engine::DynamicCast<HotelObjects::CHotelSlideDoor>(Level()->Objects().GetObjectById(kLibraryDoor).Get());
    ASSERT_TRUE(door);
    EXPECT_GT(door->lineLength, 80.0f) << "two leaves' widths along the wall";
    EXPECT_EQ(door->activated, 0);
    auto* lever = Engine::DynamicCast<HotelObjects::CHotelBaseSwitchObject>(
            Level()->Objects().GetObjectById(kLibraryLever).Get());
    ASSERT_TRUE(lever);
    EXPECT_TRUE(lever->IsHoverable());
    EXPECT_EQ(lever->ownedTrigger, kLibraryKey);
    HotelObjects::CHotelRoofPart* roof = LibraryRoof();
    ASSERT_TRUE(roof);
    RunFor(0.5);
    EXPECT_TRUE(roof->IsVisible());
    EXPECT_EQ(roof->alpha, 1.0f);
    // A room waiting for its reveal shows when the screen's loading pass runs: the kitchen is
    // made to wait, so that the pass the roof asks for can be seen.
    CHotelRoom* kitchen = Level()->Rooms().FindRoom(kKitchen);
    ASSERT_TRUE(kitchen);
    kitchen->revealPending = true;
    RunFor(0.2);
    EXPECT_FALSE(kitchen->active) << "no loading pass before the key";

    const HotelObjects::STriggerContext context;
    Level()->ApplyTriggerKey(kLibraryKey, false, &context);
    EXPECT_EQ(door->activated, 1) << "the door is usable: it opens for the guests near it";
    EXPECT_TRUE(roof->fadeOut);
    RunFor(0.5);
    EXPECT_TRUE(roof->IsVisible()) << "fading at one per second";
    EXPECT_LT(roof->alpha, 1.0f);
    RunFor(1.0);
    EXPECT_FALSE(roof->IsVisible());
    EXPECT_EQ(roof->isActive, 0);
    EXPECT_TRUE(kitchen->active) << "the loading pass after the fade ran and committed the reveal";
    EXPECT_FALSE(kitchen->revealPending);
}

} // namespace
