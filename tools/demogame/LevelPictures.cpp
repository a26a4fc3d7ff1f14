// The pictures of the level, drawn with Cairo: the rooms' floors and walls on the level's
// isometric cells, doors, furniture, collectibles, the snow around the hotel, and the small
// sprites of the units and the falling snow.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Achievements.h"
#include "tools/demogame/DemoGameInternal.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/ObjectScenes.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TutorialWorld.h"
#include "tools/demogame/Units.h"
#include "tools/demogame/VideoMessages.h"

namespace DemoGame {

namespace {

using SPoint = CPlaceBuilder::SPoint;

// A canvas for the bounding box of world points, and the points moved into it.
struct SPicture
{
    explicit SPicture(const std::vector<SPoint>& world)
    {
        float left = world[0].x, top = world[0].y, right = left, bottom = top;
        for (const SPoint& p : world) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        originX = left;
        originY = top;
        width = int(std::ceil(right - left));
        height = int(std::ceil(bottom - top));
    }
    SPoint Local(const SPoint& p) const { return {p.x - originX, p.y - originY}; }

    float originX = 0.0f;
    float originY = 0.0f;
    int width = 0;
    int height = 0;
};

void Path(cairo_t* cr, const std::vector<SPoint>& points)
{
    cairo_new_path(cr);
    for (size_t i = 0; i < points.size(); ++i)
        i == 0 ? cairo_move_to(cr, points[i].x, points[i].y) : cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

SPoint Lerp(const SPoint& a, const SPoint& b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// A room's floor: its diamond of boards (or tiles in the kitchen), darker towards the back.
void DrawFloor(CSprBuilder& sprites, const SRoomShell& shell)
{
    const std::vector<SPoint> world = CellOutline(shell.cells);
    SPicture picture(world);
    // The story's many rooms are drawn at half size (their objects stretch them back), which
    // keeps the level's pictures within the video memory of small cards.
    const bool story = shell.id != HotelIds::kLobby && shell.id != HotelIds::kCorridor &&
                       shell.id != HotelIds::kKitchen && shell.id != HotelIds::kLibrary && shell.id != HotelIds::kLoft;
    const double scale = story ? 0.5 : 1.0;
    CCanvas canvas(int(std::ceil(picture.width * scale)), int(std::ceil(picture.height * scale)));
    cairo_t* cr = canvas.Get();
    cairo_scale(cr, scale, scale);
    std::vector<SPoint> local;
    for (const SPoint& p : world)
        local.push_back(picture.Local(p));
    const bool tiles = shell.name == "kitchen" || shell.name == "hotel-kitchen" || shell.name == "laundry" ||
                       shell.name == "washroom";
    const bool carpet = shell.name == "library" || shell.name == "loft" || shell.name == "hotel-library" ||
                        shell.name == "director" || shell.name == "conference" || shell.name == "staff-lounge";
    const bool snow = shell.name == "yard";
    const bool concrete = shell.name == "garage" || shell.name == "warehouse" || shell.name == "generator-room" ||
                          shell.name == "booth" || shell.name == "workshop";
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, picture.height);
    if (snow) {
        cairo_pattern_add_color_stop_rgb(shade, 0, kSnowShade.r, kSnowShade.g, kSnowShade.b);
        cairo_pattern_add_color_stop_rgb(shade, 1, kSnow.r, kSnow.g, kSnow.b);
    } else if (concrete) {
        cairo_pattern_add_color_stop_rgb(shade, 0, 0.42, 0.43, 0.45);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.58, 0.59, 0.60);
    } else if (tiles) {
        cairo_pattern_add_color_stop_rgb(shade, 0, 0.70, 0.72, 0.74);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.86, 0.87, 0.88);
    } else if (carpet) {
        cairo_pattern_add_color_stop_rgb(shade, 0, 0.36, 0.12, 0.14);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.52, 0.20, 0.20);
    } else {
        cairo_pattern_add_color_stop_rgb(shade, 0, 0.42, 0.26, 0.14);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.62, 0.40, 0.22);
    }
    Path(cr, local);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_clip(cr);
    // Boards or tiles along the cells: lines parallel to the room's edges.
    const SPoint top = local[0], right = local[1], bottom = local[2], left = local[3];
    const int along = int(shell.cells.x1 - shell.cells.x0);
    const int across = int(shell.cells.y1 - shell.cells.y0);
    cairo_set_line_width(cr, tiles ? 1.5 : 1.0);
    canvas.Color(0.0, 0.0, 0.0, snow ? 0.0 : tiles ? 0.25 : 0.18);
    for (int i = 1; i < along; i += tiles ? 2 : 1) {
        const float t = float(i) / float(along);
        const SPoint a = Lerp(top, right, t), b = Lerp(left, bottom, t);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    if (!carpet)
        for (int i = 2; i < across; i += 2) {
            const float t = float(i) / float(across);
            const SPoint a = Lerp(top, left, t), b = Lerp(right, bottom, t);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
        }
    cairo_stroke(cr);
    if (carpet) {
        // A woven border.
        canvas.Color(0.85, 0.65, 0.25, 0.6);
        cairo_set_line_width(cr, 6);
        std::vector<SPoint> inner;
        const SPoint centre{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
        for (const SPoint& p : local)
            inner.push_back(Lerp(p, centre, 0.12f));
        Path(cr, inner);
        cairo_stroke(cr);
    }
    cairo_reset_clip(cr);
    sprites.AddPicture(("floor-" + shell.name).c_str(), canvas);
}

// A back wall rising from the edge from -> to: wallpaper, a wainscot, a window of snowy night.
void DrawWall(CSprBuilder& sprites, const std::string& name, const SPoint& from, const SPoint& to, int seed)
{
    const float h = HotelCells::kWallHeight;
    const std::vector<SPoint> world = {from, to, {to.x, to.y - h}, {from.x, from.y - h}};
    SPicture picture(world);
    CCanvas canvas(picture.width, picture.height);
    cairo_t* cr = canvas.Get();
    const SPoint a = picture.Local(from), b = picture.Local(to);
    auto at = [&](float t, float up) { return SPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - up}; };
    Path(cr, {at(0, 0), at(1, 0), at(1, h), at(0, h)});
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, 0, picture.height);
    cairo_pattern_add_color_stop_rgb(paper, 0, 0.55, 0.45, 0.34);
    cairo_pattern_add_color_stop_rgb(paper, 1, 0.70, 0.58, 0.44);
    cairo_set_source(cr, paper);
    cairo_fill(cr);
    cairo_pattern_destroy(paper);
    // Stripes of the wallpaper.
    canvas.Color(0.45, 0.30, 0.22, 0.35);
    cairo_set_line_width(cr, 3);
    for (float t = 0.04f; t < 1.0f; t += 0.06f) {
        const SPoint p = at(t, 40), q = at(t, h - 4);
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, q.x, q.y);
    }
    cairo_stroke(cr);
    // The wainscot.
    Path(cr, {at(0, 0), at(1, 0), at(1, 40), at(0, 40)});
    canvas.Color(0.33, 0.20, 0.12);
    cairo_fill(cr);
    // Windows onto the snowy night.
    const int windows = 1 + seed % 2;
    for (int i = 0; i < windows; ++i) {
        const float t0 = (float(i) + 0.35f) / float(windows), t1 = t0 + 0.28f / float(windows);
        Path(cr, {at(t0, 62), at(t1, 62), at(t1, 128), at(t0, 128)});
        canvas.Color(0.08, 0.12, 0.28);
        cairo_fill_preserve(cr);
        canvas.Color(0.92, 0.92, 0.96);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Snow on the sill.
        Path(cr, {at(t0 - 0.01f, 60), at(t1 + 0.01f, 60), at(t1, 66), at(t0, 66)});
        canvas.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_fill(cr);
    }
    sprites.AddPicture(name.c_str(), canvas);
}

