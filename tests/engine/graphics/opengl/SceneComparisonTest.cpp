// The same scenes drawn by the Direct3D 8 driver (our Direct3D 8 layer's OpenGL backend) and by
// the OpenGL driver give the same pixels, read back from each driver's back buffer.
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/opengl/OGLDriverFixture.h"

using namespace OGLDriverTest;
using namespace Platform;
using TestSupport::EScene;
using TestSupport::SImage;

namespace {

// Both drivers end in the same rasteriser, so only the colour arithmetic may round apart:
// vertex colours interpolated across a triangle differ by 1 now and then. Every pixel is
// compared.
constexpr int32_t kTolerance = 2;
constexpr int32_t kPixelsOff = 0;

class SceneComparison : public OGLDriverFixture
{
protected:
    // Undoes the configuration that DrawWithDirect3D8 sets outside the fixture, so the OpenGL
    // backend and its display mode do not reach tests that run later.
    void TearDown() override
    {
        ResetD3D8Config();
        OGLDriverFixture::TearDown();
    }

    // Reports failures with EXPECT because googletest's ASSERT macros cannot be used in a function
    // that returns a value. The image is returned by value and so outlives the driver destroyed
    // here.
    SImage DrawWithOpenGL(EScene scene)
    {
        EXPECT_TRUE(CreateDriver(WindowedMode(TestSupport::kSceneWidth, TestSupport::kSceneHeight)));
        SImage image;
        {
            // The inner block ends the drawer before DestroyDriver takes away the driver it was
            // built on.
            TestSupport::CSceneDrawer drawer(*m_driver);
            EXPECT_TRUE(drawer.Draw(scene));
            // Read before the flip: a swap leaves the content of the back buffer undefined.
            image = ReadGLBackBuffer(TestSupport::kSceneWidth, TestSupport::kSceneHeight);
            m_driver->gFlipBuffers();
        }
        DestroyDriver();
        return image;
    }

    SImage DrawWithDirect3D8(EScene scene)
    {
        RegisterD3D8Library();
        D3D8Config config;
        config.backend = D3D8Backend::OpenGL;
        config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        SetD3D8Config(config);
        CGraphics_D3D8 driver(&m_record);
        // The driver is a local, so this pointer is cleared before the function returns; otherwise
        // the fixture would keep the address of a dead object.
        m_app.device = &driver;
        SImage image;
        EXPECT_TRUE(driver.Init());
        const CVideoMode mode = WindowedMode(TestSupport::kSceneWidth, TestSupport::kSceneHeight);
        if (driver.Create("Orvanta test", &mode))
        {
            TestSupport::CSceneDrawer drawer(driver);
            EXPECT_TRUE(drawer.Draw(scene));
            IDirect3DSurface8* back = nullptr;
            // GetBackBuffer hands out a counted reference, released before the driver goes away.
            // If the call fails, the image stays empty and the size check in the test reports it.
            if (SUCCEEDED(driver.GetD3DDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)))
            {
                const std::vector<D3DCOLOR> pixels =
                    ReadD3D8Pixels(back, RECT{0, 0, TestSupport::kSceneWidth, TestSupport::kSceneHeight});
                back->Release();
                image.width = TestSupport::kSceneWidth;
                image.height = TestSupport::kSceneHeight;
                for (D3DCOLOR pixel : pixels)
                    image.pixels.push_back(pixel & 0x00FFFFFFu);
            }
            driver.gFlipBuffers();
        }
        else
            ADD_FAILURE() << "the Direct3D 8 driver did not start";
        driver.Destroy();
        driver.Done();
        m_app.device = nullptr;
        m_record.window = 0;
        return image;
    }
};

} // namespace

TEST_F(SceneComparison, DriversDrawTheSamePixels)
{
    for (EScene scene : TestSupport::kAllScenes)
    {
        SCOPED_TRACE(TestSupport::SceneName(scene));
        const SImage direct3D = DrawWithDirect3D8(scene);
        const SImage openGL = DrawWithOpenGL(scene);
        // Sizes come first, as two empty images hold no differing pixel.
        ASSERT_EQ(openGL.pixels.size(), size_t(TestSupport::kSceneWidth * TestSupport::kSceneHeight));
        ASSERT_EQ(direct3D.pixels.size(), openGL.pixels.size());
        // Agreement alone proves little when both drivers end in the same rasteriser and could be
        // wrong alike, so each image must also show the scene's known pixels.
        EXPECT_TRUE(TestSupport::KnownPixelsMatch(openGL, scene));
        EXPECT_TRUE(TestSupport::KnownPixelsMatch(direct3D, scene));
        EXPECT_TRUE(TestSupport::ImagesMatch(direct3D, openGL, kTolerance, kPixelsOff));
    }
}
