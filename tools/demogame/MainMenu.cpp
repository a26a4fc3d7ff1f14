// The main menu of the data set: its dialog layers in "place/controls.place" (the menu board
// with its five wooden signs and the welcome line, the profiles dialog with its list, the name,
// delete, new-game and first-profile dialogs, and the two character selections), their sprites
// in "spr/controls.spr" (the board, the signs, a snowy list paper, the name field and the six
// portraits), their texts in the locale, and the characters standing in the snow in front of
// the hotel on the main menu's animated background.
#include <cmath>
#include <string>

#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Units.h"

namespace DemoGame {

namespace {

// Draws the menu's pictures with cairo, lays out the dialogs that show them and writes their texts
// as XML. The parts share no running state; they meet through names and sizes. A sprite name
// passed to the sprite builder is repeated as a literal in the layer functions, a text id given to
// a control is looked up by the same key as in the string table, and the size constants fix both a
// picture and the control that shows it. A rename or a resize therefore has to be made on both
// sides.
constexpr int kBoardWidth = 300;
constexpr int kBoardHeight = 430;
constexpr int kSignWidth = 220;
constexpr int kSignHeight = 48;
// The play sign is taller than the others, so it gets its own picture instead of a stretched copy
// of the smaller one.
constexpr int kPlayHeight = 60;
constexpr int kSmallButtonWidth = 120;
constexpr int kSmallButtonHeight = 40;
constexpr int kListWidth = 250;
constexpr int kListHeight = 250;
constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 40;
constexpr int kPortraitWidth = 128;
constexpr int kPortraitHeight = 150;
// Two selections of three looks each. SelectLayer has the three portraits of a dialog written into
// its loop, and its callers pass first looks 0 and 3, so a different number here needs changes
// there too.
constexpr int kLooks = 6;
// The fixed coordinates in DrawMainMenuCharacters are laid out for this canvas size; the snowman,
// for one, reaches x = 568.
constexpr int kCharactersWidth = 620;
constexpr int kCharactersHeight = 380;

// The looks as the selection shows them: the colours of the figure the game walks in the hotel
// (UnitLook of set look + 1: 0..2 the first selection's, 3..5 the second's) and a scarf.
struct SMenuLook
{
    // MenuLook fills this struct by position, so the order of the fields, scarf before skin
    // included, must match its return statement.
    SColor hair, coat, scarf, skin;
    bool longHair;
    bool hat;
};
// Indexed by the look counted from 0, while UnitLook is asked for look + 1.
constexpr SColor kScarves[kLooks] = {{0.95, 0.90, 0.35}, {0.95, 0.55, 0.70}, {0.96, 0.96, 0.98},
                                     {0.90, 0.30, 0.25}, {0.35, 0.70, 0.45}, {0.95, 0.75, 0.25}};
// Takes hair, coat, skin, hair length and hat from the walking figure's look, and only the scarf
// from the table above. Look 3, for example, reads UnitLook(4) and kScarves[3], the red one. The
// look must not be negative: the remainder wraps large values but would keep a minus sign and
// index before the table.
SMenuLook MenuLook(int look)
{
    const SUnitLook unit = UnitLook(look + 1);
    const auto colour = [](const SLookRgb& c) { return SColor{c.r, c.g, c.b}; };
    return {colour(unit.hair), colour(unit.coat), kScarves[look % kLooks], colour(unit.skin), unit.longHair,
            unit.hat};
}

// A wooden sign with snow on its top edge, in the button's four states (normal, hovered,
// pressed, disabled) side by side.
void AddSign(CSprBuilder& sprites, const char* name, int width, int height)
{
    // One canvas holds all four states, so each state must paint strictly within its own cell of
    // the given width.
    CCanvas strip(4 * width, height);
    cairo_t* cr = strip.Get();
    const SColor woods[4] = {{0.55, 0.35, 0.20}, {0.72, 0.50, 0.30}, {0.38, 0.22, 0.13}, {0.46, 0.46, 0.48}};
    for (int state = 0; state < 4; ++state) {
        const double x = state * width;
        // The pressed sign starts 2 pixels lower and is 2 pixels shorter, so its bottom edge stays
        // put. At height 48 the normal plate spans y 4 to 46 and the pressed one 6 to 46.
        const double sink = state == 2 ? 2.0 : 0.0;
        // The darker plate goes down first; the lighter one, inset by 2 pixels more, leaves it
        // visible as a rim.
        strip.Color(woods[state].r * 0.7, woods[state].g * 0.7, woods[state].b * 0.7);
        strip.RoundedRect(x + 2, 4 + sink, width - 4, height - 6 - sink, 10);
        cairo_fill(cr);
        strip.Color(woods[state].r, woods[state].g, woods[state].b);
        strip.RoundedRect(x + 4, 6 + sink, width - 8, height - 11 - sink, 8);
        cairo_fill(cr);
        // The grain of the planks.
        strip.Color(0.0, 0.0, 0.0, 0.12);
        cairo_set_line_width(cr, 1.5);
        for (int line = 1; line < 3; ++line) {
            // The two lines divide the inner plate into three planks. At height 48 they lie about
            // 12.3 pixels apart, at y 18.3 and 30.7 in the normal state.
            const double y = 6 + sink + line * (height - 11) / 3.0;
            cairo_move_to(cr, x + 10, y);
            cairo_curve_to(cr, x + width * 0.3, y - 2, x + width * 0.6, y + 2, x + width - 10, y);
        }
        cairo_stroke(cr);
        // A cushion of snow along the top.
        strip.Color(kSnow.r, kSnow.g, kSnow.b, state == 3 ? 0.5 : 0.95);
        cairo_move_to(cr, x + 6, 8 + sink);
        // Nine points alternate between y 5 and y 3, plus the sink, which makes the ragged upper
        // edge. On a sign 220 wide they are 26 pixels apart. The two lines after the loop bring
        // the shape back along a flat lower edge at y 10.
        for (int bump = 0; bump <= 8; ++bump) {
            const double bx = x + 6 + bump * (width - 12) / 8.0;
            cairo_line_to(cr, bx, 2 + sink + (bump % 2 ? 1.0 : 3.0));
        }
        cairo_line_to(cr, x + width - 6, 10 + sink);
        cairo_line_to(cr, x + 6, 10 + sink);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The frame width and the count of 4 must agree with the canvas made above, since they cut the
    // strip back into its states.
    sprites.AddStrip(name, strip, width, 4, 0.0f);
}

// The board the signs hang on: two posts and a roof of snow.
void AddBoard(CSprBuilder& sprites)
{
    CCanvas board(kBoardWidth, kBoardHeight);
    cairo_t* cr = board.Get();
    board.Color(kWood.r * 0.8, kWood.g * 0.8, kWood.b * 0.8);
    cairo_rectangle(cr, 30, 40, 16, kBoardHeight - 40);
    // Mirrors the left post: with a board 300 wide it covers x 254 to 270, against 30 to 46 on the
    // left.
    cairo_rectangle(cr, kBoardWidth - 46, 40, 16, kBoardHeight - 40);
    cairo_fill(cr);
    // Painted over the posts and partly transparent, so they show through dimmed. It ends 44
    // pixels above the bottom, where the posts stand free as legs.
    board.Color(0.07, 0.12, 0.27, 0.55);
    board.RoundedRect(14, 36, kBoardWidth - 28, kBoardHeight - 80, 18);
    cairo_fill(cr);
    // The roof comes after the posts and the panel to cover their upper ends.
    board.Color(kWood.r, kWood.g, kWood.b);
    cairo_move_to(cr, 0, 44);
    cairo_line_to(cr, kBoardWidth / 2.0, 6);
    cairo_line_to(cr, kBoardWidth, 44);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The snow is set 4 pixels higher than the wooden roof, and its wavy lower edge leaves some of
    // the wood in view. The curve ends at the starting point, so the path needs no explicit close.
    board.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_move_to(cr, 4, 40);
    cairo_line_to(cr, kBoardWidth / 2.0, 2);
    cairo_line_to(cr, kBoardWidth - 4, 40);
    cairo_curve_to(cr, kBoardWidth * 0.7, 30, kBoardWidth * 0.3, 46, 4, 40);
    cairo_fill(cr);
    sprites.AddPicture("menu-board", board);
}

// A sheet of snow-white paper under the profile list, and the field under a name being typed.
void AddPaper(CSprBuilder& sprites, const char* name, int width, int height)
{
    CCanvas paper(width, height);
    cairo_t* cr = paper.Get();
    paper.Color(kSnow.r, kSnow.g, kSnow.b, 0.97);
    paper.RoundedRect(1, 1, width - 2, height - 2, 8);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    paper.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
    paper.RoundedRect(2, 2, width - 4, height - 4, 7);
    cairo_stroke(cr);
    sprites.AddPicture(name, paper);
}

// A head and shoulders in a look's colours, centred at (cx, top).
void DrawPerson(CCanvas& canvas, const SMenuLook& look, double cx, double top, double scale)
{
    // All offsets are in units of a figure 150 high and 44 wide to each side, multiplied by scale.
    // The parts are painted from back to front, so moving one changes what covers what. At the
    // portraits' top of 4 and scale of 0.95 the coat ends at y 146.5, inside their height of 150.
    cairo_t* cr = canvas.Get();
    // Coat.
    canvas.Color(look.coat.r, look.coat.g, look.coat.b);
    cairo_move_to(cr, cx - 44 * scale, top + 150 * scale);
    cairo_curve_to(cr, cx - 44 * scale, top + 95 * scale, cx - 30 * scale, top + 82 * scale, cx, top + 82 * scale);
    cairo_curve_to(cr, cx + 30 * scale, top + 82 * scale, cx + 44 * scale, top + 95 * scale, cx + 44 * scale,
                   top + 150 * scale);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Long hair behind the head.
    canvas.Color(look.hair.r, look.hair.g, look.hair.b);
    // Has to come before the face, which then covers its middle. The hair is 30 units wide to each
    // side and the face 26, so a strip remains visible on both sides.
    if (look.longHair) {
        canvas.RoundedRect(cx - 30 * scale, top + 30 * scale, 60 * scale, 62 * scale, 14 * scale);
        cairo_fill(cr);
    }
    // Face.
    canvas.Color(look.skin.r, look.skin.g, look.skin.b);
    cairo_arc(cr, cx, top + 52 * scale, 26 * scale, 0, 2 * kPi);
    cairo_fill(cr);
    // Hair on top.
    canvas.Color(look.hair.r, look.hair.g, look.hair.b);
    // In cairo's downward y axis the angles from pi to 2 pi run over the top, so this is the upper
    // half of a disc, closed by a straight line across the forehead.
    cairo_arc(cr, cx, top + 48 * scale, 28 * scale, kPi, 2 * kPi);
    cairo_fill(cr);
    // A knitted hat in the coat's colour, as the figure wears it.
    if (look.hat) {
        // Darkened to 70 percent so that the hat stands apart from the coat below.
        canvas.Color(look.coat.r * 0.7, look.coat.g * 0.7, look.coat.b * 0.7);
        cairo_arc(cr, cx, top + 40 * scale, 29 * scale, kPi, 2 * kPi);
        cairo_fill(cr);
        canvas.Color(0.97, 0.97, 0.97);
        cairo_arc(cr, cx, top + 8 * scale, 7 * scale, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Eyes and cheeks.
    canvas.Color(0.15, 0.12, 0.12);
    // Both eyes go into one path, and cairo joins the arcs with a straight line. As both arcs
    // start at the same height, that line encloses no area and a fill doesn't show it; a stroke
    // would.
    cairo_arc(cr, cx - 9 * scale, top + 56 * scale, 3 * scale, 0, 2 * kPi);
    cairo_arc(cr, cx + 9 * scale, top + 56 * scale, 3 * scale, 0, 2 * kPi);
    cairo_fill(cr);
    canvas.Color(0.95, 0.55, 0.55, 0.6);
    cairo_arc(cr, cx - 15 * scale, top + 64 * scale, 4 * scale, 0, 2 * kPi);
    cairo_arc(cr, cx + 15 * scale, top + 64 * scale, 4 * scale, 0, 2 * kPi);
    cairo_fill(cr);
    // Scarf.
    canvas.Color(look.scarf.r, look.scarf.g, look.scarf.b);
    // Painted last to hide the seam at the neck: the chin ends at 78 units and the coat begins at
    // 82, while the scarf covers 78 to 92.
    canvas.RoundedRect(cx - 28 * scale, top + 78 * scale, 56 * scale, 14 * scale, 6 * scale);
    cairo_fill(cr);
    // The loose end of the scarf, hanging to one side down the coat.
    cairo_rectangle(cr, cx + 10 * scale, top + 86 * scale, 12 * scale, 34 * scale);
    cairo_fill(cr);
}

// The six portraits of the character selections, each in the button's four states.
void AddPortraits(CSprBuilder& sprites)
{
    for (int look = 0; look < kLooks; ++look) {
        CCanvas strip(4 * kPortraitWidth, kPortraitHeight);
        cairo_t* cr = strip.Get();
        for (int state = 0; state < 4; ++state) {
            const double x = state * kPortraitWidth;
            // Only the background follows the button state: brightest when hovered, then normal,
            // pressed and disabled at half. The person is painted in the same colours each time.
            const double light = state == 1 ? 1.0 : state == 2 ? 0.75 : state == 3 ? 0.5 : 0.88;
            strip.Color(0.55 * light, 0.70 * light, 0.92 * light);
            strip.RoundedRect(x + 3, 3, kPortraitWidth - 6, kPortraitHeight - 6, 12);
            cairo_fill(cr);
            DrawPerson(strip, MenuLook(look), x + kPortraitWidth / 2.0, 4, 0.95);
            // The wider hover border still fits its cell: 5 pixels centred on an inset of 3 leave
            // half a pixel, so nothing spills into the next state.
            cairo_set_line_width(cr, state == 1 ? 5 : 3);
            strip.Color(kSnow.r, kSnow.g, kSnow.b);
            strip.RoundedRect(x + 3, 3, kPortraitWidth - 6, kPortraitHeight - 6, 12);
            cairo_stroke(cr);
        }
        // The names count from 1, look-1 to look-6, and SelectLayer builds the same names to find
        // the portraits.
        sprites.AddStrip(("look-" + std::to_string(look + 1)).c_str(), strip, kPortraitWidth, 4, 0.0f);
    }
}

// Turns a placed object into a menu control by attaching its class, id and, if given, text id. It
// returns the same object, so a caller can set more properties on it, as MessageLayer does with
// word wrapping.
PlaceSDK::CPlaceObject* MenuControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                int32_t id, const char* textId = nullptr)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    // Without a text id the property is left out altogether instead of being written empty;
    // pictures, dialogs, edits and texts filled in later rely on this.
    if (textId)
        place.String(object, "text_id", textId);
    return object;
}

// Places a small dialog button with its top left corner at x, y. The object's name is made from
// the id, so an id used twice in a layer would also repeat the name.
void Button(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, int32_t id, const char* textId, float x, float y)
{
    MenuControl(place, place.Sprite(layer, "button" + std::to_string(id), "spr/controls.spr", "dialog-button", 0, x, y,
                                float(kSmallButtonWidth), float(kSmallButtonHeight)),
            "CMenuButton", id, textId);
}

// Places a text area without a picture. The text id may be null, as for the message line of
// NameDialog.
void Caption(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, int32_t id, const char* textId, float x, float y,
             float w, float h)
{
    MenuControl(place, place.Point(layer, "caption" + std::to_string(id), x, y, w, h), "CMenuStatic", id, textId);
}

// A dialog of the frosty panel, centred on the design screen; returns its left and top.
void Panel(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const char* className, float width, float height,
           float& left, float& top)
{
    // The results go out through the references, so a layer has to call this before it places
    // anything relative to the dialog. A dialog of 420 by 250 lands at left 302, top 259.
    left = (1024.0f - width) / 2.0f;
    top = (768.0f - height) / 2.0f;
    MenuControl(place, place.Sprite(layer, "dialog", "spr/controls.spr", "dialog-frame", 0, left, top, width, height),
            className, 0);
}

// "MainMenuDlg": the whole design screen; the board on the right with the five signs, the
// welcome line across the top.
void MainMenuLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("MainMenuDlg");
    // A plain area stands in for the panel here, as this dialog has no frame picture of its own.
    MenuControl(place, place.Area(layer, "dialog", 0.0f, 0.0f, 1024.0f, 768.0f), "CMenuDialog", 0);
    const float boardX = 690.0f, boardY = 300.0f;
    MenuControl(place, place.Sprite(layer, "board", "spr/controls.spr", "menu-board", 0, boardX, boardY,
                                float(kBoardWidth), float(kBoardHeight)),
            "CMenuImage", 1010);
    // Centres the signs on the board: 690 + (300 - 220) / 2 gives x 730.
    const float signX = boardX + (kBoardWidth - kSignWidth) / 2.0f;
    MenuControl(place, place.Sprite(layer, "play", "spr/controls.spr", "menu-sign-big", 0, signX, boardY + 52,
                                float(kSignWidth), float(kPlayHeight)),
            "CMenuButton", 1001, "MAINMENU_PLAY");
    // The rows run from top to bottom as shown; the ids don't follow that order, so a sign is told
    // by its id and not by its position.
    const struct
    {
        int32_t id;
        const char* text;
    } signs[] = {{1004, "MAINMENU_PROFILES"}, {1005, "MAINMENU_OPTIONS"}, {1002, "MAINMENU_HELP"},
                 {1003, "MAINMENU_QUIT"}};
    // Starts 12 pixels below the play sign, at y 424. With steps of 56 the four signs stand at
    // 424, 480, 536 and 592, and the last ends at 640, above the lower edge of the board's dark
    // panel at 686.
    float y = boardY + 52 + kPlayHeight + 12;
    for (const auto& sign : signs) {
        MenuControl(place, place.Sprite(layer, "sign" + std::to_string(sign.id), "spr/controls.spr", "menu-sign", 0, signX,
                                    y, float(kSignWidth), float(kSignHeight)),
                "CMenuButton", sign.id, sign.text);
        y += kSignHeight + 8;
    }
    // The area is 700 wide with 162 free on each side of the 1024 pixel screen.
    MenuControl(place, place.Point(layer, "welcome", 162.0f, 36.0f, 700.0f, 48.0f), "CMenuTextButton", 1006,
            "MAINMENU_WELCOME");
}

// A name dialog: a caption, the field with its edit, the message line and the buttons.
void NameDialog(CPlaceBuilder& place, PlaceSDK::CPlaceLayer* layer, const char* className, const char* title,
                int32_t editId, int32_t messageId, int32_t okId, int32_t cancelId, int32_t captionId)
{
    float left = 0, top = 0;
    const float width = 420.0f, height = 250.0f;
    Panel(place, layer, className, width, height, left, top);
    Caption(place, layer, captionId, title, left, top + 16, width, 36);
    const float fieldX = left + (width - kFieldWidth) / 2;
    // The field picture takes the id after the caption's, 1211 for caption 1210, so a caller must
    // keep that number free.
    MenuControl(place, place.Sprite(layer, "field", "spr/controls.spr", "name-field", 0, fieldX, top + 64,
                                float(kFieldWidth), float(kFieldHeight)),
            "CMenuImage", captionId + 1);
    // The edit lies inside the field picture, 10 pixels in from the sides and 4 from the top and
    // bottom, so that typed text keeps clear of the border.
    MenuControl(place, place.Point(layer, "edit", fieldX + 10, top + 68, kFieldWidth - 20, kFieldHeight - 8), "CMenuEdit",
            editId);
    // The message line starts with no text id, since what it says depends on the name typed.
    Caption(place, layer, messageId, nullptr, left + 20, top + 112, width - 40, 32);
    // A cancel id of 0 means that the dialog offers no way back: OK is then centred alone.
    // Otherwise the two buttons keep 70 pixels from the sides, which leaves 40 between them.
    if (cancelId) {
        Button(place, layer, okId, "DLG_OK", left + 70, top + height - 70);
        Button(place, layer, cancelId, "DLG_CANCEL", left + width - 70 - kSmallButtonWidth, top + height - 70);
    } else {
        Button(place, layer, okId, "DLG_OK", left + (width - kSmallButtonWidth) / 2, top + height - 70);
    }
}

// Builds the player list on the left and its four buttons in a column on the right. The paper and
// the list are separate controls: the picture is only a backing, and the list is inset 10 pixels
// on each side of it.
void ProfilesLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("ProfilesDlg");
    float left = 0, top = 0;
    const float width = 470.0f, height = 380.0f;
    Panel(place, layer, "CHotelProfileDlg", width, height, left, top);
    Caption(place, layer, 1106, "PROFILES_TITLE", left, top + 14, width, 40);
    MenuControl(place, place.Sprite(layer, "paper", "spr/controls.spr", "list-paper", 0, left + 30, top + 70,
                                float(kListWidth), float(kListHeight)),
            "CMenuImage", 1107);
    MenuControl(place, place.Point(layer, "list", left + 40, top + 80, kListWidth - 20, kListHeight - 20), "CMenuList", 1105);
    const struct
    {
        int32_t id;
        const char* text;
    } buttons[] = {{1104, "PROFILES_CHOOSE"}, {1101, "PROFILES_NEW"}, {1102, "PROFILES_RENAME"},
                   {1103, "PROFILES_DELETE"}};
    // The column starts level with the list and steps by 62, so the buttons stand 80, 142, 204 and
    // 266 below the dialog's top; the last ends at 306, above the paper's lower edge at 320.
    float y = top + 80;
    for (const auto& button : buttons) {
        Button(place, layer, button.id, button.text, left + width - 30 - kSmallButtonWidth, y);
        y += kSmallButtonHeight + 22;
    }
}

// A question with its buttons.
void AskLayer(CPlaceBuilder& place, const char* name, const char* question, int32_t captionId,
              std::initializer_list<std::pair<int32_t, const char*>> buttons)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer(name);
    float left = 0, top = 0;
    // Each button takes 140 pixels, its own 120 and a gap of 20, so the dialog grows with their
    // number: 460 wide for two and 600 for three.
    const float width = 180.0f + 140.0f * float(buttons.size()), height = 200.0f;
    Panel(place, layer, "CMenuResizebleDialog", width, height, left, top);
    MenuControl(place, place.Point(layer, "question", left + 20, top + 30, width - 40, 70), "CMenuStatic", captionId,
            question);
    // The added 20 makes up for the gap after the last button, which isn't needed. For two buttons
    // this gives (460 - 280 + 20) / 2 = 100, and the right margin comes out at 100 as well,
    // whatever their number.
    float x = left + (width - 140.0f * float(buttons.size()) + 20.0f) / 2.0f;
    for (const auto& [id, text] : buttons) {
        Button(place, layer, id, text, x, top + height - 70);
        x += 140.0f;
    }
}

