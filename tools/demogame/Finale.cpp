// The game's ending in the data set (see Finale.h).
#include "tools/demogame/Finale.h"
#include "tools/demogame/VideoMessages.h"

#include <cmath>
#include <random>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/placedata/PlaceSceneWriter.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

// The final-cut scene is laid out for the wide screen and centred on the others.
constexpr int kFinaleWidth = kFilmWidth;
constexpr int kFinaleHeight = kFilmHeight;
// The sample count, the time of each sample and the rate given to the encoder come from this, so
// changing it keeps the pitch and the two-second length.
constexpr int kFinaleSoundRate = 22050;
constexpr int kHelicopterWidth = 360;
// DrawHelicopter uses fixed pixel coordinates that reach x 334 and about y 153, so a smaller
// canvas would cut the picture rather than scale it.
constexpr int kHelicopterHeight = 160;
// Each frame turns the flake by 15 degrees, so four frames make 60, the angle between two arms,
// and the strip loops without a jump.
constexpr int kCreditsPictureFrames = 4;

// A helicopter seen from the side: cabin, tail boom, skids and the blurred rotor.
void DrawHelicopter(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.12, 0.14, 0.20);
    cairo_save(cr);
    cairo_translate(cr, 130, 95);
    cairo_scale(cr, 90, 45);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Cairo keeps the path in already transformed points, so the ellipse (x 40 to 220, y 50 to
    // 140) survives the restore, and the shapes after it are in plain pixels again.
    cairo_restore(cr);
    cairo_fill(cr);
    // The boom starts at x 200, inside the cabin's ellipse, so that no gap shows where they join.
    cairo_rectangle(cr, 200, 84, 130, 14);
    cairo_fill(cr);
    cairo_rectangle(cr, 322, 60, 12, 40);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 70, 150);
    cairo_line_to(cr, 200, 150);
    cairo_stroke(cr);
    cairo_move_to(cr, 100, 136);
    cairo_line_to(cr, 95, 150);
    cairo_move_to(cr, 165, 136);
    cairo_line_to(cr, 170, 150);
    cairo_stroke(cr);
    // The rotor, a blur of grey.
    c.Color(0.35, 0.38, 0.45, 0.55);
    cairo_rectangle(cr, 10, 40, 250, 6);
    cairo_fill(cr);
    // The mast reaches down to y 54, a little below the cabin's top at y 50, which ties the rotor
    // to the body.
    cairo_rectangle(cr, 127, 40, 6, 14);
    cairo_fill(cr);
    // The cabin's lit window.
    c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
    cairo_rectangle(cr, 80, 78, 50, 22);
    cairo_fill(cr);
}

// The hotel at dawn: the night picture with its lights low, and a pale sky rising behind it.
void DrawDawn(CCanvas& c)
{
    // The night picture has to come first: the dawn is a translucent wash that tints what is
    // already on the canvas.
    DrawHotelAtNight(c, 0.3);
    cairo_t* cr = c.Get();
    // Both ends share x 0, so the colour changes only downwards: 45 percent opaque at the top,
    // about 30 a quarter of the way down, 15 at the middle and nothing at the bottom.
    cairo_pattern_t* dawn = cairo_pattern_create_linear(0, 0, 0, c.Height());
    cairo_pattern_add_color_stop_rgba(dawn, 0.0, 0.98, 0.72, 0.55, 0.45);
    cairo_pattern_add_color_stop_rgba(dawn, 0.5, 0.98, 0.85, 0.70, 0.15);
    cairo_pattern_add_color_stop_rgba(dawn, 1.0, 0.98, 0.85, 0.70, 0.0);
    cairo_set_source(cr, dawn);
    cairo_paint(cr);
    cairo_pattern_destroy(dawn);
}

// A snowflake of six arms turning by a twelfth of a turn a frame.
void DrawCreditsSnowflakes(CCanvas& c)
{
    cairo_t* cr = c.Get();
    for (int frame = 0; frame < kCreditsPictureFrames; ++frame) {
        const double cx = kCreditsPictureSize * (frame + 0.5);
        const double cy = kCreditsPictureSize / 2.0;
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_set_line_width(cr, 5);
        for (int arm = 0; arm < 6; ++arm) {
            const double angle = arm * kPi / 3.0 + frame * kPi / 12.0;
            // An arm is about 40 pixels long, and with half the pen's width it ends near 43,
            // inside the 48 from the centre to the frame's edge, so no flake spills into its
            // neighbour.
            const double r = kCreditsPictureSize * 0.42;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
            // Two small branches on each arm.
            const double bx = cx + r * 0.6 * std::cos(angle);
            const double by = cy + r * 0.6 * std::sin(angle);
            for (const double side : {-1.0, 1.0}) {
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + r * 0.3 * std::cos(angle + side * kPi / 4.0),
                              by + r * 0.3 * std::sin(angle + side * kPi / 4.0));
            }
        }
        // One stroke draws the six arms with their branches and clears the path, so the next frame
        // starts empty.
        cairo_stroke(cr);
    }
}

