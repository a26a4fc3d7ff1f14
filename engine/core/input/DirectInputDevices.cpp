/*
 * Reads the keyboard and mouse through one DirectInput object that both devices share and that is
 * counted by its users. Creating a device first takes a use through LoadDInput, then opens the
 * device in fixed steps; destroying it releases the device before the use is given back, and the
 * last use frees the library. Each poll asks for the immediate state. When a read fails, the poll
 * reports nothing pressed and no movement, tries to acquire the device again and leaves the next
 * reading to a later poll.
 */
#include "engine/core/input/DirectInputDevices.h"

#include "engine/core/io/Log.h"
#include "platform/win32/Library.h"

#include <cstring>

namespace Engine {

namespace DI = Platform::DInput;

namespace {

// Between calls these agree: with g_users at zero all three pointers are null, and with at least
// one user all three are set. Every failure path in LoadDInput restores the first state.
Platform::HMODULE m_hDInputLib = nullptr;
DI::DirectInputCreateAProc g_create = nullptr;
DI::IDirectInput* g_directInput = nullptr;
int g_users = 0;

// Re-acquisition after a failed read: at most this many attempts per tick while the device
// answers "input lost".
constexpr int kAcquireAttempts = 16;

// Stops at the first answer other than "input lost", be it success or another error, because
// repeating the call at once would not change that answer. The caller does not learn the outcome;
// its next read shows it.
void Reacquire(DI::IDirectInputDevice* device)
{
    for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
        if (device->Acquire() != DI::DIERR_INPUTLOST)
            break;
    }
}

// Steps 2-5 of creating a device; on failure the device is released and cleared.
bool OpenDevice(DI::DeviceGuid guid, const char* guidName, DI::DataFormat format, uint32_t cooperativeFlags,
                Platform::WindowHandle window, DI::IDirectInputDevice** device)
{
    CLog& log = CLog::Get();
    // The shared object exists here because CreateDevice has already taken a use with LoadDInput.
    DI::HRESULT result = GetDirectInput()->CreateDevice(guid, device, nullptr);
    log.WriteLine("CreateDevice(%s,...) : %s", guidName, DI::DirectInputResultName(result));
    if (DI::Failed(result) || *device == nullptr) {
        *device = nullptr;
        return false;
    }
    // DirectInput wants the data format set before the device is acquired, and refuses to change
    // the cooperative level of an acquired device, so Acquire comes last.
    result = (*device)->SetDataFormat(format);
    log.WriteLine("SetDataFormat(...) : %s", DI::DirectInputResultName(result));
    if (DI::Succeeded(result)) {
        result = (*device)->SetCooperativeLevel(window, cooperativeFlags);
        log.WriteLine("SetCooperativeLevel(...) : %s", DI::DirectInputResultName(result));
        if (DI::Succeeded(result)) {
            (*device)->Acquire();
            // The result of Acquire does not count as a failure: a foreground device cannot be
            // acquired while its window is in the background, and GetState tries again after a
            // failed read.
            return true;
        }
    }
    (*device)->Release();
    *device = nullptr;
    return false;
}

// Creating a keyboard or mouse device: takes one use of DirectInput, then opens the device
// on it. A device that fails to open gives its use of DirectInput back at once.
bool CreateDevice(DI::DeviceGuid guid, const char* guidName, DI::DataFormat format, uint32_t cooperativeFlags,
                  Platform::WindowHandle window, DI::IDirectInputDevice** device, bool* usesDInput)
{
    if (!LoadDInput())
        return false;
    *usesDInput = true;
    if (!OpenDevice(guid, guidName, format, cooperativeFlags, window, device)) {
        *usesDInput = false;
        // The flag is already cleared, so a later DestroyDevice cannot give the same use back
        // twice.
        ReleaseDInput();
        return false;
    }
    return true;
}

// Unacquires and releases the device, then gives back its use of DirectInput.
void DestroyDevice(DI::IDirectInputDevice** device, bool* usesDInput)
{
    // The device goes before the use of DirectInput, since dropping the last use unloads the
    // library that holds the device's code. Both parts check their own state, so calling this
    // again, as a destructor does after Destroy, has no effect.
    if (*device != nullptr) {
        (*device)->Unacquire();
        (*device)->Release();
        *device = nullptr;
    }
    if (*usesDInput) {
        *usesDInput = false;
        ReleaseDInput();
    }
}

} // namespace

bool LoadDInput()
{
    CLog& log = CLog::Get();
    if (m_hDInputLib == nullptr) {
        m_hDInputLib = Platform::LoadLibrary("dinput.dll");
        if (m_hDInputLib == nullptr) {
            log.WriteLine("LoadLibrary(\"dinput.dll\") : FAILED");
            return false;
        }
    }
    if (g_create == nullptr) {
        g_create = reinterpret_cast<DI::DirectInputCreateAProc>(
            Platform::GetProcAddress(m_hDInputLib, "DirectInputCreateA"));
        if (g_create == nullptr) {
            log.WriteLine("GetProcAddress(m_hDInputLib, \"DirectInputCreateA\") : FAILED");
            // Nothing uses the library yet: give it back, so a later call starts afresh.
            if (g_users == 0) {
                Platform::FreeLibrary(m_hDInputLib);
                m_hDInputLib = nullptr;
            }
            return false;
        }
    }
    // Only the first user makes the object; later users find it set and are merely counted.
    if (g_users == 0 && g_directInput == nullptr) {
        const DI::HRESULT result = g_create(nullptr, DI::DIRECTINPUT_VERSION, &g_directInput, nullptr);
        log.WriteLine("DirectInputCreate(...) : %s", DI::DirectInputResultName(result));
        if (DI::Failed(result) || g_directInput == nullptr) {
            // Puts everything back to null, so the next call loads the library again from the
            // start.
            g_directInput = nullptr;
            g_create = nullptr;
            Platform::FreeLibrary(m_hDInputLib);
            m_hDInputLib = nullptr;
            return false;
        }
    }
    // Counted only once every step has succeeded, so a call that returned false must not be paired
    // with ReleaseDInput.
    ++g_users;
    return true;
}

