// The rest of the game screen's dialogs for the demo hotel: the hotel dog beside a help balloon
// at the left, the tips that hang below the dashboard buttons, a bone button that counts the
// dog's hints, a wooden pause button at the bottom right with a plate behind it, a snowflake
// emblem at the top left, a rail under the guests' cards and a frame around the map; the
// screen darkened while items are combined; the skip-intro button; the intro balloons and the
// hint reminder (paper notes); the question, exit, pause and message dialogs on the frosty
// panel; the achievements panel with its medals (frame 0 earned in colour, frame 1 a grey
// outline). Laid out for the 1024 x 768 design screen of "place/GameView.place".
#include "tools/demogame/GameDialogs.h"

#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/UnitBalloons.h"

namespace DemoGame {

namespace {

constexpr double kDialogsPi = 3.14159265358979323846;

// Design sizes.
constexpr int kTipEnd = 12, kTipFill = 4, kTipNotch = 24, kTipBody = 30, kTipArrow = 10;
constexpr int kSkipIcon = 24;
// The button prints its caption centred at (82, 75): the plate is as wide as that centre needs.
constexpr int kDogHintWidth = 164, kDogHintHeight = 96, kDogHintLeft = 8, kDogHintTop = 606;
constexpr int kHelperSize = 96;
constexpr int kHelpButton = 28;
constexpr int kPauseButton = 48;
constexpr int kPausePlate = 68;
constexpr int kEmblem = 64;
constexpr int kMedal = 56;
constexpr int kMenuButtonWidth = 120, kMenuButtonHeight = 40;
// The hint reminder's height and the room at its bottom for its button and its tail.
constexpr int kReminderNoteHeight = 150, kReminderButtonRoom = 64;
constexpr float kAchievePanelWidth = 440, kAchievePanelHeight = 240;

PlaceSDK::CPlaceObject* DlgControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                int32_t id, const char* textId = nullptr)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    if (textId)
        place.String(object, "text_id", textId);
    return object;
}

PlaceSDK::CPlaceObject* Hidden(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object)
{
    place.Bool(object, "visible", false);
    return object;
}

// A tip's bar in four frames (left end, filler, the notch with its pointer, right end): a warm
// paper strip with a wooden rim; the pointer stands above the strip ("hint-up": the tip hangs
// below what it names) or below it ("hint-down": the tip stands on the place it names).
// A tip's bar: the night blue of the dialogs' panels, edged with snow, so that the tips' light
// text reads on it.
constexpr SColor kTipBar{0.07, 0.12, 0.27};

void AddTipBar(CSprBuilder& sprites, const char* name, bool up)
{
    const int width = 2 * kTipEnd + kTipFill + kTipNotch;
    const int height = kTipBody + kTipArrow;
    CCanvas c(width, height);
    cairo_t* cr = c.Get();
    const double top = up ? kTipArrow : 0;
    auto body = [&](double x, double w, bool roundLeft, bool roundRight) {
        c.Color(kTipBar.r, kTipBar.g, kTipBar.b);
        const double r = 8;
        cairo_new_path(cr);
        cairo_move_to(cr, x + (roundLeft ? r : 0), top + 1);
        cairo_line_to(cr, x + w - (roundRight ? r : 0), top + 1);
        if (roundRight)
            cairo_arc(cr, x + w - r - 1, top + 1 + r, r, -kDialogsPi / 2, 0);
        cairo_line_to(cr, x + w - (roundRight ? 1 : 0), top + kTipBody - 1 - (roundRight ? r : 0));
        if (roundRight)
            cairo_arc(cr, x + w - r - 1, top + kTipBody - 1 - r, r, 0, kDialogsPi / 2);
        cairo_line_to(cr, x + (roundLeft ? r : 0), top + kTipBody - 1);
        if (roundLeft)
            cairo_arc(cr, x + r + 1, top + kTipBody - 1 - r, r, kDialogsPi / 2, kDialogsPi);
        cairo_line_to(cr, x + (roundLeft ? 1 : 0), top + 1 + (roundLeft ? r : 0));
        if (roundLeft)
            cairo_arc(cr, x + r + 1, top + 1 + r, r, kDialogsPi, 3 * kDialogsPi / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x + (roundLeft ? kTipEnd : 0), top + 1);
        cairo_line_to(cr, x + w - (roundRight ? kTipEnd : 0), top + 1);
        cairo_move_to(cr, x + (roundLeft ? kTipEnd : 0), top + kTipBody - 1);
        cairo_line_to(cr, x + w - (roundRight ? kTipEnd : 0), top + kTipBody - 1);
        cairo_stroke(cr);
    };
    body(0, kTipEnd, true, false);
    body(kTipEnd, kTipFill, false, false);
    body(kTipEnd + kTipFill, kTipNotch, false, false);
    body(kTipEnd + kTipFill + kTipNotch, kTipEnd, false, true);
    // The pointer of the notch.
    const double nx = kTipEnd + kTipFill + kTipNotch / 2.0;
    c.Color(kTipBar.r, kTipBar.g, kTipBar.b);
    if (up) {
        cairo_move_to(cr, nx - 9, kTipArrow + 2);
        cairo_line_to(cr, nx, 1);
        cairo_line_to(cr, nx + 9, kTipArrow + 2);
    } else {
        cairo_move_to(cr, nx - 9, kTipBody - 2);
        cairo_line_to(cr, nx, height - 1);
        cairo_line_to(cr, nx + 9, kTipBody - 2);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    sprites.AddSprite(name, c.Pixels(), width,
                      {CSprBuilder::SRect{0, 0, kTipEnd, height}, CSprBuilder::SRect{kTipEnd, 0, kTipFill, height},
                       CSprBuilder::SRect{kTipEnd + kTipFill, 0, kTipNotch, height},
                       CSprBuilder::SRect{kTipEnd + kTipFill + kTipNotch, 0, kTipEnd, height}},
                      0.0f);
}

// A bone lying on its side, centred on (cx, cy), `length` long.
void BonePath(cairo_t* cr, double cx, double cy, double length, double thickness)
{
    const double half = length / 2 - thickness * 0.6;
    cairo_rectangle(cr, cx - half, cy - thickness / 2, 2 * half, thickness);
    for (int side = -1; side <= 1; side += 2)
        for (int knob = -1; knob <= 1; knob += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + side * half, cy + knob * thickness * 0.45, thickness * 0.6, 0, 2 * kDialogsPi);
        }
}

