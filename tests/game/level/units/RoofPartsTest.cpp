// Roof parts on small generated levels: a trigger starts the fade, the fade hides the roof
// for good after 1 / AlphaSpeed seconds, a hidden roof never fades, a second trigger changes
// nothing, a saved fade goes on after loading, and the level lets the texture of a hidden
// roof's picture go unless the roof keeps it, without taking a page other pictures use.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/placefile/PlaceSpriteFileRef.h"
#include "game/level/LevelServices.h"
#include "game/level/RoofPart.h"
#include "tests/game/level/LevelFixture.h"
#include "tools/sprgen/SprWriter.h"

namespace LevelTest {

namespace {

using Engine::Graphics::SprFile::CSprBitmap;
using HotelObjects::CHotelRoofPart;

class RoofParts : public CLevelFixture
{
protected:
    static constexpr int32_t kRoofKey = 6001;
    static constexpr int32_t kKeptKey = 6002;

    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
    }

    // Two roofs over the same picture: "roof" fades on kRoofKey at alpha speed 4, "kept" fades
    // on kKeptKey and keeps its picture.
    CHotelLevel& LoadRoofs()
    {
        CLevelBuilder& b = Builder();
        PlaceSDK::CPlaceSpriteObject* roof =
            b.Sprite(b.Layer("RoofParts"), "roof", "spr/objects.spr", "roof-library", 0, 100, 100, 400, 300);
        b.Int(roof, "trigger", kRoofKey);
        b.Float(roof, "AlphaSpeed", 4.0f);
        PlaceSDK::CPlaceSpriteObject* kept =
            b.Sprite(b.Layer("RoofParts"), "kept", "spr/objects.spr", "roof-library", 0, 100, 500, 400, 300);
        b.Int(kept, "trigger", kKeptKey);
        b.Bool(kept, "DontUnloadRoofSprite", true);
        return LoadBuilt();
    }

