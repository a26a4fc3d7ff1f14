// The cupboards puzzle's bookcase, teacups, signs, paper note and slide sound
// (MiniGameCupboards.h).
#include "tools/demogame/MiniGameCupboards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr const char* kCupboardsSpr = "spr/minigame-cupboards.spr";
constexpr int kCupboardsRate = 22050;
constexpr int kCupPixels = int(kCupboardsCup);
constexpr int kCupGlowPixels = int(kCupboardsCup + 2.0f * kCupboardsGlowInset);
// The order the paper tells: the cups of the top row and of the bottom row.
constexpr int kCupboardsOrder[2][3] = {{1, 0, 3}, {2, 5, 4}};

SColor CupColour(int cup)
{
    const unsigned c = kCupboardsCupColours[cup];
    return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
}

// Sign k centred at (x, y) with radius r: a ring, a triangle, a square, a star, a diamond and
// a crescent.
void SignPath(cairo_t* cr, int k, double x, double y, double r)
{
    switch (k) {
    case 0:
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, x, y, r * 0.5, 2 * kPi, 0);
        break;
    case 1:
        cairo_move_to(cr, x, y - r);
        cairo_line_to(cr, x + r * 0.95, y + r * 0.75);
        cairo_line_to(cr, x - r * 0.95, y + r * 0.75);
        cairo_close_path(cr);
        break;
    case 2: cairo_rectangle(cr, x - r * 0.8, y - r * 0.8, r * 1.6, r * 1.6); break;
    case 3:
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5;
            const double rr = i % 2 == 0 ? r : r * 0.45;
            if (i == 0)
                cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
            else
                cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        }
        cairo_close_path(cr);
        break;
    case 4:
        cairo_move_to(cr, x, y - r);
        cairo_line_to(cr, x + r * 0.75, y);
        cairo_line_to(cr, x, y + r);
        cairo_line_to(cr, x - r * 0.75, y);
        cairo_close_path(cr);
        break;
    default:
        cairo_arc(cr, x, y, r, 0.5 * kPi, 1.5 * kPi);
        cairo_arc_negative(cr, x + r * 0.45, y, r * 0.8, 1.5 * kPi, 0.5 * kPi);
        cairo_close_path(cr);
        break;
    }
}

// The library's wall and the bookcase: a dark frame with three shelves; the top and the
// bottom shelf are parted into three compartments, the middle shelf is open from side to side
// (the only way between the columns). Books fill the spaces beside the bookcase.
void DrawLibrary(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.24, 0.20, 0.16);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.12, 0.10, 0.08);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    // Wallpaper stripes.
    c.Color(1.0, 0.9, 0.7, 0.04);
    for (int x = 0; x < 1024; x += 48) {
        cairo_rectangle(cr, x, 0, 20, 768);
        cairo_fill(cr);
    }
    const double left = kCupboardsLeft - 36, top = kCupboardsTop - 36;
    const double width = 2 * kCupboardsStep + kCupboardsCup + 72, height = 2 * kCupboardsStep + kCupboardsCup + 72;
    // The case.
    c.Color(0.0, 0.0, 0.0, 0.4);
    cairo_rectangle(cr, left + 10, top + 12, width, height);
    cairo_fill(cr);
    c.Color(kWood.r * 1.2, kWood.g * 1.2, kWood.b * 1.2);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    // The back of the compartments.
    c.Color(0.16, 0.09, 0.06);
    cairo_rectangle(cr, left + 18, top + 18, width - 36, height - 36);
    cairo_fill(cr);
    // The shelves under each row and the dividers of the top and bottom rows.
    for (int row = 0; row < 3; ++row) {
        const double shelf = kCupboardsTop + row * kCupboardsStep + kCupboardsCup + 4;
        c.Color(0.55, 0.36, 0.20);
        cairo_rectangle(cr, left + 18, shelf, width - 36, 14);
        cairo_fill(cr);
        c.Color(0.0, 0.0, 0.0, 0.3);
        cairo_rectangle(cr, left + 18, shelf + 14, width - 36, 5);
        cairo_fill(cr);
        if (row == 1)
            continue;
        for (int col = 1; col < 3; ++col) {
            const double x = kCupboardsLeft + col * kCupboardsStep - (kCupboardsStep - kCupboardsCup) / 2 - 8;
            c.Color(kWood.r * 1.2, kWood.g * 1.2, kWood.b * 1.2);
            cairo_rectangle(cr, x, kCupboardsTop + row * kCupboardsStep - 18, 16, kCupboardsCup + 22);
            cairo_fill(cr);
        }
    }
    // Rows of books beside the case.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 70 : 770;
        for (int shelf = 0; shelf < 3; ++shelf) {
            const double y = 560 + shelf * 60.0;
            c.Color(0.40, 0.25, 0.14);
            cairo_rectangle(cr, x0 - 10, y + 50, 200, 8);
            cairo_fill(cr);
            for (int b = 0; b < 9; ++b) {
                const double h = 38 + (b * 7 + shelf * 5 + side * 3) % 12;
                const double hue = (b * 37 + shelf * 11 + side * 19) % 100 / 100.0;
                c.Color(0.35 + 0.4 * hue, 0.2 + 0.3 * (1 - hue), 0.18 + 0.2 * hue);
                cairo_rectangle(cr, x0 + b * 20, y + 50 - h, 16, h);
                cairo_fill(cr);
            }
        }
    }
}

