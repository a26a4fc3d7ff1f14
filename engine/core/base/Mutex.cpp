/*
 * Forwards to the platform's critical section; both calls return true unconditionally.
 */
#include "engine/core/base/Mutex.h"

namespace Engine {

bool CMutex::Lock()
{
    m_section.Enter();
    return true;
}

bool CMutex::Unlock()
{
    m_section.Leave();
    return true;
}

} // namespace Engine
