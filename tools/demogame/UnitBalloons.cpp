#include "tools/demogame/UnitBalloons.h"

#include <cairo.h>

#include <vector>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/Units.h"

namespace DemoGame {

namespace {

// The balloons are the hotel's night-blue notes with a cream edge, so that the game's white
// balloon texts stand out on them; the need balloon is a warmer brown note with a gold edge.
constexpr SColor kPaper{0.15, 0.19, 0.33};
constexpr SColor kInk{0.97, 0.92, 0.80};
constexpr SColor kWarmPaper{0.40, 0.22, 0.13};
constexpr SColor kWarmInk{1.0, 0.82, 0.55};

// Help balloon bands (all kMiniBalloonWidth wide).
constexpr int kMiniTop = 16;
constexpr int kMiniMiddle = 4;
constexpr int kMiniBottom = 30;
// Talk balloon bands.
constexpr int kTalkTop = 40;
constexpr int kTalkMiddle = 10;
constexpr int kTalkBottom = 60;
// The dog's strip.
constexpr int kDogHeight = 64;
constexpr int kDogFiller = 4;

void BalloonColor(CCanvas& canvas, const SColor& color) { canvas.Color(color.r, color.g, color.b); }

// A rounded note of the given size at (x, y) with a tail at the bottom whose tip lies at
// (tipX, y + h + tail); drawn filled and outlined. The tail leaves the note at baseX (below its
// tip when baseX is negative), so that it can slant toward what it points at.
void DrawNote(CCanvas& canvas, double x, double y, double w, double h, double tail, double tipX, const SColor& paper,
              const SColor& ink, double baseX = -1.0)
{
    cairo_t* cr = canvas.Get();
    const double r = 10.0;
    const double base = std::min(std::max(baseX < 0.0 ? tipX : baseX, x + r + 8), x + w - r - 8);
    cairo_new_path(cr);
    cairo_move_to(cr, x + r, y);
    cairo_line_to(cr, x + w - r, y);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_line_to(cr, x + w, y + h - r);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_line_to(cr, base + 8, y + h);
    cairo_line_to(cr, tipX, y + h + tail);
    cairo_line_to(cr, base - 8, y + h);
    cairo_line_to(cr, x + r, y + h);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_line_to(cr, x, y + r);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    BalloonColor(canvas, paper);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    BalloonColor(canvas, ink);
    cairo_stroke(cr);
}

// Three bands cut from one note: the top band, a middle band from the note's straight sides
// and the bottom band with the tail.
void AddBands(CSprBuilder& sprites, const char* name, int width, int top, int middle, int bottom, double tipX,
              const SColor& paper, const SColor& ink, double baseX = -1.0)
{
    // The note drawn tall enough that its middle is straight, then cut into the bands.
    const int noteHeight = top + middle + 40 + bottom;
    CCanvas note(width, noteHeight);
    const double tail = bottom * 0.55;
    DrawNote(note, 2, 2, width - 4, noteHeight - 4 - tail, tail, tipX, paper, ink, baseX);
    const std::vector<uint32_t> pixels = note.Pixels();
    // Bands: the top, a slice of the straight middle, the bottom (with the tail).
    std::vector<CSprBuilder::SRect> bands = {{0, 0, width, top},
                                             {0, top + 20, width, middle},
                                             {0, noteHeight - bottom, width, bottom}};
    sprites.AddSprite(name, pixels, width, bands, 0.0f);
}

void AddDogStrip(CSprBuilder& sprites)
{
    const int width = 2 * kDogBalloonEndWidth + 2 * kDogFiller + kDogBalloonMiddleWidth;
    CCanvas strip(width, kDogHeight);
    // One long note with the tail under the middle piece; the fillers are slices of it.
    DrawNote(strip, 2, 2, width - 4, kDogHeight - 16, 12, width / 2.0, kPaper, kInk);
    int x = 0;
    std::vector<CSprBuilder::SRect> frames;
    for (int w : {kDogBalloonEndWidth, kDogFiller, kDogBalloonMiddleWidth, kDogFiller, kDogBalloonEndWidth}) {
        frames.push_back(CSprBuilder::SRect{x, 0, w, kDogHeight});
        x += w;
    }
    sprites.AddSprite("dog-balloon", strip.Pixels(), width, frames, 0.0f);

    CCanvas plus(kDogBalloonPlusWidth, kDogBalloonPlusWidth);
    cairo_t* cr = plus.Get();
    cairo_set_line_width(cr, 4.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 3, kDogBalloonPlusWidth / 2.0);
    cairo_line_to(cr, kDogBalloonPlusWidth - 3, kDogBalloonPlusWidth / 2.0);
    cairo_move_to(cr, kDogBalloonPlusWidth / 2.0, 3);
    cairo_line_to(cr, kDogBalloonPlusWidth / 2.0, kDogBalloonPlusWidth - 3);
    BalloonColor(plus, kWarmInk);
    cairo_stroke(cr);
    sprites.AddPicture("dog-balloon-plus", plus);
}

// A small round portrait of a guest in the coat of the look.
void AddLoveAvatars(CSprBuilder& sprites)
{
    for (int set = kFirstCharacterSet; set <= kLastCharacterSet; ++set) {
        CCanvas avatar(kLoveAvatarSize, kLoveAvatarSize);
        cairo_t* cr = avatar.Get();
        const double c = kLoveAvatarSize / 2.0;
        const uint32_t coat = UnitCoatRgb(set);
        cairo_arc(cr, c, c, c - 2, 0, 2 * kPi);
        BalloonColor(avatar, kSnow);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.0);
        BalloonColor(avatar, kInk);
        cairo_stroke(cr);
        // Shoulders in the coat, a face, a warm heart above.
        cairo_arc(cr, c, kLoveAvatarSize - 4, 13, kPi, 2 * kPi);
        avatar.Color(((coat >> 16) & 0xFF) / 255.0, ((coat >> 8) & 0xFF) / 255.0, (coat & 0xFF) / 255.0);
        cairo_fill(cr);
        cairo_arc(cr, c, c + 1, 8, 0, 2 * kPi);
        avatar.Color(0.96, 0.80, 0.66);
        cairo_fill(cr);
        cairo_move_to(cr, c, 11);
        cairo_curve_to(cr, c - 7, 4, c - 3, 0, c, 5);
        cairo_curve_to(cr, c + 3, 0, c + 7, 4, c, 11);
        avatar.Color(0.85, 0.15, 0.20);
        cairo_fill(cr);
        const std::string name = "love-avatars-" + std::to_string(set);
        sprites.AddPicture(name.c_str(), avatar);
    }
}

} // namespace

