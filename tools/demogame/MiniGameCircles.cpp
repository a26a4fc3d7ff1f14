// The two circles puzzles' rooms, tokens, rings and sounds (MiniGameCircles.h).
#include "tools/demogame/MiniGameCircles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

// The path does two jobs: AddMiniGameCirclesFiles stores the sprite file under it, and the objects
// built in CirclesPlace name it as their picture source. Sharing the constant keeps the two in
// step.
constexpr const char* kCirclesSpr = "spr/minigame-circles.spr";
constexpr const char* kCircles2Spr = "spr/minigame-circles2.spr";
// Samples per second, used both to generate the waves and to encode them. If the two ever
// differed, the sounds would change in pitch and length. Half a second is 11025 samples.
constexpr int kCirclesRate = 22050;
// Sets the size of the colour table and how many "sign" sprites are made. The kinds in the start
// and target tables must stay below it, because they index the colours and form sprite names.
constexpr int kCirclesKinds = 4;
// The side of one ring frame in pixels. The glow's widest stroke reaches 17 beyond kCirclesRadius,
// so a radius above 103 would pass the half side of 120 and spill into the neighbouring frame of
// the strip.
constexpr int kCirclesRingCanvas = 240;

// The places' turning order on each ring: top, right, bottom, left.
constexpr int kCirclesSlots[kCirclesRings][4] = {{0, 3, 5, 2}, {1, 4, 6, 3}, {5, 8, 10, 7}, {6, 9, 11, 8}};
// The tokens at the start. Solved, the two outer places of ring i hold kind i; the board starts
// six clicks away from it (two targets are met at the start).
constexpr int kCirclesStartKinds[kCirclesPlaces] = {1, 0, 0, 1, 3, 2, 3, 0, 2, 3, 1, 2};
// The targets: the outer places, the kind each needs, and which way it lies outside its place.
struct SCirclesTarget
{
    // An index in the numbering of kCirclesSlots, which also goes into the place file as the
    // target's "match".
    int place;
    int kind;
    // With dy, a unit step away from the ring in screen directions, where y grows downwards: {0,
    // -1} puts the target above its place.
    float dx;
    float dy;
};
// Two targets per ring, in ring order. The inner places 3, 5, 6 and 8, where two rings meet, have
// none, so any kind may lie there. The start board has three tokens of each kind where two are
// needed, and the spare four fill these inner places.
constexpr SCirclesTarget kCirclesTargets[] = {{0, 0, 0, -1}, {2, 0, -1, 0}, {1, 1, 0, -1}, {4, 1, 1, 0},
                                              {7, 2, -1, 0}, {10, 2, 0, 1}, {9, 3, 1, 0},  {11, 3, 0, 1}};
// Centre to centre distance. A token's rim reaches 33 from its place and the plaque's rim 45 back
// from the target, 78 together, which leaves 2 pixels between them.
constexpr float kCirclesTargetGap = 80.0f;
// The tokens' disc colours: a key on blue, a bell on wine red, a teacup on green, a suitcase
// on plum.
constexpr SColor kCirclesTokenColours[kCirclesKinds] = {
    {0.16, 0.30, 0.62}, {0.60, 0.13, 0.18}, {0.16, 0.50, 0.28}, {0.45, 0.22, 0.55}};

struct SCirclesPoint
{
    float x;
    float y;
};

SCirclesPoint CirclesRingCentre(int ring)
{
    // Rings are numbered row by row: the remainder gives the column and the quotient the row, so
    // ring 3 is at column 1, row 1. Neighbouring centres are two radii apart, which makes the rims
    // touch at exactly one point.
    return {kCirclesLeft + float(ring % 2) * 2.0f * kCirclesRadius, kCirclesTop + float(ring / 2) * 2.0f * kCirclesRadius};
}

