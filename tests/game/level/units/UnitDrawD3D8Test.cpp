// Units of the demo hotel drawn on the Direct3D 8 driver (OpenGL backend, SDL window under Xvfb)
// and read back from the back buffer: the coat of the generated figure where the unit stands,
// its shadow under the feet (lighter when faded), the dog's fur over its own shadow, legs that
// move from one walk frame to the next, the focus ring and the arrow over the selected unit, a
// held unit flying at the pointer with its arms up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/base/Random.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "tests/game/level/units/DemoHotelD3D8Fixture.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/Units.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticles.h"

namespace {

using namespace HotelObjects;
using D3D8DriverTest::Near;
using Engine::Geometry::CVector2;

constexpr float kUnitDrawPi = std::numbers::pi_v<float>;
constexpr uint32_t kUnitDrawBackground = 0x808080;

int Red(uint32_t rgb) { return int(rgb >> 16); }

class UnitDrawD3D8 : public UnitsTest::CDemoHotelD3D8Fixture
{
protected:
    // The unit standing still, unselected, its feet put at screen point (400, 500).
    CHotelUnit& Place(int32_t id, int32_t set)
    {
        CHotelUnit& unit = *m_level->Units().FindUnit(id);
        unit.animationSet = set;
        unit.state = 1;
        unit.selected = 0;
        unit.Relax().relaxing = 0;
        unit.mover.pending = 0;
        unit.facing = kUnitDrawPi / 2.0f;
        unit.age = 0.0f;
        const CVector2 world = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
        m_level->Camera().SetCameraPosition({std::floor(world.x) - 400.0f, std::floor(world.y) - 500.0f});
        const Engine::Geometry::CPoint offset = m_level->Camera().GetDrawOffset();
        m_x = int32_t(world.x) + offset.x;
        m_y = int32_t(world.y) + offset.y;
        return unit;
    }

    // One frame on grey: the unit drawn (and its arrow with `focus`), then the check on the
    // back buffer.
    template <class TCheck>
    void DrawUnit(CHotelUnit& unit, bool focus, TCheck check)
    {
        DrawOnGrey(
            [&](Engine::Graphics::CDrawQueue& queue) {
                unit.Draw(1.0f, queue);
                if (focus)
                    unit.DrawFocus(queue);
            },
            check);
    }
    uint32_t At(int32_t dx, int32_t dy) { return BackBufferPixel(m_x + dx, m_y + dy); }

