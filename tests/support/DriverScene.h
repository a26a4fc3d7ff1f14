#pragma once
// A test scene that every graphics driver must draw alike, drawn through the 2D draw queue, and
// one frame of it in the order of the application's main loop. Tests draw it on two drivers,
// read both frames back and compare them with a small tolerance (ComparePixels). Header only;
// the executable links the 2D layer (engine_render2d) and the drivers it compares.
//
// The scene, on a logical screen of kWidth x kHeight: an opaque untextured rectangle; a 16 x 16
// picture whose alpha varies, alpha-blended at its own size and stretched to twice it; the
// picture modulated by a colour; a half-transparent green square in each blend mode over an
// opaque base; an opaque 8 x 8 picture with blending switched off; and the picture turned by
// 0.5 radians (not a screen rectangle: the software driver draws it as two triangles). Nothing
// in it is filtered, and no gradient is drawn (the software driver colours a quad by its first
// corner).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

namespace TestSupport {

class CDriverScene
{
public:
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 120;

    // Makes the scene's textures on the device (which has its draw queue set up).
    explicit CDriverScene(Engine::Graphics::CGraphics* device) : m_device(device), m_solid(device), m_picture(device),
                                                                 m_opaque(device)
    {
        using namespace Engine::Graphics;
        std::vector<uint32_t> picture(16 * 16);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                // Engine colours: red in the low byte. Alpha from 0x20 to 0xFF.
                picture[y * 16 + x] = ((0x20u + (x + y) * 7u) << 24) | (0x80u << 16) | ((y * 16u) << 8) | (x * 16u);
        std::vector<uint32_t> opaque(8 * 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                opaque[y * 8 + x] = 0xFF000000u | ((x * 32u) << 16) | (((x + y) & 1u) ? 0xFF00u : 0u) | (y * 32u);
        m_picture.GetPrototype().texture = MakeTexture(16, 16, picture);
        m_opaque.GetPrototype().texture = MakeTexture(8, 8, opaque);
    }

    ~CDriverScene()
    {
        m_picture.Release();
        m_opaque.Release();
        m_solid.Release();
    }

    // Queues the scene; shift moves the turned picture (a change between two frames).
    void Draw(float shift = 0.0f)
    {
        using namespace Engine::Graphics;
        CDrawQueue queue(m_device);
        DrawImagePart(queue, m_solid, 4, 4, 0, 0, 36, 20, 0xFF2040E0u, 0);
        // Vertex alpha below 0xFF keeps the blending (an opaque colour would make the draw of a
        // texture image opaque).
        DrawImage(queue, m_picture, 48.0f, 4.0f, 1.0f, 1.0f, 0xF0FFFFFFu);
        DrawImage(queue, m_picture, 68.0f, 4.0f, 2.0f, 2.0f, 0xF0FFFFFFu);
        DrawImage(queue, m_picture, 104.0f, 4.0f, 1.0f, 1.0f, 0xC040C0FFu);
        DrawImageFlags(queue, m_opaque, 126.0f, 4.0f, 1.0f, 1.0f, 0xFFFFFFFFu, DRAW_BLEND_NONE);
        DrawImageFlags(queue, m_opaque, 140.0f, 4.0f, 2.0f, 2.0f, 0xFFFFFFFFu, DRAW_BLEND_NONE);
        // The blend modes over a base (as in the draw queue's own tests). The base is flushed
        // first: a hardware driver's flush sorts by blend bits, which would put it on top.
        DrawImagePart(queue, m_solid, 4, 44, 0, 0, 60, 12, 0xFF0000FFu, 0);
        queue.FlushIfPending();
        const uint32_t flags[] = {DRAW_BLEND_ALPHA, DRAW_BLEND_ADD, DRAW_BLEND_ALPHA_ADD, DRAW_BLEND_PREMULTIPLIED};
        for (int i = 0; i < 4; ++i)
            DrawImagePart(queue, m_solid, 4 + i * 15, 44, 0, 0, 12, 12, 0x8000FF00u, flags[i]);
        DrawTransformed(queue, m_picture, 110.0f + shift, 80.0f, 0.5f, 2.0f, 2.0f, 8.0f, 8.0f, 0.0f, 0.0f, 16.0f,
                        16.0f, 0xF0FFFFFFu, DRAW_BLEND_ALPHA);
    }

    // One frame as the application's main loop draws it: the 2D set-up, a dark clear, the
    // scene, the draw queue's flush, then the device's Flush (dirty rectangles), the end of
    // the scene and the present.
    void DrawFrame(float shift = 0.0f)
    {
        using namespace Engine::Graphics;
        CGraphics& device = *m_device;
        ASSERT_TRUE(device.gBeginScene());
        if (CDirtyTracker* tracker = device.GetDirtyTracker())
            tracker->ClearDirtyGrid();
        CDrawQueueStorage::Find(&device)->SetVertexPosition(0);
        device.SetOrtho2D(float(kWidth), float(kHeight), -1.0f, 1.0f);
        CRenderStateCache& states = device.GetRenderStates();
        states.DisableState(SWITCH_DEPTH_TEST);
        states.DisableState(SWITCH_ALPHA_BLEND);
        states.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
        device.SetCullMode(CULL_NONE);
        // One texture stage (the Direct3D 8 layer would otherwise take stage 1's diffuse
        // argument as the result).
        device.SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                                 SColor4{});
        device.m_clearColor = SColor4{0.125f, 0.25f, 0.375f, 1.0f};
        device.gClear(CLEAR_COLOR);
        Draw(shift);
        CDrawQueue(&device).FlushIfPending();
        device.Flush();
        device.gEndScene();
        device.gFlipBuffers();
    }

private:
    Engine::ref_ptr<Engine::Graphics::CTextureHandle> MakeTexture(int32_t width, int32_t height,
                                                                  const std::vector<uint32_t>& pixels)
    {
        using namespace Engine::Graphics;
        Engine::ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(width, height);
        std::copy(pixels.begin(), pixels.end(), bitmap->GetPixels());
        CTextureDescription description;
        description.bitmap = bitmap;
        description.releasePixels = 0;
        Engine::ref_ptr<CHardwareTexture> texture;
        m_device->CreateHardwareTexture(texture, description);
        return new CTextureHandle(nullptr, texture.Get());
    }

