// The text tool with a font of 10-wide glyphs and line height 20: alignment in a box, word
// wrap and justification, tabs, measuring, glyph collection and queued drawing.
#include <vector>

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "tests/engine/render2d/text/TextTestSupport.h"

using namespace TextTest;
using Engine::Graphics::CDrawQueueStorage;
using Engine::Graphics::CTextTool;
using Engine::Graphics::SGlyphRecord;

namespace {

// What a glyph check compares: TakeGlyphs reduces each collected SGlyphRecord to this, and
// ExpectGlyphs matches character and top-left corner in print order.
struct SGlyphAt
{
    char16_t character;
    float x;
    float y;
};

// Gives each test a tool that collects glyph records instead of queueing them, so layout can be
// checked from positions alone. The list grows with every print, so a check has to empty it before
// the next print.
class TextTools : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_font = GlyphFont();
        // The base SetUp must have run first, because it creates the driver and the draw queue
        // that the tool works on.
        m_tool = std::make_unique<CTextTool>(m_driver.get());
        m_tool->SetFont(m_font);
        m_tool->SetCollectGlyphs(true);
    }
    void TearDown() override
    {
        // The tool goes before the base TearDown: its destructor flushes a draw queue, which needs
        // the driver and the queue storage still in place.
        m_tool.reset();
        m_font.Reset();
        TextFixture::TearDown();
    }

    // The characters other than spaces and their top-left corners collected so far, then the
    // list is cleared. (A word takes the spaces after it, which print as glyphs.)
    std::vector<SGlyphAt> TakeGlyphs()
    {
        std::vector<SGlyphAt> glyphs;
        for (const SGlyphRecord& r : m_tool->GetGlyphs())
            if (r.character != u' ')
                glyphs.push_back({r.character, r.x, r.y});
        // Without this the next check in the same test would also see the glyphs of this print.
        m_tool->GetGlyphs().clear();
        return glyphs;
    }
    // Consumes the collected list even when the comparison fails, so a later check in the same
    // test starts from an empty list.
    void ExpectGlyphs(const std::vector<SGlyphAt>& expected, const char* what)
    {
        SCOPED_TRACE(what);
        std::vector<SGlyphAt> actual = TakeGlyphs();
        // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(actual[i].character, expected[i].character) << "glyph " << i;
            EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "glyph " << i;
            EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "glyph " << i;
        }
    }

    ref_ptr<CFont> m_font;
    std::unique_ptr<CTextTool> m_tool;
};

} // namespace