// Every place's position: the rings' rims, shared where two rings meet.
std::vector<SCirclesPoint> CirclesPlaces()
{
    // Indexed by place number. The four rings have 16 slots but four places are shared, leaving
    // 12, and the slot table reaches all of them, so no zero position remains.
    std::vector<SCirclesPoint> places(kCirclesPlaces, SCirclesPoint{0.0f, 0.0f});
    // Must follow the same top, right, bottom, left order as kCirclesSlots, since k indexes both.
    const float arms[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // A shared place is written twice with the same point. Place 3 is ring 0's right, one radius
    // past its centre, and ring 1's left, two radii along and one back. A slot table that joined
    // other arms would silently keep the later ring's position.
    for (int ring = 0; ring < kCirclesRings; ++ring) {
        const SCirclesPoint centre = CirclesRingCentre(ring);
        for (int k = 0; k < 4; ++k)
            places[size_t(kCirclesSlots[ring][k])] = {centre.x + arms[k][0] * kCirclesRadius,
                                                      centre.y + arms[k][1] * kCirclesRadius};
    }
    return places;
}

// Both the plaques painted into the room and the target sprites in the place file take their
// position from here, so they stay aligned when the gap or the layout changes.
SCirclesPoint CirclesTargetAt(const SCirclesTarget& target)
{
    const SCirclesPoint place = CirclesPlaces()[size_t(target.place)];
    return {place.x + target.dx * kCirclesTargetGap, place.y + target.dy * kCirclesTargetGap};
}

// ---- Pictures ----

void CirclesBrass(CCanvas& c, double shade = 1.0) { c.Color(0.82 * shade, 0.64 * shade, 0.28 * shade); }

// The library's games table: green-striped wallpaper, a dark wooden table with a felt top,
// a recessed plaque where every target sits and a socket under every place.
void DrawCirclesRoom(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.16, 0.25, 0.19);
    cairo_paint(cr);
    for (int x = 0; x < 1024; x += 48) {
        c.Color(0.20, 0.31, 0.23);
        cairo_rectangle(cr, x, 0, 20, 768);
        cairo_fill(cr);
    }
    c.Color(0.0, 0.0, 0.0, 0.45);
    c.RoundedRect(176, 66, 684, 680, 30);
    cairo_fill(cr);
    // The gradient runs a little past the table's top and bottom. cairo_set_source takes its own
    // reference to a pattern, which is why destroying it right after the fill is correct here and
    // in the other drawing functions.
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 60, 0, 740);
    cairo_pattern_add_color_stop_rgb(wood, 0.0, 0.45, 0.27, 0.15);
    cairo_pattern_add_color_stop_rgb(wood, 1.0, 0.28, 0.16, 0.09);
    c.RoundedRect(166, 56, 692, 680, 30);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    cairo_pattern_t* felt = cairo_pattern_create_radial(512, 400, 60, 512, 400, 420);
    cairo_pattern_add_color_stop_rgb(felt, 0.0, 0.12, 0.38, 0.27);
    cairo_pattern_add_color_stop_rgb(felt, 1.0, 0.05, 0.20, 0.14);
    c.RoundedRect(276, 166, 472, 468, 18);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    CirclesBrass(c, 0.8);
    cairo_set_line_width(cr, 3);
    c.RoundedRect(276, 166, 472, 468, 18);
    cairo_stroke(cr);
    // The plaques are part of the background picture; the token pictures on them are separate
    // objects added in CirclesPlace.
    for (const SCirclesTarget& target : kCirclesTargets) {
        const SCirclesPoint at = CirclesTargetAt(target);
        c.Color(0.10, 0.06, 0.04);
        cairo_arc(cr, at.x, at.y, 43, 0, 2 * kPi);
        cairo_fill(cr);
        CirclesBrass(c);
        cairo_set_line_width(cr, 4);
        cairo_arc(cr, at.x, at.y, 43, 0, 2 * kPi);
        cairo_stroke(cr);
    }
    // The socket is shifted by (3, 4), a distance of 5, and has radius 38. A token's rim of 33
    // therefore just covers it at the upper left and leaves a dark crescent at the lower right,
    // like a shadow.
    for (const SCirclesPoint& place : CirclesPlaces()) {
        c.Color(0.0, 0.0, 0.0, 0.35);
        cairo_arc(cr, place.x + 3, place.y + 4, 38, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A token's picture: drawn upright, so its turn shows.
void DrawCirclesIcon(CCanvas& c, double cx, double cy, int kind)
{
    cairo_t* cr = c.Get();
    c.Color(0.98, 0.86, 0.50);
    cairo_set_line_width(cr, 4);
    switch (kind) {
    case 0: // a key: the bow at the top, the shaft and its bit
        cairo_arc(cr, cx, cy - 12, 8, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - 2, cy - 4, 4, 24);
        cairo_rectangle(cr, cx + 2, cy + 12, 8, 4);
        cairo_rectangle(cr, cx + 2, cy + 5, 6, 4);
        cairo_fill(cr);
        break;
    case 1: // a bell with its clapper
        cairo_move_to(cr, cx - 15, cy + 11);
        cairo_curve_to(cr, cx - 12, cy + 4, cx - 12, cy - 15, cx, cy - 15);
        cairo_curve_to(cr, cx + 12, cy - 15, cx + 12, cy + 4, cx + 15, cy + 11);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy + 15, 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy - 18, 3, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 2: // a teacup on its saucer, the handle on the right
        cairo_move_to(cr, cx - 14, cy - 8);
        cairo_line_to(cr, cx + 10, cy - 8);
        cairo_curve_to(cr, cx + 10, cy + 8, cx + 4, cy + 12, cx - 2, cy + 12);
        cairo_curve_to(cr, cx - 8, cy + 12, cx - 14, cy + 8, cx - 14, cy - 8);
        cairo_fill(cr);
        // From -90 to 90 degrees is the right half of a circle. The fill before it cleared the
        // path, so no line joins the cup to the handle.
        cairo_arc(cr, cx + 12, cy - 1, 5, -kPi / 2, kPi / 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - 18, cy + 14, 32, 3);
        cairo_fill(cr);
        c.Color(0.98, 0.86, 0.50, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, cx - 6, cy - 12);
        cairo_curve_to(cr, cx - 9, cy - 16, cx - 3, cy - 18, cx - 6, cy - 22);
        cairo_stroke(cr);
        break;
    default: // a suitcase with its handle on top
        c.RoundedRect(cx - 16, cy - 8, 32, 22, 4);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 7, cy - 15, 14, 8);
        cairo_stroke(cr);
        // The strap is painted in the disc's own colour so that it looks cut out of the suitcase.
        // It reads entry 3 directly, which ties this default branch to kind 3.
        c.Color(kCirclesTokenColours[3].r, kCirclesTokenColours[3].g, kCirclesTokenColours[3].b);
        cairo_rectangle(cr, cx - 16, cy + 1, 32, 3);
        cairo_fill(cr);
        break;
    }
}

// Frame 0: the token, a coloured disc with a brass rim and its picture; frame 1: a warm glow
// around it.
void DrawCirclesToken(CCanvas& c, double x, int kind, int frame)
{
    cairo_t* cr = c.Get();
    const double r = kCirclesTokenSize / 2.0;
    const double cx = x + r;
    const double cy = r;
    // The glow frame holds no disc or icon. It is solid out to radius 26, then fades to nothing at
    // the frame's edge, so it has to be shown together with frame 0 to look like a lit token.
    if (frame == 1) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 26, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.95, 0.65, 0.95);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.85, 0.40, 0.0);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        return;
    }
    const SColor& colour = kCirclesTokenColours[kind];
    // The small inner circle is moved up and left, which puts the highlight there and makes the
    // disc look domed.
    cairo_pattern_t* disc = cairo_pattern_create_radial(cx - 8, cy - 8, 4, cx, cy, 31);
    // The clamp matters for a channel above 0.625. The brightest one in the table, 0.62, gives
    // 0.992 and passes unchanged.
    cairo_pattern_add_color_stop_rgb(disc, 0.0, std::min(1.0, colour.r * 1.6), std::min(1.0, colour.g * 1.6),
                                     std::min(1.0, colour.b * 1.6));
    cairo_pattern_add_color_stop_rgb(disc, 1.0, colour.r * 0.8, colour.g * 0.8, colour.b * 0.8);
    cairo_arc(cr, cx, cy, 31, 0, 2 * kPi);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    CirclesBrass(c);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, cx, cy, 31, 0, 2 * kPi);
    cairo_stroke(cr);
    DrawCirclesIcon(c, cx, cy, kind);
}

