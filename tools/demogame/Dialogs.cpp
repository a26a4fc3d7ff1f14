// The dialogs of the controls file that the game controls build: the help dialog (a picture
// book of three pages) and the options dialog (two volume sliders, full screen and the cursor),
// laid out for the 1024 x 768 design screen in "place/controls.place"; their sprites in
// "spr/controls.spr" (a frosty panel cut into nine pieces, wooden buttons in four states, a check
// box, a slider and the help pages' pictures), their texts in the locale, and the text colours
// the game controls read from "xml/global.xml".
#include <cmath>
#include <map>
#include <string>

#include "tools/demogame/DemoGameInternal.h"

namespace DemoGame {

namespace {

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

// Pieces of the panel, the button and the slider.
constexpr int kPanelPiece = 24;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
constexpr int kCheck = 32;
constexpr int kTrackWidth = 260;
constexpr int kSliderHeight = 20;
constexpr int kPageWidth = 240;
constexpr int kPageHeight = 160;

void Rgb(CCanvas& c, uint32_t rgb, double alpha = 1.0)
{
    c.Color(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0, double(rgb & 0xFF) / 255.0, alpha);
}

// The panel behind the dialogs: night blue under a frosty rim, cut into 3 x 3 pieces.
void AddPanel(CSprBuilder& sprites)
{
    const int side = 3 * kPanelPiece;
    CCanvas panel(side, side);
    cairo_t* cr = panel.Get();
    // Opaque: a dialog covers what lies below it, another dialog as well as the game.
    panel.Color(0.07, 0.12, 0.27, 1.0);
    panel.RoundedRect(2, 2, side - 4, side - 4, 16);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    panel.Color(kSnow.r, kSnow.g, kSnow.b, 0.9);
    panel.RoundedRect(3.5, 3.5, side - 7, side - 7, 14);
    cairo_stroke(cr);
    std::vector<CSprBuilder::SRect> pieces;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pieces.push_back(CSprBuilder::SRect{column * kPanelPiece, row * kPanelPiece, kPanelPiece, kPanelPiece});
    sprites.AddSprite("dialog-frame", panel.Pixels(), side, pieces, 0.0f);
}

// A wooden button in its four states: normal, hovered (lighter), pressed (darker, sunk),
// disabled (grey), `buttonWidth` wide: "dialog-button" for a short caption, "dialog-button-wide" for
// a longer one (a button draws its picture at the picture's size, its caption centred on it).
void AddButton(CSprBuilder& sprites, const char* name, int buttonWidth)
{
    CCanvas strip(4 * buttonWidth, kButtonHeight);
    cairo_t* cr = strip.Get();
    const SColor woods[4] = {{0.52, 0.33, 0.20}, {0.68, 0.46, 0.28}, {0.36, 0.21, 0.13}, {0.45, 0.45, 0.47}};
    for (int state = 0; state < 4; ++state) {
        const double x = state * buttonWidth;
        const double sink = state == 2 ? 2.0 : 0.0;
        strip.Color(woods[state].r, woods[state].g, woods[state].b);
        strip.RoundedRect(x + 2, 2 + sink, buttonWidth - 4, kButtonHeight - 4 - sink, 9);
        cairo_fill(cr);
        // Snow along the top edge.
        strip.Color(kSnow.r, kSnow.g, kSnow.b, state == 3 ? 0.5 : 0.9);
        strip.RoundedRect(x + 6, 3 + sink, buttonWidth - 12, 6, 3);
        cairo_fill(cr);
    }
    sprites.AddStrip(name, strip, buttonWidth, 4, 0.0f);
}

// The check box: empty, then ticked.
void AddCheck(CSprBuilder& sprites)
{
    CCanvas strip(2 * kCheck, kCheck);
    cairo_t* cr = strip.Get();
    for (int ticked = 0; ticked < 2; ++ticked) {
        const double x = ticked * kCheck;
        strip.Color(kSnow.r, kSnow.g, kSnow.b);
        strip.RoundedRect(x + 3, 3, kCheck - 6, kCheck - 6, 5);
        cairo_fill(cr);
        strip.Color(kWood.r, kWood.g, kWood.b);
        cairo_set_line_width(cr, 2);
        strip.RoundedRect(x + 3, 3, kCheck - 6, kCheck - 6, 5);
        cairo_stroke(cr);
        if (ticked) {
            strip.Color(kPine.r, kPine.g, kPine.b);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x + 8, 16);
            cairo_line_to(cr, x + 14, 23);
            cairo_line_to(cr, x + 25, 8);
            cairo_stroke(cr);
        }
    }
    sprites.AddStrip("dialog-check", strip, kCheck, 2, 0.0f);
}

// The slider: a groove in the snow (frame 0) and a snowball thumb (frame 1).
void AddSlider(CSprBuilder& sprites)
{
    CCanvas canvas(kTrackWidth + kSliderHeight, kSliderHeight);
    cairo_t* cr = canvas.Get();
    canvas.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
    canvas.RoundedRect(1, 6, kTrackWidth - 2, 8, 4);
    cairo_fill(cr);
    canvas.Color(kNightTop.r, kNightTop.g, kNightTop.b, 0.6);
    canvas.RoundedRect(3, 8, kTrackWidth - 6, 4, 2);
    cairo_fill(cr);
    canvas.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_arc(cr, kTrackWidth + kSliderHeight / 2.0, kSliderHeight / 2.0, kSliderHeight / 2.0 - 1, 0, 2 * kPi);
    cairo_fill(cr);
    canvas.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
    cairo_arc(cr, kTrackWidth + kSliderHeight / 2.0 + 2, kSliderHeight / 2.0 + 2, 4, 0, 2 * kPi);
    cairo_fill(cr);
    sprites.AddSprite("dialog-slider", canvas.Pixels(), canvas.Width(),
                      {CSprBuilder::SRect{0, 0, kTrackWidth, kSliderHeight},
                       CSprBuilder::SRect{kTrackWidth, 0, kSliderHeight, kSliderHeight}},
                      0.0f);
}

// The help pages' pictures: a sky of the page's colour over snowy ground, with the hotel's
// silhouette (page 1), a snowman (page 2) or a key (page 3).
void AddHelpPages(CSprBuilder& sprites)
{
    CCanvas strip(kHelpPages * kPageWidth, kPageHeight);
    cairo_t* cr = strip.Get();
    for (int page = 0; page < kHelpPages; ++page) {
        const double x = page * kPageWidth;
        Rgb(strip, kHelpPageSky[page]);
        cairo_rectangle(cr, x, 0, kPageWidth, kPageHeight);
        cairo_fill(cr);
        strip.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_move_to(cr, x, 112);
        cairo_curve_to(cr, x + 80, 96, x + 160, 124, x + kPageWidth, 104);
        cairo_line_to(cr, x + kPageWidth, kPageHeight);
        cairo_line_to(cr, x, kPageHeight);
        cairo_close_path(cr);
        cairo_fill(cr);
        const double cx = x + kPageWidth / 2.0;
        switch (page) {
        case 0:
            strip.Color(kWood.r, kWood.g, kWood.b);
            cairo_rectangle(cr, cx - 50, 62, 100, 46);
            cairo_fill(cr);
            strip.Color(kSnow.r, kSnow.g, kSnow.b);
            cairo_move_to(cr, cx - 60, 64);
            cairo_line_to(cr, cx, 36);
            cairo_line_to(cr, cx + 60, 64);
            cairo_close_path(cr);
            cairo_fill(cr);
            strip.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b);
            for (int w = 0; w < 4; ++w)
                cairo_rectangle(cr, cx - 40 + w * 22, 72, 12, 12);
            cairo_fill(cr);
            break;
        case 1:
            strip.Color(kSnow.r, kSnow.g, kSnow.b);
            cairo_arc(cr, cx, 96, 22, 0, 2 * kPi);
            cairo_arc(cr, cx, 60, 15, 0, 2 * kPi);
            cairo_fill(cr);
            strip.Color(0.95, 0.45, 0.1);
            cairo_move_to(cr, cx, 58);
            cairo_line_to(cr, cx + 14, 61);
            cairo_line_to(cr, cx, 63);
            cairo_fill(cr);
            break;
        default:
            strip.Color(0.92, 0.74, 0.20);
            cairo_set_line_width(cr, 6);
            cairo_arc(cr, cx - 28, 80, 14, 0, 2 * kPi);
            cairo_move_to(cr, cx - 14, 80);
            cairo_line_to(cr, cx + 40, 80);
            cairo_move_to(cr, cx + 28, 80);
            cairo_line_to(cr, cx + 28, 94);
            cairo_move_to(cr, cx + 38, 80);
            cairo_line_to(cr, cx + 38, 92);
            cairo_stroke(cr);
            break;
        }
    }
    sprites.AddStrip("help-pages", strip, kPageWidth, kHelpPages, 0.0f);
}

