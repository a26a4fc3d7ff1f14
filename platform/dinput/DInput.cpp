/*
 * Gives a DirectInput-shaped keyboard and mouse to the program, fed from SDL's events. The event
 * watch puts key and mouse events into queues in g_input, and GetDeviceState later takes from
 * those queues and turns them into the state its caller sees. DirectInputCreateA makes the factory
 * object, whose CreateDevice makes the devices; a device needs a data format before Acquire and
 * must be acquired before it is read. The input state belongs to the process and not to a device,
 * so two devices of one kind consume the same waiting events. While a TestState is set, results
 * and input come from it and SDL is left alone.
 */
#include "platform/dinput/DInput.h"

#include "platform/win32/Library.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace Platform::DInput {

namespace {

// Null means real input from SDL. The pointer is not owned, and methods load it afresh on each
// call, so the state must outlive every call that may still be using it.
std::atomic<TestState*> g_test{nullptr};
// Both counters move in constructors and destructors, so they count objects alive, not references
// held.
std::atomic<int> g_liveDirectInputs{0};
std::atomic<int> g_liveDevices{0};

// The keyboard and mouse as SDL's events tell them. A watch sees every event the moment it
// enters SDL's queue, whether the video driver's pump put it there or SDL_PushEvent did, so
// the devices follow exactly the events the window layer receives (SDL's own state arrays
// only follow the video driver). Events may be pushed from any thread: one lock.
//
// The events are buffered in their order, and a read applies them only up to the next change
// its caller could otherwise miss (a game reads once a frame, and a quick click or key tap
// falls between two frames): the mouse's read up to and including the first button that
// changes, the keyboard's read one change of each key (a key's later changes fold into the one
// that leads to its last state, for the next read). What is left waits for the next read, so
// a press and release between two reads read as pressed, then released.
struct SKeyChange
{
    // An SDL scancode, already checked by InputWatch to lie below SDL_NUM_SCANCODES; the code that
    // applies a change indexes its arrays with it unchecked.
    int scancode;
    bool down;
};

struct SMouseEvent
{
    enum Type : uint8_t { Motion, Button, Wheel };
    Type type;
    int32_t a; // x motion, the SDL button, or wheel units
    int32_t b; // y motion, or 1 for a press
};

// The most events kept waiting per device; past it the oldest is applied at once.
constexpr size_t kMaxPendingEvents = 512;

// The part of the input already applied, followed by the changes still waiting. A later event must
// not be applied ahead of an earlier one of the same key or button, or the final state would be
// wrong.
struct SInputState
{
    // Indexed by SDL scancode, not by DirectInput key code; ReadKeyboard translates on the way
    // out. It may lag behind the real keyboard while changes wait in keyEvents.
    bool keys[SDL_NUM_SCANCODES] = {};
    int32_t motionX = 0; // relative motion applied since the mouse was last read
    int32_t motionY = 0;
    int32_t wheel = 0;   // wheel units (120 a notch) applied since the mouse was last read
    // Unlike the motion and wheel sums, this is kept from read to read, since a held button sends
    // no further events.
    uint32_t buttons = 0; // SDL_BUTTON() bits of the buttons held
    std::deque<SKeyChange> keyEvents;
    std::deque<SMouseEvent> mouseEvents;
};

// Guards all of g_input. ApplyMouseEvent, QueueMouseEvent and QueueKeyChange do not take it
// themselves: their callers hold it already, and locking a std::mutex twice on one thread is not
// allowed.
std::mutex g_inputLock;
SInputState g_input;

// Applies one mouse event; true when a button changed.
bool ApplyMouseEvent(const SMouseEvent& event)
{
    // Motion and wheel only add to sums, so nothing is lost by applying several in one read; they
    // return false to let ReadMouse go on.
    switch (event.type) {
    case SMouseEvent::Motion:
        g_input.motionX += event.a;
        g_input.motionY += event.b;
        return false;
    case SMouseEvent::Wheel:
        g_input.wheel += event.a;
        return false;
    case SMouseEvent::Button: {
        // SDL_BUTTON(n) is 1 shifted left by n - 1, so button 3 gives 4. InputWatch admits only 1
        // to 32, which keeps the shift inside 32 bits.
        const uint32_t bit = SDL_BUTTON(event.a);
        const uint32_t before = g_input.buttons;
        if (event.b != 0)
            g_input.buttons |= bit;
        else
            g_input.buttons &= ~bit;
        // A press of a button already held, or a release of one already up, leaves the mask alone
        // and so does not end the caller's read.
        return before != g_input.buttons;
    }
    }
    return false;
}

void QueueMouseEvent(const SMouseEvent& event)
{
    std::deque<SMouseEvent>& queue = g_input.mouseEvents;
    // Neighbouring motions merge: (3, 0) followed by (2, -1) waits as one (5, -1). Only the last
    // entry is considered, so motion after a click stays behind that click. Merging adds no entry,
    // so it needs no room in a full queue.
    if (event.type == SMouseEvent::Motion && !queue.empty() && queue.back().type == SMouseEvent::Motion) {
        queue.back().a += event.a;
        queue.back().b += event.b;
        return;
    }
    // The oldest event is applied instead of dropped, so its motion still counts and the button
    // mask stays right. The result is ignored here: a button change applied this way no longer
    // ends a read.
    if (queue.size() >= kMaxPendingEvents) {
        ApplyMouseEvent(queue.front());
        queue.pop_front();
    }
    queue.push_back(event);
}

void QueueKeyChange(int scancode, bool down)
{
    std::deque<SKeyChange>& queue = g_input.keyEvents;
    // The front change goes into the key state before it is removed, so the changes behind it are
    // still compared with the state that preceded them.
    if (queue.size() >= kMaxPendingEvents) {
        g_input.keys[queue.front().scancode] = queue.front().down;
        queue.pop_front();
    }
    queue.push_back(SKeyChange{scancode, down});
}

// Runs on whichever thread adds the event, hence the lock around the whole switch. SDL ignores the
// value a watch returns, so the event goes on to the queue regardless.
int InputWatch(void* /*user*/, SDL_Event* event)
{
    std::lock_guard<std::mutex> guard(g_inputLock);
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int scancode = event->key.keysym.scancode;
        // Keeps later array indexing in bounds. Auto-repeated key downs are queued as well;
        // ReadKeyboard passes over changes that match the current state.
        if (scancode >= 0 && scancode < SDL_NUM_SCANCODES)
            QueueKeyChange(scancode, event->type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION:
        QueueMouseEvent(SMouseEvent{SMouseEvent::Motion, event->motion.xrel, event->motion.yrel});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Buttons outside 1 to 32 have no bit in the mask and are ignored.
        if (event->button.button >= 1 && event->button.button <= 32)
            QueueMouseEvent(SMouseEvent{SMouseEvent::Button, event->button.button,
                                        event->type == SDL_MOUSEBUTTONDOWN ? 1 : 0});
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, so it is turned back first: y = -1 while
        // flipped becomes 1, queued as 120 units.
        int32_t y = event->wheel.y;
        if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        QueueMouseEvent(SMouseEvent{SMouseEvent::Wheel, y * 120, 0}); // one notch is 120 units
        break;
    }
    default:
        break;
    }
    return 1;
}

