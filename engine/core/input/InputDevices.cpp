/*
 * Translates virtual-key codes into DirectInput key codes and keeps the state that the keyboard
 * and mouse are polled into. Each Update first saves the current flags as the previous ones and
 * then reads the device, so presses are found by comparing the two. It should therefore run once
 * per tick, as a second call would hide a press from later readers.
 */
#include "engine/core/input/InputDevices.h"

#include <cstring>
#include <mutex>

namespace Engine {

namespace {

int g_keyMap[256];
std::once_flag g_keyMapOnce;

void BuildKeyMap()
{
    // Codes missing from the table stay -1. Shift is listed under its general code 16, but Control
    // and Alt only under their sided codes 162 to 165, so 17 and 18 give -1.
    for (int& code : g_keyMap)
        code = -1;
    // {virtual key, DirectInput key code}
    static const int pairs[][2] = {
        {27, 1},
        {49, 2}, {50, 3}, {51, 4}, {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10}, {48, 11},
        {189, 12}, {187, 13}, {8, 14}, {9, 15},
        {81, 16}, {87, 17}, {69, 18}, {82, 19}, {84, 20}, {89, 21}, {85, 22}, {73, 23}, {79, 24}, {80, 25},
        {219, 26}, {221, 27}, {13, 28}, {162, 29},
        {65, 30}, {83, 31}, {68, 32}, {70, 33}, {71, 34}, {72, 35}, {74, 36}, {75, 37}, {76, 38},
        {186, 39}, {222, 40}, {192, 41}, {16, 42}, {220, 43},
        {90, 44}, {88, 45}, {67, 46}, {86, 47}, {66, 48}, {78, 49}, {77, 50},
        {188, 51}, {190, 52}, {191, 53}, {161, 54}, {106, 55}, {164, 56}, {32, 57}, {20, 58},
        {112, 59}, {113, 60}, {114, 61}, {115, 62}, {116, 63}, {117, 64}, {118, 65}, {119, 66}, {120, 67}, {121, 68},
        {144, 69}, {145, 70},
        {103, 71}, {104, 72}, {105, 73}, {109, 74}, {100, 75}, {101, 76}, {102, 77}, {107, 78},
        {97, 79}, {98, 80}, {99, 81}, {96, 82}, {110, 83},
        {122, 87}, {123, 88}, {124, 100}, {125, 101}, {126, 102},
        {163, 157}, {111, 181}, {44, 183}, {165, 184}, {19, 197},
        {36, 199}, {38, 200}, {33, 201}, {37, 203}, {39, 205}, {35, 207}, {40, 208}, {34, 209},
        {45, 210}, {46, 211}, {91, 219}, {92, 220}, {93, 221},
    };
    for (const auto& pair : pairs)
        g_keyMap[pair[0]] = pair[1];
}

} // namespace

void InitKeyMaps()
{
    std::call_once(g_keyMapOnce, &BuildKeyMap);
}

int CInputDevices::GetDirectInputKeyCode(int virtualKey)
{
    InitKeyMaps();
    if (virtualKey < 0 || virtualKey > 255)
        return -1;
    return g_keyMap[virtualKey];
}

CInputDevices::CInputDevices(CApplication* application)
    : m_application(application),
      m_mouse(new CMouseState(this)),
      m_keyboard(new CKeyboardState(this)),
      m_touch(new STouchScreenState),
      m_accelerometer(new SAccelerometerState)
{
    m_touch->holder = this;
    m_accelerometer->holder = this;
}

CInputDevices::~CInputDevices()
{
    delete m_accelerometer;
    delete m_touch;
    delete m_keyboard;
    delete m_mouse;
}

bool CKeyboardState::Update()
{
    // Done even without a device: both arrays are then equal and no key counts as newly pressed.
    std::memcpy(previous, current, sizeof current);
    if (device == nullptr)
        return false;
    return device->GetState(current);
}

void CMouseState::ApplyKeptPresses()
{
    for (int button = 0; button < 3; ++button)
        if (m_keptPresses[button] != 0) {
            // Runs after the device read, which overwrites the buttons. The mark is cleared at
            // once, so the button shows down for one update and the next reading can show its
            // release.
            currentButtons[button] = 1;
            m_keptPresses[button] = 0;
        }
}

bool CMouseState::Update()
{
    std::memcpy(previousButtons, currentButtons, sizeof currentButtons);
    if (device == nullptr)
        return false;
    int receivedX = 0;
    int receivedY = 0;
    int receivedWheel = 0;
    // After a failed read the position and the wheel total stay as they were, but kept presses are
    // still delivered.
    if (!device->GetState(x, y, width, height, &receivedX, &receivedY, &receivedWheel, currentButtons)) {
        moveX = receivedX;
        moveY = receivedY;
        wheelMove = receivedWheel;
        ApplyKeptPresses();
        return false;
    }
    ApplyKeptPresses();
    // Sums in 64 bits: a wild device count must not overflow the position.
    long long newX = static_cast<long long>(x) + receivedX;
    long long newY = static_cast<long long>(y) + receivedY;
    wheel += receivedWheel;
    // The upper limit is applied before the lower, so an area of width 0 gives 0 and not -1.
    if (confine) {
        if (newX > width - 1) newX = width - 1;
        if (newX < 0) newX = 0;
        if (newY > height - 1) newY = height - 1;
        if (newY < 0) newY = 0;
    }
    // The movement is taken after the limits and before x and y are overwritten. With width 800, x
    // at 790 and 30 received, 820 is cut to 799 and moveX becomes 9.
    moveX = static_cast<int>(newX - x);
    moveY = static_cast<int>(newY - y);
    wheelMove = receivedWheel;
    x = static_cast<int>(newX);
    y = static_cast<int>(newY);
    return true;
}

} // namespace Engine
