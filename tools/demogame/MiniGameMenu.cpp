// The mini-game screens' common data for the demo hotel: a frosty panel holds the help balloon
// at the top left with its fold button; a wooden back button sits at the bottom left and the
// skip button, a bar that fills with light while it charges, at the bottom right beside a small
// sign (a lit arrow when the skip is offered, a padlock when not); the result box prints its
// two lines in the middle of the screen. Laid out for the 1024 x 768 design screen.
#include "tools/demogame/MiniGameMenu.h"

#include <cmath>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Effects.h"
#include "tools/soundgen/SoundGen.h"
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

namespace {

constexpr double kMenuPi = 3.14159265358979323846;
constexpr int kMenuSkipWidth = 120, kMenuSkipHeight = 40;
constexpr int kMenuSignSize = 32;
constexpr int kMenuButtonW = 120, kMenuButtonH = 40;
constexpr int kMenuHelpButton = 28;
constexpr int kMenuSoundRate = 22050;
constexpr const char* kMenuSpr = "spr/minigame-menu.spr";

PlaceSDK::CPlaceObject* MiniGameControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                    int32_t id, const char* textId = nullptr)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    if (textId)
        place.String(object, "text_id", textId);
    return object;
}

std::vector<uint8_t> MiniGameMenuSpr()
{
    CSprBuilder sprites;
    // The skip bar: frame 0 the charged bar (drawn as far as it has filled), frame 1 the glow
    // laid over it once it is full.
    {
        CCanvas c(2 * kMenuSkipWidth, kMenuSkipHeight);
        cairo_t* cr = c.Get();
        c.Color(0.95, 0.78, 0.32, 0.95);
        c.RoundedRect(2, 2, kMenuSkipWidth - 4, kMenuSkipHeight - 4, 10);
        cairo_fill(cr);
        c.Color(kWood.r, kWood.g, kWood.b);
        cairo_set_line_width(cr, 3);
        c.RoundedRect(3.5, 3.5, kMenuSkipWidth - 7, kMenuSkipHeight - 7, 9);
        cairo_stroke(cr);
        c.Color(1.0, 1.0, 0.9, 0.55);
        c.RoundedRect(kMenuSkipWidth + 2, 2, kMenuSkipWidth - 4, kMenuSkipHeight - 4, 10);
        cairo_fill(cr);
        sprites.AddStrip("minigame-skip", c, kMenuSkipWidth, 2, 0.0f);
    }
    // The sign beside the skip button: a lit arrow (offered), a grey padlock (not offered).
    {
        CCanvas c(2 * kMenuSignSize, kMenuSignSize);
        cairo_t* cr = c.Get();
        const double s = kMenuSignSize;
        c.Color(0.98, 0.86, 0.36);
        cairo_move_to(cr, 6, 8);
        cairo_line_to(cr, s - 6, s / 2);
        cairo_line_to(cr, 6, s - 8);
        cairo_close_path(cr);
        cairo_fill(cr);
        c.Color(0.55, 0.56, 0.60);
        c.RoundedRect(s + 7, s / 2 - 2, s - 14, s / 2 - 2, 3);
        cairo_fill(cr);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, s + s / 2, s / 2 - 2, 6, kMenuPi, 2 * kMenuPi);
        cairo_stroke(cr);
        sprites.AddStrip("minigame-skip-sign", c, kMenuSignSize, 2, 0.0f);
    }
    return sprites.Bytes();
}

