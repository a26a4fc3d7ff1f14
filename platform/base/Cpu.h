#pragma once
// Processor identification (CPUID), the time-stamp counter (RDTSC) and the processor count.
// Tests replace the CPUID words, the time-stamp counter and the processor count, so that
// detection code is checked against known processors instead of the machine it runs on.
#include <cstdint>

namespace Platform {

struct CpuidWords
{
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// True when the processor has the CPUID instruction (always on x86-64; tests may say no).
bool HasCpuid();
// Executes CPUID for a leaf (sub-leaf 0). The caller checks the leaf against the maximum leaf
// reported by leaf 0 or 0x80000000, as the instruction requires. Returns false without CPUID.
bool Cpuid(uint32_t leaf, CpuidWords* words);
// The processor's time-stamp counter.
uint64_t ReadTimeStampCounter();
// Number of processors the system has online (at least 1).
uint32_t GetProcessorCount();

// Test hooks; nullptr restores the real instruction.
// A hook answers one leaf; returning false means "no such leaf" (the words read as zero).
using CpuidHook = bool (*)(uint32_t leaf, CpuidWords* words);
// available = false makes HasCpuid() false (a processor without CPUID).
void SetTestCpuid(bool available, CpuidHook hook);
void RestoreCpuid();
using TimeStampHook = uint64_t (*)();
void SetTestTimeStampCounter(TimeStampHook hook);
// 0 restores the real count.
void SetTestProcessorCount(uint32_t count);

} // namespace Platform
