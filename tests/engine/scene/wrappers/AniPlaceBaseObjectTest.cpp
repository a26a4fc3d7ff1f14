// The wrapper base: the link between a wrapper and its place object, the nine common
// properties in scene-editor units, the target's name and chunk 0x4545.
#include <gtest/gtest.h>

#include "engine/core/io/PlaceException.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/SceneArchive.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"
#include "tests/support/ExceptionMessage.h"

using namespace WrapperTest;
using Engine::CString;
using Engine::Geometry::CAXYZ;
using Engine::Geometry::CVector2;
using Engine::Geometry::CVector3;
using Engine::Geometry::CVector4;
using Engine::Graphics::PlaceFile::CPublishedPlaceModel;

namespace {

// From 0x105 on an object's data begins with its animatable part. The hand-made chunks below are
// read as 0x104 to do without it.
constexpr int kPlaceSceneVersion = 0x106;

} // namespace

TEST(AniPlaceBaseObject, TheTargetsLinkHoldsTheNewestWrapper)
{
    CWrapperPlace place;
    ref_ptr<CAniPointObject> first = Wrap<CAniPointObject>(place.dot);
    // The wrapper knows its target as a link, so the point is converted to that base for the
    // comparison.
    EXPECT_EQ(first->GetTarget(), static_cast<PlaceSDK::CPlaceObjectLink*>(place.dot));
    EXPECT_EQ(place.dot->GetObject().Get(), first.Get());
    // One reference is held by the test and one by the point's link.
    EXPECT_EQ(first->GetRefCount(), 2);
    // A second wrapper takes the link's place; the first keeps its target pointer.
    ref_ptr<CAniPointObject> second = Wrap<CAniPointObject>(place.dot);
    EXPECT_EQ(place.dot->GetObject().Get(), second.Get());
    // The link has let go of the first wrapper, which now lives through the test's pointer alone.
    EXPECT_EQ(first->GetRefCount(), 1);
    CString name;
    second->GetName(name);
    EXPECT_STREQ(name.c_str(), "Dot");
}

TEST(AniPlaceBaseObject, DiscardAndTheObjectsEndLeaveTheWrapperWithoutTarget)
{
    // Declared outside the block so that it outlives the place and can be examined afterwards.
    ref_ptr<CAniPointObject> wrapper;
    {
        CWrapperPlace place;
        wrapper = Wrap<CAniPointObject>(place.dot);
        wrapper->SetAngle(90.0f);
        // The place object goes: its link discards the wrapper, which forgets it.
    }
    EXPECT_EQ(wrapper->GetTarget(), nullptr);
    // The link gave up its reference as it went, which leaves the one held here.
    EXPECT_EQ(wrapper->GetRefCount(), 1);
    // Filled beforehand to show that GetName clears the string when there is no target, rather
    // than leaving it as it was.
    CString name("stale");
    wrapper->GetName(name);
    EXPECT_STREQ(name.c_str(), "");
}

