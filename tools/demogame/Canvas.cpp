/*
 * Draws pictures with Cairo and packs them into the bytes of a sprite file. A canvas owns one
 * surface and context; the drawing calls change that context's state, and Pixels() reads the
 * result back in the engine's format. The sprite builder cuts those pixels into tiles held in one
 * shared list, and its frames refer to tiles by index. Nothing is packed until Bytes(), which
 * gives each tile a place on a page, paints the pages and then writes the frames as pieces of
 * them, so sprites have to be added before it is called.
 */
#include "tools/demogame/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tools/demogame/DemoGame.h"
#include "tools/sprgen/SprWriter.h"

namespace DemoGame {

namespace {

// One FreeType library and one Cairo face per font file for the whole run.
cairo_font_face_t* CairoFace(const char* face)
{
    // Both statics live until the process ends. The FT_Face behind a Cairo face must outlive it,
    // so neither is released here.
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    auto found = faces.find(face);
    if (found != faces.end())
        return found->second;
    // Runs only on a face's first use. A failure throws before the face enters the map, so a later
    // call tries again.
    if (!library && FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType cannot start");
    FT_Face ftFace = nullptr;
    const std::string path = FontPath(face);
    if (FT_New_Face(library, path.c_str(), 0, &ftFace) != 0)
        throw std::runtime_error("Cannot read the font '" + path + "' (Debian package fonts-dejavu-core)");
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // Size is not part of the key: one face serves all sizes, and Font() sets the size on the
    // context.
    faces.emplace(face, cairoFace);
    return cairoFace;
}

} // namespace

// Plain joining, so the folder constant has to end with its separator.
std::string FontPath(const char* face) { return std::string(kFontFolder) + face + ".ttf"; }

CCanvas::CCanvas(int width, int height) : m_width(width), m_height(height)
{
    // A new image surface starts fully transparent, so whatever is not drawn on keeps alpha 0.
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cairo = cairo_create(m_surface);
    cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_BEST);
}

CCanvas::~CCanvas()
{
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

std::vector<uint32_t> CCanvas::Pixels() const
{
    // Cairo may hold back drawing; the flush completes it before the memory is read directly.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    // The stride counts bytes and may exceed width * 4, so rows are found through it and not
    // through the width.
    const int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<uint32_t> pixels(size_t(m_width) * size_t(m_height));
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < m_width; ++x) {
            // Cairo keeps premultiplied 0xAARRGGBB.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF;
            uint32_t g = (p >> 8) & 0xFF;
            uint32_t b = p & 0xFF;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with stored red 64
            // gives (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero, and at alpha 255
            // the stored values are already plain.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // Swaps red and blue on the way out: Cairo's opaque red 0xFFFF0000 becomes 0xFF0000FF.
            pixels[size_t(y) * size_t(m_width) + size_t(x)] = r | g << 8 | b << 16 | a << 24;
        }
    }
    return pixels;
}

void CCanvas::Font(const char* face, double size)
{
    cairo_set_font_face(m_cairo, CairoFace(face));
    cairo_set_font_size(m_cairo, size);
}

void CCanvas::Text(const std::string& text, double x, double y, int align)
{
    cairo_text_extents_t extents;
    cairo_text_extents(m_cairo, text.c_str(), &extents);
    // Alignment goes by the advance, not the inked width, so trailing spaces count. With x = 100
    // and an advance of 40 the text starts at 80 for align 1 and at 60 for align 2; other values
    // start it at x.
    const double left = align == 1 ? x - extents.x_advance / 2.0 : align == 2 ? x - extents.x_advance : x;
    cairo_move_to(m_cairo, left, y);
    cairo_show_text(m_cairo, text.c_str());
}

