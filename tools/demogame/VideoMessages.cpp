// The video messages of the data set and the falling snow's pictures and masks.
#include "tools/demogame/VideoMessages.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Level.h"
#include "tools/soundgen/SoundBankXml.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr int kVideoSoundRate = 22050;

// A small generator of our own for the noise and the flakes' places, so that the data set is the
// same on every build.
struct SVideoNoise
{
    uint32_t state = 0x2545F491u;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// The tape running: a soft hiss with a slow wobble and a faint click every half second.
std::vector<int16_t> TapeHiss()
{
    const size_t count = size_t(kVideoSoundRate * 3);
    std::vector<int16_t> samples(count);
    SVideoNoise noise;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kVideoSoundRate;
        low += (noise.Next() * 2.0 - 1.0 - low) * 0.2;
        double value = low * (0.5 + 0.15 * std::sin(2 * kPi * 0.7 * t));
        const double sinceClick = std::fmod(t, 0.5);
        if (sinceClick < 0.004)
            value += 0.6 * std::sin(2 * kPi * 1800.0 * sinceClick) * (1.0 - sinceClick / 0.004);
        samples[i] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 0.4 * 32767.0));
    }
    return samples;
}

// Flakes of about `radius` scattered over the picture, none touching its edges (the packer
// repeats a picture's edge pixels around it).
void DrawSnowLayer(CCanvas& canvas, double radius, int flakes, uint32_t seed)
{
    SVideoNoise noise{seed};
    const double margin = radius + 3.0;
    for (int i = 0; i < flakes; ++i) {
        const double x = margin + noise.Next() * (canvas.Width() - 2.0 * margin);
        const double y = margin + noise.Next() * (canvas.Height() - 2.0 * margin);
        const double r = radius * (0.6 + 0.4 * noise.Next());
        cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(glow, 0.5, 1, 1, 1, 0.65);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0.0);
        cairo_set_source(canvas.Get(), glow);
        cairo_arc(canvas.Get(), x, y, r, 0, 2 * kPi);
        cairo_fill(canvas.Get());
        cairo_pattern_destroy(glow);
    }
}

std::string EscapeVideoText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

const std::map<int32_t, std::vector<std::string>>& VideoMessages()
{
    // Codes: 0 the first guest, 10 the second, 1 .. 9 the voices on the tape.
    static const std::map<int32_t, std::vector<std::string>> messages = {
        {kRecorderVideoId,
         {
             "1 Is this thing on? This is Greta Halvorsen, keeper of the Orvanta, speaking.",
             "1 If you can hear this, the pass is closed and the telephone is dead. Keep calm.",
             "2 Greta! The boiler is knocking again, and the cellar door is stuck.",
             "-2 I'll see to it myself. Don't wait up for me.",
             "1 The spare key to the cellar lies under the third stair. The rest you will find.",
             "0 A voice from another winter... We should look at that stair.",
             "10 The third one. Let's go before the lamps give out.",
         }},
        {kSecurityCardFoundVideoId,
         {
             "0 A security card, on the floor by the desk. 'Night watch, P. Lunde' is written on it.",
             "10 There is a reader on the terminal in the corridor. It may still know this card.",
             "0 Then we take it to the terminal and see what it has kept.",
         }},
        {kSecurityCardVideoId,
         {
             "7 Night watch, the twelfth of January. The generator coughed twice and the lamps held.",
             "7 The old library stays shut: the roof over it lets the snow in. The lever by the desk opens it.",
             "-7 The keys to the cellar and the staff corridor are with Greta, as always.",
             "0 Old Per kept his night watch on this card. Somebody was here before us.",
             "10 And Greta had the keys. Let's keep the card with the letters.",
         }},
        {kFinalCutVideoId1,
         {
             "6 Orvanta, this is the valley rescue. We hear you loud and clear.",
             "0 We are snowed in up here: the two of us and a dog, nobody else.",
             "6 Stay inside and keep warm. The helicopter takes off at first light.",
             "10 First light, then. We will keep the fire going until morning.",
         }},
        {kFinalCutVideoId2,
         {
             "6 Rescue one to Orvanta: we see your lights. Coming down in the yard.",
             "0 Do you hear it? The rotor, over the trees!",
             "10 Take the letters and Greta's tape with us. Her story should not stay up here alone.",
             "-6 Hold on to your hats. Going down.",
         }},
    };
    return messages;
}

const std::vector<std::string>& VideoSpeakerNames()
{
    static const std::vector<std::string> names = {
        "Greta Halvorsen", "Nils Aune", "Dr. Ferrand", "Little Sofie", "The mayor",
        "A radio voice",   "Old Per",   "The cook",    "?",
    };
    return names;
}

