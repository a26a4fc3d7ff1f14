#pragma once
// The second circles puzzle's own rules, apart from the screen that shows it: concentric rings
// about one centre, each a picture turned to a random angle. The player grabs an unlocked ring
// with the left button and turns it by dragging about the centre; every ring inside it turns
// along. A ring let go within 0.05 radians of the ring just outside it (the outermost: of angle
// 0) snaps onto that angle and locks; a locked ring can no longer be grabbed but still turns
// with the rings outside it. The puzzle is solved when every ring is locked.
//
// Board data (Build): layer "Circles" (one sprite object per ring, outermost first; the first
// object's centre is the common centre; the property "fixed" starts a ring locked at angle 0),
// and "Back", whose first object gives the rectangle the rings are clipped to. An empty layer
// is refused with an error naming it. Positions are place coordinates (the screen's pixels
// minus the menu's offset).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFile;
}

// What the pointer does in this frame, in place coordinates.
struct SCircles2Pointer
{
    float x = 0.0f;
    float y = 0.0f;
    bool leftDown = false;    // the left button is down now
    bool leftWasDown = false; // it was down in the previous frame
};

class CCircles2Puzzle
{
public:
    struct CRing
    {
        bool locked = false;
        float angle = 0.0f;
        // The object's scaled width over the width of the sprite's current frame.
        float scale = 1.0f;
        // The ring object's sprite (frame 0 aligned or locked, 1 unaligned); owned by its file.
        Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
        // The outer edge of the ring's grab band: half the scaled width less 10 pixels.
        float grabRadius = 0.0f;
    };
    struct SClip
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    static constexpr int32_t kCursorArrow = 1;
    static constexpr int32_t kCursorHand = 12;
    // How near (radians) a ring must be let go to its outer neighbour's angle to lock.
    static constexpr float kLockTolerance = 0.05f;
    static constexpr float kGrabInset = 10.0f;

    // `playSound` is called with the names of the grab, release and lock sounds.
    explicit CCircles2Puzzle(std::function<void(const char*)> playSound) : m_playSound(std::move(playSound)) {}

    // The rings from the place file, their angles drawn from `random`. Throws the place file's
    // lookup errors and an error naming an empty "Circles" or "Back" layer.
    void Build(Engine::Graphics::PlaceFile::CPlaceFile& file, Engine::CRandom& random);

    // The hover band, the grab, the drag and the release of this frame; returns the cursor
    // kind for the mini-game dialog.
    int32_t HandleInput(const SCircles2Pointer& pointer);
    // True when every ring is locked (also without rings).
    bool AreAllRingsLocked() const;
    // The angle brought into [-pi, pi].
    static float NormalizeAngle(float angle);

    // ---- What the screen draws ----
    // The ring's angle plus the drag's turn for the held ring and the rings inside it.
    float DrawAngle(int32_t ring) const;
    // 0 for a locked ring and for the hovered or held ring within the tolerance of its outer
    // neighbour's angle; 1 otherwise.
    int32_t DrawFrame(int32_t ring) const;

    // ---- State, for the screen and the tests ----
    const std::vector<CRing>& GetRings() const { return m_rings; }
    float GetCentreX() const { return m_centreX; }
    float GetCentreY() const { return m_centreY; }
    int32_t GetGrabbedRing() const { return m_grabbedRing; }
    bool IsDragging() const { return m_dragging; }
    float GetGrabAngle() const { return m_grabAngle; }
    float GetPointerAngle() const { return m_pointerAngle; }
    // The rectangle of the first "Back" object in whole pixels (place coordinates).
    const SClip& GetClip() const { return m_clip; }

private:
    float PointerAngleOf(const SCircles2Pointer& pointer) const;
    void Release();

    std::function<void(const char*)> m_playSound;
    std::vector<CRing> m_rings;
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
    int32_t m_grabbedRing = -1;
    bool m_dragging = false;
    float m_grabAngle = 0.0f;
    float m_pointerAngle = 0.0f;
    SClip m_clip;
};
