// The oven puzzle's kitchen, oven, places, pointer, knobs, crumbs and sounds (MiniGameOven.h).
#include "tools/demogame/MiniGameOven.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/Effects.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

namespace {

// Both the sprite file's own entry and the sprites in the two place files use this path, so
// changing it here keeps them together.
constexpr const char* kOvenSpr = "spr/minigame-oven.spr";
constexpr const char* kOvenVulk = "vulk/minigame-oven.vulk";
// The place's emitters find their effect by this name inside kOvenVulk; OvenVulk gives the effect
// the same constant as its name, and the two must stay equal.
constexpr const char* kOvenCrumbs = "crumbs";
constexpr int kOvenRate = 22050;
constexpr int kOvenPlaces = 7;
constexpr int kFlameSize = 96;
constexpr int kLockSize = 36;
constexpr int kNeedleWidth = 28;
// The picture is centred on the hub, so half its length is the reach: radius - 40, less the 6
// pixels left above the tip. The needle thus ends 46 pixels inside the ring's middle line, 11
// short of the tray's inner edge.
constexpr int kNeedleLength = 2 * int(kOvenRingRadius) - 80;
constexpr int kStopWidth = 20;
// Half the length is radius + 55. The tick fills rows 2 to 22 of the picture, so it lies from
// radius + 53 down to radius + 33 from the hub, its point just over the tray's outer edge at
// radius + 35.
constexpr int kStopLength = 2 * int(kOvenRingRadius) + 110;

// Radians, clockwise from straight up: place 0 is at the top and each step is about 51.4 degrees.
// Callers turn it into a point with +sin for x and -cos for y, as y grows downwards.
double PlaceAngle(int place) { return double(place) * 2.0 * kPi / kOvenPlaces; }

// The kitchen: tiles, a worktop, and the oven's enamel front with a hole where its window is.
void DrawKitchen(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.82, 0.84, 0.80);
    cairo_paint(cr);
    c.Color(0.70, 0.74, 0.70);
    cairo_set_line_width(cr, 2);
    for (int x = 0; x <= 1024; x += 64) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 768);
    }
    for (int y = 0; y <= 768; y += 64) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1024, y);
    }
    cairo_stroke(cr);
    // The oven's body.
    cairo_pattern_t* enamel = cairo_pattern_create_linear(0, 60, 0, 740);
    cairo_pattern_add_color_stop_rgb(enamel, 0.0, 0.55, 0.12, 0.10);
    cairo_pattern_add_color_stop_rgb(enamel, 1.0, 0.35, 0.07, 0.06);
    c.RoundedRect(kOvenBodyLeft, kOvenBodyTop, kOvenBodyWidth, kOvenBodyHeight, 30);
    cairo_set_source(cr, enamel);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this gives up
    // only the one taken at creation.
    cairo_pattern_destroy(enamel);
    c.Color(0.85, 0.72, 0.40);
    cairo_set_line_width(cr, 6);
    // The inset of 3 is half the line's width, which puts the trim's outer edge exactly on the
    // body's edge.
    c.RoundedRect(kOvenBodyLeft + 3, kOvenBodyTop + 3, kOvenBodyWidth - 6, kOvenBodyHeight - 6, 28);
    cairo_stroke(cr);
    // The window's brass rim, then the hole through which the chamber shows.
    c.Color(0.80, 0.64, 0.30);
    c.RoundedRect(kOvenWindowLeft - 14, kOvenWindowTop - 14, kOvenWindowSize + 28, kOvenWindowSize + 28, 24);
    cairo_fill(cr);
    // CLEAR ignores the colour and makes the pixels fully transparent. The chamber lies under this
    // picture in the layer "Back" and is seen only through this hole.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    c.RoundedRect(kOvenWindowLeft, kOvenWindowTop, kOvenWindowSize, kOvenWindowSize, 16);
    cairo_fill(cr);
    // Back to normal painting; without this the knobs' plates and numbers below would cut holes
    // instead of being drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The knobs' plates and their numbers.
    for (const auto& [left, label] : {std::pair{kOvenKnob3Left, "3"}, std::pair{kOvenKnob4Left, "4"}}) {
        c.Color(0.20, 0.05, 0.04);
        // The dark plate reaches 6 pixels past the knob's square and the light face stops 6 short
        // of it, which leaves a dark rim 12 pixels wide.
        cairo_arc(cr, left + kOvenKnobSize / 2, kOvenKnobTop + kOvenKnobSize / 2, kOvenKnobSize / 2 + 6, 0, 2 * kPi);
        cairo_fill(cr);
        c.Color(0.86, 0.84, 0.78);
        cairo_arc(cr, left + kOvenKnobSize / 2, kOvenKnobTop + kOvenKnobSize / 2, kOvenKnobSize / 2 - 6, 0, 2 * kPi);
        cairo_fill(cr);
        c.Color(0.25, 0.20, 0.18);
        c.Font("DejaVuSans-Bold", 44);
        c.Text(label, left + kOvenKnobSize / 2, kOvenKnobTop + kOvenKnobSize / 2 + 16, 1);
    }
}

