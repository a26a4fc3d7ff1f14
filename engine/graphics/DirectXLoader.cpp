/*
 * Loads d3d8.dll, ddraw.dll and dsound.dll at run time and shares each among its users through
 * process-wide static fields. The first successful load fetches the handle and entry points, later
 * ones only raise a count, and the done call that brings the count to zero frees the library and
 * clears its pointers. Each successful load therefore needs one matching done call. DirectSound
 * also keeps one shared object, created with the first user and released with the last. The counts
 * are plain ints without a lock, so calls must not overlap between threads.
 */
#include "engine/graphics/DirectXLoader.h"

#include "engine/core/input/DirectInputDevices.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/ErrorNames.h"

namespace Engine
{
Platform::HMODULE CDirectXDrivers::m_hD3D8Lib = nullptr;
Platform::PFN_Direct3DCreate8 CDirectXDrivers::m_pDirect3DCreate8 = nullptr;
int CDirectXDrivers::m_nD3D8Users = 0;
Platform::HMODULE CDirectXDrivers::m_hDDrawLib = nullptr;
Platform::PFN_DirectDrawCreateEx CDirectXDrivers::m_pDirectDrawCreateEx = nullptr;
Platform::PFN_DirectDrawEnumerateExA CDirectXDrivers::m_pDirectDrawEnumerateExA = nullptr;
int CDirectXDrivers::m_nDDrawUsers = 0;
Platform::HMODULE CDirectXDrivers::m_hDSoundLib = nullptr;
PFN_DirectSoundCreate CDirectXDrivers::m_pDirectSoundCreate = nullptr;
Platform::IUnknown* CDirectXDrivers::m_pDS = nullptr;
int CDirectXDrivers::m_nDSoundUsers = 0;
Platform::WSADATA CDirectXDrivers::m_WSAData;

bool CDirectXDrivers::LoadD3D8()
{
    CLog& log = CLog::Get();
    if (m_hD3D8Lib == nullptr)
    {
        m_hD3D8Lib = Platform::LoadLibrary("d3d8.dll");
        if (m_hD3D8Lib == nullptr)
        {
            log.WriteLine("LoadLibrary(\"d3d8.dll\") : FAILED");
            return false;
        }
        m_pDirect3DCreate8 =
            reinterpret_cast<Platform::PFN_Direct3DCreate8>(Platform::GetProcAddress(m_hD3D8Lib, "Direct3DCreate8"));
        if (m_pDirect3DCreate8 == nullptr)
        {
            log.WriteLine("GetProcAddress(m_hD3D8Lib, \"Direct3DCreate8\") : FAILED");
            // Nulling the handle lets a later call start afresh; a handle left set would skip this
            // block and count a user with a null entry point.
            Platform::FreeLibrary(m_hD3D8Lib);
            m_hD3D8Lib = nullptr;
            return false;
        }
    }
    ++m_nD3D8Users;
    return true;
}

void CDirectXDrivers::D3D8Done()
{
    // A done without a load has nothing to give back.
    if (m_nD3D8Users <= 0)
        return;
    if (--m_nD3D8Users == 0 && m_hD3D8Lib != nullptr)
    {
        // The entry point lies inside the library, so it is cleared together with the handle.
        Platform::FreeLibrary(m_hD3D8Lib);
        m_hD3D8Lib = nullptr;
        m_pDirect3DCreate8 = nullptr;
    }
}

bool CDirectXDrivers::LoadDDraw()
{
    CLog& log = CLog::Get();
    if (m_hDDrawLib == nullptr)
    {
        m_hDDrawLib = Platform::LoadLibrary("ddraw.dll");
        if (m_hDDrawLib == nullptr)
        {
            log.WriteLine("LoadLibrary(\"ddraw.dll\") : FAILED");
            return false;
        }
        m_pDirectDrawCreateEx = reinterpret_cast<Platform::PFN_DirectDrawCreateEx>(
            Platform::GetProcAddress(m_hDDrawLib, "DirectDrawCreateEx"));
        if (m_pDirectDrawCreateEx == nullptr)
        {
            log.WriteLine("GetProcAddress(m_hDDrawLib, \"DirectDrawCreateEx\") : FAILED");
            Platform::FreeLibrary(m_hDDrawLib);
            m_hDDrawLib = nullptr;
            return false;
        }
        // Not checked here: a null result still counts as a successful load, so test this pointer
        // before calling it.
        m_pDirectDrawEnumerateExA = reinterpret_cast<Platform::PFN_DirectDrawEnumerateExA>(
            Platform::GetProcAddress(m_hDDrawLib, "DirectDrawEnumerateExA"));
    }
    ++m_nDDrawUsers;
    return true;
}

void CDirectXDrivers::DDDone()
{
    if (m_nDDrawUsers <= 0)
        return;
    if (--m_nDDrawUsers == 0 && m_hDDrawLib != nullptr)
    {
        Platform::FreeLibrary(m_hDDrawLib);
        m_hDDrawLib = nullptr;
        m_pDirectDrawCreateEx = nullptr;
        m_pDirectDrawEnumerateExA = nullptr;
        CLog::Get().WriteLine("Engine::CDirectXDrivers::DDDone() : FreeLibrary(...)");
    }
}

// The Engine:: qualifier picks the free function; the bare name would find this member and call
// itself without end.
bool CDirectXDrivers::LoadDInput() { return Engine::LoadDInput(); }

bool CDirectXDrivers::LoadDSound()
{
    CLog& log = CLog::Get();
    if (m_hDSoundLib == nullptr)
    {
        m_hDSoundLib = Platform::LoadLibrary("dsound.dll");
        if (m_hDSoundLib == nullptr)
        {
            log.WriteLine("LoadLibrary(\"dsound.dll\") : FAILED");
            return false;
        }
        m_pDirectSoundCreate =
            reinterpret_cast<PFN_DirectSoundCreate>(Platform::GetProcAddress(m_hDSoundLib, "DirectSoundCreate"));
        if (m_pDirectSoundCreate == nullptr)
        {
            log.WriteLine("GetProcAddress(m_hDSoundLib, \"DirectSoundCreate\") : FAILED");
            Platform::FreeLibrary(m_hDSoundLib);
            m_hDSoundLib = nullptr;
            return false;
        }
    }
    // The object already exists, so only the count goes up; a second DirectSoundCreate would
    // overwrite m_pDS and lose the first reference.
    if (m_nDSoundUsers > 0)
    {
        ++m_nDSoundUsers;
        return true;
    }
    const Platform::HRESULT result = m_pDirectSoundCreate(nullptr, &m_pDS, nullptr);
    log.WriteLine("DirectSoundCreate(...) : %s", GetErrorName(result));
    // The library must be given back here: with the count still at zero, DSoundDone would return
    // early and not free it.
    if (Platform::FAILED(result) || m_pDS == nullptr)
    {
        m_pDS = nullptr;
        m_pDirectSoundCreate = nullptr;
        Platform::FreeLibrary(m_hDSoundLib);
        m_hDSoundLib = nullptr;
        return false;
    }
    ++m_nDSoundUsers;
    return true;
}

void CDirectXDrivers::DSoundDone()
{
    if (m_nDSoundUsers <= 0)
        return;
    if (--m_nDSoundUsers != 0)
        return;
    // The object's code lives in the library, so it is released before the library is freed.
    if (m_pDS != nullptr)
    {
        const std::uint32_t left = m_pDS->Release();
        CLog::Get().WriteLine("m_pDS->Release() : %d", static_cast<int>(left));
        m_pDS = nullptr;
    }
    if (m_hDSoundLib != nullptr)
    {
        Platform::FreeLibrary(m_hDSoundLib);
        m_hDSoundLib = nullptr;
        m_pDirectSoundCreate = nullptr;
    }
}

// Holds a DirectDraw user for the length of the call, so ddraw.dll stays loaded afterwards only if
// someone else uses it. The outputs change from all ones only when the query succeeds.
bool CDirectXDrivers::GetLocalVideoMemory(std::uint32_t* total, std::uint32_t* free)
{
    *total = 0xFFFFFFFFu;
    *free = 0xFFFFFFFFu;
    // A failed load added no user, so this exit must not call DDDone.
    if (!LoadDDraw())
        return false;
    bool result = false;
    void* object = nullptr;
    if (Platform::SUCCEEDED(m_pDirectDrawCreateEx(nullptr, &object, Platform::IID_IDirectDraw7, nullptr)) &&
        object != nullptr)
    {
        auto* directDraw = static_cast<Platform::IDirectDraw7*>(object);
        Platform::DDSCAPS2 caps;
        caps.dwCaps = Platform::DDSCAPS_LOCALVIDMEM;
        std::uint32_t totalMemory = 0, freeMemory = 0;
        if (Platform::SUCCEEDED(directDraw->GetAvailableVidMem(&caps, &totalMemory, &freeMemory)))
        {
            *total = totalMemory;
            *free = freeMemory;
            CLog& log = CLog::Get();
            log.WriteLine("Total Video Memory (local) : %u", totalMemory);
            log.WriteLine("Free Video Memory (local) : %u", freeMemory);
            result = true;
        }
        // Release comes before DDDone, which may unload the code behind this object.
        directDraw->Release();
    }
    DDDone();
    return result;
}

const char* CDirectXDrivers::GetErrorName(Platform::HRESULT result) { return GetDirectXErrorName(result); }

bool CDirectXDrivers::StartWinSock()
{
    CLog& log = CLog::Get();
    log.Write("WSAStartup(...) : ");
    // WSAStartup returns zero on success and an error code otherwise. WinSock counts successful
    // calls itself, so no count is kept here.
    if (Platform::WSAStartup(0x0101, &m_WSAData) != 0)
    {
        log.WriteRawLine("ERROR");
        return false;
    }
    log.WriteRawLine("OK");
    return true;
}
}
