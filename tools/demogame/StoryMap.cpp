// The hotel's map as the game shows it: the whole world scaled into the picture, so that each
// room lies on the map where it lies in the world (the map button maps a click back to the
// world the same way). The night around, the snow field the hotel stands in, every room as its
// isometric floor.
#include "tools/demogame/StoryWorld.h"

#include <algorithm>

#include "tools/demogame/Canvas.h"

namespace DemoGame {

namespace {

constexpr double kWorldWidth = 5600.0;
constexpr double kWorldHeight = 4000.0;

} // namespace

void DrawWorldMap(CCanvas& c, double x, double w, double h, bool explored)
{
    cairo_t* cr = c.Get();
    const double sx = w / kWorldWidth, sy = h / kWorldHeight;
    const auto to = [&](const CPlaceBuilder::SPoint& p) { return std::pair<double, double>{x + p.x * sx, p.y * sy}; };
    const double dim = explored ? 1.0 : 0.45;
    // The night around the hotel.
    c.Color(kNightTop.r * dim, kNightTop.g * dim, kNightTop.b * dim);
    cairo_rectangle(cr, x, 0, w, h);
    cairo_fill(cr);
    // The snow field the hotel stands in: the level's "snow-field" over the box of the cells
    // 92..200 x 90..262, which is also where the view may go.
    {
        const std::vector<CPlaceBuilder::SPoint> field = CellOutline({92, 90, 200, 262});
        double left = field[0].x, right = field[0].x, top = field[0].y, bottom = field[0].y;
        for (const CPlaceBuilder::SPoint& p : field) {
            left = std::min(left, double(p.x));
            right = std::max(right, double(p.x));
            top = std::min(top, double(p.y));
            bottom = std::max(bottom, double(p.y));
        }
        c.Color(kSnow.r * dim * 0.75, kSnow.g * dim * 0.75, kSnow.b * dim * 0.8);
        cairo_rectangle(cr, x + left * sx, top * sy, (right - left) * sx, (bottom - top) * sy);
        cairo_fill(cr);
    }
    // The rooms: the yard's snow lighter, the rooms under a roof warm.
    for (const SRoomShell& shell : HotelShells()) {
        const bool outdoors = shell.id == StoryIds::kYard;
        const std::vector<CPlaceBuilder::SPoint> corners = CellOutline(shell.cells);
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto [px, py] = to(corners[i]);
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
        if (outdoors)
            c.Color(kSnow.r * dim, kSnow.g * dim, kSnow.b * dim);
        else
            c.Color(kWarmLight.r * dim * 0.85, kWarmLight.g * dim * 0.7, kWarmLight.b * dim * 0.55);
        cairo_fill_preserve(cr);
        c.Color(kWood.r * dim, kWood.g * dim, kWood.b * dim);
        cairo_set_line_width(cr, w > 200 ? 1.5 : 1.0);
        cairo_stroke(cr);
    }
    // The frame.
    c.Color(0.1, 0.15, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x + 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
}

} // namespace DemoGame
