/*
 * Sets up, draws with and tears down a device for each test, and checks that nothing the test made
 * outlives it. A test calls Open first, since the drawing and read-back helpers use the device it
 * creates. Vertices go through a temporary buffer to the back buffer, whose pixels are then read
 * back for comparison. TearDown compares the count of live objects with the one Open stored, so a
 * test must release whatever it obtained itself.
 */
#pragma once
// Shared helpers of the Direct3D 8 layer tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"

namespace D3D8Tests {

using namespace Platform;

// Members must stay in the order that kScreenFvf implies (position with rhw, diffuse colour, one
// texture coordinate pair), because the vertices are copied into the buffer as raw bytes.
struct SScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SWorldVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Makes a Direct3D object and a windowed device of the given size on a backend, with a
// fixed desktop mode so that results do not depend on the machine.
class CDeviceFixture : public ::testing::Test
{
public:
    void Open(D3D8Backend backend, UINT width = 64, UINT height = 48, bool depth = false)
    {
        // The configuration goes in before the Direct3D object is created, and the baseline is
        // counted before it too, so that the object itself counts as a leak if it survives
        // TearDown.
        D3D8Config config;
        config.backend = backend;
        config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        SetD3D8Config(config);
        m_baseline = GetLiveD3D8Objects();
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // A failed ASSERT returns from Open only; the calling test carries on unless it checks for
        // the failure.
        ASSERT_NE(m_d3d, nullptr);
        m_parameters = Parameters(width, height, depth);
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters,
                                      &m_device),
                  D3D_OK);
    }

    static D3DPRESENT_PARAMETERS Parameters(UINT width, UINT height, bool depth)
    {
        D3DPRESENT_PARAMETERS p;
        p.BackBufferWidth = width;
        p.BackBufferHeight = height;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = 1;
        p.EnableAutoDepthStencil = depth ? 1 : 0;
        p.AutoDepthStencilFormat = depth ? D3DFMT_D24S8 : D3DFMT_UNKNOWN;
        return p;
    }

protected:
    void TearDown() override
    {
        // The null checks cover an Open that stopped halfway. The device goes first, then the
        // object that created it, and each must drop its last reference here.
        if (m_device != nullptr)
        {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d != nullptr)
        {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        m_device = nullptr;
        m_d3d = nullptr;
        EXPECT_EQ(GetLiveD3D8Objects(), m_baseline);
        ResetD3D8Config();
    }

    // The back buffer's pixels of a rectangle.
    std::vector<D3DCOLOR> BackBufferPixels(const RECT& rect)
    {
        IDirect3DSurface8* backBuffer = nullptr;
        EXPECT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        std::vector<D3DCOLOR> pixels = ReadD3D8Pixels(backBuffer, rect);
        backBuffer->Release();
        return pixels;
    }

    D3DCOLOR BackBufferPixel(int x, int y)
    {
        const std::vector<D3DCOLOR> pixels = BackBufferPixels(RECT{x, y, x + 1, y + 1});
        // The marker colour stands in for an empty read, so the comparison fails instead of
        // indexing an empty vector.
        return pixels.empty() ? 0xDEADBEEFu : pixels[0];
    }

    // A vertex buffer holding the given vertices.
    template <class Vertex>
    IDirect3DVertexBuffer8* Buffer(const std::vector<Vertex>& vertices, DWORD fvf, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        // The caller owns the returned reference and must release it.
        IDirect3DVertexBuffer8* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
        EXPECT_EQ(m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, pool, &buffer), D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }

    // Two triangles of a screen rectangle, Direct3D style: the engine's -0.5 shift makes
    // the rectangle cover exactly the pixels [x1, x2) × [y1, y2).
    static std::vector<SScreenVertex> ScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour,
                                                 float u1 = 0.0f, float v1 = 0.0f, float u2 = 1.0f, float v2 = 1.0f)
    {
        // For x from 0 to 64 the corners become -0.5 and 63.5, which enclose the pixel centres 0
        // to 63. Both triangles run clockwise on the screen.
        x1 -= 0.5f, y1 -= 0.5f, x2 -= 0.5f, y2 -= 0.5f;
        return {{x1, y1, 0.5f, 1.0f, colour, u1, v1}, {x2, y1, 0.5f, 1.0f, colour, u2, v1},
                {x2, y2, 0.5f, 1.0f, colour, u2, v2}, {x1, y1, 0.5f, 1.0f, colour, u1, v1},
                {x2, y2, 0.5f, 1.0f, colour, u2, v2}, {x1, y2, 0.5f, 1.0f, colour, u1, v2}};
    }

    void DrawScreen(const std::vector<SScreenVertex>& vertices)
    {
        IDirect3DVertexBuffer8* buffer = Buffer(vertices, kScreenFvf);
        EXPECT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, buffer, sizeof(SScreenVertex)), D3D_OK);
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size() / 3)), D3D_OK);
        // Unbinding makes the device drop its reference to the buffer, so the Release below can
        // free it.
        EXPECT_EQ(m_device->SetStreamSource(0, nullptr, 0), D3D_OK);
        buffer->Release();
    }

    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters;
    int m_baseline = 0;
};

// A DISPLAY that is set but empty counts as no display.
inline bool HasDisplay() { return std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0'; }

} // namespace D3D8Tests