TEST_F(TextTools, LinesAreAlignedInTheBox)
{
    EXPECT_FLOAT_EQ(m_tool->GetLineHeight(), 20.0f);
    // Two lines of 20 in a 100-high box leave 60 free; half of that above the text puts the first
    // line at 7 + 30 = 37.
    m_tool->PrintWide(u"A\nB", 5.0f, 7.0f, 100.0f, 100.0f, 1.0f, 1.0f, 0x20, 0);
    ExpectGlyphs({{u'A', 5.0f, 37.0f}, {u'B', 5.0f, 57.0f}}, "centred vertically: H = 40, first line at y + 30");
    // With 0x10 all 60 free units go above the text: 7 + 60 = 67.
    m_tool->PrintWide(u"A\nB", 5.0f, 7.0f, 100.0f, 100.0f, 1.0f, 1.0f, 0x10, 0);
    ExpectGlyphs({{u'A', 5.0f, 67.0f}, {u'B', 5.0f, 87.0f}}, "bottom");

    // An odd line width is needed to show snapping: 10 + 81 + 10 = 101 leaves 99 of the 200 free,
    // so the centring offset is 49.5. Snap drops the half.
    m_font->SetCharacterSpacing(81.0f); // "AB" is 101 wide
    m_tool->PrintWide(u"AB", 3.0f, 0.0f, 200.0f, 0.0f, 1.0f, 1.0f, 0x1, 0);
    ExpectGlyphs({{u'A', 52.0f, 0.0f}, {u'B', 143.0f, 0.0f}}, "centred with snap: x + 49");
    m_tool->SetSnap(false);
    m_tool->PrintWide(u"AB", 3.0f, 0.0f, 200.0f, 0.0f, 1.0f, 1.0f, 0x1, 0);
    ExpectGlyphs({{u'A', 52.5f, 0.0f}, {u'B', 143.5f, 0.0f}}, "centred without snap");
    // The font is shared by the rest of the test, and the widths below count on plain 10-wide
    // glyphs.
    m_font->SetCharacterSpacing(0.0f);

    // The right edge is x + width = 210, so the 50-wide line starts at 160.
    m_tool->PrintWide(u"ABCDV", 10.0f, 0.0f, 200.0f, 0.0f, 1.0f, 1.0f, 0x2, 0);
    ExpectGlyphs({{u'A', 160.0f, 0.0f}, {u'B', 170.0f, 0.0f}, {u'C', 180.0f, 0.0f}, {u'D', 190.0f, 0.0f},
                  {u'V', 200.0f, 0.0f}},
                 "right-aligned 50-wide line at x = 10");
    // Setting both horizontal bits selects neither centre nor right. At scale 2 a line is 40 high,
    // and the empty second line still takes its 40, which puts C at 80.
    m_tool->PrintWide(u"AB\n\nC", 0.0f, 0.0f, 200.0f, 0.0f, 2.0f, 2.0f, 0x3, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 20.0f, 0.0f}, {u'C', 0.0f, 80.0f}}, "0x3 is left; empty lines count");

    m_tool->PrintWide(u"", 0.0f, 0.0f, 200.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    m_tool->PrintWide(nullptr, 0.0f, 0.0f, 200.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    EXPECT_TRUE(TakeGlyphs().empty());
}

TEST_F(TextTools, WordWrapBreaksAtOpportunitiesAndKeepsLongWords)
{
    // The first word is 100 wide in a 50-wide box. It is not split but overflows its line, and the
    // wrap comes at the space after it. The 12 glyphs expected are its ten letters plus A and B.
    m_tool->PrintWide(u"ABCDVABCDV A B", 0.0f, 0.0f, 50.0f, 0.0f, 1.0f, 1.0f, 0x40, 0);
    std::vector<SGlyphAt> glyphs = TakeGlyphs();
    ASSERT_EQ(glyphs.size(), 12u);
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(glyphs[i].x, float(i) * 10.0f) << "the long word stays on the first line";
        EXPECT_FLOAT_EQ(glyphs[i].y, 0.0f);
    }
    EXPECT_EQ(glyphs[10].character, u'A');
    EXPECT_FLOAT_EQ(glyphs[10].x, 0.0f);
    EXPECT_FLOAT_EQ(glyphs[10].y, 20.0f);
    EXPECT_FLOAT_EQ(glyphs[11].x, 20.0f) << "the next word after one space";
    EXPECT_FLOAT_EQ(glyphs[11].y, 20.0f);

    // CR LF has to count as one line end; counted as two, B would land at 40 instead of 20.
    m_tool->PrintWide(u"A\r\nB\rC", 0.0f, 0.0f, 50.0f, 0.0f, 1.0f, 1.0f, 0x40, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 0.0f, 20.0f}, {u'C', 0.0f, 40.0f}}, "CR LF and CR end lines");

    // "A " and "B " are 20 wide each and fill the 40 exactly, so a line that just fits does not
    // wrap. The two lines are 40 high, leaving (100 - 40) / 2 = 30 above.
    m_tool->PrintWide(u"A B C A", 0.0f, 0.0f, 40.0f, 100.0f, 1.0f, 1.0f, 0x40 | 0x20, 0);
    ExpectGlyphs({{u'A', 0.0f, 30.0f}, {u'B', 20.0f, 30.0f}, {u'C', 0.0f, 50.0f}, {u'A', 20.0f, 50.0f}},
                 "two wrapped lines centred vertically");

    // The second line is C alone, 10 wide: (40 - 10) / 2 = 15.
    m_tool->PrintWide(u"A B C", 0.0f, 0.0f, 40.0f, 0.0f, 1.0f, 1.0f, 0x40 | 0x1, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 20.0f, 0.0f}, {u'C', 15.0f, 20.0f}},
                 "centred lines: the first is full (the spaces belong to the words)");
    m_tool->PrintWide(u"A B C", 0.0f, 0.0f, 40.0f, 0.0f, 1.0f, 1.0f, 0x40 | 0x2, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 20.0f, 0.0f}, {u'C', 30.0f, 20.0f}}, "right-aligned lines");
}

