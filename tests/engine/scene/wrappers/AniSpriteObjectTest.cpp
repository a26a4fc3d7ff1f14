// The sprite wrapper: frames in percent or as indices, clamped or wrapping, sprite offset and
// tile, opacity, flips, the kind-1 rule, and chunk 0x5050.
#include <gtest/gtest.h>

#include "engine/placefile/PlaceScene.h"
#include "tests/engine/scene/wrappers/WrapperTestSupport.h"
#include "tests/support/ExceptionMessage.h"

using namespace WrapperTest;
using Engine::Geometry::CVector2;

// The checks fit a hero sprite of 20 frames. A percent value is scaled by the frame count and its
// fraction dropped: 50 gives 10, 99.9 gives 19.98 and so 19. 100 would give 20, one past the end,
// and is held at 19; -5 gives -1 and is held at 0.
TEST(AniSpriteObject, FramesInPercentAreClampedToTheSprite)
{
    CWrapperPlace place;
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.hero);
    // Both flags are the defaults of a new wrapper. The cases below hold only in this mode, so the
    // test stops here if a default changes.
    ASSERT_TRUE(wrapper->percentFrames);
    ASSERT_TRUE(wrapper->clampFrames);
    const std::pair<float, int32_t> cases[] = {{50.0f, 10}, {99.9f, 19}, {100.0f, 19}, {-5.0f, 0}, {0.0f, 0}};
    for (const auto& [value, frame] : cases) {
        wrapper->SetFrame(value);
        EXPECT_EQ(place.hero->GetFrame(), frame) << value;
    }
    // The frame is set on the object, past the wrapper, so the getter has to work the percentage
    // out from the object: 5 of 20 frames is 25.
    place.hero->SetFrame(5);
    EXPECT_EQ(wrapper->GetFrame(), 25.0f);
}

TEST(AniSpriteObject, FrameIndicesWrapAroundWhenClampingIsOff)
{
    CWrapperPlace place;
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.hero);
    // With percent off the value is taken as a frame index, and with clamping off an index outside
    // 0..19 is carried round by the frame count.
    wrapper->percentFrames = false;
    wrapper->clampFrames = false;
    // 23 wraps to 3 and -1 to the last frame, 19. -20 is an exact multiple and must give 0, not
    // 20; -21 lands on 19 again. 19.5 loses its fraction and stays on 19 instead of rounding up to
    // 20 and wrapping to 0.
    const std::pair<float, int32_t> cases[] = {{23.0f, 3}, {-1.0f, 19}, {-20.0f, 0}, {-21.0f, 19}, {19.5f, 19}};
    for (const auto& [value, frame] : cases) {
        wrapper->SetFrame(value);
        EXPECT_EQ(place.hero->GetFrame(), frame) << value;
    }
    // Values beyond the int range still land on a frame.
    wrapper->SetFrame(-3.0e9f);
    // -3.0e9 lies below the smallest 32-bit integer, about -2.147e9, and C++ leaves a direct
    // conversion of such a float undefined. Only the range 0..19 is checked, not one particular
    // frame.
    EXPECT_GE(place.hero->GetFrame(), 0);
    EXPECT_LT(place.hero->GetFrame(), 20);
}

TEST(AniSpriteObject, ASpriteWithoutFramesShowsFrameZero)
{
    CWrapperPlace place;
    // With no frames there is no last frame to clamp to and no count to wrap by, so each mix of
    // the two flags has to end at frame 0.
    place.SetFrameCount(0);
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.hero);
    // Read as stored whatever the percent flag.
    place.hero->SetFrame(5);
    EXPECT_EQ(wrapper->GetFrame(), 5.0f);
    for (bool percent : {true, false}) {
        for (bool clamp : {true, false}) {
            wrapper->percentFrames = percent;
            wrapper->clampFrames = clamp;
            for (float value : {-7.0f, 0.0f, 3.0f}) {
                // Set back to 5 before each call, so that a SetFrame which did nothing could not
                // pass with the 0 left by the turn before.
                place.hero->SetFrame(5);
                wrapper->SetFrame(value);
                EXPECT_EQ(place.hero->GetFrame(), 0) << percent << clamp << value;
            }
        }
    }
}

TEST(AniSpriteObject, OffsetTileFlipsAndOpacity)
{
    CWrapperPlace place;
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.hero);
    // The wrapper takes the offset in percent while the object stores a fraction, so 25 becomes
    // 0.25 and -50 becomes -0.5. Negative offsets are kept.
    wrapper->SetSpriteOffset({25.0f, -50.0f});
    EXPECT_EQ(place.hero->spriteOffsetX, 0.25f);
    EXPECT_EQ(place.hero->spriteOffsetY, -0.5f);
    EXPECT_EQ(wrapper->GetSpriteOffset().x, 25.0f);
    EXPECT_EQ(wrapper->GetSpriteOffset().y, -50.0f);
    // Tile counts pass through unscaled, unlike the offset.
    wrapper->SetSpriteTile({3.0f, 0.5f});
    EXPECT_EQ(place.hero->spriteTileX, 3.0f);
    EXPECT_EQ(wrapper->GetSpriteTile().y, 0.5f);
    wrapper->SetFlipX(true);
    wrapper->SetFlipY(true);
    EXPECT_TRUE(place.hero->Flags().flipX);
    EXPECT_TRUE(wrapper->GetFlipY());

    // Setting the opacity takes the colour through 8-bit channels with fractions dropped: 0.5 *
    // 255 = 127.5 becomes 127, and 0.25 * 255 = 63.75 becomes 63.
    place.hero->SetColor({1.0f, 0.5f, 0.25f, 1.0f});
    const struct
    {
        float set;
        float alpha;
    } cases[] = {{50.0f, 0.49803922f}, {150.0f, 1.0f}, {-10.0f, 0.0f}};
    // 50 percent is 127.5 of 255, stored as 127, which reads as 0.49803922. 150 and -10 are held
    // to the ends of the range, 1 and 0.
    for (const auto& c : cases) {
        wrapper->SetOpacity(c.set);
        EXPECT_EQ(place.hero->GetColor().a, c.alpha) << c.set;
        // Red, green and blue keep their 8-bit values.
        EXPECT_EQ(place.hero->GetColor().r, 1.0f);
        EXPECT_EQ(place.hero->GetColor().g, 127.0f / 255.0f);
        EXPECT_EQ(place.hero->GetColor().b, 63.0f / 255.0f);
    }
    // The loop ended at alpha 0, so the opacity is set anew. It reads back as 127 / 255 * 100 =
    // 49.80392, not as the 50 that was set.
    wrapper->SetOpacity(50.0f);
    EXPECT_EQ(wrapper->GetOpacity(), 49.80392f);
}