// A control of a dialog layer: its class and id, and its text's locale key when it has one.
PlaceSDK::CPlaceObject* Control(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                int32_t id, const char* textId = nullptr)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    if (textId)
        place.String(object, "text_id", textId);
    return object;
}

void SetTrue(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* name)
{
    place.Bool(object, name, true);
}

// A wooden button of a dialog at its top-left corner.
void AddButton(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, int32_t id, const char* textId, float x, float y)
{
    Control(place, place.Sprite(layer, "button" + std::to_string(id), "spr/controls.spr", "dialog-button", 0, x, y,
                         float(kButtonWidth), float(kButtonHeight)),
            "CMenuButton", id, textId);
}

// "HelpDlg", 560 x 480 in the middle of the design screen: the picture above the text, the
// counter in the top right corner, the buttons for the previous page, closing and the next page.
void HelpLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("HelpDlg");
    const float left = 232.0f, top = 144.0f, width = 560.0f, height = 480.0f;
    Control(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
            "CHotelHelpDlg", 0);
    Control(place, place.Sprite(layer, "picture", "spr/controls.spr", "help-pages", 0, left + (width - kPageWidth) / 2,
                         top + 40, float(kPageWidth), float(kPageHeight)),
            "CMenuStatic", 1804);
    SetTrue(place, Control(place, place.Point(layer, "text", left + 40, top + 220, width - 80, 150), "CMenuStatic", 1803),
            "wordwrap");
    Control(place, place.Point(layer, "counter", left + width - 130, top + 10, 100, 30), "CMenuStatic", 1805);
    AddButton(place, layer, 1801, "DLG_PREVIOUS", left + 40, top + height - 70);
    AddButton(place, layer, 1800, "DLG_CLOSE", left + (width - kButtonWidth) / 2, top + height - 70);
    AddButton(place, layer, 1802, "DLG_NEXT", left + width - 40 - kButtonWidth, top + height - 70);
}

