// How long the effects that the level starts on objects live, on a small generated lobby with
// the data set's particle files: a use's flash and an object's hint are let go by their
// starters and must end by themselves, so that repeated uses leave no growing cloud; the dog's
// hint replaces its object's previous one and ends when the dog stops showing it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/place/PlaceObject.h"
#include "game/level/GamePlaceObject.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkParticles.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

constexpr int32_t kPlainLamp = 18960;
constexpr int32_t kSparkleLamp = 18961;
constexpr double kEffectStep = 0.1;

class LevelRuntimeEmitterLife : public CLevelFixture
{
protected:
    // The set goes before the game that made it.
    void TearDown() override
    {
        m_world.Reset();
        CLevelFixture::TearDown();
    }
    CHotelLevel& LoadLamps()
    {
        Start();
        Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        m_builder->Object("ObjectsActive", "plain-lamp", "HotelObjects::CGamePlaceObject", kPlainLamp, p.x, p.y, 40,
                          40);
        const DemoGame::CPlaceBuilder::SPoint q = DemoGame::CellToWorld(134, 134);
        auto* sparkle = m_builder->Object("ObjectsActive", "sparkle-lamp", "HotelObjects::CGamePlaceObject",
                                          kSparkleLamp, q.x, q.y, 40, 40);
        m_builder->String(sparkle, "OwnEmitter", "active-object-hint");
        CHotelLevel& level = LoadBuilt();
        level.SetGameInterface(&m_interface);
        level.SetGameScreen(&m_screen);
        m_world = m_data->GetCreatedEffects();
        return level;
    }
    HotelObjects::CGamePlaceObject& Object(int32_t id)
    {
        auto* object = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(m_level->Objects().GetObjectById(id).Get());
        EXPECT_TRUE(object) << id;
        return *object;
    }
    // The world set's per-frame work as the game screen runs it, on the scene clock.
    void StepEffects()
    {
        m_screen.sceneTime += kEffectStep;
        const auto time = float(m_screen.sceneTime);
        m_world->MarkExpired(time);
        m_world->RemoveExpired();
        m_world->SimulateAll(time, float(kEffectStep));
        m_world->UpdateAll(time, float(kEffectStep));
    }
    void RunEffects(double seconds)
    {
        for (int i = 0; i < int(seconds / kEffectStep + 0.5); ++i)
            StepEffects();
    }
    size_t Instances()
    {
        const ref_ptr<Particles::CVulkFile> file = m_world->FindVulkFile("vulk/in-game-created.vulk");
        return file ? file->GetInstances().size() : 0;
    }
    size_t EmittingInstances()
    {
        const ref_ptr<Particles::CVulkFile> file = m_world->FindVulkFile("vulk/in-game-created.vulk");
        if (!file)
            return 0;
        return size_t(std::count_if(file->GetInstances().begin(), file->GetInstances().end(),
                                    [](const ref_ptr<Particles::CVulkEmitterInstance>& instance) {
                                        return instance->IsEmitting();
                                    }));
    }

    CInterfaceRecorder m_interface;
    CScreenRecorder m_screen;
    ref_ptr<Particles::CVulkFileLocalManager> m_world;
};

TEST_F(LevelRuntimeEmitterLife, TheEffectsOfRepeatedUsesEndByThemselves)
{
    LoadLamps();
    ASSERT_TRUE(m_world);
    m_screen.sceneTime = 10.0;
    // A use's flash under the default name, and an object's own effect (the tutorial's sparkles
    // and the hint rhythm use "active-object-hint").
    struct SCase
    {
        int32_t id;
        double every;
    } cases[] = {{kPlainLamp, 1.0}, {kSparkleLamp, 1.0}, {kSparkleLamp, 6.0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "object " << c.id << " every " << c.every << " s");
        ASSERT_EQ(Instances(), 0u);
        size_t most = 0;
        const size_t starts = 5;
        for (size_t use = 0; use < starts; ++use) {
            HotelObjects::IGameObject::CPoint point;
            const size_t before = Instances();
            Object(c.id).StartUseEmitter(point, false, false);
            ASSERT_EQ(Instances(), before + 1) << "the use made its effect";
            // The effect shows: stars twinkle over the object a moment after the start.
            RunEffects(0.5);
            if (use == 0) {
                const ref_ptr<Particles::CVulkFile> file = m_world->FindVulkFile("vulk/in-game-created.vulk");
                ASSERT_TRUE(file);
                ASSERT_EQ(file->GetInstances().size(), 1u);
                ASSERT_TRUE(file->GetInstances()[0]->GetEmitter());
                EXPECT_TRUE(file->GetInstances()[0]->GetEmitter()->HasParticles()) << "the effect is seen";
            }
            RunEffects(c.every - 0.5);
            most = std::max(most, Instances());
        }
        // Each effect lasts a few seconds: uses a second apart overlap a few, a rhythm of six
        // seconds never two.
        EXPECT_LE(most, c.every >= 6.0 ? 1u : 6u) << "effects pile up";
        RunEffects(6.0);
        EXPECT_EQ(Instances(), 0u) << "every effect has ended and been swept";
    }
}

TEST_F(LevelRuntimeEmitterLife, ADogHintOnTheSameObjectReplacesThePreviousOneAndEndsWithIt)
{
    CHotelLevel& level = LoadLamps();
    ASSERT_TRUE(m_world);
    m_screen.sceneTime = 10.0;
    for (int i = 0; i < 5; ++i) {
        level.DogHint().SetDogHintObject(kPlainLamp);
        RunEffects(1.0);
        EXPECT_EQ(EmittingInstances(), 1u) << "one sparkle emits after hint " << i;
    }
    EXPECT_LE(Instances(), 3u) << "the replaced sparkles fade and are swept";
    const ref_ptr<Particles::CVulkEmitterInstance> shown = Object(kPlainLamp).GetDogHintEffect();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->IsEmitting());
    // The dog stops showing the object: its sparkle stops, fades and is swept.
    level.DogHint().ClearDogHintObject();
    EXPECT_FALSE(shown->IsEmitting());
    RunEffects(6.0);
    EXPECT_EQ(Instances(), 0u);
}

} // namespace

} // namespace LevelTest