// Frame 0: a brass ring through its four places with spokes and a hub; frame 1: its glow.
void DrawCirclesRing(CCanvas& c, double x, int frame)
{
    cairo_t* cr = c.Get();
    const double cx = x + kCirclesRingCanvas / 2.0;
    const double cy = kCirclesRingCanvas / 2.0;
    const double r = kCirclesRadius;
    if (frame == 1) {
        // Five strokes on the same circle, from 34 wide at opacity 0.12 to 10 wide at 0.44. They
        // add up where they overlap, so the middle reaches about 0.82 opacity while the edge stays
        // faint.
        for (int i = 0; i < 5; ++i) {
            c.Color(1.0, 0.92, 0.55, 0.12 + 0.08 * i);
            cairo_set_line_width(cr, 34.0 - 6.0 * i);
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            cairo_stroke(cr);
        }
        return;
    }
    c.Color(0.0, 0.0, 0.0, 0.35);
    cairo_set_line_width(cr, 14);
    cairo_arc(cr, cx + 3, cy + 4, r, 0, 2 * kPi);
    cairo_stroke(cr);
    CirclesBrass(c, 0.85);
    cairo_set_line_width(cr, 6);
    // Each move starts a new subpath, so one stroke draws all four spokes. The rim and the hub are
    // painted later and hide the spokes' ends.
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(k * kPi / 2), cy + r * std::sin(k * kPi / 2));
    }
    cairo_stroke(cr);
    CirclesBrass(c);
    cairo_set_line_width(cr, 12);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    c.Color(1.0, 0.92, 0.65, 0.8);
    cairo_set_line_width(cr, 2);
    // Cairo's angles run clockwise on screen from the right, so this arc is a glint on the upper
    // left of the rim.
    cairo_arc(cr, cx, cy, r - 3, kPi * 1.05, kPi * 1.45);
    cairo_stroke(cr);
    CirclesBrass(c, 0.7);
    cairo_arc(cr, cx, cy, 16, 0, 2 * kPi);
    cairo_fill(cr);
    CirclesBrass(c, 1.1);
    cairo_arc(cr, cx - 3, cy - 3, 6, 0, 2 * kPi);
    cairo_fill(cr);
}

