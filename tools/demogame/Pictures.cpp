// The pictures of the data set, drawn with Cairo: the hotel at night, snowflakes, the loading
// screen, the cursors, the portraits.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/base/Random.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Finale.h"
#include "tools/demogame/UnitBalloons.h"
#include "tools/demogame/GameScreen.h"
#include "tools/demogame/Units.h"
#include "tools/demogame/VideoMessages.h"

namespace DemoGame {

namespace {

void Fill(CCanvas& c, const SColor& color, double alpha = 1.0) { c.Color(color.r, color.g, color.b, alpha); }

// A snowy pine: three stacked triangles with snow on their edges.
void DrawPine(CCanvas& c, double x, double base, double height)
{
    cairo_t* cr = c.Get();
    Fill(c, kWood);
    cairo_rectangle(cr, x - height * 0.04, base - height * 0.12, height * 0.08, height * 0.12);
    cairo_fill(cr);
    for (int tier = 0; tier < 3; ++tier) {
        const double bottom = base - height * (0.1 + tier * 0.26);
        const double width = height * (0.46 - tier * 0.1);
        const double top = bottom - height * 0.42;
        Fill(c, kPine);
        cairo_move_to(cr, x - width / 2, bottom);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + width / 2, bottom);
        cairo_close_path(cr);
        cairo_fill(cr);
        Fill(c, kSnow);
        cairo_move_to(cr, x - width / 2, bottom);
        cairo_curve_to(cr, x - width / 4, bottom - height * 0.06, x - width / 8, bottom + height * 0.02, x, bottom - height * 0.03);
        cairo_curve_to(cr, x + width / 8, bottom + height * 0.02, x + width / 4, bottom - height * 0.06, x + width / 2, bottom);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The hotel: a wooden building of three floors with a snowy roof and lit windows.
void DrawHotel(CCanvas& c, double x, double base, double width, double lights)
{
    cairo_t* cr = c.Get();
    const double height = width * 0.52;
    const double top = base - height;
    // Walls with planks.
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, top, 0, base);
    cairo_pattern_add_color_stop_rgb(wall, 0, 0.45, 0.27, 0.17);
    cairo_pattern_add_color_stop_rgb(wall, 1, 0.30, 0.17, 0.11);
    cairo_set_source(cr, wall);
    cairo_rectangle(cr, x, top, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(wall);
    c.Color(0.22, 0.12, 0.08, 0.5);
    cairo_set_line_width(cr, 1.5);
    for (double y = top + 14; y < base; y += 14) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
    }
    cairo_stroke(cr);
    // Windows: three floors.
    const int columns = 7;
    const double cell = width / columns;
    for (int floor = 0; floor < 3; ++floor)
        for (int column = 0; column < columns; ++column) {
            if (floor == 0 && column == columns / 2)
                continue; // the door
            const double wx = x + cell * column + cell * 0.28;
            const double wy = top + height * (0.12 + floor * 0.29);
            const double ww = cell * 0.44;
            const double wh = height * 0.17;
            const bool lit = ((column * 3 + floor * 5) % 4) != 0;
            cairo_pattern_t* glass = cairo_pattern_create_radial(wx + ww / 2, wy + wh / 2, 1, wx + ww / 2, wy + wh / 2, ww);
            if (lit) {
                cairo_pattern_add_color_stop_rgba(glass, 0, 1.0, 0.92, 0.62, 0.55 + 0.45 * lights);
                cairo_pattern_add_color_stop_rgba(glass, 1, 0.95, 0.62, 0.25, 0.55 + 0.45 * lights);
            } else {
                cairo_pattern_add_color_stop_rgb(glass, 0, 0.16, 0.20, 0.32);
                cairo_pattern_add_color_stop_rgb(glass, 1, 0.10, 0.12, 0.22);
            }
            cairo_set_source(cr, glass);
            cairo_rectangle(cr, wx, wy, ww, wh);
            cairo_fill(cr);
            cairo_pattern_destroy(glass);
            c.Color(0.20, 0.11, 0.07);
            cairo_set_line_width(cr, 3);
            cairo_rectangle(cr, wx, wy, ww, wh);
            cairo_move_to(cr, wx + ww / 2, wy);
            cairo_line_to(cr, wx + ww / 2, wy + wh);
            cairo_stroke(cr);
            Fill(c, kSnow);
            cairo_rectangle(cr, wx - 3, wy + wh - 1, ww + 6, 5);
            cairo_fill(cr);
        }
    // The door with its warm light and a lamp.
    const double dx = x + cell * (columns / 2) + cell * 0.2;
    const double dw = cell * 0.6;
    const double dh = height * 0.26;
    c.Color(0.95, 0.72, 0.36, 0.9);
    c.RoundedRect(dx, base - dh, dw, dh, 6);
    cairo_fill(cr);
    c.Color(0.25, 0.13, 0.08);
    cairo_set_line_width(cr, 3);
    c.RoundedRect(dx, base - dh, dw, dh, 6);
    cairo_stroke(cr);
    // The roof, heavy with snow.
    Fill(c, kWood);
    cairo_move_to(cr, x - width * 0.06, top + 4);
    cairo_line_to(cr, x + width * 0.5, top - height * 0.55);
    cairo_line_to(cr, x + width * 1.06, top + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    Fill(c, kSnow);
    cairo_move_to(cr, x - width * 0.08, top + 8);
    cairo_line_to(cr, x + width * 0.5, top - height * 0.6);
    cairo_line_to(cr, x + width * 1.08, top + 8);
    cairo_curve_to(cr, x + width * 0.9, top + 22, x + width * 0.75, top + 2, x + width * 0.6, top + 16);
    cairo_curve_to(cr, x + width * 0.45, top + 26, x + width * 0.3, top + 4, x + width * 0.15, top + 18);
    cairo_curve_to(cr, x + width * 0.05, top + 24, x - width * 0.02, top + 14, x - width * 0.08, top + 8);
    cairo_fill(cr);
    // A chimney with snow on it.
    Fill(c, kWood);
    cairo_rectangle(cr, x + width * 0.72, top - height * 0.5, width * 0.07, height * 0.32);
    cairo_fill(cr);
    Fill(c, kSnow);
    c.RoundedRect(x + width * 0.71, top - height * 0.53, width * 0.09, 12, 5);
    cairo_fill(cr);
}

} // namespace

void DrawHotelAtNight(CCanvas& c, double lights, double hotelCentre)
{
    cairo_t* cr = c.Get();
    const double w = c.Width();
    const double h = c.Height();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, kNightTop.r, kNightTop.g, kNightTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.75, kNightBottom.r, kNightBottom.g, kNightBottom.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.45, 0.55, 0.74);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    Engine::CRandom random;
    random.Seed(1234);
    for (int i = 0; i < 180; ++i) {
        const double x = random.NextFloat() * w;
        const double y = random.NextFloat() * h * 0.6;
        const double r = 0.6 + random.NextFloat() * 1.4;
        c.Color(1, 1, 1, 0.3 + random.NextFloat() * 0.6);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // The moon with its glow.
    const double mx = w * 0.72;
    const double my = h * 0.2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(mx, my, h * 0.03, mx, my, h * 0.16);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.9, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, mx, my, h * 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    c.Color(0.98, 0.97, 0.88);
    cairo_arc(cr, mx, my, h * 0.045, 0, 2 * kPi);
    cairo_fill(cr);

    // Far hills, then the near snowfield.
    Fill(c, kSnowShade);
    cairo_move_to(cr, 0, h * 0.68);
    cairo_curve_to(cr, w * 0.2, h * 0.58, w * 0.4, h * 0.70, w * 0.6, h * 0.62);
    cairo_curve_to(cr, w * 0.75, h * 0.57, w * 0.9, h * 0.64, w, h * 0.60);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i)
        DrawPine(c, w * (0.05 + i * 0.11), h * (0.68 + 0.02 * std::sin(i * 1.7)), h * (0.16 + 0.05 * ((i * 7) % 3)));
    DrawHotel(c, w * (hotelCentre - 0.15), h * 0.82, w * 0.30, lights);
    cairo_pattern_t* field = cairo_pattern_create_linear(0, h * 0.78, 0, h);
    cairo_pattern_add_color_stop_rgb(field, 0, kSnow.r, kSnow.g, kSnow.b);
    cairo_pattern_add_color_stop_rgb(field, 1, kSnowShade.r, kSnowShade.g, kSnowShade.b);
    cairo_set_source(cr, field);
    cairo_move_to(cr, 0, h * 0.82);
    cairo_curve_to(cr, w * 0.3, h * 0.78, w * 0.7, h * 0.84, w, h * 0.79);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(field);
    // Warm light on the snow before the door.
    cairo_pattern_t* pool =
        cairo_pattern_create_radial(w * hotelCentre, h * 0.83, 4, w * hotelCentre, h * 0.83, w * 0.12);
    cairo_pattern_add_color_stop_rgba(pool, 0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.45 * lights);
    cairo_pattern_add_color_stop_rgba(pool, 1, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
    cairo_set_source(cr, pool);
    cairo_paint(cr);
    cairo_pattern_destroy(pool);
    // Snow in the air.
    for (int i = 0; i < 140; ++i) {
        const double x = random.NextFloat() * w;
        const double y = random.NextFloat() * h;
        const double r = 1.0 + random.NextFloat() * 2.5;
        c.Color(1, 1, 1, 0.5 + random.NextFloat() * 0.4);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void DrawSnowflake(CCanvas& c, double radius)
{
    cairo_t* cr = c.Get();
    const double cx = c.Width() / 2.0;
    const double cy = c.Height() / 2.0;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void DrawLoadingBackground(CCanvas& c, double barX, double barY, double barW, double barH)
{
    DrawHotelAtNight(c, 0.8);
    cairo_t* cr = c.Get();
    // A panel for the title and the bar.
    c.Color(0.04, 0.07, 0.16, 0.72);
    c.RoundedRect(barX - 60, barY - 130, barW + 120, barH + 190, 26);
    cairo_fill(cr);
    c.Color(1, 1, 1, 0.25);
    cairo_set_line_width(cr, 2);
    c.RoundedRect(barX - 60, barY - 130, barW + 120, barH + 190, 26);
    cairo_stroke(cr);
    c.Font("DejaVuSerif-Bold", 54);
    c.Color(kSnow.r, kSnow.g, kSnow.b);
    c.OutlinedText("Orvanta", barX + barW / 2, barY - 56, 1, 3, 0.07, 0.13, 0.23, 1);
    c.Font("DejaVuSans", 22);
    c.Color(0.85, 0.89, 0.97);
    c.Text("Loading\u2026", barX + barW / 2, barY - 16, 1);
    // The bar's empty track.
    c.Color(0.02, 0.04, 0.10, 0.9);
    c.RoundedRect(barX - 4, barY - 4, barW + 8, barH + 8, (barH + 8) / 2);
    cairo_fill(cr);
    c.Color(1, 1, 1, 0.35);
    cairo_set_line_width(cr, 2);
    c.RoundedRect(barX - 4, barY - 4, barW + 8, barH + 8, (barH + 8) / 2);
    cairo_stroke(cr);
}

void DrawLoadingBar(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double w = c.Width();
    const double h = c.Height();
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.88, 0.55);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, kWarmLight.r, kWarmLight.g - 0.1, kWarmLight.b - 0.15);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.85, 0.45, 0.15);
    cairo_set_source(cr, fill);
    c.RoundedRect(0, 0, w, h, h / 2);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    c.Color(1, 1, 1, 0.35);
    c.RoundedRect(4, 3, w - 8, h * 0.35, h * 0.17);
    cairo_fill(cr);
}

namespace {

// The arrow: white with a dark rim, its tip at (4, 6); a glint travels along its edge.
void DrawArrow(CCanvas& c, double ox, int frame)
{
    cairo_t* cr = c.Get();
    auto path = [&] {
        cairo_move_to(cr, ox + 4, 6);
        cairo_line_to(cr, ox + 4, 34);
        cairo_line_to(cr, ox + 11, 27);
        cairo_line_to(cr, ox + 16, 38);
        cairo_line_to(cr, ox + 21, 36);
        cairo_line_to(cr, ox + 16, 25);
        cairo_line_to(cr, ox + 26, 25);
        cairo_close_path(cr);
    };
    c.Color(0, 0, 0, 0.3);
    cairo_save(cr);
    cairo_translate(cr, 2, 2);
    path();
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    cairo_pattern_t* body = cairo_pattern_create_linear(ox, 6, ox + 20, 36);
    cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.78, 0.87, 1.0);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    c.Color(0.08, 0.12, 0.28);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // A small twinkling star by the tip.
    const double glint = 0.35 + 0.65 * std::fabs(std::sin(frame * kPi / 6.0));
    const double sx = ox + 10;
    const double sy = 11;
    c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b, glint);
    cairo_set_line_width(cr, 1.4);
    for (int arm = 0; arm < 4; ++arm) {
        const double angle = arm * kPi / 4 + frame * kPi / 12;
        cairo_move_to(cr, sx - std::cos(angle) * 4 * glint, sy - std::sin(angle) * 4 * glint);
        cairo_line_to(cr, sx + std::cos(angle) * 4 * glint, sy + std::sin(angle) * 4 * glint);
    }
    cairo_stroke(cr);
}

// A red woollen mitten; pointing (frame 0, finger at (15, 6)), open (1) or gripping (2).
void DrawMitten(CCanvas& c, double ox, int frame)
{
    cairo_t* cr = c.Get();
    cairo_save(cr);
    cairo_translate(cr, ox, 0);
    auto outline = [&] {
        if (frame == 0) {
            // The pointing finger up, the fist below.
            c.RoundedRect(11, 5, 8, 18, 4);
            c.RoundedRect(9, 17, 22, 18, 7);
        } else if (frame == 1) {
            c.RoundedRect(9, 8, 22, 26, 10);
            c.RoundedRect(4, 17, 9, 14, 4);
        } else {
            c.RoundedRect(10, 13, 21, 20, 9);
            c.RoundedRect(6, 20, 8, 10, 4);
        }
    };
    c.Color(0, 0, 0, 0.3);
    cairo_save(cr);
    cairo_translate(cr, 2, 2);
    outline();
    cairo_fill(cr);
    cairo_restore(cr);
    outline();
    c.Color(0.82, 0.16, 0.18);
    cairo_fill_preserve(cr);
    c.Color(0.35, 0.05, 0.08);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The white cuff.
    c.Color(kSnow.r, kSnow.g, kSnow.b);
    c.RoundedRect(10, 33, 20, 6, 3);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A portrait's round night-blue ground of radius r about (cx, cy); the drawing after it is
// clipped to the round (the caller restores the context).
void DrawPortraitGround(CCanvas& c, double cx, double cy, double r)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* back = cairo_pattern_create_radial(cx, cy - r * 0.3, 2, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(back, 0, 0.35, 0.45, 0.70);
    cairo_pattern_add_color_stop_rgb(back, 1, 0.12, 0.18, 0.36);
    cairo_set_source(cr, back);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(back);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
}

// The avatar of a voice on the radio: a wooden set with its loudspeaker's grille, a dial and an
// aerial, and sound waves beside it, on a portrait's round night-blue ground.
void DrawRadioPortrait(CCanvas& c, double ox, double size)
{
    cairo_t* cr = c.Get();
    const double cx = ox + size / 2;
    const double cy = size / 2;
    const double r = size * 0.46;
    DrawPortraitGround(c, cx, cy, r);
    // The aerial, leaning right.
    c.Color(0.78, 0.80, 0.84);
    cairo_set_line_width(cr, size * 0.03);
    cairo_move_to(cr, cx + r * 0.25, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.55, cy - r * 0.85);
    cairo_stroke(cr);
    cairo_arc(cr, cx + r * 0.55, cy - r * 0.85, size * 0.03, 0, 2 * kPi);
    cairo_fill(cr);
    // The wooden case.
    const double left = cx - r * 0.62, top = cy - r * 0.38, width = r * 1.24, height = r * 0.86;
    c.RoundedRect(left, top, width, height, r * 0.12);
    c.Color(0.55, 0.32, 0.16);
    cairo_fill_preserve(cr);
    c.Color(0.30, 0.16, 0.07);
    cairo_set_line_width(cr, size * 0.025);
    cairo_stroke(cr);
    // The loudspeaker's grille: a dark cloth disc with brass rings.
    const double gx = left + width * 0.36, gy = top + height * 0.5, gr = height * 0.36;
    c.Color(0.20, 0.22, 0.20);
    cairo_arc(cr, gx, gy, gr, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(0.85, 0.72, 0.30);
    cairo_set_line_width(cr, size * 0.015);
    for (double ring = 0.3; ring < 1.0; ring += 0.3) {
        cairo_arc(cr, gx, gy, gr * ring, 0, 2 * kPi);
        cairo_stroke(cr);
    }
    // The dial and a knob on the right.
    c.Color(0.95, 0.85, 0.45);
    c.RoundedRect(left + width * 0.68, top + height * 0.18, width * 0.22, height * 0.26, size * 0.02);
    cairo_fill(cr);
    c.Color(0.15, 0.1, 0.08);
    cairo_arc(cr, left + width * 0.79, top + height * 0.7, height * 0.1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
    // Sound waves on the left, out of the grille.
    c.Color(0.95, 0.95, 1.0, 0.85);
    cairo_set_line_width(cr, size * 0.025);
    for (int wave = 1; wave <= 2; ++wave) {
        cairo_arc(cr, gx, gy, gr + size * 0.07 * wave, 0.75 * kPi, 1.25 * kPi);
        cairo_stroke(cr);
    }
    c.Color(0.85, 0.9, 1.0);
    cairo_set_line_width(cr, size * 0.035);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
}

// A portrait of look n (0..5): face, hair and a winter hat or scarf of the look's colour.
// What a face wears besides its colours: the speakers of the messages are told apart from the
// guests (and from each other) by these as much as by their colours.
enum EPortraitExtra : unsigned
{
    kPortraitGlasses = 1u,
    kPortraitBeard = 2u,
    kPortraitCookHat = 4u,
    kPortraitChain = 8u,
    kPortraitUnknown = 16u,
};

void DrawPortraitOf(CCanvas& c, double ox, double size, const SUnitLook& unit, unsigned extras, bool hovered);

void DrawPortrait(CCanvas& c, double ox, double size, int look, bool hovered)
{
    // The colours of the figure that walks in the hotel for this look (and of its portrait in
    // the character selection).
    DrawPortraitOf(c, ox, size, UnitLook(look % 6 + 1), 0u, hovered);
}

// The face of a message's speaker (codes 1 .. 9 but the radio's): people of the hotel's past,
// none of them dressed as a guest the player can pick, none like another.
void DrawSpeakerPortrait(CCanvas& c, double ox, double size, int speaker)
{
    const SLookRgb light{0.96, 0.80, 0.66}, dark{0.70, 0.50, 0.36};
    struct SSpeakerLook
    {
        SUnitLook look;
        unsigned extras;
    };
    static const SSpeakerLook looks[9] = {
        // The keeper: silver hair, a moss-green cardigan.
        {{{0.36, 0.44, 0.30}, {}, {0.82, 0.82, 0.86}, light, true, false}, kPortraitGlasses},
        // Her handyman: a brown work jacket and a fair beard.
        {{{0.50, 0.32, 0.16}, {}, {0.78, 0.62, 0.30}, light, false, false}, kPortraitBeard},
        // The doctor: a grey suit, grey hair and round glasses.
        {{{0.30, 0.30, 0.34}, {}, {0.55, 0.55, 0.58}, dark, false, false}, kPortraitGlasses},
        // The little girl: a pink coat and red hair.
        {{{0.92, 0.50, 0.66}, {}, {0.80, 0.36, 0.14}, light, true, false}, 0u},
        // The mayor: a black coat with the golden chain of office.
        {{{0.10, 0.10, 0.13}, {}, {0.40, 0.40, 0.42}, light, false, false}, kPortraitChain},
        // The radio has a picture of its own.
        {{}, 0u},
        // The night watchman: a navy uniform, a white beard.
        {{{0.14, 0.20, 0.40}, {}, {0.92, 0.92, 0.92}, dark, false, false}, kPortraitBeard},
        // The cook: white jacket and hat.
        {{{0.94, 0.94, 0.90}, {}, {0.30, 0.20, 0.12}, light, false, false}, kPortraitCookHat},
        // Nobody knows who: a shadow with a question mark.
        {{{0.16, 0.16, 0.20}, {}, {0.10, 0.10, 0.12}, light, false, false}, kPortraitUnknown},
    };
    const int index = std::clamp(speaker, 1, 9) - 1;
    DrawPortraitOf(c, ox, size, looks[index].look, looks[index].extras, false);
}

void DrawPortraitOf(CCanvas& c, double ox, double size, const SUnitLook& unit, unsigned extras, bool hovered)
{
    const auto colour = [](const SLookRgb& rgb) { return SColor{rgb.r, rgb.g, rgb.b}; };
    cairo_t* cr = c.Get();
    const double cx = ox + size / 2;
    const double cy = size / 2;
    const double r = size * 0.46;
    DrawPortraitGround(c, cx, cy, r);
    Fill(c, colour(unit.coat));
    cairo_arc(cr, cx, cy + r * 1.05, r * 0.75, 0, 2 * kPi);
    cairo_fill(cr);
    // Hair: long hair falls behind the face to the shoulders.
    Fill(c, colour(unit.hair));
    if (unit.longHair) {
        c.RoundedRect(cx - r * 0.44, cy - r * 0.3, r * 0.88, r * 0.8, r * 0.2);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy - r * 0.05, r * 0.42, 0, 2 * kPi);
    cairo_fill(cr);
    Fill(c, colour(unit.skin));
    cairo_arc(cr, cx, cy + r * 0.02, r * 0.34, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(0.15, 0.1, 0.1);
    cairo_arc(cr, cx - r * 0.12, cy - r * 0.02, r * 0.045, 0, 2 * kPi);
    cairo_arc(cr, cx + r * 0.12, cy - r * 0.02, r * 0.045, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(0.6, 0.25, 0.2);
    cairo_set_line_width(cr, size * 0.025);
    cairo_arc(cr, cx, cy + r * 0.08, r * 0.13, 0.2 * kPi, 0.8 * kPi);
    cairo_stroke(cr);
    // A knitted hat with a bobble, for the looks that wear one.
    if (unit.hat) {
        c.Color(unit.coat.r * 0.7, unit.coat.g * 0.7, unit.coat.b * 0.7);
        cairo_arc(cr, cx, cy - r * 0.18, r * 0.4, kPi, 2 * kPi);
        cairo_fill(cr);
        Fill(c, kSnow);
        c.RoundedRect(cx - r * 0.44, cy - r * 0.24, r * 0.88, r * 0.14, r * 0.07);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy - r * 0.62, r * 0.1, 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (extras & kPortraitBeard) {
        Fill(c, colour(unit.hair));
        cairo_move_to(cr, cx - r * 0.33, cy + r * 0.06);
        cairo_curve_to(cr, cx - r * 0.30, cy + r * 0.52, cx + r * 0.30, cy + r * 0.52, cx + r * 0.33, cy + r * 0.06);
        cairo_curve_to(cr, cx + r * 0.18, cy + r * 0.18, cx - r * 0.18, cy + r * 0.18, cx - r * 0.33, cy + r * 0.06);
        cairo_fill(cr);
    }
    if (extras & kPortraitGlasses) {
        c.Color(0.12, 0.12, 0.14);
        cairo_set_line_width(cr, size * 0.03);
        for (const double side : {-1.0, 1.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + side * r * 0.14, cy - r * 0.02, r * 0.11, 0, 2 * kPi);
        }
        cairo_move_to(cr, cx - r * 0.03, cy - r * 0.04);
        cairo_line_to(cr, cx + r * 0.03, cy - r * 0.04);
        cairo_stroke(cr);
    }
    if (extras & kPortraitCookHat) {
        Fill(c, SColor{0.98, 0.98, 0.98});
        c.RoundedRect(cx - r * 0.32, cy - r * 0.62, r * 0.64, r * 0.36, r * 0.05);
        cairo_fill(cr);
        for (const double side : {-0.2, 0.0, 0.2}) {
            cairo_arc(cr, cx + side * r, cy - r * 0.66, r * 0.2, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    if (extras & kPortraitChain) {
        c.Color(0.95, 0.78, 0.25);
        cairo_set_line_width(cr, size * 0.04);
        cairo_arc(cr, cx, cy + r * 0.45, r * 0.42, 0.15 * kPi, 0.85 * kPi);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + r * 0.9, r * 0.1, 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (extras & kPortraitUnknown) {
        // A large question mark over the face.
        c.Color(0.20, 0.16, 0.30);
        cairo_set_line_width(cr, size * 0.06);
        cairo_arc(cr, cx, cy - r * 0.1, r * 0.17, 1.0 * kPi, 2.3 * kPi);
        cairo_line_to(cr, cx, cy + r * 0.14);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + r * 0.27, r * 0.05, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    c.Color(hovered ? 1.0 : 0.85, hovered ? 0.85 : 0.9, hovered ? 0.45 : 1.0);
    cairo_set_line_width(cr, hovered ? size * 0.06 : size * 0.035);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
}

} // namespace

std::vector<uint8_t> ControlsSpr()
{
    CSprBuilder sprites;
    constexpr int kCell = 40;
    constexpr int kArrowFrames = 6;
    CCanvas arrow(kCell * kArrowFrames, kCell);
    for (int i = 0; i < kArrowFrames; ++i)
        DrawArrow(arrow, i * kCell, i);
    sprites.AddStrip("cursor-arrow", arrow, kCell, kArrowFrames, 6.0f);
    CCanvas hand(kCell * 3, kCell);
    for (int i = 0; i < 3; ++i)
        DrawMitten(hand, i * kCell, i);
    sprites.AddStrip("cursor-hand", hand, kCell, 3, 0.0f);
    AddDialogSprites(sprites);
    AddMainMenuSprites(sprites);
    CCanvas marker(48, 48);
    DrawDestinationMarker(marker);
    sprites.AddPicture("unit_dest_point", marker);
    AddUnitControlSprites(sprites);
    // The balloons over the units.
    AddUnitBalloonSprites(sprites);
    // The game screen's dashboard.
    AddGameScreenSprites(sprites);
    // The developer overlay's grid tile.
    AddDebugSprites(sprites);
    return sprites.Bytes();
}

std::vector<uint8_t> ControlsLocalizedSpr()
{
    CSprBuilder sprites;
    for (const char* name : {"unit_needs_skills_female", "unit_needs_skills_male"}) {
        // The same panel in growing widths.
        const int widths[3] = {120, 160, 200};
        CCanvas canvas(widths[0] + widths[1] + widths[2], 40);
        std::vector<CSprBuilder::SRect> frames;
        int x = 0;
        for (int width : widths) {
            canvas.Color(0.06, 0.10, 0.22, 0.85);
            canvas.RoundedRect(x + 1, 1, width - 2, 38, 10);
            cairo_fill(canvas.Get());
            canvas.Color(1, 1, 1, 0.4);
            cairo_set_line_width(canvas.Get(), 2);
            canvas.RoundedRect(x + 1, 1, width - 2, 38, 10);
            cairo_stroke(canvas.Get());
            frames.push_back(CSprBuilder::SRect{x, 0, width, 40});
            x += width;
        }
        sprites.AddSprite(name, canvas.Pixels(), canvas.Width(), frames, 0.0f);
    }
    return sprites.Bytes();
}

std::vector<uint8_t> GameToolsSpr()
{
    CSprBuilder sprites;
    constexpr int kIcon = 64;
    for (int look = 0; look < 6; ++look) {
        CCanvas icon(kIcon * 2, kIcon);
        DrawPortrait(icon, 0, kIcon, look, false);
        DrawPortrait(icon, kIcon, kIcon, look, true);
        const std::string name = "unit-icon-" + std::to_string(look + 1);
        sprites.AddStrip(name.c_str(), icon, kIcon, 2, 0.0f);
    }
    // Frames 0..8 the speakers of the video messages, the last six the looks 0..5. The radio
    // has no face: a voice from a loudspeaker.
    constexpr int kAvatars = 15;
    CCanvas avatars(kIcon * kAvatars, kIcon);
    for (int i = 0; i < kAvatars; ++i) {
        if (i == kRadioVoiceSpeaker - 1)
            DrawRadioPortrait(avatars, i * kIcon, kIcon);
        else if (i < 9)
            DrawSpeakerPortrait(avatars, i * kIcon, kIcon, i + 1);
        else
            DrawPortrait(avatars, i * kIcon, kIcon, i - 9, false);
    }
    sprites.AddStrip("more-avatars", avatars, kIcon, kAvatars, 0.0f);
    return sprites.Bytes();
}

void DrawSplashPicture(CCanvas& c, int index)
{
    DrawHotelAtNight(c, 1.0 - 0.2 * index);
    c.Font("DejaVuSerif-Bold", c.Height() * 0.12);
    c.Color(kSnow.r, kSnow.g, kSnow.b);
    c.OutlinedText(std::to_string(index + 1), c.Width() / 2.0, c.Height() * 0.3, 1, 4, 0.07, 0.13, 0.23, 1);
}

} // namespace DemoGame