TEST(AniPlaceBaseObject, PropertiesConvertBetweenEditorUnitsAndTheObject)
{
    CWrapperPlace place;
    ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(place.dot);
    PlaceSDK::CPlaceTransform& t = place.dot->Transform();

    wrapper->SetAngle(90.0f);
    // Both directions are compared exactly. The single-precision conversion gives 1.5707961, a
    // little below π/2, and the way back gives 89.99999, so a more precise factor would change
    // stored values and fail here.
    EXPECT_EQ(t.angle, 1.5707961f);
    EXPECT_EQ(wrapper->GetAngle(), 89.99999f);

    // The z of 7 is there to be lost: the two-dimensional setter writes all three coordinates and
    // sets z to 0.
    t.position = {1.0f, 2.0f, 7.0f};
    wrapper->SetPosition({3.0f, 4.0f});
    EXPECT_EQ(t.position, (CVector3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(wrapper->GetPosition3D(), (CVector3{3.0f, 4.0f, 0.0f}));
    wrapper->SetPosition3D({5.0f, 6.0f, 8.0f});
    EXPECT_EQ(wrapper->GetPosition().x, 5.0f);
    EXPECT_EQ(wrapper->GetPosition().y, 6.0f);

    // As with the position, setting two values clears the third, here to a scale of 0 and not of
    // 1. 50 and 200 percent become 0.5 and 2.
    t.scale = {1.0f, 1.0f, 3.0f};
    wrapper->SetZoom({50.0f, 200.0f});
    EXPECT_EQ(t.scale, (CVector3{0.5f, 2.0f, 0.0f}));
    EXPECT_EQ(wrapper->GetZoom().x, 50.0f);
    EXPECT_EQ(wrapper->GetZoom().y, 200.0f);
    // Percent to fraction is a single-precision product.
    wrapper->SetZoom3D({10.0f, 20.0f, 30.0f});
    // Written as products because the comparison is exact: 30 * 0.01f need not be the same float
    // as 0.3f.
    EXPECT_EQ(t.scale, (CVector3{10.0f * 0.01f, 20.0f * 0.01f, 30.0f * 0.01f}));
    EXPECT_FLOAT_EQ(wrapper->GetZoom3D().z, 30.0f);

    t.size = {1.0f, 1.0f, 9.0f};
    wrapper->SetSize({64.0f, 32.0f});
    EXPECT_EQ(t.size, (CVector3{64.0f, 32.0f, 0.0f}));

    // The angle comes first and then the axis. It is in radians and stored as it is, whereas
    // SetAngle takes degrees.
    wrapper->SetRotation3D({0.5f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(t.angle, 0.5f);
    EXPECT_EQ(t.axis, (CVector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(wrapper->GetRotation3D(), (CAXYZ{0.5f, 0.0f, 1.0f, 0.0f}));
    // Both properties share one stored angle: 0.5 radians read as 0.5 * 180 / π = 28.64789
    // degrees.
    EXPECT_EQ(wrapper->GetAngle(), 28.64789f);

    wrapper->SetHide(true);
    EXPECT_TRUE(place.dot->Flags().hidden);
    EXPECT_TRUE(wrapper->GetHide());
}

TEST(AniPlaceBaseObject, ColourIsClampedAndQuantisedToEightBits)
{
    CWrapperPlace place;
    ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(place.dot);
    struct CCase
    {
        CVector4 set;
        Engine::CColor stored;
    };
    // Values are clamped to 0 to 100 percent and then stored in steps of 1/255. 150 becomes 1 and
    // -20 becomes 0; 33.3 percent is 84.9 steps and goes to 85, 99.9 percent is 254.7 and goes to
    // 255, while the half step of 50 percent, 127.5, ends at 127.
    const CCase cases[] = {
        {{100.0f, 50.0f, 0.0f, 150.0f}, {1.0f, 0.49803922f, 0.0f, 1.0f}},
        {{-20.0f, 33.3f, 66.7f, 99.9f}, {0.0f, 85.0f / 255.0f, 170.0f / 255.0f, 1.0f}},
    };
    for (const CCase& c : cases) {
        wrapper->SetColor(c.set);
        const Engine::CColor& color = place.dot->GetColor();
        EXPECT_EQ(color.r, c.stored.r);
        EXPECT_EQ(color.g, c.stored.g);
        EXPECT_EQ(color.b, c.stored.b);
        EXPECT_EQ(color.a, c.stored.a);
    }
    wrapper->SetColor({100.0f, 50.0f, 0.0f, 150.0f});
    // Reading gives what was stored, not what was set: 127/255 is 49.80392 percent, and the alpha
    // of 150 comes back as 100.
    EXPECT_EQ(wrapper->GetColor(), (CVector4{100.0f, 49.80392f, 0.0f, 100.0f}));
}

TEST(AniPlaceBaseObject, WithoutTargetWritesAreIgnoredAndReadsAreZero)
{
    ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(nullptr);
    EXPECT_EQ(wrapper->GetTarget(), nullptr);
    // The setters are run first, so the zeros below also show that the wrapper keeps no copy of
    // the values itself.
    wrapper->SetAngle(10.0f);
    wrapper->SetPosition({1.0f, 2.0f});
    wrapper->SetPosition3D({1.0f, 2.0f, 3.0f});
    wrapper->SetRotation3D({1.0f, 0.0f, 0.0f, 1.0f});
    wrapper->SetZoom({1.0f, 2.0f});
    wrapper->SetZoom3D({1.0f, 2.0f, 3.0f});
    wrapper->SetSize({1.0f, 2.0f});
    wrapper->SetColor({1.0f, 2.0f, 3.0f, 4.0f});
    wrapper->SetHide(true);
    EXPECT_EQ(wrapper->GetAngle(), 0.0f);
    EXPECT_EQ(wrapper->GetPosition().x, 0.0f);
    EXPECT_EQ(wrapper->GetPosition3D(), (CVector3{}));
    // The axis is zero as well, so this is not a usable rotation but the mark of a missing target.
    EXPECT_EQ(wrapper->GetRotation3D(), (CAXYZ{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(wrapper->GetZoom().y, 0.0f);
    EXPECT_EQ(wrapper->GetZoom3D(), (CVector3{}));
    EXPECT_EQ(wrapper->GetSize().x, 0.0f);
    EXPECT_EQ(wrapper->GetColor(), (CVector4{}));
    EXPECT_FALSE(wrapper->GetHide());
}

TEST(AniPlaceBaseObject, TheChunkStoresTheTargetsIdentityAndFindsItAgain)
{
    CWrapperPlace place;
    // Writing the body gives every object its identity.
    place.document.Write();
    // The identity is what the chunk holds in place of the object, so the reading side must know
    // the same number.
    const int32_t dotId = place.file.WriteId(place.dot);
    ref_ptr<CAniPointObject> written = Wrap<CAniPointObject>(place.dot);
    const std::vector<uint8_t> bytes =
        Written([&](::CArchive& archive) { Engine::Scene::WriteObjectRef(archive, kPlaceSceneVersion, written.Get()); });

    // Read into a file that knows the identity; its object already holds another wrapper.
    place.file.RegisterObjectId(dotId, place.dot);
    // Makes sure that the link is occupied before the read; otherwise the replacement checked at
    // the end would prove nothing.
    ASSERT_EQ(place.dot->GetObject().Get(), written.Get());
    ref_ptr<Engine::Scene::CAnimatable> read;
    {
        // The file is the current one just for this block, which is as long as the lookup needs
        // it.
        CPublishedPlaceModel published(&place.file);
        ReadBack(bytes, [&](::CArchive& archive) {
            read = Engine::Scene::ReadObjectRef(archive, kPlaceSceneVersion, nullptr);
            EXPECT_EQ(archive.GetStream()->Tell(), archive.GetStream()->GetSize());
        });
    }
    ASSERT_TRUE(read.IsAlive());
    auto* wrapper = Engine::DynamicCast<CAniPointObject>(read.Get());
    ASSERT_NE(wrapper, nullptr);
    // Reading makes a new wrapper, even though a live one for the same point exists.
    EXPECT_NE(wrapper, written.Get());
    EXPECT_EQ(wrapper->GetPlaceObject(), place.dot);
    EXPECT_EQ(place.dot->GetObject().Get(), wrapper);
}

TEST(AniPlaceBaseObject, ReadingHandlesIdentityZeroUnknownIdentitiesAndNoFile)
{
    CWrapperPlace place;
    // Identity 0 stands for no target and is not looked up.
    std::vector<uint8_t> none;
    PutInt(none, 0);
    std::vector<uint8_t> unknown;
    // No object is registered under 77, so the lookup has to fail.
    PutInt(unknown, 77);
    // Below scene version 0x105 there is no animatable part: the chunk comes at once.
    const std::vector<uint8_t> zeroChunk = Chunk(0x4545, 0x101, none);
    const std::vector<uint8_t> unknownChunk = Chunk(0x4545, 0x101, unknown);
    // The chunk header is not checked.
    const std::vector<uint8_t> oddHeader = Chunk(0x1234, 0x999, none);

    CPublishedPlaceModel published(&place.file);
    for (const std::vector<uint8_t>* bytes : {&zeroChunk, &oddHeader}) {
        // Starts with a target, so the null found after reading shows that identity 0 clears it.
        ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(place.dot);
        ReadBack(*bytes, [&](::CArchive& archive) { EXPECT_TRUE(wrapper->Serialize(archive, 0x104)); });
        EXPECT_EQ(wrapper->GetTarget(), nullptr);
        // The place object is untouched: it still holds the wrapper.
        EXPECT_EQ(place.dot->GetObject().Get(), wrapper.Get());
    }
    ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(nullptr);
    // An unknown identity is an error and does not pass as a wrapper without target, as identity 0
    // does.
    EXPECT_EQ(TestSupport::MessageOf<PlaceSDK::CPlaceException>([&] {
                  ReadBack(unknownChunk, [&](::CArchive& archive) { wrapper->Serialize(archive, 0x104); });
              }),
              "Can't find object by ID : '77'");
}

TEST(AniPlaceBaseObject, ReadingOutsideAPlaceFilesSceneRaisesThePlaceException)
{
    // The case depends on no file being published, so one left over from elsewhere should fail
    // here and not in the message below.
    ASSERT_EQ(CPublishedPlaceModel::GetCurrent(), nullptr);
    std::vector<uint8_t> body;
    PutInt(body, 5);
    ref_ptr<CAniPointObject> wrapper = Wrap<CAniPointObject>(nullptr);
    // With no file to search, a non-zero identity gives the same exception as one that the file
    // does not know.
    EXPECT_EQ(TestSupport::MessageOf<PlaceSDK::CPlaceException>([&] {
                  ReadBack(Chunk(0x4545, 0x101, body),
                           [&](::CArchive& archive) { wrapper->Serialize(archive, 0x104); });
              }),
              "Can't find object by ID : '5'");
    EXPECT_EQ(wrapper->GetTarget(), nullptr);
}
