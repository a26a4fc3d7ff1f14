#pragma once
// Begins a frame for 2D drawing through the device's draw queue, as the main loop begins one:
// the scene begun, the dirty grid forgotten (software driver), the queue's vertices from the
// start, the back buffer cleared, an orthographic view of the logical screen, and one texture
// stage (the Direct3D 8 layer would otherwise take stage 1's diffuse argument as the result).
// Header only; the executable links the 2D layer (engine_render2d).
#include <gtest/gtest.h>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawQueue.h"

namespace TestSupport {

inline void BeginFrame2D(Engine::Graphics::CGraphics& device, float width, float height,
                         Engine::Graphics::SColor4 clearColor = Engine::Graphics::SColor4{0.0f, 0.0f, 0.0f, 1.0f})
{
    using namespace Engine::Graphics;
    ASSERT_TRUE(device.gBeginScene());
    if (CDirtyTracker* tracker = device.GetDirtyTracker())
        tracker->ClearDirtyGrid();
    CDrawQueueStorage::Find(&device)->SetVertexPosition(0);
    device.m_clearColor = clearColor;
    device.gClear(CLEAR_COLOR);
    device.SetOrtho2D(width, height, -1.0f, 1.0f);
    device.SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT, SColor4{});
}

} // namespace TestSupport
