// Sprite files drawn through the draw queue on the software driver, with the dirty-rectangle
// tracker as the application makes it; a video-mode change releases every device object, and
// the sprite files decode and upload their textures again between the two restore passes.
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"
#include "tests/engine/render2d/sprites/SprDriverFixture.h"

using namespace SoftwareDriverTest;

namespace {

class SprFileSFTW : public SprTest::CSprDriverFixture<SoftwareDriverFixture>
{
protected:
    uint32_t FramePixelRGB(int32_t x, int32_t y) override { return FramePixel(x, y) & 0xFFFFFFu; }
};

} // namespace

TEST_F(SprFileSFTW, LoadedSpritesDrawAndSurviveAModeChange)
{
    ASSERT_TRUE(CreateDriver(SoftwareDriverTest::WindowedMode(64, 48)));
    ASSERT_NO_FATAL_FAILURE(LoadSprites());
    m_driver->CreateDirtyTracker(CDrawQueueStorage::Find(m_driver.get())->GetVertexBuffer());
    DrawAndCheckFrame("before the mode change");

    ASSERT_TRUE(m_driver->ChangeVideoMode(SoftwareDriverTest::WindowedMode(64, 48)));
    ExpectTexturesReloaded();
    FillFrame(0xFF00FF00u); // nothing of the earlier frame can pass for the new one
    DrawAndCheckFrame("after the mode change");
    ReleaseSprites();
}