// "OptionsDlg", 500 x 400 in the middle of the design screen: the title, full screen, the two
// volume sliders and the cursor option with their captions, the buttons to keep or leave.
void OptionsLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("OptionsDlg");
    const float left = 262.0f, top = 184.0f, width = 500.0f, height = 400.0f;
    Control(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
            "CHotelOptionsDlg", 0);
    Control(place, place.Point(layer, "title", left, top + 14, width, 40), "CMenuStatic", 1510, "OPTIONS_TITLE");
    const float checkX = left + 50, captionX = left + 100, sliderX = left + 190;
    Control(place, place.Sprite(layer, "fullscreen", "spr/controls.spr", "dialog-check", 0, checkX, top + 74, float(kCheck),
                         float(kCheck)),
            "CMenuCheckButton", 1502);
    SetTrue(place, Control(place, place.Point(layer, "fullscreen-caption", captionX, top + 74, 300, 32), "CMenuStatic", 1511,
                    "OPTIONS_FULLSCREEN"),
            "left");
    const struct
    {
        int32_t id;
        int32_t captionId;
        const char* caption;
        float y;
    } sliders[] = {{1503, 1512, "OPTIONS_EFFECTS", top + 140}, {1504, 1513, "OPTIONS_MUSIC", top + 190}};
    for (const auto& slider : sliders) {
        SetTrue(place, Control(place, place.Point(layer, slider.caption, checkX, slider.y - 4, 130, 28), "CMenuStatic",
                        slider.captionId, slider.caption),
                "left");
        Control(place, place.Sprite(layer, "slider" + std::to_string(slider.id), "spr/controls.spr", "dialog-slider", 0,
                             sliderX, slider.y, float(kTrackWidth), float(kSliderHeight)),
                "CMenuSlider", slider.id);
    }
    Control(place, place.Sprite(layer, "cursor", "spr/controls.spr", "dialog-check", 0, checkX, top + 240, float(kCheck),
                         float(kCheck)),
            "CMenuCheckButton", 1505);
    SetTrue(place, Control(place, place.Point(layer, "cursor-caption", captionX, top + 240, 300, 32), "CMenuStatic", 1514,
                    "OPTIONS_CURSOR"),
            "left");
    AddButton(place, layer, 1500, "DLG_OK", left + 80, top + height - 70);
    AddButton(place, layer, 1501, "DLG_CANCEL", left + width - 80 - kButtonWidth, top + height - 70);
}

} // namespace