TEST_F(TextTools, JustifySpreadsOnlyLinesEndedByAWrap)
{
    // "A " and "B " take 40 of the 50, and "C " no longer fits. The spare 10 goes into the one gap
    // between the words, moving B from 20 to 30. "C A" ends at the line feed, not at a wrap, so
    // its second word stays at 20.
    m_tool->PrintWide(u"A B C A\nA B C B", 0.0f, 0.0f, 50.0f, 0.0f, 1.0f, 1.0f, 0x40 | 0x4, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f},
                  {u'B', 30.0f, 0.0f},
                  {u'C', 0.0f, 20.0f},
                  {u'A', 20.0f, 20.0f},
                  {u'A', 0.0f, 40.0f},
                  {u'B', 30.0f, 40.0f},
                  {u'C', 0.0f, 60.0f},
                  {u'B', 20.0f, 60.0f}},
                 "the paragraph's last line and the text's last line keep their spacing");
    // Centring would start the 30-wide last line "C A" at 10; it starts at 0 because the justify
    // bit overrides the centre bit.
    m_tool->PrintWide(u"A B C A", 0.0f, 0.0f, 50.0f, 0.0f, 1.0f, 1.0f, 0x40 | 0x4 | 0x1, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 30.0f, 0.0f}, {u'C', 0.0f, 20.0f}, {u'A', 20.0f, 20.0f}},
                 "justify with centring justifies and aligns every line left");
}

TEST_F(TextTools, TabsAdvanceByTheUnscaledWidthWhenPrinting)
{
    // The tab keeps its width of 16 at scale 2, so B is at 20 + 16 = 36; a scaled tab would put it
    // at 52.
    m_tool->PrintWide(u"A\tB", 0.0f, 0.0f, 200.0f, 0.0f, 2.0f, 2.0f, 0, 0);
    ExpectGlyphs({{u'A', 0.0f, 0.0f}, {u'B', 36.0f, 0.0f}}, "A 20, tab 16");
    // The run is 10 + 16 + 10 = 36, so the spacing of 5 is not added on either side of the tab.
    m_font->SetCharacterSpacing(5.0f);
    EXPECT_FLOAT_EQ(m_tool->PrintRun(0.0f, 0.0f, u"A\tB", 3, 1.0f, 1.0f, 0, 0), 36.0f)
        << "no spacing after the tab";
    // The count decides how much is printed, not the terminator: a count of 0 gives width 0
    // although the text has two characters.
    EXPECT_FLOAT_EQ(m_tool->PrintRun(0.0f, 0.0f, u"AB", 0, 1.0f, 1.0f, 0, 0), 0.0f);
    TakeGlyphs();
}

TEST_F(TextTools, MeasuringDrawsNothingAndRecordsTheExtent)
{
    // Start values that no measurement yields, so an output left unwritten would show up.
    float width = -1.0f;
    float height = -1.0f;
    m_tool->MeasureText("AB", 0.0f, 0x20, false, width, height);
    EXPECT_FLOAT_EQ(width, 20.0f);
    EXPECT_FLOAT_EQ(height, 20.0f);
    // The width is that of the widest line, ABC, and the height is the sum of both lines.
    m_tool->MeasureText("AB\nABC", 0.0f, 0, true, width, height);
    EXPECT_FLOAT_EQ(width, 30.0f);
    EXPECT_FLOAT_EQ(height, 40.0f);
    m_tool->MeasureText("A B C", 40.0f, 0x40, false, width, height);
    EXPECT_FLOAT_EQ(width, 40.0f) << "the first line with the space after B";
    EXPECT_FLOAT_EQ(height, 40.0f);
    // Empty text has height 0, not one line height, and both outputs are still written.
    m_tool->MeasureText("", 40.0f, 0, false, width, height);
    EXPECT_FLOAT_EQ(width, 0.0f);
    EXPECT_FLOAT_EQ(height, 0.0f);
    // Collecting is switched on in SetUp, so an empty list shows that measuring took no printing
    // path.
    EXPECT_TRUE(m_tool->GetGlyphs().empty());
}

