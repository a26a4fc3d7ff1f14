// The melody puzzle's room, pads, lamp, chimes and buzzer (MiniGameMelody.h).
#include "tools/demogame/MiniGameMelody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr const char* kMelodySpr = "spr/minigame-melody.spr";
constexpr int kMelodyRate = 22050;
constexpr int kLampSize = kMelodyLampSize;
constexpr float kLampLeft = kMelodyLampLeft;
constexpr float kLampTop = kMelodyLampTop;

// The pads' colours, left to right: a rainbow, so that each pad reads as its own note.
constexpr SColor kPadColours[kMelodyPads] = {{0.86, 0.24, 0.24}, {0.93, 0.52, 0.18}, {0.92, 0.80, 0.20},
                                             {0.36, 0.72, 0.30}, {0.20, 0.66, 0.70}, {0.25, 0.42, 0.86},
                                             {0.58, 0.32, 0.80}};

// The lounge's music corner: a panelled wall, a snowy window, the bench the pads rest on and
// the bracket of the lamp.
void DrawMelodyRoom(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.30, 0.17, 0.12);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.16, 0.09, 0.07);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    // Panels of the wall.
    c.Color(0.0, 0.0, 0.0, 0.18);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 6; ++i) {
        c.RoundedRect(40 + i * 160, 40, 140, 250, 8);
        cairo_stroke(cr);
    }
    // A window on the snow at the top right (the help balloon hangs at the top left).
    for (const double x : {794.0}) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 70, 0, 230);
        cairo_pattern_add_color_stop_rgb(sky, 0.0, kNightTop.r, kNightTop.g, kNightTop.b);
        cairo_pattern_add_color_stop_rgb(sky, 1.0, kNightBottom.r, kNightBottom.g, kNightBottom.b);
        cairo_rectangle(cr, x, 70, 140, 160);
        cairo_set_source(cr, sky);
        cairo_fill(cr);
        cairo_pattern_destroy(sky);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_rectangle(cr, x, 200, 140, 30);
        cairo_fill(cr);
        for (int f = 0; f < 9; ++f) {
            cairo_arc(cr, x + 12 + (f * 37) % 120, 84 + (f * 53) % 100, 2.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
        c.Color(kWood.r * 1.3, kWood.g * 1.3, kWood.b * 1.3);
        cairo_set_line_width(cr, 10);
        cairo_rectangle(cr, x, 70, 140, 160);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, x + 70, 70);
        cairo_line_to(cr, x + 70, 230);
        cairo_move_to(cr, x, 150);
        cairo_line_to(cr, x + 140, 150);
        cairo_stroke(cr);
    }
    // The lamp's bracket above the bench.
    c.Color(0.62, 0.50, 0.28);
    cairo_rectangle(cr, 504, 0, 16, kLampTop + 10);
    cairo_fill(cr);
    c.RoundedRect(kLampLeft - 10, kLampTop - 10, kLampSize + 20, kLampSize + 20, 14);
    cairo_fill(cr);
    // The bench under the pads.
    const double benchTop = kMelodyPadTop - 24;
    cairo_pattern_t* bench = cairo_pattern_create_linear(0, benchTop, 0, benchTop + 170);
    cairo_pattern_add_color_stop_rgb(bench, 0.0, 0.55, 0.36, 0.20);
    cairo_pattern_add_color_stop_rgb(bench, 1.0, 0.36, 0.22, 0.12);
    c.RoundedRect(kMelodyPadLeft - 30, benchTop, 6 * kMelodyPadStep + kMelodyPadSize + 60, 160, 18);
    cairo_set_source(cr, bench);
    cairo_fill(cr);
    cairo_pattern_destroy(bench);
    c.Color(0.0, 0.0, 0.0, 0.35);
    cairo_rectangle(cr, kMelodyPadLeft - 30, benchTop + 160, 6 * kMelodyPadStep + kMelodyPadSize + 60, 18);
    cairo_fill(cr);
    // The floor.
    c.Color(0.12, 0.07, 0.05);
    cairo_rectangle(cr, 0, 660, 1024, 108);
    cairo_fill(cr);
}

