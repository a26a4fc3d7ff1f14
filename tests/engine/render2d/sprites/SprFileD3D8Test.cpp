// Sprite files written by the tool, loaded through the manager and drawn through the draw
// queue on the Direct3D 8 driver in a real window (the layer's OpenGL backend), read back
// from the back buffer; then the device is reset and the same frame is drawn again from the
// textures that the sprite files decoded and uploaded anew.
#include <SDL.h>

#include "engine/render2d/sprites/TexturePacker.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/render2d/sprites/SprDriverFixture.h"

using namespace D3D8DriverTest;

namespace {

class SprFileD3D8 : public SprTest::CSprDriverFixture<D3D8DriverOpenGLFixture>
{
protected:
    uint32_t FramePixelRGB(int32_t x, int32_t y) override { return BackBufferPixel(x, y); }
};

} // namespace

TEST_F(SprFileD3D8, LoadedSpritesDrawAndSurviveADeviceReset)
{
    ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
    ASSERT_NO_FATAL_FAILURE(LoadSprites());
    DrawAndCheckFrame("before the reset");

    // The reset runs when the next frame begins.
    Platform::SetD3D8DeviceState(m_driver->GetD3DDevice(), Platform::D3D8DeviceState::NotReset);
    DrawAndCheckFrame("after the reset");
    ExpectTexturesReloaded();
    ReleaseSprites();
}

// A file built by the atlas builder (an image cut into pieces over two pages, with borders)
// and a local bitmap added at run time draw whole, before and after a device reset.
TEST_F(SprFileD3D8, BuiltSpritesAndLocalBitmapsDraw)
{
    AnimSDK::CAnimProject project;
    SprTest::AddLosslessProfile(project, 32);
    AnimSDK::CAnimImage* image = project.AddAnimation("halves")->AddImage();
    image->Allocate(40, 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            image->pixels[size_t(y) * 40 + x] = x < 28 ? 0xFF0000FFu : 0xFFFF0000u; // red, then blue from the seam
    image->frameWidth = 40;
    image->frameHeight = 20;
    SprSDK::CSprSpriteLib library;
    int32_t estimate = 0;
    AnimSDK::CTexturePacker::Pack(project, library, estimate);
    ASSERT_EQ(library.GetBitmaps().size(), 2u) << "pieces of 28 and 12 with borders of 2";
    m_folder.Save("spr/built.spr", library);

    ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    SetUpSprFileManager(m_driver.get());
    ref_ptr<CSprFileManager> manager = GetSprFileManager(*m_driver);
    m_file = manager->LoadFile("spr/built.spr", false);
    std::vector<uint32_t> green(16 * 16, 0xFF00FF00u);
    m_file->AddLocalBitmap("local", SprTest::BorrowedImage(green, 16, 16));

    auto draw = [&](const char* when) {
        ASSERT_NO_FATAL_FAILURE(SprTest::BeginSpriteFrame(*m_driver));
        {
            CDrawQueue queue(m_driver.get());
            DrawImageAt(queue, *m_file->GetAnimSpriteInstance("halves"), 0, 0, 0xFFFFFFFFu, DRAW_BLEND_ALPHA);
            DrawImageAt(queue, *m_file->GetAnimSpriteInstance("local"), 8, 24, 0xFFFFFFFFu, DRAW_BLEND_ALPHA);
        }
        for (int32_t x : {1, 19, 27})
            EXPECT_TRUE(D3D8DriverTest::Near(BackBufferPixel(x, 10), 0xFF0000)) << when << ": red at " << x;
        for (int32_t x : {28, 29, 39})
            EXPECT_TRUE(D3D8DriverTest::Near(BackBufferPixel(x, 10), 0x0000FF)) << when << ": blue at " << x;
        EXPECT_TRUE(D3D8DriverTest::Near(BackBufferPixel(45, 10), 0x000000)) << when << ": right of the image";
        EXPECT_TRUE(D3D8DriverTest::Near(BackBufferPixel(16, 32), 0x00FF00)) << when << ": the local bitmap";
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
    };
    draw("before the reset");
    Platform::SetD3D8DeviceState(m_driver->GetD3DDevice(), Platform::D3D8DeviceState::NotReset);
    draw("after the reset");
    manager->ReleaseFile(m_file.Get());
}