void AddUnitBalloonSprites(CSprBuilder& sprites)
{
    AddBands(sprites, "mini-baloon", kMiniBalloonWidth, kMiniTop, kMiniMiddle, kMiniBottom, kMiniBalloonWidth / 2.0,
             kPaper, kInk);
    AddBands(sprites, "mini-baloon-2", kMiniBalloonWidth, kMiniTop, kMiniMiddle, kMiniBottom,
             kMiniBalloonWidth / 2.0, kWarmPaper, kWarmInk);
    // The talk balloon points down and to the left of its middle; flipped, to the right.
    AddBands(sprites, "baloon-talk", kTalkBalloonWidth, kTalkTop, kTalkMiddle, kTalkBottom, kTalkBalloonWidth * 0.35,
             kPaper, kInk);
    AddBands(sprites, "baloon-talk-flip", kTalkBalloonWidth, kTalkTop, kTalkMiddle, kTalkBottom,
             kTalkBalloonWidth * 0.65, kPaper, kInk);
    // The intro's notes and the hint reminder are drawn as wide as their dialogs (their
    // sprite is stretched in height only).
    AddBands(sprites, "intro-baloon", kIntroNoteWidth, kMiniTop, kMiniMiddle, kMiniBottom, kIntroNoteWidth / 2.0, kPaper,
             kInk);
    // The reminder stands over the dog's button: its tail leaves the note's middle and slants
    // down to the left onto the button (it stays inside the middle third of the bottom band,
    // which the panel draws unstretched).
    AddBands(sprites, "reminder-baloon", kReminderNoteWidth, kMiniTop, kMiniMiddle, kMiniBottom,
             kReminderNoteWidth / 2.0 - 24.0, kPaper, kInk, kReminderNoteWidth / 2.0);
    AddDogStrip(sprites);
    AddLoveAvatars(sprites);
}

std::string DanceXml()
{
    // Frames 1 to 12 of each dance animation: the first guest sways and spins, the second
    // steps side to side and claps.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- The dances of the two guests: steps \"first-last\", 'b' from dance2, 'f' mirrored. -->\n"
           "<dance first=\"1-12,12-1f,1-6b,6-1b,1-12f\" second=\"1-6,6-1f,1-12b,12-1bf,3-9\"/>\n";
}

std::map<std::string, std::string> UnitBalloonGlobalValues()
{
    return {
        {"UNIT_TALK_BALOON_OFFSET", "-40"},
        {"UNIT_TALK_BALOON_FLIPPED_OFFSET", "40"},
        {"UNIT_TALK_TEXT_WIDTH", "180"},
        // In, held (the value named fade-out), out (the value named display).
        {"ROOM_TITLE_FADE_IN_TIME", "0.5"},
        {"ROOM_TITLE_FADE_OUT_TIME", "2.0"},
        {"ROOM_TITLE_DISPLAY_TIME", "1.0"},
    };
}

std::map<std::string, std::string> UnitBalloonLocaleStrings()
{
    return {
        {"UNIT_1_NEED_0_LOW", "I could eat a whole pie!"},
        {"UNIT_1_NEED_1_LOW", "I need a nap..."},
        {"UNIT_1_NEED_2_LOW", "So boring in here."},
    };
}

} // namespace DemoGame
