// Commands drawn through the draw queue on the Direct3D 8 driver in a real window (the layer's
// OpenGL backend), read back from the back buffer. Needs a display (the test run provides one
// under Xvfb); skipped without one.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "engine/render2d/DrawQueue.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/Frame2D.h"

using namespace D3D8DriverTest;
using namespace Platform;

namespace {

class DrawQueueD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    // Begins a 64 x 48 frame cleared to black, with one texture stage.
    void BeginFrame()
    {
        TestSupport::BeginFrame2D(*m_driver, 64.0f, 48.0f);
    }
};

} // namespace

TEST_F(DrawQueueD3D8, QueuedAndImmediateDrawsReachTheBackBuffer)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    CDrawQueueStorage& storage = *CDrawQueueStorage::Find(m_driver.get());

    CAnimSpriteInstance solid(m_driver.get());
    CAnimSpriteInstance picture(m_driver.get());
    ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u)); // blue
    picture.GetPrototype().texture = new CTextureHandle(nullptr, hardware.Get());

    ASSERT_TRUE(m_driver->gBeginScene());
    storage.SetVertexPosition(0);
    m_driver->m_clearColor = SColor4{0.0f, 0.0f, 0.0f, 1.0f};
    m_driver->gClear(CLEAR_COLOR);
    m_driver->SetOrtho2D(64.0f, 48.0f, -1.0f, 1.0f);
    // One texture stage: the layer takes a stage without a texture as white and its diffuse
    // argument as the vertex colour again, which would replace stage 0's result.
    m_driver->SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                                SColor4{});
    {
        CDrawQueue queue(m_driver.get());
        // An opaque red rectangle (red in the low byte of the engine's colours).
        DrawImagePart(queue, solid, 0, 0, 0, 0, 30, 10, 0xFF0000FFu, 0);
        // The blue texture, scaled by two, at (30, 20).
        DrawImage(queue, picture, 30, 20, 2, 2, 0xFFFFFFFFu);
        // The gradient along the bottom.
        DrawGradient(queue, solid, 0, 40, 64, 8);
    }
    // An immediate draw after the flush: a white 10 x 10 square at (50, 0).
    solid.DrawPartAt(50, 0, 10, 10);

    EXPECT_TRUE(Near(BackBufferPixel(25, 25), 0x000000)) << "cleared";
    EXPECT_TRUE(Near(BackBufferPixel(15, 5), 0xFF0000)) << "opaque red";
    EXPECT_TRUE(Near(BackBufferPixel(38, 28), 0x0000FF)) << "the texture";
    EXPECT_TRUE(Near(BackBufferPixel(29, 28), 0x000000)) << "left of the texture";
    EXPECT_TRUE(Near(BackBufferPixel(46, 28), 0x000000)) << "right of the scaled texture";
    EXPECT_TRUE(Near(BackBufferPixel(45, 35), 0x0000FF)) << "its last pixel";
    EXPECT_TRUE(Near(BackBufferPixel(55, 5), 0xFFFFFF)) << "the immediate draw";
    EXPECT_TRUE(Near(BackBufferPixel(0, 44), 0x0A246A, 6)) << "gradient: dark blue on the left";
    EXPECT_TRUE(Near(BackBufferPixel(63, 44), 0xA5C9EF, 6)) << "gradient: light blue on the right";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    picture.Release();
}

TEST_F(DrawQueueD3D8, BlendModesOverAnOpaqueBase)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    CAnimSpriteInstance solid(m_driver.get());

    BeginFrame();
    {
        CDrawQueue queue(m_driver.get());
        DrawImagePart(queue, solid, 0, 0, 0, 0, 64, 48, 0xFF0000FFu, 0); // red base
        queue.FlushIfPending();
        struct SCase
        {
            uint32_t flags;
            int32_t x;
        };
        // Colour: green at half alpha.
        const SCase cases[] = {{0x40, 0}, {0x80, 10}, {0x200, 20}, {0x100, 30}, {0x300, 40}, {0x400 | 0x40, 50}};
        for (const SCase& c : cases)
            DrawImagePart(queue, solid, c.x, 0, 0, 0, 10, 10, 0x8000FF00u, c.flags);
    }
    struct SExpect
    {
        int32_t x;
        uint32_t rgb;
        const char* what;
    };
    const SExpect expected[] = {
        {5, 0x7F8000, "alpha: half red, half green"},
        {15, 0xFFFF00, "additive: red + green"},
        {25, 0xFF8000, "source alpha, one: red + half green"},
        {35, 0x80FF00, "one, one minus source alpha: half red + green"},
        {45, 0xFF8000, "0x200 wins over 0x100"},
        {55, 0x00FF00, "no blending"},
    };
    for (const SExpect& e : expected)
        EXPECT_TRUE(Near(BackBufferPixel(e.x, 5), e.rgb)) << e.what;
    EXPECT_TRUE(Near(BackBufferPixel(5, 30), 0xFF0000)) << "the base below";
    m_driver->gEndScene();
}

