/*
 * Answers processor questions from the hardware or the system unless a test has put a replacement
 * in place. The replacements are atomics shared by the whole process. Those for CPUID apply only
 * while the test-mode flag is set, whereas the time-stamp hook and the processor count take effect
 * as soon as they are non-null or nonzero.
 */
#include "platform/base/Cpu.h"

#include <unistd.h>

#include <atomic>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#define ORV_HAVE_X86 1
#else
#define ORV_HAVE_X86 0
#endif

namespace Platform {

namespace {
std::atomic<CpuidHook> g_cpuidHook{nullptr};
std::atomic<bool> g_cpuidTestMode{false};
std::atomic<bool> g_cpuidAvailable{true};
std::atomic<TimeStampHook> g_tscHook{nullptr};
std::atomic<uint32_t> g_processorCount{0};
} // namespace

bool HasCpuid()
{
    if (g_cpuidTestMode.load())
        return g_cpuidAvailable.load();
    return ORV_HAVE_X86 != 0;
}

bool Cpuid(uint32_t leaf, CpuidWords* words)
{
    *words = CpuidWords{};
    if (g_cpuidTestMode.load()) {
        if (!g_cpuidAvailable.load())
            return false;
        CpuidHook hook = g_cpuidHook.load();
        // A refused leaf has its words cleared again, since the hook may have written some, yet
        // the call still succeeds; only a missing CPUID returns false.
        if (hook != nullptr && !hook(leaf, words))
            *words = CpuidWords{};
        return true;
    }
#if ORV_HAVE_X86
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    words->eax = a;
    words->ebx = b;
    words->ecx = c;
    words->edx = d;
    return true;
#else
    return false;
#endif
}

uint64_t ReadTimeStampCounter()
{
    if (TimeStampHook hook = g_tscHook.load())
        return hook();
#if ORV_HAVE_X86
    return __rdtsc();
#else
    return 0;
#endif
}

uint32_t GetProcessorCount()
{
    if (uint32_t count = g_processorCount.load())
        return count;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1u;
}

void SetTestCpuid(bool available, CpuidHook hook)
{
    // The flag is stored last, so a thread that sees test mode on also finds the new hook and
    // availability.
    g_cpuidHook.store(hook);
    g_cpuidAvailable.store(available);
    g_cpuidTestMode.store(true);
}

void RestoreCpuid()
{
    g_cpuidTestMode.store(false);
    g_cpuidHook.store(nullptr);
    g_cpuidAvailable.store(true);
}

void SetTestTimeStampCounter(TimeStampHook hook)
{
    g_tscHook.store(hook);
}

void SetTestProcessorCount(uint32_t count)
{
    g_processorCount.store(count);
}

} // namespace Platform