// (Re)installs the watch. SDL forgets its watches when its event loop stops (the video part
// shut down), so it is removed and added again whenever a device is acquired.
void InstallInputWatch()
{
    // Without SDL's video part there is nothing to watch; the caller is not told, and Acquire
    // still succeeds.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // Removing first keeps a single registration however often a device is acquired. With two,
    // each event would be queued twice and motion would double.
    SDL_DelEventWatch(&InputWatch, nullptr);
    SDL_AddEventWatch(&InputWatch, nullptr);
}

// Relative motion and wheel start counting from now; the buttons pressed or released meanwhile
// are taken as they are.
void ResetMouseCounts()
{
    std::lock_guard<std::mutex> guard(g_inputLock);
    // Only button events are applied. Dropping them with the motion could leave a button held in
    // the mask although its release had already arrived.
    for (const SMouseEvent& event : g_input.mouseEvents)
        if (event.type == SMouseEvent::Button)
            ApplyMouseEvent(event);
    g_input.mouseEvents.clear();
    g_input.motionX = g_input.motionY = g_input.wheel = 0;
}

// Consumes one pending injected failure.
bool TakeFailure(int& count)
{
    // The count is the number of failures still to come: 2 makes the next two calls fail and the
    // third succeed. Zero or less injects nothing and is left unchanged.
    if (count <= 0)
        return false;
    --count;
    return true;
}

