// The pictures puzzle's gallery, paintings, bars, rope and sounds (MiniGamePictures.h).
#include "tools/demogame/MiniGamePictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

// Builds everything the pictures puzzle needs in memory: sprites drawn with Cairo, a place laid
// out from the grid constants, and two synthesized sounds. PicturesSpr draws each picture on its
// own canvas and gathers them under string names; PicturesPlace refers to those names and frame
// numbers, so the two must change together. Knock and Slide return 16-bit samples.
// AddMiniGamePicturesFiles packs all of it into named files, and MiniGamePicturesSoundEntries
// describes the sounds under the same names as their files. The pieces share no mutable state,
// only constants, so the builders can run in any order.
constexpr const char* kPicturesSpr = "spr/minigame-pictures.spr";
// Samples per second, used both to synthesize the sounds and to encode them; a different value in
// one place would shift pitch and length.
constexpr int kPicturesRate = 22050;
constexpr int kPicturesGlow = 140;
// The bar and mark sizes serve both the sprite canvases and the placed objects, so the pictures
// appear unscaled.
constexpr int kBarLong = 110;
constexpr int kBarThick = 14;
constexpr int kDiagMark = 44;

// The paintings' skies, one per number, so that each reads as its own picture.
constexpr SColor kPaintingSkies[10] = {{0.90, 0.88, 0.80}, {0.85, 0.40, 0.30}, {0.92, 0.62, 0.25},
                                       {0.88, 0.80, 0.35}, {0.45, 0.70, 0.40}, {0.30, 0.62, 0.68},
                                       {0.32, 0.45, 0.80}, {0.55, 0.38, 0.75}, {0.78, 0.40, 0.62},
                                       {0.40, 0.40, 0.48}};

