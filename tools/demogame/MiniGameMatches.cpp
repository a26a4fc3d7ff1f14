// The matches puzzle's cabinet, tiles and bars (MiniGameMatches.h).
#include "tools/demogame/MiniGameMatches.h"

#include <cmath>
#include <string>
#include <utility>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

namespace {

constexpr const char* kMatchesSpr = "spr/minigame-matches.spr";
constexpr int kMatchesTileSize = int(kMatchesTile);
constexpr float kMatchesBarLength = 4.0f * kMatchesStep + 12.0f;
constexpr float kMatchesBarWidth = kMatchesTile + 14.0f;

// The four pictures' colours: cup, bell, key, star.
constexpr SColor kMatchesColours[4] = {{0.22, 0.52, 0.80}, {0.90, 0.70, 0.18}, {0.70, 0.42, 0.20}, {0.80, 0.26, 0.36}};

// The cabinet: dark wood with glass doors, shelves of china behind them, the felt tray.
void DrawCabinet(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.42, 0.30, 0.22);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.22, 0.14, 0.10);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    // Wallpaper stripes.
    c.Color(1.0, 0.9, 0.7, 0.05);
    for (int x = 0; x < 1024; x += 48) {
        cairo_rectangle(cr, x, 0, 20, 768);
        cairo_fill(cr);
    }
    // The cabinet's frame.
    c.Color(kWood.r, kWood.g, kWood.b);
    c.RoundedRect(kMatchesLeft - 90, 70, 4 * kMatchesStep + 168, 640, 16);
    cairo_fill(cr);
    // Plates on the top shelf, behind glass. The puzzles' help balloon hangs over the screen's
    // top left corner (to x 370, y 148): the shelf's glass and its plates lie right of it.
    const double shelfLeft = 392.0, shelfRight = kMatchesLeft - 70 + 4 * kMatchesStep + 128;
    c.Color(0.75, 0.85, 0.95, 0.25);
    cairo_rectangle(cr, shelfLeft, 90, shelfRight - shelfLeft, 80);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
        const double x = shelfLeft + 50 + k * 100;
        c.Color(0.95, 0.95, 0.92);
        cairo_arc(cr, x, 130, 30, 0, 2 * kPi);
        cairo_fill(cr);
        c.Color(0.25, 0.45, 0.75);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, x, 130, 22, 0, 2 * kPi);
        cairo_stroke(cr);
    }
    // The green felt tray the tiles lie on.
    c.Color(0.10, 0.30, 0.20);
    c.RoundedRect(kMatchesLeft - 24, kMatchesTop - 24, 3 * kMatchesStep + kMatchesTile + 48,
                  3 * kMatchesStep + kMatchesTile + 48, 14);
    cairo_fill(cr);
    // Empty places on the felt (the missing tile shows one).
    c.Color(0.0, 0.0, 0.0, 0.25);
    for (int row = 0; row < kMatchesSize; ++row)
        for (int column = 0; column < kMatchesSize; ++column) {
            c.RoundedRect(kMatchesLeft + column * kMatchesStep + 4, kMatchesTop + row * kMatchesStep + 4,
                          kMatchesTile - 8, kMatchesTile - 8, 10);
            cairo_fill(cr);
        }
}

// The picture of value v on a tile centred at (x, y).
void DrawPicture(CCanvas& c, int value, double x, double y)
{
    cairo_t* cr = c.Get();
    const SColor& colour = kMatchesColours[value];
    c.Color(colour.r, colour.g, colour.b);
    switch (value) {
    case 0: // A cup with its handle and saucer.
        cairo_move_to(cr, x - 22, y - 16);
        cairo_line_to(cr, x + 18, y - 16);
        cairo_line_to(cr, x + 12, y + 14);
        cairo_line_to(cr, x - 16, y + 14);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 5);
        cairo_arc(cr, x + 20, y - 3, 8, -kPi / 2, kPi / 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 28, y + 16, 52, 6);
        cairo_fill(cr);
        break;
    case 1: // A reception bell.
        cairo_arc(cr, x, y + 10, 26, kPi, 2 * kPi);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 32, y + 10, 64, 8);
        cairo_fill(cr);
        cairo_arc(cr, x, y - 20, 5, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 2: // A room key.
        cairo_set_line_width(cr, 6);
        cairo_arc(cr, x - 16, y, 12, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 4, y - 3, 34, 6);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 18, y + 3, 5, 10);
        cairo_rectangle(cr, x + 26, y + 3, 4, 7);
        cairo_fill(cr);
        break;
    default: // A star.
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? 30.0 : 12.0;
            const double a = -kPi / 2 + k * kPi / 5;
            if (k == 0)
                cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            else
                cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
}

// Frame 0 an ivory tile with its picture, frame 1 a warm glow around the tile's edge.
void DrawTile(CCanvas& c, int value)
{
    cairo_t* cr = c.Get();
    const double s = kMatchesTile;
    c.Color(0.0, 0.0, 0.0, 0.35);
    c.RoundedRect(6, 8, s - 10, s - 10, 12);
    cairo_fill(cr);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(face, 0.0, 0.99, 0.96, 0.88);
    cairo_pattern_add_color_stop_rgb(face, 1.0, 0.86, 0.80, 0.68);
    c.RoundedRect(4, 4, s - 10, s - 10, 12);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    DrawPicture(c, value, s / 2 - 1, s / 2 - 1);
    for (int ring = 0; ring < 5; ++ring) {
        c.Color(1.0, 0.92, 0.55, 0.12 + 0.08 * ring);
        cairo_set_line_width(cr, 10.0 - 2.0 * ring);
        c.RoundedRect(s + 3 + ring, 3 + ring, s - 6 - 2 * ring, s - 6 - 2 * ring, 14);
        cairo_stroke(cr);
    }
}

