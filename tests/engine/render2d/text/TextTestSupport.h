#pragma once
// A device with a draw queue and a sprite-file manager, and a sprite file of glyph sprites
// written with the project's sprite writer, for the font, text-tool and effect tests.
//   "glyphs" eight 10 x 20 frames;
//   "many"   94 frames of 1 x 4;
//   "tall"   three 10 x 20 frames of which frame 1 is 21 high;
//   "wide"   one 20 x 20 frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/render2d/text/Font.h"
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/support/ExceptionMessage.h"

namespace TextTest {

using namespace D3D8DriverTest;
using Engine::CLocaleManager;
using Engine::Graphics::CFont;
using Engine::Graphics::SprFile::CSprFile;

using TestSupport::MessageOf;

// A description of the given characters in the given sprite, no metrics of its own.
inline CLocaleManager::CFontInfo Description(const char16_t* characters, const char* sprite)
{
    CLocaleManager::CFontInfo info;
    for (const char16_t* c = characters; *c; ++c)
    {
        CLocaleManager::CCharInfo ch;
        ch.symbol = *c;
        info.chars.push_back(ch);
    }
    info.sprite = sprite;
    return info;
}

class TextFixture : public D3D8DriverFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        SetUpDrawQueue(m_driver.get());
        SetUpSprFileManager(m_driver.get());

        SprSDK::CSprSpriteLib library;
        std::vector<uint32_t> pixels = SprTools::PatternPixels(94, 21, 4);
        AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(library, 94, 21, pixels.data());
        SprTools::AddStripSprite(library, "glyphs", atlas, 10, 20, 8);
        SprTools::AddStripSprite(library, "many", atlas, 1, 4, 94);
        SprSDK::CSprSprite* tall = SprTools::AddStripSprite(library, "tall", atlas, 10, 20, 3);
        tall->frames[1].height = 21;
        SprTools::AddStripSprite(library, "wide", atlas, 20, 20, 1);
        m_folder.Save("spr/fonts.spr", library);
        m_file = GetSprFileManager(*m_driver)->LoadFile("spr/fonts.spr", false);
    }
    void TearDown() override
    {
        m_fonts.clear();
        m_file.Reset();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    // A font kept until the end of the test.
    CFont& MakeFont(const CLocaleManager::CFontInfo& description)
    {
        m_fonts.push_back(new CFont(description, m_driver.get(), m_file, description.sprite));
        return *m_fonts.back();
    }
    // The font of the text tests: "ABCDV xy", every glyph 10 wide, line height 20.
    ref_ptr<CFont> GlyphFont()
    {
        MakeFont(Description(u"ABCDV xy", "glyphs"));
        return m_fonts.back();
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<CSprFile> m_file;
    std::vector<ref_ptr<CFont>> m_fonts;
};

} // namespace TextTest