// The chamber behind the window: a dark, glowing iron box (the background's first object).
void DrawChamber(CCanvas& c)
{
    cairo_t* cr = c.Get();
    // The glow ends at 0.7 of the window's size, while a corner is about 0.707 away from the
    // middle, so the darkest tone is reached just before the corners.
    cairo_pattern_t* glow = cairo_pattern_create_radial(kOvenWindowSize / 2, kOvenWindowSize / 2, 10,
                                                        kOvenWindowSize / 2, kOvenWindowSize / 2, kOvenWindowSize * 0.7);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, 0.30, 0.14, 0.06);
    cairo_pattern_add_color_stop_rgb(glow, 1.0, 0.08, 0.05, 0.04);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// The ring tray with its seven dark hollows; the hollows of the pattern are ringed in gold.
void DrawTray(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double r = kOvenRingRadius;
    // The centre must be the middle of the canvas, which OvenSpr makes 2 * radius + 100 wide; the
    // place turns and positions the tray by its middle.
    const double cx = r + 50, cy = r + 50;
    c.Color(0.22, 0.22, 0.24);
    // The tray is one circle drawn with a very thick line: 35 pixels to each side of the radius,
    // which leaves 15 of the 50 pixel margin free.
    cairo_set_line_width(cr, 70);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
    for (int place = 0; place < kOvenPlaces; ++place) {
        const double a = PlaceAngle(place);
        c.Color(0.10, 0.10, 0.11);
        // The same sine and cosine as in OvenPlaceCentre, so every hollow falls under the cookie,
        // flame and lock of the same number. If one formula changes, the other must too.
        cairo_arc(cr, cx + r * std::sin(a), cy - r * std::cos(a), kOvenCookieSize / 2 + 2, 0, 2 * kPi);
        cairo_fill(cr);
    }
    c.Color(0.96, 0.78, 0.28);
    cairo_set_line_width(cr, kOvenPatternRingWidth);
    // Drawn in a second pass, after all the hollows, so that no hollow can paint over a gold ring.
    for (const int place : kOvenPatternPlaces) {
        const double a = PlaceAngle(place);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * std::sin(a), cy - r * std::cos(a), kOvenPatternRingRadius, 0, 2 * kPi);
        cairo_stroke(cr);
    }
}

// The grate: iron bars across the chamber (it slides away when the puzzle is solved).
void DrawGrate(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.30, 0.30, 0.32, 0.9);
    // The bars run the full height of the window and the gaps between them stay transparent, each
    // kOvenGrateStep - kOvenGrateBar wide.
    for (int i = 0; i < kOvenGrateBars; ++i) {
        cairo_rectangle(cr, kOvenGrateFirst + i * kOvenGrateStep, 0, kOvenGrateBar, kOvenWindowSize);
        cairo_fill(cr);
    }
}

