#pragma once
// Engine::Graphics::CTextTool: lays out and prints UTF-16 text in a sprite font through a
// draw queue, one command per glyph. Lines are aligned in a box horizontally and vertically,
// either as cut at line feeds or word-wrapped at the break opportunities of the Unicode
// line-breaking algorithm (optionally justified). The tool also measures texts without
// drawing them, and collects glyph records instead of drawing so that a text effect can
// move, scale, rotate and fade each glyph before DrawGlyphs draws them.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/Font.h"

namespace Engine::Graphics {

// The layout's flags word.
enum ETextFlags : uint32_t
{
    TEXT_CENTER = 0x1,
    TEXT_RIGHT = 0x2,          // 0x3 and 0x0 mean left
    TEXT_JUSTIFY = 0x4,        // with word wrap: lines that end at a wrap
    TEXT_BOTTOM = 0x10,
    TEXT_VCENTER = 0x20,       // 0x30 too
    TEXT_WORD_WRAP = 0x40,
    TEXT_MEASURE = 0x100,      // draw nothing, record the extent
    TEXT_MEASURE_EXTRA = 0x200, // set by MeasureText on request; no layout step reads it
};
constexpr uint32_t kTextHorizontalBits = 0x3;
constexpr uint32_t kTextVerticalBits = 0x30;

// One collected glyph. As printed, (x, y) is the top-left corner of the glyph bitmap and the
// pivot the absolute centre of the character cell; a text effect turns (x, y) into the
// glyph's centre and the pivot into an offset from that centre.
struct SGlyphRecord
{
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float angle = 0.0f;
    CAnimSpriteInstance* image = nullptr;
    int32_t frame = 0;
    char16_t character = 0;
    uint32_t color = 0;
    uint32_t drawFlags = 0;
};

class CTextTool
{
public:
    // Prints into a queue of its own on the device.
    explicit CTextTool(CGraphics* device);
    // Prints into the given queue, which must outlive the tool.
    explicit CTextTool(CDrawQueue& queue);
    // Flushes the target queue, then the own queue, when their device holds commands.
    ~CTextTool();
    CTextTool(const CTextTool&) = delete;
    CTextTool& operator=(const CTextTool&) = delete;

    // Collect off, font released, colour white, tab width 16, no extra spacing, pen at 0,
    // line height 0, snap on.
    void Reset();
    // Keeps a reference; a live font gives its line height.
    void SetFont(const ref_ptr<CFont>& font);

    // Lays out and prints `length` characters (negative: up to the terminating zero) in the
    // box at (x, y). Nothing happens for a missing or empty text.
    void Layout(float x, float y, const char16_t* text, float boxWidth, float boxHeight, float scaleX, float scaleY,
                uint32_t textFlags, uint32_t drawFlags, int32_t length);
    // Prints one run of characters without line handling and returns its advance.
    float PrintRun(float x, float y, const char16_t* characters, int32_t count, float scaleX, float scaleY,
                   uint32_t textFlags, uint32_t drawFlags);
    // Draws the collected glyph records through the target queue; the caller clears them.
    void DrawGlyphs();

    void PrintWide(const char16_t* text, float x, float y, float width, float height, float scaleX, float scaleY,
                   uint32_t textFlags, uint32_t drawFlags);
    void PrintWideInRect(const char16_t* text, float x1, float y1, float x2, float y2, uint32_t textFlags,
                         uint32_t drawFlags);
    void PrintUtf8(const char* text, float x, float y, float width, float height, float scaleX, float scaleY,
                   uint32_t textFlags, uint32_t drawFlags);
    void PrintInRect(const char* text, float x1, float y1, float x2, float y2, uint32_t textFlags,
                     uint32_t drawFlags);
    // The size the text takes in a box of the given width at scale 1 (vertical alignment
    // ignored). `extra` adds TEXT_MEASURE_EXTRA to the flags.
    void MeasureText(const char* text, float boxWidth, uint32_t textFlags, bool extra, float& width, float& height);

