#pragma once
// The drawing the balloons over units share: a picture cut into three bands stretched over a
// rectangle, the help balloon's panel with its tail, the balloons' text print, and the scale
// about a point under which a balloon pops in. Everything is queued into a draw queue in
// screen pixels. The game controls draw the same kinds of frames for their dialogs; these are
// the units' own, since the units sit below the in-game interface.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"

namespace Engine::Graphics {
class CDrawQueue;
class CTextTool;
namespace SprFile {
class CAnimSpriteInstance;
}
} // namespace Engine::Graphics

namespace HotelObjects::BalloonDrawing {

using Engine::Graphics::CDrawQueue;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

// The pop-in of a balloon whose value v runs from 0 to 1: an ease-out that overshoots by
// 1.70158, s = (v - 1)^2 (2.70158 (v - 1) + 1.70158) + 1; s(0) = 0, s(1) = 1.
float PopInScale(float value);

// Frame 0 at the top, frame 1 stretched down to frame 2 at the bottom, all at the left edge
// of the rectangle. A sprite of fewer than three frames draws nothing.
void DrawFrame3V(CDrawQueue& queue, CAnimSpriteInstance& sprite, const Engine::Geometry::CRect& rect, uint32_t color);
// Three bands of three cuts each (left half, a one-pixel column stretched across, right
// half): frame 0 on top, frame 1 stretched down, frame 2 at the bottom with the tail in the
// middle of it (the frame's middle third of (width - 2) / 3 pixels).
void DrawTailPanel(CDrawQueue& queue, CAnimSpriteInstance& sprite, const Engine::Geometry::CRect& rect, uint32_t color);
// Moves the box sideways onto a screen of that width (a margin of a few pixels kept), as far as
// it fits; returns the shift (0 for a box already on it, or a screen of no width).
int32_t ShiftOntoScreen(int32_t screenWidth, Engine::Geometry::CRect& box);
// Keeps the box whole on a screen of that width and clear of a panel of the interface
// (drawn over the balloons): below the screen's top edge, then beside the panel (to its left,
// or its right when there is no room on the left) when it fits across, else below it. A box
// already clear stays where it is; returns whether it moved.
bool KeepClearOf(int32_t screenWidth, const Engine::Geometry::CRect& panel, Engine::Geometry::CRect& box);
// Keeps the box below a panel along the top of the screen (drawn over the balloons) when it
// meets it; returns whether it moved.
bool KeepBelow(const Engine::Geometry::CRect& panel, Engine::Geometry::CRect& box);
// Keeps the box off the dashboard's controls (drawn over the balloons) on a screen of that
// height: one it meets in the screen's lower half puts it above the control, one in the upper
// half below it; returns whether it moved.
bool KeepOffControls(int32_t screenHeight, const std::vector<Engine::Geometry::CRect>& controls,
                     Engine::Geometry::CRect& box);
// Keeps the box whole on a screen of that width and height, below the guests' cards along its
// top, clear of the map's panel and off the dashboard's other controls, all drawn over the
// balloons (a rectangle of no size is none).
void KeepClearOfTheInterface(int32_t screenWidth, int32_t screenHeight, const Engine::Geometry::CRect& cards,
                             const Engine::Geometry::CRect& map, const std::vector<Engine::Geometry::CRect>& controls,
                             Engine::Geometry::CRect& box);
// Two balloons shown at once that would cover each other are moved apart: sideways, each by
// half of what they overlap across plus a gap, and kept on a screen of that width (one that
// meets the screen's side stays there, the other beside it); only when the screen is too
// narrow for both side by side does the higher one (the second for two at one height) go up
// instead, until it ends the gap above the other. Boxes that do not meet stay as they are.
void KeepApart(int32_t screenWidth, Engine::Geometry::CRect& first, Engine::Geometry::CRect& second);
// The balloons' text: printed into the box at scale 1, centred both ways and wrapped (layout
// flags 0x61), its glyphs drawn smooth (draw flags 4).
void PrintBalloonText(Engine::Graphics::CTextTool& tool, const char* text, float left, float top, float right,
                      float bottom);

// While it lives, everything queued is drawn scaled by `scale` about the screen point: what
// was queued before is drawn first, and the device's 2D transform is restored at the end.
class CScaleAbout
{
public:
    CScaleAbout(CDrawQueue& queue, float x, float y, float scale);
    ~CScaleAbout();
    CScaleAbout(const CScaleAbout&) = delete;
    CScaleAbout& operator=(const CScaleAbout&) = delete;

private:
    CDrawQueue& m_queue;
    Engine::Geometry::CMatrix23 m_saved;
};

} // namespace HotelObjects::BalloonDrawing
