#pragma once
// DirectDraw 7, as far as the engine uses it: measuring local video memory. There is no
// way to ask the display for it here, so the amounts are configured values (tests and the
// start-up code can set them, and can make the calls fail). The layer is small enough to live
// in this header, so its users need no library of their own for it.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/ddraw/Com.h"
#include "platform/win32/Library.h"

namespace Platform {

constexpr std::uint32_t DDSCAPS_LOCALVIDMEM = 0x10000000u;
constexpr std::uint32_t DDSCAPS_VIDEOMEMORY = 0x00004000u;
constexpr std::uint32_t DDSCAPS_TEXTURE = 0x00001000u;

constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_NODIRECTDRAWHW = static_cast<HRESULT>(0x88760255u);

struct DDSCAPS2
{
    std::uint32_t dwCaps = 0;
    std::uint32_t dwCaps2 = 0;
    std::uint32_t dwCaps3 = 0;
    std::uint32_t dwCaps4 = 0;
};

inline constexpr IID IID_IDirectDraw7 = {0x15e65ec0u, 0x3b9cu, 0x11d2u, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

class IDirectDraw7 : public IUnknown
{
public:
    // Total and free memory of the kind the capabilities name. Local video memory and
    // plain video memory report the configured amounts; other kinds report 0.
    virtual HRESULT GetAvailableVidMem(const DDSCAPS2* caps, std::uint32_t* total, std::uint32_t* free) = 0;
};


// Enumeration of display drivers: one primary driver (null GUID). The callback returns
// non-zero to go on.
using LPDDENUMCALLBACKEXA = int (*)(GUID* guid, char* description, char* name, void* context, void* monitor);

using PFN_DirectDrawCreateEx = HRESULT (*)(const GUID*, void**, const IID&, IUnknown*);
using PFN_DirectDrawEnumerateExA = HRESULT (*)(LPDDENUMCALLBACKEXA, void*, std::uint32_t);

// Configuration and test hooks.
struct DDrawConfig
{
    std::uint32_t totalLocalVideoMemory = 256u * 1024u * 1024u;
    std::uint32_t freeLocalVideoMemory = 224u * 1024u * 1024u;
    HRESULT createResult = S_OK;        // what DirectDrawCreateEx answers
    HRESULT availableVidMemResult = S_OK; // what GetAvailableVidMem answers
};
inline DDrawConfig GetDDrawConfig();

namespace DDrawDetail {

inline std::mutex g_configMutex;
inline DDrawConfig g_config;
inline std::atomic<int> g_liveObjects{0};

class CDirectDraw7 final : public CComObject<IDirectDraw7>
{
public:
    CDirectDraw7() { ++g_liveObjects; }
    ~CDirectDraw7() override { --g_liveObjects; }

    HRESULT GetAvailableVidMem(const DDSCAPS2* caps, std::uint32_t* total, std::uint32_t* free) override
    {
        if (caps == nullptr)
            return DDERR_INVALIDPARAMS;
        const DDrawConfig config = GetDDrawConfig();
        if (FAILED(config.availableVidMemResult))
            return config.availableVidMemResult;
        const bool video = (caps->dwCaps & (DDSCAPS_LOCALVIDMEM | DDSCAPS_VIDEOMEMORY)) != 0;
        if (total != nullptr)
            *total = video ? config.totalLocalVideoMemory : 0;
        if (free != nullptr)
            *free = video ? config.freeLocalVideoMemory : 0;
        return S_OK;
    }
};

} // namespace DDrawDetail

// Creation entry point; `driverGuid` null means the primary display driver.
inline HRESULT DirectDrawCreateEx(const GUID* /*driverGuid*/, void** directDraw, const IID& iid, IUnknown* outer)
{
    if (directDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (outer != nullptr)
        return static_cast<HRESULT>(0x80040110u); // no aggregation
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    const DDrawConfig config = GetDDrawConfig();
    if (FAILED(config.createResult))
        return config.createResult;
    *directDraw = static_cast<IDirectDraw7*>(new DDrawDetail::CDirectDraw7());
    return S_OK;
}

inline HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, std::uint32_t /*flags*/)
{
    if (callback == nullptr)
        return DDERR_INVALIDPARAMS;
    char description[] = "Primary Display Driver";
    char name[] = "display";
    callback(nullptr, description, name, context, nullptr);
    return S_OK;
}

// Registers "ddraw.dll" with the library loader, exporting DirectDrawCreateEx and
// DirectDrawEnumerateExA. Called explicitly at start-up (and by tests).
inline void RegisterDDrawLibrary()
{
    RegisterBuiltinLibrary("ddraw.dll",
                           {{"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&DirectDrawCreateEx)},
                            {"DirectDrawEnumerateExA", reinterpret_cast<FARPROC>(&DirectDrawEnumerateExA)}});
}

inline void SetDDrawConfig(const DDrawConfig& config)
{
    std::lock_guard lock(DDrawDetail::g_configMutex);
    DDrawDetail::g_config = config;
}

inline DDrawConfig GetDDrawConfig()
{
    std::lock_guard lock(DDrawDetail::g_configMutex);
    return DDrawDetail::g_config;
}

inline void ResetDDrawConfig() { SetDDrawConfig(DDrawConfig{}); }

// Number of DirectDraw objects alive (for leak checks in tests).
inline int GetLiveDirectDrawObjects() { return DDrawDetail::g_liveObjects.load(); }

} // namespace Platform
