#pragma once
// Engine::Graphics::CFont: a sprite font. The frames of one sprite of a sprite file are the
// glyph images, one frame per character in the order of the locale's font description; the
// description adds per-character metrics, kerning pairs and paddings. The text tool prints
// with it and controls measure texts with it.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/core/base/ClassDesc.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/io/Locale.h"
#include "engine/core/text/String.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics {

class CGraphics;

namespace SprFile {
class CSprFile;
}

// The sides of the font's paddings, as indices of GetLetterPadding and GetTexturePadding.
enum EPaddingSide
{
    PAD_LEFT = 0,
    PAD_TOP = 1,
    PAD_RIGHT = 2,
    PAD_BOTTOM = 3,
};

class CFont : public CReferenced
{
    ORV_CLASS_DESC_BASE(CFont, CReferenced)

public:
    // What the font knows of one character.
    struct SCharInfo
    {
        int32_t advance = 0;
        int32_t frame = 0;
        int32_t bitmapOffsetX = 0;
        int32_t bitmapOffsetY = 0;
    };

    // Builds the font from the description and the named sprite of the file (whose instance
    // the file keeps and releases). Throws Engine::CException when the sprite does not fit
    // the description, or when the file has no sprite of that name.
    CFont(const CLocaleManager::CFontInfo& description, CGraphics* device, const ref_ptr<SprFile::CSprFile>& spriteFile,
          const CString& spriteName);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Throws when the glyph image's frame count differs from the character count, or (with
    // the height test) when the frames are not all as tall as frame 0. Sets the fixed width,
    // and with the height test the line height to frame 0's height.
    static void CheckForValidSprite(CFont& font, int32_t characterCount, bool heightTest);

    // Inserts a kerning pair; a pair the font already has keeps its amount.
    void AddKerningPair(char16_t first, char16_t second, int32_t amount);
    // The kerning between two characters, 0 when the font has no such pair.
    int32_t GetKerning(char16_t first, char16_t second) const;
    bool HasKerningPairs() const { return !m_kerningPairs.empty(); }

    // The character's metrics, null when the font lacks it.
    const SCharInfo* FindChar(char16_t character) const;
    // Advance plus the left and right letter paddings; 0 for a character the font lacks.
    int32_t GetCharWidth(char16_t character) const;
    // The width of a UTF-16 text (count -1: up to the terminating zero) at the given scale:
    // advances, kerning and character spacing; a tab adds the scaled tab width and starts
    // a new run (no kerning or spacing before the next character).
    float MeasureText(const char16_t* text, float tabWidth, int32_t count, float scale) const;
    // MeasureText of the whole UTF-8 text converted to UTF-16; 0 for no text.
    float GetTextWidth(const char* text, float tabWidth, float scale) const;

    CGraphics* GetDevice() const { return m_device; }
    int32_t GetFixedWidth() const { return m_fixedWidth; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    int32_t GetAscent() const { return m_ascent; }
    // Paddings are indexed left, top, right, bottom.
    int32_t GetLetterPadding(int32_t side) const { return m_letterPadding[side]; }
    int32_t GetTexturePadding(int32_t side) const { return m_texturePadding[side]; }
    float GetCharacterSpacing() const { return m_characterSpacing; }
    void SetCharacterSpacing(float spacing) { m_characterSpacing = spacing; }
    float GetLineGap() const { return m_lineGap; }
    void SetLineGap(float gap) { m_lineGap = gap; }
    CAnimSpriteInstance* GetGlyphImage() const { return m_glyphImage; }
    const ref_ptr<SprFile::CSprFile>& GetSpriteFile() const { return m_spriteFile; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

private:
    CGraphics* m_device = nullptr;
    int32_t m_fixedWidth = -1;
    int32_t m_lineHeight = 0;
    std::unordered_map<char16_t, SCharInfo> m_chars;
    int32_t m_ascent = 0;
    int32_t m_letterPadding[4] = {0, 0, 0, 0};
    int32_t m_texturePadding[4] = {0, 0, 0, 0};
    std::map<std::pair<char16_t, char16_t>, int32_t> m_kerningPairs;
    float m_characterSpacing = 0.0f;
    float m_lineGap = 0.0f;
    CAnimSpriteInstance* m_glyphImage = nullptr;
    ref_ptr<SprFile::CSprFile> m_spriteFile;
    CString m_spriteName;
    CString m_name;
};

// The device's font maker: a font from the description and the sprite file, named with the
// description's name, returned with a new reference in `font`.
void CreateFont(CGraphics* device, ref_ptr<CFont>& font, const ref_ptr<SprFile::CSprFile>& spriteFile,
                const CString& name, const CLocaleManager::CFontInfo& description);

} // namespace Engine::Graphics
