// The details puzzle's workbench, spare parts, lids and glow (MiniGameDetails.h).
#include "tools/demogame/MiniGameDetails.h"

#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

namespace {

// Paints the artwork of a matching board with cairo and packs it as a sprite file plus a place
// file that refers to those sprites by name. The drawing helpers each fill a canvas, DetailsSpr
// collects the canvases into the sprite bytes, DetailsPlace positions them, and
// AddMiniGameDetailsFiles appends both results to the caller's list. The bench picture and the
// cells both take their values and spacing from the header's constants, so a part drawn on the
// bench lies exactly under the cell that carries its value.
constexpr const char* kDetailsSpr = "spr/minigame-details.spr";
constexpr int kCellPixels = int(kDetailsCell);
constexpr float kBenchLeft = kDetailsLeft - kDetailsMargin;
constexpr float kBenchTop = kDetailsTop - kDetailsMargin;
// The factors 3 here and 2 below are the column and row counts minus one, written out by hand, so
// a different grid size needs them changed too. With the present constants the bench is 576 x 440
// at (224, 190).
constexpr float kBenchWidth = 3.0f * kDetailsStep + kDetailsCell + 2.0f * kDetailsMargin;
constexpr float kBenchHeight = 2.0f * kDetailsStep + kDetailsCell + 2.0f * kDetailsMargin;

// The generator room behind the bench: a tiled wall, pipes and a warning stripe.
void DrawWorkshop(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.20, 0.24, 0.26);
    cairo_paint(cr);
    c.Color(0.0, 0.0, 0.0, 0.18);
    cairo_set_line_width(cr, 2);
    // All grid lines gather in one path and are stroked once, so the translucent colour doesn't
    // darken where they cross.
    for (int y = 0; y < 768; y += 64) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1024, y);
    }
    for (int x = 0; x < 1024; x += 96) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 768);
    }
    cairo_stroke(cr);
    // Pipes along the top.
    for (int i = 0; i < 2; ++i) {
        c.Color(0.50 - 0.1 * i, 0.46 - 0.1 * i, 0.40);
        cairo_rectangle(cr, 0, 150 + i * 22, 1024, 14);
        cairo_fill(cr);
    }
    // A warning stripe along the floor.
    for (int x = -40; x < 1024; x += 40) {
        // Each slanted tile is 20 wide and leans 20 to the right over its height; the step of 40
        // leaves equal gaps between them.
        c.Color(0.85, 0.70, 0.10);
        cairo_move_to(cr, x, 700);
        cairo_line_to(cr, x + 20, 700);
        cairo_line_to(cr, x + 40, 720);
        cairo_line_to(cr, x + 20, 720);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// Detail v centred at (x, y): a gear, a nut, a spring, a bolt, a bulb and a valve wheel,
// each in its own colour, so that a pair reads at a glance.
void DrawDetail(CCanvas& c, int v, double x, double y)
{
    cairo_t* cr = c.Get();
    const double r = 36;
    cairo_set_line_width(cr, 6);
    switch (v) {
    case 0: // gear
        c.Color(0.85, 0.55, 0.15);
        // The first cairo_line_to acts as a move only because the path is empty here, so a caller
        // must not leave an unfinished path behind.
        for (int i = 0; i < 16; ++i) {
            const double a = i * kPi / 8;
            // Even steps are teeth at radius 36, odd ones gaps at about 28. Each holds its radius
            // for 70% of its 22.5 degrees, and the rest slopes to the next.
            const double rr = i % 2 == 0 ? r : r * 0.78;
            cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
            cairo_line_to(cr, x + rr * std::cos(a + kPi / 8 * 0.7), y + rr * std::sin(a + kPi / 8 * 0.7));
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // The hole runs against the outline's direction, so cairo's default winding rule leaves it
        // unfilled. The new sub-path before it prevents a line from the rim to the circle.
        cairo_arc_negative(cr, x, y, r * 0.3, 2 * kPi, 0);
        cairo_fill(cr);
        break;
    case 1: // nut
        c.Color(0.70, 0.72, 0.78);
        for (int i = 0; i < 6; ++i)
            cairo_line_to(cr, x + r * std::cos(i * kPi / 3), y + r * std::sin(i * kPi / 3));
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, x, y, r * 0.42, 2 * kPi, 0);
        cairo_fill(cr);
        break;
    case 2: // spring
        c.Color(0.30, 0.75, 0.40);
        cairo_move_to(cr, x - r, y);
        // Nine points, 9 pixels apart, alternate above and below the centre line from x - 36 to x
        // + 36.
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, x - r + i * r / 4, y + (i % 2 == 0 ? -r * 0.6 : r * 0.6));
        cairo_stroke(cr);
        break;
    case 3: // bolt
        c.Color(0.35, 0.55, 0.90);
        cairo_rectangle(cr, x - r * 0.6, y - r, r * 1.2, r * 0.5);
        cairo_fill(cr);
        cairo_rectangle(cr, x - r * 0.22, y - r * 0.5, r * 0.44, r * 1.5);
        cairo_fill(cr);
        break;
    case 4: // bulb
        c.Color(0.98, 0.92, 0.40);
        cairo_arc(cr, x, y - r * 0.2, r * 0.7, 0, 2 * kPi);
        cairo_fill(cr);
        c.Color(0.60, 0.60, 0.62);
        cairo_rectangle(cr, x - r * 0.3, y + r * 0.45, r * 0.6, r * 0.5);
        cairo_fill(cr);
        break;
    default: // valve wheel
        c.Color(0.85, 0.25, 0.25);
        cairo_arc(cr, x, y, r * 0.85, 0, 2 * kPi);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + r * 0.85 * std::cos(i * kPi / 2 + 0.4), y + r * 0.85 * std::sin(i * kPi / 2 + 0.4));
        }
        cairo_stroke(cr);
        cairo_arc(cr, x, y, r * 0.2, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    }
}