    CHotelRoofPart& Roof(const char* name)
    {
        for (const ref_ptr<CHotelRoofPart>& roof : m_level->RoofParts().GetParts())
            if (roof->GetName() == name)
                return *roof;
        ADD_FAILURE() << name;
        return *m_level->RoofParts().GetParts().front();
    }
    void FireKey(int32_t key)
    {
        const HotelObjects::STriggerContext context;
        m_level->ApplyTriggerKey(key, false, &context);
    }
    // The atlas pages of a picture of the roofs' sprite file.
    static std::set<CSprBitmap*> Pages(const SprSDK::CSprSprite& sprite)
    {
        std::set<CSprBitmap*> pages;
        for (const SprSDK::CSprFrame& frame : sprite.frames)
            for (const SprSDK::CSprFramePiece& piece : frame.pieces)
                if (piece.bitmap)
                    pages.insert(static_cast<CSprBitmap*>(piece.bitmap));
        return pages;
    }
    static Engine::Graphics::SprFile::CAnimSprite* PictureOf(const CHotelRoofPart& roof)
    {
        const auto* object = static_cast<const PlaceSDK::CPlaceSpriteObject*>(roof.GetMainLink().GetObject()->GetObject());
        const auto* reference = dynamic_cast<const Engine::Graphics::PlaceFile::CPlaceSpriteRef*>(object->GetSprite());
        return reference ? reference->GetAnimSprite() : nullptr;
    }
};

TEST_F(RoofParts, ATriggeredRoofFadesInAQuarterSecondAndIsThenGoneForGood)
{
    LoadRoofs();
    CHotelRoofPart& roof = Roof("roof");
    EXPECT_EQ(roof.resetOnTrigger, 12) << "hidden and inactive at the end of the fade";
    EXPECT_FALSE(roof.dontUnloadSprite);
    EXPECT_TRUE(Roof("kept").dontUnloadSprite);
    m_level->RoofParts().Step(0.1, 0.0);
    EXPECT_EQ(roof.alpha, 1.0f) << "no fade before the trigger";

    FireKey(kRoofKey);
    EXPECT_TRUE(roof.fadeOut);
    EXPECT_TRUE(roof.IsVisible()) << "the masks wait for the end of the fade";
    EXPECT_FALSE(Roof("kept").fadeOut) << "another key";
    m_level->RoofParts().Step(0.1, 0.1);
    EXPECT_NEAR(roof.alpha, 0.6f, 1e-5f);
    FireKey(kRoofKey);
    m_level->RoofParts().Step(0.1, 0.2);
    EXPECT_NEAR(roof.alpha, 0.2f, 1e-5f) << "a second trigger during the fade changes nothing";
    EXPECT_TRUE(roof.IsVisible());
    m_level->RoofParts().Step(0.1, 0.3);
    EXPECT_EQ(roof.alpha, 0.0f);
    EXPECT_FALSE(roof.IsVisible());
    EXPECT_EQ(roof.isActive, 0);
    EXPECT_FALSE(roof.fadeOut);
    // Gone for good: even its clock stands still.
    const float age = roof.age;
    FireKey(kRoofKey);
    m_level->RoofParts().Step(0.5, 0.8);
    EXPECT_EQ(roof.age, age);
    EXPECT_EQ(roof.alpha, 0.0f);
    EXPECT_FALSE(roof.IsVisible());
}

TEST_F(RoofParts, AHiddenRoofNeverFades)
{
    LoadRoofs();
    CHotelRoofPart& roof = Roof("roof");
    roof.SetVisible(false, false);
    FireKey(kRoofKey);
    for (int i = 0; i < 10; ++i)
        m_level->RoofParts().Step(0.1, 0.1 * i);
    EXPECT_TRUE(roof.fadeOut) << "the trigger is taken";
    EXPECT_EQ(roof.isActive, 1) << "but the masks never apply";
    EXPECT_EQ(roof.alpha, 1.0f);
}

TEST_F(RoofParts, TheHiddenRoofsPictureIsLetGoUnlessARoofKeepsIt)
{
    // A sprite file of its own: a roof picture that fills a page, and a small picture on
    // another page.
    {
        SprSDK::CSprSpriteLib sprites;
        const std::vector<uint32_t> roofPixels = SprTools::PatternPixels(256, 256, 16);
        const std::vector<uint32_t> chimneyPixels = SprTools::PatternPixels(64, 64, 8);
        SprTools::AddStripSprite(sprites, "big-roof", SprTools::AddBitmap(sprites, 256, 256, roofPixels.data()), 256,
                                 256, 1);
        SprTools::AddStripSprite(sprites, "chimney", SprTools::AddBitmap(sprites, 64, 64, chimneyPixels.data()), 64, 64,
                                 1);
        WriteOverride("spr/roofs.spr", SprTools::SprFileBytes(sprites));
    }
    CLevelBuilder& b = Builder();
    for (const char* name : {"roof", "kept"}) {
        PlaceSDK::CPlaceSpriteObject* roof = b.Sprite(b.Layer("RoofParts"), name, "spr/roofs.spr", "big-roof", 0, 100,
                                                      100, 256, 256);
        b.Int(roof, "trigger", std::string(name) == "roof" ? kRoofKey : kKeptKey);
        b.Float(roof, "AlphaSpeed", 4.0f);
        b.Bool(roof, "DontUnloadRoofSprite", std::string(name) == "kept");
    }
    b.Sprite(b.Layer("Objects"), "chimney", "spr/roofs.spr", "chimney", 0, 100, 100, 64, 64);
    LoadBuilt();
    CHotelRoofPart& roof = Roof("roof");
    Engine::Graphics::SprFile::CAnimSprite* picture = PictureOf(roof);
    ASSERT_TRUE(picture);
    const std::set<CSprBitmap*> pages = Pages(*picture);
    ASSERT_FALSE(pages.empty());
    for (CSprBitmap* page : pages)
        EXPECT_TRUE(page->needed);

    // Kept: after its fade the picture is still needed (and nothing was refreshed).
    FireKey(kKeptKey);
    for (int i = 0; i < 4; ++i)
        m_level->RoofParts().Step(0.1, 0.1 * i);
    ASSERT_FALSE(Roof("kept").IsVisible());
    for (CSprBitmap* page : pages)
        EXPECT_TRUE(page->needed);
    // The other roof, without keeping it, fades: the kept one still holds the picture.
    FireKey(kRoofKey);
    for (int i = 0; i < 4; ++i)
        m_level->RoofParts().Step(0.1, 1.0 + 0.1 * i);
    ASSERT_FALSE(roof.IsVisible());
    for (CSprBitmap* page : pages)
        EXPECT_TRUE(page->needed);

    // Neither holds it any more: its page goes; the other picture's page stays.
    Roof("kept").dontUnloadSprite = false;
    m_level->RoofParts().RefreshSprites();
    for (CSprBitmap* page : pages)
        EXPECT_FALSE(page->needed);
    for (const SprSDK::CSprSprite* other : picture->GetFile()->GetLibrary().GetSprites()) {
        if (other == picture)
            continue;
        for (CSprBitmap* page : Pages(*other)) {
            EXPECT_TRUE(page->needed);
        }
    }
    // Shown again, it is needed again.
    roof.SetVisible(true, true);
    m_level->RoofParts().RefreshSprites();
    for (CSprBitmap* page : pages)
        EXPECT_TRUE(page->needed);
}

TEST_F(RoofParts, AHiddenRoofTakesNoPageThatOtherPicturesUse)
{
    // The hotel's roof picture shares its atlas pages with the floors, walls and furniture.
    LoadRoofs();
    Engine::Graphics::SprFile::CAnimSprite* picture = PictureOf(Roof("roof"));
    ASSERT_TRUE(picture);
    std::set<CSprBitmap*> shared;
    for (const SprSDK::CSprSprite* other : picture->GetFile()->GetLibrary().GetSprites())
        if (other != picture)
            for (CSprBitmap* page : Pages(*other))
                if (Pages(*picture).count(page))
                    shared.insert(page);
    ASSERT_FALSE(shared.empty());
    Roof("kept").dontUnloadSprite = false;
    for (int32_t key : {kRoofKey, kKeptKey})
        FireKey(key);
    for (int i = 0; i < 12; ++i)
        m_level->RoofParts().Step(0.1, 0.1 * i);
    ASSERT_FALSE(Roof("roof").IsVisible());
    ASSERT_FALSE(Roof("kept").IsVisible());
    m_level->RoofParts().RefreshSprites();
    for (CSprBitmap* page : shared)
        EXPECT_TRUE(page->needed) << "still drawn by the other pictures";
}

TEST_F(RoofParts, ASavedFadeGoesOnAfterLoading)
{
    LoadRoofs();
    CHotelRoofPart& roof = Roof("roof");
    FireKey(kRoofKey);
    m_level->RoofParts().Step(0.1, 0.1);
    Engine::CMemoryFile file;
    {
        ::CArchive archive(&file, true);
        ASSERT_TRUE(roof.Serialize(archive, 0));
    }
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 1) << "the fading flag, one byte, last";

    // Into the roof of a fresh level.
    m_level.reset();
    m_data.Reset();
    m_builder.reset();
    LoadRoofs();
    CHotelRoofPart& loaded = Roof("roof");
    ASSERT_FALSE(loaded.fadeOut);
    Engine::CMemoryFile in(bytes.data(), int32_t(bytes.size()));
    ::CArchive archive(&in, false);
    ASSERT_TRUE(loaded.Serialize(archive, 0));
    EXPECT_TRUE(loaded.fadeOut);
    EXPECT_NEAR(loaded.alpha, 0.6f, 1e-5f);
    EXPECT_FALSE(loaded.dontUnloadSprite) << "the scene file's, not saved";
    m_level->RoofParts().Step(0.1, 0.2);
    EXPECT_NEAR(loaded.alpha, 0.2f, 1e-5f);
    EXPECT_TRUE(loaded.IsVisible());
    m_level->RoofParts().Step(0.1, 0.3);
    EXPECT_FALSE(loaded.IsVisible());
}

} // namespace

} // namespace LevelTest
