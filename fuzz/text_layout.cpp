// Fuzz target of text layout: localized texts come from the locale file, so every code unit
// may reach the text tool. The bytes give the text flags (first byte), the box width (second
// byte) and the text as UTF-16 units (little-endian, the rest); the text is laid out with
// those flags in collect and measure mode, and measured once more read as UTF-8.
//
// The font (printable ASCII, 4 x 8 glyphs, paddings and kerning) is made once from a sprite
// file written with tools/sprgen, on no device: collecting and measuring draw nothing.
//
// Seeds: fuzz/corpus/text_layout/, written by tools/fuzzcorpus.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/text/Font.h"
#include "engine/render2d/text/TextTool.h"
#include "fuzz/FuzzSupport.h"
#include "tools/sprgen/SprWriter.h"

namespace {

using namespace Engine::Graphics;
using Engine::ref_ptr;

constexpr int32_t kGlyphs = 95; // ' ' .. '~'

ref_ptr<CFont> MakeFont()
{
    SprSDK::CSprSpriteLib written;
    std::vector<uint32_t> pixels = SprTools::PatternPixels(4 * kGlyphs, 8, 4);
    AnimSDK::CAnimBitmap* atlas = SprTools::AddBitmap(written, 4 * kGlyphs, 8, pixels.data());
    SprTools::AddStripSprite(written, "glyphs", atlas, 4, 8, kGlyphs);
    std::vector<uint8_t> bytes = SprTools::SprFileBytes(written);

    ref_ptr<SprFile::CSprFile> file = new SprFile::CSprFile("spr/fonts.spr", nullptr);
    Engine::CMemoryFile stream(bytes.data(), int32_t(bytes.size()));
    Engine::CArchive ar(stream, false);
    SprFile::CSprFile::Load(ar, file->GetLibrary());

    Engine::CLocaleManager::CFontInfo description;
    for (int32_t i = 0; i < kGlyphs; ++i)
    {
        Engine::CLocaleManager::CCharInfo c;
        c.symbol = char16_t(32 + i);
        c.horzAdvance = i % 3 == 0 ? -1 : 3 + i % 4;
        description.chars.push_back(c);
    }
    description.kerningPairs.push_back({u'A', u'V', -1});
    description.kerningPairs.push_back({u'T', u'o', -2});
    description.letterPadding[0] = 1;
    description.letterPadding[3] = 2;
    description.texturePadding[1] = 1;
    description.sprite = "glyphs";
    ref_ptr<CFont> font = new CFont(description, nullptr, file, description.sprite);
    font->SetCharacterSpacing(0.5f);
    font->SetLineGap(1.0f);
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static Engine::ref_ptr<CFont> font = MakeFont();
    if (size < 2 || size > 1 << 16)
        return 0;
    const uint32_t flags = data[0] & 0x77u;
    const float boxWidth = float(data[1]);
    std::u16string text;
    for (size_t i = 2; i + 1 < size; i += 2)
        text += char16_t(data[i] | (data[i + 1] << 8));

    CTextTool tool(static_cast<CGraphics*>(nullptr));
    tool.SetFont(font);
    tool.SetCollectGlyphs(true);
    tool.PrintWide(text.c_str(), 3.0f, 5.0f, boxWidth, 64.0f, 1.5f, 1.0f, flags, 0);
    // Each code unit prints at most one glyph (a CR LF pair none).
    FUZZ_CHECK(tool.GetGlyphs().size() <= text.size());
    tool.GetGlyphs().clear();
    tool.PrintWide(text.c_str(), 0.0f, 0.0f, boxWidth, 0.0f, 1.0f, 1.0f, flags | TEXT_MEASURE, 0);
    FUZZ_CHECK(tool.GetGlyphs().empty());

    const std::string utf8(reinterpret_cast<const char*>(data + 2), size - 2);
    float width = 0.0f;
    float height = 0.0f;
    tool.MeasureText(utf8.c_str(), boxWidth, flags, false, width, height);
    FUZZ_CHECK(width >= 0.0f && height >= 0.0f);
    return 0;
}
