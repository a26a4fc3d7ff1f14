#pragma once
// The matches puzzle's own rules, apart from its screen: a grid of picture tiles, each with a
// value, built from the scene's layer "Field" (objects named "<row>_<column>", sprites named
// "sign<value>"), and the highlight bars of layers "HighlightHorz" and "HighlightVert", each of
// which tests one line of the grid: bar i tests row i while i < rows, column i - rows while
// i < rows + columns, the anti-diagonal for i = rows + columns and the main diagonal beyond.
// A line is bad while two of its cells share a value or one of them is empty (value -1); the
// board is solved when no tested line is bad. The player swaps two tiles at a time; the swap
// takes one second and exchanges the tiles' values and pictures (the cells keep their places
// and glows).
//
// Until the story has unlocked the puzzle, the tile at row 1, column 0 is missing: the board
// takes no input and can never be solved (every line through the hole is bad).
//
// A step, in the screen's order: Advance (pulse, hover, lines, glows, cursor), then RunSwap
// (false once no swap runs), then the screen's solved test, then HandleClick. Positions are in
// field pixels (the screen's pixels minus the menu's offset), times in seconds.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFile;
}

// What the pointer does in this step.
struct SMatchesPointer
{
    float x = 0.0f;
    float y = 0.0f;
    bool pressed = false;   // the left or the right button went down in this step
    bool dragInput = false; // the application's drag-input mode: the arrow cursor stays
};

class CMatchesBoard
{
public:
    struct CCell
    {
        // The tile's picture (its place object's instance, owned by the sprite file); null: no tile.
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float glow = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        int32_t value = -1;
    };
    struct CHighlight
    {
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float alpha = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
    };
    struct SPosition
    {
        int32_t column = -1;
        int32_t row = -1;
        bool IsSet() const { return column >= 0 && row >= 0; }
        bool operator==(const SPosition& other) const { return column == other.column && row == other.row; }
    };

    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    static constexpr double kSwapLength = 1.0;
    // Glow and bar alpha gained or lost per second.
    static constexpr float kFadeSpeed = 4.0f;
    // The tile that stays missing until the story unlocks the puzzle.
    static constexpr int32_t kHoleRow = 1;
    static constexpr int32_t kHoleColumn = 0;

    // The board from the scene. `unlocked`: the story's quest is solved (the hole is filled and
    // the board takes input). Throws naming what is wrong: a missing layer, an object name that
    // is not "<row>_<column>" ("Arrow sprite name is wrong"), a sprite name that is not
    // "sign<value>" ("Invalid sign sprite name"), a negative row or column, an object that is
    // not a sprite, or fewer highlight bars than the board has rows and columns.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file, bool unlocked);

    // The pulse, the hover, the lines (and the bars' alphas), the glows; returns the cursor kind.
    int32_t Advance(double dt, const SMatchesPointer& pointer);
    // Advances a running swap; when it ends the two tiles change places and the selections are
    // cleared. True while the swap still runs (the step ends there).
    bool RunSwap(double time, double dt);
    // A press on a hovered tile selects it; a second, different tile starts the swap. True when
    // the press selected something (the screen plays the click).
    bool HandleClick(double time, const SMatchesPointer& pointer);

    // Whether the point lies on the tile's current frame, unscaled, centred on the cell; borders in.
    static bool HitTest(const CCell& cell, float x, float y);
    // The cells (as indices row * columns + column) of the line tested by bar i.
    std::vector<int32_t> LineCells(int32_t bar) const;
    // Whether the line of bar i is bad (see above); a line of fewer than two cells never is.
    bool IsLineBad(int32_t bar) const;

    // ---- State ----
    bool IsUnlocked() const { return m_unlocked; }
    // As found by the last Advance.
    bool IsSolved() const { return m_solved; }
    bool IsSwapRunning() const { return m_swap.IsAlive(); }
    float SwapValue() const;
    int32_t GetRows() const { return m_rows; }
    int32_t GetColumns() const { return m_columns; }
    const std::vector<CCell>& GetCells() const { return m_cells; }
    const CCell& CellAt(int32_t row, int32_t column) const { return m_cells[size_t(row * m_columns + column)]; }
    const std::vector<CHighlight>& GetHighlights() const { return m_highlights; }
    SPosition GetFirst() const { return m_first; }
    SPosition GetSecond() const { return m_second; }
    SPosition GetHovered() const { return m_hovered; }
    float GetPulse() const { return m_pulse; }

private:
    CCell& Cell(const SPosition& p) { return m_cells[size_t(p.row * m_columns + p.column)]; }
    SPosition FindHovered(float x, float y) const;

    std::vector<CHighlight> m_highlights;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    std::vector<CCell> m_cells;
    SPosition m_first;
    SPosition m_second;
    SPosition m_hovered;
    float m_pulse = 0.0f;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_swap;
    bool m_unlocked = false;
    bool m_solved = false;
};
