// The arrows puzzle's tray, tiles, highlights and ratchet (MiniGameArrows.h).
#include "tools/demogame/MiniGameArrows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"
#include "tools/soundgen/SoundGen.h"

namespace DemoGame {

namespace {

constexpr const char* kArrowsSprFile = "spr/minigame-arrows.spr";
constexpr int kArrowsRate = 22050;
constexpr int kArrowsGroups = 6;
constexpr double kArrowsGap = kArrowsStep - kArrowsTile;

// The tile plates' colours by group: group 0 is stone, the others a colour each, so that the
// tiles that turn together read as one set.
constexpr SColor kArrowsGroupColours[kArrowsGroups] = {{0.55, 0.55, 0.52}, {0.85, 0.25, 0.22}, {0.22, 0.45, 0.85},
                                                       {0.25, 0.68, 0.32}, {0.92, 0.72, 0.18}, {0.60, 0.32, 0.78}};
// The highlight's gold and the links' brass.
constexpr SColor kArrowsGold{1.0, 0.82, 0.30};
constexpr SColor kArrowsBrass{0.98, 0.78, 0.22};

double ArrowsTileLeft(int column) { return kArrowsLeft + column * kArrowsStep; }
double ArrowsTileTop(int row) { return kArrowsTop + row * kArrowsStep; }

// The staff laundry's wall: striped paper, a shelf of folded towels, and the puzzle tray with a
// well for every tile; the way in at the top left, the reception bell at the bottom right.
void DrawArrowsRoom(CCanvas& c)
{
    cairo_t* cr = c.Get();
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(wall, 0.0, 0.42, 0.52, 0.56);
    cairo_pattern_add_color_stop_rgb(wall, 1.0, 0.22, 0.30, 0.34);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    c.Color(1.0, 1.0, 1.0, 0.06);
    for (int x = 0; x < 1024; x += 48) {
        cairo_rectangle(cr, x, 0, 20, 768);
        cairo_fill(cr);
    }
    // A shelf with folded towels at the top right.
    c.Color(kWood.r * 1.4, kWood.g * 1.4, kWood.b * 1.4);
    cairo_rectangle(cr, 780, 150, 200, 12);
    cairo_fill(cr);
    const SColor towels[] = {{0.95, 0.95, 0.92}, {0.70, 0.85, 0.95}, {0.95, 0.80, 0.80}};
    for (int i = 0; i < 3; ++i) {
        c.Color(towels[i].r, towels[i].g, towels[i].b);
        c.RoundedRect(795 + i * 62, 110, 56, 40, 6);
        cairo_fill(cr);
        c.Color(0.0, 0.0, 0.0, 0.15);
        cairo_rectangle(cr, 795 + i * 62, 128, 56, 3);
        cairo_fill(cr);
    }
    // The tray.
    const double left = kArrowsLeft - 34;
    const double top = kArrowsTop - 34;
    const double width = kArrowsColumns * kArrowsStep - kArrowsGap + 68;
    const double height = kArrowsRows * kArrowsStep - kArrowsGap + 68;
    c.Color(0.0, 0.0, 0.0, 0.35);
    c.RoundedRect(left + 8, top + 10, width, height, 20);
    cairo_fill(cr);
    cairo_pattern_t* wood = cairo_pattern_create_linear(left, top, left + width, top + height);
    cairo_pattern_add_color_stop_rgb(wood, 0.0, 0.56, 0.36, 0.20);
    cairo_pattern_add_color_stop_rgb(wood, 1.0, 0.36, 0.21, 0.11);
    c.RoundedRect(left, top, width, height, 20);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    c.Color(0.0, 0.0, 0.0, 0.10);
    cairo_set_line_width(cr, 2);
    for (int i = 1; i < 14; ++i) {
        cairo_move_to(cr, left + 10, top + i * height / 14.0);
        cairo_curve_to(cr, left + width / 3, top + i * height / 14.0 + 6, left + 2 * width / 3,
                       top + i * height / 14.0 - 6, left + width - 10, top + i * height / 14.0);
        cairo_stroke(cr);
    }
    // A dark well under each tile.
    for (int row = 0; row < kArrowsRows; ++row)
        for (int column = 0; column < kArrowsColumns; ++column) {
            c.Color(0.16, 0.10, 0.07);
            c.RoundedRect(ArrowsTileLeft(column) - 3, ArrowsTileTop(row) - 3, kArrowsTile + 6, kArrowsTile + 6, 8);
            cairo_fill(cr);
        }
    // The way in: a brass plate left of the first tile with an arrow into it.
    const double inY = ArrowsTileTop(0) + kArrowsTile / 2.0;
    c.Color(kArrowsBrass.r, kArrowsBrass.g, kArrowsBrass.b);
    c.RoundedRect(left - 70, inY - 24, 62, 48, 8);
    cairo_fill(cr);
    c.Color(0.30, 0.18, 0.06);
    cairo_move_to(cr, left - 60, inY - 6);
    cairo_line_to(cr, left - 34, inY - 6);
    cairo_line_to(cr, left - 34, inY - 16);
    cairo_line_to(cr, left - 16, inY);
    cairo_line_to(cr, left - 34, inY + 16);
    cairo_line_to(cr, left - 34, inY + 6);
    cairo_line_to(cr, left - 60, inY + 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The reception bell right of the last tile.
    const double bellX = left + width + 48;
    const double bellY = ArrowsTileTop(kArrowsRows - 1) + kArrowsTile / 2.0 + 20;
    c.Color(0.25, 0.16, 0.10);
    c.RoundedRect(bellX - 40, bellY, 80, 14, 4);
    cairo_fill(cr);
    cairo_pattern_t* bell = cairo_pattern_create_radial(bellX - 10, bellY - 30, 4, bellX, bellY - 10, 40);
    cairo_pattern_add_color_stop_rgb(bell, 0.0, 1.0, 0.95, 0.70);
    cairo_pattern_add_color_stop_rgb(bell, 1.0, 0.70, 0.52, 0.12);
    cairo_arc(cr, bellX, bellY, 34, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_set_source(cr, bell);
    cairo_fill(cr);
    cairo_pattern_destroy(bell);
    c.Color(0.70, 0.52, 0.12);
    cairo_arc(cr, bellX, bellY - 38, 6, 0, 2 * kPi);
    cairo_fill(cr);
    // The floor.
    c.Color(0.14, 0.12, 0.12);
    cairo_rectangle(cr, 0, 700, 1024, 68);
    cairo_fill(cr);
}

// An up arrow in the middle column of a tile: a shaft and a head, within x 24 .. 64.
void ArrowShape(cairo_t* cr, double x, double top, double bottom)
{
    const double mid = x + kArrowsTile / 2.0;
    cairo_move_to(cr, mid, top);
    cairo_line_to(cr, mid + 20, top + 24);
    cairo_line_to(cr, mid + 8, top + 24);
    cairo_line_to(cr, mid + 8, bottom);
    cairo_line_to(cr, mid - 8, bottom);
    cairo_line_to(cr, mid - 8, top + 24);
    cairo_line_to(cr, mid - 20, top + 24);
    cairo_close_path(cr);
}

// A tile of a group: a see-through coloured plate over the whole square (a reached tile scrolls
// along its arrow, so the picture repeats without a seam) and a solid arrow pointing up.
void DrawArrowsTile(CCanvas& c, int group)
{
    cairo_t* cr = c.Get();
    const SColor& colour = kArrowsGroupColours[group];
    cairo_rectangle(cr, 0, 0, kArrowsTile, kArrowsTile);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, group == 0 ? 0.70 : 0.45);
    cairo_fill(cr);
    ArrowShape(cr, 0, 12, 78);
    cairo_set_source_rgba(cr, colour.r * 0.35, colour.g * 0.35, colour.b * 0.35, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, std::min(1.0, colour.r + 0.25), std::min(1.0, colour.g + 0.25),
                         std::min(1.0, colour.b + 0.25));
    cairo_fill(cr);
    if (group == 0) {
        // The fixed tiles' rivets, on the arrow's shaft.
        c.Color(0.25, 0.25, 0.25);
        cairo_arc(cr, kArrowsTile / 2.0, 58, 4, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// The frame of every tile: a brass border.
void DrawArrowsFrame(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(0.30, 0.20, 0.10);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, 2.5, 2.5, kArrowsTile - 5, kArrowsTile - 5);
    cairo_stroke(cr);
    c.Color(0.80, 0.62, 0.30, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 4.5, 4.5, kArrowsTile - 9, kArrowsTile - 9);
    cairo_stroke(cr);
}

// The highlight frame: a gold band inside the border.
void DrawArrowsSelect(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(kArrowsGold.r, kArrowsGold.g, kArrowsGold.b, 0.95);
    cairo_set_line_width(cr, 8);
    const double inset = kArrowsSelectInset + 4;
    cairo_rectangle(cr, inset, inset, kArrowsTile - 2 * inset, kArrowsTile - 2 * inset);
    cairo_stroke(cr);
}

// The highlight's fill: a warm glow over the whole square with chevrons up the middle, which
// run along a reached tile.
void DrawArrowsSelectInner(CCanvas& c)
{
    cairo_t* cr = c.Get();
    c.Color(1.0, 0.92, 0.60, 0.45);
    cairo_paint(cr);
    c.Color(1.0, 1.0, 0.85, 0.55);
    cairo_set_line_width(cr, 6);
    for (int i = 0; i < 2; ++i) {
        const double y = 30 + i * 44;
        cairo_move_to(cr, kArrowsTile / 2.0 - 16, y);
        cairo_line_to(cr, kArrowsTile / 2.0, y - 16);
        cairo_line_to(cr, kArrowsTile / 2.0 + 16, y);
        cairo_stroke(cr);
    }
}

// The link between two reached tiles: a brass bar from the tile's centre to its upper
// neighbour's centre (the picture is twice a step high, centred on the tile).
void DrawArrowsConnector(CCanvas& c)
{
    cairo_t* cr = c.Get();
    const double w = c.Width();
    c.Color(0.35, 0.22, 0.05);
    cairo_rectangle(cr, 0, 0, w, kArrowsStep);
    cairo_fill(cr);
    c.Color(kArrowsBrass.r, kArrowsBrass.g, kArrowsBrass.b);
    cairo_rectangle(cr, 3, 0, w - 6, kArrowsStep);
    cairo_fill(cr);
    c.Color(1.0, 0.95, 0.70, 0.8);
    cairo_rectangle(cr, 6, 0, 3, kArrowsStep);
    cairo_fill(cr);
}

std::vector<uint8_t> ArrowsSpr()
{
    CSprBuilder sprites;
    CCanvas room(1024, 768);
    DrawArrowsRoom(room);
    sprites.AddPicture("arrows-room", room);
    for (int group = 0; group < kArrowsGroups; ++group) {
        CCanvas tile(kArrowsTile, kArrowsTile);
        DrawArrowsTile(tile, group);
        sprites.AddPicture(("sign" + std::to_string(group)).c_str(), tile);
    }
    CCanvas frame(kArrowsTile, kArrowsTile);
    DrawArrowsFrame(frame);
    sprites.AddPicture("rect", frame);
    CCanvas select(kArrowsTile, kArrowsTile);
    DrawArrowsSelect(select);
    sprites.AddPicture("select", select);
    CCanvas inner(kArrowsTile, kArrowsTile);
    DrawArrowsSelectInner(inner);
    sprites.AddPicture("select_inner", inner);
    CCanvas connector(20, 2 * kArrowsStep);
    DrawArrowsConnector(connector);
    sprites.AddPicture("connector", connector);
    return sprites.Bytes();
}

std::vector<uint8_t> ArrowsPlace()
{
    CPlaceBuilder place(1024, 768);
    place.Sprite(place.Layer("Back"), "room", kArrowsSprFile, "arrows-room", 0, 0.0f, 0.0f, 1024.0f, 768.0f);
    PlaceSDK::CPlaceLayer* field = place.Layer("Field");
    for (const SArrowsTile& tile : ArrowsBoard()) {
        const std::string name = std::to_string(tile.row) + "_" + std::to_string(tile.column);
        PlaceSDK::CPlaceSpriteObject* object =
            place.Sprite(field, name, kArrowsSprFile, ("sign" + std::to_string(tile.group)).c_str(), 0,
                         float(ArrowsTileLeft(tile.column)), float(ArrowsTileTop(tile.row)), float(kArrowsTile),
                         float(kArrowsTile));
        // Turned about its centre, as the editor shows it.
        object->Transform().pivot = {0.5f, 0.5f, 0.0f};
        object->Transform().position = {float(ArrowsTileLeft(tile.column) + kArrowsTile / 2.0),
                                        float(ArrowsTileTop(tile.row) + kArrowsTile / 2.0), 0.0f};
        object->Transform().angle = float(tile.direction * kPi / 2.0);
    }
    return place.Bytes();
}

// A dial's ratchet: three short wooden clicks, each a decaying burst of noise over a low knock.
std::vector<int16_t> Ratchet()
{
    const size_t count = size_t(0.32 * kArrowsRate);
    std::vector<int16_t> samples(count, 0);
    uint32_t noise = 0x2545F491u;
    for (int click = 0; click < 3; ++click) {
        const size_t start = size_t((0.02 + click * 0.09) * kArrowsRate);
        const double gain = 0.75 - click * 0.15;
        for (size_t i = 0; i + start < count && i < size_t(0.06 * kArrowsRate); ++i) {
            const double t = double(i) / kArrowsRate;
            noise = noise * 1664525u + 1013904223u;
            const double white = double(noise >> 9) / double(1u << 23) * 2.0 - 1.0;
            const double value = gain * (0.55 * white * std::exp(-t * 180.0) +
                                         0.6 * std::sin(2 * kPi * 420.0 * t) * std::exp(-t * 60.0));
            samples[start + i] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 30000.0));
        }
    }
    return samples;
}

} // namespace

const std::vector<SArrowsTile>& ArrowsBoard()
{
    // The way through, once solved: (0,0) right, (1,0) down, (1,1) right, (2,1) right, (3,1)
    // down, (3,2) down, (3,3) right, to the bell at (4,3). Each group starts a few quarter
    // turns short of it (group 1 one, group 2 two, group 3 three, group 4 one); group 5 and
    // the stone tiles lead nowhere.
    static const std::vector<SArrowsTile> kBoard = {
        {0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 5, 0}, {0, 3, 4, 2}, {0, 4, 0, 2},
        {1, 0, 1, 2}, {1, 1, 2, 3}, {1, 2, 3, 2}, {1, 3, 4, 1}, {1, 4, 5, 2},
        {2, 0, 3, 1}, {2, 1, 5, 3}, {2, 2, 1, 0}, {2, 3, 4, 1}, {2, 4, 2, 0},
        {3, 0, 0, 0}, {3, 1, 5, 0}, {3, 2, 3, 3}, {3, 3, 2, 3}, {3, 4, 0, 0},
    };
    return kBoard;
}

void AddMiniGameArrowsFiles(std::vector<SFile>& files)
{
    files.push_back(SFile{kArrowsSprFile, ArrowsSpr()});
    files.push_back(SFile{"place/MiniGameArrows.place", ArrowsPlace()});
    files.push_back(SFile{"sound/arrow_puzzle_click.ogg", SoundGen::OggVorbis(Ratchet(), 1, kArrowsRate, 0.5f)});
}

std::vector<SoundGen::BankEntry> MiniGameArrowsSoundEntries()
{
    return {SoundGen::Sample("arrow_puzzle_click", "arrow_puzzle_click", {{"volume", "75"}})};
}

} // namespace DemoGame
