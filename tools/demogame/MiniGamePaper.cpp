// The torn letters, their desk and the letters' people (MiniGamePaper.h).
#include "tools/demogame/MiniGamePaper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

namespace {

// The sprite files and the places are tied together only by these paths and by picture names such
// as "paper-desk" or "paper-piece-0". A name changed where a picture is added has to be changed in
// the place that draws it too.
constexpr const char* kPaperIconsSpr = "spr/minigame-paper-icons.spr";
// AddMiniGamePaperFiles does not write this sprite file. The places only refer to its avatar
// sprite.
constexpr const char* kPaperAvatarsSpr = "spr/game_tools.spr";
constexpr const char* kPaperAvatarsSprite = "more-avatars";
constexpr int kPaperAvatar = 64;
// A seam's jags: its points lie this far apart along it and swing up to this far across.
constexpr int kPaperJagSteps = 8;
constexpr int kPaperJag = 7;
// A seam point lies this far inside the neighbour across the seam.
constexpr int kPaperPointInset = 4;

// A point in whole pixels of the 1024 x 768 screen, not of the sheet or of a piece. Code that
// draws into a smaller canvas first subtracts that canvas's left and top.
struct SPaperPt
{
    int x = 0;
    int y = 0;
};

// Used both for the name of the written file and for the reference inside the letter's place, so
// that the two cannot drift apart.
std::string PaperSpr(int variant) { return "spr/minigame-paper-" + std::to_string(variant) + ".spr"; }

// The swing of seam point i of a seam (0 at both ends, so seams meet at the grid's corners).
int PaperSwing(int variant, int seam, int segment, int i)
{
    if (i == 0 || i == kPaperJagSteps)
        return 0;
    // A hash rather than a random generator: the same variant, seam, segment and point give the
    // same swing on each call. The pieces on both sides of a seam, the pictures and the place file
    // each ask anew, and they fit together only because the answers agree.
    const double h = std::sin(double(variant * 131 + seam * 71 + segment * 29 + i * 17) * 12.9898) * 43758.5453;
    // Taking the floor keeps the fraction in 0 .. 1 for negative values too: -2.25 gives 0.75,
    // which the next line turns into 0.5 * 7 = 3.5 and rounds to 4. The swing therefore stays
    // within -7 .. 7.
    const double f = h - std::floor(h);
    return int(std::lround((f * 2.0 - 1.0) * kPaperJag));
}

// The grid's straight lines.
int PaperColumnX(const SPaperLetter& letter, int c) { return kPaperSheetLeft + kPaperSheetWidth * c / letter.columns; }
int PaperRowY(const SPaperLetter& letter, int r) { return kPaperSheetTop + kPaperSheetHeight * r / letter.rows; }

// The vertical seam left of column c (1 .. columns - 1) in row r, from top to bottom.
std::vector<SPaperPt> VerticalSeam(const SPaperLetter& letter, int c, int r)
{
    std::vector<SPaperPt> points;
    const int x = PaperColumnX(letter, c), y0 = PaperRowY(letter, r), y1 = PaperRowY(letter, r + 1);
    // Column 0 and the column past the last one are the sheet's own borders. They stay straight,
    // so that the assembled letter has clean outer edges, yet they still yield nine points like a
    // torn seam.
    const bool edge = c == 0 || c == letter.columns;
    for (int i = 0; i <= kPaperJagSteps; ++i)
        points.push_back({x + (edge ? 0 : PaperSwing(letter.variant, c, r, i)), y0 + (y1 - y0) * i / kPaperJagSteps});
    return points;
}

// The horizontal seam above row r in column c, from left to right.
std::vector<SPaperPt> HorizontalSeam(const SPaperLetter& letter, int r, int c)
{
    std::vector<SPaperPt> points;
    const int y = PaperRowY(letter, r), x0 = PaperColumnX(letter, c), x1 = PaperColumnX(letter, c + 1);
    const bool edge = r == 0 || r == letter.rows;
    // Horizontal seams count from 100 so that they do not share a hash input with the vertical
    // ones: the seam above row 1 is number 101, the one left of column 1 is number 1. Without the
    // offset the two would get the same jags wherever their segment numbers match.
    for (int i = 0; i <= kPaperJagSteps; ++i)
        points.push_back(
            {x0 + (x1 - x0) * i / kPaperJagSteps, y + (edge ? 0 : PaperSwing(letter.variant, 100 + r, c, i))});
    return points;
}

// The outline of the piece in column c, row r, clockwise.
std::vector<SPaperPt> PieceOutline(const SPaperLetter& letter, int c, int r)
{
    // The four sides are joined into one closed ring of 32 points. The bottom and left seams are
    // built left to right and top to bottom like the others, so they are walked backwards to keep
    // the clockwise direction.
    std::vector<SPaperPt> outline;
    const std::vector<SPaperPt> top = HorizontalSeam(letter, r, c);
    const std::vector<SPaperPt> right = VerticalSeam(letter, c + 1, r);
    const std::vector<SPaperPt> bottom = HorizontalSeam(letter, r + 1, c);
    const std::vector<SPaperPt> left = VerticalSeam(letter, c, r);
    // Each side leaves out its last point, because the next side starts with that same corner. The
    // left side, walked upwards, leaves out the top left corner, which is already outline[0].
    outline.insert(outline.end(), top.begin(), top.end() - 1);
    outline.insert(outline.end(), right.begin(), right.end() - 1);
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend() - 1);
    outline.insert(outline.end(), left.rbegin(), left.rend() - 1);
    return outline;
}

