// Ambient sounds on a small generated level: two objects of one looping sample share one
// voice at the louder volume, the voice stops once both are beyond their radius, and sounds
// without a sample, with radius 0 or in a room that is not active stay silent; the actor object
// of the talk scripts sets up its balloon. On a sound device whose mix the test reads, the one
// looping voice is heard at the loudest object's volume and pan, follows the view and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/level/HotelStation.h"
#include "game/level/SceneObjects.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelObjects::CHotelAmbientSound;

class AmbientSounds : public CUnitWalkFixture
{
protected:
    static constexpr int32_t kNearId = 18901;
    static constexpr int32_t kFarId = 18902;
    static constexpr int32_t kNoSampleId = 18903;
    static constexpr int32_t kNoRadiusId = 18904;
    static constexpr int32_t kInactiveId = 18905;
    static constexpr float kRadius = 400.0f;
    static constexpr int32_t kActorId = 16109;
    static constexpr int32_t kStationId = 18906;

    void SetUp() override
    {
        CUnitWalkFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        DemoGame::CLevelBuilder& b = Builder();
        b.Room("west", kWest, {100, 100, 110, 110}, true);
        b.Room("east", kEast, {120, 100, 130, 110}, false);
        // Two "wind" objects in the active room: the near one at half volume, the far one at
        // full volume; "clock" in the room that is not active; one without a sample; one of
        // radius 0.
        Sound(kNearId, 104, 105, "wind", kRadius, 50.0f);
        Sound(kFarId, 108, 105, "wind", kRadius, 100.0f);
        Sound(kNoSampleId, 103, 103, "", kRadius, 100.0f);
        Sound(kNoRadiusId, 103, 107, "clock", 0.0f, 100.0f);
        Sound(kInactiveId, 125, 105, "clock", kRadius, 100.0f);
        // A bed whose "clock" ticks while a unit rests on it.
        {
            const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(106, 103);
            PlaceSDK::CPlaceSpriteObject* bed =
                b.Object("ObjectsActive", "bed", "HotelObjects::CHotelStation", kStationId, p.x, p.y, 40, 40);
            b.Int(bed, "Need", 1);
            b.Float(bed, "ChargeSpeed", 10.0f);
            b.String(bed, "AmbientSample", "clock");
            b.Float(bed, "AmbientRadius", kRadius);
            b.Float(bed, "AmbientVolume", 100.0f);
        }
        // The actor of the talk scripts, in the same level.
        b.Object("Objects", "actor", "HotelObjects::CHotelActorObject", kActorId, 300, 300, 40, 40);
        LoadBuiltWithSounds().Camera().UpdateZoom(0.0);
    }

    void Sound(int32_t id, float cx, float cy, const char* sample, float radius, float volumePercent)
    {
        DemoGame::CLevelBuilder& b = Builder();
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        PlaceSDK::CPlaceSpriteObject* object =
            b.Object("Objects", "ambient", "HotelObjects::CHotelAmbientSound", id, p.x, p.y, 40, 40);
        if (*sample)
            b.String(object, "AmbientSample", sample);
        b.Float(object, "AmbientRadius", radius);
        b.Float(object, "AmbientVolume", volumePercent);
    }

    // The view centred on a world point.
    void LookAtWorld(CVector2 world)
    {
        int32_t width = 0, height = 0;
        m_level->Resources().GetScreenSize(width, height);
        m_level->Camera().SetCameraPosition({world.x - float(width) / 2, world.y - float(height) / 2});
        m_level->Camera().UpdateVisibleRect();
    }
    CVector2 ViewCentre() const
    {
        const Engine::Geometry::CRectF& view = m_level->Camera().GetVisibleRect();
        return {(view.left + view.right) * 0.5f, (view.top + view.bottom) * 0.5f};
    }

