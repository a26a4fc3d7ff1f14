#pragma once
// The lock of code shared between the main thread and the sound worker thread
// (the sample manager, the sound driver's voices). The same thread may lock it
// again while it holds it; every Lock is paired with an Unlock.
#include "platform/base/CriticalSection.h"

namespace Engine {

class CMutex
{
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Waits without a time limit; true once the lock is held.
    bool Lock();
    // True once the lock is released.
    bool Unlock();

private:
    Platform::CCriticalSection m_section;
};

} // namespace Engine