// The hall's gallery wall: striped paper, a dado rail, a wainscot and a lamp at each side.
void DrawGalleryWall(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.42, 0.30, 0.22);
    cairo_paint(cr);
    // A stripe every 48 pixels, 24 wide, leaves equal bands of the ground colour; the last starts
    // at 1008 and is cut off by the canvas edge.
    for (int x = 0; x < 1024; x += 48) {
        c.Color(0.47, 0.34, 0.25);
        cairo_rectangle(cr, x, 0, 24, 560);
        cairo_fill(cr);
    }
    // Gradient coordinates are canvas coordinates, not relative to the rectangle, so they repeat
    // its span of 560 to 768.
    cairo_pattern_t* wainscot = cairo_pattern_create_linear(0, 560, 0, 768);
    cairo_pattern_add_color_stop_rgb(wainscot, 0.0, kWood.r * 1.4, kWood.g * 1.4, kWood.b * 1.4);
    cairo_pattern_add_color_stop_rgb(wainscot, 1.0, kWood.r * 0.8, kWood.g * 0.8, kWood.b * 0.8);
    cairo_rectangle(cr, 0, 560, 1024, 208);
    cairo_set_source(cr, wainscot);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this only gives up the local
    // one.
    cairo_pattern_destroy(wainscot);
    c.Color(0.70, 0.55, 0.30);
    // Drawn after the wainscot because it spans 552 to 564 and covers the seam at 560.
    cairo_rectangle(cr, 0, 552, 1024, 12);
    cairo_fill(cr);
    c.Color(0.0, 0.0, 0.0, 0.25);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 8; ++i) {
        c.RoundedRect(20 + i * 128, 590, 108, 150, 6);
        cairo_stroke(cr);
    }
    // The board's plate: a darker panel behind the paintings, with room for the bars.
    c.Color(0.22, 0.14, 0.10, 0.85);
    // With the left at 312, the top at 170 and a board 400 wide, the plate spans 252 to 772 across
    // and 110 to 630 down. The 60 pixel margin holds the bars, whose centres lie 24 pixels outside
    // the board.
    c.RoundedRect(kPicturesLeft - 60, kPicturesTop - 60, 2 * kPicturesStep + kPicturesCell + 120,
                  2 * kPicturesStep + kPicturesCell + 120, 18);
    cairo_fill(cr);
    // Two wall lamps with their warm light.
    for (const double x : {150.0, 874.0}) {
        // The light fades to zero alpha at radius 120, the same radius as the arc below, so the
        // disc shows no edge.
        cairo_pattern_t* light = cairo_pattern_create_radial(x, 260, 4, x, 260, 120);
        cairo_pattern_add_color_stop_rgba(light, 0.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.55);
        cairo_pattern_add_color_stop_rgba(light, 1.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
        cairo_arc(cr, x, 260, 120, 0, 2 * kPi);
        cairo_set_source(cr, light);
        cairo_fill(cr);
        cairo_pattern_destroy(light);
        c.Color(0.75, 0.60, 0.30);
        cairo_rectangle(cr, x - 6, 262, 12, 40);
        cairo_fill(cr);
        c.Color(1.0, 0.92, 0.70);
        cairo_move_to(cr, x - 26, 262);
        cairo_line_to(cr, x + 26, 262);
        cairo_line_to(cr, x + 14, 228);
        cairo_line_to(cr, x - 14, 228);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// A five-pointed star of outer radius r at (x, y).
void Star(cairo_t* cr, double x, double y, double r)
{
    // Ten points 36 degrees apart alternate between the outer radius and 0.45 of it. The first is
    // at -90 degrees, which is straight up because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        else
            cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    }
    // Only the path is left behind; the caller sets the colour and fills it.
    cairo_close_path(cr);
}

// Painting `value` at x of the strip: a gilt frame around a landscape whose sky holds `value`
// stars in three rows of three; frame 0 is the bare canvas of the missing painting.
void DrawPainting(CCanvas& c, double x, int value)
{
    cairo_t* cr = c.Get();
    const double s = kPicturesCell;
    c.Color(0.0, 0.0, 0.0, 0.35);
    // Shadow and frame stay within the 120 pixel cell (the shadow reaches x + 118), so nothing
    // spills into the next frame of the strip.
    cairo_rectangle(cr, x + 6, 8, s - 8, s - 8);
    cairo_fill(cr);
    c.Color(0.80, 0.62, 0.22);
    cairo_rectangle(cr, x + 2, 2, s - 6, s - 6);
    cairo_fill(cr);
    c.Color(0.55, 0.40, 0.12);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x + 10, 10, s - 22, s - 22);
    cairo_stroke(cr);
    // The clamp protects only the table lookup; the star loop below uses the value as passed.
    const SColor sky = kPaintingSkies[std::clamp(value, 0, 9)];
    const double inner = s - 24;
    if (value == 0) {
        c.Color(sky.r, sky.g, sky.b);
        cairo_rectangle(cr, x + 12, 12, inner, inner);
        cairo_fill(cr);
        c.Color(0.6, 0.55, 0.45, 0.6);
        cairo_set_line_width(cr, 1);
        // The inner side is 96, so the weave lines lie 12 pixels apart, from 12 to 96.
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, x + 12, 12 + i * inner / 8);
            cairo_line_to(cr, x + 12 + inner, 12 + i * inner / 8);
        }
        cairo_stroke(cr);
        // The bare canvas ends here, without hills or stars.
        return;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 12, 0, 12 + inner);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, sky.r * 0.7, sky.g * 0.7, sky.b * 0.7);
    // Brightening by 1.2 can pass the top of the colour range, as with a red of 0.92 giving 1.104,
    // hence the cap at 1.
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, std::min(1.0, sky.r * 1.2), std::min(1.0, sky.g * 1.2),
                                     std::min(1.0, sky.b * 1.2));
    cairo_rectangle(cr, x + 12, 12, inner, inner);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    // Snowy hills at the foot of the picture.
    c.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_move_to(cr, x + 12, 12 + inner);
    cairo_curve_to(cr, x + 30, 12 + inner * 0.72, x + 60, 12 + inner * 0.82, x + 12 + inner, 12 + inner * 0.75);
    cairo_line_to(cr, x + 12 + inner, 12 + inner);
    cairo_close_path(cr);
    cairo_fill(cr);
    c.Color(1.0, 0.97, 0.75);
    // Stars fill row by row. For the fifth, i = 4 gives column 1 and row 1, so its centre is (x +
    // 60, 47.52). The third row is centred at 68.64 and with radius 9 ends above 78, clear of the
    // hills, whose curve never rises above 81.
    for (int i = 0; i < value; ++i) {
        const double sx = x + 12 + inner * (0.2 + 0.3 * (i % 3));
        const double sy = 12 + inner * (0.15 + 0.22 * (i / 3));
        Star(cr, sx, sy, 9);
        cairo_fill(cr);
    }
}

