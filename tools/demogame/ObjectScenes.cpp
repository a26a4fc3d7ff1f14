#include "tools/demogame/ObjectScenes.h"

#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/StoryWorld.h"

namespace DemoGame {

namespace {

constexpr const char* kLanternName = "lodge-lantern";
constexpr const char* kLanternClass = "HotelObjects::CHotelTriggeredObject";
constexpr int kLanternWidth = 72;
constexpr int kLanternHeight = 130;
// The cell on the lodge's back wall, near its right corner (the way out to the yard).
constexpr float kLanternCellX = 106.5f;
constexpr float kLanternCellY = 147.5f;
// "Frame" in percent of the two frames: below 50 the dark frame, from 50 the lit one. The keys
// stay well inside either half, so that an eased curve between two equal keys never crosses.
constexpr float kDarkFrame = 20.0f;
constexpr float kLitFrame = 80.0f;
// How long a switch between the two frames takes, in scene units.
constexpr double kSwitchTime = 0.02;

// The lantern on its post, centred on cx: the ring, the cap, the glass between its frame posts
// (dark, or lit with a flame and a warm halo around the lantern), the base, the post and foot.
void DrawLantern(CCanvas& c, double cx, bool lit)
{
    cairo_t* cr = c.Get();
    if (lit) {
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, 46, 4, cx, 46, 34);
        cairo_pattern_add_color_stop_rgba(halo, 0.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.75);
        cairo_pattern_add_color_stop_rgba(halo, 1.0, kWarmLight.r, kWarmLight.g, kWarmLight.b, 0.0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, cx, 46, 34, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    // The iron post the lantern stands on, from the floor up, with its foot, and the ring on
    // the lantern's top.
    c.Color(0.12, 0.11, 0.12);
    cairo_rectangle(cr, cx - 2, 70, 4, kLanternHeight - 76);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 9, kLanternHeight - 8, 18, 6);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3.0);
    cairo_arc(cr, cx, 17, 5, 0, 2 * kPi);
    cairo_stroke(cr);
    // The cap.
    cairo_move_to(cr, cx - 15, 32);
    cairo_line_to(cr, cx + 15, 32);
    cairo_line_to(cr, cx + 6, 22);
    cairo_line_to(cr, cx - 6, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The glass, between two frame posts.
    if (lit)
        c.Color(1.0, 0.88, 0.55);
    else
        c.Color(0.20, 0.23, 0.30);
    cairo_rectangle(cr, cx - 12, 32, 24, 30);
    cairo_fill(cr);
    if (lit) {
        cairo_move_to(cr, cx, 38);
        cairo_curve_to(cr, cx + 6, 46, cx + 5, 54, cx, 55);
        cairo_curve_to(cr, cx - 5, 54, cx - 6, 46, cx, 38);
        c.Color(1.0, 0.55, 0.12);
        cairo_fill(cr);
    } else {
        // A cold glint on the dark glass.
        c.Color(0.55, 0.62, 0.75, 0.6);
        cairo_rectangle(cr, cx - 9, 35, 3, 20);
        cairo_fill(cr);
    }
    c.Color(0.12, 0.11, 0.12);
    cairo_set_line_width(cr, 2.0);
    for (double x : {cx - 12, cx, cx + 12}) {
        cairo_move_to(cr, x, 32);
        cairo_line_to(cr, x, 62);
    }
    cairo_stroke(cr);
    // The base.
    cairo_rectangle(cr, cx - 14, 62, 28, 5);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 6, 67);
    cairo_line_to(cr, cx + 6, 67);
    cairo_line_to(cr, cx, 73);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

const std::vector<SLitInterval>& LodgeLanternLitIntervals()
{
    // It catches, dies, sputters twice and then burns (12 scene units are 2.4 seconds).
    static const std::vector<SLitInterval> intervals = {
        {1.0, 1.6}, {2.4, 2.7}, {3.6, 4.8}, {5.4, 5.6}, {6.4, 8.2}, {8.8, 9.1}, {9.6, kLodgeLanternLength},
    };
    return intervals;
}

void AddObjectScenes(CLevelBuilder& level)
{
    using namespace ObjectSceneIds;
    const CPlaceBuilder::SPoint at = CellToWorld(kLanternCellX + 0.5f, kLanternCellY + 0.5f);
    const float w = float(kLanternWidth), h = float(kLanternHeight);
    PlaceSDK::CPlaceSpriteObject* lantern =
        level.Object("ObjectsActive", kLanternName, kLanternClass, kLodgeLantern, at.x, at.y, w, h, "lantern");
    level.Int(lantern, "trigger", StoryIds::kLodgeKey);
    level.String(lantern, "Subscene", kLodgeLanternScene);
    level.Object("ObjectsOn", kLanternName, "", 0, at.x, at.y, w, h, "lantern-lit");

    CLevelBuilder::SKeyedProperty frame;
    frame.object = lantern;
    frame.property = "Frame";
    frame.keys.emplace_back(0.0, kDarkFrame);
    for (const SLitInterval& lit : LodgeLanternLitIntervals()) {
        frame.keys.emplace_back(lit.from, kDarkFrame);
        frame.keys.emplace_back(lit.from + kSwitchTime, kLitFrame);
        if (lit.to >= kLodgeLanternLength) {
            frame.keys.emplace_back(kLodgeLanternLength, kLitFrame);
            break;
        }
        frame.keys.emplace_back(lit.to, kLitFrame);
        frame.keys.emplace_back(lit.to + kSwitchTime, kDarkFrame);
    }
    level.animatedSubScenes.push_back({kLodgeLanternScene, kLodgeLanternLength, {frame}});
}

void AddObjectScenePictures(CSprBuilder& sprites)
{
    CCanvas strip(2 * kLanternWidth, kLanternHeight);
    DrawLantern(strip, kLanternWidth / 2.0, false);
    DrawLantern(strip, kLanternWidth + kLanternWidth / 2.0, true);
    sprites.AddStrip("lantern", strip, kLanternWidth, 2);
    CCanvas lit(kLanternWidth, kLanternHeight);
    DrawLantern(lit, kLanternWidth / 2.0, true);
    sprites.AddPicture("lantern-lit", lit);
}

} // namespace DemoGame
