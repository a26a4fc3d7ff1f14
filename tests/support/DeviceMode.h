#pragma once
// A screen of another size than the test's window: the device's current mode set as a change of
// video mode leaves it, while the window keeps its 1024 x 768 buffer, into which the device fits
// the screen (a screen point (x, y) is read back at (x * 1024 / width, y * 768 / height)).
#include <cstdint>

#include "engine/graphics/Graphics.h"

namespace TestSupport {

// The protected setter, reached through a derived class's using-declaration.
struct SDeviceModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

inline void SetDeviceMode(Engine::Graphics::CGraphics& device, int32_t width, int32_t height)
{
    Engine::Graphics::CVideoMode mode = device.GetCurrentMode();
    mode.width = width;
    mode.height = height;
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SDeviceModeSetter::SetCurrentMode;
    (device.*setter)(mode);
}

} // namespace TestSupport
