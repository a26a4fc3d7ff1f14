#pragma once
// The next drag that brings a torn letter's board nearer to solved, computed from the board:
// the first piece away from its home that can be taken (a point of it that no piece drawn
// over it covers, nearest its centre, clear of the dialog's help panel at the top and its buttons at
// the bottom) is dragged by the distance to its home. Both players of the solution path drag
// the pieces this way, each with its own pointer.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "game/minigames/MiniGamePaperPieces.h"

namespace Playthrough {

struct SPaperDrag
{
    // The press in field pixels (the screen's minus the dialog's offset), and the move.
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

inline std::optional<SPaperDrag> NextPaperDrag(const CPaperBoard& board)
{
    const auto& pieces = board.pieces;
    for (size_t index = 0; index < pieces.size(); ++index) {
        const CPaperBoard::CPiece& p = *pieces[index];
        if (p.posX == p.homeX && p.posY == p.homeY)
            continue;
        int32_t best = -1;
        SPaperDrag drag;
        for (int32_t gy = p.posY - p.height / 2; gy < p.posY + p.height / 2; gy += 6)
            for (int32_t gx = p.posX - p.width / 2; gx < p.posX + p.width / 2; gx += 6) {
                if (gy < 170 || gy > 690 || board.TopPieceAt(gx, gy) != &p)
                    continue;
                const int32_t d = std::abs(gx - p.posX) + std::abs(gy - p.posY);
                if (best < 0 || d < best) {
                    best = d;
                    drag = {gx, gy, p.homeX - p.posX, p.homeY - p.posY};
                }
            }
        if (best >= 0)
            return drag;
    }
    return std::nullopt;
}

// The drag's pointer positions on the screen (offsetX, offsetY: the dialog's offset): the press,
// then the move in four even parts, the last one the release.
inline std::vector<std::pair<int, int>> PaperDragPoints(const SPaperDrag& drag, int offsetX, int offsetY)
{
    const int x = drag.x + offsetX, y = drag.y + offsetY;
    std::vector<std::pair<int, int>> points{{x, y}};
    for (int i = 1; i <= 4; ++i)
        points.emplace_back(x + drag.dx * i / 4, y + drag.dy * i / 4);
    return points;
}

} // namespace Playthrough
