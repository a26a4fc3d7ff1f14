#pragma once
// Run-time loading of the DirectX-style libraries ("d3d8.dll", "ddraw.dll", "dinput.dll",
// "dsound.dll") through the library loader, with a count of users per library, the names of
// their result codes, the local video memory and the socket start-up.
#include <cstdint>

#include "platform/d3d8/D3D8.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/Library.h"
#include "platform/winsock/WinSock.h"

namespace Engine
{
// Entry point that "dsound.dll" exports: creates the DirectSound object of a device (null
// GUID: the default device).
using PFN_DirectSoundCreate = Platform::HRESULT (*)(const Platform::GUID* device, Platform::IUnknown** directSound,
                                                    Platform::IUnknown* outer);

class CDirectXDrivers
{
public:
    // Each load returns true when the library and its object are usable, and counts one
    // more user; a failed load leaves the count as it was. Every failure is a log line.
    static bool LoadD3D8();
    // Drops a user of "d3d8.dll"; the last one frees the library.
    static void D3D8Done();
    static bool LoadDDraw();
    static void DDDone();
    // "dinput.dll" is shared with the keyboard and mouse devices, which count its users.
    static bool LoadDInput();
    static bool LoadDSound();
    static void DSoundDone();

    // Total and free local video memory through DirectDraw; both -1 (all ones) when not measured.
    static bool GetLocalVideoMemory(std::uint32_t* total, std::uint32_t* free);
    // Name of a result code; "Unknown HRESULT" for codes not in the table.
    static const char* GetErrorName(Platform::HRESULT result);
    static bool StartWinSock();

    static int GetD3D8Users() { return m_nD3D8Users; }
    static int GetDDrawUsers() { return m_nDDrawUsers; }
    static int GetDSoundUsers() { return m_nDSoundUsers; }

    // The process-wide fields.
    static Platform::HMODULE m_hD3D8Lib;
    static Platform::PFN_Direct3DCreate8 m_pDirect3DCreate8;
    static int m_nD3D8Users;
    static Platform::HMODULE m_hDDrawLib;
    static Platform::PFN_DirectDrawCreateEx m_pDirectDrawCreateEx;
    static Platform::PFN_DirectDrawEnumerateExA m_pDirectDrawEnumerateExA; // may stay null
    static int m_nDDrawUsers;
    static Platform::HMODULE m_hDSoundLib;
    static PFN_DirectSoundCreate m_pDirectSoundCreate;
    static Platform::IUnknown* m_pDS;
    static int m_nDSoundUsers;
    static Platform::WSADATA m_WSAData;
};
}
