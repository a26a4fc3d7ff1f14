// Slide doors on a small generated level: the line from the mask's first two points, the two
// leaves at the start and the midpoint when shut and half a line further out when open, a
// mirrored door half the line's height lower, a door without a mask on a line of length 0,
// the bounding rectangle over both leaves, the main link widened for the view tests, and the
// restaurant's door with its own two sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "game/level/SwitchObjects.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/soundgen/SoundBankXml.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelSlideDoor;

class SlideDoors : public CLevelFixture
{
protected:
    static constexpr int32_t kPlain = 18801;
    static constexpr int32_t kMirrored = 18802;
    static constexpr int32_t kNoMask = 18803;
    static constexpr int32_t kRestaurant = 18804;

    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
        CLevelBuilder& b = Builder();
        auto door = [&b](const char* name, const char* className, int32_t id, float x, bool mask) {
            PlaceSDK::CPlaceSpriteObject* object =
                b.Object("ObjectsActive", name, className, id, x, 400, 80, 170, "slide-leaf-a");
            if (mask)
                b.Outline(b.Layer("ObjMasks"), name, {{x - 40, 230}, {x + 40, 270}, {x + 40, 420}, {x - 40, 380}});
            return object;
        };
        door("plain", "HotelObjects::CHotelSlideDoor", kPlain, 300, true);
        door("mirrored", "HotelObjects::CHotelSlideDoor", kMirrored, 600, true)->Flags().flipX = true;
        door("bare", "HotelObjects::CHotelSlideDoor", kNoMask, 900, false);
        door("china", "HotelObjects::CHotelSlideDoorRestaurant", kRestaurant, 1200, true);
        LoadBuilt();
        m_level->Camera().SetCameraPosition({100.0f, 50.0f});
    }

    CHotelSlideDoor& Door(int32_t id)
    {
        auto* door = Engine::DynamicCast<CHotelSlideDoor>(m_level->Objects().GetObjectById(id).Get());
        EXPECT_TRUE(door) << id;
        return *door;
    }
    CVector2 Offset() const
    {
        const Engine::Geometry::CPoint offset = m_level->Camera().GetDrawOffset();
        return {float(offset.x), float(offset.y)};
    }
};

TEST_F(SlideDoors, TheLeavesSlideHalfTheLineOutwardAsTheDoorOpens)
{
    CHotelSlideDoor& door = Door(kPlain);
    EXPECT_EQ(door.lineStart, (CVector2{260, 230}));
    EXPECT_EQ(door.lineEnd, (CVector2{340, 270}));
    EXPECT_NEAR(door.lineLength, std::sqrt(80.0f * 80.0f + 40.0f * 40.0f), 1e-3f);
    EXPECT_NEAR(door.direction.x, 80.0f / door.lineLength, 1e-5f);
    EXPECT_NEAR(door.direction.y, 40.0f / door.lineLength, 1e-5f);
    const CVector2 o = Offset();
    CVector2 second, first;
    door.alpha = 1.0f;
    door.GetLeafPositions(second, first);
    EXPECT_EQ(first, (CVector2{o.x + 260, o.y + 230})) << "shut: the first leaf at the start";
    EXPECT_EQ(second, (CVector2{o.x + 300, o.y + 250})) << "and the second at the midpoint";
    door.alpha = 0.0f;
    door.GetLeafPositions(second, first);
    EXPECT_NEAR(first.x, o.x + 220, 1e-3f) << "open: half a line before the start";
    EXPECT_NEAR(first.y, o.y + 210, 1e-3f);
    EXPECT_NEAR(second.x, o.x + 340, 1e-3f) << "and at the end";
    EXPECT_NEAR(second.y, o.y + 270, 1e-3f);
    door.alpha = 0.5f;
    door.GetLeafPositions(second, first);
    EXPECT_NEAR(first.x, o.x + 240, 1e-3f);
    EXPECT_NEAR(second.x, o.x + 320, 1e-3f);
}

TEST_F(SlideDoors, AMirroredDoorIsLowerAndADoorWithoutMaskStaysAtTheOffset)
{
    CHotelSlideDoor& plain = Door(kPlain);
    CHotelSlideDoor& mirrored = Door(kMirrored);
    CVector2 plainSecond, plainFirst, second, first;
    for (float alpha : {1.0f, 0.3f, 0.0f}) {
        plain.alpha = mirrored.alpha = alpha;
        plain.GetLeafPositions(plainSecond, plainFirst);
        mirrored.GetLeafPositions(second, first);
        // The mirrored door's line is the plain one's moved 300 to the right.
        EXPECT_NEAR(first.x, plainFirst.x + 300, 1e-3f) << alpha;
        EXPECT_NEAR(first.y, plainFirst.y + 20, 1e-3f) << "half the line's height lower, " << alpha;
        EXPECT_NEAR(second.y, plainSecond.y + 20, 1e-3f) << alpha;
    }
    CHotelSlideDoor& bare = Door(kNoMask);
    EXPECT_EQ(bare.lineLength, 0.0f);
    for (float alpha : {1.0f, 0.0f}) {
        bare.alpha = alpha;
        bare.GetLeafPositions(second, first);
        EXPECT_EQ(first, Offset()) << alpha;
        EXPECT_EQ(second, Offset()) << alpha;
    }
}