void CCanvas::OutlinedText(const std::string& text, double x, double y, int align, double outline, double r,
                           double g, double b, double a)
{
    cairo_text_extents_t extents;
    cairo_text_extents(m_cairo, text.c_str(), &extents);
    const double left = align == 1 ? x - extents.x_advance / 2.0 : align == 2 ? x - extents.x_advance : x;
    // The caller's current source becomes the fill. cairo_get_source only lends the pattern, and
    // setting the outline colour makes the context drop its own reference, so one is taken here to
    // keep the pattern alive.
    cairo_pattern_t* fill = cairo_get_source(m_cairo);
    cairo_pattern_reference(fill);
    cairo_move_to(m_cairo, left, y);
    cairo_text_path(m_cairo, text.c_str());
    cairo_set_source_rgba(m_cairo, r, g, b, a);
    // A stroke is centred on the path and the fill then covers its inner half; the doubled width
    // leaves the full outline visible outside. The width and the round join stay set on the
    // context afterwards.
    cairo_set_line_width(m_cairo, outline * 2.0);
    cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_ROUND);
    // Keeps the glyph path, which the fill below uses again.
    cairo_stroke_preserve(m_cairo);
    cairo_set_source(m_cairo, fill);
    cairo_fill(m_cairo);
    cairo_pattern_destroy(fill);
}