// "MessageDlg": what the game has to tell the player about the saved players and games, in a
// wrapped text above an OK button (the text is set when the message is shown).
void MessageLayer(CPlaceBuilder& place)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer("MessageDlg");
    float left = 0, top = 0;
    const float width = 560.0f, height = 300.0f;
    Panel(place, layer, "CMenuResizebleDialog", width, height, left, top);
    // The text area ends 206 pixels below the dialog's top and the button begins at 230, so a long
    // wrapped message has that height to fill before it would meet the button.
    place.Bool(MenuControl(place, place.Point(layer, "message", left + 40, top + 36, width - 80, height - 130),
                           "CMenuStatic", 2101),
               "wordwrap", true);
    Button(place, layer, 2100, "DLG_OK", left + (width - kSmallButtonWidth) / 2, top + height - 70);
}

// Builds one character selection of three portrait buttons and a back button. The ids count up
// from firstId and the pictures from firstLook + 1, so the chosen look follows from the id: in the
// second selection 1904 to 1906 show look-4 to look-6.
void SelectLayer(CPlaceBuilder& place, const char* name, int32_t firstId, int32_t captionId, const char* caption,
                 int32_t backId, int firstLook)
{
    PlaceSDK::CPlaceLayer* layer = place.Layer(name);
    float left = 0, top = 0;
    const float width = 560.0f, height = 340.0f;
    Panel(place, layer, "CHotelUnitSelectDlg", width, height, left, top);
    Caption(place, layer, captionId, caption, left, top + 14, width, 40);
    for (int i = 0; i < 3; ++i) {
        const std::string sprite = "look-" + std::to_string(firstLook + i + 1);
        MenuControl(place, place.Sprite(layer, "look" + std::to_string(firstId + i), "spr/controls.spr", sprite.c_str(), 0,
                                    left + 40 + float(i) * (kPortraitWidth + 36), top + 66, float(kPortraitWidth),
                                    float(kPortraitHeight)),
                "CMenuButton", firstId + i);
    }
    Button(place, layer, backId, "DLG_BACK", left + (width - kSmallButtonWidth) / 2, top + height - 66);
}

} // namespace