// The tint is picked by the variant modulo the six colours, so a letter keeps its paper from build
// to build. Letters six numbers apart share one: 1 and 7 both take entry 1, 6 and 12 both take
// entry 0.
SColor PaperTint(int variant)
{
    static const SColor kTints[] = {{0.97, 0.94, 0.86}, {0.95, 0.93, 0.88}, {0.98, 0.92, 0.82},
                                    {0.93, 0.95, 0.93}, {0.97, 0.90, 0.86}, {0.94, 0.92, 0.86}};
    return kTints[size_t(variant) % (sizeof(kTints) / sizeof(kTints[0]))];
}

// The whole sheet: tinted paper with a letterhead (the hotel's gable and name), ruled lines, a
// fold crease, a coffee ring and a stamp, so that each torn piece shows something of its own.
void DrawSheet(CCanvas& c, int variant)
{
    // Coordinates here count from the sheet's own corner, not the screen's. LetterSpr shifts the
    // finished sheet to its screen position when it cuts the pieces out.
    cairo_t* cr = c.Get();
    const double w = c.Width(), h = c.Height();
    const SColor tint = PaperTint(variant);
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(paper, 0.0, tint.r, tint.g, tint.b);
    cairo_pattern_add_color_stop_rgb(paper, 1.0, tint.r * 0.92, tint.g * 0.90, tint.b * 0.86);
    cairo_set_source(cr, paper);
    cairo_paint(cr);
    cairo_pattern_destroy(paper);
    // The letterhead: the hotel's gable over its name, and a rule under them.
    c.Color(0.30, 0.18, 0.14);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, w / 2 - 34, 56);
    cairo_line_to(cr, w / 2, 26);
    cairo_line_to(cr, w / 2 + 34, 56);
    cairo_stroke(cr);
    cairo_rectangle(cr, w / 2 - 24, 56, 48, 4);
    cairo_fill(cr);
    c.Font("DejaVuSerif-Bold", 18);
    c.Text("HOTEL ORVANTA", w / 2, 84, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 40, 96);
    cairo_line_to(cr, w - 40, 96);
    cairo_stroke(cr);
    // Ruled lines.
    c.Color(0.45, 0.55, 0.75, 0.30);
    cairo_set_line_width(cr, 1);
    // The lines are 22 pixels apart, the same pitch as the text box's 374 pixels for seventeen
    // lines. A change to the font or the leading would make the writing drift off the rules.
    for (double y = 128; y < h - 40; y += 22) {
        cairo_move_to(cr, 36, y);
        cairo_line_to(cr, w - 36, y);
        cairo_stroke(cr);
    }
    // A margin line.
    c.Color(0.80, 0.30, 0.30, 0.35);
    cairo_move_to(cr, 34, 104);
    cairo_line_to(cr, 34, h - 20);
    cairo_stroke(cr);
    // The fold crease across the middle.
    c.Color(0.0, 0.0, 0.0, 0.07);
    cairo_rectangle(cr, 0, h / 2 - 2, w, 4);
    cairo_fill(cr);
    // A coffee ring at the bottom right and a stamp at the top right.
    c.Color(0.55, 0.35, 0.18, 0.25);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, w - 90, h - 90, 38, 0, 2 * kPi);
    cairo_stroke(cr);
    c.Color(0.20, 0.40, 0.55, 0.85);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, w - 70, 18, 48, 58);
    cairo_stroke(cr);
    c.Color(0.20, 0.40, 0.55, 0.45);
    cairo_rectangle(cr, w - 64, 24, 36, 46);
    cairo_fill(cr);
    c.Color(kSnow.r, kSnow.g, kSnow.b);
    cairo_arc(cr, w - 46, 42, 8, 0, 2 * kPi);
    cairo_fill(cr);
    // A signature flourish at the bottom left.
    c.Color(0.12, 0.16, 0.40, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 60, h - 40);
    cairo_curve_to(cr, 90, h - 80, 120, h - 10, 150, h - 50);
    cairo_curve_to(cr, 170, h - 70, 190, h - 30, 220, h - 45);
    cairo_stroke(cr);
}

