// What the level does for the game screen around the screen's steps, on a small generated
// lobby with the data set's particle files: the emitters' world view and its reset, and
// whether a character's item is still in the air.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticleEmitter.h"
#include "tests/game/level/units/UnitFixture.h"

namespace LevelScreenStepsTest {

namespace {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using Matrix = std::array<float, 12>;

constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

Matrix TransformOf(const Particles::CVulkEmitterInstance& instance)
{
    Matrix m{};
    const auto* emitter = static_cast<const VulkParticles::CVulkParticleEmitter*>(instance.GetEmitter());
    std::memcpy(m.data(), emitter->GetWorldTransform(), sizeof(float) * 12);
    return m;
}

class LevelScreenSteps : public UnitTest::CUnitFixture
{
protected:
    ref_ptr<CHotelFly> FlightOf(float seconds)
    {
        return ref_ptr<CHotelFly>(new CHotelFlyObjectUse(m_level->GetCurrentTime(), seconds, CVector2{0, 0},
                                                         CVector2{300, 200}, CHotelPlaceObject(), -1, m_level.get()));
    }
};

TEST_F(LevelScreenSteps, TheEmittersTakeTheWorldViewOfAnyZoomAndCameraAndTheResetGivesTheIdentity)
{
    CHotelLevel& level = LoadLobby();
    // One effect in the world set and one in the screen set: the view goes to every emitter of
    // the application's particle files alike.
    const CVector2 start{2000.0f, 600.0f};
    const ref_ptr<Particles::CVulkEmitterInstance> world =
        level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false), start,
                                                   "active-object-hint", false);
    const ref_ptr<Particles::CVulkEmitterInstance> screen =
        level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(true), start,
                                                   "active-object", true);
    ASSERT_TRUE(world.IsAlive()) << m_work->LogText();
    ASSERT_TRUE(screen.IsAlive()) << m_work->LogText();

    struct SView
    {
        float zoomPosition;
        CVector2 camera;
    };
    for (const SView& view : {SView{0.0f, {1500.0f, 700.0f}}, SView{0.7f, {2400.0f, 1300.0f}}, SView{1.0f, {0, 0}}}) {
        SCOPED_TRACE(view.zoomPosition);
        level.Camera().SetZoomTarget(view.zoomPosition);
        level.Camera().SetZoomPosition(view.zoomPosition);
        level.Camera().UpdateZoom(0.0);
        level.Camera().SetCameraPosition(view.camera);
        level.Camera().UpdateVisibleRect();
        const CVector2 centre = level.Camera().GetCameraPoint(true);
        level.ScreenSteps().SetParticleViewTransform(level.Camera().GetZoomFactor(), 1.0f, centre.x, centre.y);
        for (const ref_ptr<Particles::CVulkEmitterInstance>& effect : {world, screen}) {
            const Matrix m = TransformOf(*effect);
            // A world point lands where the level draws it; z passes unchanged.
            for (const CVector2& p : {centre, CVector2{centre.x + 250.0f, centre.y - 90.0f},
                                      CVector2{view.camera.x, view.camera.y + 400.0f}}) {
                const CVector2 expected = level.Camera().WorldPointToScreen(p);
                EXPECT_NEAR(m[0] * p.x + m[1] * p.y + m[3], expected.x, 0.05f);
                EXPECT_NEAR(m[4] * p.x + m[5] * p.y + m[7], expected.y, 0.05f);
            }
            EXPECT_EQ(m[2], 0.0f);
            EXPECT_EQ(m[6], 0.0f);
            EXPECT_EQ(m[10], 1.0f);
            EXPECT_NE(m, kIdentity);
        }
        level.ScreenSteps().ResetParticleTransform();
        EXPECT_EQ(TransformOf(*world), kIdentity);
        EXPECT_EQ(TransformOf(*screen), kIdentity);
    }
}

TEST_F(LevelScreenSteps, OnlyARunningFlightOfEitherCharacterCountsAsAUnitFlying)
{
    CHotelLevel& level = LoadLobby();
    const ref_ptr<HotelObjects::CHotelUnit> first = Unit(HotelObjects::kFirstCharacterId);
    const ref_ptr<HotelObjects::CHotelUnit> second = Unit(HotelObjects::kSecondCharacterId);
    const ref_ptr<HotelObjects::CHotelUnit> dog = Unit(HotelObjects::kDogId);
    ASSERT_TRUE(first && second && dog);
    EXPECT_FALSE(level.Flights().IsAnyRunning());

    dog->SetFlyEffect(ref_ptr<Engine::CReferenced>(FlightOf(1.0f).Get()));
    EXPECT_FALSE(level.Flights().IsAnyRunning()) << "the dog carries nothing to an object";
    // Something else held as the effect is no flight.
    first->SetFlyEffect(ref_ptr<Engine::CReferenced>(new Engine::CReferenced));
    EXPECT_FALSE(level.Flights().IsAnyRunning());

    for (const ref_ptr<HotelObjects::CHotelUnit>& unit : {first, second}) {
        SCOPED_TRACE(unit->id);
        first->SetFlyEffect(nullptr);
        second->SetFlyEffect(nullptr);
        const ref_ptr<CHotelFly> flight = FlightOf(0.5f);
        unit->SetFlyEffect(ref_ptr<Engine::CReferenced>(flight.Get()));
        EXPECT_TRUE(level.Flights().IsAnyRunning());
        // Its end passed, the flight stops counting before the level's update lets it go.
        flight->Update(level.GetCurrentTime() + 1.0, 1.0);
        ASSERT_FALSE(flight->IsRunning());
        EXPECT_FALSE(level.Flights().IsAnyRunning());
    }
}

} // namespace

} // namespace LevelScreenStepsTest