TEST_F(DrawQueueD3D8, EqualKeysDrawInQueueOrder)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    CAnimSpriteInstance first(m_driver.get());
    CAnimSpriteInstance second(m_driver.get());
    ref_ptr<CHardwareTexture> white = MakeTexture(MakeBitmap(8, 8, 0xFFFFFFFFu));
    ref_ptr<CHardwareTexture> blue = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u));
    first.GetPrototype().texture = new CTextureHandle(nullptr, white.Get());
    second.GetPrototype().texture = new CTextureHandle(nullptr, blue.Get());

    BeginFrame();
    {
        // Enough commands that the sort partitions them: a hundred overlapping squares with
        // one key, each in its own shade of red, between a hundred of another texture.
        CDrawQueue queue(m_driver.get());
        for (uint32_t i = 0; i < 200; ++i)
        {
            if (i % 2 == 0)
                DrawImage(queue, first, 0, 0, 1, 1, 0xFF000000u | i); // red i (red in the low byte)
            else
                DrawImage(queue, second, 40, 20, 1, 1, 0xFFFFFFFFu);
        }
    }
    EXPECT_EQ(BackBufferPixel(4, 4), 198u << 16) << "the square queued last is on top";
    EXPECT_EQ(BackBufferPixel(44, 24), 0x0000FFu) << "the other texture";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    first.Release();
    second.Release();
}

// An unsorted queue draws its quads grouped by texture where they overlap nothing queued
// between: the back buffer is the same as with every quad flushed on its own, in queue order,
// with fewer draws and texture bindings.
TEST_F(DrawQueueD3D8, GroupedUnsortedFlushLeavesThePixelsAsQueueOrder)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    CAnimSpriteInstance red(m_driver.get());
    CAnimSpriteInstance blue(m_driver.get());
    ref_ptr<CHardwareTexture> redTexture = MakeTexture(MakeBitmap(8, 8, 0xFF0000FFu));
    ref_ptr<CHardwareTexture> blueTexture = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u));
    red.GetPrototype().texture = new CTextureHandle(nullptr, redTexture.Get());
    blue.GetPrototype().texture = new CTextureHandle(nullptr, blueTexture.Get());
    // Half-transparent 8 x 8 squares: overlapping ones show their order in the blend, the rest
    // stand apart or touch at an edge.
    struct SSquare
    {
        bool blue;
        float x;
        float y;
        uint32_t color;
    };
    const SSquare squares[] = {
        {false, 0, 0, 0x80FFFFFFu},  {true, 4, 4, 0x80FFFFFFu},  {false, 8, 8, 0x80FFFFFFu},
        {true, 20, 0, 0x80FFFFFFu},  {false, 28, 0, 0xC0FFFFFFu}, {true, 36, 0, 0x80FFFFFFu},
        {false, 40, 4, 0x80FFFFFFu}, {true, 0, 30, 0xFFFFFFFFu}, {false, 50, 30, 0x80FFFFFFu},
        {true, 52, 34, 0x60FFFFFFu}, {false, 20, 30, 0x80FFFFFFu}, {true, 12, 30, 0x80FFFFFFu},
    };
    IDirect3DDevice8* layer = m_driver->GetD3DDevice();
    auto drawFrame = [&](bool oneByOne, D3D8BackendStatistics& sent) {
        BeginFrame();
        const D3D8BackendStatistics before = GetD3D8BackendStatistics(layer);
        {
            CDrawQueue queue(m_driver.get());
            queue.EnableSort(false);
            for (const SSquare& square : squares)
            {
                DrawImage(queue, square.blue ? blue : red, square.x, square.y, 1, 1, square.color);
                if (oneByOne)
                    queue.FlushIfPending();
            }
        }
        const D3D8BackendStatistics after = GetD3D8BackendStatistics(layer);
        sent.draws = after.draws - before.draws;
        sent.textureBinds = after.textureBinds - before.textureBinds;
        IDirect3DSurface8* back = nullptr;
        EXPECT_FALSE(FAILED(layer->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)));
        std::vector<D3DCOLOR> pixels = back ? ReadD3D8Pixels(back, RECT{0, 0, 64, 48}) : std::vector<D3DCOLOR>{};
        if (back)
            back->Release();
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
        return pixels;
    };
    D3D8BackendStatistics single{};
    D3D8BackendStatistics grouped{};
    const std::vector<D3DCOLOR> expected = drawFrame(true, single);
    const std::vector<D3DCOLOR> pixels = drawFrame(false, grouped);
    ASSERT_EQ(expected.size(), size_t(64 * 48));
    ASSERT_EQ(pixels.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        differing += (pixels[i] & 0xFFFFFFu) != (expected[i] & 0xFFFFFFu) ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels differ from the queue order's";
    EXPECT_TRUE(Near(expected[size_t(6 * 64 + 6)] & 0xFFFFFFu, 0x400080u, 6)) << "red, blue over it";
    EXPECT_TRUE(Near(expected[size_t(10 * 64 + 10)] & 0xFFFFFFu, 0x800040u, 6)) << "blue, red over it";
    EXPECT_EQ(single.draws, 12u);
    EXPECT_GE(single.textureBinds, 11u);
    // Red {0}, blue {1, 3, 5}, red {2, 4, 6, 8, 10}, the opaque blue {7} (drawn without
    // blending: other flags), blue {9, 11}: the second red stays behind the blue it overlaps,
    // and blue (52, 34) behind red (50, 30).
    EXPECT_EQ(grouped.draws, 5u);
    EXPECT_LE(grouped.textureBinds, 4u);
    red.Release();
    blue.Release();
}