// A button in four states (normal, hovered, pressed, disabled) drawn by `paint` into each
// frame; `shade` is 1, 1.2, 0.75 and 0 (the disabled frame is greyed by its caller).
template <class Paint>
void AddButtonStrip(CSprBuilder& sprites, const char* name, int width, int height, Paint paint)
{
    CCanvas c(width * 4, height);
    const double shades[4] = {1.0, 1.2, 0.75, 0.0};
    for (int f = 0; f < 4; ++f) {
        cairo_save(c.Get());
        cairo_translate(c.Get(), f * width, 0);
        paint(c, shades[f]);
        cairo_restore(c.Get());
    }
    sprites.AddStrip(name, c, width, 4, 0.0f);
}

// The dog's head: brown with a lighter muzzle, a black nose and floppy ears.
void DrawDogHead(CCanvas& c, double cx, double cy, double r, double shade)
{
    cairo_t* cr = c.Get();
    const double s = shade == 0.0 ? 0.55 : shade;
    c.Color(0.45 * s, 0.3 * s, 0.18 * s);
    cairo_arc(cr, cx, cy, r, 0, 2 * kDialogsPi);
    cairo_fill(cr);
    c.Color(0.3 * s, 0.18 * s, 0.1 * s);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.85, cy - r * 0.1);
    cairo_scale(cr, 0.45, 1.0);
    cairo_arc(cr, 0, 0, r * 0.6, 0, 2 * kDialogsPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + r * 0.85, cy - r * 0.1);
    cairo_scale(cr, 0.45, 1.0);
    cairo_arc(cr, 0, 0, r * 0.6, 0, 2 * kDialogsPi);
    cairo_restore(cr);
    cairo_fill(cr);
    c.Color(0.85 * s, 0.72 * s, 0.55 * s);
    cairo_arc(cr, cx, cy + r * 0.35, r * 0.45, 0, 2 * kDialogsPi);
    cairo_fill(cr);
    c.Color(0.05, 0.05, 0.05);
    cairo_arc(cr, cx, cy + r * 0.2, r * 0.14, 0, 2 * kDialogsPi);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.25, r * 0.09, 0, 2 * kDialogsPi);
    cairo_fill(cr);
    cairo_arc(cr, cx + r * 0.35, cy - r * 0.25, r * 0.09, 0, 2 * kDialogsPi);
    cairo_fill(cr);
}