// A teacup on its saucer with the cup's colour and its sign; glow 1 draws the cup's warm
// highlight halo instead, glow 2 the white hover frame.
void DrawCup(CCanvas& c, double x, int cup)
{
    cairo_t* cr = c.Get();
    const double s = kCupboardsCup;
    const SColor colour = CupColour(cup);
    // The saucer.
    c.Color(0.0, 0.0, 0.0, 0.35);
    cairo_save(cr);
    cairo_translate(cr, x + s / 2, s * 0.86);
    cairo_scale(cr, 1.0, 0.25);
    cairo_arc(cr, 0, 0, s * 0.46, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    c.Color(0.92, 0.90, 0.86);
    cairo_save(cr);
    cairo_translate(cr, x + s / 2, s * 0.82);
    cairo_scale(cr, 1.0, 0.25);
    cairo_arc(cr, 0, 0, s * 0.44, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    // The handle.
    c.Color(colour.r * 0.8, colour.g * 0.8, colour.b * 0.8);
    cairo_set_line_width(cr, 8);
    cairo_arc(cr, x + s * 0.80, s * 0.48, s * 0.13, -kPi / 2, kPi / 2);
    cairo_stroke(cr);
    // The body: wide at the rim, round at the foot.
    cairo_move_to(cr, x + s * 0.12, s * 0.22);
    cairo_line_to(cr, x + s * 0.78, s * 0.22);
    cairo_curve_to(cr, x + s * 0.78, s * 0.60, x + s * 0.66, s * 0.78, x + s * 0.45, s * 0.78);
    cairo_curve_to(cr, x + s * 0.24, s * 0.78, x + s * 0.12, s * 0.60, x + s * 0.12, s * 0.22);
    cairo_close_path(cr);
    c.Color(colour.r, colour.g, colour.b);
    cairo_fill_preserve(cr);
    c.Color(0.0, 0.0, 0.0, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The rim and the tea.
    c.Color(0.96, 0.94, 0.90);
    cairo_save(cr);
    cairo_translate(cr, x + s * 0.45, s * 0.22);
    cairo_scale(cr, 1.0, 0.18);
    cairo_arc(cr, 0, 0, s * 0.33, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    c.Color(0.45, 0.25, 0.10);
    cairo_save(cr);
    cairo_translate(cr, x + s * 0.45, s * 0.23);
    cairo_scale(cr, 1.0, 0.14);
    cairo_arc(cr, 0, 0, s * 0.27, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    // The painted sign.
    c.Color(1.0, 0.98, 0.9);
    SignPath(cr, cup, x + s * 0.45, s * 0.48, s * 0.13);
    cairo_fill(cr);
    // A shine.
    c.Color(1.0, 1.0, 1.0, 0.3);
    cairo_rectangle(cr, x + s * 0.2, s * 0.3, 6, s * 0.3);
    cairo_fill(cr);
}

void DrawGlow(CCanvas& c, double r, double g, double b, double width)
{
    cairo_t* cr = c.Get();
    const double s = kCupGlowPixels;
    for (int ring = 0; ring < 5; ++ring) {
        c.Color(r, g, b, 0.12 + 0.14 * ring);
        cairo_set_line_width(cr, width - ring * (width / 6));
        c.RoundedRect(4 + ring, 4 + ring, s - 8 - 2 * ring, s - 8 - 2 * ring, 16);
        cairo_stroke(cr);
    }
}

// Sign k as a preview on an empty place: frame 0 a faint chalk outline, frame 1 its glow.
void DrawSign(CCanvas& c, double x, int k, bool glow)
{
    cairo_t* cr = c.Get();
    const double s = kCupboardsCup;
    const SColor colour = CupColour(k);
    if (glow) {
        c.Color(colour.r, colour.g, colour.b, 0.35);
        cairo_arc(cr, x + s / 2, s / 2, s * 0.45, 0, 2 * kPi);
        cairo_fill(cr);
        c.Color(1.0, 1.0, 0.9, 0.9);
        SignPath(cr, k, x + s / 2, s / 2, s * 0.28);
        cairo_fill(cr);
        return;
    }
    c.Color(0.95, 0.90, 0.80, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_set_dash(cr, nullptr, 0, 0);
    SignPath(cr, k, x + s / 2, s / 2, s * 0.28);
    cairo_stroke(cr);
}

// The shelves' paper: the order of the cups, the top row above and the bottom row below a
// dashed line for the empty middle.
void DrawNote(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double w = 180, h = 250;
    c.Color(0.0, 0.0, 0.0, 0.35);
    cairo_rectangle(cr, 8, 10, w - 10, h - 12);
    cairo_fill(cr);
    c.Color(0.96, 0.92, 0.80);
    cairo_rectangle(cr, 2, 2, w - 10, h - 12);
    cairo_fill(cr);
    c.Color(0.6, 0.5, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 2, 2, w - 10, h - 12);
    cairo_stroke(cr);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const int cup = kCupboardsOrder[row][col];
            const SColor colour = CupColour(cup);
            const double cx = 34 + col * 52, cy = row == 0 ? 60 : 180;
            c.Color(colour.r, colour.g, colour.b);
            cairo_arc(cr, cx, cy, 22, 0, 2 * kPi);
            cairo_fill(cr);
            c.Color(1.0, 0.98, 0.9);
            SignPath(cr, cup, cx, cy, 11);
            cairo_fill(cr);
        }
    c.Color(0.4, 0.3, 0.2);
    const double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 14, 120);
    cairo_line_to(cr, w - 22, 120);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

std::vector<uint8_t> CupboardsSpr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawLibrary(room);
    sprites.AddPicture("cupboards-room", room);
    for (int cup = 0; cup < 6; ++cup) {
        CCanvas picture(kCupPixels, kCupPixels);
        DrawCup(picture, 0, cup);
        sprites.AddPicture(("cupboards-cup-" + std::to_string(cup)).c_str(), picture);
        CCanvas sign(kCupPixels * 2, kCupPixels);
        DrawSign(sign, 0, cup, false);
        DrawSign(sign, kCupPixels, cup, true);
        sprites.AddStrip(("cupboards-sign-" + std::to_string(cup)).c_str(), sign, kCupPixels, 2, 0.0f);
    }
    CCanvas glow(kCupGlowPixels, kCupGlowPixels);
    DrawGlow(glow, 1.0, 0.82, 0.35, 12);
    sprites.AddPicture("cupboards-glow", glow);
    CCanvas hover(kCupGlowPixels, kCupGlowPixels);
    DrawGlow(hover, 1.0, 1.0, 1.0, 6);
    sprites.AddPicture("cupboards-hover", hover);
    CCanvas note(180, 250);
    DrawNote(note);
    sprites.AddPicture("cupboards-note", note);
    return sprites.Bytes();
}

float PlaceLeft(int p) { return kCupboardsLeft + float(p % 3) * kCupboardsStep; }
float PlaceTop(int p) { return kCupboardsTop + float(p / 3) * kCupboardsStep; }

std::vector<uint8_t> CupboardsPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "room", kCupboardsSpr, "cupboards-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* cups = place.Layer("Cups");
    PlaceSDK::CPlaceLayer* highlights = place.Layer("Highlights");
    PlaceSDK::CPlaceLayer* signs = place.Layer("Signs");
    const float glowSize = kCupboardsCup + 2.0f * kCupboardsGlowInset;
    for (int cup = 0; cup < 6; ++cup) {
        const int p = cup < 3 ? cup : cup + 3;
        const std::string name = "cup" + std::to_string(cup);
        place.Sprite(cups, name, kCupboardsSpr, ("cupboards-cup-" + std::to_string(cup)).c_str(), 0, PlaceLeft(p),
                     PlaceTop(p), kCupboardsCup, kCupboardsCup);
        place.Sprite(highlights, name, kCupboardsSpr, "cupboards-glow", 0, PlaceLeft(p) - kCupboardsGlowInset,
                     PlaceTop(p) - kCupboardsGlowInset, glowSize, glowSize);
    }
    place.Sprite(cups, "Highlight", kCupboardsSpr, "cupboards-hover", 0, PlaceLeft(0) - kCupboardsGlowInset,
                 PlaceTop(0) - kCupboardsGlowInset, glowSize, glowSize);
    // Signs 0-2 stand on the middle row and give it its places; 3-5 share their squares.
    for (int k = 0; k < 6; ++k)
        place.Sprite(signs, "sign" + std::to_string(k), kCupboardsSpr, ("cupboards-sign-" + std::to_string(k)).c_str(),
                     0, PlaceLeft(3 + k % 3), PlaceTop(3 + k % 3), kCupboardsCup, kCupboardsCup);
    return place.Bytes();
}

// The menu's second dialog: a pass-through layer over the mini-game dialog with the paper's
// note (8203) beside the bookcase, above the result's box: the note lies over the mini-game
// dialog, so lower down it would hide the end of the result's lines.
std::vector<uint8_t> CupboardsMenuPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* layer = place.Layer("MiniGameDlg");
    PlaceSDK::CPlaceObject* dialog = place.Area(layer, "dialog", 0, 0, 1024, 768);
    place.String(dialog, "class", "CHotelMiniGameDlg2");
    place.Int(dialog, "id", 0);
    PlaceSDK::CPlaceObject* note = place.Sprite(layer, "note", kCupboardsSpr, "cupboards-note", 0, 800, 24, 180, 250);
    place.String(note, "class", "CMenuStatic");
    place.Int(note, "id", 8203);
    return place.Bytes();
}

// A cup pushed along a wooden shelf: a low scrape of filtered noise with a soft knock at the
// end.
std::vector<int16_t> CupboardsSlide()
{
    const size_t count = size_t(0.8 * kCupboardsRate);
    std::vector<int16_t> samples(count);
    uint32_t seed = 12345;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kCupboardsRate;
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        low += (noise - low) * 0.08;
        const double envelope = std::min(1.0, t * 20.0) * std::max(0.0, 1.0 - t / 0.65);
        const double knock = t > 0.62 ? std::exp(-(t - 0.62) * 40.0) * std::sin(2 * kPi * 140.0 * t) : 0.0;
        const double value = low * 2.5 * envelope * (0.8 + 0.2 * std::sin(2 * kPi * 9.0 * t)) + 0.6 * knock;
        samples[i] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 0.7 * 32767.0));
    }
    return samples;
}

} // namespace

void AddMiniGameCupboardsFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kCupboardsSpr, CupboardsSpr()});
    files.push_back(SFile{"place/MiniGameCupboards.place", CupboardsPlace()});
    files.push_back(SFile{"place/MiniGameCupboardsMenu.place", CupboardsMenuPlace()});
    files.push_back(SFile{"sound/cupboards-slide.ogg", SoundGen::OggVorbis(CupboardsSlide(), 1, kCupboardsRate, 0.5f)});
}

std::vector<SoundGen::BankEntry> MiniGameCupboardsSoundEntries()
{
    return {SoundGen::Sample("library-bookshelf", "cupboards-slide", {{"volume", "80"}})};
}

} // namespace DemoGame
