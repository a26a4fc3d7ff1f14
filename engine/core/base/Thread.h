#pragma once
// A thread started by the engine (the sound driver's worker thread).
#include <cstdint>

#include "platform/base/Thread.h"

namespace Engine {

class CThread
{
public:
    using Function = void (*)(void* argument);

    CThread() = default;
    // A thread still running is left to end on its own.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts function(argument) on a new thread; the thread's exit code is 0.
    // Throws CException "Engine::CThread::Create(...) : FAILED" when no thread
    // can be made. Several threads may be started at the same time: each start
    // hands its function and argument over on its own. A thread object that
    // already holds a thread lets that one go first.
    void Create(Function function, void* argument);

    // Waits until the thread has ended; timeoutMs < 0 waits without a limit.
    // False on timeout or when no thread was started.
    bool Wait(int32_t timeoutMs = -1);

    bool IsCreated() const { return m_handle != nullptr; }
    // The thread's id (as Platform::GetCurrentThreadId reports it inside the thread); 0 before Create.
    uint64_t GetId() const { return m_id; }

private:
    Platform::ThreadHandle m_handle = nullptr;
    uint64_t m_id = 0;
};

} // namespace Engine