// A medal of an achievement kind: frame 0 earned (a coloured disc on a ribbon with its sign),
// frame 1 not yet (a grey outline of the same).
void AddMedal(CSprBuilder& sprites, const char* name, const SColor& colour, int sign)
{
    CCanvas c(kMedal * 2, kMedal);
    cairo_t* cr = c.Get();
    for (int f = 0; f < 2; ++f) {
        const double cx = f * kMedal + kMedal / 2.0, cy = kMedal * 0.58;
        const double r = kMedal * 0.36;
        if (f == 0) {
            c.Color(0.75, 0.15, 0.2);
            cairo_move_to(cr, cx - 10, 2);
            cairo_line_to(cr, cx + 10, 2);
            cairo_line_to(cr, cx + 4, cy - r + 2);
            cairo_line_to(cr, cx - 4, cy - r + 2);
            cairo_close_path(cr);
            cairo_fill(cr);
            c.Color(colour.r, colour.g, colour.b);
            cairo_arc(cr, cx, cy, r, 0, 2 * kDialogsPi);
            cairo_fill_preserve(cr);
            c.Color(colour.r * 0.6, colour.g * 0.6, colour.b * 0.6);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            c.Color(1, 1, 1, 0.95);
        } else {
            c.Color(0.55, 0.58, 0.62, 0.8);
            cairo_set_line_width(cr, 2.5);
            cairo_arc(cr, cx, cy, r, 0, 2 * kDialogsPi);
            cairo_stroke(cr);
            c.Color(0.55, 0.58, 0.62, 0.8);
        }
        cairo_set_line_width(cr, 3);
        switch (sign) {
        case 0: // a snowflake
            for (int k = 0; k < 3; ++k) {
                const double a = k * kDialogsPi / 3;
                cairo_move_to(cr, cx - std::cos(a) * r * 0.6, cy - std::sin(a) * r * 0.6);
                cairo_line_to(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6);
            }
            cairo_stroke(cr);
            break;
        case 1: // a key
            cairo_arc(cr, cx - r * 0.3, cy, r * 0.22, 0, 2 * kDialogsPi);
            cairo_move_to(cr, cx - r * 0.08, cy);
            cairo_line_to(cr, cx + r * 0.55, cy);
            cairo_move_to(cr, cx + r * 0.4, cy);
            cairo_line_to(cr, cx + r * 0.4, cy + r * 0.25);
            cairo_stroke(cr);
            break;
        default: // a heart
            cairo_arc(cr, cx - r * 0.22, cy - r * 0.1, r * 0.22, 0, 2 * kDialogsPi);
            cairo_arc(cr, cx + r * 0.22, cy - r * 0.1, r * 0.22, 0, 2 * kDialogsPi);
            cairo_fill(cr);
            cairo_move_to(cr, cx - r * 0.44, cy);
            cairo_line_to(cr, cx + r * 0.44, cy);
            cairo_line_to(cr, cx, cy + r * 0.45);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        }
    }
    sprites.AddStrip(name, c, kMedal, 2, 0.0f);
}

// A frosty panel of one dialog: its frame, title and buttons in a row at the bottom.
struct SButtonSpec
{
    int32_t id;
    const char* textId;
};

PlaceSDK::CPlaceLayer* PanelDialog(CPlaceBuilder& place, const char* layerName, const char* className, float left,
                                   float top, float width, float height, bool centred = false)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer(layerName);
    PlaceSDK::CPlaceObject* dialog =
        DlgControl(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
                   className, 0);
    // In the middle of any screen: the layout centres it (placed for 1024 x 768 it would stand at
    // the top left of a larger screen).
    if (centred) {
        place.Bool(dialog, "position_center", true);
        place.Bool(dialog, "position_vcenter", true);
    }
    return layer;
}

PlaceSDK::CPlaceObject* MenuButton(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, int32_t id, const char* textId,
                                   float x, float y, bool wide = false)
{
    return DlgControl(place,
            place.Sprite(layer, "button" + std::to_string(id), "spr/controls.spr",
                         wide ? kWideButtonSprite : "dialog-button", 0, x, y,
                         float(wide ? kWideButtonWidth : kMenuButtonWidth), float(kMenuButtonHeight)),
            "CMenuButton", id, textId);
}

void WrappedText(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, int32_t id, const char* textId, float x, float y,
                 float w, float h)
{
    place.Bool(DlgControl(place, place.Point(layer, "text" + std::to_string(id), x, y, w, h), "CMenuStatic", id, textId),
               "wordwrap", true);
}

// A question or notice on the panel with the buttons side by side below the text.
void QuestionDialog(CPlaceBuilder& place, const char* layerName, const char* className, float top, int32_t textId,
                    const char* text, std::initializer_list<SButtonSpec> buttons)
{
    const float width = 420, height = 200, left = (1024 - width) / 2;
    PlaceSDK::CPlaceLayer* layer = PanelDialog(place, layerName, className, left, top, width, height);
    WrappedText(place, layer, textId, text, left + 30, top + 30, width - 60, 80);
    const float count = float(buttons.size());
    const float gap = (width - count * kMenuButtonWidth) / (count + 1);
    float x = left + gap;
    for (const SButtonSpec& button : buttons) {
        PlaceSDK::CPlaceObject* object = MenuButton(place, layer, button.id, button.textId, x, top + height - 64);
        // The box is laid out again to fit its text: a lone button keeps to its middle.
        if (buttons.size() == 1)
            place.Bool(object, "position_center", true);
        x += kMenuButtonWidth + gap;
    }
}