// Frame 0 a red frame around a line, frame 1 its soft glow.
void DrawBar(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double w = kMatchesBarLength, h = kMatchesBarWidth;
    c.Color(0.85, 0.12, 0.10, 0.85);
    cairo_set_line_width(cr, 4);
    c.RoundedRect(4, 4, w - 8, h - 8, 16);
    cairo_stroke(cr);
    for (int ring = 0; ring < 4; ++ring) {
        c.Color(1.0, 0.35, 0.25, 0.15 + 0.1 * ring);
        cairo_set_line_width(cr, 9.0 - 2.0 * ring);
        c.RoundedRect(4, h + 4, w - 8, h - 8, 16);
        cairo_stroke(cr);
    }
}

std::vector<uint8_t> MatchesSpr()
{
    CSprBuilder sprites;
    CCanvas cabinet(1024, 768);
    DrawCabinet(cabinet);
    sprites.AddPicture("matches-cabinet", cabinet);
    for (int value = 0; value < 4; ++value) {
        CCanvas strip(kMatchesTileSize * 2, kMatchesTileSize);
        DrawTile(strip, value);
        sprites.AddStrip(("sign" + std::to_string(value)).c_str(), strip, kMatchesTileSize, 2, 0.0f);
    }
    // The bar's two frames lie one under the other.
    CCanvas bar{int(kMatchesBarLength), 2 * int(kMatchesBarWidth)};
    DrawBar(bar);
    const int bw = int(kMatchesBarLength), bh = int(kMatchesBarWidth);
    std::vector<uint32_t> pixels = bar.Pixels();
    sprites.AddSprite("matches-bar", pixels, bw, {{0, 0, bw, bh}, {0, bh, bw, bh}});
    return sprites.Bytes();
}

// A bar centred on (x, y), turned by `angle`.
void Bar(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y, float angle)
{
    PlaceSDK::CPlaceSpriteObject* object =
        place.Sprite(layer, name, kMatchesSpr, "matches-bar", 0, 0.0f, 0.0f, kMatchesBarLength, kMatchesBarWidth);
    object->Transform().pivot = {0.5f, 0.5f, 0.0f};
    object->Transform().position = {x, y, 0.0f};
    object->Transform().angle = angle;
}

std::vector<uint8_t> MatchesPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "cabinet", kMatchesSpr, "matches-cabinet", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* field = place.Layer("Field");
    const std::vector<int> values = MatchesStartValues();
    for (int row = 0; row < kMatchesSize; ++row)
        for (int column = 0; column < kMatchesSize; ++column) {
            const int value = values[size_t(row * kMatchesSize + column)];
            place.Sprite(field, std::to_string(row) + "_" + std::to_string(column), kMatchesSpr,
                         ("sign" + std::to_string(value)).c_str(), 0, kMatchesLeft + column * kMatchesStep,
                         kMatchesTop + row * kMatchesStep, kMatchesTile, kMatchesTile);
        }
    const float centreX = kMatchesLeft + 1.5f * kMatchesStep + kMatchesTile / 2.0f;
    const float centreY = kMatchesTop + 1.5f * kMatchesStep + kMatchesTile / 2.0f;
    PlaceSDK::CPlaceLayer* horz = place.Layer("HighlightHorz");
    for (int row = 0; row < kMatchesSize; ++row)
        Bar(place, horz, "row" + std::to_string(row), centreX, kMatchesTop + row * kMatchesStep + kMatchesTile / 2.0f,
            0.0f);
    PlaceSDK::CPlaceLayer* vert = place.Layer("HighlightVert");
    for (int column = 0; column < kMatchesSize; ++column)
        Bar(place, vert, "column" + std::to_string(column), kMatchesLeft + column * kMatchesStep + kMatchesTile / 2.0f,
            centreY, float(kPi / 2.0));
    return place.Bytes();
}

} // namespace

std::vector<int> MatchesStartValues()
{
    // A square in which no row or column repeats a picture, then mixed by a few exchanges (two
    // columns stay good).
    std::vector<int> values(size_t(kMatchesSize * kMatchesSize));
    for (int row = 0; row < kMatchesSize; ++row)
        for (int column = 0; column < kMatchesSize; ++column)
            values[size_t(row * kMatchesSize + column)] = (row + column) % kMatchesSize;
    const std::pair<int, int> exchanges[] = {{1, 6}, {11, 14}, {0, 9}};
    for (const auto& [a, b] : exchanges)
        std::swap(values[size_t(a)], values[size_t(b)]);
    return values;
}

void AddMiniGameMatchesFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kMatchesSpr, MatchesSpr()});
    files.push_back(SFile{"place/MiniGameMatches.place", MatchesPlace()});
}

} // namespace DemoGame
