#include "engine/controls/Slider.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"

namespace Engine::Controls {

void CSlider::SetRange(int32_t minimum, int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_position = std::clamp(m_position, minimum, std::max(minimum, maximum));
}

bool CSlider::SetPos(int32_t position)
{
    position = std::clamp(position, m_minimum, std::max(m_minimum, m_maximum));
    if (position == m_position)
        return false;
    m_position = position;
    return true;
}

bool CSlider::SetPosAndNotify(int32_t position)
{
    if (!SetPos(position))
        return false;
    if (CBaseControl* parent = GetParentPtr(); parent && parent->GetRefCount() > 0)
        SendNotification(parent, this, 0, nullptr);
    return true;
}

} // namespace Engine::Controls