// A paper note of the intro or the reminder: the balloon's three bands, the text inside, the
// point it pops about at the middle of its bottom edge.
PlaceSDK::CPlaceLayer* NoteDialog(CPlaceBuilder& place, const char* layerName, const char* className,
                                  const char* sprite, float left, float top, float width, float height, int32_t textId)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer(layerName);
    PlaceSDK::CPlaceObject* dialog =
        DlgControl(place, place.Sprite(layer, "dialog", "spr/controls.spr", sprite, 0, left, top, width, height),
                className, 0);
    place.ControlPoint(dialog, "matrix_center", width / 2, height);
    place.Bool(DlgControl(place, place.Point(layer, "text", left + 20, top + 16, width - 40, height - 50), "CMenuStatic",
                       textId),
               "wordwrap", true);
    return layer;
}

} // namespace

void AddGameDialogSprites(CSprBuilder& sprites)
{
    AddTipBar(sprites, "hint-up", true);
    AddTipBar(sprites, "hint-down", false);
    // The skip-intro icon: two white triangles pointing right.
    {
        CCanvas c(kSkipIcon, kSkipIcon);
        cairo_t* cr = c.Get();
        c.Color(1, 1, 1);
        for (int k = 0; k < 2; ++k) {
            const double x = 2 + k * 10;
            cairo_move_to(cr, x, 4);
            cairo_line_to(cr, x + 10, kSkipIcon / 2.0);
            cairo_line_to(cr, x, kSkipIcon - 4);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        sprites.AddPicture("skip-intro", c);
    }
    // The dog-hint button: a paw-shaped wooden plate with a bone on it.
    AddButtonStrip(sprites, "dog-hint", kDogHintWidth, kDogHintHeight, [](CCanvas& c, double shade) {
        cairo_t* cr = c.Get();
        const double s = shade == 0.0 ? 0.5 : shade;
        c.Color(kWood.r * 1.5 * s, kWood.g * 1.5 * s, kWood.b * 1.5 * s, 0.95);
        c.RoundedRect(4, 18, kDogHintWidth - 8, kDogHintHeight - 22, 18);
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, kDogHintWidth / 2.0 - 32 + k * 32, 16, 12, 0, 2 * kDialogsPi);
            cairo_fill(cr);
        }
        c.Color(shade == 0.0 ? 0.7 : 0.98, shade == 0.0 ? 0.7 : 0.95, shade == 0.0 ? 0.7 : 0.88);
        BonePath(cr, kDogHintWidth / 2.0, 52, 90, 16);
        cairo_fill(cr);
    });
    // The hotel dog beside the help balloon.
    AddButtonStrip(sprites, "helper-dog", kHelperSize, kHelperSize, [](CCanvas& c, double shade) {
        cairo_t* cr = c.Get();
        c.Color(kSnow.r, kSnow.g, kSnow.b, shade > 1.0 ? 0.5 : 0.25);
        cairo_arc(cr, kHelperSize / 2.0, kHelperSize / 2.0, kHelperSize / 2.0 - 2, 0, 2 * kDialogsPi);
        cairo_fill(cr);
        DrawDogHead(c, kHelperSize / 2.0, kHelperSize / 2.0 + 4, kHelperSize * 0.32, shade);
    });
    // The help balloon's close (a minus) and open (a question mark) buttons.
    for (int kind = 0; kind < 2; ++kind)
        AddButtonStrip(sprites, kind == 0 ? "help-hide" : "help-show", kHelpButton, kHelpButton,
                       [kind](CCanvas& c, double shade) {
                           cairo_t* cr = c.Get();
                           const double s = shade == 0.0 ? 0.5 : shade;
                           const double h = kHelpButton / 2.0;
                           c.Color(0.25 * s, 0.45 * s, 0.8 * s);
                           cairo_arc(cr, h, h, h - 1, 0, 2 * kDialogsPi);
                           cairo_fill(cr);
                           c.Color(1, 1, 1);
                           cairo_set_line_width(cr, 3);
                           if (kind == 0) {
                               cairo_move_to(cr, h - 7, h);
                               cairo_line_to(cr, h + 7, h);
                               cairo_stroke(cr);
                           } else {
                               cairo_arc(cr, h, h - 3, 5, -kDialogsPi, kDialogsPi / 2);
                               cairo_line_to(cr, h, h + 4);
                               cairo_stroke(cr);
                               cairo_arc(cr, h, h + 8, 1.8, 0, 2 * kDialogsPi);
                               cairo_fill(cr);
                           }
                       });
    // The pause button: two wooden bars on a round snowy button, and the plate behind it.
    AddButtonStrip(sprites, "pause-button", kPauseButton, kPauseButton, [](CCanvas& c, double shade) {
        cairo_t* cr = c.Get();
        const double s = shade == 0.0 ? 0.6 : std::min(shade, 1.1);
        const double h = kPauseButton / 2.0;
        c.Color(kSnow.r * s, kSnow.g * s, kSnow.b * s);
        cairo_arc(cr, h, h, h - 2, 0, 2 * kDialogsPi);
        cairo_fill(cr);
        c.Color(kWood.r, kWood.g, kWood.b);
        cairo_rectangle(cr, h - 9, h - 11, 6, 22);
        cairo_rectangle(cr, h + 3, h - 11, 6, 22);
        cairo_fill(cr);
    });
    {
        CCanvas c(kPausePlate, kPausePlate);
        c.Color(kWood.r, kWood.g, kWood.b, 0.85);
        c.RoundedRect(2, 2, kPausePlate - 4, kPausePlate - 4, 14);
        cairo_fill(c.Get());
        sprites.AddPicture("pause-plate", c);
    }
    // The emblem at the top left: a snowflake in a wooden ring.
    {
        CCanvas c(kEmblem, kEmblem);
        cairo_t* cr = c.Get();
        const double h = kEmblem / 2.0;
        c.Color(kWood.r, kWood.g, kWood.b, 0.9);
        cairo_arc(cr, h, h, h - 2, 0, 2 * kDialogsPi);
        cairo_fill(cr);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_set_line_width(cr, 3);
        for (int k = 0; k < 3; ++k) {
            const double a = k * kDialogsPi / 3;
            cairo_move_to(cr, h - std::cos(a) * 20, h - std::sin(a) * 20);
            cairo_line_to(cr, h + std::cos(a) * 20, h + std::sin(a) * 20);
        }
        cairo_stroke(cr);
        sprites.AddPicture("dash-emblem", c);
    }
    // The rail under the guests' cards, the frame around the map, the ornament under the
    // inventory.
    {
        CCanvas c(420, 10);
        c.Color(kWood.r * 1.3, kWood.g * 1.3, kWood.b * 1.3, 0.9);
        c.RoundedRect(0, 1, 420, 8, 4);
        cairo_fill(c.Get());
        sprites.AddPicture("dash-rail", c);
    }
    {
        CCanvas c(162, 120);
        c.Color(kWood.r * 1.3, kWood.g * 1.3, kWood.b * 1.3);
        cairo_set_line_width(c.Get(), 6);
        c.RoundedRect(3, 3, 156, 114, 8);
        cairo_stroke(c.Get());
        sprites.AddPicture("map-frame", c);
    }
    {
        CCanvas c(24, 18);
        c.Color(kSnow.r, kSnow.g, kSnow.b, 0.9);
        cairo_arc(c.Get(), 12, 9, 7, 0, 2 * kDialogsPi);
        cairo_fill(c.Get());
        sprites.AddPicture("inventory-ornament", c);
    }
    // The indicator beside a highlighted button: a warm arrow pointing right.
    {
        CCanvas c(32, 32);
        cairo_t* cr = c.Get();
        c.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
        cairo_move_to(cr, 2, 10);
        cairo_line_to(cr, 18, 10);
        cairo_line_to(cr, 18, 3);
        cairo_line_to(cr, 30, 16);
        cairo_line_to(cr, 18, 29);
        cairo_line_to(cr, 18, 22);
        cairo_line_to(cr, 2, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
        sprites.AddPicture("tutorial-arrow", c);
    }
    // The dimming layer: a night-blue veil stretched over the screen.
    {
        CCanvas c(8, 8);
        c.Color(0.02, 0.03, 0.1, 0.6);
        cairo_paint(c.Get());
        sprites.AddPicture("dim-screen", c);
    }
    // The achievements panel's frame and its medals.
    {
        CCanvas c{int(kAchievePanelWidth), int(kAchievePanelHeight)};
        c.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b, 0.25);
        c.RoundedRect(1, 1, kAchievePanelWidth - 2, kAchievePanelHeight - 2, 14);
        cairo_fill(c.Get());
        sprites.AddPicture("achieve-panel", c);
    }
    AddMedal(sprites, "achieve-snow", SColor{0.45, 0.7, 0.98}, 0);
    AddMedal(sprites, "achieve-key", SColor{0.95, 0.75, 0.2}, 1);
    AddMedal(sprites, "achieve-heart", SColor{0.95, 0.45, 0.6}, 2);
}