// The bench's top with the spare parts laid out in their hollows (what the lids hide).
void DrawBench(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 0, 0, kBenchHeight);
    cairo_pattern_add_color_stop_rgb(top, 0.0, 0.42, 0.30, 0.20);
    cairo_pattern_add_color_stop_rgb(top, 1.0, 0.30, 0.20, 0.13);
    c.RoundedRect(0, 0, kBenchWidth, kBenchHeight, 12);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    for (int row = 0; row < kDetailsRows; ++row)
        for (int column = 0; column < kDetailsColumns; ++column) {
            // Coordinates are local to the bench picture. Column 1 starts at 24 + 136 = 160, which
            // with the bench's left edge of 224 gives 384 on screen, the same as its cell in
            // DetailsPlace.
            const double x = kDetailsMargin + column * kDetailsStep, y = kDetailsMargin + row * kDetailsStep;
            c.Color(0.10, 0.08, 0.07);
            // The hollow has the same inset of 6 and corner radius of 8 as the lid in DrawCell, so
            // a lid covers it exactly.
            c.RoundedRect(x + 6, y + 6, kDetailsCell - 12, kDetailsCell - 12, 8);
            cairo_fill(cr);
            DrawDetail(c, kDetailsValues[row * kDetailsColumns + column], x + kDetailsCell / 2, y + kDetailsCell / 2);
        }
}

