/*
 * Covers the screen with black whose opacity follows a timed fade. Update takes the pending
 * command, moves m_fadeAmount toward 0 or 1 and fires the finished event at the end; Draw turns
 * the amount into an alpha between the two configured ones.
 */
#include "engine/controls/ScreenFadeControl.h"

#include <limits>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"

namespace Engine::Controls {

CScreenFadeControl::~CScreenFadeControl() { m_finishedEvent.Clear(); }

void CScreenFadeControl::ApplyStyleAttributes()
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    // One variable serves all four reads, because a member is assigned only when its property was
    // found as a float; otherwise it keeps its value.
    float value = 0.0f;
    if (ReadFloatProperty(*object, "fade_amount", value))
        m_fadeAmount = value;
    if (ReadFloatProperty(*object, "fade_duration", value))
        m_fadeDuration = value;
    if (ReadFloatProperty(*object, "fade_in_alpha", value))
        m_fadeInAlpha = value;
    if (ReadFloatProperty(*object, "fade_out_alpha", value))
        m_fadeOutAlpha = value;
}

void CScreenFadeControl::Update(double, double step)
{
    // A command takes effect within this same step. It sets only the direction, so reversing a
    // running fade continues from the current amount.
    switch (m_pendingCommand) {
    case COMMAND_FADE_IN:
        m_running = 1;
        m_direction = 0;
        break;
    case COMMAND_FADE_OUT:
        m_running = 1;
        m_direction = 1;
        break;
    case COMMAND_STOP: m_running = 0; break;
    default: break;
    }
    m_pendingCommand = COMMAND_NONE;
    if (!m_running)
        return;
    // A duration of 0 (or less) runs to the end in one step instead of dividing by it.
    const double delta = m_fadeDuration > 0.0f ? step / double(m_fadeDuration) : std::numeric_limits<double>::infinity();
    bool ended = false;
    if (m_direction == 1) {
        m_fadeAmount += delta;
        // The end is reached only by passing 1. With duration 2 and steps of 0.5 the amount grows
        // by 0.25: the fourth step gives exactly 1 and the fifth ends the fade.
        if (m_fadeAmount > 1.0) {
            m_fadeAmount = 1.0;
            ended = true;
        }
    } else {
        m_fadeAmount -= delta;
        if (m_fadeAmount < 0.0) {
            m_fadeAmount = 0.0;
            ended = true;
        }
    }
    if (ended) {
        // Stopped before the event fires, so the handlers find the fade no longer running; the
        // reference keeps the control alive if one of them releases it.
        m_running = 0;
        ref_ptr<CScreenFadeControl> self(this);
        m_finishedEvent.Fire(this, CEventControlParams());
    }
}

void CScreenFadeControl::Draw(CControlsDrawContext& context)
{
    // Blends linearly by the curve's value: alphas 0 and 0.8 with a curve value of 0.5 give 0.4.
    const double alpha = m_fadeInAlpha + (double(m_fadeOutAlpha) - m_fadeInAlpha) * FadeCurve(m_fadeAmount);
    CBaseControl* root = GetManager() ? GetManager()->GetDesktopPtr() : nullptr;
    if (alpha >= 0.001 && root) {
        // The whole screen, wherever this control lies: unclipped, relative to the origin.
        const CControlsDrawContext::SState kept = context.GetState();
        CControlsDrawContext::SState unclipped = kept;
        unclipped.clipOn = false;
        context.SetState(unclipped);
        const SControlRect screen = root->GetScreenRect();
        context.FillRect(screen.left - kept.originX, screen.top - kept.originY, screen.Width(), screen.Height(),
                         CColor::ToPacked(0.0f, 0.0f, 0.0f, float(alpha)));
        // The clip must be back before the children are drawn, which then appear over the black.
        context.SetState(kept);
    }
    DrawChildren(context);
}

} // namespace Engine::Controls
