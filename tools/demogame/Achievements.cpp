// The hotel's collectibles (see Achievements.h). Everything lies in the lobby, near where the
// guests start: the display spots high on its back wall, above the reception, the fireplace
// against its right wall. The spots of butterflies (kind 1) and moths (kind 2) share the name
// "butterfly-<n>" and interleave in name order, so that each kind takes its own spots in turn.
#include "tools/demogame/Achievements.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/Level.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

using SPoint = CPlaceBuilder::SPoint;

constexpr int kAchieveSoundRate = 22050;

SPoint AchieveCell(float cx, float cy) { return CellToWorld(cx + 0.5f, cy + 0.5f); }

// A winged thing seen from above: two pairs of wings around a body, the wings' span scaled by
// open (0 closed .. 1 open).
void DrawWings(CCanvas& c, double cx, double cy, double open, double r, double g, double b)
{
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(c.Get());
        cairo_translate(c.Get(), cx, cy);
        cairo_scale(c.Get(), side * (0.25 + 0.75 * open), 1.0);
        c.Color(r, g, b);
        cairo_new_path(c.Get());
        cairo_move_to(c.Get(), 0, 0);
        cairo_curve_to(c.Get(), 6, -16, 18, -14, 16, -2);
        cairo_curve_to(c.Get(), 14, 8, 6, 10, 0, 0);
        cairo_fill(c.Get());
        c.Color(r * 0.6, g * 0.6, b * 0.6);
        cairo_arc(c.Get(), 10, -6, 2.5, 0, 2 * kPi);
        cairo_fill(c.Get());
        cairo_restore(c.Get());
    }
    c.Color(0.15, 0.1, 0.05);
    cairo_rectangle(c.Get(), cx - 1, cy - 10, 2, 16);
    cairo_fill(c.Get());
}

// A flight animation of four frames, the wings beating.
void AddWingStrip(CSprBuilder& sprites, const char* name, double r, double g, double b)
{
    constexpr int kFrame = 40;
    CCanvas c(kFrame * 4, 32);
    static const double kOpen[4] = {1.0, 0.6, 0.2, 0.6};
    for (int frame = 0; frame < 4; ++frame)
        DrawWings(c, kFrame * frame + 20, 16, kOpen[frame], r, g, b);
    sprites.AddStrip(name, c, kFrame, 4, 8.0f);
}

// A short sound: a decaying sum of sines (a chime) or of noise (a bang, a crackle).
std::vector<int16_t> Tone(double seconds, double hertz, double decay, double noise, unsigned seed)
{
    std::vector<int16_t> samples(size_t(seconds * kAchieveSoundRate));
    unsigned state = seed;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kAchieveSoundRate;
        state = state * 1103515245u + 12345u;
        const double white = double((state >> 16) & 0x7FFF) / 16384.0 - 1.0;
        const double tone = std::sin(2 * kPi * hertz * t) + 0.4 * std::sin(2 * kPi * hertz * 2.01 * t);
        const double value = (noise * white + (1.0 - noise) * tone) * std::exp(-decay * t) * std::min(1.0, t * 500.0);
        samples[i] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 0.7 * 32767.0));
    }
    return samples;
}

} // namespace

