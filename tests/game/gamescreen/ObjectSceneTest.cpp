// An object's own sub-scene in the running game: the guard lodge's lantern of the demo hotel
// flickers on when the lodge's key fires. The game screen plays its sub-scene as one of its
// scenes, the level draws the frames the sub-scene sets (read back at the lantern's glass), the
// screen reports the end and the lantern then burns; shown again by the tutorial while it runs,
// the sub-scene starts from its beginning, and a save stops it and finishes the use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/level/SimpleObjects.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/ObjectScenes.h"
#include "tools/demogame/StoryWorld.h"

namespace GameScreenTest {

namespace ObjectSceneTestValues {

using DemoGame::ObjectSceneIds::kLodgeLantern;
// The glass of the lantern's picture: 7 pixels right of its middle, 40 below its top (between
// the frame posts, above the flame); dark glass has a red of about 50, lit glass about 255.
constexpr int32_t kGlassX = 36 + 7;
constexpr int32_t kGlassY = 40;
constexpr int kLitRed = 160;
// The sub-scene's length in seconds (12 scene units at 5 a second).
constexpr double kSceneSeconds = 2.4;

} // namespace ObjectSceneTestValues

using namespace ObjectSceneTestValues;

class ObjectSceneTest : public CGameScreenFixture
{
protected:
    HotelObjects::CHotelTriggeredObject* Lantern()
    {
        return Engine::DynamicCast<HotelObjects::CHotelTriggeredObject>(
                Level()->Objects().GetObjectById(kLodgeLantern).Get());
    }
    // One frame with the view unzoomed on the lantern; the red of its glass.
    int GlassRed()
    {
        CHotelLevel& level = *Level();
        const Engine::Geometry::CRect rect = Lantern()->GetMainLink().GetRect();
        level.Camera().SetZoomPosition(0.0f);
        level.Camera().SetZoomTarget(0.0f);
        level.Camera().UpdateZoom(0.0);
        level.Camera().SetCameraPosition({std::floor(float(rect.left + kGlassX)) - 512.0f,
                                 std::floor(float(rect.top + kGlassY)) - 384.0f});
        level.Camera().UpdateVisibleRect();
        const Engine::Geometry::CPoint offset = level.Camera().GetDrawOffset();
        uint32_t pixel = 0;
        Frame([&] { pixel = BackBufferPixel(rect.left + kGlassX + offset.x, rect.top + kGlassY + offset.y); });
        return int((pixel >> 16) & 0xFF);
    }
    // Steps of 0.1 s while the lantern plays (at most `limit` seconds), the glass read after
    // each: lit or not, in order.
    std::vector<bool> PlayOut(double limit)
    {
        std::vector<bool> lit;
        for (int i = 0; i < int(limit * 10.0 + 0.5) && Lantern()->IsPlayingScene(); ++i) {
            Step();
            lit.push_back(GlassRed() >= kLitRed);
        }
        return lit;
    }
    static int DarkToLit(const std::vector<bool>& lit)
    {
        int count = 0;
        for (size_t i = 1; i < lit.size(); ++i)
            count += (!lit[i - 1] && lit[i]) ? 1 : 0;
        return count;
    }
    void StartAtTheLodge()
    {
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Lantern());
        EXPECT_FALSE(Lantern()->IsPlayingScene());
        EXPECT_EQ(Lantern()->activated, 0);
        Level()->ApplyTriggerKey(DemoGame::StoryIds::kLodgeKey, false, nullptr);
        ASSERT_TRUE(Lantern()->IsPlayingScene()) << m_work->LogText();
        EXPECT_LT(GlassRed(), kLitRed) << "the sub-scene's first frame is the dark one";
    }
};

TEST_F(ObjectSceneTest, TheLodgesKeyMakesTheLanternFlickerAndThenBurn)
{
    StartAtTheLodge();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<bool> lit = PlayOut(4.0);
    EXPECT_FALSE(Lantern()->IsPlayingScene()) << "the screen reported the end";
    EXPECT_NEAR(double(lit.size()) * 0.1, kSceneSeconds, 0.25) << "played for its length";
    EXPECT_GE(DarkToLit(lit), 4) << "it flickers";
    EXPECT_FALSE(lit.empty() || lit.front()) << "it starts dark";
    EXPECT_EQ(Lantern()->activated, 1);
    EXPECT_EQ(Lantern()->alpha, 0.0f);
    // From now on its lit picture.
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_GE(GlassRed(), kLitRed) << i;
    }
    EXPECT_FALSE(Logged("cannot be played"));
    EXPECT_FALSE(Logged("REFUSED : the level objects' scene-finished operation"));
}

TEST_F(ObjectSceneTest, ShownAgainWhileItPlaysTheSubsceneStartsOverAndEndsOnce)
{
    StartAtTheLodge();
    ASSERT_FALSE(HasFatalFailure());
    // Into the long lit part (scene time 6.4 to 8.2: 1.3 to 1.6 s).
    std::vector<bool> before;
    for (int i = 0; i < 15; ++i) {
        Step();
        before.push_back(GlassRed() >= kLitRed);
    }
    ASSERT_TRUE(Lantern()->IsPlayingScene());
    ASSERT_TRUE(before.back()) << "lit at 1.5 s";
    const int32_t first = Lantern()->playingScene;

    Level()->Objects().SetObjectVisibleByPlaceObject(kLodgeLantern, true);
    EXPECT_NE(Lantern()->playingScene, first);
    EXPECT_EQ(Lantern()->activated, 0);
    EXPECT_LT(GlassRed(), kLitRed) << "from its dark beginning";
    const std::vector<bool> lit = PlayOut(4.0);
    EXPECT_NEAR(double(lit.size()) * 0.1, kSceneSeconds, 0.25) << "a whole sub-scene after the restart";
    EXPECT_GE(DarkToLit(lit), 4);
    EXPECT_EQ(Lantern()->activated, 1);
    EXPECT_FALSE(Logged("SetObjectVisibleByPlaceObject"));
}

TEST_F(ObjectSceneTest, SavingStopsTheSubsceneAndFinishesTheUse)
{
    StartAtTheLodge();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5);
    ASSERT_TRUE(Lantern()->IsPlayingScene());
    Game()->SaveGame(false);
    EXPECT_FALSE(Lantern()->IsPlayingScene());
    EXPECT_EQ(Lantern()->activated, 1);
    Step();
    EXPECT_GE(GlassRed(), kLitRed) << "burning at once";
    // The ended scene leaves the screen's list without touching the lantern again.
    RunFor(3.0);
    EXPECT_EQ(Lantern()->activated, 1);
    EXPECT_FALSE(Lantern()->IsPlayingScene());
}

} // namespace GameScreenTest