// The rotor's thump, twelve beats a second over a low rumble; two seconds that loop.
std::vector<int16_t> ChopperSound()
{
    // Two seconds hold 24 whole beats and 110 whole cycles of the 55 Hz tone, so the thump is back
    // at its starting phase when the loop restarts.
    const size_t count = size_t(2.0 * kFinaleSoundRate);
    std::vector<double> wave(count, 0.0);
    // The fixed seed gives the same noise on each run, so the generated sound does not change from
    // one build of the data to the next.
    std::mt19937 noise(1965);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double rumble = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kFinaleSoundRate;
        // The position within the current beat, from 0 up to 1: at t = 0.125 it is 0.5, where the
        // thump's envelope has already fallen from 1 to about 0.01.
        const double beat = std::fmod(t * 12.0, 1.0);
        const double thump = std::exp(-beat * 9.0) * std::sin(2.0 * kPi * 55.0 * t);
        // A running average that keeps 97 percent of its last value smooths the white noise into a
        // low rumble. The two weights add up to 1, so it stays between -1 and 1.
        rumble = rumble * 0.97 + white(noise) * 0.03;
        wave[i] = thump * 0.8 + rumble * 2.0;
    }
    // Starting just above zero keeps the division below defined even for a silent wave.
    double peak = 1e-9;
    for (double v : wave)
        peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples(count);
    // Thump and rumble together can pass 1, so the wave is scaled by its peak: the loudest sample
    // lands at about 22937, well within 16 bits.
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::lround(wave[i] / peak * 0.7 * 32767.0));
    return samples;
}

} // namespace

// ScrollerXml and FinaleStringsXml both walk this one list, which keeps the text ids of the
// scroller and the locale strings in step. A new text needs an id of its own. The list is built on
// the first call and the reference stays valid afterwards.
const std::vector<SCreditsEntry>& CreditsEntries()
{
    static const std::vector<SCreditsEntry> entries = {
        {"text", 1, 1, 0, "Orvanta"},
        {"pic", 0, 0, 0, nullptr},
        {"space", 0, 0, 60, nullptr},
        {"text", 0, 2, 0, "Story and puzzles"},
        {"text", 2, 3, 0, "Mirela Vask"},
        {"space", 0, 0, 40, nullptr},
        {"text", 0, 4, 0, "Engine"},
        {"text", 2, 5, 0, "Tobin Arkwell"},
        {"space", 0, 0, 40, nullptr},
        {"text", 0, 6, 0, "Pictures"},
        {"text", 2, 7, 0, "Ines Halloway"},
        {"space", 0, 0, 40, nullptr},
        {"text", 0, 8, 0, "Sounds"},
        {"text", 2, 9, 0, "Piet Dunmarsh"},
        {"space", 0, 0, 80, nullptr},
        {"text", 1, 10, 0, "Thank you for staying with us"},
    };
    return entries;
}

// Writes one item per entry in list order. A type other than "text" or "space" falls through to
// the picture, whose frame rate matches the one AddFinaleFiles gives the strip.
std::string ScrollerXml()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- The closing credits, in order. -->\n<scroller>\n";
    for (const SCreditsEntry& entry : CreditsEntries()) {
        // Held as a std::string so that the comparisons below look at the characters and not at
        // the pointers.
        const std::string type = entry.type;
        if (type == "text")
            xml += "  <item type=\"text\" font=\"" + std::to_string(entry.font) + "\" text_id=\"" +
                   std::to_string(entry.textId) + "\"/>\n";
        else if (type == "space")
            xml += "  <item type=\"space\" height=\"" + std::to_string(entry.height) + "\"/>\n";
        else
            xml += std::string("  <item type=\"pic\" file=\"") + kCreditsSprFile + "\" spr=\"" + kCreditsSprite +
                   "\" fps=\"8.0\"/>\n";
    }
    return xml + "</scroller>\n";
}

// Returns bare elements without a root, to be set inside a larger document. Entries with a null
// text are skipped, and the texts go in unescaped, so they must not contain "&" or "<". The entry
// with textId 2 becomes SCROLLER_2.
std::string FinaleStringsXml()
{
    std::string xml;
    for (const SCreditsEntry& entry : CreditsEntries())
        if (entry.text)
            xml += "      <string id=\"SCROLLER_" + std::to_string(entry.textId) + "\">" + entry.text + "</string>\n";
    return xml;
}

std::map<std::string, std::string> FinaleGlobalValues()
{
    // The ending's two video messages (VideoMessages.cpp): the rescue's answer, then the
    // helicopter over the yard.
    return {{"FINAL_CUT_BEGIN_TIME", "2.0"},
            {"FINAL_CUT_CHOPPER_DECAY_TIME", "8.0"},
            {"FINAL_CUT_VIDEO_ID_1", std::to_string(kFinalCutVideoId1)},
            {"FINAL_CUT_VIDEO_ID_2", std::to_string(kFinalCutVideoId2)}};
}

