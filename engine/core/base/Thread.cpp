#include "engine/core/base/Thread.h"

#include <condition_variable>
#include <mutex>

#include "engine/core/base/Exception.h"

namespace Engine {

namespace {

// The start record of one Create call. It lives on the starting thread's stack;
// Create waits until the new thread has taken the function and argument out of
// it, so several threads can be started at once without sharing a record.
struct StartRecord
{
    CThread::Function function = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    std::condition_variable taken;
    bool isTaken = false;
    uint64_t id = 0;
};

uint32_t Trampoline(void* parameter)
{
    CThread::Function function;
    void* argument;
    {
        auto* record = static_cast<StartRecord*>(parameter);
        std::lock_guard<std::mutex> lock(record->mutex);
        function = record->function;
        argument = record->argument;
        record->id = Platform::GetCurrentThreadId();
        record->isTaken = true;
        record->taken.notify_one();
        // The record must not be touched after the lock is released.
    }
    function(argument);
    return 0;
}

} // namespace

CThread::~CThread()
{
    if (m_handle)
        Platform::CloseThread(m_handle);
}

void CThread::Create(Function function, void* argument)
{
    if (m_handle) {
        Platform::CloseThread(m_handle);
        m_handle = nullptr;
        m_id = 0;
    }

    StartRecord record;
    record.function = function;
    record.argument = argument;
    Platform::ThreadHandle handle = function ? Platform::CreateThread(&Trampoline, &record) : nullptr;
    if (!handle)
        throw CException("Engine::CThread::Create(...) : FAILED");

    std::unique_lock<std::mutex> lock(record.mutex);
    record.taken.wait(lock, [&] { return record.isTaken; });
    m_handle = handle;
    m_id = record.id;
}

bool CThread::Wait(int32_t timeoutMs)
{
    return m_handle && Platform::WaitForThread(m_handle, timeoutMs);
}

} // namespace Engine