// A writing desk of dark wood under a lamp's warm light, with a blotter.
void DrawDesk(CCanvas& c)
{
    // The desk is drawn in screen coordinates on a full 1024 x 768 canvas, so the blotter's
    // constants can be used as they are.
    cairo_t* cr = c.Get();
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wood, 0.0, 0.30, 0.18, 0.11);
    cairo_pattern_add_color_stop_rgb(wood, 1.0, 0.18, 0.10, 0.06);
    cairo_set_source(cr, wood);
    cairo_paint(cr);
    cairo_pattern_destroy(wood);
    c.Color(0.0, 0.0, 0.0, 0.10);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 40; ++i) {
        const double y = 10 + i * 19.5;
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, 300, y + 6 * std::sin(i), 700, y - 5 * std::cos(i * 0.7), 1024, y + 3);
        cairo_stroke(cr);
    }
    // The light fades to full transparency at the outer circle, and a cairo gradient goes on with
    // its last colour beyond that, so the desk's corners keep the plain wood.
    cairo_pattern_t* light = cairo_pattern_create_radial(512, 360, 40, 512, 384, 560);
    cairo_pattern_add_color_stop_rgba(light, 0.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.28);
    cairo_pattern_add_color_stop_rgba(light, 1.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    // The blotter the letter is put together on.
    c.Color(0.16, 0.28, 0.22, 0.9);
    c.RoundedRect(kPaperBoardLeft, kPaperBoardTop, kPaperBoardWidth, kPaperBoardHeight, 8);
    cairo_fill(cr);
    c.Color(0.55, 0.42, 0.24);
    cairo_set_line_width(cr, 6);
    // The outline is built a second time because cairo_fill consumes the path; without it the
    // stroke for the frame would have nothing to draw.
    c.RoundedRect(kPaperBoardLeft, kPaperBoardTop, kPaperBoardWidth, kPaperBoardHeight, 8);
    cairo_stroke(cr);
    // An inkwell with its pen at the top right.
    c.Color(0.08, 0.08, 0.12);
    c.RoundedRect(860, 90, 60, 50, 10);
    cairo_fill(cr);
    c.Color(0.85, 0.75, 0.45);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 900, 96);
    cairo_line_to(cr, 960, 20);
    cairo_stroke(cr);
}

