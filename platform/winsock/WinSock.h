#pragma once
// Socket library start-up and clean-up. Sockets need no start-up here, so both succeed;
// the data record is filled as the caller expects. Header-only: users need no library.
#include <atomic>
#include <cstdint>
#include <cstring>

namespace Platform {

struct WSADATA
{
    std::uint16_t wVersion = 0;
    std::uint16_t wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};

constexpr int WSAEFAULT = 10014;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;

namespace WinSockDetail {
inline std::atomic<int> g_startups{0};
}

// Returns 0 on success (the requested version is granted up to 2.2), else an error code.
inline int WSAStartup(std::uint16_t versionRequested, WSADATA* data)
{
    if (data == nullptr)
        return WSAEFAULT;
    const unsigned major = versionRequested & 0xFFu;
    const unsigned minor = (versionRequested >> 8) & 0xFFu;
    if (major == 0)
        return WSAVERNOTSUPPORTED;
    *data = WSADATA{};
    // Grant what was asked for, capped at 2.2.
    if (major > 2 || (major == 2 && minor > 2))
        data->wVersion = 0x0202;
    else
        data->wVersion = versionRequested;
    data->wHighVersion = 0x0202;
    std::strncpy(data->szDescription, "POSIX sockets", sizeof(data->szDescription) - 1);
    std::strncpy(data->szSystemStatus, "Running", sizeof(data->szSystemStatus) - 1);
    ++WinSockDetail::g_startups;
    return 0;
}

// Returns 0 on success; fails (non-zero) when no start-up is outstanding.
inline int WSACleanup()
{
    int current = WinSockDetail::g_startups.load();
    while (current > 0)
    {
        if (WinSockDetail::g_startups.compare_exchange_weak(current, current - 1))
            return 0;
    }
    return WSANOTINITIALISED;
}

} // namespace Platform