    std::vector<SGlyphRecord>& GetGlyphs() { return m_glyphs; }
    void SetCollectGlyphs(bool collect) { m_collectGlyphs = collect ? 1 : 0; }
    bool IsCollectingGlyphs() const { return m_collectGlyphs != 0; }
    const ref_ptr<CFont>& GetFont() const { return m_font; }
    void SetTabWidth(float width) { m_tabWidth = width; }
    float GetTabWidth() const { return m_tabWidth; }
    void SetColor(uint32_t color) { m_color = color; }
    uint32_t GetColor() const { return m_color; }
    void SetExtraCharSpacing(float spacing) { m_extraCharSpacing = spacing; }
    void SetExtraLineSpacing(float spacing) { m_extraLineSpacing = spacing; }
    void SetSnap(bool snap) { m_snap = snap ? 1 : 0; }
    float GetLineHeight() const { return m_lineHeight; }
    float GetMeasuredWidth() const { return m_measuredWidth; }
    float GetMeasuredHeight() const { return m_measuredHeight; }
    CDrawQueue& GetTargetQueue() { return *m_targetQueue; }

private:
    // One whitespace run and the word after it.
    struct SWord
    {
        float runWidth = 0.0f;
        int32_t runCount = 0;
        bool newline = false;
        int32_t wordStart = 0;
        float wordWidth = 0.0f;
        int32_t wordCount = 0;
    };
    enum ESegmentKind : uint8_t
    {
        SEGMENT_WORD,
        SEGMENT_NEWLINE,
        SEGMENT_WRAP,
    };
    struct SSegment
    {
        ESegmentKind kind = SEGMENT_WORD;
        int32_t start = 0;
        int32_t count = 0;
        float xOffset = 0.0f;
        float width = 0.0f;
        float space = 0.0f;
    };

    void LayoutLines(float x, float y, const char16_t* text, float boxWidth, float boxHeight, float scaleX,
                     float scaleY, uint32_t textFlags, uint32_t drawFlags);
    void LayoutWrapped(float x, float y, const char16_t* text, int32_t length, float boxWidth, float boxHeight,
                       float scaleX, float scaleY, uint32_t textFlags, uint32_t drawFlags);
    void ReadWords(const char16_t* text, int32_t length, float scaleX);
    int32_t BreakIntoLines(float boxWidth, float scaleY);
    void PrintSegments(const char16_t* text, float boxWidth, float scaleX, float scaleY, uint32_t textFlags,
                       uint32_t drawFlags);
    void AlignLine(size_t first, float boxWidth, uint32_t textFlags);
    // Pen y of the first line for L lines in a box of the given height.
    float AlignBlock(float y, int32_t lines, float boxHeight, float scaleY, uint32_t textFlags) const;
    float LineAdvance(float scaleY) const;
    float SpaceAdvance(char16_t character, float scaleX) const;

    std::vector<SGlyphRecord> m_glyphs;
    uint8_t m_collectGlyphs = 0;
    ref_ptr<CFont> m_font;
    float m_tabWidth = 16.0f;
    uint32_t m_color = 0xFFFFFFFFu;
    float m_extraCharSpacing = 0.0f;
    float m_extraLineSpacing = 0.0f;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    float m_lineStartX = 0.0f;
    float m_lineHeight = 0.0f;
    CDrawQueue m_ownQueue;
    CDrawQueue* m_targetQueue = nullptr;
    uint8_t m_snap = 1;
    float m_measuredWidth = 0.0f;
    float m_measuredHeight = 0.0f;
    // Word-wrap working lists, kept by the tool so that their storage is reused.
    std::vector<uint8_t> m_breakCodes;
    std::vector<SWord> m_words;
    std::vector<SSegment> m_segments;
};

} // namespace Engine::Graphics