// Paints the whole sheet once and then cuts each piece out of it along its outline, so that
// lettering and lines run on across a seam when two pieces are put together.
std::vector<uint8_t> LetterSpr(const SPaperLetter& letter)
{
    CSprBuilder sprites;
    CCanvas sheet(kPaperSheetWidth, kPaperSheetHeight);
    DrawSheet(sheet, letter.variant);
    for (int r = 0; r < letter.rows; ++r)
        for (int c = 0; c < letter.columns; ++c) {
            const std::vector<SPaperPt> outline = PieceOutline(letter, c, r);
            // The piece's bounding box: l, t, rr and b are left, top, right and bottom (r is
            // already the row). LetterPlace works out the same box from the same outline, and its
            // object size must equal this picture's size or the piece would be stretched.
            int l = outline[0].x, t = outline[0].y, rr = l, b = t;
            for (const SPaperPt& p : outline)
                l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
            CCanvas piece(rr - l, b - t);
            cairo_t* cr = piece.Get();
            cairo_move_to(cr, outline[0].x - l, outline[0].y - t);
            for (const SPaperPt& p : outline)
                cairo_line_to(cr, p.x - l, p.y - t);
            cairo_close_path(cr);
            cairo_save(cr);
            // Clipping with the path preserved leaves the outline in place for the rim's stroke
            // below. cairo_save and cairo_restore cover the clip but not the path, so after the
            // restore the stroke can also reach just outside the outline.
            cairo_clip_preserve(cr);
            // The sheet is moved so that the part under this piece lands on the piece's canvas.
            // For a piece whose box starts at x = 508 the shift is 272 - 508 = -236: the canvas's
            // left edge shows column 236 of the sheet.
            cairo_set_source_surface(cr, cairo_get_target(sheet.Get()), kPaperSheetLeft - l, kPaperSheetTop - t);
            cairo_paint(cr);
            cairo_restore(cr);
            // The torn edge: a pale fibrous rim.
            piece.Color(1.0, 1.0, 0.97, 0.9);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            // Pieces are numbered row by row. With three columns, the piece in column 2 of row 1
            // is 1 * 3 + 2 = 5. LetterPlace counts in the same way and finds the picture by this
            // number.
            sprites.AddPicture(("paper-piece-" + std::to_string(r * letter.columns + c)).c_str(), piece);
        }
    return sprites.Bytes();
}

