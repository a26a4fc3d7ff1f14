#pragma once
// Engine::Controls::CScreenFadeControl: darkens the whole screen by a fade amount that runs
// between 0 (faded in) and 1 (faded out) over a duration. A run is started or stopped by a
// pending command that the next update applies; a run that reaches its end fires the
// finished event.
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlEvent.h"

namespace Engine::Controls {

class CScreenFadeControl : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CScreenFadeControl, CBaseControl)

public:
    using CFinishedEvent = CControlEvent<CScreenFadeControl, CEventControlParams>;
    // Pending commands.
    enum ECommand : int32_t
    {
        COMMAND_NONE = 0,
        COMMAND_FADE_IN = 1,  // run towards amount 0
        COMMAND_FADE_OUT = 2, // run towards amount 1
        COMMAND_STOP = 3,
    };

    ~CScreenFadeControl() override;

    // Reads only its own words: "fade_amount", "fade_duration", "fade_in_alpha",
    // "fade_out_alpha".
    void ApplyStyleAttributes() override;
    void Update(double time, double step) override;
    void Draw(CControlsDrawContext& context) override;
    // Shapes the fade; the amount unchanged here.
    virtual double FadeCurve(double amount) { return amount; }

    void SetPendingCommand(ECommand command) { m_pendingCommand = command; }
    int32_t GetPendingCommand() const { return m_pendingCommand; }
    double GetFadeAmount() const { return m_fadeAmount; }
    void SetFadeAmount(double amount) { m_fadeAmount = amount; }
    float GetFadeDuration() const { return m_fadeDuration; }
    void SetFadeDuration(float duration) { m_fadeDuration = duration; }
    float GetFadeInAlpha() const { return m_fadeInAlpha; }
    float GetFadeOutAlpha() const { return m_fadeOutAlpha; }
    void SetFadeAlphas(float fadeInAlpha, float fadeOutAlpha)
    {
        m_fadeInAlpha = fadeInAlpha;
        m_fadeOutAlpha = fadeOutAlpha;
    }
    bool IsRunning() const { return m_running != 0; }
    int32_t GetDirection() const { return m_direction; }
    CFinishedEvent& GetFinishedEvent() { return m_finishedEvent; }

private:
    double m_fadeAmount = 0.0;
    float m_fadeDuration = 0.5f;
    float m_fadeOutAlpha = 1.0f;
    float m_fadeInAlpha = 0.0f;
    uint8_t m_direction = 0;
    int32_t m_pendingCommand = COMMAND_NONE;
    uint8_t m_running = 0;
    CFinishedEvent m_finishedEvent;
};

} // namespace Engine::Controls
