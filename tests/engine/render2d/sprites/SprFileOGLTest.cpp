// Sprite files drawn through the draw queue on the OpenGL driver in a real window, read back
// from the back buffer; a video-mode change releases every device object, and the sprite
// files decode and upload their textures again between the two restore passes.
#include "tests/engine/graphics/opengl/OGLDriverFixture.h"
#include "tests/engine/render2d/sprites/SprDriverFixture.h"

using namespace OGLDriverTest;

namespace {

class SprFileOGL : public SprTest::CSprDriverFixture<OGLDriverFixture>
{
protected:
    uint32_t FramePixelRGB(int32_t x, int32_t y) override
    {
        const TestSupport::SImage frame = BackBuffer();
        return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
    }
};

} // namespace

TEST_F(SprFileOGL, LoadedSpritesDrawAndSurviveAModeChange)
{
    ASSERT_TRUE(CreateDriver(OGLDriverTest::WindowedMode(64, 48)));
    ASSERT_NO_FATAL_FAILURE(LoadSprites());
    DrawAndCheckFrame("before the mode change");

    ASSERT_TRUE(m_driver->ChangeVideoMode(OGLDriverTest::WindowedMode(64, 48)));
    ExpectTexturesReloaded();
    DrawAndCheckFrame("after the mode change");
    ReleaseSprites();
}
