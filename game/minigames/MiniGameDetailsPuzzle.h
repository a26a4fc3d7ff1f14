#pragma once
// The details puzzle's own rules, apart from the screen that shows it: a memory game over a
// picture. Each cell of the grid (layer "Field", one sprite object per cell named
// "<row>_<column>") hides a detail of the background under a cover; the details come in equal
// pairs (the object's int property "frame"). The player picks two covers; both slide up
// together (0.5 s). Equal details stay open; different ones stay up 0.5 s more and slide down
// again (0.5 s). Every cover open solves the puzzle. The screen (CHotelMiniGameDetails) feeds
// it the time and the pointer on the last update step of a frame, and draws what it reports;
// the click sound goes out through IDetailsSounds.
//
// A step, in the screen's order: AdvanceTimers, FindHover, UpdateGlows, the cursor, the
// screen's solved test, HandleClick.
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

class IDetailsSounds
{
public:
    // A click on a closed cell ("details_puzzle_click").
    virtual void PlayCellClick() = 0;

protected:
    ~IDetailsSounds() = default;
};

// What the pointer does in this step.
struct SDetailsPointer
{
    float x = 0.0f;
    float y = 0.0f;
    // The left or the right button went down in this step.
    bool pressed = false;
    // The application's drag-input mode: hovering does not glow.
    bool dragInput = false;
};

class CDetailsPuzzle
{
public:
    struct CCell
    {
        // Frame 0 the cover, frame 1 the cell's frame (its place object's instance; owned by
        // the sprite file).
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float glow = 0.0f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        int32_t value = 0;
        bool open = false;
    };

    struct SCellPos
    {
        int32_t column = -1;
        int32_t row = -1;
        bool IsSet() const { return column >= 0 && row >= 0; }
        bool operator==(const SCellPos&) const = default;
    };

    static constexpr double kFadeLength = 0.5;
    // Glow gained or lost per second.
    static constexpr float kGlowSpeed = 4.0f;
    // How far a raised cover slides up, as a share of its height.
    static constexpr float kRaise = 0.55f;
    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorBusy = 11;
    static constexpr int32_t kCursorHand = 12;

    explicit CDetailsPuzzle(IDetailsSounds& sounds) : m_sounds(sounds) {}

    // The grid from layer "Field" of the scene; the layer the screen draws ("Back" with its
    // object "back") must exist too. Throws "Arrow sprite name is wrong" for a cell name that
    // is not "<row>_<column>", the scene's lookup errors, and (the board could never be
    // played) "Details puzzle: ..." errors naming the layer for an empty layer, a negative
    // row or column, a grid position without a cell and a detail without a partner.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file);
    // Parses "<row>_<column>" (optional '-' before each number; anything after the column is
    // ignored); false for any other name.
    static bool ParseCellName(const char* name, int32_t& row, int32_t& column);

    // ---- A step ----
    // The show, wait and hide timers and what their ends decide.
    void AdvanceTimers(double time, double dt);
    // The hovered cell (none while a timer runs).
    void FindHover(const SDetailsPointer& pointer);
    void UpdateGlows(double dt, bool dragInput);
    // 11 while a timer runs, 12 over a cell of an unsolved board, else 1.
    int32_t CursorKind() const;
    bool IsSolved() const;
    // A press on the hovered cell: the sound, then the first or the second selection.
    void HandleClick(double time, const SDetailsPointer& pointer);

    // The cell's centre hit test: the rectangle of its sprite's current frame, centred on the
    // cell's centre, bounds included.
    bool HitTest(const CCell& cell, float x, float y) const;
    // How far the cell's cover is raised, 0 (down) .. 1 (up).
    float RaiseOf(int32_t column, int32_t row) const;
    bool IsSelected(int32_t column, int32_t row) const;

    // ---- State, for the screen and the tests ----
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    const CCell& GetCell(int32_t column, int32_t row) const { return m_cells[size_t(row * m_columns + column)]; }
    SCellPos GetFirst() const { return m_first; }
    SCellPos GetSecond() const { return m_second; }
    SCellPos GetHovered() const { return m_hover; }
    bool IsShowRunning() const { return m_showTimer.IsAlive(); }
    bool IsWaitRunning() const { return m_waitTimer.IsAlive(); }
    bool IsHideRunning() const { return m_hideTimer.IsAlive(); }
    bool IsBusy() const { return IsShowRunning() || IsWaitRunning() || IsHideRunning(); }
    // The clip rectangle of every cell drawing: the sprite rectangle of "back".
    float clipLeft = 0.0f;
    float clipTop = 0.0f;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;

private:
    using Timer = Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>;

    void StartShowFade(double time);
    void StartWait(double time);
    void StartHideFade(double time);
    CCell& CellAt(const SCellPos& pos) { return m_cells[size_t(pos.row * m_columns + pos.column)]; }

    IDetailsSounds& m_sounds;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<CCell> m_cells;
    SCellPos m_first;
    SCellPos m_second;
    Timer m_showTimer;
    Timer m_hideTimer;
    Timer m_waitTimer;
    SCellPos m_hover;
};