std::vector<uint8_t> MiniGameMenuPlace()
{
    CPlaceBuilder place(1024, 768);
    {
        PlaceSDK::CPlaceLayer* layer = place.Layer("MiniGameDlg");
        MiniGameControl(place, place.Area(layer, "dialog", 0, 0, 1024, 768), "CHotelMiniGameDlg", 0);
        MiniGameControl(place,
                    place.Sprite(layer, "back", "spr/controls.spr", "dialog-button", 0, 16, 768 - 16 - kMenuButtonH,
                                 float(kMenuButtonW), float(kMenuButtonH)),
                    "CMenuButton", 5001, "MINIGAME_BACK");
        // The help panel: a small plate at the top left that the balloon hangs over (the balloon
        // takes its place beside the plate's corner), the balloon with the text, the fold
        // button on the balloon's corner and the unfold tab at the screen's corner.
        MiniGameControl(place, place.Sprite(layer, "helpframe", "spr/controls.spr", "dialog-frame", 0, 16, 140, 56, 56),
                    "CMenuResizebleDialog", 5002);
        MiniGameControl(place, place.Sprite(layer, "helpballoon", "spr/controls.spr", "video-baloon", 0, 40, 28, 330, 120),
                    "CMenuBaloon", 5003);
        place.Bool(MiniGameControl(place, place.Point(layer, "helptext", 60, 44, 290, 80), "CMenuStatic", 5004), "wordwrap",
                   true);
        PlaceSDK::CPlaceObject* skip =
            MiniGameControl(place,
                        place.Sprite(layer, "skip", kMenuSpr, "minigame-skip", 0, 1024 - 16 - kMenuSkipWidth,
                                     768 - 16 - kMenuSkipHeight, kMenuSkipWidth, kMenuSkipHeight),
                        "CMenuMiniGameSkipButton", 5005, "MINIGAME_SKIP");
        place.Int(skip, "fill_margin", 4);
        MiniGameControl(place,
                    place.Sprite(layer, "skipsign", kMenuSpr, "minigame-skip-sign", 0,
                                 1024 - 24 - kMenuSkipWidth - kMenuSignSize, 768 - 20 - kMenuSignSize - 4,
                                 kMenuSignSize, kMenuSignSize),
                    "CMenuStatic", 5006);
        // The result's lines swell past the box as they stamp in and fade out: not clipped.
        PlaceSDK::CPlaceObject* result =
            MiniGameControl(place, place.Point(layer, "result", 162, 284, 700, 200), "CMenuStaticPuzzleCompleteText", 5007);
        place.Bool(result, "visible", false);
        place.Bool(result, "no_clip", true);
        MiniGameControl(place,
                    place.Sprite(layer, "helphide", "spr/controls.spr", "help-hide", 0, 370 - kMenuHelpButton, 28,
                                 kMenuHelpButton, kMenuHelpButton),
                    "CMenuButton", 5008);
        MiniGameControl(place,
                    place.Sprite(layer, "helpshow", "spr/controls.spr", "help-show", 0, 16, 16, kMenuHelpButton,
                                 kMenuHelpButton),
                    "CMenuButton", 5009);
    }
    // The skip question on the frosty panel, its two answers side by side.
    {
        const float width = 420, height = 200, left = (1024 - width) / 2, top = 284;
        PlaceSDK::CPlaceLayer* layer = place.Layer("AskMiniGameSkipDlg");
        MiniGameControl(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
                    "CMenuResizebleDialog", 0);
        place.Bool(MiniGameControl(place, place.Point(layer, "text", left + 30, top + 30, width - 60, 80), "CMenuStatic",
                               8100, "MINIGAME_SKIP_QUESTION"),
                   "wordwrap", true);
        // Wide buttons: "Keep trying" does not fit the narrow one.
        const float gap = (width - 2 * kWideButtonWidth) / 3;
        MiniGameControl(place,
                    place.Sprite(layer, "yes", "spr/controls.spr", kWideButtonSprite, 0, left + gap, top + height - 64,
                                 float(kWideButtonWidth), float(kMenuButtonH)),
                    "CMenuButton", 8101, "MINIGAME_SKIP_YES");
        MiniGameControl(place,
                    place.Sprite(layer, "no", "spr/controls.spr", kWideButtonSprite, 0, left + 2 * gap + kWideButtonWidth,
                                 top + height - 64, float(kWideButtonWidth), float(kMenuButtonH)),
                    "CMenuButton", 8102, "MINIGAME_SKIP_NO");
    }
    return place.Bytes();
}

// A soft tone with a bell's decay.
void MenuBell(std::vector<double>& out, double start, double hertz, double length, double gain)
{
    const size_t first = size_t(start * kMenuSoundRate);
    for (size_t i = first; i < out.size() && i < first + size_t(length * kMenuSoundRate); ++i) {
        const double t = double(i - first) / kMenuSoundRate;
        out[i] += gain * std::exp(-t * 4.0) * (std::sin(2 * kMenuPi * hertz * t) + 0.3 * std::sin(4 * kMenuPi * hertz * t));
    }
}

std::vector<int16_t> MenuPcm(const std::vector<double>& mix)
{
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        pcm[i] = int16_t(std::fmax(-1.0, std::fmin(1.0, mix[i] * 0.5)) * 32000.0);
    return pcm;
}

// A rising arpeggio: the puzzle is done.
std::vector<int16_t> CompleteChime()
{
    std::vector<double> mix(size_t(1.6 * kMenuSoundRate), 0.0);
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k)
        MenuBell(mix, k * 0.12, notes[k], 1.2, 0.5);
    return MenuPcm(mix);
}

// A quiet looping tune of music-box notes over a slow bass, eight seconds.
std::vector<int16_t> PuzzleMusic()
{
    std::vector<double> mix(size_t(8.0 * kMenuSoundRate), 0.0);
    const double melody[16] = {392.0, 440.0, 523.25, 440.0, 392.0, 329.63, 293.66, 329.63,
                               392.0, 440.0, 523.25, 587.33, 523.25, 440.0, 392.0, 329.63};
    for (int k = 0; k < 16; ++k)
        MenuBell(mix, k * 0.5, melody[k], 0.9, 0.25);
    const double bass[4] = {130.81, 110.0, 98.0, 110.0};
    for (int k = 0; k < 4; ++k)
        MenuBell(mix, k * 2.0, bass[k], 2.0, 0.3);
    return MenuPcm(mix);
}

} // namespace

