// An item flying into the inventory drawn on the Direct3D 8 driver (OpenGL backend, SDL window
// under Xvfb) over the demo hotel and read back from the back buffer: the brass key shows its
// inventory picture at the via point when phase 1 ends and half way to the end point in the
// middle of phase 2 (the hotel's template is straight), and nothing is left where it was. The
// level advances and draws the flights its characters carry, not one the dog would carry.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render2d/DrawQueue.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/units/DemoHotelD3D8Fixture.h"
#include "tools/demogame/Level.h"

namespace {

using D3D8DriverTest::Near;
using Engine::Geometry::CVector2;

constexpr uint32_t kFlyBackground = 0x808080;
// The key's brass as the generator paints it (0.86, 0.68, 0.22).
constexpr uint32_t kBrass = 0xDBAD38;

class HotelFlyD3D8 : public UnitsTest::CDemoHotelD3D8Fixture
{
};

TEST_F(HotelFlyD3D8, TheFlyingKeyIsDrawnWhereItsPathPutsIt)
{
    CHotelLevel& level = *m_level;
    level.Camera().UpdateZoom(0.0);
    level.Camera().UpdateVisibleRect();
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(
        level.Objects().GetObjectById(DemoGame::HotelIds::kKey).Get());
    ASSERT_NE(key, nullptr);
    const CVector2 via{300.0f, 250.0f};
    const CVector2 end{700.0f, 550.0f};
    const Engine::ref_ptr<CHotelFlySourceToDest> flight(new CHotelFlySourceToDest(
        &level, DemoGame::HotelIds::kKey, key->GetMainLink(), nullptr, 0.0, 1.0f, via.x, via.y, end.x, end.y));
    struct SCase
    {
        double t;
        CVector2 at;    // where the formula puts the key
        CVector2 empty; // where it is not
    };
    const SCase cases[] = {
        {1.0, via, end},                                               // phase 1 ends at the via point
        {1.5, {(via.x + end.x) * 0.5f, (via.y + end.y) * 0.5f}, via}, // half way along phase 2
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.t);
        flight->Update(c.t, 0.1);
        SHotelFlyPose pose;
        ASSERT_TRUE(flight->ComputePose(pose));
        EXPECT_NEAR(pose.position.x, c.at.x, 0.01f);
        EXPECT_NEAR(pose.position.y, c.at.y, 0.01f);
        DrawOnGrey([&](Engine::Graphics::CDrawQueue&) { flight->Draw(); },
                   [&] {
                       const uint32_t centre = BackBufferPixel(int32_t(c.at.x), int32_t(c.at.y)) & 0xFFFFFFu;
                       EXPECT_TRUE(Near(centre, kBrass, 24)) << std::hex << centre;
                       const uint32_t empty = BackBufferPixel(int32_t(c.empty.x), int32_t(c.empty.y)) & 0xFFFFFFu;
                       EXPECT_TRUE(Near(empty, kFlyBackground, 6)) << std::hex << empty;
                   });
    }
}

TEST_F(HotelFlyD3D8, TheLevelCarriesTheCharactersFlightsButNotTheDogs)
{
    CHotelLevel& level = *m_level;
    level.Camera().UpdateZoom(0.0);
    level.Camera().UpdateVisibleRect();
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(
        level.Objects().GetObjectById(DemoGame::HotelIds::kKey).Get());
    ASSERT_NE(key, nullptr);
    const double start = 7.0;
    const Engine::ref_ptr<CHotelFlyObjectUse> carried(new CHotelFlyObjectUse(
        start, 1.0f, {200.0f, 200.0f}, {600.0f, 200.0f}, key->GetMainLink(), DemoGame::HotelIds::kKey, &level));
    const Engine::ref_ptr<CHotelFlyObjectUse> dogs(new CHotelFlyObjectUse(
        start, 1.0f, {200.0f, 500.0f}, {600.0f, 500.0f}, key->GetMainLink(), DemoGame::HotelIds::kKey, &level));
    const Engine::ref_ptr<HotelObjects::CHotelUnit> character = level.Units().FindUnit(HotelObjects::kFirstCharacterId);
    const Engine::ref_ptr<HotelObjects::CHotelUnit> dog = level.Units().FindUnit(HotelObjects::kDogId);
    ASSERT_TRUE(character && dog);
    character->SetFlyEffect(Engine::ref_ptr<Engine::CReferenced>(carried.Get()));
    dog->SetFlyEffect(Engine::ref_ptr<Engine::CReferenced>(dogs.Get()));
    // At its start a used item is at full size where it was taken.
    DrawOnGrey([&](Engine::Graphics::CDrawQueue&) { level.Flights().Draw(); },
               [&] {
                   EXPECT_TRUE(Near(BackBufferPixel(200, 200) & 0xFFFFFFu, kBrass, 24));
                   EXPECT_TRUE(Near(BackBufferPixel(200, 500) & 0xFFFFFFu, kFlyBackground, 6));
               });
    level.Flights().Update(start + 0.5, 0.5);
    SHotelFlyPose pose;
    ASSERT_TRUE(carried->ComputePose(pose));
    EXPECT_DOUBLE_EQ(pose.progress, 0.5);
    ASSERT_TRUE(dogs->ComputePose(pose));
    EXPECT_DOUBLE_EQ(pose.progress, 0.0) << "the dog's is not advanced";
    level.Flights().Update(start + 1.05, 0.55);
    EXPECT_FALSE(character->GetFlyEffect()) << "an ended flight is dropped";
    EXPECT_EQ(dog->GetFlyEffect().Get(), dogs.Get());
    dog->SetFlyEffect(nullptr);
}

} // namespace
