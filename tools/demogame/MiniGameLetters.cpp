// The letters puzzle's desk, tray, tiles and words (MiniGameLetters.h).
#include "tools/demogame/MiniGameLetters.h"

#include <cmath>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

namespace {

// Paints the letters puzzle's pictures with cairo and packs them, with two place files, as game
// data; questions and counts go out separately as strings and settings. LettersSpr draws each
// picture on its own canvas and stores it under a name, and the two place builders refer to the
// same names and to the path below, so a rename has to be made on both sides. LettersVariants is
// the one table behind both the settings and the strings, whose keys must number the variants
// alike. Apart from that constant table nothing is kept between calls, so they can come in any
// order.
constexpr const char* kLettersSpr = "spr/minigame-letters.spr";
constexpr int kLettersTile = 48;
// The ring's X and Y are a centre, not a corner. The tray covers x 322 to 702 and y 110 to 490,
// between the key racks, which end at x 210 and start again at x 814.
constexpr float kLettersRingX = 512.0f, kLettersRingY = 300.0f, kLettersRingSize = 380.0f;
constexpr float kLettersShelfX = 512.0f, kLettersShelfY = 650.0f;
// Around its centre the shelf covers x 12 to 1012 and y 620 to 680. Twenty 48-pixel slots side by
// side need 960 pixels, so they fit its width.
constexpr float kLettersShelfW = 1000.0f, kLettersShelfH = 60.0f;
constexpr int kLettersTick = 96;

// The front desk: warm wallpaper, the key rack with its hooks and tags, the desk's top.
void DrawLettersDesk(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.46, 0.22, 0.20);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.26, 0.12, 0.12);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    // The context holds its own reference to its source, so this gives up only the one from the
    // create call; without it the pattern would leak.
    cairo_pattern_destroy(wall);
    c.Color(1.0, 0.85, 0.6, 0.06);
    // The lowest row of dots has its centres at y 544 and ends at 550, above the desk's edge at
    // 576.
    for (int x = 0; x < 1024; x += 64)
        for (int y = 0; y < 560; y += 64) {
            cairo_arc(cr, x + 32, y + 32, 6, 0, 2 * kPi);
            cairo_fill(cr);
        }
    // The key rack on both sides of the tray.
    for (const double left : {40.0, 814.0}) {
        c.Color(kWood.r, kWood.g, kWood.b);
        c.RoundedRect(left, 170, 170, 300, 10);
        cairo_fill(cr);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column) {
                const double x = left + 30 + column * 55, y = 200 + row * 70;
                c.Color(0.85, 0.72, 0.35);
                cairo_arc(cr, x, y, 4, 0, 2 * kPi);
                cairo_fill(cr);
                // Leaves one hook empty in each row, at columns 1, 0, 2 and 1 for rows 0 to 3, so
                // 8 of the 12 hooks carry a key.
                if ((row + column) % 3 != 1) {
                    cairo_set_line_width(cr, 3);
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x, y + 22);
                    cairo_stroke(cr);
                    c.Color(0.95, 0.90, 0.78);
                    c.RoundedRect(x - 9, y + 22, 18, 24, 4);
                    cairo_fill(cr);
                }
            }
    }
    // The desk's top under the shelf.
    cairo_pattern_t* desk = cairo_pattern_create_linear(0, 580, 0, 768);
    cairo_pattern_add_color_stop_rgb(desk, 0.0, 0.55, 0.34, 0.18);
    cairo_pattern_add_color_stop_rgb(desk, 1.0, 0.30, 0.17, 0.09);
    cairo_rectangle(cr, 0, 580, 1024, 188);
    cairo_set_source(cr, desk);
    cairo_fill(cr);
    cairo_pattern_destroy(desk);
    c.Color(0.85, 0.68, 0.32);
    // Painted after the desk's top because it overlaps it: the strip runs from y 576 to 582 and
    // the desk starts at 580.
    cairo_rectangle(cr, 0, 576, 1024, 6);
    cairo_fill(cr);
}