    CHotelAmbientSound& Ambient(int32_t id)
    {
        auto* sound = Engine::DynamicCast<CHotelAmbientSound>(m_level->Objects().GetObjectById(id).Get());
        EXPECT_TRUE(sound) << id;
        return *sound;
    }
    // The world point the object's sound comes from.
    CVector2 Where(int32_t id) { return Ambient(id).GetMainLink().GetPosition(); }
};

TEST_F(AmbientSounds, TwoObjectsOfOneSampleTakeTheLouderAndFallSilentBeyondTheRadius)
{
    CHotelAmbientSound& nearSound = Ambient(kNearId);
    CHotelAmbientSound& farSound = Ambient(kFarId);
    // The load links the second "wind" behind the first.
    ASSERT_TRUE(nearSound.sound.head != farSound.sound.head);
    CHotelAmbientSound& head = nearSound.sound.head ? nearSound : farSound;
    CHotelAmbientSound& member = nearSound.sound.head ? farSound : nearSound;
    EXPECT_EQ(head.sound.next, &member.sound);
    EXPECT_EQ(member.sound.next, nullptr);

    // Silent until the first update.
    float volume = 1.0f, pan = 1.0f;
    CHotelAmbientSound::LoudestOfGroup(head.sound, volume, pan);
    EXPECT_LE(volume, 0.0f);

    LookAtWorld(Where(kNearId));
    // The step runs the level's sound operations on the game's own sound set.
    EXPECT_EQ(MessageOf([&] { m_level->Sounds().UpdateAmbientSounds(); }), TestSupport::kNoException);
    const CVector2 c = ViewCentre();
    for (const auto& [id, factor] : {std::pair{kNearId, 0.5f}, std::pair{kFarId, 1.0f}}) {
        const CVector2 p = Where(id);
        const float d = std::hypot(p.x - c.x, p.y - c.y);
        EXPECT_NEAR(Ambient(id).sound.currentVolume, (1.0f - d / kRadius) * factor, 1e-4f) << id;
        EXPECT_NEAR(Ambient(id).sound.pan, (p.x - c.x) / kRadius, 1e-4f) << id;
    }
    // The far object at full volume is the louder one, right of the centre: the one voice
    // takes its volume and pan, whichever of the two heads the group.
    EXPECT_GT(farSound.sound.currentVolume, nearSound.sound.currentVolume);
    EXPECT_GT(farSound.sound.pan, 0.0f);
    CHotelAmbientSound::LoudestOfGroup(head.sound, volume, pan);
    EXPECT_EQ(volume, farSound.sound.currentVolume);
    EXPECT_EQ(pan, farSound.sound.pan);

    // Far beyond both radii: the group's volume is negative (the voice is stopped).
    LookAtWorld(Where(kNearId) + CVector2{3000.0f, 0.0f});
    EXPECT_EQ(MessageOf([&] { m_level->Sounds().UpdateAmbientSounds(); }), TestSupport::kNoException);
    CHotelAmbientSound::LoudestOfGroup(head.sound, volume, pan);
    EXPECT_LT(volume, 0.0f);

    // Switched off: silent at -100, centred.
    LookAtWorld(Where(kNearId));
    nearSound.on = 0;
    farSound.on = 0;
    m_level->Sounds().UpdateAmbientSounds();
    CHotelAmbientSound::LoudestOfGroup(head.sound, volume, pan);
    EXPECT_EQ(volume, -100.0f);
    EXPECT_EQ(pan, 0.0f);
}

TEST_F(AmbientSounds, NoSampleNoRadiusOrARoomNotActiveStaysSilent)
{
    for (const int32_t id : {kNoSampleId, kNoRadiusId, kInactiveId}) {
        // The view right over the object: only its own condition keeps it silent.
        LookAtWorld(Where(id));
        m_level->Sounds().UpdateAmbientSounds();
        EXPECT_EQ(Ambient(id).sound.currentVolume, -100.0f) << id;
        EXPECT_EQ(Ambient(id).sound.pan, 0.0f) << id;
    }
}

