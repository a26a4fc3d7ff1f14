#pragma once
// For the benchmarks that run the program's application: the start-up registration, the
// platform layers and the Direct3D 8 driver registered as the program registers them, and the
// window system opened on SDL. A failure is said on the standard error.
#include <cstdint>
#include <cstdio>

#include "engine/app/Application.h"
#include "engine/core/base/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "app/startup/StartupRegistration.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dinput/DInput.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Window.h"

namespace Bench {

// textureMemory: the Direct3D 8 layer's card memory in bytes (0 keeps the layer's default).
inline bool StartProgramLayers(uint32_t textureMemory = 0)
{
    try {
        App::RunStartupRegistration();
    } catch (const Engine::CException& exception) {
        std::fprintf(stderr, "start-up registration failed: %s\n", exception.what());
        return false;
    }
    Platform::RegisterD3D8Library();
    if (textureMemory != 0) {
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.textureMemory = textureMemory;
        Platform::SetD3D8Config(config);
    }
    Platform::RegisterDDrawLibrary();
    Platform::DInput::RegisterDInputLibrary();
    Platform::RegisterDSoundLibrary();
    Engine::SetGraphicsDriverFactory(Engine::GRAPHICS_DRIVER_D3D8, &Engine::Graphics::CreateGraphics_D3D8);
    if (!Platform::InitWindowSystem(Platform::WindowSystemMode::Sdl)) {
        std::fprintf(stderr, "No display: run the benchmarks under a (virtual) display\n");
        return false;
    }
    return true;
}

} // namespace Bench