void AddHotelAchievements(CLevelBuilder& level)
{
    using namespace HotelIds;
    using namespace HotelAchievementIds;
    // The spots of butterflies (kind 1: butterfly-1, -2, -10 are the hotel's) and moths.
    const struct
    {
        const char* name;
        float cell;
        int32_t kind;
    } wingSpots[] = {{"butterfly-3", 127, 2}, {"butterfly-4", 128, 2}, {"butterfly-11", 129, 2}};
    for (const auto& spot : wingSpots) {
        const SPoint p = AchieveCell(spot.cell, 121);
        level.Int(level.Object("AchievAnim", spot.name, "", 0, p.x, p.y - 80.0f, 40.0f, 32.0f, "moth", kLobby),
                  "AchievType", spot.kind);
    }
    // The dragonfly's spot beside them, the fish's trophy board over the fireplace's side, a
    // candle and a lantern beside the lamps.
    {
        SPoint p = AchieveCell(130, 121);
        level.Int(level.Object("AchievAnim", "butterfly-5", "", 0, p.x, p.y - 80.0f, 40.0f, 32.0f, "collect-dragonfly", kLobby),
                  "AchievType", 3);
        p = AchieveCell(143, 126);
        level.Int(level.Object("AchievAnim", "fish-1", "", 0, p.x, p.y - 90.0f, 48.0f, 28.0f, "collect-fish", kLobby),
                  "AchievType", 5);
        p = AchieveCell(135, 121);
        level.Int(level.Object("AchievAnim", "lamp-3", "", 0, p.x, p.y - 100.0f, 24.0f, 40.0f, "collect-candle", kLobby),
                  "AchievType", 7);
        p = AchieveCell(137, 121);
        level.Int(level.Object("AchievAnim", "lamp-4", "", 0, p.x, p.y - 100.0f, 32.0f, 44.0f, "collect-lantern", kLobby),
                  "AchievType", 8);
    }
    // The first moth's spot plays a little scene when it appears.
    level.subScenes.push_back("butterfly-3");
    // Two lamps over the reception (kind 6: the shade flies in as the lamp itself).
    for (int i = 0; i < 2; ++i) {
        const SPoint p = AchieveCell(139.0f + 2.0f * float(i), 121);
        level.Int(level.Object("AchievAnim", "lamp-" + std::to_string(i + 1), "", 0, p.x, p.y - 100.0f, 36.0f, 48.0f,
                               "lamp", kLobby),
                  "AchievType", 6);
    }
    // The fireplace with its two logs (kind 9), cold until firewood is brought.
    {
        const SPoint p = AchieveCell(142, 129);
        PlaceSDK::CPlaceSpriteObject* picture = level.Object("Objects", "fireplace", "HotelObjects::CGamePlaceObject",
                                                             kFireplacePicture, p.x, p.y, 96.0f, 96.0f, "fireplace",
                                                             kLobby);
        level.Int(picture, "ResetOnPostCreate", 0x4);
        PlaceSDK::CPlaceSpriteObject* fire = level.Object("Objects", "fire", "HotelObjects::CGamePlaceObject",
                                                          kFireplace, p.x, p.y - 10.0f, 64.0f, 48.0f, "fire", kLobby);
        level.Int(fire, "ResetOnPostCreate", 0x4);
        level.String(fire, "AmbientSample", "fire");
        level.Float(fire, "AmbientRadius", 600.0f);
        level.Float(fire, "AmbientVolume", 80.0f);
        for (int i = 0; i < 2; ++i)
            level.Int(level.Object("AchievAnim", "logs-" + std::to_string(i + 1), "", 0, p.x - 20.0f + 40.0f * float(i),
                                   p.y + 4.0f, 48.0f, 24.0f, "logs", kLobby),
                      "AchievType", 9);
    }
    // What the guests find lying about (clear of the yard's doors, drawn over the lobby's front).
    const struct
    {
        const char* name;
        const char* sprite;
        SPoint cell;
        int32_t kind;
        float w, h, lift;
    } items[] = {{"moth-sofa", "moth", {124, 126}, 2, 40, 32, 40},   {"moth-rug", "moth", {126, 138}, 2, 40, 32, 10},
                 {"moth-window", "moth", {138, 124}, 2, 40, 32, 60}, {"lamp-shade", "lamp", {128, 134}, 6, 36, 48, 0},
                 {"log-pile", "logs", {138, 136}, 9, 48, 24, 0},     {"ladybug", "ladybug", {123, 137}, 4, 24, 20, 0},
                 {"dragonfly", "collect-dragonfly", {130, 139}, 3, 40, 32, 30},
                 {"fish", "collect-fish", {135, 133}, 5, 48, 28, 0},
                 {"candle", "collect-candle", {140, 140}, 7, 24, 40, 0},
                 {"lantern", "collect-lantern", {136, 141}, 8, 32, 44, 0}};
    for (const auto& item : items) {
        const SPoint p = AchieveCell(item.cell.x, item.cell.y);
        level.Int(level.Object("ObjectsActive", item.name, "HotelObjects::CSpecialItem", 0, p.x, p.y - item.lift,
                               item.w, item.h, item.sprite),
                  "SpecialType", item.kind);
    }
}

