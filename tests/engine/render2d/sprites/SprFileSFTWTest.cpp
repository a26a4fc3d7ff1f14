// Sprite files drawn through the draw queue on the software driver, with the dirty-rectangle
// tracker as the application makes it; a video-mode change releases every device object, and
// the sprite files decode and upload their textures again between the two restore passes.
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

using namespace SoftwareDriverTest;
using Engine::Graphics::SprFile::CSprFile;

namespace {

class SprFileSFTW : public SoftwareDriverFixture
{
protected:
    void TearDown() override
    {
        m_file.Reset();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        SoftwareDriverFixture::TearDown();
    }

    void ExpectPicture(const char* when)
    {
        SprTest::ExpectSpritePicture([this](int32_t x, int32_t y) { return FramePixel(x, y) & 0xFFFFFFu; }, when);
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<CSprFile> m_file;
};

} // namespace

TEST_F(SprFileSFTW, LoadedSpritesDrawAndSurviveAModeChange)
{
    SprSDK::CSprSpriteLib library;
    SprTest::FillLibrary(library);
    m_folder.Save("spr/sprites.spr", library);

    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    m_driver->CreateDirtyTracker(CDrawQueueStorage::Find(m_driver.get())->GetVertexBuffer());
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
    FillFrame(0xFF00FF00u); // nothing of the earlier frame can pass for the new one
    SprTest::DrawSpriteFrame(*m_driver, *m_file);
    ExpectPicture("after the mode change");
    SprTest::EndSpriteFrame(*m_driver);

    manager->ReleaseFile(m_file.Get());
}
