#pragma once
// The message queue and pump. In SDL mode the queue is fed from SDL events,
// translated into the messages below: keys to virtual-key messages, text input
// to WM_CHAR in UTF-16 units, focus to WM_ACTIVATEAPP, close to WM_CLOSE,
// buttons, motion and the wheel (+-120 per notch) to mouse messages.
// In windowless mode only posted messages arrive.
#include "platform/win32/Window.h"

#include <cstdint>

namespace Platform {

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_CANCELMODE = 0x001F;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;

constexpr WParam SC_SIZE = 0xF000;
constexpr WParam SC_MOVE = 0xF010;
constexpr WParam SC_MAXIMIZE = 0xF030;
constexpr WParam SC_KEYMENU = 0xF100;
constexpr WParam SC_MONITORPOWER = 0xF170;

constexpr WParam PBT_APMQUERYSUSPEND = 0;
constexpr WParam PBT_APMRESUMESUSPEND = 7;

// Virtual keys that the translation names explicitly; letters and digits are their
// upper-case ASCII codes.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12; // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_NUMPAD0 = 0x60;
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_OEM_1 = 0xBA;      // ;:
constexpr uint32_t VK_OEM_PLUS = 0xBB;   // =+
constexpr uint32_t VK_OEM_COMMA = 0xBC;
constexpr uint32_t VK_OEM_MINUS = 0xBD;
constexpr uint32_t VK_OEM_PERIOD = 0xBE;
constexpr uint32_t VK_OEM_2 = 0xBF;      // /?
constexpr uint32_t VK_OEM_3 = 0xC0;      // `~
constexpr uint32_t VK_OEM_4 = 0xDB;      // [{
constexpr uint32_t VK_OEM_5 = 0xDC;      // backslash
constexpr uint32_t VK_OEM_6 = 0xDD;      // ]}
constexpr uint32_t VK_OEM_7 = 0xDE;      // '"

// Bit 29 of a key message's lParam: the Alt key was down.
constexpr LParam kKeyAltBit = LParam(1) << 29;

struct Message
{
    WindowHandle window = 0;
    uint32_t message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
};

inline uint16_t LowWord(uintptr_t value) { return uint16_t(value & 0xFFFF); }
inline uint16_t HighWord(uintptr_t value) { return uint16_t((value >> 16) & 0xFFFF); }
inline LParam MakeLParam(int32_t low, int32_t high)
{
    return LParam((uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)));
}
// The signed 16-bit x and y of a mouse message's lParam.
inline int32_t LParamX(LParam value) { return int16_t(uintptr_t(value) & 0xFFFF); }
inline int32_t LParamY(LParam value) { return int16_t((uintptr_t(value) >> 16) & 0xFFFF); }

constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

// Takes the next message (window 0 = any) without waiting. False when none.
bool PeekMessageW(Message* message, WindowHandle window, uint32_t remove);
// Waits for the next message. Returns 0 for WM_QUIT, 1 otherwise.
int32_t GetMessageW(Message* message, WindowHandle window);
// Posts WM_CHAR (WM_SYSCHAR with Alt) for key-downs of keys that type a control
// character (Return, Backspace, Tab, Escape). Returns true when it posted.
bool TranslateMessage(const Message& message);
// Calls the window procedure of the message's window; 0 when it has none.
LResult DispatchMessageW(const Message& message);
// Queues a message; safe from any thread (it wakes a waiting GetMessageW).
bool PostMessageW(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Calls the window procedure at once.
LResult SendMessageW(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
void PostQuitMessage(int32_t exitCode);
LResult DefWindowProcW(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
size_t GetQueuedMessageCount();

// Called (without locks) each time GetMessageW is about to block on an empty queue.
// Tests use it to see the wait happen and to post the message that ends it.
using MessageWaitHook = void (*)();
void SetMessageWaitHook(MessageWaitHook hook);

// Key translation used for SDL events: SDL key code -> virtual key (0 = none).
uint32_t VirtualKeyFromSdlKey(int32_t sdlKeyCode);
// UTF-8 text -> UTF-16 code units (invalid bytes become U+FFFD).
std::u16string Utf8ToUtf16(const char* text);

} // namespace Platform