// Frame 0 the lid: a riveted steel plate with a grip; frame 1 the cell's brass frame (open in
// the middle).
void DrawCell(CCanvas& c, double x, int frame)
{
    cairo_t* cr = c.Get();
    const double s = kDetailsCell;
    if (frame == 1) {
        c.Color(0.78, 0.62, 0.30);
        cairo_set_line_width(cr, 6);
        // Half the line width equals the inset of 3, so the stroke ends at the cell's edge and
        // doesn't spill into the neighbouring frame of the strip.
        c.RoundedRect(x + 3, 3, s - 6, s - 6, 8);
        cairo_stroke(cr);
        return;
    }
    // The gradient starts at x because pattern coordinates are the canvas's, not the frame's.
    cairo_pattern_t* steel = cairo_pattern_create_linear(x, 0, x + s, s);
    cairo_pattern_add_color_stop_rgb(steel, 0.0, 0.62, 0.66, 0.70);
    cairo_pattern_add_color_stop_rgb(steel, 1.0, 0.38, 0.42, 0.46);
    c.RoundedRect(x + 6, 6, s - 12, s - 12, 8);
    cairo_set_source(cr, steel);
    cairo_fill(cr);
    cairo_pattern_destroy(steel);
    c.Color(0.25, 0.27, 0.30);
    for (const double rx : {18.0, s - 18.0})
        for (const double ry : {18.0, s - 18.0}) {
            cairo_arc(cr, x + rx, ry, 4, 0, 2 * kPi);
            cairo_fill(cr);
        }
    c.Color(0.20, 0.22, 0.25);
    c.RoundedRect(x + s * 0.3, s * 0.44, s * 0.4, s * 0.12, 4);
    cairo_fill(cr);
}

// Picture names given here must match those DetailsPlace asks for.
std::vector<uint8_t> DetailsSpr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawWorkshop(room);
    sprites.AddPicture("details-room", room);
    // Braces are needed: with parentheses this line would parse as a function declaration.
    CCanvas bench{int(kBenchWidth), int(kBenchHeight)};
    DrawBench(bench);
    sprites.AddPicture("details-bench", bench);
    CCanvas cell(kCellPixels * 2, kCellPixels);
    DrawCell(cell, 0, 0);
    DrawCell(cell, kCellPixels, 1);
    sprites.AddStrip("details-cell", cell, kCellPixels, 2, 0.0f);
    CCanvas glow(kCellPixels, kCellPixels);
    // Every stroke's inner edge falls at 4 + ring + (14 - 2 * ring) / 2 = 11 pixels, while the
    // outer edge moves inwards with each ring. The layers therefore add up to the brightest band
    // inside and fade towards the cell's border.
    for (int ring = 0; ring < 6; ++ring) {
        glow.Color(1.0, 0.9, 0.5, 0.10 + 0.08 * ring);
        cairo_set_line_width(glow.Get(), 14.0 - 2.0 * ring);
        glow.RoundedRect(4 + ring, 4 + ring, kDetailsCell - 8 - 2 * ring, kDetailsCell - 8 - 2 * ring, 10);
        cairo_stroke(glow.Get());
    }
    sprites.AddPicture("highlight", glow);
    return sprites.Bytes();
}

std::vector<uint8_t> DetailsPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* back = place.Layer("Back");
    place.Sprite(back, "room", kDetailsSpr, "details-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    place.Sprite(back, "back", kDetailsSpr, "details-bench", 0, kBenchLeft, kBenchTop, kBenchWidth, kBenchHeight);
    PlaceSDK::CPlaceLayer* field = place.Layer("Field");
    for (int row = 0; row < kDetailsRows; ++row)
        for (int column = 0; column < kDetailsColumns; ++column) {
            PlaceSDK::CPlaceSpriteObject* cell =
                place.Sprite(field, std::to_string(row) + "_" + std::to_string(column), kDetailsSpr, "details-cell", 0,
                             kDetailsLeft + float(column) * kDetailsStep, kDetailsTop + float(row) * kDetailsStep,
                             kDetailsCell, kDetailsCell);
            // The property holds the hidden part's value, 0 to 5, not a picture of the two-frame
            // strip. Cell "1_2" reads index 1 * 4 + 2 = 6, value 0, and pairs with "0_0"; each
            // value must stay in the table exactly twice for the pairs to work out.
            place.Int(cell, "frame", kDetailsValues[row * kDetailsColumns + column]);
        }
    return place.Bytes();
}

} // namespace

// Appends to the list and leaves the entries already in it alone.
void AddMiniGameDetailsFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kDetailsSpr, DetailsSpr()});
    files.push_back(SFile{"place/MiniGameDetails.place", DetailsPlace()});
}

} // namespace DemoGame
