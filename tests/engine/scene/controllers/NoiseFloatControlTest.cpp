// The noise float controller: its values, its one sub-animation, and its chunk.
#include <gtest/gtest.h>

#include "engine/core/geometry/Noise.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/controllers/NoiseFloatControl.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CValue;
using Engine::Scene::CNoiseFloatControl;
using Engine::Scene::CSceneArchiveContext;

namespace {

// The helper below and the expected bytes of the write test share this chunk id, so a wrong value
// here would make both wrong in the same way.
constexpr int32_t kNoiseAnimatable = 0xCCDD;
// The name goes into the data twice: before the object id, and again inside the first chunk.
const char* const kNoiseName = "Engine::Scene::CNoiseFloatControl";

// The stored fields of a noise controller, with the values of a new one.
struct CNoiseFields
{
    // With a whole phase and a frequency of 1, whole times fall on whole noise positions, where
    // the noise is zero. Several tests rely on this to get exact values.
    float phase = 1000.0f;
    float frequency = 1.0f;
    float strength = 10.0f;
    float rampTime = 0.0f;
    float reserved = 0.0f;
    // Adds half the strength to the noise: with strength 10, a whole time gives 0 + 5 = 5.
    bool positive = false;
    // Added to the result as it is, so at a whole time an unshifted controller returns just the
    // offset.
    float offset = 0.0f;
};

// The chunks of a noise controller after its class name and id.
CBytes NoiseBody(const CNoiseFields& f, int32_t version = 0x102, int32_t chunkId = 0x01CE)
{
    // The order here is the stored byte order: five floats, one byte for the flag, then the
    // offset. That makes 25 bytes, or 21 without the offset.
    CBytes fields;
    fields.Float(f.phase).Float(f.frequency).Float(f.strength).Float(f.rampTime).Float(f.reserved);
    fields.Byte(f.positive ? 1 : 0);
    // Version 0x101 ends after the flag byte, so its reader must not ask for another float.
    if (version > 0x101)
        fields.Float(f.offset);
    CBytes body;
    // Only the last chunk takes the version and id arguments. The first two stay valid, so a
    // refused read can be put down to the noise chunk.
    body.Chunk(kNoiseAnimatable, 0x102, CBytes().Int(0).Str(kNoiseName).Int(0))
        .Chunk(0x1080, 1, CBytes().Int(0).Int(0))
        .Chunk(chunkId, version, fields);
    return body;
}

// A noise controller read from scene data with these fields.
ref_ptr<CNoiseFloatControl> ReadNoise(const CNoiseFields& f, int32_t version = 0x102)
{
    std::vector<ref_ptr<CAnimatable>> read =
        ReadObjects(CBytes().Str(kNoiseName).Int(9000).Append(NoiseBody(f, version)).Data(), 1);
    // The context is one shared instance and is cleared after every read here; the vector keeps
    // the object alive until the returned pointer holds it.
    CSceneArchiveContext::GetInstance()->ClearObjects();
    // The cast gives null for an object of another class, which is why the callers assert IsAlive
    // before they use the result.
    return Engine::DynamicCast<CNoiseFloatControl>(read[0].Get());
}

// Goes through GetValue, the general entry of a controller, while some tests call NoiseValue to
// get the bare noise.
float NoiseValueAt(CController& controller, double t)
{
    CValue value;
    controller.GetValue(t, value);
    return value.ToFloat();
}

TEST(NoiseFloatControlTest, NewControllerIsZeroAtWholeNumbersAndMovesBetween)
{
    ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl);
    bool moved = false;
    // Starts below zero so that negative times are covered too.
    for (int t = -3; t <= 5; ++t)
    {
        EXPECT_EQ(NoiseValueAt(*noise, t), 0.0f) << t;
        const float between = NoiseValueAt(*noise, t + 0.37);
        // The sum t + 0.37 is made in double, narrowed to float, and only then moved by the phase.
        // Another order could round differently near 1000, where floats are about 0.00006 apart.
        EXPECT_FLOAT_EQ(between, 10.0f * Engine::Geometry::Noise1(static_cast<float>(t + 0.37) + 1000.0f));
        // One value other than zero is enough. Without this check, a noise function that returned
        // zero everywhere would pass the comparison above.
        moved = moved || between != 0.0f;
    }
    EXPECT_TRUE(moved);
    CString name;
    noise->GetName(name);
    EXPECT_EQ(name, CString("NoiseFloatControl"));
    Engine::Scene::CTimeRange range;
    noise->GetTimeRange(range, 1);
    // The range is symmetrical and far wider than the times used in these tests, so none of them
    // falls outside it.
    EXPECT_EQ(range.start, -2147483392.0);
    EXPECT_EQ(range.end, 2147483392.0);
    TakeApart(noise);
}