TEST_F(TextTools, CollectedGlyphsAreDrawnOnlyByDrawGlyphs)
{
    CDrawQueueStorage& storage = *CDrawQueueStorage::Find(m_driver.get());
    m_tool->SetColor(0x80FF0000u);
    // At scale 2 x 3 a glyph covers 20 x 60, so its pivot, the centre, lies 10 right of and 30
    // below the print position. Q is not in the font.
    m_tool->PrintUtf8("AQ", 4.0f, 6.0f, 100.0f, 0.0f, 2.0f, 3.0f, 0, 0x4);
    EXPECT_EQ(storage.GetCommandCount(), 0);
    ASSERT_EQ(m_tool->GetGlyphs().size(), 2u);
    const SGlyphRecord& a = m_tool->GetGlyphs()[0];
    EXPECT_FLOAT_EQ(a.pivotX, 4.0f + 10.0f);
    EXPECT_FLOAT_EQ(a.pivotY, 6.0f + 30.0f);
    EXPECT_EQ(a.frame, 0);
    EXPECT_EQ(a.color, 0x80FF0000u);
    EXPECT_EQ(a.drawFlags, 0x4u);
    EXPECT_EQ(a.image, m_font->GetGlyphImage());
    const SGlyphRecord& q = m_tool->GetGlyphs()[1];
    EXPECT_EQ(q.frame, 0) << "a missing character prints with frame 0";
    EXPECT_FLOAT_EQ(q.x, 24.0f);

    // Each record becomes one centred command whose hotspot is the record's pivot, here 4 + 10 =
    // 14, so changes made to the pivots between collecting and drawing take effect.
    m_tool->DrawGlyphs();
    ASSERT_EQ(storage.GetCommandCount(), 2);
    EXPECT_EQ(storage.GetCommand(0).centred, 1);
    EXPECT_FLOAT_EQ(storage.GetCommand(0).hotspotX, 14.0f);
    EXPECT_FLOAT_EQ(storage.GetCommand(0).scaleY, 3.0f);
    EXPECT_EQ(storage.GetCommand(0).colors[2], 0x80FF0000u);
    m_tool->GetGlyphs().clear();
    CDrawQueue(m_driver.get()).Flush(false);
}

TEST_F(TextTools, PrintingQueuesOneCommandPerGlyph)
{
    CDrawQueueStorage& storage = *CDrawQueueStorage::Find(m_driver.get());
    {
        // A separate tool in its own scope: it does not collect, so prints go straight to the
        // queue, and its destruction can be observed after the block.
        CTextTool tool(m_driver.get());
        tool.SetFont(m_font);
        // The rectangle is given by its corners, not by a size: the right edge is 110, so the
        // 30-wide text starts at 80.
        tool.PrintInRect("xyB", 10.0f, 20.0f, 110.0f, 40.0f, 0x2, 0x4);
        ASSERT_EQ(storage.GetCommandCount(), 3);
        // Frames follow the order of the characters in the description "ABCDV xy": x is 6, y is 7
        // and B is 1.
        EXPECT_EQ(storage.GetCommand(0).frame, 6);
        EXPECT_FLOAT_EQ(storage.GetCommand(0).x, 80.0f);
        EXPECT_FLOAT_EQ(storage.GetCommand(0).y, 20.0f);
        EXPECT_EQ(storage.GetCommand(1).frame, 7);
        EXPECT_EQ(storage.GetCommand(2).frame, 1);
        EXPECT_FLOAT_EQ(storage.GetCommand(2).x, 100.0f);
    }
    EXPECT_EQ(storage.GetCommandCount(), 0) << "the tool flushes its queue when it goes";

    // SetUp gave this tool a font and turned collecting on, so the checks show both being undone.
    m_tool->Reset();
    EXPECT_FALSE(m_tool->IsCollectingGlyphs());
    EXPECT_FALSE(m_tool->GetFont());
    EXPECT_FLOAT_EQ(m_tool->GetTabWidth(), 16.0f);
    EXPECT_EQ(m_tool->GetColor(), 0xFFFFFFFFu);
}

