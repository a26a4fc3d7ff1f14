// Text printed through the Direct3D 8 driver in a real window (the layer's OpenGL backend)
// and read back from the back buffer: glyphs queued by the text tool, and collected glyphs
// drawn by DrawGlyphs after an effect, land where the layout put them. Needs a display (the
// test run provides one under Xvfb).
#include <vector>

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/render2d/text/Font.h"
#include "engine/render2d/text/TextEffects.h"
#include "engine/render2d/text/TextTool.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/support/Frame2D.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics;

namespace {

class TextToolD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        m_font.Reset();
        m_file.Reset();
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    // A font of two 10 x 20 glyphs: "A" red, "B" blue.
    void MakeFont()
    {
        SprSDK::CSprSpriteLib library;
        AnimSDK::CCompressionProfile* profile = library.AddProfile(); // lossless
        profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
        profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
        std::vector<uint32_t> pixels(20 * 20);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = i % 20 < 10 ? 0xFF0000FFu : 0xFFFF0000u;
        AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(library, 20, 20, pixels.data());
        SprTools::AddStripSprite(library, "glyphs", atlas, 10, 20, 2);
        m_folder.Save("spr/fonts.spr", library);
        m_file = GetSprFileManager(*m_driver)->LoadFile("spr/fonts.spr", false);
        Engine::CLocaleManager::CFontInfo info;
        info.chars.resize(2);
        info.chars[0].symbol = u'A';
        info.chars[1].symbol = u'B';
        info.sprite = "glyphs";
        CreateFont(m_driver.get(), m_font, m_file, "main", info);
    }

    void BeginFrame()
    {
        TestSupport::BeginFrame2D(*m_driver, 64.0f, 48.0f);
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<SprFile::CSprFile> m_file;
    ref_ptr<CFont> m_font;
};

} // namespace

TEST_F(TextToolD3D8, QueuedAndCollectedGlyphsReachTheBackBuffer)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    SetUpSprFileManager(m_driver.get());
    MakeFont();

    BeginFrame();
    {
        CTextTool tool(m_driver.get());
        tool.SetFont(m_font);
        // Right-aligned in a 44-wide box at x = 0: "AB" covers 24..44 on the top row.
        tool.PrintWide(u"AB", 0.0f, 0.0f, 44.0f, 20.0f, 1.0f, 1.0f, TEXT_RIGHT, DRAW_BLEND_ALPHA);

        // Collected, turned into centred records by a zoom of 1, then drawn: 4..24 below.
        tool.SetCollectGlyphs(true);
        tool.PrintWide(u"AB", 4.0f, 24.0f, 100.0f, 20.0f, 1.0f, 1.0f, 0, DRAW_BLEND_ALPHA);
        CTextToolZoomFromCenter(32.0f, 24.0f, 1.0f).Apply(tool);
        tool.DrawGlyphs();
        tool.GetGlyphs().clear();
    }
    const struct
    {
        int32_t x;
        int32_t y;
        uint32_t color;
        const char* what;
    } cases[] = {
        {20, 10, 0x000000, "left of the right-aligned line"}, {28, 10, 0xFF0000, "A"},
        {38, 10, 0x0000FF, "B"},                              {50, 10, 0x000000, "right of the box"},
        {8, 34, 0xFF0000, "collected A"},                     {18, 34, 0x0000FF, "collected B"},
        {2, 34, 0x000000, "before the collected line"},   {22, 34, 0x0000FF, "end of collected B"},
        {28, 34, 0x000000, "after the collected line"},      {8, 22, 0x000000, "above the collected line"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(BackBufferPixel(c.x, c.y), c.color)) << c.what;
    m_driver->gEndScene();
}