// The brass tray the ring of letters lies on.
void DrawLettersTray(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double r = kLettersRingSize / 2.0;
    // Coordinates here are the tray canvas's own. The bright inner circle sits off centre, at
    // (152, 133) for r = 190, which makes the light seem to fall from the upper left.
    cairo_pattern_t* brass = cairo_pattern_create_radial(r * 0.8, r * 0.7, 10, r, r, r);
    cairo_pattern_add_color_stop_rgb(brass, 0.0, 0.95, 0.82, 0.45);
    cairo_pattern_add_color_stop_rgb(brass, 1.0, 0.55, 0.40, 0.15);
    cairo_arc(cr, r, r, r - 4, 0, 2 * kPi);
    cairo_set_source(cr, brass);
    cairo_fill(cr);
    cairo_pattern_destroy(brass);
    c.Color(0.40, 0.28, 0.10);
    cairo_set_line_width(cr, 6);
    // The 6-pixel line at radius 182 reaches 185, just inside the disc's 186, so the rim lies
    // wholly on the brass.
    cairo_arc(cr, r, r, r - 8, 0, 2 * kPi);
    cairo_stroke(cr);
    c.Color(0.30, 0.20, 0.08, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, r, r, r * 0.35, 0, 2 * kPi);
    cairo_stroke(cr);
}

// The wooden shelf of the answer slots.
void DrawShelf(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.0, 0.0, 0.0, 0.3);
    // The shadow comes first and the board covers most of it; 4 pixels stay visible on the right
    // and 8 below. It ends at y 60, the canvas's full height.
    c.RoundedRect(6, 10, kLettersShelfW - 8, kLettersShelfH - 10, 10);
    cairo_fill(cr);
    c.Color(0.62, 0.42, 0.22);
    c.RoundedRect(2, 2, kLettersShelfW - 8, kLettersShelfH - 10, 10);
    cairo_fill(cr);
    c.Color(0.78, 0.58, 0.32);
    cairo_rectangle(cr, 12, 6, kLettersShelfW - 28, 4);
    cairo_fill(cr);
}

// Four frames: an empty groove, an ivory tile, the tile under the pointer, a misplaced tile.
void DrawTiles(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double s = kLettersTile;
    for (int frame = 0; frame < 4; ++frame) {
        const double x = frame * s;
        // The groove is sunk into the shelf, so it gets no shadow and no face and skips the rest
        // of the loop.
        if (frame == 0) {
            c.Color(0.20, 0.12, 0.06, 0.7);
            c.RoundedRect(x + 4, 4, s - 8, s - 8, 7);
            cairo_fill(cr);
            c.Color(1.0, 0.9, 0.7, 0.35);
            cairo_set_line_width(cr, 2);
            c.RoundedRect(x + 5, 5, s - 10, s - 10, 7);
            cairo_stroke(cr);
            continue;
        }
        // The frame numbers are shared with LettersMenuPlace, which starts the letters on frame 1
        // and the slots on frame 0.
        const SColor face = frame == 3 ? SColor{0.92, 0.52, 0.40} : frame == 2 ? SColor{1.0, 0.97, 0.82}
                                                                                : SColor{0.93, 0.86, 0.68};
        c.Color(0.0, 0.0, 0.0, 0.35);
        // The shadow ends at x + 46 and y 48. A larger offset would be cut off at the bottom and
        // soon spill into the next frame on the right.
        c.RoundedRect(x + 4, 6, s - 6, s - 6, 7);
        cairo_fill(cr);
        c.Color(face.r, face.g, face.b);
        c.RoundedRect(x + 2, 2, s - 6, s - 6, 7);
        cairo_fill(cr);
        c.Color(0.35, 0.22, 0.10, 0.8);
        cairo_set_line_width(cr, 2);
        c.RoundedRect(x + 2, 2, s - 6, s - 6, 7);
        cairo_stroke(cr);
    }
}

// A green tick in a ring: the word is right.
void DrawTick(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double r = kLettersTick / 2.0;
    c.Color(0.15, 0.55, 0.25);
    cairo_arc(cr, r, r, r - 3, 0, 2 * kPi);
    cairo_fill(cr);
    c.Color(1.0, 1.0, 1.0);
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, r * 0.55, r * 1.0);
    cairo_line_to(cr, r * 0.9, r * 1.35);
    cairo_line_to(cr, r * 1.45, r * 0.65);
    cairo_stroke(cr);
}