// The hover and selection glow: a warm halo around a painting.
void DrawGlow(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kPicturesGlow;
    // Each ring is narrower, more opaque and further in than the last. Ring 0 covers about -2 to
    // 10 pixels from the edge, ring 5 covers 10 to 13, so the halo brightens inwards and the
    // middle stays transparent.
    for (int ring = 0; ring < 6; ++ring) {
        c.Color(1.0, 0.92, 0.55, 0.12 + 0.07 * ring);
        cairo_set_line_width(cr, 12.0 - 1.8 * ring);
        cairo_rectangle(cr, 4 + ring * 1.5, 4 + ring * 1.5, s - 8 - ring * 3, s - 8 - ring * 3);
        cairo_stroke(cr);
    }
}

// The rope: two twisted cords crossing over a painting, knotted in the middle.
void DrawRope(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kPicturesCell;
    // Both cords are laid dark and 8 wide first, then light and 4 wide along the same lines, which
    // leaves a 2 pixel dark rim on each side. The knot comes last to hide the crossing.
    for (int pass = 0; pass < 2; ++pass) {
        c.Color(pass ? 0.85 : 0.45, pass ? 0.70 : 0.32, pass ? 0.42 : 0.15);
        cairo_set_line_width(cr, pass ? 4 : 8);
        cairo_move_to(cr, 4, 8);
        cairo_line_to(cr, s - 4, s - 8);
        cairo_move_to(cr, s - 4, 8);
        cairo_line_to(cr, 4, s - 8);
        cairo_stroke(cr);
    }
    c.Color(0.45, 0.32, 0.15);
    cairo_arc(cr, s / 2, s / 2, 12, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(0.85, 0.70, 0.42);
    cairo_arc(cr, s / 2, s / 2, 7, 0, 2 * kPi);
    cairo_fill(cr);
}

// A lit bar: a bright green glass rod with a white core.
void DrawBar(CCanvas& c, double w, double h)
{
    cairo_t* cr = c.Get();
    c.Color(0.30, 1.0, 0.45, 0.9);
    // A radius of half the shorter side makes the ends fully round, whichever way the bar lies.
    c.RoundedRect(0, 0, w, h, std::min(w, h) / 2);
    cairo_fill(cr);
    c.Color(0.85, 1.0, 0.88, 0.95);
    // The core is inset 6 pixels at the ends and 4 along the sides: a 110 x 14 bar gets a 98 x 6
    // core, a 14 x 110 bar a 6 x 98 one.
    c.RoundedRect(w > h ? 6 : 4, w > h ? 4 : 6, w > h ? w - 12 : w - 8, w > h ? h - 8 : h - 12, 3);
    cairo_fill(cr);
}

std::vector<uint8_t> PicturesSpr()
{
    CSprBuilder sprites;
    CCanvas wall(1024, 768);
    DrawGalleryWall(wall);
    sprites.AddPicture("pictures-wall", wall);
    const int cell = int(kPicturesCell);
    // Painting n sits in frame n, at x = 120 n, so the numbers in kPicturesStart serve directly as
    // frame indices.
    CCanvas paintings(cell * 10, cell);
    for (int value = 0; value < 10; ++value)
        DrawPainting(paintings, value * cell, value);
    sprites.AddStrip("painting", paintings, cell, 10, 0.0f);
    CCanvas glow(kPicturesGlow, kPicturesGlow);
    DrawGlow(glow);
    sprites.AddPicture("highlight", glow);
    CCanvas rope(cell, cell);
    DrawRope(rope);
    sprites.AddPicture("rope", rope);
    CCanvas horz(kBarLong, kBarThick);
    DrawBar(horz, kBarLong, kBarThick);
    sprites.AddPicture("bar-horz", horz);
    CCanvas vert(kBarThick, kBarLong);
    DrawBar(vert, kBarThick, kBarLong);
    sprites.AddPicture("bar-vert", vert);
    // The diagonals' marks: a round lamp with an arrow along its diagonal (frame 0 the main,
    // frame 1 the anti-diagonal).
    CCanvas diag(kDiagMark * 2, kDiagMark);
    for (int frame = 0; frame < 2; ++frame) {
        cairo_t* cr = diag.Get();
        // The centres are at x = 22 and 66; the radius of 20 leaves 2 pixels free around each
        // lamp, which keeps the frames apart.
        const double cx = frame * kDiagMark + kDiagMark / 2.0, cy = kDiagMark / 2.0;
        diag.Color(0.30, 1.0, 0.45, 0.9);
        cairo_arc(cr, cx, cy, kDiagMark / 2.0 - 2, 0, 2 * kPi);
        cairo_fill(cr);
        diag.Color(0.95, 1.0, 0.95);
        cairo_set_line_width(cr, 4);
        // The sign mirrors the stroke: frame 0 runs from upper left to lower right, frame 1 from
        // upper right to lower left.
        const double d = frame == 0 ? 1.0 : -1.0;
        cairo_move_to(cr, cx - 10 * d, cy - 10);
        cairo_line_to(cr, cx + 10 * d, cy + 10);
        cairo_stroke(cr);
    }
    sprites.AddStrip("bar-diag", diag, kDiagMark, 2, 0.0f);
    return sprites.Bytes();
}

// A bar whose position is its centre (the game draws bars centred on their position).
void CentredBar(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const std::string& name, const char* sprite,
                int frame, float cx, float cy, float w, float h)
{
    PlaceSDK::CPlaceSpriteObject* bar = place.Sprite(layer, name, kPicturesSpr, sprite, frame, cx, cy, w, h);
    // Without this pivot the centre coordinates computed by PicturesPlace would not land on the
    // bar's middle.
    bar->Transform().pivot = {0.5f, 0.5f, 0.0f};
}

std::vector<uint8_t> PicturesPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "wall", kPicturesSpr, "pictures-wall", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* field = place.Layer("Field");
    for (int row = 0; row < kPicturesGrid; ++row)
        for (int column = 0; column < kPicturesGrid; ++column) {
            // Row 2, column 1 becomes object "2_1" with frame 6 at (452, 450).
            PlaceSDK::CPlaceSpriteObject* painting =
                place.Sprite(field, std::to_string(row) + "_" + std::to_string(column), kPicturesSpr, "painting",
                             kPicturesStart[row][column], kPicturesLeft + float(column) * kPicturesStep,
                             kPicturesTop + float(row) * kPicturesStep, kPicturesCell, kPicturesCell);
            // Only this object receives the flag; the rope is not placed as an object of its own.
            if (row == kPicturesTiedRow && column == kPicturesTiedColumn)
                place.Bool(painting, "rope", true);
        }
    // The outer edges of the last cells, 712 and 570. The factor 2 stands for two steps between
    // three cells, here and in the plate of DrawGalleryWall, so a different kPicturesGrid needs
    // both changed.
    const float boardRight = kPicturesLeft + 2.0f * kPicturesStep + kPicturesCell;
    const float boardBottom = kPicturesTop + 2.0f * kPicturesStep + kPicturesCell;
    PlaceSDK::CPlaceLayer* horz = place.Layer("HighlightHorz");
    // Half a cell is added to reach the column's middle: column 0 gets its bar at (372, 594),
    // spanning 317 to 427 under a painting that spans 312 to 432.
    for (int column = 0; column < kPicturesGrid; ++column)
        CentredBar(place, horz, "column" + std::to_string(column), "bar-horz", 0,
                   kPicturesLeft + float(column) * kPicturesStep + kPicturesCell / 2.0f, boardBottom + 24.0f,
                   float(kBarLong), float(kBarThick));
    PlaceSDK::CPlaceLayer* vert = place.Layer("HighlightVert");
    for (int row = 0; row < kPicturesGrid; ++row)
        CentredBar(place, vert, "row" + std::to_string(row), "bar-vert", 0, boardRight + 24.0f,
                   kPicturesTop + float(row) * kPicturesStep + kPicturesCell / 2.0f, float(kBarThick),
                   float(kBarLong));
    PlaceSDK::CPlaceLayer* diag = place.Layer("HighlightDiag");
    // Each mark sits at the lower end of its diagonal: the main one at (736, 594), the
    // anti-diagonal at (288, 594).
    CentredBar(place, diag, "main", "bar-diag", 0, boardRight + 24.0f, boardBottom + 24.0f, float(kDiagMark),
               float(kDiagMark));
    CentredBar(place, diag, "anti", "bar-diag", 1, kPicturesLeft - 24.0f, boardBottom + 24.0f, float(kDiagMark),
               float(kDiagMark));
    return place.Bytes();
}

