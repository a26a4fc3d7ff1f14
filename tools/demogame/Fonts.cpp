// The sprite fonts: every glyph rendered with FreeType from a DejaVu font into a cell of the
// font's line height plus a padding on every side (room for the outline), white (the text tool
// colours it) over an optional dark outline. One sprite per font in "spr/fonts.spr", one frame
// per character in the order of the font's description in "Locale.xml".
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/soundgen/SoundBankXml.h"

namespace DemoGame {

namespace {

// One row of the table below. RenderFonts turns each row into one sprite and one SFontMetrics, in
// table order.
struct SFontStyle
{
    // Serves as both the sprite's name and the font's id in the XML, so it must be unique.
    const char* name;
    const char* face;
    // The size asked of FreeType, which is that of the em square; the line height comes from the
    // face and is usually larger.
    int pixels;
    int outline; // outline radius in pixels, 0 for none
    // The characters, null for the full set.
    const char16_t* characters = nullptr;
};

// The seventeen fonts of the game's common set and the splash title's font.
constexpr SFontStyle kFontStyles[] = {
    {"menu_buttons_font", "DejaVuSans-Bold", 28, 2},
    {"menu_start_font", "DejaVuSerif-Bold", 40, 2},
    {"small_font", "DejaVuSans", 16, 0},
    {"game_unit_select_font", "DejaVuSans-Bold", 18, 1},
    {"micro_font", "DejaVuSans", 12, 0},
    {"handdrawn_font", "DejaVuSerif", 22, 0},
    {"small_font_talk_hover", "DejaVuSans-Bold", 16, 0},
    {"game_unit_working_font", "DejaVuSans-Bold", 14, 1},
    {"game_room_name_font", "DejaVuSerif-Bold", 30, 2},
    {"game_goals_font", "DejaVuSans-Bold", 18, 2},
    {"new_buttons_font", "DejaVuSans-Bold", 22, 1},
    {"game_click_anywhere_font", "DejaVuSerif-Bold", 34, 2},
    // The prompt's pulsing second pass: the same letters with a wide outline, a glow that
    // swells and fades over the first.
    {"game_click_anywhere2_font", "DejaVuSerif-Bold", 34, 5},
    {"game_stage_complete_font", "DejaVuSerif-Bold", 56, 3},
    {"game_stage_complete_info_font", "DejaVuSans", 22, 1},
    {"game_unit_msg_need_amount_font", "DejaVuSans-Bold", 20, 1},
    {"game_unit_msg_need_name_font", "DejaVuSans", 16, 1},
    {kSplashTitleFont, "DejaVuSerif-Bold", 112, 4, u" ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

// The characters of every font: printable ASCII and the Latin-1 letters and signs the texts
// use.
std::u16string Characters()
{
    // The order built here decides the frame numbers: 95 ASCII characters come first, then the 17
    // others, so the space is frame 0 and "A" is frame 33.
    std::u16string characters;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        characters.push_back(c);
    // Looping over a literal also visits its closing zero, which the test drops.
    for (char16_t c : u"\u00A9\u00B0\u00C4\u00D6\u00DC\u00DF\u00E4\u00E9\u00E8\u00F6\u00FC\u2013\u2019\u201C\u201D\u2026\u2022")
        if (c)
            characters.push_back(c);
    return characters;
}

// The outline colour under the white glyphs.
constexpr uint32_t kOutlineRgb = 0x3A2212u; // dark navy, red in the low byte: 0x12 0x22 0x3A
// Cells wrap at this width but are never split, so a single cell must not be wider than this.
constexpr int kAtlasWidth = 1024;

// Started on the first call and then shared by the faces of each font; it stays open until the
// program ends.
FT_Library Library()
{
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType cannot start");
    return library;
}

} // namespace

// The index doubles as the sprite's frame number, because RenderFonts adds glyphs and frames in
// the same order. Returns -1 for a character the font does not have.
int32_t SFontMetrics::FrameOf(char16_t symbol) const
{
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].symbol == symbol)
            return int32_t(i);
    return -1;
}

// Adds up the advances without kerning: advances of 10 and 12 give 22. Characters missing from the
// font add nothing, and an empty text measures 0.
int32_t SFontMetrics::Measure(const std::u16string& text) const
{
    int32_t width = 0;
    for (char16_t c : text) {
        const int32_t frame = FrameOf(c);
        if (frame >= 0)
            width += glyphs[size_t(frame)].advance;
    }
    return width;
}

// Renders each font of the table into coverage cells, packs these into an atlas and blends fill
// and outline into its pixels. With null sprites the same work yields the metrics alone. Throws if
// a font file cannot be read or a glyph cannot be loaded.
std::vector<SFontMetrics> RenderFonts(CSprBuilder* sprites)
{
    std::vector<SFontMetrics> fonts;
    for (const SFontStyle& style : kFontStyles) {
        const std::u16string characters = style.characters ? std::u16string(style.characters) : Characters();
        FT_Face face = nullptr;
        const std::string path = FontPath(style.face);
        if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0)
            throw std::runtime_error("Cannot read the font '" + path + "' (Debian package fonts-dejavu-core)");
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(style.pixels));