void AddGameControlsExtras(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("GameControlsDlg");
    // The screen darkened while items are combined (raised over the view then).
    Hidden(place, DlgControl(place, place.Sprite(layer, "dim", "spr/controls.spr", "dim-screen", 0, 0, 0, 1024, 768),
                          "CMenuImage", 10000));
    // Ornaments placed with the screen's corners and the guests' cards (the map's frame is
    // placed with the map, beneath it).
    DlgControl(place, place.Sprite(layer, "emblem", "spr/controls.spr", "dash-emblem", 0, 8, 6, kEmblem, kEmblem),
            "CMenuImage", 4006);
    DlgControl(place, place.Sprite(layer, "rail", "spr/controls.spr", "dash-rail", 0, 302, 82, 420, 10), "CMenuImage",
            4007);
    DlgControl(place, place.Sprite(layer, "ornament", "spr/controls.spr", "inventory-ornament", 0, 500, 748, 24, 18),
            "CMenuImage", 5042);
    // The indicator beside a highlighted dashboard button.
    Hidden(place, DlgControl(place, place.Sprite(layer, "indicator", "spr/controls.spr", "tutorial-arrow", 0, 12, 676, 32,
                                              32),
                          "CMenuImage", 4005));
    // The pause button on its plate at the bottom right.
    DlgControl(place,
            place.Sprite(layer, "pauseplate", "spr/controls.spr", "pause-plate", 0, 1024 - 8 - kPausePlate,
                         768 - 8 - kPausePlate, kPausePlate, kPausePlate),
            "CMenuImage", 50009);
    DlgControl(place,
            place.Sprite(layer, "pause", "spr/controls.spr", "pause-button", 0, 1024 - 18 - kPauseButton,
                         768 - 18 - kPauseButton, kPauseButton, kPauseButton),
            "CMenuButton", 50010);
    // The dog's hints: the bone button above the dashboard buttons. Its messages ("Find 3 more
    // bones first!") rise beside it, outside its box: not clipped.
    place.Bool(DlgControl(place,
                          place.Sprite(layer, "doghint", "spr/controls.spr", "dog-hint", 0, kDogHintLeft, kDogHintTop,
                                       kDogHintWidth, kDogHintHeight),
                          "CMenuDogHintButton", 50017),
               "no_clip", true);
    // The help: the hotel dog, its balloon with the text and the close button, the open button.
    DlgControl(place, place.Sprite(layer, "helper", "spr/controls.spr", "helper-dog", 0, 8, 496, kHelperSize, kHelperSize),
            "CMenuButton", 6002);
    DlgControl(place, place.Sprite(layer, "helpballoon", "spr/controls.spr", "video-baloon", 0, 110, 440, 320, 120),
            "CMenuBaloon", 6001);
    place.Bool(DlgControl(place, place.Point(layer, "helptext", 130, 456, 270, 70), "CMenuStatic", 6000), "wordwrap",
               true);
    DlgControl(place,
            place.Sprite(layer, "helphide", "spr/controls.spr", "help-hide", 0, 396, 446, kHelpButton, kHelpButton),
            "CMenuButton", 6003);
    DlgControl(place,
            place.Sprite(layer, "helpshow", "spr/controls.spr", "help-show", 0, 84, 496, kHelpButton, kHelpButton),
            "CMenuButton", 6004);
    // The tips: of the dashboard buttons and goal items, of places and inventory items.
    Hidden(place, DlgControl(place, place.Point(layer, "dashboardtip", 0, 0, 160, kTipBody + kTipArrow), "CMenuHintStatic",
                          5040));
    Hidden(place,
           DlgControl(place, place.Point(layer, "placetip", 0, 0, 160, kTipBody + kTipArrow), "CMenuHintStatic", 5041));
}

