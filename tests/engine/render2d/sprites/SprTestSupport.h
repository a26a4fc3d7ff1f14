#pragma once
// Sprite files for the tests: a temporary data folder mounted in the file manager, into which
// sprite files made with the tool's writer are saved, and a sprite library of two sprites
// drawn from one lossless atlas.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/image/Bitmap.h"
#include "engine/render2d/sprites/AnimProject.h"
#include "tools/sprgen/SprWriter.h"

namespace SprTest {

// The message of the engine exception the operation throws; empty when it throws none.
inline std::string ErrorOf(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const Engine::CException& e)
    {
        return e.GetMessage().c_str();
    }
    return {};
}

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

} // namespace SprTest