std::vector<uint8_t> CirclesSpr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawCirclesRoom(room);
    sprites.AddPicture("circles-room", room);
    // The sprite names carry the kind: CirclesPlace builds the same "sign" plus kind to choose a
    // picture, so both must change together.
    for (int kind = 0; kind < kCirclesKinds; ++kind) {
        CCanvas strip(kCirclesTokenSize * 2, kCirclesTokenSize);
        for (int frame = 0; frame < 2; ++frame)
            DrawCirclesToken(strip, frame * kCirclesTokenSize, kind, frame);
        sprites.AddStrip(("sign" + std::to_string(kind)).c_str(), strip, kCirclesTokenSize, 2, 0.0f);
    }
    CCanvas ring(kCirclesRingCanvas * 2, kCirclesRingCanvas);
    for (int frame = 0; frame < 2; ++frame)
        DrawCirclesRing(ring, frame * kCirclesRingCanvas, frame);
    sprites.AddStrip("circle", ring, kCirclesRingCanvas, 2, 0.0f);
    return sprites.Bytes();
}

// A sprite object whose position is its centre (the puzzle places and turns it by its position).
PlaceSDK::CPlaceSpriteObject* CentredSprite(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const std::string& name,
                                            const char* spr, const char* sprite, float x, float y, float size)
{
    // The coordinates go in unchanged. Moving the pivot to the middle is what makes them mean the
    // centre, while the room pictures, placed without this, start at the corner (0, 0).
    PlaceSDK::CPlaceSpriteObject* object = place.Sprite(layer, name, spr, sprite, 0, x, y, size, size);
    object->Transform().pivot = {0.5f, 0.5f, 0.0f};
    return object;
}