// Each picture is drawn at the size its control has in the layers, from the same constants, so
// that it appears without scaling.
void AddMainMenuSprites(CSprBuilder& sprites)
{
    AddBoard(sprites);
    AddSign(sprites, "menu-sign", kSignWidth, kSignHeight);
    AddSign(sprites, "menu-sign-big", kSignWidth, kPlayHeight);
    AddPaper(sprites, "list-paper", kListWidth, kListHeight);
    AddPaper(sprites, "name-field", kFieldWidth, kFieldHeight);
    AddPortraits(sprites);
}

// Adds the layers of all the menu's dialogs. The ids passed here are the controls' identities and
// differ from one dialog to the next, apart from the 0 that the dialogs themselves carry.
void AddMainMenuLayers(CPlaceBuilder& place)
{
    MainMenuLayer(place);
    ProfilesLayer(place);
    // The ids go by position as edit, message, OK, cancel and caption, not in numeric order; two
    // swapped ones would still compile.
    NameDialog(place, place.Layer("ProfileNameDlg"), "CHotelProfileNameDlg", "PROFILE_NAME_TITLE", 1201, 1203, 1200, 1202,
               1210);
    AskLayer(place, "ProfileDeleteDlg", "PROFILE_DELETE_ASK", 1410, {{1400, "PROFILE_DELETE"}, {1401, "PROFILE_KEEP"}});
    // The buttons appear from left to right in this order, with Cancel last although its id lies
    // between the other two.
    AskLayer(place, "NewGameConfirmDlg", "NEWGAME_ASK", 1610,
             {{1600, "NEWGAME_NEW"}, {1602, "NEWGAME_CONTINUE"}, {1601, "DLG_CANCEL"}});
    // The 0 stands in the place of the cancel id: a first player has to be named, so there is just
    // the OK button.
    NameDialog(place, place.Layer("FirstProfileDlg"), "CMenuResizebleDialog", "FIRST_PROFILE_TITLE", 1701, 1702, 1700, 0,
               1710);
    SelectLayer(place, "FemaleSelectDlg", 1901, 1920, "SELECT_FIRST", 1930, 0);
    SelectLayer(place, "MaleSelectDlg", 1904, 1921, "SELECT_SECOND", 1931, 3);
    MessageLayer(place);
}

