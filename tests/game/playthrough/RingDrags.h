#pragma once
// The drags that lock the oven's rings, computed from the board: ring by ring from the outside,
// each grabbed in the middle of its band and turned about the centre onto the angle of the ring
// outside it (the outermost onto 0), the pointer let go below the centre. Both players of the
// solution path drag the rings this way; a drag is given as its five pointer positions on the
// screen (press, four moves, the last one the release).
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/minigames/MiniGameCircles2Puzzle.h"

namespace Playthrough {

using RingDragPoints = std::vector<std::pair<int, int>>;

// The drag of ring i as the rings stand now (offsetX, offsetY: the dialog's offset on the
// screen).
inline RingDragPoints RingDrag(const CCircles2Puzzle& puzzle, size_t i, int offsetX, int offsetY)
{
    const std::vector<CCircles2Puzzle::CRing>& rings = puzzle.GetRings();
    const float outer = i == 0 ? 0.0f : rings[i - 1].angle;
    const float turn = CCircles2Puzzle::NormalizeAngle(outer - rings[i].angle);
    const float distance = i + 1 < rings.size() ? (rings[i + 1].grabRadius + rings[i].grabRadius) / 2.0f
                                                : rings[i].grabRadius * 0.8f;
    const float from = 1.5707964f - turn;
    RingDragPoints points;
    for (int part = 0; part <= 4; ++part) {
        const float angle = from + turn * float(part) / 4.0f;
        points.emplace_back(int(std::lround(puzzle.GetCentreX() + distance * std::cos(angle))) + offsetX,
                            int(std::lround(puzzle.GetCentreY() + distance * std::sin(angle))) + offsetY);
    }
    return points;
}

} // namespace Playthrough
