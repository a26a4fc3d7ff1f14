#pragma once
// The touch-screen and accelerometer devices. Nothing produces touches or accelerations on
// this platform: the touch screen keeps the records it is given, the accelerometer always
// reads zero.
#include "engine/core/input/InputDeviceParams.h"

#include <cstdint>
#include <vector>

namespace Engine {

// One touch as the application receives it; copied whole.
struct STouch
{
    int32_t id = 0;
    int32_t phase = 0;  // 0 began, 1 moved, 2 ended
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const STouch&) const = default;
};

// Base of the devices without hardware behind them.
class CSimpleInputDevice
{
public:
    virtual ~CSimpleInputDevice() = default;
    virtual bool Start(const CInputDeviceParams* params) = 0;
};

class CTouchScreen : public CSimpleInputDevice
{
public:
    // Copies the touch list into list.
    void Read(std::vector<STouch>& list) const { list = m_touches; }
    // Replaces the touch list.
    void Write(const std::vector<STouch>& list) { m_touches = list; }
    // There is no touch hardware: false (the start-up ignores it).
    bool Start(const CInputDeviceParams* /*params*/) override { return false; }

private:
    std::vector<STouch> m_touches;
};

class CAccelerometer : public CSimpleInputDevice
{
public:
    void Read(float vector[3], int32_t extra[2]) const
    {
        vector[0] = vector[1] = vector[2] = 0.0f;
        extra[0] = extra[1] = 0;
    }
    void Write(float /*x*/, float /*y*/, float /*z*/, int32_t /*a*/, int32_t /*b*/) {}
    bool Start(const CInputDeviceParams* /*params*/) override { return false; }
};

} // namespace Engine
