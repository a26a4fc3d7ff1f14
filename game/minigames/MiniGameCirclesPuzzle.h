#pragma once
// The circles puzzle's own rules, apart from the screen that shows it: turnable circles, each
// owning four places on its rim, a picture (a sign) on every place, and fixed targets that say
// which kind of picture must lie on which place. A click on a circle turns it a quarter turn
// clockwise in one eased second: its four pictures travel to the next place of the circle and
// turn with it. The puzzle is solved when every target's place holds a picture of the target's
// kind (the picture's orientation does not count).
//
// The screen (CHotelMiniGameCircles) runs a frame in this order: Advance (clock, hover,
// highlights, cursor, matching), its solved test (IsSolved), then TurnAndClick (the running
// turn, then a click). A turn that ends in a frame is judged in the next one. Positions are
// screen pixels: the place file's positions plus the menu's offset given to Build.
//
// Board data (Build): layer "Signs" (the places, objects named "sign%d", each with the sprite
// "sign<kind>"), "StaticSigns" (the targets, sprite "sign<kind>", int property "match" naming
// the place "sign%d"), "Circles" (objects "circle0" and "circle1" give the hit box's half-size,
// every object has the int properties "sign0" .. "sign3" naming its places in turning order).
// A reference to a place that "Signs" does not hold is refused with an error naming it.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/keyframer/TimeObjects.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFile;
}

// What the pointer does in this frame.
struct SCirclesPointer
{
    float x = 0.0f;
    float y = 0.0f;
    // The left or the right button went down in this frame (up in the previous one).
    bool pressed = false;
};

class CCirclesPuzzle
{
public:
    struct CCircle
    {
        // Indexes into the places, in turning order.
        int32_t slots[4] = {0, 0, 0, 0};
        float highlight = 0.0f;
        // The circle object's sprite (frame 0 normal, 1 highlighted); owned by its sprite file.
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        float centreX = 0.0f;
        float centreY = 0.0f;
        int32_t turns = 0;
    };
    // A place; its position never changes, the picture on it does.
    struct CSign
    {
        int32_t kind = 0;
        float x = 0.0f;
        float y = 0.0f;
        bool moving = false;
        float glow = 0.0f;
        int32_t quarters = 0;
        bool matched = false;
        float baseAngle = 0.0f;
    };
    struct CStaticSign
    {
        int32_t kind = 0;
        float x = 0.0f;
        float y = 0.0f;
        int32_t place = 0;
        float glow = 0.0f;
        bool matched = false;
    };

    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    // Highlight and glow gained or lost per second.
    static constexpr float kFadeSpeed = 4.0f;
    static constexpr double kTurnLength = 1.0;

    // `playSound` is called with the click's sound name.
    explicit CCirclesPuzzle(std::function<void(const char*)> playSound) : m_playSound(std::move(playSound)) {}

    // The board from the place file, placed at the origin (the menu's offset). Throws the place
    // file's lookup errors, "Invalid sign sprite name" for a sprite that is not "sign<number>"
    // and an error naming the object and the place for a reference to a missing place.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file, float originX, float originY);

    // The clock, the hovered circle, the highlights, the matching of this frame; returns the
    // cursor kind for the mini-game dialog.
    int32_t Advance(double time, double dt, const SCirclesPointer& pointer);
    // Every target matched in this frame's Advance (true without targets).
    bool IsSolved() const;
    // The running turn (finished once its curve has run out), then a click on the hovered
    // circle starts the next one. True while a turn runs: the frame ends there.
    bool TurnAndClick(double time, double dt, const SCirclesPointer& pointer);

    // The first circle whose square hit box holds the point (bounds inclusive), -1 for none.
    int32_t CircleAt(float x, float y) const;
    bool IsPointOnCircle(const CCircle& circle, float x, float y) const;

    // ---- What the screen draws ----
    // The turn curve's value while a turn runs, 0 otherwise.
    float TurnValue() const;
    bool IsTurning() const { return m_turnCurve.IsAlive(); }
    // quarters x pi/2 (+ t x pi/2 while moving) + baseAngle.
    float GetSignAngle(int32_t place) const;
    // The place's position, turned by t x pi/2 about the turning circle's centre while moving.
    Engine::Geometry::CVector2 GetSignPosition(int32_t place) const;
    // The drawn turn of a circle in quarter turns: turns, plus t for the turning circle.
    float CircleQuarters(int32_t circle) const;
    // 0.75 + 0.25 sin(4 x the clock's running time); 0.75 without a clock.
    float Pulse() const;
    // "sign%d" of a kind: the anim sprite that shows it.
    static Engine::CString FormatSignName(int32_t kind);
    // The number after "sign" at the start of a sprite name (characters after it are ignored);
    // throws "Invalid sign sprite name" otherwise.
    static int32_t ParseSignSpriteName(const char* name);

    // ---- State, for the screen and the tests ----
    const std::vector<CCircle>& GetCircles() const { return m_circles; }
    const std::vector<CSign>& GetSigns() const { return m_signs; }
    const std::vector<CStaticSign>& GetStaticSigns() const { return m_staticSigns; }
    float GetHitRadius() const { return m_hitRadius; }
    int32_t GetTurningCircle() const { return m_turningCircle; }
    int32_t GetHovered() const { return m_hovered; }

    // The kinds on the places once a click on `circle` has turned it, from the given kinds (one
    // per place): the exchange of a finished turn without its animation, for solvers and tests.
    static std::vector<int32_t> KindsAfterTurn(const std::vector<CCircle>& circles, std::vector<int32_t> kinds,
                                               int32_t circle);

private:
    void StartTurn(double time);
    void FinishTurn();

    std::function<void(const char*)> m_playSound;
    int32_t m_turningCircle = -1;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_turnCurve;
    Engine::ref_ptr<Engine::KeyFramer::CEndlessTimeSpan> m_clock;
    std::vector<CCircle> m_circles;
    std::vector<CSign> m_signs;
    std::vector<CStaticSign> m_staticSigns;
    float m_hitRadius = 0.0f;
    // Found in this frame's Advance for its click.
    int32_t m_hovered = -1;
};