// Lays out the solved letter: each piece lies at its final place on the sheet, with its outline as
// a mask and its seam points. The scattering at the start is governed by the shifts in
// MiniGamePaperGlobalValues, not by positions in this file.
std::vector<uint8_t> LetterPlace(const SPaperLetter& letter)
{
    const std::string spr = PaperSpr(letter.variant);
    CPlaceBuilder place(1024, 768);
    // The blotter first: the game keeps the pieces on the background's first object.
    PlaceSDK::CPlaceLayer* background = place.Layer("background");
    place.Area(background, "blotter", kPaperBoardLeft, kPaperBoardTop, kPaperBoardWidth, kPaperBoardHeight);
    place.Sprite(background, "desk", kPaperIconsSpr, "paper-desk", 0, 0, 0, 1024, 768);
    PlaceSDK::CPlaceLayer* pieces = place.Layer("pieces");
    for (int r = 0; r < letter.rows; ++r)
        for (int c = 0; c < letter.columns; ++c) {
            const int index = r * letter.columns + c;
            const std::vector<SPaperPt> outline = PieceOutline(letter, c, r);
            int l = outline[0].x, t = outline[0].y, rr = l, b = t;
            for (const SPaperPt& p : outline)
                l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
            const float w = float(rr - l), h = float(b - t);
            PlaceSDK::CPlaceSpriteObject* object =
                place.Sprite(pieces, "piece" + std::to_string(index), spr.c_str(),
                             ("paper-piece-" + std::to_string(index)).c_str(), 0, 0, 0, w, h);
            // The piece is placed by its centre, where the game draws it.
            object->Transform().pivot = {0.5f, 0.5f, 0.0f};
            object->Transform().position = {float(l) + w / 2.0f, float(t) + h / 2.0f, 0.0f};
            Engine::Geometry::CBezierPath* mask = object->CreateMask();
            for (const SPaperPt& p : outline) {
                Engine::Geometry::CBezierNode node;
                // Mask nodes are fractions of the piece's box, from 0 to 1, not pixels. In a piece
                // 244 wide that starts at x = 272, a corner at x = 512 becomes 240 / 244, about
                // 0.98.
                node.point = {(float(p.x) - float(l)) / w, (float(p.y) - float(t)) / h, 0.0f};
                // Both handles lie on the node itself, which makes the sides straight lines, so
                // the mask follows the same jags as the picture.
                node.inHandle = node.point;
                node.outHandle = node.point;
                mask->Nodes().push_back(node);
            }
            mask->SetClosed(true);
            // One point in the middle of each seam to the right and below, just across it.
            int n = 0;
            if (c + 1 < letter.columns) {
                // Index 4 of the points 0 .. 8 is the true middle, which needs kPaperJagSteps to
                // be even. For letter 1's upper vertical seam the point lies at y = 104 + 280 / 2
                // = 244 and at x = 512 plus the swing plus 4.
                const SPaperPt m = VerticalSeam(letter, c + 1, r)[kPaperJagSteps / 2];
                place.WorldControlPoint(object, ("Seam" + std::to_string(n++)).c_str(), float(m.x + kPaperPointInset),
                                        float(m.y));
            }
            if (r + 1 < letter.rows) {
                const SPaperPt m = HorizontalSeam(letter, r + 1, c)[kPaperJagSteps / 2];
                place.WorldControlPoint(object, ("Seam" + std::to_string(n++)).c_str(), float(m.x),
                                        float(m.y + kPaperPointInset));
            }
        }
    PlaceSDK::CPlaceObject* text = place.Point(place.Layer("text"), "body", float(kPaperTextLeft),
                                               float(kPaperTextTop), float(kPaperTextWidth), float(kPaperTextHeight));
    // The key must match the one MiniGamePaperStringsXml writes for the same variant.
    place.String(text, "TextID", "MINIGAME_PAPER_LETTER_" + std::to_string(letter.variant));
    // The text box's height is reckoned for seventeen lines with this leading, so the two have to
    // be changed together.
    place.Int(text, "Leading", 3);
    place.Bool(text, "Top", true);
    text->SetColor(Engine::CColor(0.10f, 0.14f, 0.38f, 1.0f));
    return place.Bytes();
}

// Turns a placed object into a menu control by giving it its class and id as properties. "text_id"
// is written only when a text is passed, so a control without one has no such property at all.
PlaceSDK::CPlaceObject* PaperControl(CPlaceBuilder& place, PlaceSDK::CPlaceObject* object, const char* className,
                                     int32_t id, const char* textId = nullptr)
{
    place.String(object, "class", className);
    place.Int(object, "id", id);
    if (textId)
        place.String(object, "text_id", textId);
    return object;
}

