/*
 * Runs real threads against the engine's CMutex and CThread. Each test passes a pointer to data on
 * its own stack as the thread argument and waits for the thread before that data goes away; the
 * results are read after the wait. Together they check exclusion, re-entrance, delivery of the
 * argument, a failed start and waiting with a time limit.
 */
#include "engine/core/base/Mutex.h"
#include "engine/core/base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/core/base/Exception.h"
#include "platform/base/Thread.h"

namespace {

using Engine::CMutex;
using Engine::CThread;

struct CCounterJob
{
    CMutex* mutex;
    long* counter;
    int rounds;
};

void CountUnderLock(void* argument)
{
    auto* job = static_cast<CCounterJob*>(argument);
    for (int i = 0; i < job->rounds; ++i) {
        EXPECT_TRUE(job->mutex->Lock());
        // A plain read-modify-write: only exclusion keeps the sum exact.
        const long value = *job->counter;
        *job->counter = value + 1;
        EXPECT_TRUE(job->mutex->Unlock());
    }
}

TEST(MutexThread, MutexExcludesTheOtherThreadAndIsReentrant)
{
    CMutex mutex;
    long counter = 0;
    // Both threads share this one job and only read it; the counter it points to is what the mutex
    // protects. Two threads with 20000 rounds each give 40000, and any lost update makes the sum
    // smaller.
    CCounterJob job{&mutex, &counter, 20000};
    CThread first;
    CThread second;
    first.Create(&CountUnderLock, &job);
    second.Create(&CountUnderLock, &job);
    EXPECT_TRUE(first.Wait());
    EXPECT_TRUE(second.Wait());
    EXPECT_EQ(counter, 40000);

    // The same thread locks twice without blocking itself, and each Lock needs its own Unlock.
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
}

struct CSeen
{
    // RecordArgument stores values from 1 to 256, so -1 left in place reveals a thread that never
    // ran.
    std::atomic<int> value{-1};
    std::atomic<uint64_t> threadId{0};
};

void RecordArgument(void* argument)
{
    auto* seen = static_cast<CSeen*>(argument);
    seen->threadId = Platform::GetCurrentThreadId();
    // Derives the value from the address received, so a thread handed another element's pointer
    // leaves its own element unset.
    seen->value = static_cast<int>(reinterpret_cast<uintptr_t>(seen) & 0xFF) + 1;
}

TEST(MutexThread, ThreadsStartedBackToBackEachGetTheirOwnArgument)
{
    constexpr int kCount = 12;
    CSeen seen[kCount];
    CThread threads[kCount];
    for (int i = 0; i < kCount; ++i)
        threads[i].Create(&RecordArgument, &seen[i]);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(threads[i].Wait());
        EXPECT_EQ(seen[i].value.load(), static_cast<int>(reinterpret_cast<uintptr_t>(&seen[i]) & 0xFF) + 1) << i;
        // The thread has already ended and been waited for, yet it still counts as created and
        // keeps its id.
        EXPECT_TRUE(threads[i].IsCreated());
        EXPECT_EQ(threads[i].GetId(), seen[i].threadId.load());
        EXPECT_NE(threads[i].GetId(), Platform::GetCurrentThreadId());
    }
}

TEST(MutexThread, CreateWithoutAFunctionThrowsTheEngineException)
{
    CThread thread;
    try {
        thread.Create(nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_STREQ(e.what(), "Engine::CThread::Create(...) : FAILED");
    }
    EXPECT_FALSE(thread.IsCreated());
    // Without a thread, Wait returns false, the same answer as for one still running; IsCreated
    // tells the two apart.
    EXPECT_FALSE(thread.Wait(0));
}

void WaitForRelease(void* argument)
{
    auto* release = static_cast<std::atomic<bool>*>(argument);
    while (!release->load())
        std::this_thread::yield();
}

TEST(MutexThread, WaitWithALimitReportsARunningThread)
{
    std::atomic<bool> release{false};
    CThread thread;
    thread.Create(&WaitForRelease, &release);
    // The thread can't finish before release is set, so this result doesn't depend on timing.
    EXPECT_FALSE(thread.Wait(0));
    // Must come before the wait below, which would otherwise never return.
    release = true;
    EXPECT_TRUE(thread.Wait(-1));
}

} // namespace