// A door in a wall running in the cell's x direction (slope +0.5, "door-a") or y direction
// (slope -0.5, "door-b"), shut or open, on an 80 x 150 canvas with its foot at the bottom
// centre.
void DrawDoor(CSprBuilder& sprites, const char* name, float slope, bool open)
{
    CCanvas canvas(80, 150);
    cairo_t* cr = canvas.Get();
    const float half = 30.0f;
    auto point = [&](float along, float up) { return SPoint{40 + along, 140 + along * slope - up}; };
    // The frame.
    Path(cr, {point(-half - 6, 0), point(half + 6, 0), point(half + 6, 118), point(-half - 6, 118)});
    canvas.Color(0.28, 0.16, 0.09);
    cairo_fill(cr);
    if (open) {
        Path(cr, {point(-half, 0), point(half, 0), point(half, 112), point(-half, 112)});
        canvas.Color(0.06, 0.05, 0.05);
        cairo_fill(cr);
        // The leaf folded back against the wall.
        Path(cr, {point(half - 8, 0), point(half + 2, 4), point(half + 2, 114), point(half - 8, 112)});
        canvas.Color(0.55, 0.33, 0.18);
        cairo_fill(cr);
    } else {
        Path(cr, {point(-half, 0), point(half, 0), point(half, 112), point(-half, 112)});
        canvas.Color(0.55, 0.33, 0.18);
        cairo_fill(cr);
        canvas.Color(0.35, 0.20, 0.11);
        cairo_set_line_width(cr, 2);
        for (float up : {20.0f, 60.0f}) {
            Path(cr, {point(-half + 6, up), point(half - 6, up), point(half - 6, up + 34), point(-half + 6, up + 34)});
            cairo_stroke(cr);
        }
        const SPoint knob = point(half - 10, 56);
        cairo_arc(cr, knob.x, knob.y, 3.5, 0, 2 * kPi);
        canvas.Color(0.95, 0.80, 0.35);
        cairo_fill(cr);
    }
    sprites.AddPicture(name, canvas);
}

// One leaf of a sliding door in a wall running in the cell's x direction (slope +0.5): a
// 40 x 170 canvas whose leaf stands on the line from (0, 150) to (40, 170); two of them side
// by side make the shut door.
void DrawSlideLeaf(CSprBuilder& sprites)
{
    CCanvas canvas(40, 170);
    cairo_t* cr = canvas.Get();
    Path(cr, {{0, 150}, {40, 170}, {40, 54}, {0, 34}});
    canvas.Color(0.62, 0.52, 0.36);
    cairo_fill(cr);
    // Paper panes in a lattice.
    canvas.Color(0.93, 0.90, 0.80);
    for (float up : {26.0f, 66.0f})
        for (float along : {5.0f, 21.0f}) {
            const float y = 150.0f + along * 0.5f - up;
            Path(cr, {{along, y}, {along + 14, y + 7}, {along + 14, y + 7 - 34}, {along, y - 34}});
            cairo_fill(cr);
        }
    sprites.AddPicture("slide-leaf-a", canvas);
}

