#pragma once
// Drawing pictures for the data set: a Cairo image surface whose pixels come out in the
// engine's default format (red in the low byte, alpha in the high byte, not premultiplied),
// text set with the DejaVu fonts through Cairo's FreeType faces, and the sprite-file builder
// that turns pictures into sprites.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render2d/sprites/SprSpriteLib.h"

namespace DemoGame {

// The angle constant of the drawings (one value for every file that draws, so the files can
// share a unity batch; the pictures were made with it).
inline constexpr double kPi = 3.14159265358979;

// A DejaVu font file of the Debian package by its name ("DejaVuSans-Bold").
std::string FontPath(const char* face);

class CCanvas
{
public:
    CCanvas(int width, int height);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    cairo_t* operator->() const { return m_cairo; }
    cairo_t* Get() const { return m_cairo; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The pixels in the engine's default format.
    std::vector<uint32_t> Pixels() const;

    // Sets a DejaVu face and size for the text calls.
    void Font(const char* face, double size);
    // The text with its left end (align 0), centre (1) or right end (2) at x, its baseline at y.
    void Text(const std::string& text, double x, double y, int align = 0);
    // The same text with a soft outline of the colour behind it.
    void OutlinedText(const std::string& text, double x, double y, int align, double outline, double r, double g,
                      double b, double a);

    // Shapes used across the pictures.
    void RoundedRect(double x, double y, double w, double h, double radius);
    void Color(double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(m_cairo, r, g, b, a); }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
    int m_width;
    int m_height;
};

// Colours of the set, as Cairo components.
struct SColor
{
    double r, g, b;
};
inline constexpr SColor kNightTop{0.05, 0.09, 0.22};
inline constexpr SColor kNightBottom{0.20, 0.31, 0.52};
inline constexpr SColor kSnow{0.93, 0.96, 1.0};
inline constexpr SColor kSnowShade{0.74, 0.82, 0.93};
inline constexpr SColor kWarmLight{1.0, 0.80, 0.42};
inline constexpr SColor kWood{0.36, 0.21, 0.14};
inline constexpr SColor kPine{0.10, 0.28, 0.25};

// A sprite file under construction. The frames of every sprite are cut into tiles of at most
// 510 x 510 and packed into shared pages of 1024 x 1024, the last page of a file the smallest
// square of a power of two that holds the rest (the drivers make square textures of a power of
// two: one page per picture would waste most of the video memory, and a page of another shape
// is resampled at every upload).
class CSprBuilder
{
public:
    struct SRect
    {
        int x, y, w, h;
    };
    // A sprite whose frames are rectangles of the pixels (engine format, width x height).
    void AddSprite(const char* name, const std::vector<uint32_t>& pixels, int width, const std::vector<SRect>& frames,
                   float framesPerSecond = 10.0f);
    // A sprite of one frame: the whole canvas.
    void AddPicture(const char* name, const CCanvas& canvas);
    // A sprite of equal frames laid side by side on the canvas.
    void AddStrip(const char* name, const CCanvas& canvas, int frameWidth, int frames, float framesPerSecond = 10.0f);
    // A sprite without frames.
    void AddEmpty(const char* name);
    // The same strip, each frame stored as the box of its visible pixels only (placed at its
    // offset in the frame, which keeps its full size), and a box whose pixels an earlier
    // trimmed frame already stored is shared with it: figures with much empty space around
    // them, and poses that come back, take a fraction of the pages.
    void AddTrimmedStrip(const char* name, const CCanvas& canvas, int frameWidth, int frames,
                         float framesPerSecond = 10.0f);
    // Packs the pages and writes the file.
    std::vector<uint8_t> Bytes();

    // Two tiles and their spacing fit a page side by side.
    static constexpr int kTile = 510;
    static constexpr int kPage = 1024;

private:
    struct STile
    {
        std::vector<uint32_t> pixels;
        int w = 0;
        int h = 0;
        int x = 0; // position inside the frame
        int y = 0;
        int page = 0;
        int pageX = 0;
        int pageY = 0;
    };
    struct SFrame
    {
        int w = 0;
        int h = 0;
        std::vector<size_t> tiles;
    };
    struct SSprite
    {
        std::string name;
        float framesPerSecond = 0.0f;
        std::vector<SFrame> frames;
    };
    std::vector<SSprite> m_sprites;
    std::vector<STile> m_tiles;
    // Trimmed tiles by their offset, size and pixels.
    std::map<std::vector<uint32_t>, size_t> m_trimmedTiles;
};

// A box standing on its bottom centre: a front face, a top face and a side, in the given
// colour, w x h on the canvas.
void DrawBox(CCanvas& canvas, double x, double y, double w, double h, double depth, double r, double g, double b);

} // namespace DemoGame
