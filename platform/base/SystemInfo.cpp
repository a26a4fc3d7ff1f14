/*
 * Gathers facts about the machine from the kernel's calls, /proc, CPUID and the locale
 * environment, and reshapes them into fixed records. The version and memory queries first look for
 * a test record under g_testLock and copy it out whole; otherwise they ask the system. When that
 * system call fails they return false and leave the caller's record untouched.
 */
#include "platform/base/SystemInfo.h"

#include "platform/base/Cpu.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace Platform {

namespace {

std::mutex g_testLock;
std::optional<OsVersion> g_testVersion;
std::optional<MemoryStatus> g_testMemory;

// Reads "MemAvailable:" (kB) from /proc/meminfo; 0 when not there.
uint64_t ReadMemAvailable()
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr)
        return 0;
    char line[256];
    uint64_t result = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kb = 0;
        // The space in the format matches the run of blanks in the line, so "MemAvailable:    2048
        // kB" yields 2048 and a result of 2097152 bytes. Other lines convert nothing and are
        // passed over.
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
            result = static_cast<uint64_t>(kb) * 1024u;
            break;
        }
    }
    std::fclose(file);
    return result;
}

// Size of this process's mapped address space, from /proc/self/statm (pages).
uint64_t ReadProcessVirtualSize()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(file, "%llu", &pages);
    std::fclose(file);
    return read == 1 ? static_cast<uint64_t>(pages) * 4096u : 0;
}

} // namespace

bool GetOsVersion(OsVersion* version)
{
    {
        std::lock_guard<std::mutex> guard(g_testLock);
        if (g_testVersion) {
            *version = *g_testVersion;
            return true;
        }
    }
    struct utsname name;
    if (uname(&name) != 0)
        return false;
    *version = OsVersion{};
    version->platformId = kPlatformNT;
    // Release texts look like "6.1.0-18-amd64": major.minor.patch, then the distribution's part.
    unsigned major = 0, minor = 0, patch = 0;
    int used = 0;
    // %n stores the number of characters read but is not counted in the result, so used is
    // meaningful only when all three numbers were found. For "6.1.0-18-amd64" it is 5, and
    // skipping the separator leaves "18-amd64".
    const int fields = std::sscanf(name.release, "%u.%u.%u%n", &major, &minor, &patch, &used);
    if (fields >= 1) version->major = major;
    if (fields >= 2) version->minor = minor;
    if (fields >= 3) {
        version->build = patch;
        const char* rest = name.release + used;
        while (*rest == '-' || *rest == '.' || *rest == '+')
            ++rest;
        version->servicePack = rest;
    } else {
        // With fewer than three numbers the whole text is kept: "6.1-rc2" gives major 6, minor 1,
        // build 0 and "6.1-rc2" here.
        version->servicePack = name.release;
    }
    return true;
}

void GetSystemInfo(SystemInfoRecord* info)
{
    *info = SystemInfoRecord{};
    info->numberOfProcessors = GetProcessorCount();
#if defined(__x86_64__)
    info->processorType = 8664;
    info->processorArchitecture = 9;
#elif defined(__i386__)
    info->processorType = 586;
    info->processorArchitecture = 0;
#else
    info->processorArchitecture = 0xFFFF;
#endif
    CpuidWords words;
    // Leaf 0 reports the highest basic leaf in eax, which must be checked before leaf 1 overwrites
    // words. If any step fails, level and revision stay 0.
    if (HasCpuid() && Cpuid(0, &words) && words.eax >= 1 && Cpuid(1, &words)) {
        uint32_t family = (words.eax >> 8) & 0xF;
        uint32_t model = (words.eax >> 4) & 0xF;
        const uint32_t stepping = words.eax & 0xF;
        // The extended family is added only to a base family of 15: eax 0x00800F11 gives 15 + 8 =
        // 23.
        if (family == 0xF)
            family += (words.eax >> 20) & 0xFF;
        // The extended model supplies the high four bits: eax 0x000906EA has family 6, model 0x9E
        // and stepping 0xA, so the revision becomes 0x9E0A.
        if (family == 0x6 || family >= 0xF)
            model |= ((words.eax >> 16) & 0xF) << 4;
        info->processorLevel = family;
        info->processorRevision = (model << 8) | stepping;
    }
}

bool GlobalMemoryStatus(MemoryStatus* status)
{
    {
        std::lock_guard<std::mutex> guard(g_testLock);
        if (g_testMemory) {
            *status = *g_testMemory;
            return true;
        }
    }
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return false;
    const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    *status = MemoryStatus{};
    status->totalPhysical = static_cast<uint64_t>(info.totalram) * unit;
    status->availablePhysical = ReadMemAvailable();
    // Without a MemAvailable figure, free memory plus buffers stands in for it.
    if (status->availablePhysical == 0)
        status->availablePhysical = (static_cast<uint64_t>(info.freeram) + info.bufferram) * unit;
    // The clamp keeps the unsigned subtraction in the load calculation below from wrapping.
    if (status->availablePhysical > status->totalPhysical)
        status->availablePhysical = status->totalPhysical;
    status->totalPageFile = status->totalPhysical + static_cast<uint64_t>(info.totalswap) * unit;
    status->availablePageFile = status->availablePhysical + static_cast<uint64_t>(info.freeswap) * unit;
    // User address space of a 64-bit process (47 bits).
    status->totalVirtual = sizeof(void*) == 8 ? (uint64_t{1} << 47) : (uint64_t{1} << 31);
    const uint64_t used = ReadProcessVirtualSize();
    status->availableVirtual = used < status->totalVirtual ? status->totalVirtual - used : 0;
    // Multiplying before dividing keeps the percentage in integers: 2 GiB available of 8 GiB gives
    // 600 / 8 = 75. Fractions are dropped.
    if (status->totalPhysical != 0)
        status->memoryLoad = static_cast<uint32_t>((status->totalPhysical - status->availablePhysical) * 100u /
                                                   status->totalPhysical);
    return true;
}

std::string GetSystemLanguage()
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C gives an empty result whatever LANG holds.
    for (const char* variable : names) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string language;
        // Stops at the first character that is not a letter, so "C.UTF-8" is cut to "C" and counts
        // as no language.
        for (const char* p = value; std::isalpha(static_cast<unsigned char>(*p)); ++p)
            language += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (language == "C" || language == "POSIX")
            return std::string();
        return language;
    }
    return std::string();
}

void SetTestOsVersion(const OsVersion* version)
{
    std::lock_guard<std::mutex> guard(g_testLock);
    if (version != nullptr)
        g_testVersion = *version;
    else
        g_testVersion.reset();
}

void SetTestMemoryStatus(const MemoryStatus* status)
{
    std::lock_guard<std::mutex> guard(g_testLock);
    if (status != nullptr)
        g_testMemory = *status;
    else
        g_testMemory.reset();
}

} // namespace Platform