// One leaf of the restaurant's sliding door, on the same 40 x 170 canvas and line as the plain
// leaf: red lacquer with a golden lattice over paper panes.
void DrawChinaLeaf(CSprBuilder& sprites)
{
    CCanvas canvas(40, 170);
    cairo_t* cr = canvas.Get();
    Path(cr, {{0, 150}, {40, 170}, {40, 54}, {0, 34}});
    canvas.Color(0.62, 0.10, 0.08);
    cairo_fill(cr);
    // The paper panes, warm with the light of the kitchen behind them.
    Path(cr, {{5, 140}, {35, 155}, {35, 69}, {5, 54}});
    canvas.Color(0.98, 0.88, 0.62);
    cairo_fill(cr);
    // The lattice: uprights and rails following the wall.
    canvas.Color(0.86, 0.66, 0.18);
    cairo_set_line_width(cr, 2);
    for (float along : {5.0f, 15.0f, 25.0f, 35.0f}) {
        cairo_move_to(cr, along, 140 + (along - 5) * 0.5);
        cairo_line_to(cr, along, 54 + (along - 5) * 0.5);
    }
    for (float up : {0.0f, 22.0f, 44.0f, 66.0f, 86.0f}) {
        cairo_move_to(cr, 5, 140 - up);
        cairo_line_to(cr, 35, 155 - up);
    }
    cairo_stroke(cr);
    // A round handle.
    cairo_arc(cr, 33, 112, 3, 0, 2 * kPi);
    canvas.Color(0.20, 0.08, 0.05);
    cairo_fill(cr);
    sprites.AddPicture("china-leaf-a", canvas);
}

// A lever on a post, down ("lever") or thrown up ("lever-on"), 48 x 80, foot at the bottom
// centre.
void DrawLever(CSprBuilder& sprites, const char* name, bool thrown)
{
    CCanvas canvas(48, 80);
    cairo_t* cr = canvas.Get();
    canvas.Color(0.30, 0.30, 0.34);
    cairo_rectangle(cr, 18, 40, 12, 38);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    canvas.Color(0.55, 0.55, 0.60);
    cairo_move_to(cr, 24, 46);
    cairo_line_to(cr, thrown ? 38 : 10, thrown ? 14 : 20);
    cairo_stroke(cr);
    cairo_arc(cr, thrown ? 38 : 10, thrown ? 14 : 20, 6, 0, 2 * kPi);
    if (thrown)
        canvas.Color(0.35, 0.85, 0.40);
    else
        canvas.Color(0.85, 0.25, 0.20);
    cairo_fill(cr);
    sprites.AddPicture(name, canvas);
}