std::vector<uint8_t> CirclesPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "room", kCirclesSpr, "circles-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* signs = place.Layer("Signs");
    const std::vector<SCirclesPoint> places = CirclesPlaces();
    const float token = float(kCirclesTokenSize);
    // Here "sign" has two meanings. The object's number is the place and the sprite's number is
    // the kind: object "sign4" shows sprite "sign3", because place 4 starts with kind 3.
    for (int i = 0; i < kCirclesPlaces; ++i) {
        const std::string sprite = "sign" + std::to_string(kCirclesStartKinds[i]);
        CentredSprite(place, signs, "sign" + std::to_string(i), kCirclesSpr, sprite.c_str(), places[size_t(i)].x,
                      places[size_t(i)].y, token);
    }
    PlaceSDK::CPlaceLayer* targets = place.Layer("StaticSigns");
    // Targets are numbered by their position in the table, not by place. "target5" is the entry
    // {10, 2, 0, 1}: it shows "sign2" and its "match" is 10.
    int index = 0;
    for (const SCirclesTarget& target : kCirclesTargets) {
        const SCirclesPoint at = CirclesTargetAt(target);
        const std::string sprite = "sign" + std::to_string(target.kind);
        PlaceSDK::CPlaceSpriteObject* object = CentredSprite(place, targets, "target" + std::to_string(index++),
                                                             kCirclesSpr, sprite.c_str(), at.x, at.y, token);
        // Links the target to the place it checks. The needed kind is not stored as a number of
        // its own; it shows in the sprite's name.
        place.Int(object, "match", target.place);
    }
    PlaceSDK::CPlaceLayer* rings = place.Layer("Circles");
    for (int ring = 0; ring < kCirclesRings; ++ring) {
        const SCirclesPoint centre = CirclesRingCentre(ring);
        PlaceSDK::CPlaceSpriteObject* object = CentredSprite(place, rings, "circle" + std::to_string(ring), kCirclesSpr,
                                                             "circle", centre.x, centre.y, float(kCirclesRingCanvas));
        // On a ring, "sign0" to "sign3" are its slots clockwise from the top and the values are
        // place numbers: ring 1 gets 1, 4, 6 and 3. The order carries the turning direction, so it
        // must not be sorted.
        for (int k = 0; k < 4; ++k)
            place.Int(object, ("sign" + std::to_string(k)).c_str(), kCirclesSlots[ring][k]);
    }
    return place.Bytes();
}

// ---- The rings board ----

