#pragma once
// Operating-system version, processor description, memory status and the system language,
// shaped after the version, system-information and memory-status records the log reports.
// Tests can replace the version and memory records.
#include <cstdint>
#include <string>

namespace Platform {

// Platform ids as the version record reports them.
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;
constexpr uint32_t kPlatformNT = 2;

struct OsVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t platformId = 0;
    std::string servicePack;  // the rest of the kernel's release text here
};

// Fills the record from the running kernel (uname). The platform id is kPlatformNT: this
// system belongs to the family with per-user folders, never to the old 9x family.
bool GetOsVersion(OsVersion* version);

struct SystemInfoRecord
{
    uint32_t numberOfProcessors = 1;
    uint32_t processorType = 0;          // 8664 for x86-64, 586 for 32-bit x86
    uint32_t processorArchitecture = 0;  // 9 x86-64, 0 x86, 0xFFFF unknown
    uint32_t processorLevel = 0;         // processor family
    uint32_t processorRevision = 0;      // model << 8 | stepping
};

// Processor count from the system, family/model/stepping from CPUID leaf 1 (so the
// injectable CPUID words of Cpu.h apply).
void GetSystemInfo(SystemInfoRecord* info);

struct MemoryStatus
{
    uint32_t memoryLoad = 0;  // percent of physical memory in use
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalPageFile = 0;
    uint64_t availablePageFile = 0;
    uint64_t totalVirtual = 0;
    uint64_t availableVirtual = 0;
};

// Physical memory and swap from the system, the address space of this process.
bool GlobalMemoryStatus(MemoryStatus* status);

// The system language from the locale environment (LC_ALL, LC_MESSAGES, LANG in that order):
// the language part in upper case ("de_DE.UTF-8" gives "DE"); empty for "C", "POSIX" or none.
std::string GetSystemLanguage();

// Test hooks: a non-null record replaces the system's answer; nullptr restores it.
void SetTestOsVersion(const OsVersion* version);
void SetTestMemoryStatus(const MemoryStatus* status);

} // namespace Platform