// Serves as keyboard or mouse according to its guid. It holds only its own settings and whether it
// is acquired; what it reads lives in g_input or the test state. The destructor is private, so a
// device ends through Release and cannot be deleted from outside.
class CDevice final : public IDirectInputDevice
{
public:
    explicit CDevice(DeviceGuid guid) : m_guid(guid) { ++g_liveDevices; }

    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override
    {
        // The count is copied because no member may be touched after delete this. The atomic
        // decrement lets just one caller see 0.
        const uint32_t left = --m_references;
        if (left == 0) {
            // Gives up relative mouse mode if an exclusive mouse is released while still acquired;
            // otherwise the mode would outlast the device.
            Unacquire();
            delete this;
        }
        return left;
    }

    HRESULT SetDataFormat(DataFormat format) override
    {
        if (TestState* test = g_test.load(); test != nullptr && test->dataFormatResult != DI_OK)
            return test->dataFormatResult;
        // GetDeviceState picks the buffer size and type from the format, so it must stay fixed
        // while the device is acquired.
        if (m_acquired)
            return DIERR_ACQUIRED;
        // CreateDevice lets only the two known guids through, so a device that is not the keyboard
        // is the mouse.
        const bool fits = m_guid == DeviceGuid::SysKeyboard ? format == DataFormat::Keyboard
                                                            : format == DataFormat::Mouse2;
        if (!fits)
            return DIERR_INVALIDPARAM;
        m_format = format;
        m_hasFormat = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(WindowHandle /*window*/, uint32_t flags) override
    {
        if (TestState* test = g_test.load()) {
            // Recorded before any check, so a test sees the flags even of a call that fails.
            test->lastCooperativeFlags = flags;
            if (test->cooperativeResult != DI_OK)
                return test->cooperativeResult;
        }
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        const bool background = (flags & DISCL_BACKGROUND) != 0;
        // Exactly one flag of each pair is required; equality catches both set and neither set.
        // DISCL_EXCLUSIVE alone fails, since foreground and background are then both false.
        if (exclusive == nonExclusive || foreground == background)
            return DIERR_INVALIDPARAM;
        // Foreground or background is checked but not kept; only exclusivity changes later
        // behaviour, in Acquire and Unacquire.
        m_exclusive = exclusive;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (!m_hasFormat)
            return DIERR_INVALIDPARAM;
        if (TestState* test = g_test.load()) {
            // Counts failing calls too, since it comes before the injected loss.
            ++test->acquireCalls;
            if (TakeFailure(test->acquireInputLost))
                return DIERR_INPUTLOST;
        } else {
            // Done even when the device is already acquired, because the watch may have vanished
            // with SDL's video part in the meantime.
            InstallInputWatch();
            if (m_guid == DeviceGuid::SysMouse) {
                if (m_exclusive && !m_acquired && SDL_WasInit(SDL_INIT_VIDEO) != 0)
                    SDL_SetRelativeMouseMode(SDL_TRUE);
                // Only a fresh acquisition starts counting anew. A caller that calls Acquire again
                // while holding the mouse keeps the motion and clicks that are waiting.
                if (!m_acquired)
                    ResetMouseCounts();
            }
        }
        const bool was = m_acquired;
        m_acquired = true;
        // S_FALSE counts as success: the device was already acquired.
        return was ? S_FALSE : DI_OK;
    }

    HRESULT Unacquire() override
    {
        // Makes a second call harmless, which Release relies on when it calls this
        // unconditionally.
        if (!m_acquired)
            return S_FALSE;
        m_acquired = false;
        if (g_test.load() == nullptr && m_guid == DeviceGuid::SysMouse && m_exclusive &&
            SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_SetRelativeMouseMode(SDL_FALSE);
        return DI_OK;
    }

    HRESULT GetDeviceState(uint32_t size, void* data) override
    {
        if (data == nullptr || !m_hasFormat)
            return DIERR_INVALIDPARAM;
        // The size must match exactly, as it is the only check that the caller's buffer has the
        // layout written below.
        const uint32_t expected = m_format == DataFormat::Keyboard ? 256u : sizeof(DIMOUSESTATE2);
        if (size != expected)
            return DIERR_INVALIDPARAM;
        TestState* test = g_test.load();
        // An injected failure also ends the acquisition, so the caller has to call Acquire again
        // before a read can succeed.
        if (test != nullptr && TakeFailure(test->readFailures)) {
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        if (m_format == DataFormat::Keyboard)
            ReadKeyboard(test, static_cast<uint8_t*>(data));
        else
            ReadMouse(test, static_cast<DIMOUSESTATE2*>(data));
        return DI_OK;
    }

private:
    ~CDevice() override { --g_liveDevices; }

    static void ReadKeyboard(TestState* test, uint8_t* keys)
    {
        // The test's array is already indexed by DirectInput key code, so it is copied without
        // translation.
        if (test != nullptr) {
            std::memcpy(keys, test->keys, 256);
            return;
        }
        std::memset(keys, 0, 256);
        std::lock_guard<std::mutex> guard(g_inputLock);
        // Each key takes its first waiting change; its later changes fold into the one (if any)
        // that leads to its last state, for the next read.
        bool changed[SDL_NUM_SCANCODES] = {};
        bool folded[SDL_NUM_SCANCODES] = {};
        bool last[SDL_NUM_SCANCODES] = {};
        // Down then up, from a key that was up: this read shows it down and the up is queued again
        // for the next. Down, up, down shows it down and leaves nothing waiting, because the last
        // state is already reached.
        for (const SKeyChange& change : g_input.keyEvents) {
            if (!changed[change.scancode]) {
                // A change equal to the current state, such as a repeat, does not use up the key's
                // one change for this read.
                if (g_input.keys[change.scancode] != change.down) {
                    g_input.keys[change.scancode] = change.down;
                    changed[change.scancode] = true;
                }
                continue;
            }
            folded[change.scancode] = true;
            last[change.scancode] = change.down;
        }
        // Emptied before refilling, so at most one change per key waits afterwards. Those go back
        // in scancode order, which is fine because keys do not depend on each other.
        g_input.keyEvents.clear();
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
            if (folded[scancode] && last[scancode] != g_input.keys[scancode])
                g_input.keyEvents.push_back(SKeyChange{scancode, last[scancode]});
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            if (!g_input.keys[scancode])
                continue;
            // Keys without a DirectInput code give 0 and are skipped. The high bit, 0x80, marks a
            // key as held.
            if (const uint8_t key = ScancodeToKeyCode(scancode))
                keys[key] = 0x80;
        }
    }

    static void ReadMouse(TestState* test, DIMOUSESTATE2* mouse)
    {
        // Buttons beyond the five filled in below stay reported as up.
        std::memset(mouse, 0, sizeof *mouse);
        if (test != nullptr) {
            mouse->lX = test->mouseX;
            mouse->lY = test->mouseY;
            mouse->lZ = test->mouseWheel;
            // Motion and wheel are consumed like real ones, while the test's buttons stay as set.
            test->mouseX = test->mouseY = test->mouseWheel = 0;
            std::memcpy(mouse->rgbButtons, test->mouseButtons, sizeof mouse->rgbButtons);
            return;
        }
        std::lock_guard<std::mutex> guard(g_inputLock);
        // With motion 5, a press, motion 2 and a release waiting, the first read gives 5 with the
        // button down, the second 2 with it up. With no button change waiting, the loop empties
        // the queue.
        while (!g_input.mouseEvents.empty()) {
            // Copied, because pop_front destroys the element.
            const SMouseEvent event = g_input.mouseEvents.front();
            g_input.mouseEvents.pop_front();
            if (ApplyMouseEvent(event))
                break;
        }
        mouse->lX = g_input.motionX;
        mouse->lY = g_input.motionY;
        mouse->lZ = g_input.wheel;
        // Movement is relative, so each amount may be reported only once.
        g_input.motionX = g_input.motionY = g_input.wheel = 0;
        // Button order of the device: left, right, middle, then the extra buttons.
        const int order[5] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
        // SDL numbers the middle button 2 and the right one 3, so the mask cannot be copied across
        // bit by bit.
        for (int i = 0; i < 5; ++i)
            mouse->rgbButtons[i] = (g_input.buttons & SDL_BUTTON(order[i])) != 0 ? 0x80 : 0;
    }

    DeviceGuid m_guid;
    std::atomic<uint32_t> m_references{1};
    DataFormat m_format = DataFormat::Keyboard;
    bool m_hasFormat = false;
    bool m_acquired = false;
    bool m_exclusive = false;
};

// Creates devices but keeps no track of them, and they hold no reference to it, so either may be
// released first.
class CDirectInput final : public IDirectInput
{
public:
    CDirectInput() { ++g_liveDirectInputs; }

    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override
    {
        const uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateDevice(DeviceGuid guid, IDirectInputDevice** device, void* outer) override
    {
        // The output pointer is cleared before the remaining checks, so a later failure leaves the
        // caller with null and not a stale pointer.
        if (device == nullptr)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer != nullptr)
            return DIERR_NOAGGREGATION;
        if (TestState* test = g_test.load(); test != nullptr && test->createDeviceResult != DI_OK)
            return test->createDeviceResult;
        if (guid != DeviceGuid::SysKeyboard && guid != DeviceGuid::SysMouse)
            return DIERR_DEVICENOTREG;
        *device = new CDevice(guid);
        // The device starts with one reference, which now belongs to the caller.
        return DI_OK;
    }

private:
    ~CDirectInput() override { --g_liveDirectInputs; }

    std::atomic<uint32_t> m_references{1};
};

} // namespace

HRESULT DirectInputCreateA(const void* /*instance*/, uint32_t version, IDirectInput** directInput, void* outer)
{
    if (directInput == nullptr)
        return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (TestState* test = g_test.load(); test != nullptr && test->createResult != DI_OK)
        return test->createResult;
    // Versions from 0x0300 up to DIRECTINPUT_VERSION are accepted; lower and higher ones get
    // different errors, so a caller can tell which side is too old.
    if (version < 0x0300)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    *directInput = new CDirectInput;
    return DI_OK;
}

void RegisterDInputLibrary()
{
    // The cast drops the function's type, so whoever looks it up must cast it back to this exact
    // signature before calling.
    Platform::RegisterBuiltinLibrary("dinput.dll", {
        {"DirectInputCreateA", reinterpret_cast<Platform::FARPROC>(&DirectInputCreateA)},
    });
}

void SetTestState(TestState* state)
{
    // Null returns the devices to SDL input.
    g_test.store(state);
}

int GetLiveDirectInputCount()
{
    return g_liveDirectInputs.load();
}

int GetLiveDeviceCount()
{
    return g_liveDevices.load();
}

const char* DirectInputResultName(HRESULT result)
{
    // Failure codes are negative as HRESULT, so the value is made unsigned to match the
    // hexadecimal cases. Codes sharing a value get one name: E_FAIL, 0x80004005, reads as
    // DIERR_GENERIC. The strings are literals and must not be freed.
    switch (static_cast<uint32_t>(result)) {
    case 0: return "S_OK";
    case 1: return "S_FALSE";
    case 2: return "DI_POLLEDDEVICE";
    case 3: return "DI_DOWNLOADSKIPPED";
    case 4: return "DI_EFFECTRESTARTED";
    case 8: return "DI_TRUNCATED";
    case 12: return "DI_TRUNCATEDANDRESTARTED";
    case 0x80070002: return "DIERR_NOTFOUND";
    case 0x80070005: return "DIERR_OTHERAPPHASPRIO";
    case 0x8007000C: return "DIERR_NOTACQUIRED";
    case 0x8007000E: return "DIERR_OUTOFMEMORY";
    case 0x80070015: return "DIERR_NOTINITIALIZED";
    case 0x8007001E: return "DIERR_INPUTLOST";
    case 0x80070057: return "DIERR_INVALIDPARAM";
    case 0x80070077: return "DIERR_BADDRIVERVER";
    case 0x800700AA: return "DIERR_ACQUIRED";
    case 0x8007047E: return "DIERR_OLDDIRECTINPUTVERSION";
    case 0x80070481: return "DIERR_BETADIRECTINPUTVERSION";
    case 0x800704DF: return "DIERR_ALREADYINITIALIZED";
    case 0x80004001: return "DIERR_UNSUPPORTED";
    case 0x80004002: return "DIERR_NOINTERFACE";
    case 0x80004005: return "DIERR_GENERIC";
    case 0x8000000A: return "E_PENDING";
    case 0x80040110: return "DIERR_NOAGGREGATION";
    case 0x80040154: return "DIERR_DEVICENOTREG";
    case 0x80040200: return "DIERR_INSUFFICIENTPRIVS";
    case 0x80040201: return "DIERR_DEVICEFULL";
    case 0x80040202: return "DIERR_MOREDATA";
    case 0x80040203: return "DIERR_NOTDOWNLOADED";
    case 0x80040204: return "DIERR_HASEFFECTS";
    case 0x80040205: return "DIERR_NOTEXCLUSIVEACQUIRED";
    case 0x80040206: return "DIERR_INCOMPLETEEFFECT";
    case 0x80040207: return "DIERR_NOTBUFFERED";
    case 0x80040208: return "DIERR_EFFECTPLAYING";
    case 0x80040209: return "DIERR_UNPLUGGED";
    case 0x8004020A: return "DIERR_REPORTFULL";
    default: return "Unknown Error";
    }
}

uint8_t ScancodeToKeyCode(int scancode)
{
    // Letters in the order of SDL's scancodes A..Z.
    static const uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // The range tests here rely on SDL numbering these keys consecutively. The target codes follow
    // the keyboard's rows instead, hence a table: C is entry 2 and gives 46.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return letters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return static_cast<uint8_t>(2 + (scancode - SDL_SCANCODE_1));  // 1..9 then 0 -> 2..11
    // F1 gives 59 and F10 gives 68. F11 and F12 do not continue the run, so they are listed below
    // as 87 and 88.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(59 + (scancode - SDL_SCANCODE_F1));
    // Several keys with a twin elsewhere differ from it by 128: Return is 28 and keypad Enter 156,
    // left Ctrl 29 and right Ctrl 157.
    switch (scancode) {
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_F13: return 100;
    case SDL_SCANCODE_F14: return 101;
    case SDL_SCANCODE_F15: return 102;
    case SDL_SCANCODE_PRINTSCREEN: return 183;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    case SDL_SCANCODE_PAUSE: return 197;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_DELETE: return 211;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_KP_DIVIDE: return 181;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_ENTER: return 156;
    // SDL counts the keypad from 1 upwards, but these codes run row by row from 7 8 9 down, so no
    // single offset would fit.
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_APPLICATION: return 221;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_LGUI: return 219;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_RGUI: return 220;
    // 0 means no matching key, and ReadKeyboard then leaves the key out.
    default: return 0;
    }
}

} // namespace Platform::DInput