void AddDialogSprites(CSprBuilder& sprites)
{
    AddPanel(sprites);
    AddButton(sprites, "dialog-button", kButtonWidth);
    AddButton(sprites, kWideButtonSprite, kWideButtonWidth);
    AddCheck(sprites);
    AddSlider(sprites);
    AddHelpPages(sprites);
}

std::vector<uint8_t> ControlsPlace()
{
    CPlaceBuilder place(kDesignWidth, kDesignHeight);
    HelpLayer(place);
    OptionsLayer(place);
    AddMainMenuLayers(place);
    return place.Bytes();
}

std::string DialogStringsXml()
{
    static const char* const kStrings[][2] = {
        {"HELP_1", "Click a guest to choose them, then click where they should go: they walk there on their own."},
        {"HELP_2", "Click things in the hotel to use them. What you pick up waits in the bar at the bottom."},
        {"HELP_3", "Drag an item from that bar onto a door or a machine to try it there."},
        {"DLG_PREVIOUS", "Back"},
        {"DLG_NEXT", "Next"},
        {"DLG_CLOSE", "Close"},
        {"DLG_OK", "OK"},
        {"DLG_CANCEL", "Cancel"},
        {"OPTIONS_TITLE", "Options"},
        {"OPTIONS_FULLSCREEN", "Full screen"},
        {"OPTIONS_EFFECTS", "Effects"},
        {"OPTIONS_MUSIC", "Music"},
        {"OPTIONS_CURSOR", "System cursor"},
    };
    std::string xml;
    for (const auto& string : kStrings)
        xml += std::string("      <string id=\"") + string[0] + "\">" + string[1] + "</string>\n";
    return xml;
}

std::map<std::string, std::string> ControlsGlobalValues()
{
    // Packed colours, red in the low byte: button texts white, warm yellow while hovered, a
    // frosty blue while pressed; statics snow white.
    return {{"BUTTON_TEXT_COLOR", "0xFFFFFFFF"},
            {"BUTTON_TEXT_COLOR_HOVERED", "0xFF80E0FF"},
            {"BUTTON_TEXT_COLOR_PUSHED", "0xFFF0C090"},
            {"STATIC_TEXT_COLOR", "0xFFFAF4EE"}};
}

} // namespace DemoGame
