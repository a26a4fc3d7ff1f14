#include "platform/base/Thread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace Platform {

struct ThreadRecord
{
    // Shared between the handle and the running thread, so that closing a handle
    // early never frees what the thread still writes to. A member type rather than a
    // file-local one: the record is declared in the header, and in a unity batch GCC warns
    // (-Wsubobject-linkage) about a field of a file-local type in it.
    struct State
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        uint32_t exitCode = 0;
    };

    std::thread thread;
    std::shared_ptr<State> state;
};

ThreadHandle CreateThread(ThreadProc proc, void* argument)
{
    if (proc == nullptr)
        return nullptr;
    auto* record = new (std::nothrow) ThreadRecord;
    if (record == nullptr)
        return nullptr;
    record->state = std::make_shared<ThreadRecord::State>();
    try {
        record->thread = std::thread([state = record->state, proc, argument] {
            const uint32_t code = proc(argument);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->exitCode = code;
            state->finished = true;
            state->done.notify_all();
        });
    } catch (const std::system_error&) {
        delete record;
        return nullptr;
    }
    return record;
}

bool WaitForThread(ThreadHandle thread, int32_t timeoutMs)
{
    if (thread == nullptr)
        return false;
    {
        std::unique_lock<std::mutex> lock(thread->state->mutex);
        if (timeoutMs < 0)
            thread->state->done.wait(lock, [&] { return thread->state->finished; });
        else if (!thread->state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                               [&] { return thread->state->finished; }))
            return false;
    }
    if (thread->thread.joinable())
        thread->thread.join();
    return true;
}

uint32_t GetThreadExitCode(ThreadHandle thread)
{
    if (thread == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(thread->state->mutex);
    return thread->state->exitCode;
}

void CloseThread(ThreadHandle thread)
{
    if (thread == nullptr)
        return;
    if (thread->thread.joinable()) {
        bool finished;
        {
            std::lock_guard<std::mutex> lock(thread->state->mutex);
            finished = thread->state->finished;
        }
        if (finished)
            thread->thread.join();
        else
            thread->thread.detach();
    }
    delete thread;
}

uint64_t GetCurrentThreadId()
{
    return static_cast<uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

} // namespace Platform
