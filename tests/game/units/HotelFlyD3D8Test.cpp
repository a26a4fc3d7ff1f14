// An item flying into the inventory drawn on the Direct3D 8 driver (OpenGL backend, SDL window
// under Xvfb) over the demo hotel and read back from the back buffer: the brass key shows its
// inventory picture at the via point when phase 1 ends and half way to the end point in the
// middle of phase 2 (the hotel's template is straight), and nothing is left where it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render2d/DrawQueue.h"
#include "game/units/GamePlaceObject.h"
#include "game/units/HotelFly.h"
#include "tests/game/units/DemoHotelD3D8Fixture.h"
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
    level.UpdateZoom(0.0);
    level.UpdateVisibleRect();
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(
        level.GetObjectById(DemoGame::HotelIds::kKey).Get());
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

} // namespace
