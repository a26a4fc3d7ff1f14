/*
 * Gathers facts about the machine and writes them to the log, one named section for each subject.
 * FillCpuInfo fills a processor block in a fixed order: features first, because the speed
 * measurement must know whether the time-stamp counter can be read, then speed and processor
 * count. LogApplicationInfo queries the platform layer anew on each call and hands the free
 * physical memory back to its caller. WriteResourceReport prints lists that its caller has already
 * gathered. All output goes through the one CLog instance, so each BeginSection needs its matching
 * EndSection.
 */
#include "engine/app/SystemInfoLog.h"

#include "engine/core/io/Log.h"
#include "platform/base/Cpu.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/Time.h"

#include <cstdlib>

namespace Engine {

SCpuInfo& GetCpuInfo()
{
    // Made on the first call and shared by all later ones; it holds the defaults of SCpuInfo until
    // FillCpuInfo is run on it.
    static SCpuInfo block;
    return block;
}

namespace {

uint32_t DetectFeatures()
{
    if (!Platform::HasCpuid())
        return 0;
    Platform::CpuidWords words;
    uint32_t standard = 0;
    uint32_t extended = 0;
    uint32_t signature = 0;
    uint32_t maxLeaf = 0;
    uint32_t maxExtended = 0;
    // Leaf 0 returns the highest standard leaf and leaf 0x80000000 the highest extended one. The
    // later queries are made only when their leaf is within that range, since a processor may
    // answer an unknown leaf with unrelated values. A failed query leaves its word at 0 and so
    // sets no feature.
    if (Platform::Cpuid(0, &words))
        maxLeaf = words.eax;
    if (maxLeaf >= 1 && Platform::Cpuid(1, &words)) {
        standard = words.edx;
        signature = words.eax;
    }
    if (Platform::Cpuid(0x80000000u, &words))
        maxExtended = words.eax;
    if (maxExtended >= 0x80000001u && Platform::Cpuid(0x80000001u, &words))
        extended = words.edx;

    uint32_t features = 0;
    if (standard & (1u << 4)) features |= CPU_FEATURE_RDTSC;
    if (standard & (1u << 23)) features |= CPU_FEATURE_MMX;
    if (standard & (1u << 22)) features |= CPU_FEATURE_ACPI;
    if (standard & (1u << 29)) features |= CPU_FEATURE_TM;
    if (standard & (1u << 25)) features |= CPU_FEATURE_SSE;
    if (standard & (1u << 26)) features |= CPU_FEATURE_SSE2;
    if (extended & (1u << 22)) features |= CPU_FEATURE_MMXEXT;
    if (extended & (1u << 31)) features |= CPU_FEATURE_3DNOW;
    if (extended & (1u << 30)) features |= CPU_FEATURE_3DNOWEXT;

    // The processor's own power-managed clock, from the advanced power-management leaf.
    uint32_t power = 0;
    if (maxExtended >= 0x80000007u && Platform::Cpuid(0x80000007u, &words))
        power = words.edx;
    // The family fields are cut out of the leaf 1 signature. For example 0x00100F42 gives family
    // 15, extended family 1 and extended model 0, so the first branch below decides, by bit 7
    // alone.
    const uint32_t family = (signature >> 8) & 0xF;
    const uint32_t extendedFamily = (signature >> 20) & 0xFF;
    const uint32_t extendedModel = (signature >> 16) & 0xF;
    if (extendedFamily != 0) {
        if (power & (1u << 7))
            features |= CPU_FEATURE_POWER_CLOCK;
    } else if (family == 15 && extendedModel <= 6) {
        // Both bits are required: a power word of 0x2 or 0x4 alone does not set the feature.
        if ((power & 0x6u) == 0x6u)
            features |= CPU_FEATURE_POWER_CLOCK;
    }
    return features;
}

// Time-stamp counts over 10 ms of the performance counter, divided into MHz.
uint32_t MeasureSpeed(uint32_t features)
{
    // Raising the thread to the highest priority needs privileges that a game does not have
    // here; the measurement runs at the normal priority.
    int64_t frequency = 0;
    if (!Platform::QueryPerformanceFrequency(&frequency) || frequency <= 0)
        return 0;
    int64_t start = 0;
    Platform::QueryPerformanceCounter(&start);
    // Without RDTSC both readings are 0, so the speed comes out as 0, which stands for not
    // measured.
    const uint64_t tscStart = (features & CPU_FEATURE_RDTSC) != 0 ? Platform::ReadTimeStampCounter() : 0;
    int64_t now = start;
    // A hundredth of the counter frequency is 10 ms: at 10,000,000 counts per second the loop
    // spins until 100,000 have passed.
    do {
        Platform::QueryPerformanceCounter(&now);
    } while (now - start < frequency / 100);
    const uint64_t tscEnd = (features & CPU_FEATURE_RDTSC) != 0 ? Platform::ReadTimeStampCounter() : 0;
    // Ten milliseconds are 10,000 microseconds, and counts per microsecond are MHz: 30,000,000
    // counts give 3000.
    return static_cast<uint32_t>((tscEnd - tscStart) / 10000u);
}

} // namespace

void FillCpuInfo(SCpuInfo& block)
{
    block.features = DetectFeatures();
    block.speed = MeasureSpeed(block.features);
    block.processors = Platform::GetProcessorCount();

    CLog& log = CLog::Get();
    log.BeginSection("CPU Info");
    if (block.speed != 0)
        log.WriteLine("Speed : %d MHz", static_cast<int>(block.speed));
    log.WriteLine("Number of Processors : %d", static_cast<int>(block.processors));
    log.WriteLine("Endian : %s", "Little");
    // The table's order is the order in the log. CPU_FEATURE_POWER_CLOCK has no entry, so it is
    // detected but not printed.
    static const struct { uint32_t bit; const char* name; } names[] = {
        {CPU_FEATURE_RDTSC, " RDTSC"}, {CPU_FEATURE_MMX, " MMX"},     {CPU_FEATURE_MMXEXT, " MMXExt"},
        {CPU_FEATURE_3DNOW, " 3DNow"}, {CPU_FEATURE_3DNOWEXT, " 3DNowExt"}, {CPU_FEATURE_SSE, " SSE"},
        {CPU_FEATURE_SSE2, " SSE2"},   {CPU_FEATURE_ACPI, " ACPI"},   {CPU_FEATURE_TM, " TM"},
    };
    log.Write("Features :");
    for (const auto& entry : names) {
        if (block.features & entry.bit)
            log.WriteRaw("%s", entry.name);
    }
    log.WriteRawLine("%s", "");
    log.EndSection();
}

CString FormatDateTime(int year, int month, int day, int hour, int minute, int second, int32_t gmtOffsetMinutes)
{
    // The sign is taken apart from the number because the hours alone would lose it: an offset of
    // -30 has 0 hours and must read GMT-0:30. An offset of -210 reads GMT-3:30.
    const char sign = gmtOffsetMinutes >= 0 ? '+' : '-';
    const int32_t magnitude = std::abs(gmtOffsetMinutes);
    return FormatString("%d-%02d-%02d %02d:%02d:%02d GMT%c%d:%02d", year, month, day, hour, minute, second, sign,
                        static_cast<int>(magnitude / 60), static_cast<int>(magnitude % 60));
}

uint64_t LogApplicationInfo(const CString& title)
{
    CLog& log = CLog::Get();

    log.BeginSection("Application Info");
    log.WriteLine("Name : %s", title.c_str());
    log.WriteLine("Compiled at : %s, %s", __DATE__, __TIME__);
    Platform::SystemTime now;
    Platform::GetLocalTime(&now);
    const int32_t offset = Platform::GetGmtOffsetMinutes();
    log.WriteLine("Date/Time: %s",
                  FormatDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second, offset).c_str());
    log.EndSection();