void AddAchievementPictures(CSprBuilder& sprites)
{
    {
        CCanvas c(40, 32);
        DrawWings(c, 20, 16, 1.0, 0.72, 0.66, 0.82);
        sprites.AddPicture("moth", c);
    }
    AddWingStrip(sprites, "butterfly1-anim", 0.95, 0.55, 0.15);
    AddWingStrip(sprites, "butterfly2-anim", 0.72, 0.66, 0.82);
    // The dragonfly (kind 3): blue-green wings, lying and flying.
    {
        CCanvas c(40, 32);
        DrawWings(c, 20, 16, 1.0, 0.30, 0.72, 0.80);
        sprites.AddPicture("collect-dragonfly", c);
    }
    AddWingStrip(sprites, "butterfly3-anim", 0.30, 0.72, 0.80);
    {
        // A fish (kind 5): a silver body, a tail and an eye.
        CCanvas c(48, 28);
        c.Color(0.62, 0.70, 0.78);
        cairo_save(c.Get());
        cairo_translate(c.Get(), 20, 14);
        cairo_scale(c.Get(), 16, 8);
        cairo_arc(c.Get(), 0, 0, 1, 0, 2 * kPi);
        cairo_restore(c.Get());
        cairo_fill(c.Get());
        cairo_move_to(c.Get(), 34, 14);
        cairo_line_to(c.Get(), 46, 5);
        cairo_line_to(c.Get(), 46, 23);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        c.Color(0.1, 0.1, 0.12);
        cairo_arc(c.Get(), 10, 12, 1.8, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("collect-fish", c);
    }
    {
        // A candle (kind 7): a white stick in a brass dish, its flame.
        CCanvas c(24, 40);
        c.Color(0.8, 0.62, 0.25);
        c.RoundedRect(2, 34, 20, 5, 2);
        cairo_fill(c.Get());
        c.Color(0.96, 0.94, 0.88);
        cairo_rectangle(c.Get(), 8, 14, 8, 21);
        cairo_fill(c.Get());
        c.Color(1.0, 0.75, 0.2);
        cairo_move_to(c.Get(), 12, 2);
        cairo_curve_to(c.Get(), 17, 8, 15, 13, 12, 13);
        cairo_curve_to(c.Get(), 9, 13, 7, 8, 12, 2);
        cairo_fill(c.Get());
        sprites.AddPicture("collect-candle", c);
    }
    {
        // A lantern (kind 8): a dark frame round a warm glass, a ring on top.
        CCanvas c(32, 44);
        c.Color(0.2, 0.2, 0.22);
        cairo_set_line_width(c.Get(), 2.5);
        cairo_arc(c.Get(), 16, 7, 5, kPi, 2 * kPi);
        cairo_stroke(c.Get());
        c.RoundedRect(5, 10, 22, 30, 3);
        cairo_fill(c.Get());
        c.Color(1.0, 0.82, 0.4);
        cairo_rectangle(c.Get(), 9, 14, 14, 22);
        cairo_fill(c.Get());
        sprites.AddPicture("collect-lantern", c);
    }
    {
        // A lamp: a warm shade on a thin stem.
        CCanvas c(36, 48);
        c.Color(0.35, 0.25, 0.15);
        cairo_rectangle(c.Get(), 17, 20, 2, 26);
        cairo_fill(c.Get());
        c.Color(0.98, 0.82, 0.45);
        cairo_move_to(c.Get(), 8, 22);
        cairo_line_to(c.Get(), 28, 22);
        cairo_line_to(c.Get(), 23, 4);
        cairo_line_to(c.Get(), 13, 4);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        sprites.AddPicture("lamp", c);
    }
    {
        // Two logs, end on.
        CCanvas c(48, 24);
        for (int i = 0; i < 2; ++i) {
            c.Color(0.45, 0.28, 0.14);
            c.RoundedRect(2 + 22 * i, 6, 22, 14, 6);
            cairo_fill(c.Get());
            c.Color(0.8, 0.62, 0.4);
            cairo_arc(c.Get(), 8 + 22 * i, 13, 4, 0, 2 * kPi);
            cairo_fill(c.Get());
        }
        sprites.AddPicture("logs", c);
    }
    {
        // A ladybug: a red shell with black dots.
        CCanvas c(24, 20);
        c.Color(0.85, 0.12, 0.1);
        cairo_arc(c.Get(), 12, 11, 8, 0, 2 * kPi);
        cairo_fill(c.Get());
        c.Color(0.05, 0.05, 0.05);
        cairo_arc(c.Get(), 9, 9, 1.6, 0, 2 * kPi);
        cairo_new_sub_path(c.Get());
        cairo_arc(c.Get(), 15, 13, 1.6, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("ladybug", c);
    }
    {
        // The fireplace: a stone arch around a dark hearth.
        CCanvas c(96, 96);
        c.Color(0.55, 0.52, 0.5);
        c.RoundedRect(4, 10, 88, 84, 8);
        cairo_fill(c.Get());
        c.Color(0.12, 0.08, 0.07);
        cairo_move_to(c.Get(), 22, 94);
        cairo_line_to(c.Get(), 22, 50);
        cairo_arc(c.Get(), 48, 50, 26, kPi, 2 * kPi);
        cairo_line_to(c.Get(), 74, 94);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        sprites.AddPicture("fireplace", c);
    }
    {
        // The fire: three flickering frames of flame.
        constexpr int kFrame = 64;
        CCanvas c(kFrame * 3, 48);
        for (int frame = 0; frame < 3; ++frame)
            for (int tongue = 0; tongue < 3; ++tongue) {
                const double x = kFrame * frame + 18 + 14 * tongue;
                const double top = 8 + 6 * ((frame + tongue) % 3);
                c.Color(1.0, 0.55 + 0.15 * tongue, 0.1, 0.9);
                cairo_move_to(c.Get(), x - 9, 46);
                cairo_curve_to(c.Get(), x - 9, 30, x, 24, x, top);
                cairo_curve_to(c.Get(), x, 24, x + 9, 30, x + 9, 46);
                cairo_close_path(c.Get());
                cairo_fill(c.Get());
            }
        sprites.AddStrip("fire", c, kFrame, 3, 8.0f);
    }
}

std::vector<SFile> AchievementSoundFiles()
{
    auto ogg = [](const char* name, const std::vector<int16_t>& samples) {
        return SFile{std::string("sound/") + name + ".ogg", SoundGen::OggVorbis(samples, 1, kAchieveSoundRate, 0.4f)};
    };
    return {
        ogg("bone-found", Tone(0.4, 660.0, 6.0, 0.0, 1)),
        ogg("bug1-collect", Tone(0.35, 1320.0, 9.0, 0.0, 2)),
        ogg("bug2-collect", Tone(0.35, 990.0, 9.0, 0.0, 3)),
        ogg("fish", Tone(0.4, 440.0, 7.0, 0.1, 4)),
        ogg("china", Tone(0.5, 1760.0, 6.0, 0.0, 5)),
        ogg("brevno", Tone(0.4, 110.0, 8.0, 0.6, 6)),
        ogg("firework1", Tone(0.8, 80.0, 5.0, 0.9, 7)),
        ogg("firework2", Tone(0.9, 60.0, 4.0, 0.95, 8)),
        ogg("fire", Tone(2.0, 200.0, 0.0, 0.8, 9)),
    };
}

std::vector<SoundGen::BankEntry> AchievementSoundEntries()
{
    using SoundGen::Sample;
    return {
        // A bone for the dog; a butterfly or moth, the ladybug, a fish, a lamp, firewood.
        Sample("bone_found", "bone-found", {{"volume", "80"}}),
        Sample("bug1_collect", "bug1-collect", {{"volume", "70"}}),
        Sample("bug2_collect", "bug2-collect", {{"volume", "70"}}),
        Sample("fish", "fish", {{"volume", "70"}}),
        Sample("china", "china", {{"volume", "70"}}),
        Sample("brevno", "brevno", {{"volume", "70"}}),
        // The fireworks of a completed objective.
        Sample("firework1", "firework1", {{"volume", "80"}}),
        Sample("firework2", "firework2", {{"volume", "80"}}),
        // The fireplace while its firewood burns.
        Sample("fire", "fire", {{"volume", "60"}, {"loop", "yes"}}),
    };
}

std::map<std::string, std::string> AchievementGlobalValues()
{
    return {
        // Seconds per pixel of an achievement's flight (half a second for 500 pixels).
        {"ACHIEV_FLY_SPEED", "0.001"},
        {"ACHIEV_BUFFERFLY_FPS", "8.0"},
        // The fireworks' bangs fade out over this many seconds of the objective display.
        {"FIREWORK_DECAY_TIME", "6.0"},
        {"UNIT_FUN_ACHIEV_PICKUP", "0.15"},
    };
}

std::map<std::string, std::string> AchievementLocaleStrings()
{
    return {
        // Shown whether or not bones have been found: it says what the button needs.
        {"HINT_BALOON_REMIND", "Stuck? Find bones for the dog, then press his button: he shows you where to look."},
        {"HINT_BALOON_FIRST_BONE", "A bone! The dog loves bones: collect them and he will give you hints."},
        // The tips of the collectibles, by kind (bone; butterflies, moths and the dragonfly;
        // the ladybug; lights; the fish; firewood).
        {"ITEM_40000", "Bone"},
        {"ITEM_40001", "Butterfly"},
        {"ITEM_40003", "Ladybug"},
        {"ITEM_40004", "Lamp"},
        {"ITEM_40005", "Fish"},
        {"ITEM_40006", "Firewood"},
    };
}

} // namespace DemoGame
