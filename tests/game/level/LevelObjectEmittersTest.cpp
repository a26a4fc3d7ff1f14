// Objects made from particle emitters of the scene file, switched by id and by the disco's
// group, and the game screen's particle sets handed their offsets by the level's draw; on the
// lobby with the data set's particle files.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileEmitters.h"
#include "game/level/GamePlaceObject.h"
#include "particles/VulkParticles.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

// Builds a small lobby scene, writes it over the level's place file and loads it, so the checks
// run on units the level itself created. LoadSparks comes first in each test, because the lookups
// by id go through the level it makes. The scene mixes emitters inside and outside the disco group
// with a plain object inside it, so a switch that reaches too far or not far enough shows up.
// Results are read back from the game object, from its emitter instance and from the log, where a
// REFUSED entry fails the test.
constexpr int32_t kDiscoSpark = 18950;
constexpr int32_t kHintSpark = 18951;
constexpr int32_t kDiscoLamp = 18952;
// SwitchGroup2252 carries this number in its name, so the scene's group has to stay equal to it.
constexpr int32_t kDiscoGroup = 2252;

class LevelObjectEmitters : public CLevelFixture
{
protected:
    CHotelLevel& LoadSparks()
    {
        Start();
        Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
        AddSpark("disco-spark", kDiscoSpark, true, 128);
        AddSpark("hint-spark", kHintSpark, false, 132);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(136, 136);
        auto* lamp = m_builder->Object("ObjectsActive", "lamp", "HotelObjects::CGamePlaceObject", kDiscoLamp, p.x, p.y, 20, 20);
        // The lamp is in the group but is not made as an emitter: the switch has to reach plain
        // objects too.
        m_builder->Int(lamp, "Group", kDiscoGroup);
        // Made as the game screen makes it: the screen (and its scene clock) is there before the
        // load, which gives the units their emitters.
        Builder().Layer("PostObjectsLayer");
        // Has to come after the last object is added and before the load; anything given to the
        // builder later would be missing from the written bytes.
        WriteOverride("place/level01.place", m_builder->Bytes());
        CHotelLevel& level = MakeLevel();
        level.SetGameScreen(&m_screen);
        level.Load();
        return level;
    }
    // The one cell number serves as both coordinates, so 128 means cell (128, 128) and the sparks
    // lie on a diagonal, four cells apart.
    void AddSpark(const char* name, int32_t id, bool disco, float cell)
    {
        PlaceSDK::CPlaceLayer* layer = m_builder->Layer("ObjectsActive");
        // The cast is unchecked and relies on the object being created as kPlaceEmitter in the
        // same statement.
        auto& emitter = static_cast<PlaceSDK::CPlaceVulkObject&>(
            *m_builder->Document().File().AddObject(layer, PlaceSDK::kPlaceEmitter, Engine::CString(name)));
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cell, cell);
        emitter.Transform().position = {p.x, p.y, 0.0f};
        emitter.Transform().size = {64.0f, 32.0f, 0.0f};
        m_builder->Document().AddEmitterInstance(emitter, "vulk/in-game-created.vulk", "New Emitter");
        // Get() casts to this class, so the two must agree.
        m_builder->String(&emitter, "class", "HotelObjects::CGamePlaceObject");
        m_builder->Int(&emitter, "ID", id);
        if (disco)
            m_builder->Int(&emitter, "Group", kDiscoGroup);
    }
    HotelObjects::CGamePlaceObject* Get(int32_t id) const
    {
        return Engine::DynamicCast<HotelObjects::CGamePlaceObject>(m_level->Objects().GetObjectById(id).Get());
    }
    // Follows the game object's main link to its scene object and takes the emitter instance from
    // there; null if the object or the link is missing. Use it only with ids made by AddSpark,
    // since the last cast is unchecked.
    PlaceSDK::CPlaceEmitterInstance* EmitterOf(int32_t id) const
    {
        HotelObjects::CGamePlaceObject* object = Get(id);
        if (!object || !object->GetMainLink().GetObject())
            return nullptr;
        return static_cast<PlaceSDK::CPlaceVulkObject*>(object->GetMainLink().GetObject()->GetObject())->GetInstance();
    }

    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        // The search resumes one character after each hit, so overlapping matches count: "aa" is
        // found twice in "aaa".
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }

    CScreenRecorder m_screen;
};

} // namespace

TEST_F(LevelObjectEmitters, TheDiscoGroupShowsItsObjectsAndSwitchesTheirEmittersAlone)
{
    CHotelLevel& level = LoadSparks();
    ASSERT_NE(EmitterOf(kDiscoSpark), nullptr);
    ASSERT_NE(EmitterOf(kHintSpark), nullptr);
    ASSERT_EQ(Get(kDiscoSpark)->emitterObject, 1);
    // Off, on and off again covers both directions, and the second off starts from a state the
    // switch itself produced.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        level.Emitters().SwitchGroup2252(on);
        EXPECT_EQ(Get(kDiscoSpark)->IsVisible(), on);
        EXPECT_EQ(Get(kDiscoLamp)->IsVisible(), on);
        EXPECT_EQ(EmitterOf(kDiscoSpark)->emitting, on);
        EXPECT_TRUE(Get(kHintSpark)->IsVisible()) << "not of the group";
        EXPECT_TRUE(EmitterOf(kHintSpark)->emitting);
    }
    EXPECT_EQ(LogCount("REFUSED"), 0u) << m_work->LogText();
}