std::string VideoStringsXml()
{
    std::string xml;
    for (const auto& [id, lines] : VideoMessages())
        for (size_t n = 0; n < lines.size(); ++n)
            xml += "      <string id=\"VIDEO_" + std::to_string(id) + "_" + std::to_string(n) + "\">" +
                   EscapeVideoText(lines[n]) + "</string>\n";
    const std::vector<std::string>& names = VideoSpeakerNames();
    for (size_t code = 1; code <= names.size(); ++code)
        xml += "      <string id=\"VIDEO_UNIT_" + std::to_string(code) + "\">" + EscapeVideoText(names[code - 1]) +
               "</string>\n";
    return xml;
}

std::map<std::string, std::string> VideoGlobalValues()
{
    return {
        // The text beside an avatar wraps at this width (plus the avatar's with one speaker).
        {"VIDEO_TEXT_WIDTH", "330"},
        // The tape's hiss is gone three seconds into a message.
        {"VIDEO_TAPE_SOUND_FADE_TIME", "3.0"},
        // A right-hand balloon ends just left of its avatar.
        {"BALOON_DELTA_TO_PARENT_X_FLIP", "-6"},
    };
}

void AddVideoSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts)
{
    files.push_back(SFile{"sound/tape.ogg", SoundGen::OggVorbis(TapeHiss(), 1, kVideoSoundRate, 0.3f)});
    // The message's music is the mini-games' track ("minigame"), which the mini-game menu adds.
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            part.entries.push_back(SoundGen::Sample("tape", "tape", {{"volume", "60"}, {"loop", "yes"}}));
}

void AddFallingSnowSprites(CSprBuilder& sprites)
{
    // Far (many small flakes), middle, near (a few large ones).
    const double radii[3] = {2.5, 4.0, 6.5};
    const int counts[3] = {70, 34, 14};
    for (int i = 0; i < 3; ++i) {
        CCanvas layer(CSprBuilder::kTile, CSprBuilder::kTile);
        DrawSnowLayer(layer, radii[i], counts[i], 0x51A7u + uint32_t(i) * 7919u);
        sprites.AddPicture(("falling-snow-" + std::to_string(i + 1)).c_str(), layer);
    }
}

void AddVideoDialogSprites(CSprBuilder& sprites)
{
    // A speech balloon in three frames: the left side with the tail at its bottom (it points to
    // the speaker's avatar; mirrored, the tail is on the right), a one-pixel middle column and
    // the right side.
    constexpr int kSide = 28, kHeight = 48, kWidth = 2 * kSide + 1;
    CCanvas balloon(kWidth, kHeight);
    cairo_t* cr = balloon.Get();
    const double left = 10.0, right = kWidth - 3.0, top = 3.0, bottom = kHeight - 12.0, radius = 9.0;
    cairo_new_path(cr);
    cairo_arc(cr, left + radius, top + radius, radius, kPi, 1.5 * kPi);
    cairo_arc(cr, right - radius, top + radius, radius, 1.5 * kPi, 2 * kPi);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, 0.5 * kPi);
    cairo_line_to(cr, left + 14.0, bottom);
    cairo_line_to(cr, 2.0, kHeight - 2.0);
    cairo_line_to(cr, left + 4.0, bottom - 4.0);
    cairo_arc(cr, left + radius, bottom - radius, radius, 0.6 * kPi, kPi);
    cairo_close_path(cr);
    // Night blue under the interface's light text.
    balloon.Color(0.09, 0.14, 0.28, 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.0);
    balloon.Color(0.82, 0.88, 1.0);
    cairo_stroke(cr);
    sprites.AddSprite("video-baloon", balloon.Pixels(), kWidth,
                      {{0, 0, kSide, kHeight}, {kSide, 0, 1, kHeight}, {kSide + 1, 0, kSide, kHeight}}, 0.0f);
    // The plate under an avatar that carries the speaker's name: the names are light text and
    // the avatars stand over the hotel, often over its snow.
    CCanvas plate(kVideoNamePlateWidth, kVideoNamePlateHeight);
    plate.RoundedRect(1, 1, kVideoNamePlateWidth - 2, kVideoNamePlateHeight - 2, 6);
    plate.Color(0.09, 0.14, 0.28, 0.92);
    cairo_fill_preserve(plate.Get());
    cairo_set_line_width(plate.Get(), 1.5);
    plate.Color(0.82, 0.88, 1.0);
    cairo_stroke(plate.Get());
    sprites.AddPicture("video-name-plate", plate);
}

void AddSnowMasks(CLevelBuilder& level)
{
    // The library is the hotel's inner room: once it is open, no snow falls inside it. The
    // outline runs as the screen's corners do, so the snow cuts it out.
    level.Outline(level.Layer("RoomSnowMasks"), "library", CellOutline(HotelCells::kLibrary));
}

} // namespace DemoGame
