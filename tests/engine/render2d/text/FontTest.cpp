// Sprite fonts made from descriptions and a sprite file written by the sprite writer: the
// sprite checks, metrics from frames and paddings, kerning and measuring.
#include "engine/core/text/String.h"
#include "tests/engine/render2d/text/TextTestSupport.h"

using namespace TextTest;

namespace {

// Checks how a font is built from a character description and a named sprite, and what it then
// reports. Description supplies a CFontInfo, a test alters single fields, and the finished font is
// asked for glyphs, widths, kerning and line height. Characters take the sprite's frames in the
// order they are described, so both the order and the number of characters matter. A sprite that
// does not suit the description is refused with an exception, whose text is compared in full.
class Fonts : public TextFixture
{
};

} // namespace

TEST_F(Fonts, MoreCharactersThanFramesIsRefusedBeforeAnyFrameIsRead)
{
    std::u16string chars;
    // Codes 32 to 126 make 95 characters, one more than the sprite has frames. Dropping the last
    // leaves 94, ending in '}' at frame 93.
    for (char16_t c = 32; c < 32 + 95; ++c)
        chars += c;
    EXPECT_EQ(MessageOf([&] { MakeFont(Description(chars.c_str(), "many")); }),
              "CFont::CheckForValidSprite(...) : Invalid number of frames (94 - found, 95 - should be, sprite = many)");
    chars.pop_back();
    CFont& font = MakeFont(Description(chars.c_str(), "many"));
    EXPECT_EQ(font.GetFixedWidth(), 1);
    EXPECT_EQ(font.FindChar(u'}')->frame, 93) << "the last character has the last frame";

    EXPECT_EQ(MessageOf([&] { MakeFont(Description(u"AB", "missing")); }), "Can't find anim sprite 'missing'");
}

TEST_F(Fonts, FramesMustBeEquallyTallUnlessTheHeightIsGiven)
{
    EXPECT_EQ(MessageOf([&] { MakeFont(Description(u"ABC", "tall")); }),
              "CFont::CheckForValidSprite(...) : Font characters must have same height");

    CLocaleManager::CFontInfo info = Description(u"ABC", "tall");
    // Giving a height lifts the demand for equally tall frames, so the sprite refused above is
    // accepted.
    info.height = 20;
    info.letterPadding[1] = 3; // top
    info.letterPadding[3] = 4; // bottom
    info.texturePadding[1] = 7; // not used when the height is given
    CFont& font = MakeFont(info);
    // Given height plus the letter paddings: 20 + 3 + 4 = 27.
    EXPECT_EQ(font.GetLineHeight(), 27);
}

TEST_F(Fonts, MetricsComeFromFramesAndPaddings)
{
    CLocaleManager::CFontInfo info = Description(u"W", "wide");
    // Both padding arrays run left, top, right, bottom. The values within each array differ, so a
    // mixed-up index changes a result.
    info.texturePadding[0] = 2;
    info.texturePadding[1] = 3;
    info.texturePadding[2] = 5;
    info.texturePadding[3] = 1;
    info.letterPadding[0] = 1;
    info.letterPadding[1] = 2;
    info.letterPadding[2] = 4;
    info.letterPadding[3] = 8;
    info.ascent = 17;
    CFont& font = MakeFont(info);
    EXPECT_EQ(font.FindChar(u'W')->advance, 15) << "20 - top 3 - left 2; the right padding takes no part";
    EXPECT_EQ(font.GetCharWidth(u'W'), 20) << "advance + letter paddings left and right";
    // Frame height plus the letter paddings for bottom and top, less the texture paddings for
    // bottom and top: 26.
    EXPECT_EQ(font.GetLineHeight(), 20 + 8 + 2 - 1 - 3);
    EXPECT_EQ(font.GetAscent(), 17);
    EXPECT_EQ(font.GetCharWidth(u'Q'), 0) << "a character the font lacks";
    EXPECT_EQ(font.FindChar(u'Q'), nullptr);

    CLocaleManager::CFontInfo given = Description(u"AB", "wide");
    given.chars.pop_back(); // one character for the one frame
    // An advance given in the description replaces the one worked out from the frame, and the
    // bitmap offsets pass through unchanged.
    given.chars[0].horzAdvance = 6;
    given.chars[0].bitmapOffsetX = -1;
    given.chars[0].bitmapOffsetY = 2;
    CFont& second = MakeFont(given);
    EXPECT_EQ(second.FindChar(u'A')->advance, 6);
    EXPECT_EQ(second.FindChar(u'A')->bitmapOffsetX, -1);
    EXPECT_EQ(second.FindChar(u'A')->bitmapOffsetY, 2);
}