TEST_F(SlideDoors, TheRectangleCoversBothLeavesAndGrowsAsTheDoorOpens)
{
    CHotelSlideDoor& door = Door(kPlain);
    int32_t w = 0, h = 0;
    static_cast<const Engine::Graphics::PlaceFile::CPlaceFileSpriteObject*>(door.GetMainLink().GetObject())
        ->instance->GetFrameSize(w, h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 170);
    CRect rect;
    door.alpha = 1.0f;
    door.GetRect(rect, true);
    EXPECT_EQ(rect, (CRect{260, 230, 300 + 40, 250 + 170})) << "in world pixels, without the draw offset";
    door.alpha = 0.0f;
    door.GetRect(rect, false);
    // Rounded outward from leaves that moved by a computed 40 x 20: within a pixel.
    EXPECT_NEAR(rect.left, 220, 1);
    EXPECT_NEAR(rect.top, 210, 1);
    EXPECT_NEAR(rect.right, 340 + 40, 1);
    EXPECT_NEAR(rect.bottom, 270 + 170, 1);
    // The main link, for the view and hit tests, reaches four times the door's size around it.
    EXPECT_EQ(door.GetMainLink().GetRect(), (CRect{260 - 320, 230 - 680, 340 + 320, 400 + 680}));
    EXPECT_TRUE(door.IsInView({-100.0f, -500.0f, 0.0f, -400.0f})) << "an open leaf can reach there";
}

TEST_F(SlideDoors, SlideDoorsAreDoors)
{
    for (int32_t id : {kPlain, kRestaurant}) {
        CHotelSlideDoor& door = Door(id);
        EXPECT_EQ(door.roomDoor, 1) << id;
        EXPECT_FALSE(door.IsHoverable()) << id;
        EXPECT_EQ(door.setOnTrigger & HotelObjects::kStateNotHoverable, HotelObjects::kStateNotHoverable) << id;
    }
    EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelSlideDoorRestaurant>(&Door(kRestaurant)));
}

// The restaurant's doors over a sound bank whose game part holds only the restaurant door's
// two sounds: a name that is not in the bank stops the call, so a door that played any other
// sound would throw.
class RestaurantDoorSounds : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        using SoundGen::Music;
        using SoundGen::Sample;
        const std::string xml = SoundGen::SoundBankXml(
            {{"music_fade_duration", "2"}, {"music_cross_fade", "yes"}, {"file_prefix", "sound/"}},
            {{"common", {Sample("click", "click"), Sample("focus", "focus"), Music("intro", "intro")}},
             {"splash", {Sample("splash", "splash")}},
             {"game", {Sample("china-slide-door-open", "china-slide-door-open"),
                       Sample("china-slide-door-close", "china-slide-door-close")}},
             {"minigame", {}}});
        WriteOverride("xml/sound.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
        Start();
        CLevelBuilder& b = Builder();
        for (const auto& [name, className, id, x] :
             {std::tuple{"china", "HotelObjects::CHotelSlideDoorRestaurant", 18804, 300.0f},
              std::tuple{"plain", "HotelObjects::CHotelSlideDoor", 18801, 600.0f}}) {
            b.Object("ObjectsActive", name, className, id, x, 400, 80, 170, "slide-leaf-a");
            b.Outline(b.Layer("ObjMasks"), name, {{x - 40, 230}, {x + 40, 270}, {x + 40, 420}, {x - 40, 380}});
        }
        b.Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", b.Bytes());
        auto* data = new CGameDataWithSounds(m_application.get());
        m_data = data;
        data->Load();
        data->LoadLevelResources();
        data->LoadGameSounds();
        ConstructLevel().Load();
        m_level->Camera().UpdateZoom(0.0);
        m_level->Camera().SetCameraPosition({0.0f, 0.0f});
        m_level->Camera().UpdateVisibleRect();
    }
    // Hidden and shown again in view: the door opens and shuts, each with its sound.
    std::string OpenAndShut(int32_t id)
    {
        HotelObjects::IGameObject& door = *m_level->Objects().GetObjectById(id);
        EXPECT_TRUE(door.IsInView(m_level->Camera().GetVisibleRect()));
        return MessageOf([&] {
            door.SetVisible(false, true);
            door.Update(0.1, 0.0);
            door.SetVisible(true, true);
            door.Update(0.1, 0.1);
        });
    }
};

TEST_F(RestaurantDoorSounds, TheRestaurantDoorPlaysOnlyItsOwnTwoSounds)
{
    EXPECT_EQ(OpenAndShut(18804), TestSupport::kNoException);
    EXPECT_NE(OpenAndShut(18801).find("slide-door-open"), std::string::npos) << "the plain door's sound is not there";
}

} // namespace

} // namespace LevelTest