TEST_F(TextTools, PaddingsOffsetsKerningAndSpacingPlaceTheGlyphs)
{
    CLocaleManager::CFontInfo info = Description(u"ABCDV xy", "glyphs");
    // The four letter paddings are left, top, right and bottom. Distinct values make a mix-up of
    // sides visible in the sums below.
    info.letterPadding[0] = 1;
    info.letterPadding[1] = 2;
    info.letterPadding[2] = 3;
    info.letterPadding[3] = 4;
    info.texturePadding[0] = 2;
    info.texturePadding[1] = 1;
    info.chars[0].bitmapOffsetX = 1;
    info.chars[0].bitmapOffsetY = 2;
    info.kerningPairs.push_back({u'A', u'B', -2});
    CFont& font = MakeFont(info);
    font.SetCharacterSpacing(0.5f);
    // The width of a glyph cell is this advance plus the side paddings, 7 + 1 + 3 = 11, which the
    // run widths and the pivot 11 / 2 = 5.5 build on.
    ASSERT_EQ(font.FindChar(u'A')->advance, 7);
    ASSERT_EQ(font.GetLineHeight(), 25);

    CTextTool tool(m_driver.get());
    tool.SetFont(m_fonts.back());
    tool.SetCollectGlyphs(true);
    // This adds to the font's own 0.5, making 1.5 between characters.
    tool.SetExtraCharSpacing(1.0f);
    EXPECT_FLOAT_EQ(tool.PrintRun(0.0f, 0.0f, u"AB", 2, 1.0f, 1.0f, 0, 0), 21.5f)
        << "11 + (-2 + 0.5 + 1) + 11";
    ASSERT_EQ(tool.GetGlyphs().size(), 2u);
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[0].x, 0.0f) << "letter padding 1 - texture padding 2 + offset 1";
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[0].y, 3.0f) << "letter padding 2 + offset 2 - texture padding 1";
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[0].pivotX, 5.5f);
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[0].pivotY, 15.5f) << "(25 + 4 + 2) / 2";
    // The pen is at 11 - 0.5 = 10.5 after A; adding letter padding 1 and taking off texture
    // padding 2 gives 9.5. B has no bitmap offset.
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[1].x, 9.5f);
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[1].y, 1.0f);
    tool.GetGlyphs().clear();

    // Unwrapped text counts spacing only between characters, so the line is 21.5 wide and starts
    // at 100 - 21.5 = 78.5.
    tool.PrintWide(u"AB", 0.0f, 0.0f, 100.0f, 0.0f, 1.0f, 1.0f, 0x2, 0);
    ASSERT_EQ(tool.GetGlyphs().size(), 2u);
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[0].x, 78.5f) << "the line is measured with the extra spacing";
    tool.GetGlyphs().clear();

    // Wrapped words are measured with spacing after every character: "AB " is 12.5 + 10.5 +
    // 12.5 and "AB" 12.5 + 10.5, so the right-aligned line starts at 100 - 58.5.
    tool.PrintWide(u"AB AB", 0.0f, 0.0f, 100.0f, 0.0f, 1.0f, 1.0f, 0x40 | 0x2, 0);
    ASSERT_EQ(tool.GetGlyphs().size(), 5u);
    // Index 3 is the second A, because the space is collected as a glyph too. Its pen is 35.5 into
    // the line, the width of "AB ".
    EXPECT_FLOAT_EQ(tool.GetGlyphs()[3].x, 41.5f + 35.5f);
    tool.GetGlyphs().clear();

    float width = 0.0f;
    float height = 0.0f;
    tool.MeasureText("AB", 0.0f, 0, false, width, height);
    EXPECT_FLOAT_EQ(width, 21.5f);
    EXPECT_FLOAT_EQ(height, 31.0f) << "line height + letter paddings top and bottom";
}