TEST_F(Fonts, RepeatedSymbolsKeepTheLaterEntryAndRepeatedPairsTheFirst)
{
    CLocaleManager::CFontInfo info = Description(u"AVAxyBCD", "glyphs");
    // Index 2 is the second 'A', the entry that ends up in the font.
    info.chars[2].horzAdvance = 4;
    info.kerningPairs.push_back({u'A', u'V', -2});
    info.kerningPairs.push_back({u'A', u'V', 5});
    CFont& font = MakeFont(info);
    EXPECT_EQ(font.FindChar(u'A')->frame, 2);
    EXPECT_EQ(font.FindChar(u'A')->advance, 4);
    EXPECT_EQ(font.GetKerning(u'A', u'V'), -2);
    // Kerning depends on the order of the two characters; the reversed pair has none.
    EXPECT_EQ(font.GetKerning(u'V', u'A'), 0);
    font.AddKerningPair(u'A', u'V', 9);
    EXPECT_EQ(font.GetKerning(u'A', u'V'), -2);
    // The fixed width stays 10 although 'A' now advances only 4.
    EXPECT_EQ(font.GetFixedWidth(), 10);
    EXPECT_EQ(font.GetLineHeight(), 20);
}

TEST_F(Fonts, MeasureTextAddsAdvancesKerningSpacingAndTabs)
{
    CLocaleManager::CFontInfo info = Description(u"ABCDV xy", "glyphs");
    info.kerningPairs.push_back({u'A', u'V', -2});
    CFont& font = MakeFont(info);
    // Glyphs advance 10, so (10 - 2 + 10) x 2 = 36. A count of -1 measures up to the end of the
    // string, while 0 measures nothing.
    EXPECT_FLOAT_EQ(font.MeasureText(u"AV", 16.0f, -1, 2.0f), 36.0f);
    EXPECT_FLOAT_EQ(font.MeasureText(u"AVAV", 16.0f, 2, 2.0f), 36.0f) << "the count limits the text";
    EXPECT_FLOAT_EQ(font.MeasureText(u"AV", 16.0f, 0, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(font.MeasureText(nullptr, 16.0f, -1, 2.0f), 0.0f);

    // Spacing goes between characters and not after the last one. The tab below is 16 wide, times
    // the scale of 2 makes 32.
    font.SetCharacterSpacing(3.0f);
    EXPECT_FLOAT_EQ(font.MeasureText(u"A\tV", 16.0f, -1, 2.0f), 20.0f + 32.0f + 20.0f)
        << "no kerning or spacing after a tab";
    EXPECT_FLOAT_EQ(font.MeasureText(u"AQB", 16.0f, -1, 1.0f), 10.0f + 3.0f + 3.0f + 10.0f)
        << "a missing character measures 0 but is spaced";
    // 10 + 3 + 10 = 23.
    EXPECT_FLOAT_EQ(font.GetTextWidth("AB", 16.0f, 1.0f), 23.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(nullptr, 16.0f, 1.0f), 0.0f);
}

TEST_F(Fonts, TheDeviceMakesNamedFonts)
{
    ref_ptr<CFont> font;
    CreateFont(m_driver.get(), font, m_file, "title", Description(u"ABCDV xy", "glyphs"));
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->GetName().c_str(), "title");
    EXPECT_EQ(font->GetDevice(), m_driver.get());
    // The local pointer holds the only counted reference, so the font is kept alive by nothing
    // else.
    EXPECT_EQ(font->GetRefCount(), 1);
    EXPECT_EQ(font->GetGlyphImage()->GetFrameCount(), 8);
    EXPECT_NE(std::find(m_file->GetInstances().begin(), m_file->GetInstances().end(), font->GetGlyphImage()),
              m_file->GetInstances().end())
        << "the file owns the glyph image";
}