    Engine::Graphics::CGraphics* m_device;
    Engine::Graphics::CAnimSpriteInstance m_solid;
    Engine::Graphics::CAnimSpriteInstance m_picture;
    Engine::Graphics::CAnimSpriteInstance m_opaque;
};

// Compares two frames of 0x..RRGGBB words (the top byte is ignored) of the same size: every
// channel within the tolerance, except at most allowedOutliers pixels (edges that two
// rasterisers may give to different neighbours).
inline ::testing::AssertionResult ComparePixels(const std::vector<uint32_t>& actual,
                                                const std::vector<uint32_t>& expected, int32_t width,
                                                int tolerance, int allowedOutliers)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "frames of " << actual.size() << " and " << expected.size()
                                             << " pixels";
    int outliers = 0;
    std::ostringstream first;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int((actual[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)));
        if (worst <= tolerance)
            continue;
        if (++outliers <= 8)
            first << "\n  (" << i % size_t(width) << ", " << i / size_t(width) << "): 0x" << std::hex
                  << (actual[i] & 0xFFFFFFu) << " against 0x" << (expected[i] & 0xFFFFFFu) << std::dec;
    }
    if (outliers <= allowedOutliers)
        return ::testing::AssertionSuccess() << outliers << " outliers";
    return ::testing::AssertionFailure() << outliers << " pixels differ by more than " << tolerance << first.str();
}

} // namespace TestSupport
