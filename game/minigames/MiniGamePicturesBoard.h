#pragma once
// The pictures puzzle's own rules, apart from the screen that shows it: a square grid of
// pictures, each worth its number (the frame it shows), some tied with a rope; the player swaps
// two free pictures at a time; a bar lights beside every column, row and diagonal that adds up
// to 15, and the board is solved when all of them do (a magic square). Until the story's canvas
// quest is solved the board is locked: the top-left picture counts 0, nothing can be hovered or
// selected.
//
// The screen (CHotelMiniGamePictures) calls, once per frame on the last step: Advance (hover,
// glow, the sums and the bars, the cursor), AdvanceSwap (the running swap; while it runs nothing
// else happens), then its own solved test, then HandleClick. The sounds go out through
// IPicturesSounds. Times are in seconds, the pointer in field pixels.
//
// Lines are numbered columns first: line k is column k for k below the column count, then the
// rows, then the main diagonal and the anti-diagonal; bar k watches line k.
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

class IPicturesSounds
{
public:
    // Every click on a free picture ("pictures_puzzle_select").
    virtual void PlaySelect() = 0;
    // A click that starts a swap ("pictures_puzzle_move").
    virtual void PlayMove() = 0;

protected:
    ~IPicturesSounds() = default;
};

// What the pointer does in this step.
struct SPicturesPointer
{
    float x = 0.0f;
    float y = 0.0f;
    bool pressed = false;    // the left or the right button went down in this frame
    bool dragInput = false;  // the application's drag-input mode: the hovered picture does not glow
};

class CPicturesBoard
{
public:
    struct CCell
    {
        // The picture's sprite (its place object's instance; owned by the sprite file).
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float glow = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        int32_t value = 0;
        bool tied = false;
    };
    struct CBar
    {
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float alpha = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        int32_t frame = 0;
    };
    struct SCellPos
    {
        int32_t column = -1;
        int32_t row = -1;
        bool IsSet() const { return column >= 0 && row >= 0; }
        bool operator==(const SCellPos& o) const { return column == o.column && row == o.row; }
    };

    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    // Advance's answer in drag-input mode: the cursor is left as it is.
    static constexpr int32_t kCursorUnchanged = -1;
    static constexpr int32_t kMagicSum = 15;
    static constexpr float kGlowSpeed = 4.0f;
    static constexpr float kBarSpeed = 2.0f;
    static constexpr double kSwapLength = 1.0;

    explicit CPicturesBoard(IPicturesSounds& sounds) : m_sounds(sounds) {}

    // The board from the scene: layer "Field" (objects named "row_column", frames their values,
    // the bool property "rope" ties a picture), the bars of "HighlightHorz", "HighlightVert" and
    // "HighlightDiag" in that order; "Back" must exist as well. `unlocked` is the answer of the
    // canvas quest. Throws "Arrow sprite name is wrong" for a badly named picture, the scene's
    // errors for a missing layer or a non-sprite object, and a "Pictures puzzle: ..." error for
    // an empty field, a board that is not square, a grid position without a picture, or fewer
    // bars than lines.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file, bool unlocked);

    // Hover, glow, sums and bars; returns the cursor kind (kCursorUnchanged in drag input).
    int32_t Advance(double dt, const SPicturesPointer& pointer);
    // The running swap: true while it still runs (the step ends there); when it is over the
    // two pictures change places and the selections are cleared.
    bool AdvanceSwap(double time, double dt);
    // Every line added up to 15 in the last Advance.
    bool IsSolved() const { return m_solved; }
    // The click on the hovered picture: the first selection, or the second and the swap.
    void HandleClick(double time, const SPicturesPointer& pointer);

    // The point lies in the cell's current frame, unscaled, centred on the cell; bounds inside.
    bool HitTest(float x, float y, const CCell& cell) const;
    void StartSwap(double time);

    // ---- Lines ----
    int32_t GetLineCount() const { return m_columns + m_rows + 2; }
    // The cells of line k as indices into the cells, columns first (see the file comment).
    std::vector<int32_t> GetLineCells(int32_t line) const;
    int32_t GetLineSum(int32_t line) const;

    // ---- State ----
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    bool IsUnlocked() const { return m_unlocked; }
    const std::vector<CCell>& GetCells() const { return m_cells; }
    const CCell& CellAt(int32_t column, int32_t row) const { return m_cells[size_t(row * m_columns + column)]; }
    const std::vector<CBar>& GetBars() const { return m_bars; }
    SCellPos GetHovered() const { return m_hovered; }
    SCellPos GetFirst() const { return m_first; }
    SCellPos GetSecond() const { return m_second; }
    bool IsSwapRunning() const { return m_swapTimer.IsAlive(); }
    float SwapValue() const { return m_swapTimer.IsAlive() ? m_swapTimer->GetValue() : 0.0f; }
    // The cell takes part in the running swap.
    bool IsSwapping(int32_t column, int32_t row) const;

private:
    using Timer = Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>;

    int32_t IndexOf(const SCellPos& pos) const { return pos.row * m_columns + pos.column; }
    void FindHover(const SPicturesPointer& pointer);
    void UpdateGlow(double dt, bool dragInput);
    void UpdateSums(double dt);

    IPicturesSounds& m_sounds;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<CCell> m_cells;
    SCellPos m_first;
    SCellPos m_second;
    Timer m_swapTimer;
    std::vector<CBar> m_bars;
    bool m_unlocked = false;
    bool m_solved = false;
    SCellPos m_hovered;
};