    int32_t m_x = 0;
    int32_t m_y = 0;
};

TEST_F(UnitDrawD3D8, TheGuestStandsInItsCoatOverItsShadow)
{
    for (int32_t set : {1, 4}) {
        CHotelUnit& unit = Place(kFirstCharacterId, set);
        DrawUnit(unit, false, [&] {
            const uint32_t coat = At(-3, -40);
            EXPECT_TRUE(Near(coat, DemoGame::UnitCoatRgb(set), 8)) << std::hex << coat << ": look " << set;
            const uint32_t shadow = At(17, -4);
            EXPECT_LT(Red(shadow), Red(kUnitDrawBackground) - 20) << std::hex << shadow << ": the shadow beside the feet";
            EXPECT_TRUE(Near(At(40, -4), kUnitDrawBackground)) << "beyond the shadow";
            EXPECT_TRUE(Near(At(0, -95), kUnitDrawBackground)) << "above the head";
        });
    }
    // The faded shadow of an unselected unit of that style is lighter, but still there.
    CHotelUnit& unit = Place(kFirstCharacterId, 1);
    uint32_t full = 0, faded = 0;
    DrawUnit(unit, false, [&] { full = At(17, -4); });
    unit.shadowStyle = 1;
    DrawUnit(unit, false, [&] { faded = At(17, -4); });
    EXPECT_GT(Red(faded), Red(full) + 10) << std::hex << full << " " << faded;
    EXPECT_LT(Red(faded), Red(kUnitDrawBackground));
}

TEST_F(UnitDrawD3D8, TheDogStandsInItsFurOverItsShadow)
{
    CHotelUnit& dog = Place(kDogId, kDogAnimationSet);
    dog.facing = kUnitDrawPi; // side on
    DrawUnit(dog, false, [&] {
        const uint32_t fur = At(-6, -28);
        EXPECT_TRUE(Near(fur, DemoGame::UnitCoatRgb(kDogAnimationSet), 8)) << std::hex << fur;
        const uint32_t shadow = At(24, -15);
        EXPECT_LT(Red(shadow), Red(kUnitDrawBackground) - 20) << std::hex << shadow;
        EXPECT_TRUE(Near(At(0, -60), kUnitDrawBackground)) << "above the dog";
    });
}

TEST_F(UnitDrawD3D8, LegsMoveFromOneWalkFrameToTheNext)
{
    CHotelUnit& unit = Place(kSecondCharacterId, 2);
    unit.state = 0;
    unit.facing = kUnitDrawPi; // side on: the legs swing across the picture
    std::vector<uint32_t> frames[2];
    for (int i = 0; i < 2; ++i) {
        unit.animationClock = float(i * 2); // frames 4 and 6
        DrawUnit(unit, false, [&] {
            for (int32_t dy = -30; dy < -2; dy += 2)
                for (int32_t dx = -16; dx <= 16; dx += 2)
                    frames[i].push_back(At(dx, dy));
        });
    }
    int differing = 0;
    for (size_t p = 0; p < frames[0].size(); ++p)
        differing += Near(frames[0][p], frames[1][p], 12) ? 0 : 1;
    EXPECT_GT(differing, 10) << "pixels of the legs that change";
}

TEST_F(UnitDrawD3D8, TheSelectedUnitHasItsRingAndArrow)
{
    CHotelUnit& unit = Place(kSecondCharacterId, 2);
    unit.selected = 1;
    const uint32_t warm = DemoGame::UnitFocusRgb();
    DrawUnit(unit, true, [&] {
        // The ring on the floor, 27 pixels to each side of the feet.
        EXPECT_TRUE(Near(At(27, -2), warm, 40)) << std::hex << At(27, -2);
        EXPECT_TRUE(Near(At(-27, -2), warm, 40)) << std::hex << At(-27, -2);
        // The arrow ends over the head point (age 0: no bounce) and points down at it.
        const int32_t tipY = int32_t(unit.headPoint.y) - m_y;
        EXPECT_TRUE(Near(At(0, tipY - 20), warm, 40)) << std::hex << At(0, tipY - 20);
        EXPECT_TRUE(Near(At(0, tipY + 4), kUnitDrawBackground)) << "between the arrow and the head";
    });
    // Not selected: neither.
    unit.selected = 0;
    DrawUnit(unit, true, [&] {
        EXPECT_TRUE(Near(At(27, -2), kUnitDrawBackground)) << std::hex << At(27, -2);
        EXPECT_TRUE(Near(At(0, int32_t(unit.headPoint.y) - m_y - 20), kUnitDrawBackground));
    });
}

TEST_F(UnitDrawD3D8, AHeldUnitFliesAtThePointerWithItsArmsUp)
{
    CHotelUnit& unit = Place(kFirstCharacterId, 4);
    const uint32_t coat = DemoGame::UnitCoatRgb(4);
    // Coat pixels in the rows above the shoulders (arms raised reach there), 100 pixels right.
    auto raisedArms = [&](int32_t dx) {
        int count = 0;
        for (int32_t dy = -66; dy < -50; ++dy)
            for (int32_t x = -25; x <= 25; ++x)
                count += Near(At(dx + x, dy), coat, 10) ? 1 : 0;
        return count;
    };
    int standing = 0;
    DrawUnit(unit, false, [&] { standing = raisedArms(0); });
    unit.held = 1;
    unit.pointerPosition = {float(m_x + 100), float(m_y)};
    DrawUnit(unit, false, [&] {
        EXPECT_TRUE(Near(At(0, -40), kUnitDrawBackground)) << "gone from its cell";
        EXPECT_TRUE(Near(At(100 - 3, -40), coat, 8)) << std::hex << At(100 - 3, -40) << ": at the pointer";
        EXPECT_GT(raisedArms(100), standing + 20) << "the arms go up";
        EXPECT_LT(Red(At(100 + 17, -4)), Red(kUnitDrawBackground) - 20) << "over the shadow";
    });
    // Released at the release point, still flying until the level puts it down.
    unit.held = 0;
    unit.released = 1;
    unit.releasePoint = {float(m_x - 100), float(m_y)};
    DrawUnit(unit, false, [&] { EXPECT_TRUE(Near(At(-100 - 3, -40), coat, 8)) << std::hex << At(-103, -40); });
}

} // namespace

namespace {

TEST_F(UnitDrawD3D8, BreathInTheColdIsDrawnWithTheUnit)
{
    CHotelUnit& unit = Place(kFirstCharacterId, 1);
    Particles::CVulkEmitterInstance* breath = unit.Emitters().GetBreathEmitter();
    ASSERT_NE(breath, nullptr) << "a character has its breath emitter";
    unit.inCold = true;
    double time = 0.0;
    for (int i = 0; i < 8; ++i, time += 0.1)
        unit.Update(0.1, time);
    ASSERT_TRUE(breath->GetEmitter() && breath->GetEmitter()->HasParticles()) << "the cold makes breath";
    DrawUnit(unit, false, [] {});
    EXPECT_TRUE(breath->IsDrawn()) << "facing the viewer: drawn in front of the body";
    unit.facing = -kUnitDrawPi / 2.0f;
    DrawUnit(unit, false, [] {});
    EXPECT_TRUE(breath->IsDrawn()) << "facing away: drawn behind the body";
    // The sleep emitter stays undrawn while it does not emit.
    Particles::CVulkEmitterInstance* sleep = unit.Emitters().GetSleepEmitter();
    ASSERT_NE(sleep, nullptr);
    EXPECT_FALSE(sleep->IsDrawn());
}

} // namespace
