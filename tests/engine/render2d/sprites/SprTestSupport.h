#pragma once
// Sprite files for the tests: a temporary data folder mounted in the file manager, into which
// sprite files made with the tool's writer are saved, a sprite library of three sprites
// drawn from one lossless atlas, and one frame of those sprites drawn on any driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/Bitmap.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/AnimProject.h"
#include "engine/render2d/sprites/SprFile.h"
#include "tools/sprgen/SprWriter.h"
#include "tests/support/Frame2D.h"
#include "tests/support/ExceptionMessage.h"

namespace SprTest {

using TestSupport::MessageOf;

// A profile of the atlas builder with square pages and borders, written losslessly.
inline AnimSDK::CCompressionProfile* AddLosslessProfile(AnimSDK::CAnimProject& project, int32_t page)
{
    AnimSDK::CCompressionProfile* profile = project.AddProfile();
    profile->maxTextureWidth = page;
    profile->maxTextureHeight = page;
    profile->border = true;
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    return profile;
}

// An image description over the caller's pixels.
inline Engine::Graphics::CImageData BorrowedImage(std::vector<uint32_t>& pixels, int32_t width, int32_t height)
{
    Engine::Graphics::CImageData image;
    image.Init();
    image.width = width;
    image.height = height;
    image.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    image.borrowed = 1;
    return image;
}

// A folder mounted as the only data folder for the life of the object.
class CDataFolder
{
public:
    CDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta_spr_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp";
        m_path = pattern;
        std::filesystem::create_directories(m_path / "spr");
        ::CFileManager& files = ::CFileManager::Get();
        files.Clear();
        files.AddFolder(m_path.string().c_str());
        files.SetFoldersEnabled(true);
    }
    ~CDataFolder()
    {
        ::CFileManager::Get().Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

    void Save(const std::string& name, SprSDK::CSprSpriteLib& library) const
    {
        ASSERT_TRUE(SprTools::SaveSprFile((m_path / name).string(), library));
    }
    void SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::FILE* file = std::fopen((m_path / name).string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    const std::filesystem::path& GetPath() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The atlas: 64 x 32 in two halves, red on the left (x < 32) and blue on the right, opaque;
// a third bitmap is used by no sprite.
//   "red"   one 32 x 32 frame from the left half, release-pixels;
//   "walk"  two 32 x 32 frames (left half, right half) at 10 fps, pixels kept
//           (release-pixels off) on a second copy of the atlas;
//   "blue"  one 16 x 16 frame from the right half of the first atlas.
inline void FillLibrary(SprSDK::CSprSpriteLib& library)
{
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    std::vector<uint32_t> pixels(64 * 32);
    for (size_t y = 0; y < 32; ++y)
        for (size_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = x < 32 ? 0xFF0000FFu : 0xFFFF0000u;
    AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(library, 64, 32, pixels.data());
    AnimSDK::CAnimBitmap* kept = SprTools::AddBitmap(library, 64, 32, pixels.data());
    SprTools::AddBitmap(library, 4, 4, pixels.data()); // unused
    SprTools::AddStripSprite(library, "red", atlas, 32, 32, 1);
    SprSDK::CSprSprite* walk = SprTools::AddStripSprite(library, "walk", kept, 32, 32, 2, 10.0f);
    walk->releasePixels = false;
    SprSDK::CSprSprite* blue = SprTools::AddStripSprite(library, "blue", atlas, 16, 16, 1);
    blue->frames[0].pieces[0].left = 40;
    blue->frames[0].pieces[0].right = 56;
}

// Each channel of two 0xRRGGBB colours (read back from a driver) within the tolerance.
inline ::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
        {
            std::ostringstream text;
            text << std::hex << "0x" << actual << " is not near 0x" << expected;
            return ::testing::AssertionFailure() << text.str();
        }
    return ::testing::AssertionSuccess();
}

// Begins a 64 x 48 frame on black for 2D drawing through the device's draw queue, as the
// main loop begins one.
inline void BeginSpriteFrame(Engine::Graphics::CGraphics& device)
{
    TestSupport::BeginFrame2D(device, 64.0f, 48.0f);
}

// One frame of the FillLibrary sprites, drawn to the back buffer (the device's Flush draws
// what a dirty-rectangle tracker recorded): "red" at (0, 0), frame 1 of "walk" (blue) at
// (32, 0), "blue" at (8, 32). The caller reads the pixels, then ends the frame.
inline void DrawSpriteFrame(Engine::Graphics::CGraphics& device, Engine::Graphics::SprFile::CSprFile& file)
{
    using namespace Engine::Graphics;
    ASSERT_NO_FATAL_FAILURE(BeginSpriteFrame(device));
    {
        CDrawQueue queue(&device);
        DrawImageAt(queue, *file.GetAnimSpriteInstance("red"), 0, 0, 0xFFFFFFFFu, DRAW_BLEND_ALPHA);
        CAnimSpriteInstance& walk = *file.GetAnimSpriteInstance("walk");
        walk.SetFrame(1);
        DrawImageAt(queue, walk, 32, 0, 0xFFFFFFFFu, DRAW_BLEND_ALPHA);
        DrawImageAt(queue, *file.GetAnimSpriteInstance("blue"), 8, 32, 0xFFFFFFFFu, DRAW_BLEND_ALPHA);
    }
    device.Flush();
}

inline void EndSpriteFrame(Engine::Graphics::CGraphics& device)
{
    device.gEndScene();
    device.gFlipBuffers();
}

// The picture of DrawSpriteFrame, through a reader of 0xRRGGBB back-buffer pixels.
inline void ExpectSpritePicture(const std::function<uint32_t(int32_t, int32_t)>& pixel, const char* when)
{
    EXPECT_TRUE(NearColor(pixel(16, 16), 0xFF0000)) << when << ": red";
    EXPECT_TRUE(NearColor(pixel(48, 16), 0x0000FF)) << when << ": frame 1 of walk";
    EXPECT_TRUE(NearColor(pixel(16, 40), 0x0000FF)) << when << ": blue";
    EXPECT_TRUE(NearColor(pixel(30, 40), 0x000000)) << when << ": right of blue";
}

} // namespace SprTest