void AddGameDialogLayers(CPlaceBuilder& place)
{
    // "SkipIntroDlg": the skip button alone at the bottom right (its dialog draws nothing).
    {
        PlaceSDK::CPlaceLayer* layer = place.Layer("SkipIntroDlg");
        DlgControl(place, place.Point(layer, "dialog", 864, 708, 152, 52), "CMenuDialog", 0);
        DlgControl(place,
                place.Sprite(layer, "skip", "spr/controls.spr", "dialog-button", 0, 880, 714, float(kMenuButtonWidth),
                             float(kMenuButtonHeight)),
                "CMenuButton", 9101, "SKIP_INTRO");
    }
    // The intro's two notes, one for each guest, and the hint reminder with its button.
    NoteDialog(place, "IntroDlg0", "CMenuIntroDialog", "intro-baloon", 160, 220, kIntroNoteWidth, 120, 14001);
    NoteDialog(place, "IntroDlg1", "CMenuIntroDialog", "intro-baloon", 524, 260, kIntroNoteWidth, 120, 14001);
    {
        // The hint reminder ("Stuck? Find bones for the dog ...") is laid out with its right edge
        // on its place's left edge and its bottom on its place's bottom: placed so, it stands
        // right above the dog's button, its left edge with the button's, and its tail points
        // down at the button. Its button lies inside it, above the bottom margin kept for it.
        const float right = kDogHintLeft + kReminderNoteWidth, top = kDogHintTop - 2 - kReminderNoteHeight;
        PlaceSDK::CPlaceLayer* layer = NoteDialog(place, "HintReminderDlg", "CMenuHintReminderDialog", "reminder-baloon",
                                                  right, top, kReminderNoteWidth, kReminderNoteHeight, 14501);
        MenuButton(place, layer, 14502, "HINT_REMINDER_OK", right + (kReminderNoteWidth - kMenuButtonWidth) / 2.0f,
                   top + kReminderNoteHeight - kReminderButtonRoom + 4);
    }
    // A character's question (its text is put in when it is asked) with yes and no.
    QuestionDialog(place, "AskDlg", "CMenuResizebleDialog", 250, 8003, nullptr, {{8001, "ASK_YES"}, {8002, "ASK_NO"}});
    QuestionDialog(place, "GameExitConfirmDlg", "CMenuResizebleDialog", 280, 17000, "EXIT_CONFIRM_TEXT",
                   {{17001, "EXIT_CONFIRM_LEAVE"}, {17002, "EXIT_CONFIRM_STAY"}});
    QuestionDialog(place, "ModalMessageBox", "CMenuResizebleDialog", 280, 5031, nullptr, {{5030, "DLG_OK"}});
    QuestionDialog(place, "ModelessMessageBox", "CMenuResizebleDialog", 40, 3200, nullptr, {{3201, "DLG_OK"}});
    // "GamePause": the title and a column of buttons.
    {
        const float width = 300, height = 420, left = (1024 - width) / 2, top = (768 - height) / 2;
        PlaceSDK::CPlaceLayer* layer = PanelDialog(place, "GamePause", "CMenuResizebleDialog", left, top, width, height);
        // The title and the buttons stand centred across the panel, which the menus manager lays
        // out as one column.
        place.Bool(DlgControl(place, place.Point(layer, "title", left, top + 20, width, 40), "CMenuStatic", 50011,
                              "PAUSE_TITLE"),
                   "position_center", true);
        const SButtonSpec buttons[] = {{50012, "PAUSE_RESUME"},
                                       {50016, "PAUSE_HELP"},
                                       {50015, "PAUSE_OPTIONS"},
                                       {50014, "PAUSE_FULLSCREEN"},
                                       {50013, "PAUSE_LEAVE"}};
        float y = top + 80;
        for (const SButtonSpec& button : buttons) {
            // Wide buttons: "Main menu" does not fit the narrow one.
            place.Bool(MenuButton(place, layer, button.id, button.textId, left + (width - kWideButtonWidth) / 2, y,
                                  true),
                       "position_center", true);
            y += 60;
        }
    }
    // "Achieve": the medals on their panel, a title and the close button.
    {
        const float width = 500, height = 380, left = (1024 - width) / 2, top = (768 - height) / 2;
        PlaceSDK::CPlaceLayer* layer = PanelDialog(place, "Achieve", "CHotelAchieveDlg", left, top, width, height, true);
        // The title and the button stay in the middle of the dialog as its layout sizes it.
        place.Bool(DlgControl(place, place.Point(layer, "title", left, top + 16, width, 36), "CMenuStatic", 15003,
                              "ACHIEVE_TITLE"),
                   "position_center", true);
        // A plain control has no default style: the panel says that it shows.
        PlaceSDK::CPlaceObject* medals =
            DlgControl(place,
                       place.Area(layer, "medals", left + (width - kAchievePanelWidth) / 2, top + 60,
                                  kAchievePanelWidth, kAchievePanelHeight),
                       "CHotelAchieveDlgInnerRect", 15002);
        place.Bool(medals, "visible", true);
        place.Bool(medals, "child", true);
        place.Bool(MenuButton(place, layer, 15001, "DLG_CLOSE", left + (width - kMenuButtonWidth) / 2, top + height - 64),
                   "position_center", true);
    }
    // "AchieveItems": the panel's frame, then the medals in two rows of six, each with the kind
    // it counts (1 snow, 2 key, 3 heart).
    {
        PlaceSDK::CPlaceLayer* layer = place.Layer("AchieveItems");
        place.Sprite(layer, "frame", "spr/controls.spr", "achieve-panel", 0, 0, 0, kAchievePanelWidth,
                     kAchievePanelHeight);
        static const char* const kMedals[3] = {"achieve-snow", "achieve-key", "achieve-heart"};
        static const int kKinds[12] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3};
        for (int i = 0; i < 12; ++i) {
            const int kind = kKinds[i];
            PlaceSDK::CPlaceObject* medal =
                place.Sprite(layer, "medal" + std::to_string(i + 1), "spr/controls.spr", kMedals[kind - 1], 1,
                             22.0f + float(i % 6) * 70.0f, 40.0f + float(i / 6) * 90.0f, kMedal, kMedal);
            place.Int(medal, "type", kind);
        }
    }
}