TEST_F(LevelObjectEmitters, ShowingAnEmitterObjectRestartsItsEffectAndEmittingFollowsTheFlag)
{
    CHotelLevel& level = LoadSparks();
    // This pointer is used to the end of the test, so the restart has to reset this same instance
    // and not replace it.
    PlaceSDK::CPlaceEmitterInstance* spark = EmitterOf(kHintSpark);
    ASSERT_NE(spark, nullptr);
    level.Emitters().SetObjectEmittingById(kHintSpark, false);
    EXPECT_FALSE(spark->emitting);
    EXPECT_TRUE(Get(kHintSpark)->IsVisible()) << "emitting alone does not hide";
    level.Emitters().SetObjectEmittingById(kHintSpark, true);
    EXPECT_TRUE(spark->emitting);

    // The effect ran for a while: particles alive and the emission clock running.
    auto* engine = dynamic_cast<Engine::Graphics::PlaceFile::CPlaceFileEmitterInstance*>(spark);
    ASSERT_NE(engine, nullptr);
    engine->AddRecord(0.0f);
    engine->AddRecord(0.5f);
    // Each value differs from what the restart must leave: 3.0 has to become -1, 0.75 has to
    // become 0 and emitting has to turn true, so an untouched field fails its check.
    spark->lastTime = 3.0f;
    spark->carry = 0.75f;
    spark->emitting = false;
    // Hidden first, so the call under test is a real change from hidden to shown.
    Get(kHintSpark)->SetVisible(false, true);
    level.Emitters().SetObjectVisibleById(kHintSpark, true);
    EXPECT_TRUE(engine->Records().empty()) << "the old particles are dropped";
    EXPECT_EQ(spark->lastTime, -1.0f) << "the emission starts afresh";
    EXPECT_EQ(spark->carry, 0.0f);
    EXPECT_TRUE(spark->emitting);
    EXPECT_TRUE(Get(kHintSpark)->IsVisible());
    // Hiding goes through the object, which stops its emitter; an id without object is nothing.
    level.Emitters().SetObjectVisibleById(kHintSpark, false);
    EXPECT_FALSE(Get(kHintSpark)->IsVisible());
    EXPECT_NO_THROW(level.Emitters().SetObjectVisibleById(4242, true));
    EXPECT_NO_THROW(level.Emitters().SetObjectEmittingById(4242, true));
    EXPECT_EQ(LogCount("REFUSED"), 0u) << m_work->LogText();
}

TEST_F(LevelObjectEmitters, TheDrawGivesTheWorldSetTheDrawOffsetAndTheScreenSetNone)
{
    CHotelLevel& level = LoadSparks();
    // The flag is passed twice, once to pick the file and once to pick the set, and both must
    // match: false for the world, true for the screen.
    const Engine::ref_ptr<Particles::CVulkEmitterInstance> world = level.Emitters().AddRuntimeEmitterFromPart(
        CLevelEmitters::GetRuntimeEmitterFile(false), {10.0f, 20.0f}, CLevelEmitters::GetRuntimeEmitterName(), false);
    const Engine::ref_ptr<Particles::CVulkEmitterInstance> screen = level.Emitters().AddRuntimeEmitterFromPart(
        CLevelEmitters::GetRuntimeEmitterFile(true), {30.0f, 40.0f}, CLevelEmitters::GetRuntimeEmitterName(), true);
    const Engine::ref_ptr<Particles::CVulkEmitterInstance> unit =
        level.Emitters().AddUnitEmitter("vulk/unit-emitters.vulk", {1.0f, 2.0f}, "breath");
    ASSERT_TRUE(world && world->GetEmitter());
    ASSERT_TRUE(screen && screen->GetEmitter());
    ASSERT_TRUE(unit && unit->GetEmitter());
    // A camera away from the origin gives a draw offset that is not zero.
    level.Camera().SetCameraPosition({900.0f, 700.0f});
    const Engine::Geometry::CPoint offset = level.Camera().GetDrawOffset();
    // With a zero offset the world and screen sets would be expected to hold the same values; one
    // axis away from zero is enough to tell them apart.
    ASSERT_TRUE(offset.x != 0 || offset.y != 0);
    // A planted offset: the zeros expected later must be written by the draw and cannot be left
    // over from creation.
    screen->GetEmitter()->SetOffset(5.0f, 5.0f, 5.0f);

    // Needs an instance whose emitter is not null, which the assertions above establish.
    const auto offsetOf = [](Particles::CVulkEmitterInstance& instance) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        instance.GetEmitter()->GetOffset(&x, &y, &z);
        return std::tuple{x, y, z};
    };
    level.Emitters().DrawSceneParticles();
    // Checked before the second draw, so the unit's offset can only have come from
    // DrawSceneParticles.
    EXPECT_EQ(offsetOf(*unit), std::tuple(float(offset.x), float(offset.y), 0.0f));
    level.Emitters().DrawParticles();
    EXPECT_EQ(offsetOf(*world), std::tuple(float(offset.x), float(offset.y), 0.0f));
    EXPECT_EQ(offsetOf(*screen), std::tuple(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(LogCount("REFUSED"), 0u) << m_work->LogText();
}

} // namespace LevelTest
