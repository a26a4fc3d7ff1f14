// The unit's per-step update, in its fixed order: the held and released modes, messages and
// clocks, the emitters, the charge gauges, the dog's hint camera, the room, the balloon, the
// fall of the needs, the relax progress, the pattern (or the idle rules without one), the
// facing and the footprints.
#include <cmath>
#include <numbers>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/UnitPatterns.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitConstants.h"

namespace HotelObjects {

using Engine::Geometry::CVector2;

namespace {

constexpr double kPi = std::numbers::pi;
// While the last pattern was of this kind the unit does not turn to its hint target.
constexpr int32_t kPatternKeepsFromHint = 3;

// The facing is vertical when the drawing's direction is 1 or 3: direction 3 for 3pi/8 to
// 5pi/8, direction 1 for the sides that are neither 3, 4, 5 nor the mirrored 5, up to pi.
bool IsFacingVertical(float facing)
{
    const double a = facing;
    if (a >= 3 * kPi / 8 && a <= 5 * kPi / 8)
        return true;
    if ((a >= 11 * kPi / 8 && a <= 13 * kPi / 8) || (a >= 7 * kPi / 8 && a <= 9 * kPi / 8) ||
        a >= 15 * kPi / 8 || a <= kPi / 8)
        return false;
    return a <= kPi;
}

} // namespace

bool CHotelUnit::Update(double dt, double time)
{
    // A unit that has been shut down has no level to work in.
    if (!level)
        return false;
    // Held and released.
    if (UpdateHeldOrReleased(dt, time))
        return false;
    const auto step = float(dt);
    // Messages, selection countdown, talk printing, dance clock, room title.
    m_balloon.UpdateMessages(step);
    UpdateClocks(step);
    // Emitters.
    if (!isDog)
        m_emitters.UpdateEmitters(step, time);
    // Age and balloon clock.
    age += step;
    m_balloon.balloonClock += step;
    // Charge gauges with the need of the running charge command.
    const SPatternView view = DescribePattern();
    m_needs.UpdateChargeGauges(step, view.commandKind == kCommandCharge ? view.chargedNeed : -1);
    // Balloon alpha and the dog's hint camera.
    m_balloon.UpdateBalloonAlpha(step);
    if (isDog)
        m_hint.UpdateDogHintCamera(view);
    // Room.
    room = level->Rooms().FindRoom(roomId);
    // Balloon.
    m_balloon.UpdateBalloon();
    // Needs.
    m_needs.UpdateNeedsFall(step, view.commandKind == kCommandCharge ? view.chargedNeed : -1);
    // Relax progress.
    m_relax.UpdateRelaxProgress(step);
    // Pattern, or the idle rules.
    if (m_pattern)
        UpdateWithPattern(dt, time);
    else
        UpdateWithoutPattern(step);
    // Facing.
    UpdateFacing();
    // Footprints.
    UpdateFootprints(step);
    return false;
}

bool CHotelUnit::UpdateHeldOrReleased(double dt, double time)
{
    // The level's pointer modes: the player holds the selected unit under the pointer, or the
    // unit carries out the order it was dropped with.
    held = level->PointerInput().IsUnitUnderCursor(this) ? 1 : 0;
    released = level->PointerInput().IsDraggedUnit(this) ? 1 : 0;
    const Engine::Geometry::CPoint offset = level->Camera().GetDrawOffset();
    const CVector2 drawOffset{float(offset.x), float(offset.y)};
    if (held) {
        pointerPosition = level->PointerInput().GetHeldUnitPoint() + drawOffset;
        return true;
    }
    if (!released)
        return false;
    releasePoint = level->PointerInput().GetReleasedUnitPoint() + drawOffset;
    // Only the order runs. The drop ends when the order says so, and also when no order is
    // left to carry out (a drop that nothing ends would hold the pointer input for good).
    bool ended = m_pattern == nullptr;
    if (m_pattern) {
        // A path refused during the step ends the drop order at once and gives the unit its
        // kept order back (CLevelPointerInput::OnUnitPathRefused): the order whose step runs goes
        // only once the step has returned, as in UpdateWithPattern.
        m_stepping = m_pattern;
        const bool running = m_pattern->Update(dt, time);
        const bool done = m_pattern->dropOrderDone != 0;
        m_stepping = nullptr;
        if (m_endAfterStep) {
            EndPatternAfterStep();
            ended = m_pattern == nullptr;
        } else {
            ended = done || !running;
            if (!running)
                CancelCommand(false);
        }
    }
    if (ended)
        level->PointerInput().EndDropOrder();
    return true;
}

void CHotelUnit::UpdateClocks(float dt)
{
    selectionCountdown -= dt;
    // The talk balloon's letters.
    talkBalloon.printingEffect.Update(dt);
    m_dance.danceClock = state == kUnitDancing ? m_dance.danceClock + dt : 0.0f;
    // The room title (UnitRoomTitle.cpp).
    m_roomTitle.UpdateRoomTitle(dt);
}

void CHotelUnit::UpdateWithPattern(double dt, double time)
{
    const auto step = float(dt);
    const SPatternView view = DescribePattern();
    // The kind.
    lastPatternKind = view.kind;
    // A walking order waits while the pointer rests on the unit.
    bool runs = true;
    if (view.commandKind == kCommandMove) {
        if ((selected || !hovered) && selectionCountdown <= 0.0) {
            state = kUnitWalking;
        } else {
            if (!isDog && hovered && !selected)
                selectionCountdown = level->Resources().GetFloatSetting(kAfterHoverStandTime);
            state = kUnitStanding;
            runs = false;
        }
    } else {
        selectionCountdown = 0.0;
    }
    // Animation clock.
    if (state == kUnitWalking && !mover.pending)
        animationClock += step * walkAnimationRate;
    else if (state == kUnitDancing)
        animationClock += step;
    // The pattern's step; its end. A pattern cancelled or replaced during its own step goes
    //    once the step has returned, the order given then taking its place.
    bool ended = false;
    if (runs) {
        m_stepping = m_pattern;
        ended = !m_pattern->Update(dt, time);
        m_stepping = nullptr;
        if (m_endAfterStep) {
            EndPatternAfterStep();
            ended = false;
        }
    }
    if (ended) {
        if (mover.failed) {
            const float low = level->Resources().GetFloatSetting(kMinPOITime);
            const float high = level->Resources().GetFloatSetting(kMaxPOITime);
            poiWait = low == high ? low : level->GetRandom().RangeFloat(low, high);
            m_lastPOI.Reset();
        }
        CancelCommand(false);
        state = kUnitStanding;
        m_relax.DrawRelaxDelay();
        if (isDog && m_hint.hintActive && !m_hint.hintCamera)
            m_relax.timeUntilRelax = 0.0f;
        animationClock = 0.0f;
    }
    // Idle clocks.
    idleClock = 0.0f;
    talkClock = 0.0f;
    talkThreshold = 0.0f;
}

void CHotelUnit::UpdateWithoutPattern(float dt)
{
    // The pointer rests on the unit.
    if (!selected && hovered)
        selectionCountdown = level->Resources().GetFloatSetting(kAfterHoverStandTime);
    // Rest comes when nothing happens for a while.
    m_relax.StartRelax(dt);
    // Talk and idle clocks.
    if (!selected && !hovered) {
        talkClock += dt;
        idleClock += dt;
        StartTalk();
    } else {
        talkClock = 0.0f;
        idleClock = 0.0f;
        if (selected)
            poiWait = GetWalkAfterReleaseTime(room);
        m_currentPOI.Reset();
    }
    // Something to do.
    if (!selected && !hovered && !holdPosition &&
        (poiWait < idleClock || (m_hint.hintActive && lastPatternKind != kPatternKeepsFromHint)))
        ChooseSomethingToDo();
}

void CHotelUnit::UpdateFacing()
{
    if (!level)
        return;
    const SPatternView view = DescribePattern();
    // A relaxing character faces the viewer.
    if (!m_pattern && m_relax.relaxing && !isDog && !holdPosition && !IsFacingVertical(facing)) {
        facing = float(kPi / 2);
        return;
    }
    const CVector2 here = level->Navigation().CellToWorld(position.x, position.y);
    CVector2 vector;
    if (lookAtPending) {
        // A pending look.
        lookAtPending = 0;
        vector = {lookAtPoint.x - here.x, lookAtPoint.y - here.y};
    } else if (m_pattern && view.commandKind != kCommandMove && view.facesTarget) {
        // The pattern's target.
        vector = {view.targetPoint.x - here.x, view.targetPoint.y - here.y};
    } else {
        // The movement since the last change.
        const CVector2 before = level->Navigation().CellToWorld(rememberedCell.x, rememberedCell.y);
        vector = {here.x - before.x, here.y - before.y};
    }
    // A zero (or undefined) vector keeps the facing.
    if ((vector.x == 0.0f && vector.y == 0.0f) || std::isnan(vector.x) || std::isnan(vector.y))
        return;
    rememberedCell = position;
    double angle = std::atan2(double(vector.y), double(vector.x));
    if (angle < 0.0)
        angle += 2 * kPi;
    facing = float(angle);
}

void CHotelUnit::UpdateFootprints(float dt)
{
    if (!m_pattern || state != kUnitWalking || released)
        return;
    const float period = tuning.traceFrequency;
    // Neither a period nor an animation rate of 0 from the data may divide.
    if (period <= 0.0f || walkAnimationRate <= 0.0f)
        return;
    const float t = animationClock / walkAnimationRate;
    if (std::fmod(t, period) < std::fmod(t - dt, period)) {
        // A step: the second foot in every other period.
        const bool secondFoot = std::fmod(t, 2.0f * period) >= period;
        const CVector2 feet = level->Navigation().CellToWorld(position.x, position.y);
        level->Traces().Add(float(facing + kPi / 2.0), secondFoot, isDog != 0, feet.x, feet.y);
    }
}

} // namespace HotelObjects