// The hotel's emblem on a dark blue field: sixteen rays in gold and cream, dotted circles, the
// hotel's initial in the middle and a red pointer from the centre to the top.
void DrawCircles2Emblem(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_pattern_t* field = cairo_pattern_create_radial(cx, cy, 10, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(field, 0.0, 0.16, 0.26, 0.48);
    cairo_pattern_add_color_stop_rgb(field, 1.0, 0.06, 0.10, 0.24);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_set_source(cr, field);
    cairo_fill(cr);
    cairo_pattern_destroy(field);
    for (int ray = 0; ray < 16; ++ray) {
        // Ray 0 points straight up and the others follow clockwise, 22.5 degrees apart. Even rays
        // are long and gold, odd ones short and cream.
        const double a = ray * kPi / 8 - kPi / 2;
        const double reach = ray % 2 == 0 ? radius * 0.95 : radius * 0.7;
        if (ray % 2 == 0)
            cairo_set_source_rgb(cr, 0.90, 0.70, 0.25);
        else
            cairo_set_source_rgb(cr, 0.95, 0.90, 0.75);
        // The base corners lie 30 from the centre, just outside the medallion of radius 26 that is
        // painted later over the rays' inner ends.
        cairo_move_to(cr, cx + 30 * std::cos(a - 0.5), cy + 30 * std::sin(a - 0.5));
        cairo_line_to(cr, cx + reach * std::cos(a), cy + reach * std::sin(a));
        cairo_line_to(cr, cx + 30 * std::cos(a + 0.5), cy + 30 * std::sin(a + 0.5));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    for (int band = 1; band < 5; ++band) {
        // The circles lie at 0.39, 0.58, 0.77 and 0.96 of the radius with 12, 24, 36 and 48 dots,
        // so the outer ones do not look sparse.
        const double r = radius * (0.2 + 0.19 * band);
        for (int dot = 0; dot < 12 * band; ++dot) {
            const double a = dot * 2 * kPi / (12 * band) + 0.1;
            cairo_set_source_rgba(cr, 0.95, 0.90, 0.75, 0.8);
            cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), 2.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    // The pointer: a red bar from the centre to the top with an arrowhead.
    const double w = kCircles2PointerHalfWidth;
    cairo_set_source_rgb(cr, 0.85, 0.10, 0.12);
    // The bar starts 30 below the field's edge and the arrowhead's base is at 34, so they overlap
    // by 4 pixels and show no seam.
    cairo_rectangle(cr, cx - w, cy - radius + 30, 2 * w, radius - 30);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - radius + 4);
    cairo_line_to(cr, cx + 2.2 * w, cy - radius + 34);
    cairo_line_to(cr, cx - 2.2 * w, cy - radius + 34);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The hotel's initial on a cream medallion.
    cairo_set_source_rgb(cr, 0.95, 0.90, 0.75);
    cairo_arc(cr, cx, cy, 26, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.45, 0.10, 0.12);
    cairo_rectangle(cr, cx - 12, cy - 14, 6, 28);
    cairo_rectangle(cr, cx + 6, cy - 14, 6, 28);
    cairo_rectangle(cr, cx - 6, cy - 3, 12, 6);
    cairo_fill(cr);
}

// Ring i of the emblem in frame 0 (bright) or 1 (dimmed): the emblem's band between the ring's
// outer edge and the next ring's, with a dark groove at its rim.
void DrawCircles2Ring(CCanvas& c, int ring, int frame)
{
    cairo_t* cr = c.Get();
    const int diameter = kCircles2Diameters[ring];
    // The frame's offset in the strip is worked out here from the ring's own diameter, so the
    // caller passes no x.
    const double cx = frame * diameter + diameter / 2.0;
    const double cy = diameter / 2.0;
    // One pixel is kept free so that the smoothed edge is not cut off by the canvas.
    const double outer = diameter / 2.0 - 1.0;
    // The hole is exactly the next ring's outer edge, so the bands meet without a gap. This needs
    // the diameters to shrink from ring to ring. The last ring has no hole and is a full disc.
    const double inner = ring + 1 < kCircles2Rings ? kCircles2Diameters[ring + 1] / 2.0 - 1.0 : 0.0;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, outer, 0, 2 * kPi);
    if (inner > 0.0) {
        // Without a new subpath cairo would draw a line from the outer circle to the inner one.
        // The inner circle runs the opposite way, so under the default winding rule it is cut out
        // of the clip.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, inner, 2 * kPi, 0);
    }
    cairo_clip(cr);
    // The emblem is drawn whole at ring 0's size for each ring, and the clip keeps this ring's
    // band. That is why the pieces form one picture when the rings share an angle, and why a small
    // ring's emblem does not paint over the other frame.
    DrawCircles2Emblem(cr, cx, cy, double(kCircles2Diameters[0]) / 2.0 - 1.0);
    if (frame == 1) {
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.05, 0.35);
        cairo_paint(cr);
    }
    // Lifts the clip before the groove is stroked. The stroke is 3 wide and centred 1.5 inside the
    // edge, so it still ends exactly at the ring's rim.
    cairo_restore(cr);
    c.Color(0.10, 0.07, 0.05);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, cx, cy, outer - 1.5, 0, 2 * kPi);
    cairo_stroke(cr);
}