// A flame: blue at its foot, orange at its tip.
void DrawFlame(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kFlameSize;
    // The inner circle sits lower than the outer one (0.62 of the height against 0.5), which pulls
    // the blue core towards the foot. The last stop has zero alpha, so the flame fades out at the
    // rim with no hard edge.
    cairo_pattern_t* fire = cairo_pattern_create_radial(s / 2, s * 0.62, 4, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(fire, 0.0, 0.45, 0.65, 1.0, 0.95);
    cairo_pattern_add_color_stop_rgba(fire, 0.4, 1.0, 0.62, 0.15, 0.85);
    cairo_pattern_add_color_stop_rgba(fire, 1.0, 1.0, 0.30, 0.05, 0.0);
    cairo_arc(cr, s / 2, s / 2, s / 2, 0, 2 * kPi);
    cairo_set_source(cr, fire);
    cairo_fill(cr);
    cairo_pattern_destroy(fire);
}

// A golden cookie with chocolate chips.
void DrawCookie(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kOvenCookieSize;
    c.Color(0.86, 0.62, 0.28);
    cairo_arc(cr, s / 2, s / 2, s / 2 - 3, 0, 2 * kPi);
    // The path is kept so that the darker outline follows the same circle. With a radius of s / 2
    // - 3 and a line of 3, the outline ends 1.5 pixels inside the picture.
    cairo_fill_preserve(cr);
    c.Color(0.60, 0.38, 0.14);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.Color(0.30, 0.16, 0.08);
    const double chips[][2] = {{0.35, 0.30}, {0.62, 0.38}, {0.42, 0.62}, {0.68, 0.66}, {0.28, 0.52}};
    for (const auto& chip : chips) {
        cairo_arc(cr, s * chip[0], s * chip[1], 4, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A small padlock.
void DrawLock(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kLockSize;
    c.Color(0.85, 0.80, 0.40);
    cairo_set_line_width(cr, 4);
    // From pi to 2 * pi is the upper half of the circle, since y grows downwards. Its centre has
    // the same height as the body's top edge, so the shackle's ends meet the body.
    cairo_arc(cr, s / 2, s * 0.42, s * 0.22, kPi, 2 * kPi);
    cairo_stroke(cr);
    c.RoundedRect(s * 0.15, s * 0.42, s * 0.7, s * 0.52, 4);
    cairo_fill(cr);
    c.Color(0.25, 0.20, 0.10);
    cairo_arc(cr, s / 2, s * 0.64, 3, 0, 2 * kPi);
    cairo_fill(cr);
}

// The dial's hub over the ring (the layer drawn over the places).
void DrawHub(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.75, 0.60, 0.30);
    // The 40s are the middle of the 80 x 80 canvas made in OvenSpr and placed at 80 x 80 in
    // OvenPlace; these sizes change together.
    cairo_arc(cr, 40, 40, 36, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(0.45, 0.34, 0.14);
    cairo_arc(cr, 40, 40, 22, 0, 2 * kPi);
    cairo_fill(cr);
}

// The pointer: a brass needle from the middle of the picture upwards (the picture's centre is
// the hub, so the needle turns about it).
void DrawNeedle(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double w = kNeedleWidth, l = kNeedleLength;
    c.Color(0.95, 0.82, 0.35);
    // Only the upper half of the picture is painted. The empty lower half keeps the hub at the
    // picture's centre, the point it turns about.
    cairo_move_to(cr, w / 2, 6);
    cairo_line_to(cr, w - 4, l / 2);
    cairo_line_to(cr, 4, l / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A pointer stop: a small tick at the top of a tall picture centred on the hub.
void DrawStop(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.95, 0.90, 0.75);
    // The triangle's wide side is at the top and its point faces down, so once turned about the
    // hub every tick points inwards at the ring.
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, kStopWidth - 2, 2);
    cairo_line_to(cr, kStopWidth / 2.0, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The pressed knob: a lit ring the knob shows while it is held down.
void DrawPressedKnob(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kOvenKnobSize;
    c.Color(1.0, 0.85, 0.40, 0.8);
    cairo_set_line_width(cr, 8);
    // The ring follows the edge of the light face that DrawKitchen paints at the same radius; with
    // its width of 8 it stays 2 pixels inside the picture.
    cairo_arc(cr, s / 2, s / 2, s / 2 - 6, 0, 2 * kPi);
    cairo_stroke(cr);
}

// The skip's sign: a small lit arrow pointing at the skip.
void DrawSkipSign(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.98, 0.86, 0.36);
    cairo_move_to(cr, 6, 6);
    cairo_line_to(cr, 30, 18);
    cairo_line_to(cr, 6, 30);
    cairo_close_path(cr);
    cairo_fill(cr);
}

std::vector<uint8_t> OvenSpr()
{
    CSprBuilder sprites;
    CCanvas kitchen(1024, 768);
    DrawKitchen(kitchen);
    sprites.AddPicture("oven-kitchen", kitchen);
    // Braces, not parentheses: with the two int(...) casts in parentheses the line would be parsed
    // as the declaration of a function.
    CCanvas chamber{int(kOvenWindowSize), int(kOvenWindowSize)};
    DrawChamber(chamber);
    sprites.AddPicture("oven-chamber", chamber);
    // This size is repeated in OvenPlace for the tray object and implied by the centre in
    // DrawTray; if they differ, the hollows drift away from the cookies.
    const int tray = 2 * int(kOvenRingRadius) + 100;
    CCanvas trayCanvas(tray, tray);
    DrawTray(trayCanvas);
    sprites.AddPicture("oven-tray", trayCanvas);
    CCanvas grate{int(kOvenWindowSize), int(kOvenWindowSize)};
    DrawGrate(grate);
    sprites.AddPicture("oven-grate", grate);
    CCanvas flame(kFlameSize, kFlameSize);
    DrawFlame(flame);
    sprites.AddPicture("oven-flame", flame);
    CCanvas cookie{int(kOvenCookieSize), int(kOvenCookieSize)};
    DrawCookie(cookie);
    sprites.AddPicture("oven-cookie", cookie);
    CCanvas lock(kLockSize, kLockSize);
    DrawLock(lock);
    sprites.AddPicture("oven-lock", lock);
    CCanvas hub(80, 80);
    DrawHub(hub);
    sprites.AddPicture("oven-hub", hub);
    CCanvas needle(kNeedleWidth, kNeedleLength);
    DrawNeedle(needle);
    sprites.AddPicture("oven-needle", needle);
    CCanvas stop(kStopWidth, kStopLength);
    DrawStop(stop);
    sprites.AddPicture("oven-stop", stop);
    CCanvas knob{int(kOvenKnobSize), int(kOvenKnobSize)};
    DrawPressedKnob(knob);
    sprites.AddPicture("oven-knob-pressed", knob);
    CCanvas sign(36, 36);
    DrawSkipSign(sign);
    sprites.AddPicture("oven-skip-sign", sign);
    return sprites.Bytes();
}

// A sprite centred on (cx, cy) turned by angle about its centre.
PlaceSDK::CPlaceSpriteObject* Centred(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const std::string& name,
                                      const char* sprite, float cx, float cy, float w, float h, float angle = 0.0f)
{
    PlaceSDK::CPlaceSpriteObject* object = place.Sprite(layer, name, kOvenSpr, sprite, 0, cx, cy, w, h);
    // With the pivot in the middle, the position passed above means the sprite's centre and the
    // angle turns it on the spot. The sprites placed without this helper give their top-left
    // corner instead.
    object->Transform().pivot = {0.5f, 0.5f, 0.0f};
    object->Transform().angle = angle;
    return object;
}

std::vector<uint8_t> OvenPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* back = place.Layer("Back");
    // The chamber first: its bounds clip the grate.
    place.Sprite(back, "chamber", kOvenSpr, "oven-chamber", 0, kOvenWindowLeft, kOvenWindowTop, kOvenWindowSize,
                 kOvenWindowSize);
    // The kitchen covers the whole screen after the chamber, which stays visible only where
    // DrawKitchen cleared the window.
    place.Sprite(back, "kitchen", kOvenSpr, "oven-kitchen", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    place.Layer("Particles");
    const float tray = 2.0f * kOvenRingRadius + 100.0f;
    Centred(place, place.Layer("Oven"), "tray", "oven-tray", kOvenRingX, kOvenRingY, tray, tray);
    place.Sprite(place.Layer("Grade"), "grate", kOvenSpr, "oven-grate", 0, kOvenWindowLeft, kOvenWindowTop,
                 kOvenWindowSize, kOvenWindowSize);
    // The four layers are made before the loop, so their order is fixed here and each one collects
    // its seven objects, rather than the kinds being mixed place by place.
    PlaceSDK::CPlaceLayer* duff = place.Layer("Duff");
    PlaceSDK::CPlaceLayer* cookies = place.Layer("Cookies");
    PlaceSDK::CPlaceLayer* locker = place.Layer("Locker");
    PlaceSDK::CPlaceLayer* emitters = place.Layer("Emitters");
    for (int k = 0; k < kOvenPlaces; ++k) {
        float x = 0.0f, y = 0.0f;
        // One centre serves the flame, cookie, lock and emitter of place k; the number at the end
        // of their names is what ties them together.
        OvenPlaceCentre(k, x, y);
        Centred(place, duff, "Duff" + std::to_string(k), "oven-flame", x, y, float(kFlameSize), float(kFlameSize));
        Centred(place, cookies, "cookie" + std::to_string(k), "oven-cookie", x, y, kOvenCookieSize, kOvenCookieSize);
        Centred(place, locker, "lock" + std::to_string(k), "oven-lock", x, y, float(kLockSize), float(kLockSize));
        // The emitter goes through the document's file directly, as Centred makes only sprites.
        // The cast relies on the kind kPlaceEmitter asked for in the same call.
        auto* emitter = static_cast<PlaceSDK::CPlaceVulkObject*>(place.Document().File().AddObject(
            emitters, PlaceSDK::kPlaceEmitter, Engine::CString(("emitter" + std::to_string(k)).c_str())));
        emitter->Transform().position = {x, y, 0.0f};
        emitter->Transform().size = {kOvenCookieSize, kOvenCookieSize, 0.0f};
        // The path and name must match what OvenVulk writes under kOvenVulk.
        place.Document().AddEmitterInstance(*emitter, kOvenVulk, kOvenCrumbs);
    }
    Centred(place, place.Layer("OvenTop"), "hub", "oven-hub", kOvenRingX, kOvenRingY, 80.0f, 80.0f);
    place.Layer("ParticlesTop");
    // The pointer and its stops: the file's object lookup searches the layer "Switch"; the
    // layer itself is not drawn (the game draws the pointer, the stops only carry its angles).
    PlaceSDK::CPlaceLayer* pointer = place.Layer("Switch");
    // The needle starts at the angle of the stop "switch6", 6/7 of a turn or about 308.6 degrees
    // clockwise, which is one step to the left of the top.
    Centred(place, pointer, "Switch", "oven-needle", kOvenRingX, kOvenRingY, float(kNeedleWidth),
            float(kNeedleLength), float(PlaceAngle(6)));
    // The seven stops share one picture and one centre and differ only in name and angle, so stop
    // k points at the place whose cookie is "cookie" + k.
    for (int k = 0; k < kOvenPlaces; ++k)
        Centred(place, pointer, "switch" + std::to_string(k), "oven-stop", kOvenRingX, kOvenRingY, float(kStopWidth),
                float(kStopLength), float(PlaceAngle(k)));
    return place.Bytes();
}

PlaceSDK::CPlaceObject* OvenControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                    int32_t id)
{
    // The same two properties that MiniGameControl writes for the common dialog, without a text.
    place.String(object, "class", className);
    place.Int(object, "id", id);
    return object;
}

std::vector<uint8_t> OvenMenuPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* layer = place.Layer("MiniGameDlg");
    OvenControl(place, place.Area(layer, "dialog", 0, 0, 1024, 768), "CHotelMiniGameDlg2", 0);
    // The pressed picture takes its position from the same constants as the knob painted in the
    // kitchen, so the lit ring lands on it. Moving a knob there moves both.
    OvenControl(place,
                place.Sprite(layer, "knob3", kOvenSpr, "oven-knob-pressed", 0, kOvenKnob3Left, kOvenKnobTop,
                             kOvenKnobSize, kOvenKnobSize),
                "CHotelMiniGameOvenButton", 3000);
    OvenControl(place,
                place.Sprite(layer, "knob4", kOvenSpr, "oven-knob-pressed", 0, kOvenKnob4Left, kOvenKnobTop,
                             kOvenKnobSize, kOvenKnobSize),
                "CHotelMiniGameOvenButton", 3001);
    // The skip's sign on the wall by the skip (left of the skip's own picture, pointing at it).
    OvenControl(place,
                place.Sprite(layer, "skipsign", kOvenSpr, "oven-skip-sign", 0, kOvenSkipSignLeft, kOvenSkipSignTop,
                             kOvenSkipSignSize, kOvenSkipSignSize),
                "CMenuStatic", 3002);
    return place.Bytes();
}

std::vector<uint8_t> OvenVulk()
{
    // A ready-made effect with only its name changed.
    VulkGen::Emitter crumbs = SteadySparkle();
    crumbs.name = kOvenCrumbs;
    return VulkGen::Write(EffectsFile({crumbs}));
}

// The knob's click: a short tick of a detent.
std::vector<int16_t> KnobClick()
{
    // 0.08 seconds at 22050 samples a second make 1764 samples.
    const size_t count = size_t(0.08 * kOvenRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kOvenRate;
        // The sine starts at zero and the decay has fallen to about 0.0007 by the end, so the tick
        // neither starts nor stops with a jump. The peak stays under 0.7 of full scale, within 16
        // bits.
        samples[i] = int16_t(std::lround(std::sin(2 * kPi * 1800.0 * t) * std::exp(-t * 90.0) * 0.7 * 32767.0));
    }
    return samples;
}

// Noise shaped by an envelope: the flame's whoosh (rising) or the grate's slide (long, even).
std::vector<int16_t> ShapedNoise(double seconds, double rise, double smoothing)
{
    const size_t count = size_t(seconds * kOvenRate);
    std::vector<int16_t> samples(count);
    // A fixed seed makes the noise, and so the samples, the same on every run. The unsigned
    // arithmetic below wraps at 32 bits, which the generator relies on.
    uint32_t seed = 424242u;
    double smooth = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kOvenRate;
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to 0..1 and then to -1..1, with 1 itself never reached; the
        // low bits of such a generator repeat too soon to be good noise.
        const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        // A simple low-pass filter: each sample moves by the share "smoothing" towards the new
        // noise. The whoosh's 0.3 keeps more hiss, the slide's 0.05 leaves a duller rumble.
        smooth += (noise - smooth) * smoothing;
        // A straight rise over "rise" seconds and a straight fall over the last 0.15. For the
        // whoosh (0.6 long, rise 0.25) the level is full from 0.25 to 0.45 and half at 0.525.
        const double envelope = std::min(1.0, t / rise) * std::min(1.0, (seconds - t) / 0.15);
        // The factor 3 makes up for the loudness lost in smoothing and can push a sample past 1,
        // so the clamp must come before the conversion to 16 bits.
        samples[i] = int16_t(std::lround(std::clamp(smooth * 3.0 * envelope, -1.0, 1.0) * 0.6 * 32767.0));
    }
    return samples;
}

} // namespace

void OvenPlaceCentre(int place, float& x, float& y)
{
    // Place 0 lies straight above the ring's centre and the numbers run clockwise. A number
    // outside 0..6 is not rejected but wraps round the ring: 7 gives the spot of place 0.
    const double a = PlaceAngle(place);
    x = float(kOvenRingX + kOvenRingRadius * std::sin(a));
    y = float(kOvenRingY - kOvenRingRadius * std::cos(a));
}

void AddMiniGameOvenFiles(std::vector<SFile>& files)
{
    // Entries are only appended, so whatever the caller has already put in the list stays.
    files.push_back(SFile{kOvenSpr, OvenSpr()});
    files.push_back(SFile{kOvenVulk, OvenVulk()});
    files.push_back(SFile{"place/MiniGame-34-Variant-1.place", OvenPlace()});
    files.push_back(SFile{"place/MiniGame34Menu.place", OvenMenuPlace()});
    files.push_back(SFile{"sound/oven-knob-click.ogg", SoundGen::OggVorbis(KnobClick(), 1, kOvenRate, 0.5f)});
    // The two noises differ only in their numbers: a short whoosh with a slow rise and light
    // smoothing, and below it a longer slide that starts quickly and is smoothed heavily.
    files.push_back(SFile{"sound/oven-duff.ogg", SoundGen::OggVorbis(ShapedNoise(0.6, 0.25, 0.3), 1, kOvenRate, 0.5f)});
    files.push_back(
        SFile{"sound/oven-gate-open.ogg", SoundGen::OggVorbis(ShapedNoise(1.4, 0.1, 0.05), 1, kOvenRate, 0.5f)});
}

std::vector<SoundGen::BankEntry> MiniGameOvenSoundEntries()
{
    // The first name is the sound's own, the second that of its file without "sound/" and ".ogg";
    // the second must follow any renaming in AddMiniGameOvenFiles.
    return {SoundGen::Sample("duff", "oven-duff", {{"volume", "70"}}),
            SoundGen::Sample("gate-open", "oven-gate-open", {{"volume", "70"}})};
}

std::vector<SoundGen::BankEntry> MiniGameOvenButtonSoundEntries()
{
    // The click has a list of its own, though its sound file is added together with the other two.
    return {SoundGen::Sample("34_puzzle_button_click", "oven-knob-click", {{"volume", "80"}})};
}

} // namespace DemoGame