// The actor's balloon takes the level's talk settings at the load, and its letter-by-letter
// clock runs with the actor's updates.
TEST_F(AmbientSounds, TheActorsBalloonIsSetUpAndItsTextClockRuns)
{
    auto* actor =
            Engine::DynamicCast<HotelObjects::CHotelActorObject>(m_level->Objects().GetObjectById(kActorId).Get());
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->balloon.textWidthLimit, m_level->Resources().GetIntSetting(HotelObjects::kTalkTextWidth));
    EXPECT_NE(actor->balloon.textWidthLimit, 0);
    actor->Update(0.25, 0.0);
    actor->Update(0.5, 0.25);
    EXPECT_DOUBLE_EQ(actor->balloon.printingEffect.time, 0.75);
}

// The same level on the DirectSound layer's manual backend, with a sound bank whose "wind"
// and "clock" are flat looping tones: each mixed sample is then the tone's value times the
// voice's gain on that side, so what is heard shows the volume and pan the voice was given.
class AmbientVoices : public AmbientSounds
{
protected:
    static constexpr int16_t kTone = 16000;
    // The bank's volume of the two samples, in percent.
    static constexpr float kBankVolume = 50.0f;

    AmbientVoices() { m_mixedSound = true; }

    void BeforeStart() override
    {
        using SoundGen::Music;
        using SoundGen::Sample;
        const std::string volume = std::to_string(int(kBankVolume));
        const std::string xml = SoundGen::SoundBankXml(
            {{"music_fade_duration", "2"}, {"music_cross_fade", "yes"}, {"file_prefix", "sound/"}},
            {{"common", {Sample("click", "click"), Sample("focus", "focus"), Music("intro", "intro")}},
             {"splash", {Sample("splash", "splash")}},
             {"game", {Sample("wind", "flat-wind", {{"volume", volume}, {"loop", "yes"}}),
                       Sample("clock", "flat-clock", {{"volume", volume}, {"loop", "yes"}})}},
             {"minigame", {}}});
        WriteOverride("xml/sound.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
        for (const char* file : {"sound/flat-wind.wav", "sound/flat-clock.wav"})
            WriteOverride(file, SoundGen::PcmWave(std::vector<int16_t>(4410, kTone), 1,
                                                  int(Platform::kDSoundOutputRate), 16));
    }

    // The loudest mixed value on the left and the right over the next frames.
    static std::pair<int, int> Heard()
    {
        std::vector<int16_t> pcm(2 * 512);
        EXPECT_TRUE(Platform::AdvanceManualOutput(512, pcm.data()));
        int left = 0, right = 0;
        for (size_t i = 0; i < pcm.size(); i += 2) {
            left = std::max(left, std::abs(int(pcm[i])));
            right = std::max(right, std::abs(int(pcm[i + 1])));
        }
        return {left, right};
    }
    // What the two sides carry for an object at volume factor v and pan p: the tone at the
    // bank's volume times v, the side away from the pan lowered by 1 - |p|.
    static std::pair<double, double> Expected(float v, float p)
    {
        const double level = kTone * kBankVolume * 0.01 * v;
        const double away = 1.0 - std::min(1.0f, std::fabs(p));
        return {p > 0.0f ? level * away : level, p < 0.0f ? level * away : level};
    }
    // The volume factor and pan the formula gives an object for the current view.
    std::pair<float, float> Formula(int32_t id, float factor)
    {
        const CVector2 c = ViewCentre();
        const CVector2 p = Where(id);
        return {(1.0f - std::hypot(p.x - c.x, p.y - c.y) / kRadius) * factor, (p.x - c.x) / kRadius};
    }
};

TEST_F(AmbientVoices, TheOneVoiceIsHeardAtTheLoudestVolumeAndPanFollowsTheViewAndStops)
{
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("wind"));
    const auto [silentLeft, silentRight] = Heard();
    EXPECT_EQ(silentLeft + silentRight, 0) << "nothing plays before the first update";

