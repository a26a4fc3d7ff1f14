#pragma once
// Thread start and join, shaped after a start routine taking one pointer argument.
#include <cstdint>

namespace Platform {

using ThreadProc = uint32_t (*)(void* argument);

struct ThreadRecord;
using ThreadHandle = ThreadRecord*;

// Starts proc(argument) on a new thread; returns nullptr when the thread cannot be made.
ThreadHandle CreateThread(ThreadProc proc, void* argument);
// Waits until the thread has ended; returns false on timeout. timeoutMs < 0 waits forever.
bool WaitForThread(ThreadHandle thread, int32_t timeoutMs);
// The start routine's return value; valid after WaitForThread returned true.
uint32_t GetThreadExitCode(ThreadHandle thread);
// Releases the handle; a thread still running is detached and ends on its own.
void CloseThread(ThreadHandle thread);
uint64_t GetCurrentThreadId();

} // namespace Platform