TEST(NoiseFloatControlTest, PositiveShiftsAndTheRampFadesIn)
{
    CNoiseFields positive;
    positive.positive = true;
    ref_ptr<CNoiseFloatControl> shifted = ReadNoise(positive);
    ASSERT_TRUE(shifted.IsAlive());
    // The noise is zero at these times, which leaves half the strength: 10 / 2 = 5.
    for (const double t : {-1.0, 0.0, 1.0, 2.0, 7.0})
        EXPECT_EQ(NoiseValueAt(*shifted, t), 5.0f) << t;

    // The shift stays on, since otherwise the whole times below would only compare zero with zero.
    CNoiseFields ramped = positive;
    ramped.rampTime = 2.0f;
    ref_ptr<CNoiseFloatControl> fading = ReadNoise(ramped);
    ASSERT_TRUE(fading.IsAlive());
    // The fade (3 - 2u)u^2 of u = t / 2 on the unfaded value.
    const std::pair<double, float> cases[] = {{-1.0, 1.0f}, {0.0, 0.0f},  {1.0, 0.5f},
                                              {1.5, 0.84375f}, {2.0, 1.0f}, {3.0, 1.0f}};
    // The unramped controller is the reference, and the shift fades along with the noise: at t =
    // 1, u is 0.5, the fade is 2 * 0.25 = 0.5 and the value 2.5. Times before zero are not faded
    // at all.
    for (const auto& [t, fade] : cases)
        EXPECT_FLOAT_EQ(NoiseValueAt(*fading, t), fade * NoiseValueAt(*shifted, t)) << t;
    TakeApart(shifted);
    TakeApart(fading);
}

TEST(NoiseFloatControlTest, StrengthScalesAndRecordingChangesNothing)
{
    ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl);
    const float before = NoiseValueAt(*noise, 0.37);
    // A zero here would make the scaling check below pass for any strength, so the test stops.
    ASSERT_NE(before, 0.0f);
    noise->SetValue(0.37, CValue(7.0f), 1);
    EXPECT_EQ(NoiseValueAt(*noise, 0.37), before);
    EXPECT_EQ(noise->GetKeyCount(), 0);
    noise->SetStrenght(3.0f);
    EXPECT_EQ(noise->GetStrenght(), 3.0f);
    // The strength went from 10 to 3, and the value scales in proportion: 3 / 10 = 0.3.
    EXPECT_FLOAT_EQ(NoiseValueAt(*noise, 0.37), 0.3f * before);

    // The strength is the one sub-animation of its own.
    ASSERT_EQ(noise->GetSubAnimCount(), 1);
    CString name;
    noise->GetSubAnimName(name, 0);
    // The name is compared letter for letter, in the same spelling as the accessors.
    EXPECT_EQ(name, CString("Strenght"));
    EXPECT_EQ(noise->GetSubAnimValueType(0), Engine::Reflection::TypeOf<float>());
    TakeApart(noise);
}

// A key table with at most one key leaves its property alone in the frames; noise has no
// keys at all and must still move its property every frame.
TEST(NoiseFloatControlTest, DrivesItsPropertyEveryFrame)
{
    ref_ptr<CTestObject> object(new CTestObject);
    ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl);
    ASSERT_TRUE(object->SetSubAnimController(0, noise));
    EXPECT_FALSE(noise->IsInactive());
    for (const double t : {0.37, 1.61, 2.5})
    {
        object->Evaluate(t);
        // The property must equal the bare noise exactly, with no tolerance, as both come from the
        // same time.
        EXPECT_EQ(object->alpha, noise->NoiseValue(t)) << t;
    }
    // Rules out that the property and the noise were both zero at the last time.
    EXPECT_NE(object->alpha, 0.0f);
    TakeApart(object);
    TakeApart(noise);
}