    // The view over the near (half-volume) object: the far one, at full volume and right of
    // the centre, is the louder; the voice starts with its volume and pan.
    LookAtWorld(Where(kNearId));
    m_level->Sounds().UpdateAmbientSounds();
    ASSERT_TRUE(m_level->Sounds().IsFXPlaying("wind"));
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("clock")) << "the clocks stay silent";
    const auto [v1, p1] = Formula(kFarId, 1.0f);
    ASSERT_GT(v1, Formula(kNearId, 0.5f).first);
    ASSERT_GT(p1, 0.05f);
    const auto [left1, right1] = Heard();
    const auto [wantLeft1, wantRight1] = Expected(v1, p1);
    EXPECT_NEAR(left1, wantLeft1, wantLeft1 * 0.005 + 2) << "the left side is lowered by the pan";
    EXPECT_NEAR(right1, wantRight1, wantRight1 * 0.005 + 2);
    EXPECT_LT(left1, right1);

    // The view over the far object: it plays at (almost) its full volume, centred; the
    // same voice is adjusted, not started again.
    LookAtWorld(Where(kFarId));
    m_level->Sounds().UpdateAmbientSounds();
    const auto [v2, p2] = Formula(kFarId, 1.0f);
    const auto [left2, right2] = Heard();
    const auto [wantLeft2, wantRight2] = Expected(v2, p2);
    EXPECT_NEAR(left2, wantLeft2, wantLeft2 * 0.005 + 2);
    EXPECT_NEAR(right2, wantRight2, wantRight2 * 0.005 + 2);
    EXPECT_GT(left2, left1);

    // Beyond both radii the voice stops: silence.
    LookAtWorld(Where(kNearId) + CVector2{3000.0f, 0.0f});
    m_level->Sounds().UpdateAmbientSounds();
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("wind"));
    const auto [left3, right3] = Heard();
    EXPECT_EQ(left3 + right3, 0);
}

TEST_F(AmbientVoices, AStationsSampleIsHeardOnlyWhileAUnitChargesThere)
{
    auto* bed = Engine::DynamicCast<HotelObjects::CHotelStation>(m_level->Objects().GetObjectById(kStationId).Get());
    ASSERT_TRUE(bed);
    const CVector2 at = bed->GetMainLink().GetPosition();
    LookAtWorld(at + CVector2{100.0f, 0.0f});
    // Nobody charges: silent.
    bed->updatedThisStep = 0;
    bed->Update(0.1, 0.0);
    EXPECT_EQ(bed->sound.currentVolume, -100.0f);
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("clock"));

    // A unit charges (the charge command marks the station in its step): the sample plays by
    // the view's distance, left of the centre.
    bed->updatedThisStep = 1;
    bed->Update(0.1, 0.1);
    const CVector2 c = ViewCentre();
    const float expected = 1.0f - std::hypot(at.x - c.x, at.y - c.y) / kRadius;
    ASSERT_GT(expected, 0.0f);
    EXPECT_NEAR(bed->sound.currentVolume, expected, 1e-4f);
    EXPECT_LT(bed->sound.pan, 0.0f);
    ASSERT_TRUE(m_level->Sounds().IsFXPlaying("clock"));
    const auto [left, right] = Heard();
    const auto [wantLeft, wantRight] = Expected(bed->sound.currentVolume, bed->sound.pan);
    EXPECT_NEAR(left, wantLeft, wantLeft * 0.005 + 2);
    EXPECT_NEAR(right, wantRight, wantRight * 0.005 + 2);
    EXPECT_GT(left, right);

    // The unit has left: the sample stops.
    bed->updatedThisStep = 0;
    bed->Update(0.1, 0.2);
    EXPECT_FALSE(m_level->Sounds().IsFXPlaying("clock"));
    const auto [left2, right2] = Heard();
    EXPECT_EQ(left2 + right2, 0);
    EXPECT_EQ(m_work->LogText().find("CHotelStation::Update(...) : REFUSED"), std::string::npos);
}

} // namespace

} // namespace LevelTest