TEST(AniSpriteObject, ASpriteObjectWithoutSpriteIsTreatedAsNoTarget)
{
    CWrapperPlace place;
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(place.blank);
    place.blank->SetFrame(4);
    wrapper->SetFrame(50.0f);
    wrapper->SetSpriteOffset({10.0f, 10.0f});
    wrapper->SetSpriteTile({2.0f, 2.0f});
    wrapper->SetFlipX(true);
    EXPECT_EQ(place.blank->GetFrame(), 4);
    EXPECT_EQ(place.blank->spriteOffsetX, 0.0f);
    EXPECT_EQ(place.blank->spriteTileX, 1.0f);
    EXPECT_FALSE(place.blank->Flags().flipX);
    // The object still holds frame 4 and tile 1, so these zeros show that the getters do not read
    // an object without a sprite.
    EXPECT_EQ(wrapper->GetFrame(), 0.0f);
    EXPECT_EQ(wrapper->GetSpriteTile().x, 0.0f);
    // Opacity works on any kind.
    place.blank->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    wrapper->SetOpacity(0.0f);
    EXPECT_EQ(place.blank->GetColor().a, 0.0f);
    // And nothing at all without target.
    ref_ptr<CAniSpriteObject> orphan = Wrap<CAniSpriteObject>(nullptr);
    orphan->SetFrame(10.0f);
    orphan->SetOpacity(10.0f);
    EXPECT_EQ(orphan->GetFrame(), 0.0f);
    EXPECT_EQ(orphan->GetOpacity(), 0.0f);
    EXPECT_FALSE(orphan->GetFlipX());
}

TEST(AniSpriteObject, TheChunkHoldsThePercentAndWrapFlags)
{
    CWrapperPlace place;
    // Kept alive to the end of the test, so the model is published while the wrappers are read
    // back.
    Engine::Graphics::PlaceFile::CPublishedPlaceModel published(&place.file);
    ref_ptr<CAniSpriteObject> fresh = Wrap<CAniSpriteObject>(nullptr);
    const std::vector<uint8_t> written = Written([&](::CArchive& archive) { fresh->Serialize(archive, 0x104); });
    std::vector<uint8_t> zero;
    PutInt(zero, 0);
    std::vector<uint8_t> flagsOne;
    PutInt(flagsOne, 1);
    // The expected bytes are the base chunk with identity 0, as the wrapper has no target,
    // followed by the sprite chunk with the flags value 1.
    std::vector<uint8_t> expected = Chunk(0x4545, 0x101, zero);
    const std::vector<uint8_t> sprite = Chunk(0x5050, 0x102, flagsOne);
    expected.insert(expected.end(), sprite.begin(), sprite.end());
    EXPECT_EQ(written, expected);

    // Bit 0 turns percent on and bit 1 turns clamping off. So 2 means indices that wrap, 0 means
    // clamped indices, and -1, with all its bits set, means percent with wrapping. The defaults,
    // percent and clamped, are therefore written as 1.
    for (const auto& [flags, percent, clamp] : {std::tuple{2, false, false}, std::tuple{1, true, true},
                                                std::tuple{0, false, true}, std::tuple{-1, true, false}}) {
        std::vector<uint8_t> body;
        PutInt(body, flags);
        std::vector<uint8_t> bytes = Chunk(0x4545, 0x101, zero);
        // The version 0x777 differs from the 0x102 that is written, and the chunk must still load.
        const std::vector<uint8_t> own = Chunk(0x5050, 0x777, body);
        bytes.insert(bytes.end(), own.begin(), own.end());
        ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(nullptr);
        ReadBack(bytes, [&](::CArchive& archive) { EXPECT_TRUE(wrapper->Serialize(archive, 0x104)); });
        EXPECT_EQ(wrapper->percentFrames, percent) << flags;
        EXPECT_EQ(wrapper->clampFrames, clamp) << flags;
    }

    std::vector<uint8_t> wrong = Chunk(0x4545, 0x101, zero);
    // The base chunk is valid and only the second identifier is off by one, so the exception has
    // to come from the check of the wrapper's own chunk.
    const std::vector<uint8_t> other = Chunk(0x5051, 0x102, flagsOne);
    wrong.insert(wrong.end(), other.begin(), other.end());
    ref_ptr<CAniSpriteObject> wrapper = Wrap<CAniSpriteObject>(nullptr);
    EXPECT_EQ(TestSupport::MessageOf<Engine::CException>(
                  [&] { ReadBack(wrong, [&](::CArchive& archive) { wrapper->Serialize(archive, 0x104); }); }),
              "Invalid chunk");
}