void ReleaseDInput()
{
    if (g_users <= 0)
        return;
    // With a keyboard and a mouse open the count is 2: the first release makes it 1 and stops
    // here, the second makes it 0 and goes on to free everything.
    if (--g_users > 0)
        return;
    // The object must be released while the library is still loaded, because its methods live
    // there.
    if (g_directInput != nullptr) {
        g_directInput->Release();
        g_directInput = nullptr;
    }
    g_create = nullptr;
    Platform::FreeLibrary(m_hDInputLib);
    m_hDInputLib = nullptr;
}

DI::IDirectInput* GetDirectInput()
{
    return g_directInput;
}

int GetDInputUserCount()
{
    return g_users;
}

// --- Keyboard --------------------------------------------------------------------------

CDirectInputKeyboard::~CDirectInputKeyboard()
{
    Destroy();
}

bool CDirectInputKeyboard::Create(const CInputDeviceParams* params)
{
    const auto* record = DynamicCast<const CDirectInputKeyboardParams>(params);
    // A device that already holds a use is refused; it must be destroyed before it can be created
    // again.
    if (record == nullptr || m_usesDInput)
        return false;
    const uint32_t flags = DI::DISCL_FOREGROUND | DI::DISCL_NOWINKEY |
                           (record->exclusive ? DI::DISCL_EXCLUSIVE : DI::DISCL_NONEXCLUSIVE);
    return CreateDevice(DI::DeviceGuid::SysKeyboard, "GUID_SysKeyboard", DI::DataFormat::Keyboard, flags,
                        record->window, &m_device, &m_usesDInput);
}

void CDirectInputKeyboard::Destroy()
{
    DestroyDevice(&m_device, &m_usesDInput);
}

void CDirectInputKeyboard::Acquire()
{
    if (m_device != nullptr)
        m_device->Acquire();
}

void CDirectInputKeyboard::Unacquire()
{
    if (m_device != nullptr)
        m_device->Unacquire();
}

bool CDirectInputKeyboard::GetState(uint8_t keys[256])
{
    uint8_t raw[256];
    if (m_device == nullptr || DI::Failed(m_device->GetDeviceState(sizeof raw, raw))) {
        if (m_device != nullptr)
            Reacquire(m_device);
        // Reports all keys as released, so a key held while the window lost its input does not
        // stay down.
        std::memset(keys, 0, 256);
        return false;
    }
    // DirectInput marks a pressed key with the high bit of its byte, so 0x80 becomes 1 and 0x00
    // becomes 0.
    for (int i = 0; i < 256; ++i)
        keys[i] = (raw[i] & 0x80) != 0 ? 1 : 0;
    return true;
}

// --- Mouse -----------------------------------------------------------------------------

CDirectInputMouse::~CDirectInputMouse()
{
    Destroy();
}

bool CDirectInputMouse::Create(const CInputDeviceParams* params)
{
    const auto* record = DynamicCast<const CDirectInputMouseParams>(params);
    if (record == nullptr || m_usesDInput)
        return false;
    const uint32_t flags = DI::DISCL_FOREGROUND | (record->exclusive ? DI::DISCL_EXCLUSIVE : DI::DISCL_NONEXCLUSIVE);
    return CreateDevice(DI::DeviceGuid::SysMouse, "GUID_SysMouse", DI::DataFormat::Mouse2, flags, record->window,
                        &m_device, &m_usesDInput);
}

void CDirectInputMouse::Destroy()
{
    DestroyDevice(&m_device, &m_usesDInput);
}

void CDirectInputMouse::Acquire()
{
    if (m_device != nullptr)
        m_device->Acquire();
}

void CDirectInputMouse::Unacquire()
{
    if (m_device != nullptr)
        m_device->Unacquire();
}

// The position and area are not needed, as the device reports relative counts; CMouseState::Update
// turns them into a position.
bool CDirectInputMouse::GetState(int /*x*/, int /*y*/, int /*width*/, int /*height*/, int* moveX, int* moveY,
                                 int* wheelMove, uint8_t buttons[3])
{
    DI::DIMOUSESTATE2 reading;
    if (m_device == nullptr || DI::Failed(m_device->GetDeviceState(sizeof reading, &reading))) {
        if (m_device != nullptr)
            Reacquire(m_device);
        *moveX = 0;
        *moveY = 0;
        buttons[0] = buttons[1] = buttons[2] = 0;
        return false;
    }
    *moveX = reading.lX;
    *moveY = reading.lY;
    *wheelMove = reading.lZ;
    // The reading has room for eight buttons; the first three are passed on.
    for (int i = 0; i < 3; ++i)
        buttons[i] = (reading.rgbButtons[i] & 0x80) != 0 ? 1 : 0;
    return true;
}

} // namespace Engine