TEST(NoiseFloatControlTest, WritesItsFieldsWithoutCurveListsAndReadsThemBack)
{
    // Every value differs from its default and from the others, so a field that is skipped or
    // swapped shows up in the bytes.
    CNoiseFields fields;
    fields.phase = 12.5f;
    fields.frequency = 0.25f;
    fields.strength = -4.0f;
    fields.rampTime = 3.0f;
    // Has to survive the reading and be written out again unchanged.
    fields.reserved = 99.0f;
    fields.positive = true;
    fields.offset = 1.5f;
    ref_ptr<CNoiseFloatControl> noise = ReadNoise(fields);
    ASSERT_TRUE(noise.IsAlive());
    noise->SetOutOfRangeType(CController::kPingPong, CController::kBefore);
    noise->SetOutOfRangeType(CController::kLinear, CController::kAfter);
    ref_ptr<Engine::Scene::CLinearFloatCtrl> ease(new Engine::Scene::CLinearFloatCtrl);
    // Attached only to show that it is left out: the written bytes have no list for it and the
    // copy ends up without ease curves.
    noise->AddEaseCurve(ease);

    // The controller chunk, then the noise chunk: no ease or multiplier list.
    const std::vector<uint8_t> expected = CBytes()
                                              .Str(kNoiseName)
                                              .Int(9000)
                                              .Chunk(kNoiseAnimatable, 0x102, CBytes().Int(0).Str(kNoiseName).Int(0))
                                              .Chunk(0x1080, 1, CBytes().Int(3).Int(4))
                                              .Chunk(0x01CE, 0x102, CBytes()
                                                                        .Float(12.5f)
                                                                        .Float(0.25f)
                                                                        .Float(-4.0f)
                                                                        .Float(3.0f)
                                                                        .Float(99.0f)
                                                                        .Byte(1)
                                                                        .Float(1.5f))
                                              .Data();
    EXPECT_EQ(WriteObjects({noise.Get()}), expected);

    // Reads the handmade bytes, not the written ones, so reading is checked on its own even if
    // writing went wrong.
    std::vector<ref_ptr<CAnimatable>> read = ReadObjects(expected, 1);
    auto* copy = Engine::DynamicCast<CNoiseFloatControl>(read[0].Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOutOfRangeType(CController::kBefore), CController::kPingPong);
    EXPECT_EQ(copy->GetOutOfRangeType(CController::kAfter), CController::kLinear);
    EXPECT_TRUE(copy->GetEaseCurves()->GetCurves().empty());
    EXPECT_TRUE(copy->GetMultCurves()->GetCurves().empty());
    EXPECT_EQ(copy->GetStrenght(), -4.0f);
    // With a ramp time of 3 these times lie before, inside (twice) and after the fade. The
    // original still has its ease curve and the copy has none, so the values agree only if
    // NoiseValue ignores it.
    for (const double t : {-2.0, 0.5, 2.9, 10.25})
        EXPECT_EQ(copy->NoiseValue(t), noise->NoiseValue(t)) << t;
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    // The copy is a plain pointer into this vector, so the vector may be cleared only after its
    // last use.
    read.clear();
    TakeApart(ease);
    TakeApart(noise);
}

TEST(NoiseFloatControlTest, OlderChunkWithoutOffsetKeepsTheOffsetItHad)
{
    CNoiseFields fields;
    fields.offset = 4.0f;
    ref_ptr<CNoiseFloatControl> noise = ReadNoise(fields);
    ASSERT_TRUE(noise.IsAlive());
    EXPECT_EQ(NoiseValueAt(*noise, 2.0), 4.0f);

    CNoiseFields older;
    // Switched on so that the result shows the older chunk was really read.
    older.positive = true;
    older.offset = -100.0f; // not stored in this version
    std::vector<uint8_t> bytes = NoiseBody(older, 0x101).Data();
    Engine::CMemoryFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(&file, false);
    CSceneArchiveContext::GetInstance()->ClearObjects();
    // Serialize runs on the existing controller, because ReadObjects would create a new one and
    // there would be no earlier offset to keep. The bytes therefore start at the chunks, without
    // class name and id.
    EXPECT_TRUE(noise->Serialize(archive, 0x106));
    // The reader must use up the shorter chunk exactly, leaving nothing and asking for nothing
    // more.
    EXPECT_EQ(file.Tell(), file.GetSize());
    CSceneArchiveContext::GetInstance()->ClearObjects();
    // Noise 0, plus 5 for the shift, plus the kept offset 4. An offset reset to zero would give 5.
    EXPECT_EQ(NoiseValueAt(*noise, 2.0), 9.0f);
    TakeApart(noise);
}

TEST(NoiseFloatControlTest, AnotherChunkWhereTheNoiseChunkBelongsIsRefused)
{
    // The version and the fields are valid; only the chunk id is one too high.
    const std::vector<uint8_t> bytes = CBytes().Str(kNoiseName).Int(1).Append(NoiseBody({}, 0x102, 0x01CF)).Data();
    EXPECT_EQ(ReadError(bytes),
              "CNoiseFloatControl::Serialize(...) : FAILED : Chunk '0x1CF' found where chunk '0x1CE' was expected");
    std::vector<uint8_t> shortBytes = CBytes().Str(kNoiseName).Int(1).Append(NoiseBody({})).Data();
    // The data ends with the offset, a float of four bytes. Cutting two leaves half of it, which
    // is what the message reports.
    shortBytes.resize(shortBytes.size() - 2);
    EXPECT_NE(ReadError(shortBytes).find("Cannot read 4 bytes, 2 readed"), std::string::npos);
}

} // namespace