// Each picture is drawn completely before it is added. The canvas sizes equal the sizes the place
// builders give their sprites, so the pictures appear unscaled.
std::vector<uint8_t> LettersSpr()
{
    CSprBuilder sprites;
    CCanvas desk(1024, 768);
    DrawLettersDesk(desk);
    sprites.AddPicture("letters-desk", desk);
    // Braces are needed: with parentheses, int(name) would read as a parameter and the line would
    // declare a function.
    CCanvas tray{int(kLettersRingSize), int(kLettersRingSize)};
    DrawLettersTray(tray);
    sprites.AddPicture("letters-tray", tray);
    CCanvas shelf{int(kLettersShelfW), int(kLettersShelfH)};
    DrawShelf(shelf);
    sprites.AddPicture("letters-shelf", shelf);
    CCanvas tiles(kLettersTile * 4, kLettersTile);
    DrawTiles(tiles);
    // The strip is four tiles wide, so this count has to change together with the canvas width and
    // the loop in DrawTiles.
    sprites.AddStrip("letters-tile", tiles, kLettersTile, 4, 0.0f);
    CCanvas tick(kLettersTick, kLettersTick);
    DrawTick(tick);
    sprites.AddPicture("letters-tick", tick);
    return sprites.Bytes();
}

std::vector<uint8_t> LettersBackPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("background"), "desk", kLettersSpr, "letters-desk", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    return place.Bytes();
}

// Tags an object with its control class and id, and hands it back so that further properties can
// be set in the same expression.
PlaceSDK::CPlaceObject* LettersControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                       int32_t id)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    return object;
}

// A picture centred on (x, y): the dashboards take their anchor from their object's position.
PlaceSDK::CPlaceSpriteObject* Centred(PlaceSDK::CPlaceSpriteObject* object, float x, float y)
{
    // With the pivot at half the size, the position means the picture's middle. It replaces the
    // (0, 0) that the callers pass when creating the sprite.
    object->Transform().pivot = {0.5f, 0.5f, 0.0f};
    object->Transform().position = {x, y, 0.0f};
    return object;
}

// Builds the dialog's controls in one layer. Ids go by blocks: the tray is 3000 with its letters
// from 3001, the shelf 4000 with its slots from 4001.
std::vector<uint8_t> LettersMenuPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* layer = place.Layer("MiniGameDlg");
    LettersControl(place, place.Area(layer, "dialog", 0, 0, 1024, 768), "CHotelMiniGameDlg2", 0);
    place.Bool(LettersControl(place, place.Point(layer, "question", 400, 40, 590, 70), "CMenuStatic", 6000), "wordwrap",
               true);
    LettersControl(place,
                   Centred(place.Sprite(layer, "tray", kLettersSpr, "letters-tray", 0, 0, 0, kLettersRingSize,
                                        kLettersRingSize),
                           kLettersRingX, kLettersRingY),
                   "CMenuDashboardController", 3000);
    // All twenty letters are stacked on the tray's centre; the place file holds no ring positions.
    // Names count from 1, so k = 0 gives "letter1" with id 3001 and k = 19 gives "letter20" with
    // id 3020.
    for (int k = 0; k < 20; ++k)
        LettersControl(place,
                       Centred(place.Sprite(layer, "letter" + std::to_string(k + 1), kLettersSpr, "letters-tile", 1, 0,
                                            0, float(kLettersTile), float(kLettersTile)),
                               kLettersRingX, kLettersRingY),
                       "CMenuMiniGameLettersButton", 3001 + k);
    LettersControl(place,
                   Centred(place.Sprite(layer, "shelf", kLettersSpr, "letters-shelf", 0, 0, 0, kLettersShelfW,
                                        kLettersShelfH),
                           kLettersShelfX, kLettersShelfY),
                   "CMenuDashboardController", 4000);
    // The slots are stacked on the shelf's centre in the same way. There are twenty, which bounds
    // the length of an answer that can have one slot per letter.
    for (int k = 0; k < 20; ++k)
        LettersControl(place,
                       Centred(place.Sprite(layer, "slot" + std::to_string(k + 1), kLettersSpr, "letters-tile", 0, 0, 0,
                                            float(kLettersTile), float(kLettersTile)),
                               kLettersShelfX, kLettersShelfY),
                       "CMenuMiniGameLettersButton", 4001 + k);
    // Not centred, unlike the tray and shelf: (880, 560) is its top left corner, so it covers x
    // 880 to 976 and y 560 to 656.
    LettersControl(place,
                   place.Sprite(layer, "tick", kLettersSpr, "letters-tick", 0, 880, 560, float(kLettersTick),
                                float(kLettersTick)),
                   "CMenuStatic", 6002);
    return place.Bytes();
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<SLettersVariant>& LettersVariants()
{
    // A row's place gives its variant number in the keys, so a row inserted in the middle
    // renumbers those after it. Each row offers eight candidate letters, more than its decoy
    // count.
    static const std::vector<SLettersVariant> variants = {
        {4, "QWXZJVKY", {{"What opens the safe's notebook lock? A four-letter word.", "CODE"}}},
        {4, "QWXZJVKP", {{"Where are the old books of the hotel kept?", "LIBRARY"}}},
        {3, "QXZJVWKB", {{"What rings on the front desk when a guest arrives?", "BELL"}, {"Who carries the guests' bags?", "PORTER"}}},
        {4, "QWXZJVKF", {{"Where does a guest sign in?", "RECEPTION"}}},
        {3, "QWXZJVYB", {{"What keeps the hall warm in winter?", "FIREPLACE"}}},
        {4, "QWXZJVKG", {{"What do the guests dance to in the evening?", "MUSIC"}}},
    };
    return variants;
}

void AddMiniGameLettersFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kLettersSpr, LettersSpr()});
    files.push_back(SFile{"place/MiniGame-Letters-Variant-1.place", LettersBackPlace()});
    files.push_back(SFile{"place/MiniGameLettersMenu.place", LettersMenuPlace()});
}

// Counts are derived from the table, so an added question is counted without further edits. The
// third row gives MINIGAME_LETTERS_VARIANT_3_NUM_TRASH_LETTERS = "3" and
// MINIGAME_LETTERS_VARIANT_3_NUM_QUESTIONS = "2".
std::map<std::string, std::string> MiniGameLettersGlobalValues()
{
    std::map<std::string, std::string> values;
    const std::vector<SLettersVariant>& variants = LettersVariants();
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::string prefix = "MINIGAME_LETTERS_VARIANT_" + std::to_string(v + 1);
        values[prefix + "_NUM_TRASH_LETTERS"] = std::to_string(variants[v].decoys);
        values[prefix + "_NUM_QUESTIONS"] = std::to_string(variants[v].questions.size());
    }
    return values;
}

// Returns a run of string elements without a root, for the caller to place inside a document.
std::string MiniGameLettersStringsXml()
{
    std::string xml;
    const std::vector<SLettersVariant>& variants = LettersVariants();
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::string prefix = "MINIGAME_LETTERS_VARIANT_" + std::to_string(v + 1);
        // Table text goes into the XML as it stands. Apostrophes are fine in element content, but
        // an ampersand or a less-than sign has to be written as an entity in the table.
        xml += "      <string id=\"" + prefix + "_TRASH_LETTERS\">" + variants[v].candidates + "</string>\n";
        for (size_t q = 0; q < variants[v].questions.size(); ++q) {
            // Question and answer share this number, counted from 1 within the variant: "PORTER"
            // gets the id MINIGAME_LETTERS_VARIANT_3_ANSWER_2.
            const std::string n = std::to_string(q + 1);
            xml += "      <string id=\"" + prefix + "_QUESTION_" + n + "\">" + variants[v].questions[q].first +
                   "</string>\n";
            xml += "      <string id=\"" + prefix + "_ANSWER_" + n + "\">" + variants[v].questions[q].second +
                   "</string>\n";
        }
    }
    return xml;
}

} // namespace DemoGame
