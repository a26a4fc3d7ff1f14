#pragma once
// A driver's test fixture extended for sprite files: the FillLibrary file saved and loaded
// through the device's sprite-file manager (textures made, pixels freed after the upload),
// one frame of its sprites drawn and checked through the driver's back-buffer reader, and
// the check that the sprite files uploaded their textures again after the device lost them.
#include <cstdint>

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

namespace SprTest {

template <class TDriverFixture>
class CSprDriverFixture : public TDriverFixture
{
protected:
    void TearDown() override
    {
        m_file.Reset();
        if (this->m_driver)
            Engine::Graphics::TearDownDrawQueue(this->m_driver.get());
        TDriverFixture::TearDown();
    }

    // 0xRRGGBB of a back-buffer pixel of the frame being drawn.
    virtual uint32_t FramePixelRGB(int32_t x, int32_t y) = 0;

    void LoadSprites()
    {
        using namespace Engine::Graphics;
        SprSDK::CSprSpriteLib library;
        FillLibrary(library);
        m_folder.Save("spr/sprites.spr", library);
        SetUpDrawQueue(this->m_driver.get());
        SetUpSprFileManager(this->m_driver.get());
        m_file = GetSprFileManager(*this->m_driver)->LoadFile("spr/sprites.spr", false);
        ASSERT_EQ(m_file->GetBitmap(0)->deviceBitmap->GetPixels(), nullptr) << "pixels freed after the upload";
    }

    void DrawAndCheckFrame(const char* when)
    {
        ASSERT_NO_FATAL_FAILURE(DrawSpriteFrame(*this->m_driver, *m_file));
        ExpectSpritePicture([this](int32_t x, int32_t y) { return FramePixelRGB(x, y); }, when);
        EndSpriteFrame(*this->m_driver);
    }

    // The textures whose pixels were freed came back through the sprite-file manager, before
    // the second restore pass would have missed them.
    void ExpectTexturesReloaded()
    {
        EXPECT_EQ(this->m_log->Count("Reloading 'spr/sprites.spr'"), 1u);
        EXPECT_EQ(this->m_log->Count("Bitmap is not loaded"), 0u)
            << "every sprite texture came back before the second pass";
    }

    void ReleaseSprites() { Engine::Graphics::GetSprFileManager(*this->m_driver)->ReleaseFile(m_file.Get()); }

    CDataFolder m_folder;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_file;
};

} // namespace SprTest