std::map<std::string, std::string> GameDialogGlobalValues()
{
    std::map<std::string, std::string> values{
        {"DEFAULT_MARGIN_LEFT", "20"},
        {"DEFAULT_MARGIN_TOP", "8"},
        {"DEFAULT_MARGIN_RIGHT", "20"},
        {"DEFAULT_MARGIN_BOTTOM", "8"},
        {"BALOON_MARGIN_LEFT", "18"},
        {"BALOON_MARGIN_TOP", "12"},
        {"BALOON_MARGIN_RIGHT", "18"},
        {"BALOON_MARGIN_BOTTOM", "30"},
        {"BALOON_MIN_WIDTH", "120"},
        {"BALOON_MIN_HEIGHT", "60"},
        {"TUTORIAL_BALOON_MARGIN_LEFT", "20"},
        {"TUTORIAL_BALOON_MARGIN_TOP", "14"},
        // The help balloons (the dog's and a puzzle's) carry their fold button (kHelpButton
        // wide) in the top-right corner over this margin: wider than the button, so that no
        // line of the text runs under it.
        {"TUTORIAL_BALOON_MARGIN_RIGHT", "36"},
        {"TUTORIAL_BALOON_MARGIN_BOTTOM", "32"},
        {"TUTORIAL_BALOON_MIN_WIDTH", "200"},
        {"TUTORIAL_BALOON_MIN_HEIGHT", "80"},
        {"BALOON_DELTA_TO_PARENT_X", "60"},
        {"BALOON_DELTA_TO_PARENT_Y", "-20"},
        {"TUTORIAL_TEXT_WIDTH", "270"},
        {"TUTORIAL_ONE_LETTER_APPEAR_TIME", "0.04"},
        {"TALK_TEXT_MARGIN_LEFT", "4"},
        {"TALK_TEXT_MARGIN_TOP", "2"},
        {"TALK_TEXT_MARGIN_RIGHT", "4"},
        {"TALK_TEXT_MARGIN_BOTTOM", "2"},
        {"TALK_TEXT_WIDTH", "360"},
        {"GAME_MSG_BOX_TEXT_WIDTH", "360"},
        {"MIN_HINT_WIDTH", "60"},
        {"MIN_HINT_HEIGHT", "40"},
        {"ADDITIONAL_HINT_WIDTH", "24"},
    };
    // The box values of the notes and dialogs: minimum size and margins of each prefix.
    const struct
    {
        const char* prefix;
        int minWidth, minHeight, left, top, right, bottom;
    } boxes[] = {
        {"INTRO_BALOON0_", kIntroNoteWidth, 90, 20, 16, 20, 40},
        {"INTRO_BALOON1_", kIntroNoteWidth, 90, 20, 16, 20, 40},
        {"HINT_REMINDER_BALOON_", kReminderNoteWidth, kReminderNoteHeight, 22, 18, 22, kReminderButtonRoom},
        {"GAME_PAUSE_BOX_", 260, 300, 30, 70, 30, 30},
        {"GAME_MSG_BOX_", 300, 140, 30, 30, 30, 24}, {"COMBINE_BOX_", 300, 140, 24, 24, 24, 24},
        {"PAPERS_BOX_", 300, 200, 24, 24, 24, 24},   {"ACHIEV_BOX_", 400, 300, 30, 20, 30, 24},
        {"GOALS_BOX_", 300, 120, 24, 28, 24, 24},    {"OBJECTIVE_", 420, 260, 40, 30, 40, 30},
    };
    for (const auto& box : boxes) {
        const std::string p = box.prefix;
        values[p + "MIN_WIDTH"] = std::to_string(box.minWidth);
        values[p + "MIN_HEIGHT"] = std::to_string(box.minHeight);
        values[p + "MARGIN_LEFT"] = std::to_string(box.left);
        values[p + "MARGIN_TOP"] = std::to_string(box.top);
        values[p + "MARGIN_RIGHT"] = std::to_string(box.right);
        values[p + "MARGIN_BOTTOM"] = std::to_string(box.bottom);
    }
    return values;
}

