// The particle-emitter and camera wrappers: the emitter record's time, emitting flag and
// tint, the shape offset and emission rate, opacity, chunk 0xACDC, and the field of view.
#include <gtest/gtest.h>

#include "engine/place/PlaceEmitters.h"
#include "engine/placefile/PlaceScene.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"
#include "tests/support/ExceptionMessage.h"

using namespace WrapperTest;
using Engine::Geometry::CVector4;

TEST(AniVulkObject, EmitterPropertiesGoThroughTheEmitterRecord)
{
    CWrapperPlace place;
    ref_ptr<CAniVulkObject> wrapper = Wrap<CAniVulkObject>(place.smoke);
    // Needs an object that has a record, as the pointer is dereferenced unchecked. The reference
    // lets the test see the wrapper's writes directly in the record.
    PlaceSDK::CPlaceEmitterInstance& record = *place.smoke->GetInstance();
    wrapper->SetTime(2.5f);
    EXPECT_EQ(record.time, 2.5f);
    EXPECT_EQ(wrapper->GetTime(), 2.5f);
    wrapper->SetIsEmitting(false);
    EXPECT_FALSE(record.emitting);
    wrapper->SetIsEmitting(true);
    EXPECT_TRUE(wrapper->GetIsEmitting());
    // Each channel is held to 0..1, so 2 becomes 1 and -1 becomes 0. Values inside the range are
    // stored exactly, without the 8-bit step that the opacity goes through.
    wrapper->SetTintColor({0.5f, 2.0f, -1.0f, 0.25f});
    EXPECT_EQ(record.tint.r, 0.5f);
    EXPECT_EQ(record.tint.g, 1.0f);
    EXPECT_EQ(record.tint.b, 0.0f);
    EXPECT_EQ(record.tint.a, 0.25f);
    EXPECT_EQ(wrapper->GetTintColor(), (CVector4{0.5f, 1.0f, 0.0f, 0.25f}));

    wrapper->SetEmitterShapeOffset(40.0f);
    // The expected value is the same float product, 40 * 0.01f, so an exact comparison works.
    // Reading back scales once more and may round, hence the looser comparison after it.
    EXPECT_EQ(place.smoke->shapeParameter, 40.0f * 0.01f);
    EXPECT_FLOAT_EQ(wrapper->GetEmitterShapeOffset(), 40.0f);
    wrapper->SetNumMultipleEmitters(3.0f);
    EXPECT_EQ(place.smoke->spawnRate, 3.0f);
    EXPECT_EQ(wrapper->GetNumMultipleEmitters(), 3.0f);
    place.smoke->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    wrapper->SetOpacity(50.0f);
    // 50 percent of 255 is 127.5, cut to 127, and 127 / 255 is 0.49803922.
    EXPECT_EQ(place.smoke->GetColor().a, 0.49803922f);
}

TEST(AniVulkObject, WithoutEmitterRecordTheRecordPropertiesReadZero)
{
    CWrapperPlace place;
    // The test means nothing if the object has a record, so this is checked before the setters are
    // called.
    ASSERT_EQ(place.idle->GetInstance(), nullptr);
    ref_ptr<CAniVulkObject> wrapper = Wrap<CAniVulkObject>(place.idle);
    wrapper->SetTime(2.0f);
    wrapper->SetIsEmitting(true);
    wrapper->SetTintColor({1.0f, 1.0f, 1.0f, 1.0f});
    // The setters above had no record to write to, and the getters answer with zero or false
    // instead of dereferencing null.
    EXPECT_EQ(wrapper->GetTime(), 0.0f);
    EXPECT_FALSE(wrapper->GetIsEmitting());
    EXPECT_EQ(wrapper->GetTintColor(), (CVector4{0.0f, 0.0f, 0.0f, 0.0f}));
    // The object's own fields still move.
    wrapper->SetNumMultipleEmitters(4.0f);
    EXPECT_EQ(place.idle->spawnRate, 4.0f);
}

TEST(AniVulkObject, TheChunkIsEmptyAndChecked)
{
    ref_ptr<CAniVulkObject> wrapper = Wrap<CAniVulkObject>(nullptr);
    std::vector<uint8_t> zero;
    PutInt(zero, 0);
    std::vector<uint8_t> expected = Chunk(0x4545, 0x101, zero);
    // The wrapper adds no data of its own, but its chunk header is still written after the base
    // chunk, and reading expects it there.
    const std::vector<uint8_t> own = Chunk(0xACDC, 0x101, {});
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(Written([&](::CArchive& archive) { wrapper->Serialize(archive, 0x104); }), expected);

    CWrapperPlace place;
    Engine::Graphics::PlaceFile::CPublishedPlaceModel published(&place.file);
    ReadBack(expected, [&](::CArchive& archive) { EXPECT_TRUE(wrapper->Serialize(archive, 0x104)); });
    std::vector<uint8_t> wrong = Chunk(0x4545, 0x101, zero);
    // 0x5050 is the sprite wrapper's chunk, so this also shows that one wrapper's data cannot be
    // read as another's.
    const std::vector<uint8_t> other = Chunk(0x5050, 0x101, {});
    wrong.insert(wrong.end(), other.begin(), other.end());
    EXPECT_EQ(TestSupport::MessageOf<Engine::CException>(
                  [&] { ReadBack(wrong, [&](::CArchive& archive) { wrapper->Serialize(archive, 0x104); }); }),
              "Invalid chunk");
}

TEST(AniCameraObject, FieldOfViewIsInDegrees)
{
    CWrapperPlace place;
    ref_ptr<CAniCameraObject> wrapper = Wrap<CAniCameraObject>(place.eye);
    wrapper->SetFOV(45.0f);
    // The object stores radians: 45 * pi / 180 = 0.7853982.
    EXPECT_EQ(place.eye->fieldOfView, 0.78539807f);
    EXPECT_FLOAT_EQ(wrapper->GetFOV(), 45.0f);
    // A target that is no camera has no field of view.
    ref_ptr<CAniCameraObject> other = Wrap<CAniCameraObject>(place.dot);
    // The setter leaves such a target alone, and the getter gives 0 instead of the 30 just set.
    other->SetFOV(30.0f);
    EXPECT_EQ(other->GetFOV(), 0.0f);
}