TEST_F(DrawQueueD3D8, SteadyFramesTakeNothingFromTheHeap)
{
    // Whole frames as the main loop draws them: 600 blended sprites need three flushes, the
    // first discarding the vertex buffer and the others writing behind it. Returns the
    // allocations of three frames after three that let textures, buffers and arrays settle.
    auto allocationsOfFrames = [&](bool keepCallLog) -> size_t {
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.recordCalls = keepCallLog;
        Platform::SetD3D8Config(config);
        EXPECT_TRUE(CreateDriver(WindowedMode(200, 150)));
        SetUpDrawQueue(m_driver.get());
        CAnimSpriteInstance picture(m_driver.get());
        ref_ptr<CHardwareTexture> hardware = MakeTexture(MakeBitmap(16, 16, 0xFFFF0000u));
        picture.GetPrototype().texture = new CTextureHandle(nullptr, hardware.Get());
        auto frame = [&] {
            EXPECT_TRUE(m_driver->gBeginScene());
            CDrawQueueStorage::Find(m_driver.get())->SetVertexPosition(0);
            m_driver->m_clearColor = SColor4{0.0f, 0.0f, 0.0f, 1.0f};
            m_driver->gClear(CLEAR_COLOR);
            m_driver->SetOrtho2D(200.0f, 150.0f, -1.0f, 1.0f);
            {
                CDrawQueue queue(m_driver.get());
                for (int i = 0; i < 600; ++i)
                    DrawImage(queue, picture, float(i % 180), float(i % 130), 1, 1, 0xF0FFFFFFu);
            }
            m_driver->gEndScene();
            m_driver->gFlipBuffers();
        };
        for (int i = 0; i < 3; ++i)
            frame();
        TestSupport::StartCountingAllocations();
        for (int i = 0; i < 3; ++i)
            frame();
        const size_t allocations = TestSupport::StopCountingAllocations();
        EXPECT_TRUE(Near(BackBufferPixel(5, 5), 0x0000FF)) << "the sprites were drawn, blended over each other";
        EXPECT_TRUE(Near(BackBufferPixel(199, 5), 0x000000)) << "and only where they are";
        picture.Release();
        TearDownDrawQueue(m_driver.get());
        DestroyDriver();
        return allocations;
    };
    EXPECT_EQ(allocationsOfFrames(false), 0u);
    // The call log, when it is kept, makes its texts on the heap: the count sees them.
    EXPECT_GT(allocationsOfFrames(true), 0u);
}