// The page bar under the letter: previous, the page label, next.
std::vector<uint8_t> LetterMenuPlace()
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* layer = place.Layer("MiniGameDlg");
    PaperControl(place, place.Area(layer, "pages", 0, 0, 1024, 768), "CHotelMiniGameDlg2", 0);
    // The bar starts at 104 + 560 + 40 = 704, ten pixels below the blotter, and its 48 pixel
    // buttons end at 752, still on the screen. The row from 392 to 632 is centred on x = 512.
    const float y = float(kPaperSheetTop + kPaperSheetHeight + 40);
    PaperControl(place, place.Sprite(layer, "prev", kPaperIconsSpr, "paper-page-prev", 0, 392, y, 48, 48),
                 "CHotelMiniGamePaperScrollButton", 3000);
    // The label is 28 high, so 10 pixels down puts its middle level with the middle of the 48
    // pixel buttons.
    PaperControl(place, place.Point(layer, "page", 448, y + 10, 128, 28), "CMenuStatic", 3002);
    PaperControl(place, place.Sprite(layer, "next", kPaperIconsSpr, "paper-page-next", 0, 584, y, 48, 48),
                 "CHotelMiniGamePaperScrollButton", 3001);
    return place.Bytes();
}

std::vector<uint8_t> IconsSpr()
{
    CSprBuilder sprites;
    CCanvas desk(1024, 768);
    DrawDesk(desk);
    sprites.AddPicture("paper-desk", desk);
    CCanvas plate(132, 30);
    plate.Color(0.20, 0.13, 0.08, 0.85);
    plate.RoundedRect(1, 1, 130, 28, 8);
    cairo_fill(plate.Get());
    plate.Color(0.85, 0.70, 0.40);
    cairo_set_line_width(plate.Get(), 2);
    plate.RoundedRect(2, 2, 128, 26, 7);
    cairo_stroke(plate.Get());
    sprites.AddPicture("paper-name-plate", plate);
    // The page buttons: a brass disc with an arrow pointing left or right; frames idle, hovered,
    // pressed, disabled.
    for (int side = 0; side < 2; ++side) {
        CCanvas c(48 * 4, 48);
        cairo_t* cr = c.Get();
        for (int f = 0; f < 4; ++f) {
            // k scales the brass's brightness: 1.15 for hovered, 0.85 for pressed, 0.5 for
            // disabled and 1 for idle. The disabled frame is also half transparent.
            const double x = f * 48 + 24, k = f == 1 ? 1.15 : f == 2 ? 0.85 : f == 3 ? 0.5 : 1.0;
            c.Color(0.62 * k, 0.48 * k, 0.22 * k, f == 3 ? 0.5 : 1.0);
            cairo_arc(cr, x, 24, 21, 0, 2 * kPi);
            cairo_fill(cr);
            c.Color(1.0, 0.97, 0.88, f == 3 ? 0.4 : 1.0);
            // d mirrors the arrow about the disc's centre. For the previous button it is -1: the
            // tip lies 9 pixels left of the centre and the base 6 pixels right of it.
            const double d = side == 0 ? -1.0 : 1.0;
            cairo_move_to(cr, x + 9 * d, 24);
            cairo_line_to(cr, x - 6 * d, 13);
            cairo_line_to(cr, x - 6 * d, 35);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        sprites.AddStrip(side == 0 ? "paper-page-prev" : "paper-page-next", c, 48, 4, 0.0f);
    }
    return sprites.Bytes();
}

// One person's avatar and name plate: receivers at the bottom left (the avatar mirrored, facing
// the letter), the sender at the bottom right.
std::vector<uint8_t> IconsPlace(bool receive)
{
    CPlaceBuilder place(1024, 768);
    PlaceSDK::CPlaceLayer* layer = place.Layer("icons");
    // The plate is 132 wide and keeps 40 pixels from its side of the screen, so the sender's
    // starts at 852. Both plates stay clear of the blotter, which reaches from 232 to 792.
    const float x = receive ? 40.0f : 1024.0f - 40.0f - 132.0f;
    // The avatar is centred over its plate, (132 - 64) / 2 = 34 pixels in, and ends at y = 664,
    // four pixels above it.
    PlaceSDK::CPlaceSpriteObject* avatar = place.Sprite(layer, "avatar", kPaperAvatarsSpr, kPaperAvatarsSprite, 0,
                                                        x + 34.0f, 600.0f, float(kPaperAvatar), float(kPaperAvatar));
    avatar->Flags().flipX = receive;
    place.Sprite(layer, "table", kPaperIconsSpr, "paper-name-plate", 0, x, 668.0f, 132.0f, 30.0f);
    return place.Bytes();
}

// Each source character is looked at once, so the "&" of an entity just written is not escaped
// again. Quotes stay as they are, which is fine for text between tags but not for an attribute's
// value.
std::string EscapePaperText(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

} // namespace

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. The files, the texts and the settings all come from it.
const std::vector<SPaperLetter>& PaperLetters()
{
    // The values follow the order of SPaperLetter's fields: {3, 3, 2, "7", "1", ...} is variant 3
    // with three columns and two rows, for receiver 7 from sender 1. Variants must be unique,
    // since they name the files and text keys. Several receivers are separated by commas.
    static const std::vector<SPaperLetter> letters = {
        {1, 2, 2, "2", "1",
         "Nils, the cellar key is not where it used to be. I moved it to the drawer of the reception desk, under the "
         "guest book. Do not tell the cook. - Greta"},
        {3, 3, 2, "7", "1",
         "Per, the boiler knocks again every night at three. Please look at the valve before the guests of the "
         "winter season arrive. The spare parts are in the garage."},
        {4, 2, 2, "1", "3",
         "The lines of this palm tell of a long journey through snow, a door that has been closed for years, and a "
         "friend who waits behind it. Look for the third stair."},
        {5, 2, 3, "2,4", "1",
         "Dear Nils, dear Sofie, the hotel is yours while I am away. Keep the lamps burning in the hall, feed the "
         "dog twice a day and never open the north wing after dark."},
        {6, 3, 2, "8", "5",
         "To the cook of the Orvanta: the town hall orders forty loaves and a pot of soup for the winter fair. "
         "Payment on delivery. The mayor."},
        {7, 2, 2, "4", "2",
         "Sofie, this is the photograph of the ballroom on the night it opened. Look at the clock over the door: "
         "it still shows the same hour today."},
        {8, 3, 2, "1,2", "7",
         "The picture in the director's room hides a safe. The combination is written on the back of the frame, in "
         "the old hand of the first owner."},
        {11, 3, 3, "1,2,4", "9",
         "To whoever finds this letter.\n\n"
         "I write this in the last warm room of the hotel, while the snow rises against the windows of the hall. "
         "The guests left before the road closed; only the dog and I remained, and the clocks, which I wind every "
         "evening as my father did.\n\n"
         "Many years ago the first owner of the Orvanta hid something in these walls. He was a careful man: he "
         "kept a ledger of every room, every key and every lamp, and he never threw a paper away. When he died, "
         "the ledger was gone, and with it the plan of the north wing.\n\n"
         "I have found parts of it. One page was folded inside the piano in the ballroom; another lay under the "
         "tiles of the kitchen stove; a third was glued behind the mirror of room seven. They speak of a door that "
         "opens only when the three clocks of the hall strike together, and of a key that the cook's family kept "
         "for three generations without knowing what it opened.\n\n"
         "If you are reading this, the clocks have stopped and I could not finish the work. Wind them. Set them to "
         "the hour the photograph of the ballroom shows. Then go down the third stair with a lamp, and count the "
         "bricks from the corner as the ledger counts its rooms.\n\n"
         "Take care of the dog. He knows the way better than any of us, and he will bring you every bone of this "
         "old house if you let him.\n\n"
         "With my best wishes for a warmer spring,\n"
         "a friend of the hotel",
         true},
        {12, 2, 2, "2", "8",
         "Nils, the shelf in the storeroom is loose. Behind it I found the old papers of the director; I put them "
         "back in the blue folder on his desk."},
    };
    return letters;
}

// Appends to the caller's list and leaves what is already there. A letter yields its sprites and
// its place, and a menu place only if it has page buttons; the icon files are shared and so are
// added once, after the loop.
void AddMiniGamePaperFiles(std::vector<SFile>& files)
{
    for (const SPaperLetter& letter : PaperLetters()) {
        files.push_back(SFile{PaperSpr(letter.variant), LetterSpr(letter)});
        files.push_back(
            SFile{"place/MiniGame-Paper-Variant-" + std::to_string(letter.variant) + ".place", LetterPlace(letter)});
        if (letter.pageButtons)
            files.push_back(SFile{"place/MiniGame-Paper-Variant-" + std::to_string(letter.variant) + "-Menu.place",
                                  LetterMenuPlace()});
    }
    files.push_back(SFile{kPaperIconsSpr, IconsSpr()});
    files.push_back(SFile{"place/letters-icons-receive.place", IconsPlace(true)});
    files.push_back(SFile{"place/letters-icons-send.place", IconsPlace(false)});
}

// Returns bare string elements without an enclosing root, to be set into a locale document. Only
// the letter's text is escaped, so receivers and sender must remain plain numbers and commas. An
// empty one gets no entry rather than an empty one.
std::string MiniGamePaperStringsXml()
{
    std::string xml;
    for (const SPaperLetter& letter : PaperLetters()) {
        const std::string prefix = "MINIGAME_PAPER_";
        const std::string v = std::to_string(letter.variant);
        xml += "      <string id=\"" + prefix + "LETTER_" + v + "\">" + EscapePaperText(letter.text) + "</string>\n";
        if (!letter.receivers.empty())
            xml += "      <string id=\"" + prefix + "VARIANT_" + v + "_RECEIVERS\">" + letter.receivers + "</string>\n";
        if (!letter.sender.empty())
            xml += "      <string id=\"" + prefix + "VARIANT_" + v + "_SENDER\">" + letter.sender + "</string>\n";
    }
    return xml;
}

std::map<std::string, std::string> MiniGamePaperGlobalValues()
{
    // The pieces start scattered up to this far less one pixel about the middle of the screen,
    // which is the blotter's middle: as far as the largest piece of any letter can go and still
    // lie whole on the blotter.
    int largestWidth = 0, largestHeight = 0;
    for (const SPaperLetter& letter : PaperLetters())
        for (int r = 0; r < letter.rows; ++r)
            for (int c = 0; c < letter.columns; ++c) {
                // The real outlines are measured because the jags widen a piece beyond its grid
                // cell: in a letter of two columns a piece is between 240 and 247 pixels wide.
                const std::vector<SPaperPt> outline = PieceOutline(letter, c, r);
                int l = outline[0].x, t = outline[0].y, rr = l, b = t;
                for (const SPaperPt& p : outline)
                    l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
                largestWidth = std::max(largestWidth, rr - l);
                largestHeight = std::max(largestHeight, b - t);
            }
    // Half the piece is rounded up so that an odd size still fits, and the 1 is added because the
    // shift itself is never reached. A largest width of 246 gives 280 - 123 + 1 = 158: at the
    // farthest shift of 157, the piece's right edge is at 512 + 157 + 123 = 792, exactly the
    // blotter's edge.
    const int shiftX = kPaperBoardWidth / 2 - (largestWidth + 1) / 2 + 1;
    const int shiftY = kPaperBoardHeight / 2 - (largestHeight + 1) / 2 + 1;
    return {
        // A released piece snaps when its seam point lies this close to its partner.
        {"MINIGAME_PAPER_ATTACH_DISTANCE", "30.0"},
        {"MINIGAME_PAPER_MAX_X_SHIFT", std::to_string(shiftX)},
        {"MINIGAME_PAPER_MAX_Y_SHIFT", std::to_string(shiftY)},
    };
}

} // namespace DemoGame