// A snowy lounge wall with a carved wooden frame round the emblem.
void DrawCircles2Room(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.42, 0.30, 0.22);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.22, 0.14, 0.10);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    c.Color(0.0, 0.0, 0.0, 0.15);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 7; ++i) {
        c.RoundedRect(20 + i * 146, 24, 130, 720, 10);
        cairo_stroke(cr);
    }
    const double cx = kCircles2CentreX;
    const double cy = kCircles2CentreY;
    c.Color(0.0, 0.0, 0.0, 0.4);
    cairo_arc(cr, cx + 6, cy + 8, 272, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_t* frame = cairo_pattern_create_radial(cx, cy, 240, cx, cy, 272);
    cairo_pattern_add_color_stop_rgb(frame, 0.0, 0.30, 0.17, 0.09);
    cairo_pattern_add_color_stop_rgb(frame, 0.5, 0.62, 0.40, 0.20);
    cairo_pattern_add_color_stop_rgb(frame, 1.0, 0.30, 0.17, 0.09);
    cairo_arc(cr, cx, cy, 270, 0, 2 * kPi);
    cairo_set_source(cr, frame);
    cairo_fill(cr);
    cairo_pattern_destroy(frame);
    // This dark disc covers the middle of the wooden one and leaves wood visible from radius 242
    // to 270. The largest ring has to stay inside 242 or it will cover the frame.
    c.Color(0.05, 0.04, 0.03);
    cairo_arc(cr, cx, cy, 242, 0, 2 * kPi);
    cairo_fill(cr);
    // The aligning mark on the frame, straight above the centre.
    c.Color(0.85, 0.70, 0.30);
    // The triangle's tip points down at the emblem and its height, from 244 to 266, stays within
    // the wooden band.
    cairo_move_to(cr, cx, cy - 244);
    cairo_line_to(cr, cx - 12, cy - 266);
    cairo_line_to(cr, cx + 12, cy - 266);
    cairo_close_path(cr);
    cairo_fill(cr);
}

std::vector<uint8_t> Circles2Spr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawCircles2Room(room);
    sprites.AddPicture("circles2-room", room);
    for (int ring = 0; ring < kCircles2Rings; ++ring) {
        const int diameter = kCircles2Diameters[ring];
        CCanvas strip(diameter * 2, diameter);
        for (int frame = 0; frame < 2; ++frame)
            DrawCircles2Ring(strip, ring, frame);
        sprites.AddStrip(("ring" + std::to_string(ring)).c_str(), strip, diameter, 2, 0.0f);
    }
    return sprites.Bytes();
}

std::vector<uint8_t> Circles2Place()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "room", kCircles2Spr, "circles2-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* rings = place.Layer("Circles");
    // The rings share one centre, and the same name serves as object name and sprite name. No
    // angle is set here, so the file does not scramble the rings itself.
    for (int ring = 0; ring < kCircles2Rings; ++ring) {
        const std::string name = "ring" + std::to_string(ring);
        CentredSprite(place, rings, name, kCircles2Spr, name.c_str(), kCircles2CentreX, kCircles2CentreY,
                      float(kCircles2Diameters[ring]));
    }
    return place.Bytes();
}

// ---- Sounds ----

std::vector<int16_t> CirclesSamples(const std::vector<double>& wave, double gain)
{
    // Starting just above zero avoids dividing by zero for a silent wave. An empty wave gives an
    // empty result.
    double peak = 1e-9;
    for (double v : wave)
        peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples(wave.size());
    // Scales the loudest sample to the gain, so waves may be summed freely beforehand: with 0.8
    // the peak becomes 26214. The gain must not exceed 1, or the value would no longer fit in 16
    // bits.
    for (size_t i = 0; i < wave.size(); ++i)
        samples[i] = int16_t(std::lround(wave[i] / peak * gain * 32767.0));
    return samples;
}

