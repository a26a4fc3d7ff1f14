// Sprite files drawn through the draw queue on the OpenGL driver in a real window, read back
// from the back buffer; a video-mode change releases every device object, and the sprite
// files decode and upload their textures again between the two restore passes.
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/graphics/opengl/OGLDriverFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

using namespace OGLDriverTest;
using Engine::Graphics::SprFile::CSprFile;

namespace {

class SprFileOGL : public OGLDriverFixture
{
protected:
    void TearDown() override
    {
        m_file.Reset();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        OGLDriverFixture::TearDown();
    }

    void ExpectPicture(const char* when)
    {
        const TestSupport::SImage frame = BackBuffer();
        SprTest::ExpectSpritePicture(
            [&frame](int32_t x, int32_t y) { return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)]; },
            when);
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<CSprFile> m_file;
};

} // namespace

TEST_F(SprFileOGL, LoadedSpritesDrawAndSurviveAModeChange)
{
    SprSDK::CSprSpriteLib library;
    SprTest::FillLibrary(library);
    m_folder.Save("spr/sprites.spr", library);

    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    SetUpSprFileManager(m_driver.get());
    ref_ptr<CSprFileManager> manager = GetSprFileManager(*m_driver);
    m_file = manager->LoadFile("spr/sprites.spr", false);
    ASSERT_EQ(m_file->GetBitmap(0)->deviceBitmap->GetPixels(), nullptr) << "pixels freed after the upload";

    SprTest::DrawSpriteFrame(*m_driver, *m_file);
    ExpectPicture("before the mode change");
    SprTest::EndSpriteFrame(*m_driver);

    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(64, 48)));
    EXPECT_EQ(m_log->Count("Reloading 'spr/sprites.spr'"), 1u);
    EXPECT_EQ(m_log->Count("Bitmap is not loaded"), 0u) << "every sprite texture came back before the second pass";
    SprTest::DrawSpriteFrame(*m_driver, *m_file);
    ExpectPicture("after the mode change");
    SprTest::EndSpriteFrame(*m_driver);

    manager->ReleaseFile(m_file.Get());
}