        SFontMetrics font;
        font.name = style.name;
        // FreeType gives these metrics in 64ths of a pixel, so the shift by 6 yields whole pixels:
        // 1664 becomes 26. The descender is negative below the baseline, hence the sign change on
        // the next line.
        font.ascent = int32_t(face->size->metrics.ascender >> 6);
        const int32_t descent = int32_t(-(face->size->metrics.descender >> 6));
        font.lineHeight = font.ascent + descent;
        // The outline reaches as many pixels as its radius; the extra one leaves an empty border,
        // so that neighbouring cells of the atlas do not bleed into each other.
        font.padding = style.outline + 1;
        font.cellHeight = font.lineHeight + 2 * font.padding;

        // Each glyph's coverage, placed in its cell with the baseline at the ascent.
        struct SCell
        {
            int width = 0;
            // One byte per pixel, row by row, for the full cell including its padding.
            std::vector<uint8_t> coverage;
        };
        std::vector<SCell> cells;
        for (char16_t c : characters) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                throw std::runtime_error("The font '" + path + "' lacks a character");
            // The slot belongs to the face and is overwritten by the next load, so the bitmap is
            // copied into the cell within this pass.
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            SGlyph glyph;
            glyph.symbol = c;
            // Adding half a pixel (32 of 64) rounds to the nearest: 1130 becomes 18, where the
            // plain shift would give 17.
            glyph.advance = int32_t((slot->advance.x + 32) >> 6);
            glyph.offsetX = slot->bitmap_left;
            SCell cell;
            // A space has an empty bitmap; the minimum of one column still gives it a real frame,
            // so the frame numbers stay in step with the characters.
            cell.width = int(std::max(1u, bitmap.width)) + 2 * font.padding;
            cell.coverage.assign(size_t(cell.width) * size_t(font.cellHeight), 0);
            // The baseline lies at padding plus ascent, and bitmap_top counts the rows above it:
            // with 3, 26 and 20 the bitmap starts at row 9.
            const int top = font.padding + font.ascent - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = top + int(row);
                // A glyph taller than the font's line loses the rows that fall outside the cell
                // instead of writing beyond the buffer.
                if (y < 0 || y >= font.cellHeight)
                    continue;
                for (unsigned column = 0; column < bitmap.width; ++column)
                    cell.coverage[size_t(y) * size_t(cell.width) + size_t(font.padding) + column] =
                        bitmap.buffer[size_t(row) * size_t(bitmap.pitch) + column];
            }
            glyph.frameWidth = cell.width;
            // Glyph and cell are added as a pair, so one index names the same character in the
            // glyphs, the cells and later the rectangles.
            font.glyphs.push_back(glyph);
            cells.push_back(std::move(cell));
        }
        FT_Done_Face(face);

        // The cells in rows of an atlas.
        std::vector<CSprBuilder::SRect> rects;
        int x = 0;
        int y = 0;
        for (const SCell& cell : cells) {
            // A cell that would cross the right edge opens a new row: at x 1000 a cell 30 wide
            // moves to x 0, one cell height lower.
            if (x + cell.width > kAtlasWidth) {
                x = 0;
                y += font.cellHeight;
            }
            rects.push_back(CSprBuilder::SRect{x, y, cell.width, font.cellHeight});
            x += cell.width;
        }
        const int atlasHeight = y + font.cellHeight;
        std::vector<uint32_t> pixels(size_t(kAtlasWidth) * size_t(atlasHeight), 0u);
        const int r = style.outline;
        for (size_t i = 0; i < cells.size(); ++i) {
            const SCell& cell = cells[i];
            const CSprBuilder::SRect& rect = rects[i];
            for (int cy = 0; cy < font.cellHeight; ++cy)
                for (int cx = 0; cx < cell.width; ++cx) {
                    const double fill = cell.coverage[size_t(cy) * size_t(cell.width) + size_t(cx)] / 255.0;
                    double edge = 0.0;
                    // With a radius of 0 the loop never runs, the edge stays 0 and the glyph
                    // remains plain white.
                    for (int dy = -r; dy <= r && r > 0; ++dy)
                        for (int dx = -r; dx <= r; ++dx) {
                            const int sx = cx + dx;
                            const int sy = cy + dy;
                            // Neighbours beyond the cell count as empty; without the test the
                            // index would run into another row or out of the buffer.
                            if (sx < 0 || sy < 0 || sx >= cell.width || sy >= font.cellHeight)
                                continue;
                            const double distance = std::sqrt(double(dx * dx + dy * dy));
                            // The weight falls off at the rim of the disc, which softens the
                            // outline: for radius 2 it is 1 at distance 1, 0.5 at distance 2 and 0
                            // at the corner (2, 2).
                            const double weight = std::clamp(double(r) + 0.5 - distance, 0.0, 1.0);
                            edge = std::max(edge, weight * cell.coverage[size_t(sy) * size_t(cell.width) + size_t(sx)] /
                                                      255.0);
                        }
                    // White over the outline.
                    const double alpha = fill + edge * (1.0 - fill);
                    // Pixels with no cover stay transparent, and the division by alpha below never
                    // meets a zero.
                    if (alpha <= 0.0)
                        continue;
                    // Mixes white and the outline by their share of the cover, then divides by
                    // alpha, so the stored colour is not premultiplied. With fill 0.5 and edge 1
                    // the red is (127.5 + 9) / 1, rounded to 137.
                    auto channel = [&](int shift) {
                        const double outline = double((kOutlineRgb >> shift) & 0xFF);
                        return uint32_t(std::lround((255.0 * fill + outline * edge * (1.0 - fill)) / alpha));
                    };
                    // Red goes in the lowest byte and alpha in the highest, the same order as in
                    // kOutlineRgb.
                    pixels[size_t(rect.y + cy) * kAtlasWidth + size_t(rect.x + cx)] =
                        channel(0) | channel(8) << 8 | channel(16) << 16 | uint32_t(std::lround(alpha * 255.0)) << 24;
                }
        }
        if (sprites)
            sprites->AddSprite(style.name, pixels, kAtlasWidth, rects, 0.0f);
        fonts.push_back(std::move(font));
    }
    return fonts;
}

