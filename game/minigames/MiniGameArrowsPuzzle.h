#pragma once
// The arrows puzzle's own rules, apart from the screen that shows them: a grid of square tiles,
// each showing an arrow (up, right, down or left) and belonging to a numbered group; a click on
// a tile turns its whole group a quarter turn clockwise in one eased second. From the top-left
// grid position the arrows are followed from tile to tile; the tiles so reached are lit, and
// the puzzle is solved once the walk reaches the bottom-right position with no turn running.
//
// The board comes from a place layer ("Field"): one sprite object per tile, named
// "<row>_<column>", whose sprite is named "sign<group>"; the object's rotation gives the arrow
// (the integer part of fmod(angle + pi/4, 2 pi) / (pi/2), so a rotation of -90 degrees counts
// as up, not left). Tiles of group 0 or below never turn.
//
// One step, in the screen's order (Advance): hover, the solved test (made before the turn is
// advanced, so that a turn finished in this step is judged in the next), highlights, cursor,
// the turn; then, unless a turn still runs or the puzzle is solved or skipped, the click.
// Times are in seconds; the pointer is in board pixels (screen pixels less the menu's offset).
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFileLayer;
}

// What the pointer does in this step.
struct SArrowsPointer
{
    float x = 0.0f;
    float y = 0.0f;
    // The left or the right button went down in this step (it was up at the previous poll).
    bool pressed = false;
};

class CArrowsPuzzle
{
public:
    struct CArrowCell
    {
        // Quarter turns clockwise from up; only its value modulo 4 counts (DirectionOf).
        int32_t direction = 0;
        // The tile's picture (its place object's instance; owned by the sprite file); null
        // where the grid has no tile.
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float highlight = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        // The hit rectangle's size: the picture's first frame.
        float width = 0.0f;
        float height = 0.0f;
        int32_t group = -1;
        bool reached = false;
        bool visited = false;
    };

    struct SStepResult
    {
        // Judged before the turn was advanced.
        bool solved = false;
        // A turn still runs after this step (no click was taken).
        bool turning = false;
        // A click started a turn of the hovered group in this step.
        bool clicked = false;
        // The cursor kind for the mini-game dialog.
        int32_t cursor = 1;
    };

    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    // Length of a quarter turn in seconds.
    static constexpr double kTurnLength = 1.0;
    // Highlight gained or lost per second.
    static constexpr float kHighlightSpeed = 4.0f;
    // The largest grid side a board may have; larger row or column numbers are refused.
    static constexpr int32_t kMaxGridSide = 64;

    // The grid from the layer's objects. Throws "Arrow sprite name is wrong" for an object name
    // that is not "<row>_<column>", "Invalid sign sprite name" for a sprite not named
    // "sign<number>", the scene's "Incompatible region type" for an object that is not a
    // sprite, and, naming the layer, for an empty layer or a row or column outside
    // 0 .. kMaxGridSide - 1.
    void Build(Engine::Graphics::PlaceFile::CPlaceFileLayer& field);

    // One step (see above); `skipped` is the screen's skipped flag (no click is taken then).
    SStepResult Advance(double time, double dt, const SArrowsPointer& pointer, bool skipped);

    // The walk from the top-left position: sets reached and visited.
    void UpdateReachability();
    // Every tile of the group a quarter turn further, then the walk again (what the end of a
    // turn does; also for a solver trying sequences on a copy).
    void TurnGroup(int32_t group);
    // The last grid position is reached.
    bool IsLastReached() const;
    bool IsTurning() const { return m_turnCurve.IsAlive(); }
    // The turn's value 0 .. 1, 0 without a turn.
    float TurnValue() const;

    // The tile under the point, with a group of at least 1 (row by row, the last row with a hit
    // wins; within a row the first column); false when none.
    bool FindHovered(float x, float y, int32_t& column, int32_t& row) const;
    // The point lies in the cell's rectangle (bounds included).
    static bool IsPointOnCell(const CArrowCell& cell, float x, float y);

    // (row, column) from "<row>_<column>..." (each an optional '-' and digits); false when the
    // name does not follow the rule.
    static bool ParseCellName(const char* name, int32_t& row, int32_t& column);
    // The number after "sign" ("sign<n>...", an optional '-' and digits); throws
    // "Invalid sign sprite name" otherwise.
    static int32_t ParseSignSpriteName(const char* name);
    // The arrow of a rotation in radians (the quirk above kept: -pi/2 gives 0). A rotation that
    // is not a finite number gives 0.
    static int32_t DirectionFromAngle(float angle);
    // direction modulo 4 in 0 .. 3.
    static int32_t DirectionOf(int32_t direction) { return ((direction % 4) + 4) % 4; }
    // The grid step of a direction.
    static void StepOf(int32_t direction, int32_t& dc, int32_t& dr);

    // ---- State ----
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    const std::vector<CArrowCell>& GetCells() const { return m_cells; }
    const CArrowCell& CellAt(int32_t column, int32_t row) const { return m_cells[size_t(row * m_columns + column)]; }
    int32_t GetTurningGroup() const { return m_turningGroup; }
    int32_t GetHoveredGroup() const { return m_hoveredGroup; }
    // The groups of at least 1 that some tile carries, ascending.
    std::vector<int32_t> ClickableGroups() const;

private:
    void StartTurn(double time);
    void UpdateHighlights(double dt, bool solved);
    CArrowCell* Cell(int32_t column, int32_t row);

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<CArrowCell> m_cells;
    int32_t m_turningGroup = -1;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_turnCurve;
    // Found by this step's hover.
    int32_t m_hoveredColumn = -1;
    int32_t m_hoveredRow = -1;
    int32_t m_hoveredGroup = -1;
};