const std::map<std::string, std::string> kMiniGameHelpTexts = {
    {"MINIGAME_LETTERS_HELP", "Pick the letters of the answer from the ring, one after the other."},
    {"MINIGAME_CIRCLES_HELP", "Turn the rings until every sign meets its twin."},
    {"MINIGAME_ARROWS_HELP",
     "A click turns every tile of its colour a quarter turn. Lead the arrows' path from the top left corner to "
     "the bottom right one."},
    {"MINIGAME_MELODY_HELP", "Watch the keys light up as the melody plays, then play it back on the keys."},
    {"MINIGAME_DETAILS_HELP", "Lift two covers at a time and find every pair of matching details."},
    {"MINIGAME_CIRCLES2_HELP",
     "Drag each ring round until its red mark points to the gold marker at the top: a ring in place locks."},
    {"MINIGAME_34_HELP_1", "Bake cookies on the gold-ringed places, and nowhere else."},
    {"MINIGAME_34_HELP_2", "Bake cookies on the gold-ringed places, and nowhere else. Stuck? Skip it."},
    {"MINIGAME_CUPBOARDS_HELP_1", "The cups will not move yet: find the note that shows their order."},
    {"MINIGAME_CUPBOARDS_HELP_2",
     "Put the cups in the order on the note: click a cup, then a place where its sign shows. Stuck? Skip it."},
    {"MINIGAME_MATCHES_HELP_1", "A tile is missing from the board: find it in the hotel first."},
    {"MINIGAME_MATCHES_HELP_2",
     "Swap two tiles by clicking one, then the other, until no row or column shows a picture twice. Stuck? Skip "
     "it."},
    {"MINIGAME_PICTURES_HELP_1", "A picture is missing from the wall: find it first."},
    {"MINIGAME_PICTURES_HELP_2",
     "Swap two pictures by clicking one, then the other, until the stars of every row, column and diagonal add "
     "up to 15. Stuck? Skip it."},
};

void AddMiniGameMenuFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kMenuSpr, MiniGameMenuSpr()});
    files.push_back(SFile{"place/MiniGameMenu.place", MiniGameMenuPlace()});
    // The top effects of the mini-game screens: a sparkle the puzzles may set off.
    VulkGen::Emitter sparkle = SparkFlash();
    sparkle.name = "puzzle-sparkle";
    files.push_back(SFile{"vulk/controls-emitters-top-minigame.vulk", VulkGen::Write(EffectsFile({sparkle}))});
}

std::vector<SFile> MiniGameSoundFiles()
{
    return {SFile{"sound/minigame-complete.ogg", SoundGen::OggVorbis(CompleteChime(), 1, kMenuSoundRate, 0.4f)},
            SFile{"sound/minigame.ogg", SoundGen::OggVorbis(PuzzleMusic(), 1, kMenuSoundRate, 0.3f)}};
}

std::vector<SoundGen::BankEntry> MiniGameMusicEntries()
{
    return {SoundGen::Music("minigame", "minigame", {{"loop", "yes"}})};
}

std::vector<SoundGen::BankEntry> MiniGameSoundEntries()
{
    return {SoundGen::Sample("minigame-complete", "minigame-complete", {{"volume", "80"}})};
}

std::map<std::string, std::string> MiniGameGlobalValues()
{
    return {
        // Seconds from the result until its box's second stage.
        {"PUZZLE_COMPLETE_SHOW_TIME", "2.0"},
        {"MINIGAME_TUTORIAL_TEXT_WIDTH", "280"},
    };
}

std::string MiniGameStringsXml()
{
    std::map<std::string, std::string> strings = kMiniGameHelpTexts;
    strings.insert({
        {"PUZZLE_COMPLETE_1", "Well done!"},
        {"PUZZLE_COMPLETE_2", "The puzzle is solved"},
        {"PUZZLE_SKIPPED_1", "Skipped"},
        {"PUZZLE_SKIPPED_2", "Maybe next time"},
        {"MINIGAME_BACK", "Back"},
        {"MINIGAME_SKIP", "Skip"},
        {"MINIGAME_SKIP_QUESTION", "Skip this puzzle?"},
        {"MINIGAME_SKIP_YES", "Skip"},
        {"MINIGAME_SKIP_NO", "Keep trying"},
    });
    std::string xml;
    for (const auto& [id, text] : strings)
        xml += "      <string id=\"" + id + "\">" + text + "</string>\n";
    return xml;
}

} // namespace DemoGame