// Takes the same path as the real rendering, so the metrics cannot drift from the sprites.
std::vector<SFontMetrics> MakeFontMetrics() { return RenderFonts(nullptr); }

namespace {

// One character of the basic plane in UTF-8.
std::string Utf8(char16_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: U+2019 becomes E2 80 99.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

// The characters are listed in glyph order, which is the frame order of the sprite, so the lists
// must not be sorted or filtered on the way here.
std::string FontsXml(const std::vector<SFontMetrics>& fonts)
{
    std::string xml = "    <fonts>\n";
    for (const SFontMetrics& font : fonts) {
        xml += "      <font id=\"" + font.name + "\" sprite=\"" + font.name + "\" ascent=\"" +
               std::to_string(font.ascent) + "\" height=\"" + std::to_string(font.lineHeight) +
               "\" texture_padding_left=\"" + std::to_string(font.padding) + "\" texture_padding_top=\"" +
               std::to_string(font.padding) + "\" texture_padding_right=\"" + std::to_string(font.padding) +
               "\" texture_padding_bottom=\"" + std::to_string(font.padding) + "\">\n";
        for (const SGlyph& glyph : font.glyphs) {
            const std::string symbol = Utf8(glyph.symbol);
            // The set includes quotes, "&" and "<", which would break the attribute unescaped. The
            // vertical offset is 0 because each cell already holds its glyph at the right height.
            xml += "        <char symbol=\"" + SoundGen::XmlEscaped(symbol) + "\" bitmap_offset_x=\"" +
                   std::to_string(glyph.offsetX) + "\" bitmap_offset_y=\"0\" horz_advance=\"" +
                   std::to_string(glyph.advance) + "\"/>\n";
        }
        xml += "      </font>\n";
    }
    xml += "    </fonts>\n";
    return xml;
}

} // namespace DemoGame