// Appends four files: the credits' sprites, the scene's sprites, the place that refers to the
// latter by path, and the scroller. The paths and sprite names given here must agree with those
// written into the place and the scroller.
void AddFinaleFiles(std::vector<SFile>& files)
{
    // The credits' picture.
    {
        CSprBuilder sprites;
        CCanvas flakes(kCreditsPictureSize * kCreditsPictureFrames, kCreditsPictureSize);
        DrawCreditsSnowflakes(flakes);
        sprites.AddStrip(kCreditsSprite, flakes, kCreditsPictureSize, kCreditsPictureFrames, 8.0f);
        files.push_back(SFile{kCreditsSprFile, sprites.Bytes()});
    }
    // The scene: the hotel at dawn and the helicopter over it.
    {
        CSprBuilder sprites;
        // With its surroundings (kFilmBleedX, kFilmBleedY).
        CCanvas dawn(kFinaleWidth + 2 * kFilmBleedX, kFinaleHeight + 2 * kFilmBleedY);
        DrawDawn(dawn);
        sprites.AddPicture("finalcut-dawn", dawn);
        CCanvas helicopter(kHelicopterWidth, kHelicopterHeight);
        DrawHelicopter(helicopter);
        sprites.AddPicture("finalcut-helicopter", helicopter);
        files.push_back(SFile{"spr/finalcut.spr", sprites.Bytes()});
    }
    CPlaceBuilder place(kFinaleWidth, kFinaleHeight);
    // The picture is larger than the film by the bleed on each side, so it is shifted left and up
    // by that much; the film's own corner then falls on (0, 0) and the picture keeps its drawn
    // size.
    place.Sprite(place.Layer("background"), "dawn", "spr/finalcut.spr", "finalcut-dawn", 0, -float(kFilmBleedX),
                 -float(kFilmBleedY), float(kFinaleWidth + 2 * kFilmBleedX), float(kFinaleHeight + 2 * kFilmBleedY));
    place.Sprite(place.Layer("helicopter"), "helicopter", "spr/finalcut.spr", "finalcut-helicopter", 0, 1100.0f,
                 180.0f, float(kHelicopterWidth), float(kHelicopterHeight));
    Engine::ref_ptr<Engine::Scene::CScene> scene(new Engine::Scene::CScene);
    scene->SetName("FinalCut");
    Engine::ref_ptr<Engine::Scene::CSubScene> main(new Engine::Scene::CSubScene);
    main->SetName("main");
    scene->AddItem(main);
    std::vector<uint8_t> bytes = Tools::WritePlaceWithScene(place.Document(), *scene);
    // Emptied only after the place has been written; done earlier, the file would lack the child
    // "main".
    scene->RemoveAllItems();
    files.push_back(SFile{"place/finalcut.place", std::move(bytes)});
    const std::string xml = ScrollerXml();
    files.push_back(SFile{"xml/scroller.xml", std::vector<uint8_t>(xml.begin(), xml.end())});
}

// The sound file is appended in any case, but its entry goes only into a part named "game", so the
// parts must already be in the list when this is called.
void AddFinaleSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts)
{
    files.push_back(SFile{"sound/chopper.ogg", SoundGen::OggVorbis(ChopperSound(), 1, kFinaleSoundRate, 0.4f)});
    for (SoundGen::BankPart& part : parts)
        if (part.name == "game")
            part.entries.push_back(SoundGen::Sample("chopper", "chopper", {{"volume", "80"}, {"loop", "yes"}}));
}

void AddDebugSprites(CSprBuilder& sprites)
{
    // Two diamonds of one grid cell: green for walkable, red for blocked.
    constexpr int kTileW = 32;
    constexpr int kTileH = 16;
    CCanvas tiles(kTileW * 2, kTileH);
    cairo_t* cr = tiles.Get();
    for (int frame = 0; frame < 2; ++frame) {
        const double x = frame * kTileW;
        // The corners stay one pixel inside the cell, at (16, 1), (31, 8), (16, 15) and (1, 8) for
        // the first frame, so that neighbouring diamonds keep a thin gap.
        cairo_move_to(cr, x + kTileW / 2.0, 1);
        cairo_line_to(cr, x + kTileW - 1, kTileH / 2.0);
        cairo_line_to(cr, x + kTileW / 2.0, kTileH - 1);
        cairo_line_to(cr, x + 1, kTileH / 2.0);
        cairo_close_path(cr);
        if (frame == 0)
            tiles.Color(0.2, 0.9, 0.3, 0.5);
        else
            tiles.Color(0.95, 0.2, 0.2, 0.5);
        cairo_fill(cr);
    }
    sprites.AddStrip("tile", tiles, kTileW, 2, 0.0f);
}

} // namespace DemoGame