// Paints the scene from back to front over whatever the canvas already holds, without clearing it.
// The canvas should have the size that the two functions below report, because the positions are
// absolute.
void DrawMainMenuCharacters(CCanvas& canvas)
{
    cairo_t* cr = canvas.Get();
    const double ground = kCharactersHeight - 40;
    // A drift of snow under their feet.
    canvas.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_move_to(cr, 0, kCharactersHeight);
    cairo_curve_to(cr, 80, ground - 30, 400, ground - 50, kCharactersWidth, ground - 10);
    cairo_line_to(cr, kCharactersWidth, kCharactersHeight);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A snowman.
    canvas.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_arc(cr, 520, ground - 40, 48, 0, 2 * kPi);
    cairo_arc(cr, 520, ground - 118, 34, 0, 2 * kPi);
    cairo_arc(cr, 520, ground - 172, 24, 0, 2 * kPi);
    cairo_fill(cr);
    canvas.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
    cairo_set_line_width(cr, 2);
    // Only the lowest ball gets a shaded outline.
    cairo_arc(cr, 520, ground - 40, 48, 0, 2 * kPi);
    cairo_stroke(cr);
    canvas.Color(0.95, 0.45, 0.10);
    // The nose starts at the middle of the head and points right; the fill closes the triangle's
    // open side.
    cairo_move_to(cr, 520, ground - 174);
    cairo_line_to(cr, 550, ground - 170);
    cairo_line_to(cr, 520, ground - 166);
    cairo_fill(cr);
    canvas.Color(0.1, 0.1, 0.12);
    cairo_arc(cr, 512, ground - 180, 3, 0, 2 * kPi);
    cairo_arc(cr, 528, ground - 180, 3, 0, 2 * kPi);
    cairo_fill(cr);
    // The two guests, bodies in their coats below their heads.
    DrawPerson(canvas, MenuLook(0), 150, ground - 250, 1.6);
    // Looks 0 and 3 are the first of each selection. This guest is larger and so starts higher,
    // which keeps the two coats' lower edges almost level, at y 330 and 332.5.
    DrawPerson(canvas, MenuLook(3), 320, ground - 270, 1.75);
    // The dog between them.
    canvas.Color(0.62, 0.42, 0.24);
    // Painted after the guests because its body and head overlap their coats.
    canvas.RoundedRect(210, ground - 50, 70, 34, 14);
    cairo_fill(cr);
    cairo_arc(cr, 290, ground - 56, 18, 0, 2 * kPi);
    cairo_fill(cr);
    canvas.Color(0.40, 0.26, 0.14);
    cairo_arc(cr, 282, ground - 70, 8, 0, 2 * kPi);
    cairo_fill(cr);
    canvas.Color(0.1, 0.1, 0.1);
    cairo_arc(cr, 304, ground - 56, 4, 0, 2 * kPi);
    cairo_fill(cr);
}