void CCanvas::RoundedRect(double x, double y, double w, double h, double radius)
{
    const double pi = 3.14159265358979;
    // Only builds a path; the caller fills or strokes it. The new sub-path prevents a line from
    // the current point to the first arc, and Cairo joins the four arcs with the straight edges.
    // The radius should not exceed half the shorter side.
    cairo_new_sub_path(m_cairo);
    cairo_arc(m_cairo, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(m_cairo, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(m_cairo, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(m_cairo, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(m_cairo);
}

void CSprBuilder::AddSprite(const char* name, const std::vector<uint32_t>& pixels, int width,
                            const std::vector<SRect>& frames, float framesPerSecond)
{
    SSprite sprite;
    sprite.name = name;
    sprite.framesPerSecond = framesPerSecond;
    // Each rectangle must lie inside the pixels. A rectangle 600 wide gives tiles 510 and 90 wide;
    // one with no area gives a frame without tiles.
    for (const SRect& rect : frames) {
        SFrame frame;
        frame.w = rect.w;
        frame.h = rect.h;
        for (int ty = 0; ty < rect.h; ty += kTile)
            for (int tx = 0; tx < rect.w; tx += kTile) {
                STile tile;
                tile.x = tx;
                tile.y = ty;
                tile.w = std::min(kTile, rect.w - tx);
                tile.h = std::min(kTile, rect.h - ty);
                tile.pixels.resize(size_t(tile.w) * size_t(tile.h));
                for (int y = 0; y < tile.h; ++y)
                    for (int x = 0; x < tile.w; ++x)
                        tile.pixels[size_t(y) * size_t(tile.w) + size_t(x)] =
                            pixels[size_t(rect.y + ty + y) * size_t(width) + size_t(rect.x + tx + x)];
                // The size before the push is the new tile's index. Indices stay valid when the
                // vector grows, where pointers would not.
                frame.tiles.push_back(m_tiles.size());
                m_tiles.push_back(std::move(tile));
            }
        sprite.frames.push_back(std::move(frame));
    }
    m_sprites.push_back(std::move(sprite));
}

void CSprBuilder::AddPicture(const char* name, const CCanvas& canvas)
{
    AddSprite(name, canvas.Pixels(), canvas.Width(), {SRect{0, 0, canvas.Width(), canvas.Height()}});
}

void CSprBuilder::AddStrip(const char* name, const CCanvas& canvas, int frameWidth, int frames, float framesPerSecond)
{
    std::vector<SRect> rects;
    // The frames together must fit the canvas width, or the last ones would read into the next
    // pixel row.
    for (int i = 0; i < frames; ++i)
        rects.push_back(SRect{i * frameWidth, 0, frameWidth, canvas.Height()});
    AddSprite(name, canvas.Pixels(), canvas.Width(), rects, framesPerSecond);
}

void CSprBuilder::AddTrimmedStrip(const char* name, const CCanvas& canvas, int frameWidth, int frames,
                                  float framesPerSecond)
{
    const std::vector<uint32_t> pixels = canvas.Pixels();
    const int height = canvas.Height();
    SSprite sprite;
    sprite.name = name;
    sprite.framesPerSecond = framesPerSecond;
    for (int i = 0; i < frames; ++i) {
        const int x0 = i * frameWidth;
        // The box starts inside out, so the first visible pixel sets all four sides and an
        // untouched box marks an empty frame. Right and bottom are exclusive: visible columns 5 to
        // 9 give left 5, right 10.
        int left = frameWidth, top = height, right = 0, bottom = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < frameWidth; ++x)
                if (pixels[size_t(y) * size_t(canvas.Width()) + size_t(x0 + x)] >> 24) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        if (right <= left) {
            // Nothing visible: one transparent pixel keeps the frame drawable.
            left = top = 0;
            right = bottom = 1;
        }
        SFrame frame;
        frame.w = frameWidth;
        frame.h = height;
        for (int ty = top; ty < bottom; ty += kTile)
            for (int tx = left; tx < right; tx += kTile) {
                STile tile;
                // The offset counts from the full frame's corner, not the trimmed box, which keeps
                // the figure in place from frame to frame.
                tile.x = tx;
                tile.y = ty;
                tile.w = std::min(kTile, right - tx);
                tile.h = std::min(kTile, bottom - ty);
                tile.pixels.resize(size_t(tile.w) * size_t(tile.h));
                for (int y = 0; y < tile.h; ++y)
                    for (int x = 0; x < tile.w; ++x)
                        tile.pixels[size_t(y) * size_t(tile.w) + size_t(x)] =
                            pixels[size_t(ty + y) * size_t(canvas.Width()) + size_t(x0 + tx + x)];
                // The size keeps a 2 x 3 tile apart from a 3 x 2 one with the same pixel sequence.
                // The offset belongs in the key because it is stored in the tile: the same pixels
                // elsewhere in a frame need a tile of their own.
                std::vector<uint32_t> key{uint32_t(tile.x), uint32_t(tile.y), uint32_t(tile.w), uint32_t(tile.h)};
                key.insert(key.end(), tile.pixels.begin(), tile.pixels.end());
                // For a known key emplace changes nothing and returns the earlier tile's index.
                // For a new one it records the current size, which is right only because the tile
                // is pushed straight afterwards.
                const auto [found, added] = m_trimmedTiles.emplace(std::move(key), m_tiles.size());
                frame.tiles.push_back(found->second);
                if (added)
                    m_tiles.push_back(std::move(tile));
            }
        sprite.frames.push_back(std::move(frame));
    }
    m_sprites.push_back(std::move(sprite));
}

void CSprBuilder::AddEmpty(const char* name)
{
    SSprite sprite;
    sprite.name = name;
    m_sprites.push_back(std::move(sprite));
}

std::vector<uint8_t> CSprBuilder::Bytes()
{
    // Shelves, the tallest tiles first; a pixel of space around each tile keeps filtering from
    // reaching into its neighbours. The space repeats the tile's edge pixels: a piece stretched
    // over many pixels (a dialog's frame) then samples its own edge there, not a transparent gap.
    std::vector<size_t> order(m_tiles.size());
    // Indices are sorted instead of the tiles, since the frames refer to tiles by their position
    // in m_tiles.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_tiles[a].h > m_tiles[b].h; });
    // Every page is a square of a power of two: the Direct3D 8 driver makes square textures of
    // a power of two and stretches any other page to one at each upload (a resample of a
    // megapixel page every time a file loads). A page is filled up to 1024 x 1024; the last
    // one of a file is the smallest square that holds the tiles left.
    // Shelf-packs order[first..] into a square of `side` (positions written when `place`);
    // returns how many tiles fit.
    auto fill = [&](size_t first, int side, int page, bool place) {
        int x = 0;
        int y = 0;
        int shelf = 0;
        size_t at = first;
        for (; at < order.size(); ++at) {
            STile& tile = m_tiles[order[at]];
            // One pixel of border on each side.
            const int w = tile.w + 2;
            const int h = tile.h + 2;
            if (w > side)
                break;
            if (x + w > side) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            // Stops at the first tile that does not fit instead of trying smaller ones, so the
            // placed tiles are an unbroken run of the order and the caller can simply advance by
            // the count.
            if (y + h > side)
                break;
            if (place) {
                tile.page = page;
                tile.pageX = x + 1;
                tile.pageY = y + 1;
            }
            x += w;
            shelf = std::max(shelf, h);
        }
        return at - first;
    };
    // 2 * (510 + 2) is exactly 1024. It also guarantees that a full page takes at least one tile,
    // without which the loop below would never end.
    static_assert(2 * (kTile + 2) <= kPage, "a tile fits a page");
    std::vector<int> sides;
    for (size_t first = 0; first < order.size();) {
        int side = 1;
        // Trial runs that write no positions, doubling the side until all remaining tiles fit or
        // the page limit is reached. A lone 40 x 32 tile needs 42 x 34 with its border, so 32
        // fails and 64 is taken.
        while (side < kPage && fill(first, side, 0, false) < order.size() - first)
            side *= 2;
        const size_t placed = fill(first, side, int(sides.size()), true);
        sides.push_back(side);
        first += placed;
    }
    const int pages = int(sides.size());

    SprSDK::CSprSpriteLib library;
    AnimSDK::CCompressionProfile* profile = library.AddProfile();
    profile->colorCodec = AnimSDK::COLOR_CODEC_PNG_RGBA;
    profile->alphaCodec = AnimSDK::ALPHA_CODEC_NONE;
    std::vector<AnimSDK::CAnimBitmap*> bitmaps;
    for (int p = 0; p < pages; ++p) {
        const int side = sides[size_t(p)];
        std::vector<uint32_t> pixels(size_t(side) * size_t(side), 0u);
        for (const STile& tile : m_tiles) {
            if (tile.page != p)
                continue;
            // Runs one pixel past the tile on every side; the clamp turns those positions into the
            // nearest edge pixel. pageX and pageY are at least 1, so -1 stays on the page.
            for (int ty = -1; ty <= tile.h; ++ty)
                for (int tx = -1; tx <= tile.w; ++tx) {
                    const int sx = std::clamp(tx, 0, tile.w - 1);
                    const int sy = std::clamp(ty, 0, tile.h - 1);
                    pixels[size_t(tile.pageY + ty) * size_t(side) + size_t(tile.pageX + tx)] =
                        tile.pixels[size_t(sy) * size_t(tile.w) + size_t(sx)];
                }
        }
        bitmaps.push_back(SprTools::AddBitmap(library, side, side, pixels.data(), profile));
    }
    for (const SSprite& built : m_sprites) {
        SprSDK::CSprSprite* sprite = library.CreateSprite();
        sprite->name = built.name.c_str();
        sprite->timing.framesPerSecond = built.framesPerSecond;
        for (const SFrame& builtFrame : built.frames) {
            SprSDK::CSprFrame frame;
            frame.owner = sprite;
            frame.width = builtFrame.w;
            frame.height = builtFrame.h;
            // A shared tile may turn up in several frames; each gets its own piece showing the
            // same page area.
            for (size_t index : builtFrame.tiles) {
                const STile& tile = m_tiles[index];
                SprSDK::CSprFramePiece piece;
                piece.bitmap = bitmaps[size_t(tile.page)];
                piece.x = tile.x;
                piece.y = tile.y;
                // The page rectangle leaves out the border and has exclusive ends: a tile 40 wide
                // at pageX 1 spans 1 to 41.
                piece.left = tile.pageX;
                piece.top = tile.pageY;
                piece.right = tile.pageX + tile.w;
                piece.bottom = tile.pageY + tile.h;
                frame.pieces.push_back(piece);
            }
            sprite->frames.push_back(frame);
        }
        library.AddSprite(sprite);
    }
    return SprTools::SprFileBytes(library);
}

// A box standing on its bottom centre: a front face, a top face and a side, in the given
// colour, w x h on the canvas.
void DrawBox(CCanvas& canvas, double x, double y, double w, double h, double depth, double r, double g, double b)
{
    // Here x, y is the front face's top left corner. The back edge lies depth to the left and half
    // of depth higher, so the visible side is the left one.
    cairo_t* cr = canvas.Get();
    // Top.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w - depth, y - depth * 0.5);
    cairo_line_to(cr, x - depth, y - depth * 0.5);
    cairo_close_path(cr);
    // The top is lightened and capped at full intensity: 0.9 * 1.25 = 1.125 becomes 1.0.
    canvas.Color(std::min(1.0, r * 1.25), std::min(1.0, g * 1.25), std::min(1.0, b * 1.25));
    cairo_fill(cr);
    // Front.
    cairo_rectangle(cr, x, y, w, h);
    canvas.Color(r, g, b);
    cairo_fill(cr);
    // Side.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - depth, y - depth * 0.5);
    cairo_line_to(cr, x - depth, y + h - depth * 0.5);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    canvas.Color(r * 0.7, g * 0.7, b * 0.7);
    cairo_fill(cr);
}

} // namespace DemoGame