// One pad in frame `frame` at x on the strip: 0 idle (a muted glass square with a note), 1 lit
// (bright, with a white shine), 2 the hover glow (a soft white halo, drawn over the idle pad).
void DrawPad(CCanvas& c, double x, const SColor& colour, int frame)
{
    cairo_t* cr = c.Get();
    const double s = kMelodyPadSize;
    if (frame == 2) {
        for (int ring = 0; ring < 6; ++ring) {
            c.Color(1.0, 1.0, 0.9, 0.10 + 0.05 * ring);
            cairo_set_line_width(cr, 12.0 - 2.0 * ring);
            c.RoundedRect(x + 4 + ring, 4 + ring, s - 8 - 2 * ring, s - 8 - 2 * ring, 18);
            cairo_stroke(cr);
        }
        return;
    }
    const double shade = frame == 1 ? 1.0 : 0.55;
    const double lift = frame == 1 ? 0.35 : 0.0;
    c.Color(0.0, 0.0, 0.0, 0.4);
    c.RoundedRect(x + 8, 12, s - 12, s - 12, 16);
    cairo_fill(cr);
    cairo_pattern_t* glass = cairo_pattern_create_radial(x + s * 0.4, s * 0.35, 4, x + s / 2, s / 2, s * 0.7);
    cairo_pattern_add_color_stop_rgb(glass, 0.0, std::min(1.0, colour.r * shade + lift),
                                     std::min(1.0, colour.g * shade + lift), std::min(1.0, colour.b * shade + lift));
    cairo_pattern_add_color_stop_rgb(glass, 1.0, colour.r * shade * 0.6, colour.g * shade * 0.6,
                                     colour.b * shade * 0.6);
    c.RoundedRect(x + 6, 6, s - 14, s - 14, 16);
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    c.Color(frame == 1 ? 1.0 : 0.2, frame == 1 ? 1.0 : 0.15, frame == 1 ? 0.85 : 0.1, 0.9);
    cairo_set_line_width(cr, frame == 1 ? 4 : 3);
    cairo_stroke(cr);
    // A note head with its stem.
    c.Color(1.0, 1.0, 1.0, frame == 1 ? 0.95 : 0.45);
    cairo_save(cr);
    cairo_translate(cr, x + s * 0.44, s * 0.62);
    cairo_scale(cr, 1.3, 1.0);
    cairo_arc(cr, 0, 0, 9, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, x + s * 0.44 + 9.5, s * 0.25, 4, s * 0.37);
    cairo_fill(cr);
    if (frame == 1) {
        c.Color(1.0, 1.0, 1.0, 0.5);
        cairo_arc(cr, x + s * 0.3, s * 0.28, 8, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// The lamp: frame 0 a quiet green glass, frame 1 a bright red flash.
void DrawLamp(CCanvas& c, double x, bool wrong)
{
    cairo_t* cr = c.Get();
    const double r = kLampSize / 2.0;
    cairo_pattern_t* glass = cairo_pattern_create_radial(x + r * 0.8, r * 0.7, 2, x + r, r, r);
    if (wrong) {
        cairo_pattern_add_color_stop_rgb(glass, 0.0, 1.0, 0.85, 0.75);
        cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.95, 0.15, 0.10);
        cairo_pattern_add_color_stop_rgb(glass, 1.0, 0.55, 0.05, 0.05);
    } else {
        cairo_pattern_add_color_stop_rgb(glass, 0.0, 0.60, 0.85, 0.60);
        cairo_pattern_add_color_stop_rgb(glass, 1.0, 0.10, 0.30, 0.15);
    }
    cairo_arc(cr, x + r, r, r - 3, 0, 2 * kPi);
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    c.Color(0.30, 0.24, 0.12);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

std::vector<uint8_t> MelodySpr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawMelodyRoom(room);
    sprites.AddPicture("melody-room", room);
    for (int pad = 0; pad < kMelodyPads; ++pad) {
        const int size = int(kMelodyPadSize);
        CCanvas strip(size * 3, size);
        for (int frame = 0; frame < 3; ++frame)
            DrawPad(strip, frame * size, kPadColours[pad], frame);
        sprites.AddStrip(("melody-pad-" + std::to_string(pad)).c_str(), strip, size, 3, 0.0f);
    }
    CCanvas lamp(kLampSize * 2, kLampSize);
    DrawLamp(lamp, 0, false);
    DrawLamp(lamp, kLampSize, true);
    sprites.AddStrip("melody-lamp", lamp, kLampSize, 2, 0.0f);
    CCanvas region{int(kMelodyRegionSize), int(kMelodyRegionSize)};
    region.Color(1.0, 1.0, 1.0, 0.25);
    cairo_set_line_width(region.Get(), 2);
    cairo_rectangle(region.Get(), 1, 1, kMelodyRegionSize - 2, kMelodyRegionSize - 2);
    cairo_stroke(region.Get());
    sprites.AddPicture("melody-region", region);
    return sprites.Bytes();
}

std::vector<uint8_t> MelodyPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "room", kMelodySpr, "melody-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* buttons = place.Layer("Buttons");
    for (int pad = 0; pad < kMelodyPads; ++pad) {
        const std::string name = "pad-" + std::to_string(pad);
        place.Sprite(buttons, name, kMelodySpr, ("melody-pad-" + std::to_string(pad)).c_str(), 0,
                     kMelodyPadLeft + float(pad) * kMelodyPadStep, kMelodyPadTop, kMelodyPadSize, kMelodyPadSize);
    }
    // The region template is a sprite object (the game takes its sprite rectangle); the layer
    // is never drawn, its picture only marks the square for whoever edits the file.
    place.Sprite(place.Layer("ButtonsActiveRgn"), "ActiveRgn", kMelodySpr, "melody-region", 0,
                 kMelodyPadLeft + kMelodyRegionInset, kMelodyPadTop + kMelodyRegionInset, kMelodyRegionSize,
                 kMelodyRegionSize);
    place.Sprite(place.Layer("Indicator"), "indicator", kMelodySpr, "melody-lamp", 0, kLampLeft, kLampTop,
                 float(kLampSize), float(kLampSize));
    return place.Bytes();
}

// A struck chime: a bright attack, the fundamental with a few partials of a tuned bar, each
// dying away at its own rate; 0.7 s, so a note of the demonstration fades before the next.
std::vector<int16_t> Chime(double hertz)
{
    const size_t count = size_t(0.7 * kMelodyRate);
    static const double kBarPartials[][3] = {{1.0, 1.0, 4.0}, {2.0, 0.35, 6.0}, {3.93, 0.22, 9.0}, {6.1, 0.08, 14.0}};
    std::vector<double> wave(count, 0.0);
    double peak = 1e-9;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kMelodyRate;
        double value = 0.0;
        for (const auto& partial : kBarPartials)
            value += partial[1] * std::exp(-partial[2] * t) * std::sin(2 * kPi * hertz * partial[0] * t);
        value *= std::min(1.0, t * 600.0);
        wave[i] = value;
        peak = std::max(peak, std::fabs(value));
    }
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::lround(wave[i] / peak * 0.8 * 32767.0));
    return samples;
}

