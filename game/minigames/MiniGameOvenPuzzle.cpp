/*
 * Press only records a target, AdvanceMove flips the place on arrival, and AdvanceBaking turns
 * that flag into the bake and lock timers read by the drawing queries. Because baking advances
 * before the move, a switch first affects the timers on the next update.
 */
#include "game/minigames/MiniGameOvenPuzzle.h"

#include <algorithm>

bool COvenPuzzle::Press(int32_t steps, bool finished)
{
    if (finished || moving)
        return false;
    // The sum stays unwrapped and PlaceOf reduces it on arrival: 6 + 3 gives 9, which is place 2.
    pointerTarget = pointer + steps;
    moving = true;
    return true;
}

bool COvenPuzzle::AdvanceClosing(float step)
{
    endTime += 0.5f * step;
    return endTime >= 1.0f;
}

void COvenPuzzle::AdvanceBaking(float step)
{
    for (int32_t i = 0; i < kPlaces; ++i) {
        const size_t k = size_t(i);
        bake[k] = std::clamp(bake[k] + (states[k] ? step / kBakeLength : 0.0f), 0.0f, 1.0f);
        lockTimer[k] = std::clamp(lockTimer[k] + (states[k] ? 0.0f : step), 0.0f, 1.0f);
        if (lockTimer[k] > 0.0f)
            bake[k] = 0.0f;
    }
}

void COvenPuzzle::AdvanceMove(float step)
{
    if (!moving)
        return;
    moveTime += step;
    if (!(moveTime > kMoveLength))
        return;
    pointer = pointerTarget;
    moveTime = 0.0f;
    moving = false;
    const size_t place = size_t(PlaceOf(pointerTarget));
    states[place] = !states[place];
    if (states[place]) {
        m_sounds.PlayDuff();
        // Otherwise the timer would stay positive and AdvanceBaking would clear the bake on every
        // step.
        lockTimer[place] = 0.0f;
    }
}

float COvenPuzzle::FlameAlpha(int32_t place) const { return std::min(bake[size_t(place)] / kFlameShare, 1.0f); }

float COvenPuzzle::CookieAlpha(int32_t place) const
{
    return std::clamp((bake[size_t(place)] - kFlameShare) / (1.0f - kFlameShare), 0.0f, 1.0f);
}

bool COvenPuzzle::IsLockShown(int32_t place) const
{
    const float t = lockTimer[size_t(place)];
    return t > 0.0f && t < kLockShown;
}

bool COvenPuzzle::IsEmitting(int32_t place) const
{
    const float a = CookieAlpha(place);
    return a > 0.0f && a < 1.0f && !(lockTimer[size_t(place)] > 0.0f);
}

float COvenPuzzle::PointerAngle(float startStopAngle, float targetStopAngle) const
{
    if (!moving)
        return startStopAngle;
    float target = targetStopAngle;
    // A full turn keeps the sweep forward: from 5.0 to 1.0 it runs to about 7.28.
    if (startStopAngle > target)
        target += 6.2831855f;
    return startStopAngle + EaseInOut(moveTime, 1.0f, 1.0f) * (target - startStopAngle);
}

float COvenPuzzle::EaseInOut(float t, float a, float d)
{
    const float s = a + d;
    if (s == 0.0f)
        return t;
    // Shares are scaled to sum to 1: a = d = 1 become 0.5 each, so t = 0.25 gives 0.125.
    if (s > 1.0f) {
        a = a / s;
        d = d / s;
    }
    const float g = 1.0f / (2.0f - a - d);
    if (t < a)
        return t * t * g / a;
    if (t < 1.0f - d)
        return g * (2.0f * t - a);
    // Avoids dividing by a zero d below.
    if (d == 0.0f)
        return 1.0f;
    const float u = 1.0f - t;
    return 1.0f - u * u * g / d;
}