// A wooden tick: a short knock of filtered noise over a low body.
std::vector<double> CirclesTick(double length, double pitch)
{
    std::vector<double> wave(size_t(length * kCirclesRate), 0.0);
    // The fixed seed makes the noise, and so the samples, the same on every call.
    uint32_t state = 777;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kCirclesRate;
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The
        // next line drops the low 8 bits, the least random ones, and maps the rest to the range
        // from -1 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        // The decay falls to about a third in 5.6 ms and is practically zero after 0.08 s, so
        // cutting the wave at its length makes no extra click.
        wave[i] = std::exp(-t * 180.0) * (0.5 * noise + std::sin(2 * kPi * pitch * t));
    }
    return wave;
}

// The ring's ratchet: three ticks, each a little higher, over the turn's first half second.
std::vector<int16_t> CirclesRatchet()
{
    std::vector<double> wave(size_t(0.5 * kCirclesRate), 0.0);
    for (int tick = 0; tick < 3; ++tick) {
        const std::vector<double> one = CirclesTick(0.08, 420.0 + 90.0 * tick);
        // The ticks start at 0.04, 0.19 and 0.34 s with pitches 420, 510 and 600, and weights 1,
        // 0.85 and 0.7. The last ends at 0.42 s, inside the buffer; the bound in the loop matters
        // if these times grow.
        const size_t start = size_t((0.04 + 0.15 * tick) * kCirclesRate);
        for (size_t i = 0; i < one.size() && start + i < wave.size(); ++i)
            wave[start + i] += one[i] * (1.0 - 0.15 * tick);
    }
    return CirclesSamples(wave, 0.8);
}

// A ring locking: two bright struck notes, a fourth apart.
std::vector<int16_t> CirclesLock()
{
    std::vector<double> wave(size_t(0.8 * kCirclesRate), 0.0);
    const double notes[2][2] = {{0.0, 1318.5}, {0.12, 1760.0}};
    for (const auto& note : notes)
        for (size_t i = size_t(note[0] * kCirclesRate); i < wave.size(); ++i) {
            // Time is counted from the note's own start. The second note is added while the first
            // still sounds at about half its level.
            const double t = double(i) / kCirclesRate - note[0];
            // The level rises over 1.25 ms to avoid a click and then fades. The overtone at 2.76
            // times the pitch is not a whole multiple, which gives the metallic colour of a struck
            // bar.
            wave[i] += std::min(1.0, t * 800.0) * std::exp(-t * 6.0) *
                       (std::sin(2 * kPi * note[1] * t) + 0.3 * std::sin(2 * kPi * note[1] * 2.76 * t));
        }
    return CirclesSamples(wave, 0.7);
}

} // namespace

// Appends to the list and leaves existing entries alone. Pictures, places and sounds are built
// afresh on each call.
void AddMiniGameCirclesFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kCirclesSpr, CirclesSpr()});
    files.push_back(SFile{"place/MiniGameCircles.place", CirclesPlace()});
    files.push_back(SFile{kCircles2Spr, Circles2Spr()});
    files.push_back(SFile{"place/MiniGameCircles2.place", Circles2Place()});
    files.push_back(SFile{"sound/circles_puzzle_click.ogg", SoundGen::OggVorbis(CirclesRatchet(), 1, kCirclesRate, 0.5f)});
    files.push_back(SFile{"sound/details_puzzle_click.ogg",
                          SoundGen::OggVorbis(CirclesSamples(CirclesTick(0.1, 520.0), 0.7), 1, kCirclesRate, 0.5f)});
    files.push_back(SFile{"sound/circle-ok.ogg", SoundGen::OggVorbis(CirclesLock(), 1, kCirclesRate, 0.5f)});
}

std::vector<SoundGen::BankEntry> MiniGameCirclesSoundEntries()
{
    // The names repeat the stems of the sound files added above, as "circle-ok" does for
    // "sound/circle-ok.ogg", so a rename has to be made in both functions. The volumes come on top
    // of the peak levels already set in CirclesSamples.
    return {SoundGen::Sample("circles_puzzle_click", "circles_puzzle_click", {{"volume", "75"}}),
            SoundGen::Sample("details_puzzle_click", "details_puzzle_click", {{"volume", "70"}}),
            SoundGen::Sample("circle-ok", "circle-ok", {{"volume", "80"}})};
}

} // namespace DemoGame
