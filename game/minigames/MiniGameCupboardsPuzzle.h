#pragma once
// The cupboards puzzle's own rules, apart from the screen that shows it: six cups on nine
// places (three rows of three; the middle row is the only way between the columns), the
// selected cup and the places it can reach through empty places, the route of a move along
// the neighbour tree, the eased one-second steps of a moving cup, the hover, the glows and
// the click. The screen (CHotelMiniGameCupboards) feeds it the time and the pointer, asks it
// whether the cups stand in the target order, and draws what it reports; the sounds go out
// through ICupboardsSounds. Keeping the rules here lets them run without a window or a sound
// device.
//
// A step, in the screen's order: AdvanceClock, FindHover (only while the board is unlocked),
// the screen's solved test, UpdateGlows, AdvanceMove (a running move ends the step), then
// HandleClick. Times are in seconds; the pointer is in field pixels.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/keyframer/TimeObjects.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFile;
}

class ICupboardsSounds
{
public:
    // A move starts ("library-bookshelf" of the mini-game's sounds).
    virtual void PlayMove() = 0;
    // Any other click ("click" of the common sounds).
    virtual void PlayClick() = 0;

protected:
    ~ICupboardsSounds() = default;
};

// What the pointer does in this step.
struct SCupboardsPointer
{
    float x = 0.0f;
    float y = 0.0f;
    // The left or the right button went down in this step.
    bool pressed = false;
    // The application's drag-input mode: only the preview glow moves.
    bool dragInput = false;
};

class CCupboardsPuzzle
{
public:
    static constexpr int32_t kPlaceCount = 9;
    static constexpr int32_t kCupCount = 6;
    // The cup each place must hold at the end; -1: the place must be empty.
    static constexpr int32_t kTargets[kPlaceCount] = {1, 0, 3, -1, -1, -1, 2, 5, 4};
    static constexpr int32_t kNoRoute = 100000;
    static constexpr double kStepLength = 1.0;
    // Glow gained or lost per second.
    static constexpr float kGlowSpeed = 2.0f;
    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;

    struct CCupSign
    {
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };

    struct CPlace
    {
        // ---- The cup block: moves with the cup (the position stays with the place) ----
        Engine::Graphics::CAnimSpriteInstance* cupSprite = nullptr;
        Engine::Graphics::CAnimSpriteInstance* cupHighlight = nullptr;
        bool empty = true;
        float x = 0.0f;
        float y = 0.0f;
        float cupOffsetX = 0.0f;
        float cupOffsetY = 0.0f;
        float highlightOffsetX = 0.0f;
        float highlightOffsetY = 0.0f;
        int32_t cup = -1;
        // ---- Work values and glows ----
        bool reachable = false;
        bool visited = false;
        int32_t distance = kNoRoute;
        int32_t parent = -1;
        float previewGlow = 0.0f;
        float hoverGlow = 0.0f;
        float selectGlow = 0.0f;
    };

    struct SPoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    explicit CCupboardsPuzzle(ICupboardsSounds& sounds);

    // The board from the scene: layer "Cups" ("cup0" .. "cup5" and the hover frame
    // "Highlight"), "Highlights" (the cups' own highlights, same names) and "Signs" ("sign0"
    // .. "sign5"); the layer the screen draws ("Back") must exist too. Cups 0-2 start on
    // places 0-2, cups 3-5 on places 6-8; signs 0-2 give the middle row its positions.
    // Throws the scene's lookup errors, and "Incompatible region type in '%s', SpriteObject
    // requested" for an object that is not a sprite.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file);

    // ---- The rules ----
    static bool AreNeighbours(int32_t a, int32_t b);
    // Clears reachable and visited everywhere, then marks the empty places connected to p
    // through empty places.
    void SelectItem(int32_t p);
    void MarkReachable(int32_t p);
    // Breadth-first route from `from` to `to` through empty places; false (path unchanged)
    // when there is none, else path runs from `from` to `to`.
    bool FindPath(int32_t from, int32_t to, std::vector<int32_t>& path);
    // No move runs and every occupied place holds its target cup.
    bool IsSolved() const;
    // The place's position, or the moving cup's eased point while it moves.
    SPoint GetItemPosition(int32_t p) const;
    // The pointer on the cup's picture (its current frame), bounds included.
    bool IsPointOnCup(int32_t p, float x, float y) const;
    // A new one-second step of the move starting at time.
    void StartStep(double time);

    // ---- A step ----
    // The selection pulse's clock: made at the first step, advanced afterwards.
    void AdvanceClock(double time, double dt);
    // The hovered cup or destination (the screen calls it only while the board is unlocked;
    // ClearHover otherwise). Returns whether the hand cursor is wanted.
    bool FindHover(const SCupboardsPointer& pointer);
    void ClearHover();
    // The preview, hover and selection glows.
    void UpdateGlows(double dt, bool dragInput, bool solved);
    // Advances a running move; true while a move curve exists afterwards (the step ends).
    bool AdvanceMove(double time, double dt);
    // The press of this step: a move to the hovered destination, the selection of the
    // hovered cup, or only the click sound.
    void HandleClick(double time, const SCupboardsPointer& pointer);

    // ---- State, for the screen and the tests ----
    const CPlace& GetPlace(int32_t p) const { return m_places[size_t(p)]; }
    const CCupSign& GetSign(int32_t cup) const { return m_signs[size_t(cup)]; }
    int32_t GetSelected() const { return m_selected; }
    int32_t GetHoveredCup() const { return m_hoverCup; }
    int32_t GetHoveredDestination() const { return m_hoverPlace; }
    bool IsMoving() const { return m_moveCurve.IsAlive(); }
    int32_t GetMoveStep() const { return m_moveStep; }
    const std::vector<int32_t>& GetPath() const { return m_path; }
    // |sin(4 (clock time - clock start))|, 0 without a clock.
    float GetPulse() const;
    Engine::Graphics::CAnimSpriteInstance* GetHoverFrame() const { return m_hoverFrame; }
    float GetHoverFrameOffsetX() const { return m_hoverFrameOffsetX; }
    float GetHoverFrameOffsetY() const { return m_hoverFrameOffsetY; }
    // The places in drawing order: by the y of GetItemPosition, ties in index order.
    std::vector<int32_t> DepthOrder() const;

private:
    void SwapCupBlocks(CPlace& a, CPlace& b);

    ICupboardsSounds& m_sounds;
    CCupSign m_signs[kCupCount];
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_moveCurve;
    int32_t m_moveStep = -1;
    std::vector<int32_t> m_path;
    Engine::ref_ptr<Engine::KeyFramer::CEndlessTimeSpan> m_clock;
    float m_hoverFrameOffsetX = 0.0f;
    float m_hoverFrameOffsetY = 0.0f;
    Engine::Graphics::CAnimSpriteInstance* m_hoverFrame = nullptr;
    CPlace m_places[kPlaceCount];
    int32_t m_selected = -1;
    // Found in this step's FindHover for its HandleClick.
    int32_t m_hoverCup = -1;
    int32_t m_hoverPlace = -1;
};
