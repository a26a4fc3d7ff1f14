#pragma once
// What the application knows about the machine, written into the log at start-up: the
// processor information block ("CPU Info") and the Application Info block; and the report of
// the loaded resources that the game asks for.
#include "engine/core/text/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

// Processor feature bits.
enum : uint32_t
{
    CPU_FEATURE_RDTSC = 0x1,
    CPU_FEATURE_MMX = 0x2,
    CPU_FEATURE_MMXEXT = 0x4,
    CPU_FEATURE_3DNOW = 0x10,
    CPU_FEATURE_3DNOWEXT = 0x20,
    CPU_FEATURE_SSE = 0x40,
    CPU_FEATURE_SSE2 = 0x80,
    CPU_FEATURE_TM = 0x200,
    CPU_FEATURE_ACPI = 0x400,
    CPU_FEATURE_POWER_CLOCK = 0x800,
};

struct SCpuInfo
{
    uint32_t features = 0;
    uint32_t speed = 0;  // MHz, 0 when not measured
    uint32_t processors = 1;
};

// The process's block (features 0, speed 0, one processor until filled).
SCpuInfo& GetCpuInfo();
// Detects the features, measures the speed (about 10 ms), counts the processors and writes
// the "CPU Info" log section.
void FillCpuInfo(SCpuInfo& block);

// The "Application Info", "Operation System Info", "System Info" and "Memory Status"
// sections. Returns the available physical memory in bytes.
uint64_t LogApplicationInfo(const CString& title);
// The "Date/Time: " text for a local time and its offset from UTC in minutes.
CString FormatDateTime(int year, int month, int day, int hour, int minute, int second, int32_t gmtOffsetMinutes);

// The resource report: the application gathers the names from the resource managers.
struct SResourceList
{
    const char* section;              // "SampleFileManager", "PlaceFileManager", ...
    std::vector<CString> names;       // the loaded files still alive, in the manager's order
};
struct SResourceReport
{
    std::vector<SResourceList> managers;
    // Writes the graphics drivers' video-memory lines into the "Video Memory" section.
    std::function<void()> writeVideoMemory;
    int deviceObjects = 0;
};
// One section "CApplication::ReportResources()" with the lists, "Video Memory" and
// "Device Objects : %d".
void WriteResourceReport(const SResourceReport& report);

} // namespace Engine