void AddFurniture(CSprBuilder& sprites)
{
    {
        CCanvas c(150, 90);
        DrawBox(c, 20, 40, 120, 44, 16, 0.45, 0.10, 0.12);
        DrawBox(c, 20, 10, 120, 30, 10, 0.52, 0.14, 0.16);
        c.Color(0.95, 0.85, 0.70);
        c.RoundedRect(40, 30, 30, 14, 6);
        cairo_fill(c.Get());
        sprites.AddPicture("sofa", c);
    }
    {
        // The lobby sofa's loose cushion: plump, in the sofa's red, a seam round it and a
        // button in the middle.
        CCanvas c(70, 40);
        c.Color(0.58, 0.16, 0.18);
        c.RoundedRect(4, 8, 62, 28, 12);
        cairo_fill(c.Get());
        c.Color(0.72, 0.28, 0.28);
        c.RoundedRect(9, 11, 52, 14, 7);
        cairo_fill(c.Get());
        c.Color(0.40, 0.08, 0.10);
        cairo_set_line_width(c.Get(), 1.5);
        c.RoundedRect(7, 10, 56, 24, 10);
        cairo_stroke(c.Get());
        cairo_arc(c.Get(), 35, 22, 2.5, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("cushion", c);
    }
    {
        CCanvas c(170, 100);
        DrawBox(c, 22, 30, 140, 66, 20, 0.38, 0.22, 0.12);
        c.Color(0.85, 0.70, 0.30);
        cairo_rectangle(c.Get(), 22, 38, 140, 5);
        cairo_fill(c.Get());
        sprites.AddPicture("reception", c);
    }
    // The old library's bookshelf in the dark ("bookshelf"), and with its reading lamp lit once
    // the library is open again ("bookshelf-on").
    for (const bool lit : {false, true}) {
        CCanvas c(120, 160);
        DrawBox(c, 16, 10, 100, 146, 12, 0.32, 0.19, 0.10);
        const double colours[][3] = {{0.6, 0.1, 0.1}, {0.1, 0.3, 0.6}, {0.2, 0.5, 0.2}, {0.7, 0.6, 0.2}};
        const double light = lit ? 1.0 : 0.55;
        for (int shelf = 0; shelf < 4; ++shelf)
            for (int book = 0; book < 9; ++book) {
                const double* colour = colours[(book + shelf) % 4];
                c.Color(colour[0] * light, colour[1] * light, colour[2] * light);
                cairo_rectangle(c.Get(), 22 + book * 10, 18 + shelf * 34, 8, 26 - (book % 3) * 3);
                cairo_fill(c.Get());
            }
        if (lit) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(60, 20, 2, 60, 20, 50);
            cairo_pattern_add_color_stop_rgba(glow, 0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.55);
            cairo_pattern_add_color_stop_rgba(glow, 1, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
            cairo_set_source(c.Get(), glow);
            cairo_paint(c.Get());
            cairo_pattern_destroy(glow);
            // The lamp: a brass stem and a green shade.
            c.Color(0.80, 0.65, 0.25);
            cairo_rectangle(c.Get(), 58, 6, 4, 10);
            cairo_fill(c.Get());
            c.Color(0.15, 0.45, 0.25);
            cairo_move_to(c.Get(), 48, 8);
            cairo_line_to(c.Get(), 72, 8);
            cairo_line_to(c.Get(), 66, 0);
            cairo_line_to(c.Get(), 54, 0);
            cairo_close_path(c.Get());
            cairo_fill(c.Get());
        }
        sprites.AddPicture(lit ? "bookshelf-on" : "bookshelf", c);
    }
    {
        // A bag of crisps: lying on the desk (frame 0), its picture in the inventory (frame 1),
        // and the same bag pale and empty (frame 2), which the inventory shows above the line
        // that the guest's hunger has filled up to.
        CCanvas c(270, 90);
        for (int frame = 0; frame < 3; ++frame) {
            cairo_save(c.Get());
            cairo_translate(c.Get(), frame * 90.0 + 45.0, 45.0);
            if (frame == 0) {
                cairo_rotate(c.Get(), -0.3);
                cairo_scale(c.Get(), 0.7, 0.7);
            }
            const bool pale = frame == 2;
            // The bag: crimped at the top and the bottom.
            cairo_move_to(c.Get(), -24, -36);
            for (int i = 0; i <= 8; ++i)
                cairo_line_to(c.Get(), -24 + i * 6, i % 2 ? -40 : -36);
            cairo_line_to(c.Get(), 22, 36);
            for (int i = 8; i >= 0; --i)
                cairo_line_to(c.Get(), -22 + i * 5.5, i % 2 ? 40 : 36);
            cairo_close_path(c.Get());
            if (pale)
                c.Color(0.78, 0.78, 0.80, 0.9);
            else
                c.Color(0.85, 0.15, 0.12);
            cairo_fill_preserve(c.Get());
            c.Color(pale ? 0.55 : 0.45, pale ? 0.55 : 0.05, pale ? 0.58 : 0.05);
            cairo_set_line_width(c.Get(), 2.0);
            cairo_stroke(c.Get());
            // A crisp on the front.
            cairo_save(c.Get());
            cairo_scale(c.Get(), 1.0, 0.7);
            cairo_arc(c.Get(), 0, 4, 14, 0, 2 * kPi);
            cairo_restore(c.Get());
            if (pale)
                c.Color(0.90, 0.90, 0.90);
            else
                c.Color(0.98, 0.82, 0.30);
            cairo_fill(c.Get());
            cairo_restore(c.Get());
        }
        sprites.AddStrip("crisps", c, 90, 3);
    }
    {
        CCanvas c(110, 110);
        DrawBox(c, 16, 30, 88, 76, 14, 0.20, 0.20, 0.22);
        c.Color(0.9, 0.4, 0.1, 0.8);
        cairo_arc(c.Get(), 40, 24, 8, 0, 2 * kPi);
        cairo_arc(c.Get(), 74, 24, 8, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("stove", c);
    }
    {
        CCanvas c(90, 90);
        DrawBox(c, 14, 46, 64, 40, 12, 0.20, 0.35, 0.30);
        DrawBox(c, 14, 12, 64, 34, 8, 0.24, 0.42, 0.36);
        sprites.AddPicture("armchair", c);
    }
    {
        CCanvas c(80, 140);
        DrawBox(c, 14, 14, 60, 122, 12, 0.86, 0.88, 0.90);
        c.Color(0.5, 0.5, 0.55);
        cairo_rectangle(c.Get(), 14, 60, 60, 2);
        cairo_rectangle(c.Get(), 62, 30, 3, 20);
        cairo_fill(c.Get());
        sprites.AddPicture("fridge", c);
    }
    {
        CCanvas c(90, 170);
        DrawBox(c, 12, 8, 74, 160, 8, 0.55, 0.56, 0.60);
        c.Color(0.30, 0.31, 0.35);
        cairo_rectangle(c.Get(), 22, 30, 26, 130);
        cairo_rectangle(c.Get(), 52, 30, 26, 130);
        cairo_fill(c.Get());
        c.Color(0.95, 0.75, 0.3);
        cairo_arc(c.Get(), 49, 20, 5, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("lift", c);
    }
}

// The lobby's TV corner, the receptionist and the kitchen's broken booth.
void AddLoungeAndStaffPictures(CSprBuilder& sprites)
{
    {
        // A TV set on a low cabinet, its screen turned to the room.
        CCanvas c(80, 96);
        DrawBox(c, 14, 60, 56, 32, 10, 0.34, 0.20, 0.11);
        DrawBox(c, 16, 14, 52, 44, 14, 0.16, 0.15, 0.16);
        c.Color(0.22, 0.30, 0.36);
        c.RoundedRect(21, 19, 42, 33, 5);
        cairo_fill(c.Get());
        // A gleam on the glass, the antennae.
        c.Color(0.70, 0.80, 0.88, 0.5);
        cairo_rectangle(c.Get(), 26, 23, 10, 3);
        cairo_fill(c.Get());
        c.Color(0.10, 0.10, 0.10);
        cairo_set_line_width(c.Get(), 2);
        cairo_move_to(c.Get(), 40, 4);
        cairo_line_to(c.Get(), 34, 2 + 12);
        cairo_move_to(c.Get(), 40, 14);
        cairo_line_to(c.Get(), 52, 2);
        cairo_stroke(c.Get());
        sprites.AddPicture("tv", c);
    }
    {
        // The TV's switch box on a side table, with its red knob.
        CCanvas c(40, 56);
        DrawBox(c, 10, 30, 24, 24, 6, 0.34, 0.20, 0.11);
        DrawBox(c, 12, 12, 18, 16, 5, 0.45, 0.45, 0.48);
        c.Color(0.85, 0.18, 0.15);
        cairo_arc(c.Get(), 21, 20, 4, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("tv-switch", c);
    }
    {
        // The sofa seen from behind, turned towards the TV: its high back, the arms and two
        // cushions showing over the back.
        CCanvas c(130, 80);
        c.Color(0.80, 0.70, 0.50);
        c.RoundedRect(30, 8, 30, 16, 6);
        c.RoundedRect(66, 8, 30, 16, 6);
        cairo_fill(c.Get());
        DrawBox(c, 20, 20, 96, 54, 14, 0.22, 0.30, 0.46);
        DrawBox(c, 10, 30, 12, 44, 8, 0.18, 0.25, 0.40);
        DrawBox(c, 114, 30, 12, 44, 8, 0.18, 0.25, 0.40);
        c.Color(0.12, 0.16, 0.26);
        cairo_set_line_width(c.Get(), 1.5);
        for (double x : {52.0, 84.0}) {
            cairo_move_to(c.Get(), x, 24);
            cairo_line_to(c.Get(), x, 72);
        }
        cairo_stroke(c.Get());
        sprites.AddPicture("tv-sofa", c);
    }
    {
        // The receptionist: dark hair, a face, a white collar, a wine-red jacket with brass
        // buttons; the desk hides the legs.
        CCanvas c(50, 110);
        c.Color(0.45, 0.08, 0.12);
        c.RoundedRect(9, 34, 32, 74, 8);
        cairo_fill(c.Get());
        c.Color(0.96, 0.96, 0.94);
        cairo_move_to(c.Get(), 18, 34);
        cairo_line_to(c.Get(), 32, 34);
        cairo_line_to(c.Get(), 25, 48);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        c.Color(0.90, 0.75, 0.30);
        for (double y : {56.0, 68.0, 80.0}) {
            cairo_new_sub_path(c.Get());
            cairo_arc(c.Get(), 25, y, 2, 0, 2 * kPi);
        }
        cairo_fill(c.Get());
        c.Color(0.93, 0.76, 0.62);
        cairo_arc(c.Get(), 25, 20, 11, 0, 2 * kPi);
        cairo_fill(c.Get());
        c.Color(0.18, 0.11, 0.07);
        cairo_arc(c.Get(), 25, 16, 11, kPi, 2 * kPi);
        cairo_fill(c.Get());
        c.Color(0.10, 0.08, 0.08);
        for (double x : {21.0, 29.0}) {
            cairo_new_sub_path(c.Get());
            cairo_arc(c.Get(), x, 21, 1.3, 0, 2 * kPi);
        }
        cairo_fill(c.Get());
        sprites.AddPicture("receptionist", c);
    }
    {
        // A broken booth: a tall grey cabinet, its door hanging ajar, the lamp out and a sign
        // crossed out.
        CCanvas c(70, 150);
        DrawBox(c, 12, 10, 52, 136, 8, 0.42, 0.43, 0.46);
        c.Color(0.12, 0.12, 0.14);
        cairo_rectangle(c.Get(), 18, 34, 40, 106);
        cairo_fill(c.Get());
        // The door, swung half open and hanging crooked.
        c.Color(0.55, 0.56, 0.60);
        cairo_move_to(c.Get(), 58, 36);
        cairo_line_to(c.Get(), 68, 44);
        cairo_line_to(c.Get(), 66, 146);
        cairo_line_to(c.Get(), 58, 140);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        // The dead lamp and the crossed-out sign.
        c.Color(0.30, 0.28, 0.24);
        cairo_arc(c.Get(), 38, 8, 5, 0, 2 * kPi);
        cairo_fill(c.Get());
        c.Color(0.92, 0.88, 0.70);
        cairo_rectangle(c.Get(), 22, 16, 32, 12);
        cairo_fill(c.Get());
        c.Color(0.80, 0.12, 0.10);
        cairo_set_line_width(c.Get(), 2.5);
        cairo_move_to(c.Get(), 22, 16);
        cairo_line_to(c.Get(), 54, 28);
        cairo_move_to(c.Get(), 54, 16);
        cairo_line_to(c.Get(), 22, 28);
        cairo_stroke(c.Get());
        sprites.AddPicture("broken-booth", c);
    }
    {
        // The old booth's crank on the kitchen wall: a spoked iron wheel with its handle.
        CCanvas c(48, 64);
        c.Color(0.30, 0.30, 0.34);
        cairo_rectangle(c.Get(), 20, 30, 8, 34);
        cairo_fill(c.Get());
        cairo_set_line_width(c.Get(), 3);
        c.Color(0.45, 0.42, 0.40);
        cairo_arc(c.Get(), 24, 22, 16, 0, 2 * kPi);
        cairo_stroke(c.Get());
        for (int spoke = 0; spoke < 4; ++spoke) {
            const double a = spoke * kPi / 4.0;
            cairo_move_to(c.Get(), 24 - 16 * std::cos(a), 22 - 16 * std::sin(a));
            cairo_line_to(c.Get(), 24 + 16 * std::cos(a), 22 + 16 * std::sin(a));
        }
        cairo_stroke(c.Get());
        c.Color(0.75, 0.20, 0.15);
        cairo_arc(c.Get(), 38, 12, 4, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("booth-crank", c);
    }
}

void AddSmallThings(CSprBuilder& sprites)
{
    {
        CCanvas c(40, 32);
        for (int side : {-1, 1}) {
            cairo_save(c.Get());
            cairo_translate(c.Get(), 20, 16);
            cairo_scale(c.Get(), side * 1.0, 1.0);
            c.Color(0.95, 0.55, 0.15);
            cairo_new_path(c.Get());
            cairo_move_to(c.Get(), 0, 0);
            cairo_curve_to(c.Get(), 6, -16, 18, -14, 16, -2);
            cairo_curve_to(c.Get(), 14, 8, 6, 10, 0, 0);
            cairo_fill(c.Get());
            cairo_restore(c.Get());
        }
        c.Color(0.15, 0.1, 0.05);
        cairo_rectangle(c.Get(), 19, 6, 2, 16);
        cairo_fill(c.Get());
        sprites.AddPicture("butterfly", c);
    }
    {
        CCanvas c(48, 24);
        c.Color(0.96, 0.94, 0.86);
        cairo_rectangle(c.Get(), 10, 9, 28, 6);
        for (double x : {9.0, 39.0})
            for (double y : {8.0, 16.0}) {
                cairo_new_sub_path(c.Get());
                cairo_arc(c.Get(), x, y, 5, 0, 2 * kPi);
            }
        cairo_fill(c.Get());
        sprites.AddPicture("bone", c);
    }
    {
        CCanvas c(32, 28);
        c.Color(0.90, 0.72, 0.25);
        cairo_arc(c.Get(), 16, 20, 12, kPi, 2 * kPi);
        cairo_fill(c.Get());
        cairo_rectangle(c.Get(), 4, 20, 24, 4);
        cairo_rectangle(c.Get(), 14, 4, 4, 5);
        cairo_fill(c.Get());
        sprites.AddPicture("bell", c);
    }
    {
        // Two frames: lying on the floor, and its picture in the inventory (90 high).
        CCanvas c(180, 90);
        for (int frame = 0; frame < 2; ++frame) {
            cairo_save(c.Get());
            cairo_translate(c.Get(), frame * 90.0 + 45.0, 45.0);
            cairo_rotate(c.Get(), frame == 0 ? 0.5 : -0.6);
            c.Color(0.86, 0.68, 0.22);
            cairo_set_line_width(c.Get(), 7);
            cairo_arc(c.Get(), -18, 0, 12, 0, 2 * kPi);
            cairo_stroke(c.Get());
            cairo_rectangle(c.Get(), -6, -4, 40, 8);
            cairo_rectangle(c.Get(), 22, 4, 6, 10);
            cairo_rectangle(c.Get(), 30, 4, 4, 8);
            cairo_fill(c.Get());
            cairo_restore(c.Get());
        }
        sprites.AddStrip("key", c, 90, 2, 0.0f);
    }
}

// The pieces of the object puzzles and the devices: strips whose frames the objects choose
// (none of them plays by itself).
void AddPuzzlePieces(CSprBuilder& sprites)
{
    {
        // A floor button: raised, then pressed into the floor and lit.
        CCanvas c(2 * 64, 32);
        for (int frame = 0; frame < 2; ++frame) {
            const double x = frame * 64.0 + 32.0;
            c.Color(0.35, 0.33, 0.38);
            cairo_save(c.Get());
            cairo_translate(c.Get(), x, 18);
            cairo_scale(c.Get(), 28, 12);
            cairo_arc(c.Get(), 0, 0, 1, 0, 2 * kPi);
            cairo_restore(c.Get());
            cairo_fill(c.Get());
            if (frame == 0)
                c.Color(0.75, 0.22, 0.2);
            else
                c.Color(0.95, 0.78, 0.3);
            cairo_save(c.Get());
            cairo_translate(c.Get(), x, frame == 0 ? 13 : 17);
            cairo_scale(c.Get(), 20, 8);
            cairo_arc(c.Get(), 0, 0, 1, 0, 2 * kPi);
            cairo_restore(c.Get());
            cairo_fill(c.Get());
        }
        sprites.AddStrip("floor-button", c, 64, 2, 0.0f);
    }
    {
        // A statue on its plinth, looking one of four ways (its nose shows where).
        CCanvas c(4 * 64, 128);
        for (int frame = 0; frame < 4; ++frame) {
            const double x = frame * 64.0 + 32.0;
            c.Color(0.55, 0.55, 0.6);
            cairo_rectangle(c.Get(), x - 24, 100, 48, 26);
            cairo_fill(c.Get());
            c.Color(0.78, 0.78, 0.82);
            cairo_rectangle(c.Get(), x - 14, 44, 28, 56);
            cairo_arc(c.Get(), x, 32, 14, 0, 2 * kPi);
            cairo_fill(c.Get());
            const double nose[4][2] = {{0, 10}, {12, 0}, {0, -10}, {-12, 0}};
            c.Color(0.3, 0.3, 0.35);
            cairo_arc(c.Get(), x + nose[frame][0], 32 + nose[frame][1] * 0.4, 4, 0, 2 * kPi);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("statue", c, 64, 4, 0.0f);
    }
    {
        // A sword holder: empty, then holding the bronze, the silver or the gold sword.
        const double blades[4][3] = {{0, 0, 0}, {0.72, 0.45, 0.2}, {0.8, 0.82, 0.86}, {0.95, 0.8, 0.25}};
        CCanvas c(4 * 48, 112);
        for (int frame = 0; frame < 4; ++frame) {
            const double x = frame * 48.0 + 24.0;
            c.Color(0.38, 0.26, 0.16);
            cairo_rectangle(c.Get(), x - 20, 88, 40, 22);
            cairo_fill(c.Get());
            c.Color(0.15, 0.1, 0.08);
            cairo_rectangle(c.Get(), x - 8, 86, 16, 4);
            cairo_fill(c.Get());
            if (frame == 0)
                continue;
            c.Color(blades[frame][0], blades[frame][1], blades[frame][2]);
            cairo_rectangle(c.Get(), x - 3, 12, 6, 76);
            cairo_fill(c.Get());
            cairo_rectangle(c.Get(), x - 12, 14, 24, 5);
            cairo_fill(c.Get());
        }
        sprites.AddStrip("sword-holder", c, 48, 4, 0.0f);
    }
    {
        // A sword lying on the floor.
        CCanvas c(64, 24);
        c.Color(0.8, 0.82, 0.86);
        cairo_rectangle(c.Get(), 6, 10, 44, 4);
        cairo_fill(c.Get());
        c.Color(0.45, 0.3, 0.15);
        cairo_rectangle(c.Get(), 50, 6, 4, 12);
        cairo_rectangle(c.Get(), 54, 10, 8, 4);
        cairo_fill(c.Get());
        sprites.AddPicture("sword", c);
    }
    {
        // The security terminal: a desk with a glowing screen.
        CCanvas c(80, 96);
        c.Color(0.3, 0.3, 0.34);
        cairo_rectangle(c.Get(), 8, 56, 64, 38);
        cairo_fill(c.Get());
        c.Color(0.18, 0.18, 0.2);
        cairo_rectangle(c.Get(), 14, 8, 52, 44);
        cairo_fill(c.Get());
        c.Color(0.3, 0.85, 0.55);
        cairo_rectangle(c.Get(), 19, 13, 42, 34);
        cairo_fill(c.Get());
        sprites.AddPicture("terminal", c);
    }
    {
        // The turntable on its stand, and a record.
        CCanvas c(96, 64);
        c.Color(0.4, 0.25, 0.15);
        cairo_rectangle(c.Get(), 6, 30, 84, 30);
        cairo_fill(c.Get());
        c.Color(0.08, 0.08, 0.1);
        cairo_save(c.Get());
        cairo_translate(c.Get(), 44, 28);
        cairo_scale(c.Get(), 34, 14);
        cairo_arc(c.Get(), 0, 0, 1, 0, 2 * kPi);
        cairo_restore(c.Get());
        cairo_fill(c.Get());
        c.Color(0.85, 0.2, 0.25);
        cairo_arc(c.Get(), 44, 28, 5, 0, 2 * kPi);
        cairo_fill(c.Get());
        sprites.AddPicture("turntable", c);
        CCanvas record(40, 40);
        record.Color(0.08, 0.08, 0.1);
        cairo_arc(record.Get(), 20, 20, 18, 0, 2 * kPi);
        cairo_fill(record.Get());
        record.Color(0.3, 0.5, 0.9);
        cairo_arc(record.Get(), 20, 20, 6, 0, 2 * kPi);
        cairo_fill(record.Get());
        sprites.AddPicture("record", record);
    }
}

// The snow around the hotel and the screen-fixed night behind it.
void AddSurroundings(CSprBuilder& sprites)
{
    {
        // The whole rectangle the level stretches it over (the scroll area: every corner of the
        // view shows snow, never the void), lighter towards the hotel in the middle. Drawn
        // small, the level scales it up.
        CCanvas c(1024, 512);
        cairo_pattern_t* snow = cairo_pattern_create_radial(512.0, 256.0, 10.0, 512.0, 256.0, 620.0);
        cairo_pattern_add_color_stop_rgb(snow, 0, kSnow.r, kSnow.g, kSnow.b);
        cairo_pattern_add_color_stop_rgb(snow, 1, kSnowShade.r, kSnowShade.g, kSnowShade.b);
        cairo_set_source(c.Get(), snow);
        cairo_rectangle(c.Get(), 0, 0, 1024, 512);
        cairo_fill(c.Get());
        cairo_pattern_destroy(snow);
        sprites.AddPicture("snow-field", c);
    }
    {
        CCanvas c(1024, 768);
        DrawHotelAtNight(c, 0.6);
        sprites.AddPicture("night", c);
    }
    {
        CCanvas c(240, 80);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_new_path(c.Get());
        cairo_move_to(c.Get(), 0, 80);
        cairo_curve_to(c.Get(), 40, 20, 120, 0, 160, 30);
        cairo_curve_to(c.Get(), 200, 50, 220, 40, 240, 80);
        cairo_close_path(c.Get());
        cairo_fill(c.Get());
        sprites.AddPicture("drift", c);
    }
    {
        CCanvas c(180, 180);
        cairo_pattern_t* glow = cairo_pattern_create_radial(90, 90, 4, 90, 90, 88);
        cairo_pattern_add_color_stop_rgba(glow, 0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
        cairo_set_source(c.Get(), glow);
        cairo_paint(c.Get());
        cairo_pattern_destroy(glow);
        sprites.AddPicture("glow", c);
    }
    {
        // The library's roof, snow on boards, over the room and its walls.
        const std::vector<SPoint> world = CellOutline(HotelCells::kLibrary);
        const float h = HotelCells::kWallHeight;
        std::vector<SPoint> raised;
        for (const SPoint& p : world)
            raised.push_back({p.x, p.y - h});
        std::vector<SPoint> all = raised;
        all.insert(all.end(), world.begin(), world.end());
        SPicture picture(all);
        CCanvas c(picture.width, picture.height);
        std::vector<SPoint> local;
        for (const SPoint& p : raised)
            local.push_back(picture.Local(p));
        Path(c.Get(), local);
        c.Color(kSnow.r, kSnow.g, kSnow.b);
        cairo_fill_preserve(c.Get());
        c.Color(kSnowShade.r, kSnowShade.g, kSnowShade.b);
        cairo_set_line_width(c.Get(), 6);
        cairo_stroke(c.Get());
        sprites.AddPicture("roof-library", c);
    }
}

} // namespace

std::vector<uint8_t> ObjectsSpr()
{
    CSprBuilder sprites;
    int seed = 0;
    for (const SRoomShell& shell : HotelShells()) {
        DrawFloor(sprites, shell);
        const std::vector<SPoint> corners = CellOutline(shell.cells);
        if (shell.leftWall)
            DrawWall(sprites, "wall-" + shell.name + "-left", corners[3], corners[0], seed++);
        if (shell.rightWall)
            DrawWall(sprites, "wall-" + shell.name + "-right", corners[0], corners[1], seed++);
    }
    DrawDoor(sprites, "door-a", 0.5f, false);
    DrawDoor(sprites, "door-a-open", 0.5f, true);
    DrawDoor(sprites, "door-b", -0.5f, false);
    DrawDoor(sprites, "door-b-open", -0.5f, true);
    DrawSlideLeaf(sprites);
    DrawChinaLeaf(sprites);
    DrawLever(sprites, "lever", false);
    DrawLever(sprites, "lever-on", true);
    AddFurniture(sprites);
    AddSmallThings(sprites);
    AddLoungeAndStaffPictures(sprites);
    AddPuzzlePieces(sprites);
    AddSurroundings(sprites);
    // ---- The story's objects (StoryPictures.cpp) ----
    AddStoryPictures(sprites);
    // ---- The tutorial's objects (TutorialWorld.cpp) ----
    AddTutorialPictures(sprites);
    // ---- Objects that play a sub-scene of their own (ObjectScenes.cpp) ----
    AddObjectScenePictures(sprites);
    // ---- The collectibles, their spots and the fireplace (Achievements.cpp) ----
    AddAchievementPictures(sprites);
    return sprites.Bytes();
}

std::vector<uint8_t> UnitsSpr()
{
    CSprBuilder sprites;
    // "shadow": a character's, the dog's and a faded one.
    CCanvas shadow(64 * 3, 24);
    for (int frame = 0; frame < 3; ++frame) {
        cairo_save(shadow.Get());
        cairo_translate(shadow.Get(), frame * 64 + 32, 12);
        cairo_scale(shadow.Get(), frame == 1 ? 26 : 22, frame == 1 ? 8 : 9);
        cairo_arc(shadow.Get(), 0, 0, 1, 0, 2 * kPi);
        cairo_restore(shadow.Get());
        shadow.Color(0.1, 0.12, 0.2, frame == 2 ? 0.15 : 0.35);
        cairo_fill(shadow.Get());
    }
    sprites.AddStrip("shadow", shadow, 64, 3, 0.0f);
    // "footmark": a boot's and a paw's.
    CCanvas footmark(16 * 2, 16);
    footmark.Color(kSnowShade.r * 0.8, kSnowShade.g * 0.8, kSnowShade.b * 0.9, 0.8);
    cairo_save(footmark.Get());
    cairo_translate(footmark.Get(), 8, 8);
    cairo_scale(footmark.Get(), 3, 6);
    cairo_arc(footmark.Get(), 0, 0, 1, 0, 2 * kPi);
    cairo_restore(footmark.Get());
    cairo_fill(footmark.Get());
    cairo_arc(footmark.Get(), 24, 10, 3, 0, 2 * kPi);
    cairo_fill(footmark.Get());
    for (int toe = 0; toe < 3; ++toe) {
        cairo_arc(footmark.Get(), 20 + toe * 4, 5, 1.5, 0, 2 * kPi);
        cairo_fill(footmark.Get());
    }
    sprites.AddStrip("footmark", footmark, 16, 2, 0.0f);
    AddUnitSprites(sprites);
    return sprites.Bytes();
}

std::vector<uint8_t> EnvironmentSpr()
{
    CSprBuilder sprites;
    AddFallingSnowSprites(sprites);
    return sprites.Bytes();
}

void DrawDestinationMarker(CCanvas& canvas)
{
    cairo_t* cr = canvas.Get();
    const double cx = canvas.Width() / 2.0, cy = canvas.Height() / 2.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.5);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 0, 0, cx - 4, 0, 2 * kPi);
    cairo_restore(cr);
    canvas.Color(kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.9);
    cairo_stroke(cr);
}

} // namespace DemoGame