std::string GameDialogStringsXml()
{
    static const char* const kStrings[][2] = {
        {"BUTTON_COMBINE", "Combine two items"},
        {"BUTTON_FOLDER", "Your papers"},
        {"BUTTON_GOALS", "Goals"},
        {"BUTTON_ACHIEVE", "Achievements"},
        // The relations dialog's rows, one per pair.
        {"LOVE_PAIR_1", "The two guests"},
        {"LOVE_PAIR_2", "He and the dog"},
        {"LOVE_PAIR_3", "She and the dog"},
        {"BONE_HINT", "Dog hints"},
        {"SKIP_INTRO", "Skip"},
        {"HINT_REMINDER_OK", "Got it"},
        {"ASK_YES", "Yes"},
        {"ASK_NO", "No"},
        {"EXIT_CONFIRM_TEXT", "Leave the hotel for now? Your stay will be saved."},
        {"EXIT_CONFIRM_UNSAVED_TEXT", "Your stay could not be saved. Leave anyway? Your last saved stay is kept."},
        {"EXIT_CONFIRM_LEAVE", "Leave"},
        {"EXIT_CONFIRM_STAY", "Stay"},
        {"PAUSE_TITLE", "Paused"},
        {"PAUSE_RESUME", "Resume"},
        {"PAUSE_HELP", "Help"},
        {"PAUSE_OPTIONS", "Options"},
        {"PAUSE_FULLSCREEN", "Window"},
        {"PAUSE_LEAVE", "Main menu"},
        {"ACHIEVE_TITLE", "Achievements"},
    };
    std::string xml;
    for (const auto& string : kStrings)
        xml += std::string("      <string id=\"") + string[0] + "\">" + string[1] + "</string>\n";
    return xml;
}

} // namespace DemoGame