// The size constants are private to this source file, so these two functions are how a caller
// learns what canvas to make.
int MainMenuCharactersWidth() { return kCharactersWidth; }
int MainMenuCharactersHeight() { return kCharactersHeight; }

// Returns the menu's texts as a run of string elements with no enclosing root, to be placed inside
// a larger locale document.
std::string MainMenuStringsXml()
{
    // Each row is an id and its text. Where a text has two %s, their order matters: in
    // NOTICE_SAVED_GAME_KEPT the player comes first and the kept file second.
    static const char* const kStrings[][2] = {
        {"PLAYER", "Guest"},
        {"MAINMENU_WELCOME", "Welcome to the snowed-in hotel!"},
        // The line greets the current player, and on the very first start that is the player the
        // menu has just made: nothing in it may say they have been here before.
        {"MAINMENU_WELCOME_NAME", "Welcome, %s!"},
        {"MAINMENU_PLAY", "Play"},
        {"MAINMENU_PROFILES", "Players"},
        {"MAINMENU_OPTIONS", "Options"},
        {"MAINMENU_HELP", "Help"},
        {"MAINMENU_QUIT", "Quit"},
        {"PROFILES_TITLE", "Who is playing?"},
        {"PROFILES_CHOOSE", "Choose"},
        {"PROFILES_NEW", "New"},
        {"PROFILES_RENAME", "Rename"},
        {"PROFILES_DELETE", "Delete"},
        {"PROFILE_NAME_TITLE", "Type your name"},
        {"PROFILE_NAME_SHORT", "Please type a name."},
        {"PROFILE_NAME_EXISTS", "That name is taken."},
        {"PROFILE_DELETE_ASK", "Delete this player and the saved game?"},
        {"PROFILE_DELETE", "Delete"},
        {"PROFILE_KEEP", "Keep"},
        {"NEWGAME_ASK", "Start a new stay or go on with the last one?"},
        {"NEWGAME_NEW", "New"},
        {"NEWGAME_CONTINUE", "Continue"},
        {"FIRST_PROFILE_TITLE", "Welcome! What is your name?"},
        {"SELECT_FIRST", "Who checks in first?"},
        {"SELECT_SECOND", "And who comes along?"},
        {"DLG_BACK", "Back"},
        // What the game tells about the players' file and saved stays ("%s" takes the names).
        {"NOTICE_PLAYERS_NOT_READ",
         "The list of players could not be read, so the game starts afresh. The old list was kept in the "
         "game's folder as %s."},
        {"NOTICE_SAVE_INTERRUPTED",
         "The game was closed while it was saving. What it was saving was kept in the game's folder as %s."},
        {"NOTICE_SAVED_GAME_KEPT",
         "The saved stay of %s could not be read. It was kept in the game's folder as %s, and a new stay begins."},
        {"NOTICE_SAVED_GAME_NOT_KEPT",
         "The saved stay of %s could not be read, and it could not be copied aside (%s). It stays as it was: "
         "this new stay will not be saved over it."},
        {"NOTICE_SAVE_FAILED", "Your stay could not be saved (%s). Your last saved stay is kept."},
        {"NOTICE_PLAYERS_NOT_SAVED",
         "The players and options could not be saved (%s). The changes last until you quit the game."},
    };
    std::string xml;
    // Ids and texts are joined in as they stand, with no escaping, so a text must not contain an
    // ampersand or an opening angle bracket, and an id no double quote. The %s marks pass through
    // unchanged for the game to fill in.
    for (const auto& string : kStrings)
        xml += std::string("      <string id=\"") + string[0] + "\">" + string[1] + "</string>\n";
    return xml;
}

} // namespace DemoGame
