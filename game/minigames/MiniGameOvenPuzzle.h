#pragma once
// The oven puzzle's own rules, apart from the screen that shows it: seven baking places on a
// ring and a rotary pointer standing on one of them. A press moves the pointer 3 or 4 places
// forward over one second; the place it arrives at is switched (off becomes on, on becomes off).
// A place that is on bakes its cookie (the flame fades in over 0.9 s, the cookie from 0.9 s to
// 3 s); a place switched off loses its cookie at once and shows its lock for 0.99 s. The puzzle
// is solved when the pattern of the places equals the target (places 1, 5 and 6 on); then the
// closing runs (the grille slides open) for two seconds before the screen hands over.
//
// The screen (CHotelMiniGameOven) calls, every update: AdvanceClosing when finished or skipped
// (true: hand over to the result flow), else IsPatternSolved for its solved test; then
// AdvanceBaking and AdvanceMove. The switch buttons call Press. Times are in seconds. The
// "duff" of a place switched on goes out through IOvenSounds.
//
// Main thread only.
#include <array>
#include <cstdint>

class IOvenSounds
{
public:
    // A place was switched on ("duff").
    virtual void PlayDuff() = 0;

protected:
    ~IOvenSounds() = default;
};

class COvenPuzzle
{
public:
    static constexpr int32_t kPlaces = 7;
    static constexpr int32_t kStartPointer = 6;
    static constexpr float kMoveLength = 1.0f;
    static constexpr float kBakeLength = 3.0f;
    static constexpr float kFlameShare = 0.3f;
    static constexpr float kLockShown = 0.99f;
    static constexpr float kGrilleSlide = 300.0f;
    static constexpr std::array<bool, kPlaces> kTarget = {false, true, false, false, false, true, true};

    explicit COvenPuzzle(IOvenSounds& sounds) : m_sounds(sounds) {}

    // A switch button: the pointer starts its move `steps` places forward, unless the game is
    // finished or a move runs (then the press is dropped, not queued). True when it started.
    bool Press(int32_t steps, bool finished);
    // The closing: endTime grows at half the rate of time; true once it has reached 1.
    bool AdvanceClosing(float step);
    bool IsPatternSolved() const { return states == kTarget; }
    // Bake and lock timers of every place.
    void AdvanceBaking(float step);
    // The running move; it ends in the step in which its time first exceeds one second, and
    // switches the place it arrives at.
    void AdvanceMove(float step);

    // ---- What the screen draws ----
    float FlameAlpha(int32_t place) const;
    float CookieAlpha(int32_t place) const;
    bool IsLockShown(int32_t place) const;
    // The cookie is appearing: its particles run.
    bool IsEmitting(int32_t place) const;
    // The pointer's angle between the stops' angles (the stop of the pointer's place and of the
    // target's place): the pointer always turns forward, eased in and out over the move.
    float PointerAngle(float startStopAngle, float targetStopAngle) const;
    float GrilleShift() const { return kGrilleSlide * endTime * endTime; }

    // The ease curve on 0..1 with an accelerating share a and a decelerating share d (single
    // precision throughout; with a = d = 1 it is 2t^2 below 0.5 and 1 - 2(1 - t)^2 above).
    static float EaseInOut(float t, float a, float d);
    static int32_t PlaceOf(int32_t pointer) { return ((pointer % kPlaces) + kPlaces) % kPlaces; }

    // ---- State (public for the screen and the tests) ----
    std::array<bool, kPlaces> states{};
    std::array<float, kPlaces> bake{};
    std::array<float, kPlaces> lockTimer{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t pointer = kStartPointer;
    int32_t pointerTarget = kStartPointer;
    bool moving = false;
    float moveTime = 0.0f;
    float endTime = 0.0f;

private:
    IOvenSounds& m_sounds;
};
