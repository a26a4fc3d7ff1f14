// The text tool: line layout, word wrap with justification, measuring, glyph printing and the
// drawing of collected glyph records.
#include "engine/render2d/text/TextTool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/text/WideString.h"
#include "engine/render2d/LineBreak.h"

namespace Engine::Graphics {

namespace {

// Counts UTF-16 units, so a surrogate pair counts as two. The text must not be null.
int32_t WideLength(const char16_t* text)
{
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool IsLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

CTextTool::CTextTool(CGraphics* device) : m_ownQueue(device), m_targetQueue(&m_ownQueue)
{
    Reset();
}

// Only the address of the caller's queue is kept, and the destructor flushes it, so that queue
// must outlive the tool.
CTextTool::CTextTool(CDrawQueue& queue) : m_ownQueue(queue.GetDevice()), m_targetQueue(&queue)
{
    Reset();
}

CTextTool::~CTextTool()
{
    // Also reached while an exception unwinds: a second one must not end the process.
    try
    {
        m_targetQueue->FlushIfPending();
        m_ownQueue.FlushIfPending();
    }
    catch (const CException& e)
    {
        CLog::Get().WriteLine("CTextTool::~CTextTool : %s", e.what());
    }
}

// Drops the font as well, so SetFont must follow before any text is laid out. Glyph records
// already collected are left in place.
void CTextTool::Reset()
{
    m_collectGlyphs = 0;
    m_font.Reset();
    m_color = 0xFFFFFFFFu;
    m_tabWidth = 16.0f;
    m_extraCharSpacing = 0.0f;
    m_extraLineSpacing = 0.0f;
    m_penX = m_penY = m_lineStartX = 0.0f;
    m_lineHeight = 0.0f;
    m_snap = 1;
}

void CTextTool::SetFont(const ref_ptr<CFont>& font)
{
    m_font = font;
    // The line height is a copy taken now, and a null font leaves the former value. Layout
    // dereferences the font without a test, so a live one must be set by then.
    if (m_font.IsAlive())
        m_lineHeight = float(m_font->GetLineHeight());
}

float CTextTool::LineAdvance(float scaleY) const
{
    // Line gap 2, line height 20 and extra spacing 1 at scale 2 move the pen down 46.
    return (m_font->GetLineGap() + m_lineHeight + m_extraLineSpacing) * scaleY;
}

float CTextTool::AlignBlock(float y, int32_t lines, float boxHeight, float scaleY, uint32_t textFlags) const
{
    const uint32_t vertical = textFlags & kTextVerticalBits;
    if (vertical == 0)
        return y;
    // Gaps count only between lines: 3 lines of 20 with gap 2 take 4 + 60 = 64. In a box 100 high,
    // bottom alignment adds 36 to y and centring 18. Text taller than the box gets a negative
    // offset and starts above it.
    const float height =
        ((m_font->GetLineGap() + m_extraLineSpacing) * float(lines - 1) + m_lineHeight * float(lines)) * scaleY;
    if (vertical == TEXT_BOTTOM)
        return y + (boxHeight - height);
    return y + std::floor((boxHeight - height) / 2.0f);
}

// The length bounds wrapped text only; the unwrapped path reads up to the terminating zero, so the
// text must be terminated there even when a length is given.
void CTextTool::Layout(float x, float y, const char16_t* text, float boxWidth, float boxHeight, float scaleX,
                       float scaleY, uint32_t textFlags, uint32_t drawFlags, int32_t length)
{
    if (!text || text[0] == 0 || length == 0)
        return;
    if (textFlags & TEXT_WORD_WRAP)
    {
        if (length < 0)
            length = WideLength(text);
        LayoutWrapped(x, y, text, length, boxWidth, boxHeight, scaleX, scaleY, textFlags, drawFlags);
    }
    else
        LayoutLines(x, y, text, boxWidth, boxHeight, scaleX, scaleY, textFlags, drawFlags);
}

void CTextTool::LayoutLines(float x, float y, const char16_t* text, float boxWidth, float boxHeight, float scaleX,
                            float scaleY, uint32_t textFlags, uint32_t drawFlags)
{
    m_lineStartX = m_penX = x;
    m_penY = y;
    if (textFlags & kTextVerticalBits)
    {
        // The lines must be counted before anything is printed, since the height of the whole
        // block decides where the first line goes.
        int32_t lines = 1;
        for (const char16_t* p = text; *p; ++p)
            lines += *p == u'\n' ? 1 : 0;
        m_penY = AlignBlock(y, lines, boxHeight, scaleY, textFlags);
    }
    const char16_t* line = text;
    for (;;)
    {
        int32_t count = 0;
        while (line[count] != 0 && line[count] != u'\n')
            ++count;
        // An empty line prints nothing but still moves the pen down below.
        if (count > 0)
        {
            const float spacing = m_font->GetCharacterSpacing();
            // MeasureText knows only the font's own spacing, so the tool's extra spacing is lent
            // to the font for this one call. It has to be taken back before PrintRun, which adds
            // m_extraCharSpacing itself and would count it twice, and because the font may be
            // shared.
            m_font->SetCharacterSpacing(spacing + m_extraCharSpacing);
            const float width = m_font->MeasureText(line, m_tabWidth, count, scaleX);
            m_font->SetCharacterSpacing(spacing);
            float lineX = m_lineStartX;
            const uint32_t horizontal = textFlags & kTextHorizontalBits;
            if (horizontal == TEXT_CENTER)
            {
                // In a box 200 wide, a line of 75 starts 62.5 from the left, snapped to 62 when
                // the line start is 0.
                lineX += (boxWidth - width) / 2.0f;
                if (m_snap)
                    lineX = std::floor(lineX);
            }
            else if (horizontal == TEXT_RIGHT)
                lineX += boxWidth - width;
            m_penX = lineX;
            PrintRun(m_penX, m_penY, line, count, scaleX, scaleY, textFlags, drawFlags);
        }
        if (line[count] == 0)
            break;
        m_penY += LineAdvance(scaleY);
        m_penX = m_lineStartX;
        // Steps over the line feed as well; the test above has made sure it is not the terminating
        // zero.
        line += count + 1;
    }
}

float CTextTool::SpaceAdvance(char16_t character, float scaleX) const
{
    return scaleX * (float(m_font->GetCharWidth(character)) + m_font->GetCharacterSpacing() + m_extraCharSpacing);
}

// Cuts the text into entries of a leading run of blanks or one line end, followed by a word. Each
// pass consumes at least one unit, as whatever the run leaves that is not a line end is taken by
// the word loop, so the reading always ends.
void CTextTool::ReadWords(const char16_t* text, int32_t length, float scaleX)
{
    m_words.clear();
    int32_t p = 0;
    while (p < length)
    {
        SWord word;
        const int32_t runStart = p;
        // Line ends always belong to the run: a carriage return before a line feed has no
        // break after it, and leaving it to the word would stop the reading there.
        while (p < length && (IsLineEnd(text[p]) || m_breakCodes[size_t(p)] != LINEBREAK_PROHIBITED))
        {
            const char16_t c = text[p];
            if (c == u'\t')
                word.runWidth += m_tabWidth * scaleX;
            else if (c == u' ')
                word.runWidth += SpaceAdvance(c, scaleX);
            else if (IsLineEnd(c))
            {
                // A carriage return with its line feed is one line end. Blanks before it lose
                // their width, and the run stops here, so two line ends in a row make two entries,
                // the first with an empty word.
                p += (c == u'\r' && p + 1 < length && text[p + 1] == u'\n') ? 2 : 1;
                word.runWidth = 0.0f;
                word.newline = true;
                break;
            }
            else
                break;
            ++p;
        }
        word.runCount = p - runStart;
        word.wordStart = p;
        char16_t previous = 0;
        while (p < length && !IsLineEnd(text[p]))
        {
            const char16_t c = text[p];
            // Kerning applies only inside a word; the first character has no predecessor here.
            const float kerning = p > word.wordStart ? float(m_font->GetKerning(previous, c)) : 0.0f;
            // Spacing is added after every character, the last too: three characters 10 wide with
            // spacing 1 make 33, where CFont::MeasureText gives 32.
            word.wordWidth += scaleX * (float(m_font->GetCharWidth(c)) + m_font->GetCharacterSpacing() + kerning +
                                        m_extraCharSpacing);
            previous = c;
            const uint8_t code = m_breakCodes[size_t(p)];
            ++p;
            // The code at a character tells whether a break may follow it, so that character still
            // belongs to the word.
            if (code == LINEBREAK_ALLOWED || code == LINEBREAK_LAST)
                break;
        }
        word.wordCount = p - word.wordStart;
        m_words.push_back(word);
    }
}

// Walks the pen through the words to find the breaks, without printing, and returns the line count
// AlignBlock needs. The pen ends up moved, so the caller has to set it back.
int32_t CTextTool::BreakIntoLines(float boxWidth, float scaleY)
{
    m_segments.clear();
    int32_t lines = 1;
    bool atLineStart = false;
    for (size_t i = 0; i < m_words.size();)
    {
        const SWord& word = m_words[i];
        // The entry's word still follows below as a segment of its own, even when it is empty.
        if (word.newline)
        {
            m_segments.push_back(SSegment{SEGMENT_NEWLINE});
            ++lines;
            m_penY += LineAdvance(scaleY);
            m_penX = m_lineStartX;
            atLineStart = true;
        }
        else if (!atLineStart && m_penX != m_lineStartX &&
                 m_penX + word.runWidth + word.wordWidth > m_lineStartX + boxWidth)
        {
            // With the line starting at 0, the pen at 80 and a box of 100, a word of 30 does not
            // fit and goes to the next line.
            m_segments.push_back(SSegment{SEGMENT_WRAP});
            ++lines;
            m_penY += LineAdvance(scaleY);
            m_penX = m_lineStartX;
            // Keeps the second pass over the same word from wrapping again, so a word wider than
            // the box sticks out of its line instead of looping forever.
            atLineStart = true;
            continue; // the same word again, now at the start of a line
        }
        // Blanks at the start of a new line are dropped, while those opening the text keep their
        // width because the flag starts out false.
        const float space = atLineStart ? 0.0f : word.runWidth;
        m_segments.push_back(SSegment{SEGMENT_WORD, word.wordStart, word.wordCount,
                                      m_penX + space - m_lineStartX, word.wordWidth, space});
        m_penX += space + word.wordWidth;
        atLineStart = false;
        ++i;
    }
    return lines;
}

// Must be called with the index of a line's first word. It may rewrite the offsets of the line's
// segments and then sets the pen those offsets count from.
void CTextTool::AlignLine(size_t first, float boxWidth, uint32_t textFlags)
{
    size_t end = first;
    while (end < m_segments.size() && m_segments[end].kind == SEGMENT_WORD)
        ++end;
    const size_t words = end - first;
    // Only lines ended by a wrap are justified; a line before a line end or at the end of the text
    // keeps its natural gaps, and a single word has no gap to spread.
    const bool justify = (textFlags & TEXT_JUSTIFY) && words > 1 && end < m_segments.size() &&
                         m_segments[end].kind == SEGMENT_WRAP;
    // The words, and unless the gaps are spread the space widths of all but the line's last
    // word (words take the spaces after them, so these are mostly 0).
    float total = 0.0f;
    for (size_t k = first; k < end; ++k)
        total += m_segments[k].width + (justify || k + 1 == end ? 0.0f : m_segments[k].space);
    if (justify)
    {
        // Three words of 30 in a box of 100 get gaps of (100 - 90) / 2 = 5 and offsets 0, 35 and
        // 70.
        const float gap = (boxWidth - total) / float(words - 1);
        float running = m_segments[first].xOffset;
        for (size_t k = first; k < end; ++k)
        {
            m_segments[k].space = gap;
            // Only the stored offset is rounded down; the running sum keeps its fraction, so
            // rounding does not add up along the line.
            m_segments[k].xOffset = m_snap ? std::floor(running) : running;
            running += m_segments[k].width + gap;
        }
    }
    // Only the pen moves here, since the offsets are relative to it. Value 1 centres, 2 aligns
    // right: a total of 75 in a box of 200 puts the pen 125 from the line start.
    switch (textFlags & 7)
    {
    case 1:
        m_penX = m_lineStartX + (boxWidth - total) / 2.0f;
        if (m_snap)
            m_penX = std::floor(m_penX);
        break;
    case 2:
        m_penX = m_lineStartX + boxWidth - total;
        break;
    default:
        m_penX = m_lineStartX;
        break;
    }
}

void CTextTool::PrintSegments(const char16_t* text, float boxWidth, float scaleX, float scaleY,
                              uint32_t textFlags, uint32_t drawFlags)
{
    bool lineAligned = false;
    for (size_t i = 0; i < m_segments.size(); ++i)
    {
        const SSegment& segment = m_segments[i];
        if (segment.kind != SEGMENT_WORD)
        {
            // The same step BreakIntoLines took, so the printed lines match the count used for
            // vertical alignment.
            m_penY += LineAdvance(scaleY);
            m_penX = m_lineStartX;
            lineAligned = false;
            continue;
        }
        if (!lineAligned)
        {
            // Must run before the offset below is read, because justifying rewrites it; the
            // segment is a reference and sees the new value.
            AlignLine(i, boxWidth, textFlags);
            lineAligned = true;
        }
        PrintRun(m_penX + segment.xOffset, m_penY, text + segment.start, segment.count, scaleX, scaleY, textFlags,
                 drawFlags);
    }
}

// Runs in fixed steps: break codes, words, segments, then printing. Each step reads what the one
// before left in the members.
void CTextTool::LayoutWrapped(float x, float y, const char16_t* text, int32_t length, float boxWidth,
                              float boxHeight, float scaleX, float scaleY, uint32_t textFlags, uint32_t drawFlags)
{
    m_lineStartX = m_penX = x;
    m_penY = y;
    // The buffer needs one code per text unit, as ReadWords indexes it by text position.
    m_breakCodes.assign(size_t(length), LINEBREAK_NONE);
    ComputeLineBreaks(text, length, m_breakCodes.data());
    ReadWords(text, length, scaleX);

    const int32_t lines = BreakIntoLines(boxWidth, scaleY);
    // Puts back the pen that BreakIntoLines moved, now with y shifted for the number of lines
    // found.
    m_lineStartX = m_penX = x;
    m_penY = AlignBlock(y, lines, boxHeight, scaleY, textFlags);
    PrintSegments(text, boxWidth, scaleX, scaleY, textFlags, drawFlags);
}

// Handles one run on a single line in one of three ways: measures it, collects glyph records or
// draws at once. All three move the pen alike, so measured and printed runs agree. The result is
// the distance the pen moved, without x.
float CTextTool::PrintRun(float x, float y, const char16_t* characters, int32_t count, float scaleX, float scaleY,
                          uint32_t textFlags, uint32_t drawFlags)
{
    if (!characters || count <= 0)
        return 0.0f;
    const CFont& font = *m_font;
    const float padLeft = float(font.GetLetterPadding(PAD_LEFT));
    const float padTop = float(font.GetLetterPadding(PAD_TOP));
    const float padRight = float(font.GetLetterPadding(PAD_RIGHT));
    const float padBottom = float(font.GetLetterPadding(PAD_BOTTOM));
    const float cellHeight = float(font.GetLineHeight()) + padTop + padBottom;
    CAnimSpriteInstance* image = font.GetGlyphImage();

    float pen = x;
    float total = 0.0f;
    bool first = true;
    char16_t previous = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const char16_t c = characters[i];
        if (c == u'\t')
        {
            pen += m_tabWidth;
            total += m_tabWidth;
            // Starts a new run, so the character after a tab gets neither kerning nor spacing.
            first = true;
            continue;
        }
        if (!first)
        {
            const float kerning = font.HasKerningPairs() ? float(font.GetKerning(previous, c)) : 0.0f;
            const float spacing = scaleX * (kerning + font.GetCharacterSpacing() + m_extraCharSpacing);
            pen += spacing;
            total += spacing;
        }
        first = false;
        previous = c;

        const CFont::SCharInfo* info = font.FindChar(c);
        // For a character the font lacks, the defaults apply: frame 0 and an advance made of the
        // letter paddings alone.
        const CFont::SCharInfo glyph = info ? *info : CFont::SCharInfo{};
        const float v = padLeft + padRight + float(glyph.advance);
        const float advance = scaleX * v;
        if (textFlags & TEXT_MEASURE)
        {
            // The extents only grow, over all runs of a text, so MeasureText has to clear them
            // first. They are right and bottom edges, not sizes of this run.
            m_measuredWidth = std::max(m_measuredWidth, pen + advance);
            m_measuredHeight = std::max(m_measuredHeight, y + scaleY * cellHeight);
        }
        else
        {
            // The frame carries texture padding around the glyph, so it is drawn that much further
            // left: pen 100, letter padding 1, texture padding 3 and no bitmap offset give 98 at
            // scale 1.
            const float gx =
                pen + scaleX * (padLeft - float(font.GetTexturePadding(PAD_LEFT)) + float(glyph.bitmapOffsetX));
            const float gy =
                y + scaleY * (padTop + float(glyph.bitmapOffsetY) - float(font.GetTexturePadding(PAD_TOP)));
            if (m_collectGlyphs)
            {
                SGlyphRecord record;
                // Holds the frame's top left corner and, below, an absolute pivot at the middle of
                // the character cell. This is the form the text effects expect to read.
                record.x = gx;
                record.y = gy;
                record.scaleX = scaleX;
                record.scaleY = scaleY;
                // The middle of the advance, not of the frame: pen 100 and advance 12 give 106.
                record.pivotX = pen + advance / 2.0f;
                record.pivotY = y + scaleY * cellHeight / 2.0f;
                record.angle = 0.0f;
                record.image = image;
                record.frame = glyph.frame;
                record.character = c;
                record.color = m_color;
                record.drawFlags = drawFlags;
                m_glyphs.push_back(record);
            }
            else
            {
                // All glyphs share the font's one image instance, so the frame must be set right
                // before each draw.
                image->SetFrame(glyph.frame);
                DrawImageFlags(*m_targetQueue, *image, gx, gy, scaleX, scaleY, m_color, drawFlags);
            }
        }
        pen += advance;
        total += advance;
    }
    return total;
}

// Leaves the records in place, so a second call queues the same glyphs again.
void CTextTool::DrawGlyphs()
{
    for (const SGlyphRecord& record : m_glyphs)
    {
        // The records share one image, so each sets its own frame again before the prototype is
        // taken.
        record.image->SetFrame(record.frame);
        CDrawCommand* command = m_targetQueue->AllocCommand();
        command->Assign(record.image->GetPrototype());
        command->x = record.x;
        command->y = record.y;
        command->angle = record.angle;
        command->scaleX = record.scaleX;
        command->scaleY = record.scaleY;
        // Position is given as the glyph's centre and the hotspot as an offset from it, the form
        // the printing effects leave in the records, not the corner form PrintRun collects.
        command->centred = 1;
        command->hotspotX = record.pivotX;
        command->hotspotY = record.pivotY;
        command->SetColor(record.color);
        command->flags = record.drawFlags;
        m_targetQueue->CommitCommand();
    }
}

void CTextTool::PrintWide(const char16_t* text, float x, float y, float width, float height, float scaleX,
                          float scaleY, uint32_t textFlags, uint32_t drawFlags)
{
    if (!text || text[0] == 0)
        return;
    Layout(x, y, text, width, height, scaleX, scaleY, textFlags, drawFlags, WideLength(text));
}

void CTextTool::PrintWideInRect(const char16_t* text, float x1, float y1, float x2, float y2, uint32_t textFlags,
                                uint32_t drawFlags)
{
    PrintWide(text, x1, y1, x2 - x1, y2 - y1, 1.0f, 1.0f, textFlags, drawFlags);
}

void CTextTool::PrintUtf8(const char* text, float x, float y, float width, float height, float scaleX, float scaleY,
                          uint32_t textFlags, uint32_t drawFlags)
{
    if (!text || text[0] == 0)
        return;
    // The local keeps the converted text alive while Layout reads it through a pointer.
    const CWideString wide = UTF8ToWide(CString(text));
    Layout(x, y, wide.c_str(), width, height, scaleX, scaleY, textFlags, drawFlags, wide.GetLength());
}

void CTextTool::PrintInRect(const char* text, float x1, float y1, float x2, float y2, uint32_t textFlags,
                            uint32_t drawFlags)
{
    PrintUtf8(text, x1, y1, x2 - x1, y2 - y1, 1.0f, 1.0f, textFlags, drawFlags);
}

void CTextTool::MeasureText(const char* text, float boxWidth, uint32_t textFlags, bool extra, float& width,
                            float& height)
{
    // Cleared first because PrintRun only raises them; null or empty text therefore measures 0 x
    // 0.
    m_measuredWidth = 0.0f;
    m_measuredHeight = 0.0f;
    // Vertical alignment is removed because the box height passed below is 0 and would shift the
    // text upwards. Horizontal alignment stays and counts: a line of 50 centred in a box of 100
    // ends at 75, and 75 is the width returned.
    uint32_t flags = (textFlags & ~kTextVerticalBits) | TEXT_MEASURE;
    if (extra)
        flags |= TEXT_MEASURE_EXTRA;
    PrintUtf8(text, 0.0f, 0.0f, boxWidth, 0.0f, 1.0f, 1.0f, flags, 0);
    width = m_measuredWidth;
    height = m_measuredHeight;
}

} // namespace Engine::Graphics