// The wrong-note buzzer: two low, slightly detuned saw tones in two short pulses.
std::vector<int16_t> Buzzer()
{
    const size_t count = size_t(0.5 * kMelodyRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kMelodyRate;
        const double pulse = t < 0.2 ? t : t - 0.25;
        const double gate = pulse >= 0.0 && pulse < 0.2 ? std::min(1.0, pulse * 200.0) * std::min(1.0, (0.2 - pulse) * 100.0)
                                                         : 0.0;
        const double saw = std::fmod(t * 98.0, 1.0) + std::fmod(t * 104.0, 1.0) - 1.0;
        samples[i] = int16_t(std::lround(saw * gate * 0.6 * 32767.0));
    }
    return samples;
}

} // namespace

double MelodyPadHertz(int pad)
{
    // The C major scale from C5 up to B5: semitones above A4.
    static const int kSemitones[kMelodyPads] = {3, 5, 7, 8, 10, 12, 14};
    return 440.0 * std::pow(2.0, kSemitones[std::clamp(pad, 0, kMelodyPads - 1)] / 12.0);
}

void AddMiniGameMelodyFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kMelodySpr, MelodySpr()});
    files.push_back(SFile{"place/MiniGameMelody.place", MelodyPlace()});
    for (int pad = 0; pad < kMelodyPads; ++pad)
        files.push_back(SFile{"sound/melody_note" + std::to_string(pad) + ".ogg",
                              SoundGen::OggVorbis(Chime(MelodyPadHertz(pad)), 1, kMelodyRate, 0.5f)});
    files.push_back(SFile{"sound/melody_wrong.ogg", SoundGen::OggVorbis(Buzzer(), 1, kMelodyRate, 0.5f)});
}

std::vector<SoundGen::BankEntry> MiniGameMelodySoundEntries()
{
    std::vector<SoundGen::BankEntry> entries;
    for (int pad = 0; pad < kMelodyPads; ++pad) {
        const std::string name = "melody_note" + std::to_string(pad);
        entries.push_back(SoundGen::Sample(name, name, {{"volume", "80"}}));
    }
    entries.push_back(SoundGen::Sample("melody_wrong", "melody_wrong", {{"volume", "70"}}));
    return entries;
}

} // namespace DemoGame
