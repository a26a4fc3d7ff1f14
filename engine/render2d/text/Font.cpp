// Sprite fonts: construction from a font description and a sprite, the sprite check, kerning
// and measuring.
#include "engine/render2d/text/Font.h"

#include "engine/core/base/Exception.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/text/WideString.h"
#include "engine/render2d/sprites/SprFile.h"

namespace Engine::Graphics {

namespace {

// An instance without a sprite counts as one frame, so it passes the count check only for a
// description of exactly one character.
int32_t GlyphFrameCount(const CAnimSpriteInstance& image)
{
    return image.GetAnimSprite() ? image.GetFrameCount() : 1;
}

} // namespace

// m_glyphImage is a plain pointer to an instance the sprite file keeps, so the font holds a
// reference to the file for its whole life. The sprite must pass the check before characters,
// kerning and line height are filled in, because these steps read its frames by character index.
CFont::CFont(const CLocaleManager::CFontInfo& description, CGraphics* device,
             const ref_ptr<SprFile::CSprFile>& spriteFile, const CString& spriteName)
    : m_device(device), m_spriteFile(spriteFile), m_spriteName(spriteName)
{
    SprFile::CAnimSprite* sprite = m_spriteFile->FindAnimSprite(spriteName);
    m_glyphImage = m_spriteFile->AddInstance(sprite);
    m_ascent = description.ascent;
    for (int32_t side = 0; side < 4; ++side)
    {
        m_letterPadding[side] = description.letterPadding[side];
        m_texturePadding[side] = description.texturePadding[side];
    }

    // The sprite is checked before any frame is read for a character: a description with
    // more characters than the sprite has frames must not read past the frames.
    const int32_t count = int32_t(description.chars.size());
    // A negative description height means the line height comes from the frames, so only then must
    // all frames be equally tall.
    CheckForValidSprite(*this, count, description.height < 0);

    m_chars.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const CLocaleManager::CCharInfo& c = description.chars[size_t(i)];
        SCharInfo info;
        // A negative horzAdvance asks for an advance derived from the frame: 20 wide with top
        // padding 2 and left padding 3 gives 15.
        if (c.horzAdvance >= 0)
            info.advance = c.horzAdvance;
        else
            // The font descriptions are measured this way: the top padding is subtracted,
            // the right one takes no part.
            info.advance = m_glyphImage->GetFrameWidth(i) - m_texturePadding[PAD_TOP] - m_texturePadding[PAD_LEFT];
        info.frame = i;
        info.bitmapOffsetX = c.bitmapOffsetX;
        info.bitmapOffsetY = c.bitmapOffsetY;
        // A symbol listed twice keeps its last entry, while a repeated kerning pair keeps its
        // first amount.
        m_chars[c.symbol] = info;
    }
    for (const CLocaleManager::CKernPair& pair : description.kerningPairs)
        AddKerningPair(pair.first, pair.second, pair.amount);

    const int32_t paddings = m_letterPadding[PAD_BOTTOM] + m_letterPadding[PAD_TOP];
    // Both branches replace the line height the check may have stored. Height 30 with letter
    // paddings 1 and 2 gives 33; a negative height with a 40 pixel frame, the same paddings and
    // texture paddings 4 and 4 gives 40 + 3 - 8 = 35.
    if (description.height >= 0)
        m_lineHeight = description.height + paddings;
    else
        m_lineHeight = m_glyphImage->GetFrameHeight(0) + paddings - m_texturePadding[PAD_BOTTOM] -
                       m_texturePadding[PAD_TOP];
}

CFont::~CFont() = default;

void CFont::CheckForValidSprite(CFont& font, int32_t characterCount, bool heightTest)
{
    const CAnimSpriteInstance& image = *font.m_glyphImage;
    const int32_t frames = GlyphFrameCount(image);
    if (frames != characterCount)
        throw CException("CFont::CheckForValidSprite(...) : Invalid number of frames (%d - found, %d - should be, "
                         "sprite = %s)",
                         frames, characterCount, font.m_spriteName.c_str());
    const int32_t width = image.GetFrameWidth(0);
    const int32_t height = image.GetFrameHeight(0);
    bool sameWidth = true;
    for (int32_t i = 1; i < frames; ++i)
    {
        if (heightTest && image.GetFrameHeight(i) != height)
            throw CException("CFont::CheckForValidSprite(...) : Font characters must have same height");
        // Unequal widths are no error, unlike unequal heights; they only cost the font its fixed
        // width. Widths 12, 12, 13 store -1.
        if (image.GetFrameWidth(i) != width)
            sameWidth = false;
    }
    font.m_fixedWidth = sameWidth ? width : -1;
    if (heightTest)
        font.m_lineHeight = height;
}

void CFont::AddKerningPair(char16_t first, char16_t second, int32_t amount)
{
    m_kerningPairs.emplace(std::make_pair(first, second), amount);
}

int32_t CFont::GetKerning(char16_t first, char16_t second) const
{
    if (m_kerningPairs.empty())
        return 0;
    // The order of the pair matters: an amount stored for A then V is not found for V then A.
    auto it = m_kerningPairs.find(std::make_pair(first, second));
    return it == m_kerningPairs.end() ? 0 : it->second;
}

// The returned pointer leads into m_chars, so it must not be kept longer than the font.
const CFont::SCharInfo* CFont::FindChar(char16_t character) const
{
    auto it = m_chars.find(character);
    return it == m_chars.end() ? nullptr : &it->second;
}

int32_t CFont::GetCharWidth(char16_t character) const
{
    const SCharInfo* info = FindChar(character);
    return info ? info->advance + m_letterPadding[PAD_LEFT] + m_letterPadding[PAD_RIGHT] : 0;
}

// Kerning and spacing come before each character but the first of a run. Two characters 10 wide
// with kerning -2, spacing 1 and scale 2 give 20 - 4 + 2 + 20 = 38.
float CFont::MeasureText(const char16_t* text, float tabWidth, int32_t count, float scale) const
{
    if (!text || count == 0)
        return 0.0f;
    float total = 0.0f;
    bool first = true;
    char16_t previous = 0;
    // With a count of zero or more a zero character does not stop the loop, so the text must
    // really hold that many units.
    for (int32_t i = 0; count < 0 ? text[i] != 0 : i < count; ++i)
    {
        const char16_t c = text[i];
        if (c == u'\t')
        {
            total += scale * tabWidth;
            first = true;
            continue;
        }
        if (!first)
        {
            total += scale * float(GetKerning(previous, c));
            total += scale * m_characterSpacing;
        }
        total += scale * float(GetCharWidth(c));
        previous = c;
        first = false;
    }
    return total;
}

float CFont::GetTextWidth(const char* text, float tabWidth, float scale) const
{
    if (!text)
        return 0.0f;
    // The converted text is kept in a local because MeasureText reads through its pointer.
    const CWideString wide = UTF8ToWide(CString(text));
    return MeasureText(wide.c_str(), tabWidth, wide.GetLength(), scale);
}

void CreateFont(CGraphics* device, ref_ptr<CFont>& font, const ref_ptr<SprFile::CSprFile>& spriteFile,
                const CString& name, const CLocaleManager::CFontInfo& description)
{
    // The font is built in a local reference first, so when the constructor throws, the caller's
    // font stays as it was.
    ref_ptr<CFont> made = new CFont(description, device, spriteFile, description.sprite);
    made->SetName(name);
    font = made;
}

} // namespace Engine::Graphics
