#pragma once
// Interim scroll bar of the list until the slider control lands: range, position and the
// notifying position change. Replaced by the slider control.
#include "engine/controls/BaseControl.h"

namespace Engine::Controls {

class CSlider : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CSlider, CBaseControl)

public:
    int32_t GetPos() const { return m_position; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    void SetRange(int32_t minimum, int32_t maximum);
    bool SetPos(int32_t position);
    bool SetPosAndNotify(int32_t position);

private:
    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 0;
};

} // namespace Engine::Controls