// A wooden knock: a short, damped low tone with a click at its start.
std::vector<int16_t> Knock()
{
    const size_t count = size_t(0.15 * kPicturesRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kPicturesRate;
        // The decay leaves about 0.0025 of the level after 0.15 s, so the cut at the end is barely
        // a step.
        const double body = std::sin(2 * kPi * 420.0 * t) * std::exp(-t * 40.0);
        // The click fades linearly to zero at 4 ms, about 88 samples, so it stops without a jump.
        const double click = t < 0.004 ? std::sin(2 * kPi * 2400.0 * t) * (1.0 - t / 0.004) : 0.0;
        // The weights 0.7 and 0.3 add up to 1, so the peak cannot exceed 0.8 of full scale and no
        // clamp is needed before the narrowing.
        samples[i] = int16_t(std::lround((0.7 * body + 0.3 * click) * 0.8 * 32767.0));
    }
    return samples;
}

// A painting sliding along the wall: filtered noise swelling and fading over 0.9 s.
std::vector<int16_t> Slide()
{
    const size_t count = size_t(0.9 * kPicturesRate);
    std::vector<int16_t> samples(count);
    // A fixed seed yields the same noise, and so the same samples, on every run.
    uint32_t seed = 12345u;
    double smooth = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kPicturesRate;
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, which is well
        // defined.
        seed = seed * 1664525u + 1013904223u;
        // The low 8 bits are dropped, as they are the least random in such a generator; the
        // remaining 24 map to -1 up to just below 1.
        const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        // A one-pole low-pass: each sample moves 8 percent of the way to the noise, which removes
        // the hiss but also lowers the level.
        smooth += (noise - smooth) * 0.08;
        // Zero at the start, full at 0.45 s and back near zero at the end; the 0.9 must match the
        // length used for the count.
        const double envelope = std::sin(kPi * t / 0.9);
        // The gain of 3 makes up for the level lost in the filter and can overshoot, so the clamp
        // must come before the conversion to 16 bits.
        samples[i] = int16_t(std::lround(std::clamp(smooth * 3.0 * envelope, -1.0, 1.0) * 0.6 * 32767.0));
    }
    return samples;
}

} // namespace

void AddMiniGamePicturesFiles(std::vector<SFile>& files)
{
    // The path is the same constant that the place's objects carry, so they refer to this very
    // file.
    files.push_back(SFile{kPicturesSpr, PicturesSpr()});
    files.push_back(SFile{"place/MiniGamePictures.place", PicturesPlace()});
    files.push_back(SFile{"sound/pictures_puzzle_select.ogg", SoundGen::OggVorbis(Knock(), 1, kPicturesRate, 0.5f)});
    files.push_back(SFile{"sound/pictures_puzzle_move.ogg", SoundGen::OggVorbis(Slide(), 1, kPicturesRate, 0.5f)});
}

// The names must equal the stems of the .ogg files added above; renaming a sound means changing
// both functions.
std::vector<SoundGen::BankEntry> MiniGamePicturesSoundEntries()
{
    return {SoundGen::Sample("pictures_puzzle_select", "pictures_puzzle_select", {{"volume", "70"}}),
            SoundGen::Sample("pictures_puzzle_move", "pictures_puzzle_move", {{"volume", "60"}})};
}

} // namespace DemoGame