    Platform::OsVersion version;
    Platform::GetOsVersion(&version);
    log.BeginSection("Operation System Info");
    log.WriteLine("Version : %d.%d", static_cast<int>(version.major), static_cast<int>(version.minor));
    log.WriteLine("Patch Version : %s", version.servicePack.c_str());
    log.WriteLine("Build Number : %d", static_cast<int>(version.build));
    log.WriteLine("Platform : %d", static_cast<int>(version.platformId));
    log.EndSection();

    Platform::SystemInfoRecord system;
    Platform::GetSystemInfo(&system);
    log.BeginSection("System Info");
    log.WriteLine("Number of Processors : %d", static_cast<int>(system.numberOfProcessors));
    log.WriteLine("Processor Type : %d", static_cast<int>(system.processorType));
    log.WriteLine("Processor Architecture : %d", static_cast<int>(system.processorArchitecture));
    log.WriteLine("Processor Level : %d", static_cast<int>(system.processorLevel));
    log.WriteLine("Processor Revision : %d", static_cast<int>(system.processorRevision));
    log.EndSection();

    Platform::MemoryStatus memory;
    Platform::GlobalMemoryStatus(&memory);
    // The shift divides by 1,048,576 and rounds down, so less than one megabyte reads as 0.
    const auto megabytes = [](uint64_t bytes) { return static_cast<unsigned>(bytes >> 20); };
    log.BeginSection("Memory Status");
    log.WriteLine("Memory Load : %d%%", static_cast<int>(memory.memoryLoad));
    log.WriteLine("Total Physically : %u MB", megabytes(memory.totalPhysical));
    log.WriteLine("Avail. Physically : %u MB", megabytes(memory.availablePhysical));
    log.WriteLine("Total Page File : %u MB", megabytes(memory.totalPageFile));
    log.WriteLine("Avail. Page File : %u MB", megabytes(memory.availablePageFile));
    log.WriteLine("Total Virtual : %u MB", megabytes(memory.totalVirtual));
    log.WriteLine("Avail. Virtual : %u MB", megabytes(memory.availableVirtual));
    log.EndSection();
    // In bytes, from the same snapshot as the lines above, so it agrees with the logged figure.
    return memory.availablePhysical;
}

void WriteResourceReport(const SResourceReport& report)
{
    CLog& log = CLog::Get();
    log.BeginSection("CApplication::ReportResources()");
    for (const SResourceList& list : report.managers) {
        log.BeginSection(list.section);
        for (const CString& name : list.names)
            log.WriteLine("'%s'", name.c_str());
        log.EndSection();
    }
    log.BeginSection("Video Memory");
    // Calling an empty std::function would throw; a report without one just gets an empty section.
    if (report.writeVideoMemory)
        report.writeVideoMemory();
    log.EndSection();
    log.WriteLine("Device Objects : %d", report.deviceObjects);
    log.EndSection();
}

} // namespace Engine
