#pragma once
// DirectInput 7 keyboard and mouse, shaped after the COM-like interfaces the engine calls:
// the DirectInput object makes devices; a device takes a data format and a cooperative
// level, is acquired and read with GetDeviceState. Backed by SDL's keyboard and mouse events,
// collected by an event watch as they enter SDL's queue (keys held, relative motion, wheel,
// buttons held); tests push real events into SDL's queue, or inject the state and failures.
// Keys already held when the first device is acquired are seen only from their next press.
// The state a read reports is buffered as the game needs it, not DirectInput's immediate state:
// the events are kept in order and each read applies them only up to the next change that a
// once-a-frame reader could miss (the mouse: up to and including the first button change; the
// keyboard: one change of each key, its later ones folded into one for the next read), so a
// click or key tap between two reads shows as down in one read and up in the next. Relative
// motion and wheel are those applied by the read.
//
// The library "dinput.dll" is registered in the loader table by RegisterDInputLibrary()
// (called at start-up), exporting "DirectInputCreateA".
#include "platform/win32/Window.h"

#include <cstdint>

namespace Platform::DInput {

using HRESULT = int32_t;

constexpr HRESULT Code(uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT DI_OK = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT DI_NOTATTACHED = 1;
constexpr HRESULT DI_POLLEDDEVICE = 2;
constexpr HRESULT DI_DOWNLOADSKIPPED = 3;
constexpr HRESULT DI_EFFECTRESTARTED = 4;
constexpr HRESULT DI_TRUNCATED = 8;
constexpr HRESULT DI_TRUNCATEDANDRESTARTED = 12;
constexpr HRESULT DIERR_NOTFOUND = Code(0x80070002);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = Code(0x80070005);
constexpr HRESULT DIERR_NOTACQUIRED = Code(0x8007000C);
constexpr HRESULT DIERR_OUTOFMEMORY = Code(0x8007000E);
constexpr HRESULT DIERR_NOTINITIALIZED = Code(0x80070015);
constexpr HRESULT DIERR_INPUTLOST = Code(0x8007001E);
constexpr HRESULT DIERR_INVALIDPARAM = Code(0x80070057);
constexpr HRESULT DIERR_BADDRIVERVER = Code(0x80070077);
constexpr HRESULT DIERR_ACQUIRED = Code(0x800700AA);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = Code(0x8007047E);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = Code(0x80070481);
constexpr HRESULT DIERR_ALREADYINITIALIZED = Code(0x800704DF);
constexpr HRESULT DIERR_UNSUPPORTED = Code(0x80004001);
constexpr HRESULT DIERR_NOINTERFACE = Code(0x80004002);
constexpr HRESULT DIERR_GENERIC = Code(0x80004005);
constexpr HRESULT E_PENDING = Code(0x8000000A);
constexpr HRESULT DIERR_NOAGGREGATION = Code(0x80040110);
constexpr HRESULT DIERR_DEVICENOTREG = Code(0x80040154);
constexpr HRESULT DIERR_INSUFFICIENTPRIVS = Code(0x80040200);
constexpr HRESULT DIERR_DEVICEFULL = Code(0x80040201);
constexpr HRESULT DIERR_MOREDATA = Code(0x80040202);
constexpr HRESULT DIERR_NOTDOWNLOADED = Code(0x80040203);
constexpr HRESULT DIERR_HASEFFECTS = Code(0x80040204);
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = Code(0x80040205);
constexpr HRESULT DIERR_INCOMPLETEEFFECT = Code(0x80040206);
constexpr HRESULT DIERR_NOTBUFFERED = Code(0x80040207);
constexpr HRESULT DIERR_EFFECTPLAYING = Code(0x80040208);
constexpr HRESULT DIERR_UNPLUGGED = Code(0x80040209);
constexpr HRESULT DIERR_REPORTFULL = Code(0x8004020A);

constexpr bool Succeeded(HRESULT result) { return result >= 0; }
constexpr bool Failed(HRESULT result) { return result < 0; }

// A constant text naming a result code; "Unknown Error" for codes it does not know.
const char* DirectInputResultName(HRESULT result);

constexpr uint32_t DIRECTINPUT_VERSION = 0x0700;

// Cooperative-level flags.
constexpr uint32_t DISCL_EXCLUSIVE = 0x01;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x02;
constexpr uint32_t DISCL_FOREGROUND = 0x04;
constexpr uint32_t DISCL_BACKGROUND = 0x08;
constexpr uint32_t DISCL_NOWINKEY = 0x10;

enum class DeviceGuid { SysKeyboard, SysMouse, Unknown };
enum class DataFormat { Keyboard, Mouse, Mouse2 };

// The extended mouse state: relative x, y, wheel and eight buttons (20 bytes).
struct DIMOUSESTATE2
{
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    uint8_t rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

class IDirectInputDevice
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT SetDataFormat(DataFormat format) = 0;
    virtual HRESULT SetCooperativeLevel(WindowHandle window, uint32_t flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // size must match the data format: 256 for the keyboard, 20 for the extended mouse.
    virtual HRESULT GetDeviceState(uint32_t size, void* data) = 0;

protected:
    virtual ~IDirectInputDevice() = default;
};

class IDirectInput
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT CreateDevice(DeviceGuid guid, IDirectInputDevice** device, void* outer) = 0;

protected:
    virtual ~IDirectInput() = default;
};

// The exported creation function, as looked up through the loader table.
using DirectInputCreateAProc = HRESULT (*)(const void* instance, uint32_t version, IDirectInput** directInput,
                                           void* outer);
HRESULT DirectInputCreateA(const void* instance, uint32_t version, IDirectInput** directInput, void* outer);

// Registers "dinput.dll" (exporting "DirectInputCreateA") in the library loader table.
void RegisterDInputLibrary();

// The SDL scancode's DirectInput key code, 0 when it has none.
uint8_t ScancodeToKeyCode(int scancode);

// Test state. While set, devices read it instead of SDL. Keys are indexed by DirectInput key
// code, bit 7 meaning pressed; the mouse counts are relative and are consumed by each read.
// The failure fields make the named call fail with the given code (0 = no failure); counts
// say how many calls fail before the call works again.
struct TestState
{
    uint8_t keys[256] = {};
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseWheel = 0;
    uint8_t mouseButtons[8] = {};

    HRESULT createResult = DI_OK;         // DirectInputCreateA
    HRESULT createDeviceResult = DI_OK;   // IDirectInput::CreateDevice
    HRESULT dataFormatResult = DI_OK;     // SetDataFormat
    HRESULT cooperativeResult = DI_OK;    // SetCooperativeLevel
    int readFailures = 0;                 // GetDeviceState fails with DIERR_INPUTLOST this many times
    int acquireInputLost = 0;             // Acquire answers DIERR_INPUTLOST this many times

    // Observations.
    int acquireCalls = 0;
    uint32_t lastCooperativeFlags = 0;
};
// nullptr returns to SDL. The state must outlive its use.
void SetTestState(TestState* state);

// Objects alive at this moment (made and not yet released), for leak checks in tests.
int GetLiveDirectInputCount();
int GetLiveDeviceCount();

} // namespace Platform::DInput
