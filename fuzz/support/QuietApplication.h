#pragma once
// The application behind a device's window record in the targets that run a device without a
// game: nothing to do for any of its calls.
#include <cstdint>

#include "engine/graphics/WindowRecord.h"

namespace Fuzz {

class CQuietApplication final : public Engine::Graphics::IGraphicsApplication
{
public:
    void PauseSoundDriver() override {}
    int32_t TranslateKey(uint32_t) const override { return -1; }
    void Activate(bool) override {}
    void Pause(bool) override {}
    void OnKeyDown(int32_t) override {}
    void OnKeyUp(int32_t) override {}
    void OnChar(char16_t) override {}
    void OnMouseMove(int32_t, int32_t) override {}
    void OnMouseWheel(int32_t) override {}
    void OnMouseButtonDown(int32_t) override {}
    void OnMouseButtonUp(int32_t) override {}
    void OnMouseLeave() override {}
    void OnMouseEnter() override {}
    void RequestFullscreenToggle() override {}
    void OnVideoModeRequest(Engine::Graphics::CVideoMode&) override {}
};

} // namespace Fuzz
